// Number and date reading and Format with a fuzzed pattern. The input is "<text>\n<pattern>".
// Properties: the readers never wrap or crash; an overflow is error 6 and nothing else; every
// amount and date read prints and reads back to itself; Format's output stays bounded.
#include <cmath>

#include "FuzzHilfe.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Format.h"
#include "base/Laufzeitfehler.h"
#include "base/Variant.h"

namespace {

void BetragZurueck(Currency c, const QString& herkunft)
{
    FUZZ_PRUEFEN(Currency::parseDot(c.toDotString()) == c, herkunft + QStringLiteral(" → ") + c.toDotString());
    FUZZ_PRUEFEN(Currency::parseDot(c.toPlainString()) == c, herkunft + QStringLiteral(" → ") + c.toPlainString());
    const QString deutsch = CurrencyText(c);
    FUZZ_PRUEFEN(Currency::parseGerman(deutsch) == c, herkunft + QStringLiteral(" → ") + deutsch);
    // Four fixed decimals without grouping read back exactly.
    const QString fest = Format(Variant(c), QStringLiteral("0.0000"));
    FUZZ_PRUEFEN(Currency::parseGerman(fest) == c, herkunft + QStringLiteral(" → ") + fest);
}

void DatumZurueck(Date d, const QString& herkunft)
{
    FUZZ_PRUEFEN(Date::fromIso(d.toIso()) == d, herkunft + QStringLiteral(" → ") + d.toIso());
    FUZZ_PRUEFEN(Date::parseGerman(d.toGerman()) == d, herkunft + QStringLiteral(" → ") + d.toGerman());
}

// Runs `f`; an error of the value types must be the overflow (6).
template <typename F>
void HoechstensUeberlauf(F f, const QString& was)
{
    try {
        f();
    } catch (const Laufzeitfehler& e) {
        FUZZ_PRUEFEN(e.Nummer == Laufzeitfehlernummer::Ueberlauf, was + QStringLiteral(": Fehler ") + QString::number(e.Nummer));
    }
}

void FormatBegrenzt(const Variant& wert, const QString& muster)
{
    HoechstensUeberlauf([&] {
        const QString s = Format(wert, muster);
        // A pattern repeats no placeholder more than its own length allows, plus the value's digits.
        FUZZ_PRUEFEN(s.size() <= 32 * muster.size() + 1000, QStringLiteral("Format gibt ") + QString::number(s.size()) + QStringLiteral(" Zeichen"));
    }, QStringLiteral("Format"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    const qsizetype schnitt = eingabe.indexOf('\n');
    const QString text = QString::fromUtf8(schnitt < 0 ? eingabe : eingabe.left(schnitt));
    const QString muster = schnitt < 0 ? QString() : QString::fromUtf8(eingabe.mid(schnitt + 1));

    HoechstensUeberlauf([&] {
        const double v = Val(text);
        FUZZ_PRUEFEN(std::isfinite(v), QStringLiteral("Val(") + text + QStringLiteral(")"));
    }, QStringLiteral("Val"));
    HoechstensUeberlauf([&] { BetragZurueck(ValCurrency(text), QStringLiteral("ValCurrency(") + text + QStringLiteral(")")); },
                        QStringLiteral("ValCurrency"));

    if (auto c = Currency::parseGerman(text))
        BetragZurueck(*c, QStringLiteral("parseGerman(") + text + QStringLiteral(")"));
    if (auto c = Currency::parseDot(text))
        BetragZurueck(*c, QStringLiteral("parseDot(") + text + QStringLiteral(")"));
    if (auto d = Date::parseGerman(text))
        DatumZurueck(*d, QStringLiteral("Date::parseGerman(") + text + QStringLiteral(")"));
    if (auto d = Date::fromIso(text))
        DatumZurueck(*d, QStringLiteral("Date::fromIso(") + text + QStringLiteral(")"));

    const Variant alsText(text);
    HoechstensUeberlauf([&] {
        bool ok = false;
        const double d = alsText.toDouble(&ok);
        FUZZ_PRUEFEN(!ok || std::isfinite(d), QStringLiteral("CDbl(") + text + QStringLiteral(")"));
        const Currency c = alsText.toCurrency(&ok);
        if (ok)
            BetragZurueck(c, QStringLiteral("CCur(") + text + QStringLiteral(")"));
        alsText.toLong(&ok);
        alsText.toDate(&ok);
        alsText.isNumeric();
    }, QStringLiteral("Umwandlung"));

    FormatBegrenzt(alsText, muster);
    if (auto c = Currency::parseGerman(text))
        FormatBegrenzt(Variant(*c), muster);
    if (auto d = Date::parseGerman(text))
        FormatBegrenzt(Variant(*d), muster);
    HoechstensUeberlauf([&] { FormatBegrenzt(Variant(Val(text)), muster); }, QStringLiteral("Format(Val)"));
    FormatBegrenzt(Variant::null(), muster);
    return 0;
}
