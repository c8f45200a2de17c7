/*
 * Derives the dependent amounts of a booking draft from the field that changed. BetraegeBerechnen
 * settles the currency side first, then reads the amounts and lets the computation mode decide
 * which of them it writes; the VAT share comes from AnteilBerechnen in integer arithmetic. Main
 * currency and decimals are read from OffenerMandant() on each call, so the client must be open.
 */
#include "booking/Betraege.h"

#include <algorithm>

#include "base/Laufzeitfehler.h"
#include "booking/Buchungsentwurf.h"
#include "core/Programmstatus.h"

// Case and surrounding blanks do not matter: " n " gives 2.
int16_t RechenartIndex(const QString& rechenart)
{
    const QString c = rechenart.trimmed().toUpper();
    if (c == QLatin1String("B"))
        return 0;
    if (c == QLatin1String("U"))
        return 1;
    if (c == QLatin1String("N"))
        return 2;
    if (c == QLatin1String("S"))
        return 3;
    return -1;
}

QString RechenartCode(int16_t index)
{
    switch (index) {
    case 0: return QStringLiteral("B");
    case 1: return QStringLiteral("U");
    case 2: return QStringLiteral("N");
    case 3: return QStringLiteral("S");
    default: return {};
    }
}

// The upper limit of 4 is the precision of Currency, whose raw value counts ten-thousandths.
int16_t Hauptwährungsstellen()
{
    const int16_t s = OffenerMandant().AktuelleNachkommastellen;
    return s < 0 ? int16_t(2) : std::min<int16_t>(s, 4);
}

bool Fremdwährung(const Buchungsentwurf& e)
{
    return e.Währung.trimmed() != OffenerMandant().AktuelleHauptwährung.trimmed();
}

// The flags stand in the order Brutto, UStBetrag, Netto, Währungsbetrag. A foreign currency
// overrides the mode, because gross or net then follows from the converted amount.
Betragsfreigabe BetragsfelderFreigabe(const Buchungsentwurf& e)
{
    Betragsfreigabe f;
    if (Fremdwährung(e)) {
        f.Brutto = f.UStBetrag = f.Netto = false;
        f.Währungsbetrag = true;
        return f;
    }
    switch (RechenartIndex(e.Rechenart)) {
    case 1: f = {true, true, false, false}; break;
    case 2: f = {false, false, true, false}; break;
    case 3: f = {false, true, true, false}; break;
    default: f = {true, false, false, false}; break;
    }
    return f;
}

// Example: 100,00 × 19 ÷ 119 to 2 decimals has faktor 100, so zähler is 190000000000 and nenner
// 119000000. The quotient is 1596 with rest 76000000, which rounds up to 1597; times faktor this
// is raw 159700, or 15,97.
Currency AnteilBerechnen(Currency a, Currency p, Currency n, int stellen)
{
    if (n.isZero())
        return {};
    stellen = std::clamp(stellen, 0, 4);
    int64_t faktor = 1;
    for (int i = stellen; i < 4; ++i)
        faktor *= 10;
    // a × p is in units of 10^-8; divided by n (10^-4) it is in 10^-4, divided by `faktor` in the
    // unit of the last kept decimal.
    const __int128 zähler = __int128(a.raw()) * p.raw();
    const __int128 nenner = __int128(n.raw()) * faktor;
    __int128 q = zähler / nenner;
    const __int128 rest = zähler % nenner;
    const __int128 absRest = rest < 0 ? -rest : rest;
    const __int128 absNenner = nenner < 0 ? -nenner : nenner;
    // Integer division cuts towards zero, so the correction must go away from it. Its sign comes
    // from the operands, since q itself can be 0 for a small negative result.
    if (2 * absRest >= absNenner)
        q += ((zähler < 0) != (nenner < 0)) ? -1 : 1;
    const __int128 roh = q * faktor;
    if (roh > INT64_MAX || roh < INT64_MIN)
        return {};
    return Currency::fromRaw(int64_t(roh));
}

