// The special prepayment from the prior year's booked values.
#include "tax/Sondervorauszahlung.h"

#include <QString>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"

namespace {

// Tells how a Kennziffer is summed: 1 for Haben minus Soll, -1 for Soll minus Haben, 0 for a
// number in neither list, such as 40, which Addieren then drops.
int Seite(int k)
{
    static const int haben[] = {35, 36, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 53, 58, 60, 65, 68, 74, 76, 77, 79, 80, 81, 85, 86, 96, 98};
    static const int soll[] = {39, 46, 52, 54, 55, 57, 59, 61, 62, 63, 64, 66, 67, 69, 71, 72, 73, 78, 84, 89, 91, 92, 93, 94, 95, 97};
    for (int h : haben)
        if (h == k)
            return 1;
    for (int s : soll)
        if (s == k)
            return -1;
    return 0;
}

// x × prozent / 100, rounded to four decimals with halves to even.
Currency Mal(Currency c, int prozent)
{
    // The product is formed in 128 bits because a large amount times the rate could exceed 64.
    const __int128 p = __int128(c.raw()) * prozent;
    __int128 q = p / 100;
    const __int128 r = p % 100 < 0 ? -(p % 100) : p % 100;
    // Division cuts toward zero, so the step goes away from zero by the sign of p. Raw 50 at 19
    // gives 950: quotient 9, remainder 50, odd, hence 10. Raw 150 at 7 gives 1050 and stays at 10.
    if (r > 50 || (r == 50 && q % 2 != 0))
        q += p < 0 ? -1 : 1;
    return Currency::fromRaw(int64_t(q));
}

// Cuts the decimals toward zero: 12.99 becomes 12 and -12.99 becomes -12.
Currency Ganz(Currency c)
{
    return Currency::fromRaw(c.raw() / Currency::Scale * Currency::Scale);
}

// Null, empty and unconvertible values count as zero, so one bad field does not stop the summing.
Currency Betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = v.isNullOrEmpty() ? Currency() : v.toCurrency(&ok);
    return v.isNullOrEmpty() || ok ? c : Currency();
}

void Addieren(std::array<Currency, 99>& s, int k, Currency soll, Currency haben)
{
    // Keeps the index inside the 99 elements; the sums below 35 stay zero.
    if (k < 35 || k > 98)
        return;
    const int seite = Seite(k);
    if (seite > 0)
        s[size_t(k)] += haben - soll;
    else if (seite < 0)
        s[size_t(k)] += soll - haben;
}

}  // namespace

std::optional<Currency> BetragAusEinstellung(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1Char(',')))
        return Currency::parseGerman(t);
    // A single dot is a decimal point unless exactly three characters follow: "1234.5" is read
    // with a decimal dot, while "1.234" goes to the German parser as one thousand two hundred
    // thirty-four.
    if (t.count(QLatin1Char('.')) == 1 && t.section(QLatin1Char('.'), 1).size() != 3)
        return Currency::parseDot(t);
    return Currency::parseGerman(t);
}

QString BetragAlsEinstellung(Currency betrag)
{
    // The comma matters when reading back: 1.234 written with a dot would return as 1234.
    return betrag.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

Sondervorauszahlungswerte SondervorauszahlungErmitteln(int16_t jahr, bool egAutomatik)
{
    Sondervorauszahlungswerte w;
    w.Jahr = jahr;
    w.Vorjahr = int16_t(jahr - 1);
    const int16_t p = w.Vorjahr;
    w.Vorjahreszahlung = BetragAusEinstellung(EinstellungLesen(QStringLiteral("UStSonderzahlung") + QString::number(p)));
    auto& s = w.Summen;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    try {
        if (!g.Abweichend || g.Monat <= 1) {
            dao::RecordsetPtr rs = db.OpenRecordset(KontenSaldenSQL(1, 12, false, 710, false)
                                                        + QStringLiteral(" WHERE Kontenwerte.Buchungsjahr = ? AND Konten.KennzifferUST > 0"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(p)});
            // Several accounts can carry the same Kennziffer, so their rows add up in one element.
            for (; !rs->Eof(); rs->MoveNext())
                Addieren(s, rs->Value(QStringLiteral("KennzifferUSt")).toInt16(), Betrag(rs->Value(QStringLiteral("Soll"))),
                         Betrag(rs->Value(QStringLiteral("Haben"))));
        } else {
            // The calendar months of P: fiscal months 1 to G(12) of booking year P and G(1) to 12 of P - 1.
            QStringList spalten{QStringLiteral("Konten.KennzifferUSt"), QStringLiteral("Kontenwerte.Buchungsjahr")};
            // The Soll and Haben pairs must follow the two leading columns in month order, because
            // the loop below reads month m at 2 * m and 2 * m + 1: columns 2 and 3 for month 1, 24
            // and 25 for month 12.
            for (int16_t m = 1; m <= 12; ++m)
                spalten << MonatSollFeld(m) << MonatHabenFeld(m);
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", "))
                                                        + QStringLiteral(" FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                                         " WHERE (Kontenwerte.Buchungsjahr = ? OR Kontenwerte.Buchungsjahr = ?)"
                                                                         " AND Konten.KennzifferUST > 0"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(int16_t(p - 1)), Variant(p)});
            // With a fiscal year starting in July, December is fiscal month 6 and January 7:
            // booking year P gives months 1 to 6, the year before gives 7 to 12.
            const int16_t dezember = GeschäftsmonatErmitteln(12), januar = GeschäftsmonatErmitteln(1);
            for (; !rs->Eof(); rs->MoveNext()) {
                const int k = rs->Value(0).toInt16();
                const int16_t buchungsjahr = rs->Value(1).toInt16();
                const int16_t von = buchungsjahr == p ? int16_t(1) : januar;
                const int16_t bis = buchungsjahr == p ? dezember : int16_t(12);
                if (buchungsjahr != p && buchungsjahr != p - 1)
                    continue;
                for (int16_t m = von; m <= bis; ++m)
                    Addieren(s, k, Betrag(rs->Value(2 * m)), Betrag(rs->Value(2 * m + 1)));
            }
        }
    } catch (const dao::Fehler&) {
        // No figures: the window still opens with zeros.
    }
    // Kept apart from the total below, since VorauszahlungenSumme subtracts it.
    w.Abgezogen = s[39];
    if (egAutomatik) {
        Currency t;
        // Fills 61 only when nothing is booked there. With 1000 in 89 it becomes 190, which later
        // offsets the 190 added for 89.
        if (s[61].isZero()) {
            for (auto [k, satz] : {std::pair{89, 19}, {97, 16}, {92, 15}, {93, 7}})
                if (!s[size_t(k)].isZero())
                    t += Mal(s[size_t(k)], satz);
            if (!s[98].isZero())
                t += s[98];
        }
        if (!s[96].isZero() && s[59].isZero())
            s[59] = s[96];
        // A booked 61 leaves t at zero and is therefore not overwritten; a sum that is not
        // positive is dropped.
        if (t > Currency())
            s[61] = t;
        // Without this reset the sum for 61 would flow into 67.
        t = Currency();
        if (s[67].isZero()) {
            for (auto [k, satz] : {std::pair{54, 16}, {55, 7}})
                if (!s[size_t(k)].isZero())
                    t += Mal(s[size_t(k)], satz);
            for (int k : {58, 53, 74, 85})
                t += s[size_t(k)];
        }
        if (t > Currency())
            s[67] = t;
    }
    // Bases are cut to whole units before the rate applies: 100.99 in 81 counts as 100 and gives
    // 19.00. Sums without a rate enter with their decimals. The line has to follow the block
    // above, which may have filled 59, 61 and 67.
    const Currency a = Mal(Ganz(s[81]), 19) + Mal(Ganz(s[51]), 16) + Mal(Ganz(s[50]), 15) + Mal(Ganz(s[86]), 7);
    w.Vorauszahlungen = a + s[36] + s[80] + Mal(Ganz(s[89]), 19) + Mal(Ganz(s[97]), 16) + Mal(Ganz(s[92]), 15) + Mal(Ganz(s[93]), 7) + s[96]
                        + s[98] + s[65] + Mal(Ganz(s[54]), 16) + Mal(Ganz(s[55]), 7) + s[58] + s[69] + s[53] + s[74] + s[85] + s[79] + s[47]
                        - s[66] - s[61] - s[62] - s[67] - s[63] - s[64] - s[59];
    return w;
}

Currency VorauszahlungenSumme(Currency vorjahreszahlung, Currency vorauszahlungen, Currency abgezogen)
{
    return vorjahreszahlung + vorauszahlungen - abgezogen;
}

Currency NeueSondervorauszahlung(Currency summe)
{
    // The eleventh is cut to whole units, not rounded: 12000 gives 1090. A negative sum gives a
    // negative result, cut toward zero.
    return Currency::fromRaw(summe.raw() / 11 / Currency::Scale * Currency::Scale);
}

void SondervorauszahlungSpeichern(int16_t jahr, const std::optional<Currency>& vorjahreszahlung, const std::optional<Currency>& summe,
                                  const std::optional<Currency>& neu)
{
    // A missing value leaves its stored setting as it is. For 2024 the prior payment and the sum
    // go under 2023 and the new prepayment under 2024, where the next year's calculation reads it
    // as its prior payment.
    const QString p = QString::number(jahr - 1), y = QString::number(jahr);
    if (vorjahreszahlung)
        EinstellungSchreiben(QStringLiteral("UStSonderzahlung") + p, BetragAlsEinstellung(*vorjahreszahlung));
    if (neu)
        EinstellungSchreiben(QStringLiteral("UStSonderzahlung") + y, BetragAlsEinstellung(Ganz(*neu)));
    if (summe)
        EinstellungSchreiben(QStringLiteral("UStSummeVorauszahlung") + p, BetragAlsEinstellung(*summe));
}