Currency WährungsbetragUmrechnen(Currency betrag, double kurs, double einheit)
{
    if (einheit == 0)
        einheit = 1;
    if (kurs == 0)
        kurs = 1;
    try {
        const Currency umgerechnet = betrag.mulRate(kurs).divRate(einheit);
        return umgerechnet.rounded(Hauptwährungsstellen());
    } catch (const Laufzeitfehler&) {
        return {};
    }
}

namespace {

// An unreadable text gives 0 like an empty one, and the conversion then counts it as 1.
double Zahl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The rate fields hold the stored double ("7.5"); a typed German number ("7,5") counts too.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d;
    const auto c = Currency::parseGerman(t);
    return c ? c->toDouble() : 0;
}

}  // namespace

Currency WährungsbetragUmrechnen(const Buchungsentwurf& e, Currency betrag)
{
    return WährungsbetragUmrechnen(betrag, Zahl(e.Kurs), Zahl(e.KursEinheit));
}

void BetraegeBerechnen(Buchungsentwurf& e, int geändertesFeld)
{
    const int16_t m = RechenartIndex(e.Rechenart);
    const int stellen = Hauptwährungsstellen();
    const bool bruttoSeite = m <= 1;

    // Currency step.
    if (e.Währung != OffenerMandant().AktuelleHauptwährung) {
        // A zero result, from an empty currency amount or an overflow, leaves the gross or net
        // amount as it was.
        const Currency r = WährungsbetragUmrechnen(e, Betrag(e.Währungsbetrag));
        if (!r.isZero())
            (bruttoSeite ? e.Brutto : e.Netto) = Variant(r);
    } else {
        e.Währungsbetrag = Variant(Betrag(bruttoSeite ? e.Brutto : e.Netto));
    }

    // Read after the currency step so that a converted amount takes part, and before any write
    // below.
    const Currency p = Betrag(e.UStProzent);
    const Currency b = Betrag(e.Brutto);
    const Currency u = Betrag(e.UStBetrag);
    const Currency n = Betrag(e.Netto);
    const Currency hundert = Currency::fromUnits(100);

    try {
        // Modes 1 and 3 take the VAT as typed, so they come here even at a rate of 0.
        if (p > Currency() || m == 1 || m == 3) {
            switch (m) {
            case -1:
            case 0: {
                // Gross already contains the VAT, hence p ÷ (100 + p); mode 2 below uses p ÷ 100.
                // Net 84,03 at 19 % gives 15,97 VAT and 100,00 gross.
                const Currency ust = AnteilBerechnen(b, p, hundert + p, stellen);
                e.UStBetrag = Variant(ust);
                e.Netto = Variant(b - ust);
                break;
            }
            case 1:
                if (!b.isZero())
                    e.Netto = Variant(b - u);
                break;
            case 2: {
                const Currency ust = AnteilBerechnen(n, p, hundert, stellen);
                e.UStBetrag = Variant(ust);
                e.Brutto = Variant(n + ust);
                break;
            }
            case 3:
                if (!n.isZero())
                    e.Brutto = Variant(n + u);
                break;
            default:
                break;
            }
        } else {
            // Without a rate, gross and net are equal: the changed one is copied to the other, and
            // for -1 or 3 the mode picks the source.
            e.UStBetrag = Variant(Currency());
            switch (geändertesFeld) {
            case 0: e.Netto = Variant(b); break;
            case 2: e.Brutto = Variant(n); break;
            case 3:
            case -1:
                if (m > 1)
                    e.Brutto = Variant(n);
                else
                    e.Netto = Variant(b);
                break;
            default: break;
            }
        }
    } catch (const Laufzeitfehler&) {
        // An overflow leaves the fields as they were.
    }
    // In the main currency the currency amount mirrors the gross or net amount as computed.
    if (e.Währung == OffenerMandant().AktuelleHauptwährung)
        e.Währungsbetrag = Variant(Betrag(bruttoSeite ? e.Brutto : e.Netto));
}
