// The output of a VAT pre-return: checks, form year and project, value pass, report variables and
// the ELSTER values with the payable amount.
#include "tax/UStVAAusgabe.h"

#include <algorithm>
#include <initializer_list>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "reports/Reportvariablen.h"
#include "reports/evaluation/UStVA.h"
#include "tax/Formulartexte.h"

namespace {

// UStVAVorauswahl walks the years from ErstesFormularjahr to LetztesFormularjahr and dereferences
// the result of Formularangaben for each, so raising the last year needs a matching row in the
// form table first. Gruppe needs an entry for the new year too, or ElsterSchritt refuses its
// values.
constexpr int16_t ErstesFormularjahr = 1999;
constexpr int16_t LetztesFormularjahr = 2026;
// The first year for which Gruppe returns a set of ELSTER fields; earlier years are turned away
// before the value pass when ELSTER output is wanted.
constexpr int16_t ErstesElsterjahr = 2004;

// A set of Kennziffern from a list of single numbers and ranges ({61, 67} as a pair is written
// out by the caller).
struct Kennziffern {
    // One flag per number from 0 to 99. The constructor writes without a bounds check, so the
    // listed numbers must stay in that range, while enthält accepts any int and answers false
    // outside it.
    std::array<bool, 100> drin{};
    Kennziffern(std::initializer_list<int> einzeln, std::initializer_list<std::pair<int, int>> bereiche = {})
    {
        for (int k : einzeln)
            drin[size_t(k)] = true;
        // Both ends of a range belong to it: {61, 67} marks seven numbers, 61 to 67.
        for (const auto& [von, bis] : bereiche)
            for (int k = von; k <= bis; ++k)
                drin[size_t(k)] = true;
    }
    bool enthält(int k) const { return k >= 0 && k < 100 && drin[size_t(k)]; }
};

// How a row counts for its Kennziffer: +1 credit minus debit, -1 debit minus credit, 0 not at all.
int Klasse(int k)
{
    // The two sets share no number, so the order of the tests does not matter. A number in
    // neither, such as 83, gives 0 and its rows are skipped: the payable amount is computed, not
    // summed from bookings. Example: debit 10 and credit 110 on 81 count as +100, debit 19 on 66
    // counts as +19.
    static const Kennziffern haben({21, 35, 36, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 53, 58, 60, 65, 68, 74, 76, 77, 79, 80, 81, 85,
                                    86, 87, 96, 98});
    static const Kennziffern soll({37, 39, 46, 52, 54, 55, 57, 59, 61, 62, 63, 64, 66, 67, 69, 71, 72, 73, 78, 84, 89, 90, 91, 92, 93,
                                   94, 95, 97});
    return haben.enthält(k) ? 1 : (soll.enthält(k) ? -1 : 0);
}

// The numbers that the one-page form can show. Wertlauf asks for the full form as soon as a number
// outside this set has a value.
bool ErsteSeite(int k)
{
    static const Kennziffern s({41, 43, 51, 61, 66, 81, 86, 89, 97});
    return s.enthält(k);
}

// The amount times a rate in hundredths, rounded to four decimals with halves to even.
Currency Mal(Currency c, int prozent)
{
    // The product is formed in 128 bits, so a large amount times the rate cannot overflow before
    // the division brings it back.
    const __int128 p = __int128(c.raw()) * prozent;
    // Integer division cuts towards zero and the remainder takes the sign of p, so negative
    // amounts need a branch of their own that moves q down. Example in raw units: 250 times 19 is
    // 4750, q = 47, r = 50, and the odd q goes to 48; 150 times 19 is 2850, q = 28, r = 50, and
    // the even q stays. With -250 the result is -48.
    __int128 q = p / 100, r = p % 100;
    if (r < 0) {
        r = -r;
        if (r > 50 || (r == 50 && (q % 2 != 0)))
            --q;
    } else if (r > 50 || (r == 50 && (q % 2 != 0))) {
        ++q;
    }
    return Currency::fromRaw(int64_t(q));
}

// The whole part (towards zero).
Currency Ganz(Currency c)
{
    // The raw value is cut to a multiple of Scale, so 199.99 becomes 199 and -1.99 becomes -1, not
    // -2.
    return Currency::fromRaw(c.raw() / Currency::Scale * Currency::Scale);
}

// A number as the form prints it: decimal comma, no thousands separators, no trailing zeros.
QString Zahltext(Currency c)
{
    return c.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// An amount stored as German text, a decimal point read too; nullopt when empty or no number.
std::optional<Currency> GespeicherterBetrag(const QString& text)
{
    const QString t = text.trimmed();
    // Empty text is kept apart from a stored zero, so that callers can leave the booked value or
    // an empty field in place when nothing was stored.
    if (t.isEmpty())
        return std::nullopt;
    // A comma settles the notation: the text is German and its points are thousands separators.
    if (t.contains(QLatin1Char(',')))
        return Currency::parseGerman(t);
    // A single point is ambiguous without a comma, and the digits after it decide. "1234.5" and
    // "1234.56" are read with a decimal point; "1.234" has exactly three digits there and falls
    // through to the German reading, 1234. Several points, as in "1.234.567", also go to the
    // German reading.
    if (t.count(QLatin1Char('.')) == 1 && t.section(QLatin1Char('.'), 1).size() != 3)
        return Currency::parseDot(t);
    return Currency::parseGerman(t);
}

// The working state of one call.
struct Lauf {
    explicit Lauf(UStVADruckdaten& daten) : d(daten) {}
    // A reference to the caller's data, which must outlive the run. Results go straight into it;
    // the other members are scratch values of this call.
    UStVADruckdaten& d;
    // Calendar months, derived by JahrErmitteln from the business months in d; the two differ when
    // the client's business year does not start in January.
    int16_t KalVonMonat = 1, KalBisMonat = 1;
    QString Formular = QStringLiteral("USTVA1");
    // Wertlauf clears this when the output must not go on, and UStVADruckVorbereiten turns it into
    // Abbruch.
    bool Weiter = true;
    // Set for an output with deduction; it makes the value loop take Kennziffer 39 from the stored
    // special prepayment.
    bool Abzug = false;
    QString Zeitraumcode;   // positions 31-32 of the reference line
};

// Shows a message unless the call is silent.
void Meldung(const Lauf& l, const QString& text)
{
    if (!l.d.OhneMeldung)
        MsgBox(text, vbOKOnly);
}

// A question; a silent call gets No.
bool Frage(const Lauf& l, const QString& text, bool neinVorgabe)
{
    // Because a silent call is answered with No, a conversion that needs consent ends it as
    // refused instead of changing amounts unasked.
    if (l.d.OhneMeldung)
        return false;
    return MsgBox(text, vbYesNo | vbQuestion | (neinVorgabe ? vbDefaultButton2 : vbDefaultButton1)) == vbYes;
}

// Derives the calendar months and the form year from VonMonat, BisMonat and Jahr. It may run
// repeatedly while these inputs are unchanged, since Formularjahr is restarted from Jahr each
// time. Wertlauf overwrites VonMonat and Jahr for ELSTER output, so no call may follow that point:
// the business-year shift would be applied a second time.
void JahrErmitteln(Lauf& l)
{
    UStVADruckdaten& d = l.d;
    l.KalVonMonat = KalendermonatErmitteln(d.VonMonat);
    l.KalBisMonat = KalendermonatErmitteln(d.BisMonat);
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    d.Formularjahr = d.Jahr;
    // In a deviating business year, calendar months before its first month belong to the next
    // calendar year. Example: start in July, Jahr 2023, period ending in March: 3 < 7, so the form
    // year is 2024. A period ending in August stays in 2023.
    if (g.Abweichend && l.KalBisMonat < g.Monat)
        ++d.Formularjahr;
    // This is a hint only; the output continues whatever the main currency is.
    if (d.Formularjahr >= 2002 && !OffenerMandant().AktuelleHauptwährung.contains(QStringLiteral("eur"), Qt::CaseInsensitive))
        Meldung(l, QStringLiteral("Hinweis!\r\rAb 2002 sind Umsatzsteuervoranmeldungen nur noch\rin Euro möglich. Sie sollten daher die "
                                  "Hauptwährung\rauf Euro einstellen."));
}

// ----- forms -----------------------------------------------------------------------------------

struct Formularangabe {
    // First and last form year of the row, both included.
    int16_t von, bis;
    const char* voll;
    const char* einseitig;
    // Three-page forms are passed on through Seitenzahl, two-page forms through
    // ZweiteSeiteDrucken.
    int16_t seiten;
    // Appended to "USTVA" and followed by ".CRD", this recognises in Reportdatei that the full
    // form was chosen although one page would be enough.
    const char* jahresteil;   // the year part of the full form's name
};

// Finds the row whose year range contains jahr, or nullptr outside 1999 to 2026. The ranges follow
// one another without gap or overlap, which UStVAVorauswahl relies on when it uses the result
// without a check.
const Formularangabe* Formularangaben(int16_t jahr)
{
    static const Formularangabe tabelle[] = {
        {1999, 2001, "USTVA1", "USTVA2", 2, "1"},           {2002, 2002, "USTVA4", "USTVA5", 2, "4"},
        {2003, 2003, "USTVA7", "USTVA5", 2, "7"},           {2004, 2004, "USTVA8", "USTVA9", 2, "8"},
        {2005, 2006, "USTVA2005", "USTVA9", 2, "2005"},     {2007, 2009, "USTVA2007_2", "USTVA2007_1", 2, "2007_2"},
        {2010, 2010, "USTVA2010_2", "USTVA2007_1", 2, "2010_2"}, {2011, 2016, "USTVA2011", "USTVA2007_1", 2, "2011"},
        {2017, 2017, "USTVA2017", "USTVA2007_1", 2, "2017"}, {2018, 2018, "USTVA2018", "USTVA2007_1", 2, "2018"},
        {2019, 2020, "USTVA2019", "USTVA2007_1", 2, "2019"}, {2021, 2022, "USTVA2021", "USTVA2021_1", 2, "2021"},
        {2023, 2024, "USTVA2023", "USTVA2021_1", 3, "2023"}, {2025, 2025, "USTVA2025", "USTVA2021_1", 3, "2025"},
        {2026, 2026, "USTVA2026", "USTVA2021_1", 3, "2026"},
    };
    for (const Formularangabe& f : tabelle)
        if (jahr >= f.von && jahr <= f.bis)
            return &f;
    return nullptr;
}

// Open at both ends: a year before 1999 gets the oldest name and a year after 2026 the newest. A
// name returned here therefore does not prove that the year is supported; callers check the range
// themselves.
QString Sondervorauszahlungsformular(int16_t jahr)
{
    if (jahr <= 2001)
        return QStringLiteral("USTVA3");
    if (jahr <= 2016)
        return QStringLiteral("USTVA6");
    if (jahr <= 2020)
        return QStringLiteral("USTVA6_2");
    if (jahr <= 2025)
        return QStringLiteral("USTVA6_3");
    return QStringLiteral("USTVA6_4");
}

// ----- ELSTER values ---------------------------------------------------------------------------

struct Elstergruppe {
    // Euro and Cent decide how a value is transmitted, in whole euros or in hundredths, and do not
    // overlap in the sets below. The rate sets are part of Euro and name the bases whose tax is
    // computed; Plus is part of Cent and names tax amounts that are added as they stand. A new
    // number must be in Euro or Cent, or ElsterSchritt rejects it.
    Kennziffern Euro, Cent, Satz16, Satz19, Satz7, Plus;
};

// Chooses the field sets of a form year, nullptr before 2004 and after 2026. The sets are static,
// so the returned pointer stays valid and need not be freed.
const Elstergruppe* Gruppe(int16_t jahr)
{
    static const Kennziffern minus({39, 59, 61, 62, 63, 64, 66, 67, 69});
    (void)minus;
    static const Elstergruppe a{{{35, 48, 49, 51, 54, 55, 57, 76, 77, 86, 91, 93, 94, 95, 97}, {{41, 45}}},
                                {{36, 39, 58, 59, 69, 80, 96, 98}, {{61, 67}}},
                                {{51, 54, 97}},
                                {{}},
                                {{55, 86, 93}},
                                {{36, 58, 65, 80, 96, 98}}};
    static const Elstergruppe b{{{35, 48, 49, 51, 52, 60, 73, 76, 77, 84, 86, 91, 93, 94, 95, 97}, {{41, 45}}},
                                {{36, 39, 53, 59, 69, 74, 80, 85, 96, 98}, {{61, 67}}},
                                {{51, 97}},
                                {{}},
                                {{86, 93}},
                                {{36, 53, 65, 74, 80, 85, 96, 98}}};
    // From here on 81 and 89 are the bases at 19 percent, and 51 and 97 are in no set any more.
    // Umsetzen has to move amounts from those two before the value loop, otherwise the ELSTER pass
    // stops at them.
    static const Elstergruppe c{{{35, 48, 49, 52, 60, 73, 76, 77, 81, 84, 86, 89, 91, 93, 94, 95}, {{41, 45}}},
                                {{36, 39, 53, 59, 69, 74, 80, 85, 96, 98}, {{61, 67}}},
                                {{}},
                                {{81, 89}},
                                {{86, 93}},
                                {{36, 53, 65, 74, 80, 85, 96, 98}}};
    static const Elstergruppe dd{{{21, 35, 48, 49, 52, 60, 73, 76, 77, 81, 84, 86, 89, 91, 93, 94, 95}, {{41, 46}}},
                                 {{36, 39, 47, 53, 59, 69, 74, 80, 85, 96, 98}, {{61, 67}}},
                                 {{}},
                                 {{81, 89}},
                                 {{86, 93}},
                                 {{36, 47, 53, 65, 74, 80, 85, 96, 98}}};
    static const Elstergruppe e{{{21, 35, 48, 49, 50, 52, 60, 68, 73, 76, 77, 78, 81, 84, 86, 89, 91, 93, 94, 95}, {{41, 46}}},
                                {{36, 37, 39, 47, 53, 59, 69, 74, 79, 80, 85, 96, 98}, {{61, 67}}},
                                {{}},
                                {{81, 89}},
                                {{86, 93}},
                                {{36, 47, 53, 65, 74, 79, 80, 85, 96, 98}}};
    // Differs from the set before it by 87 and 90 in the whole-euro fields. Neither has a rate or
    // is in Plus, so they are transmitted without changing the payable amount.
    static const Elstergruppe f{{{21, 35, 48, 49, 50, 52, 60, 68, 73, 76, 77, 78, 81, 84, 86, 87, 89, 90, 91, 93, 94, 95}, {{41, 46}}},
                                {{36, 37, 39, 47, 53, 59, 69, 74, 79, 80, 85, 96, 98}, {{61, 67}}},
                                {{}},
                                {{81, 89}},
                                {{86, 93}},
                                {{36, 47, 53, 65, 74, 79, 80, 85, 96, 98}}};
    if (jahr == 2004)
        return &a;
    if (jahr >= 2005 && jahr <= 2006)
        return &b;
    if (jahr >= 2007 && jahr <= 2009)
        return &c;
    if (jahr == 2010)
        return &dd;
    if (jahr >= 2011 && jahr <= 2022)
        return &e;
    if (jahr >= 2023 && jahr <= 2026)
        return &f;
    return nullptr;
}

// The deductions are the same for each year. 65 is missing from the run of 61 to 67 because it is
// an added amount and stands in Plus.
bool Abzugsposten(int k)
{
    static const Kennziffern minus({39, 59, 61, 62, 63, 64, 66, 67, 69});
    return minus.enthält(k);
}

// A small amount as the return wants it: at least three digits, the sign in front (-5 → "-005").
Variant Dreistellig(Currency ganz)
{
    const int64_t n = ganz.raw() / Currency::Scale;
    // The digits are padded without the sign, since the field width of arg counts a minus too: -5
    // would become "-05" instead of "-005". Zero becomes "000".
    const QString t = QStringLiteral("%1").arg(n < 0 ? -n : n, 3, 10, QLatin1Char('0'));
    return Variant(n < 0 ? QStringLiteral("-") + t : t);
}

// The ELSTER step for Kennziffer k with value v; false when the return of the year has no field
// for k (the value would be lost).
bool ElsterSchritt(Lauf& l, int k, Currency v)
{
    UStVADruckdaten& d = l.d;
    ArrayObjekt& w = d.WertArray;
    const Elstergruppe* g = Gruppe(d.Formularjahr);
    // The check comes before the new row is appended, so a refused number leaves neither a row nor
    // a share in the sum.
    if (!g || (!g->Euro.enthält(k) && !g->Cent.enthält(k)))
        return false;
    const int r = w.AppendRow();
    w.SetValue(r, 0, Variant(int16_t(k)));
    if (g->Euro.enthält(k)) {
        // The cents are cut before rounding, so 199.99 is transmitted as 199 and not as 200.
        const Currency euro = BetragRunden(Ganz(v));
        const bool alt = d.Formularjahr <= 2006;
        // Up to form year 2006 amounts below one euro, negative ones included, go out as padded
        // text: 0 as "000", -5 as "-005". From 2007 the amount itself is stored.
        w.SetValue(r, 1, alt && euro < Currency::fromUnits(1) ? Dreistellig(euro) : Variant(euro));
    } else {
        // Rounded first, then multiplied, so that the result is a whole number of hundredths:
        // 12.34 gives 1234. Values below 100 are padded, 0.05 to "005". The comparison also
        // catches each negative amount, which thus becomes text with its sign in front.
        const Currency cent = BetragRunden(Ganz(Currency::fromRaw(BetragRunden(v).raw() * 100)));
        w.SetValue(r, 1, cent < Currency::fromUnits(100) ? Dreistellig(cent) : Variant(cent));
    }
    // Builds up the payable amount row by row, in currency units until ElsterAbschluss converts
    // it. A base counts with its whole euros only: 1000.50 on 81 in 2024 adds 19 percent of 1000,
    // which is 190.00. The tests must stay in step with FormularsummenErmitteln, or the printed
    // and the transmitted amount drift apart.
    if (g->Satz16.enthält(k))
        d.Summenwert += BetragRunden(Mal(Ganz(v), 16));
    else if (g->Satz19.enthält(k))
        d.Summenwert += BetragRunden(Mal(Ganz(v), 19));
    else if (g->Satz7.enthält(k))
        d.Summenwert += BetragRunden(Mal(Ganz(v), 7));
    else if (g->Plus.enthält(k))
        d.Summenwert += BetragRunden(v);
    else if (Abzugsposten(k))
        d.Summenwert -= BetragRunden(v);
    return true;
}

// Puts the rows in ascending order from form year 2021 on. The value loop already appends them
// ascending, but ElsterAbschluss adds 83 at the end, and sorting moves it in front of 84 and
// higher. Earlier years keep 83 last. The rows are rewritten in place, so their count does not
// change.
void Sortieren(UStVADruckdaten& d)
{
    ArrayObjekt& w = d.WertArray;
    if (d.Formularjahr < 2021 || w.Count(1) < 2)
        return;
    std::vector<std::pair<int16_t, Variant>> zeilen;
    for (int r = w.LowerBound(1); r <= w.UpperBound(1); ++r)
        zeilen.emplace_back(w.Value(r, 0).toInt16(), w.Value(r, 1));
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (d.Formularjahr >= 2023) {
        auto finde = [&](int16_t k) {
            for (size_t i = 0; i < zeilen.size(); ++i)
                if (zeilen[i].first == k)
                    return int(i);
            return -1;
        };
        // Kennziffer 90 follows 91 and 93.
        for (int16_t andere : {int16_t(91), int16_t(93)}) {
            const int a = finde(90), b = finde(andere);
            if (a >= 0 && b >= 0)
                std::swap(zeilen[size_t(a)], zeilen[size_t(b)]);
        }
    }
    int r = w.LowerBound(1);
    for (const auto& z : zeilen) {
        w.SetValue(r, 0, Variant(z.first));
        w.SetValue(r, 1, z.second);
        ++r;
    }
}

// Closes the ELSTER rows with the payable amount. It must run once, after the last ElsterSchritt,
// because it changes the unit of Summenwert. The row is written for a zero amount as well, then as
// "000".
void ElsterAbschluss(Lauf& l)
{
    UStVADruckdaten& d = l.d;
    ArrayObjekt& w = d.WertArray;
    const int r = w.AppendRow();
    w.SetValue(r, 0, Variant(int16_t(83)));
    // From here on Summenwert counts hundredths: 190.25 becomes 19025. UStVAZahllastInstallieren
    // reads it in this unit.
    d.Summenwert = BetragRunden(Ganz(Currency::fromRaw(d.Summenwert.raw() * 100)));
    w.SetValue(r, 1, d.Summenwert < Currency::fromUnits(100) ? Dreistellig(d.Summenwert) : Variant(d.Summenwert));
    Sortieren(d);
}

// ----- the amounts the form computes ----------------------------------------------------------

// The tax rate in percent that the form of `jahr` computes from base Kennziffer k (0: none). The
// forms before 2004 compute as those of 2004.
int Steuersatz(int16_t jahr, int k)
{
    // Gruppe knows no year before 2004, so older forms borrow its rates: 51 in 2000 gives 16. The
    // fallback to 2026 keeps the pointer valid for later years.
    const Elstergruppe* g = Gruppe(std::max<int16_t>(jahr, 2004));
    if (!g)
        g = Gruppe(2026);
    if (g->Satz16.enthält(k))
        return 16;
    if (g->Satz19.enthält(k))
        return 19;
    if (g->Satz7.enthält(k))
        return 7;
    return 0;
}

// The tax of a base: its whole euros times the rate, rounded to the currency.
Currency SteuerAusBasis(int16_t jahr, int k, Currency basis)
{
    // A number without a rate yields zero. The cents of the base are dropped before the rate is
    // applied: 1000.99 at 19 percent gives 190.00.
    const int satz = Steuersatz(jahr, k);
    return satz ? BetragRunden(Mal(Ganz(basis), satz)) : Currency();
}

// The sums of the printed form, by the rules of the payable amount (Kennziffer 83): the output
// tax (tax from the bases and the added tax amounts but 65), the remaining amount after the
// deductible input tax, the prepayment before and the payable amount after the special
// prepayment (39). A refund is negative.
struct Formularsummen {
    Currency Umsatzsteuer, VerbleibenderBetrag, Vorauszahlung, Zahllast;
};

// Recomputes the payable amount in the sections of the form, with the same order of tests as
// ElsterSchritt. Example for 2024: 81 = 1000 gives 190 output tax; 66 = 50 leaves 140; 69 = 10
// leaves a prepayment of 130; 39 = 30 leaves 100 payable. Kennzifferwerte must already hold
// converted amounts and the stored special prepayment.
Formularsummen FormularsummenErmitteln(const UStVADruckdaten& d)
{
    const Elstergruppe* g = Gruppe(std::max<int16_t>(d.Formularjahr, 2004));
    if (!g)
        g = Gruppe(2026);
    Formularsummen s;
    // Collects 65 and 69, which count towards the prepayment but not towards the remaining amount
    // above it.
    Currency andere;
    for (int k = 21; k <= 98; ++k) {
        const Currency v = d.Kennzifferwerte[size_t(k)];
        if (v.isZero())
            continue;
        if (Steuersatz(d.Formularjahr, k))
            s.Umsatzsteuer += SteuerAusBasis(d.Formularjahr, k, v);
        else if (g->Plus.enthält(k))
            (k == 65 ? andere : s.Umsatzsteuer) += BetragRunden(v);
        else if (Abzugsposten(k) && k != 39)
            (k == 69 ? andere : s.VerbleibenderBetrag) -= BetragRunden(v);
    }
    // Until here the field held just the negated input tax; adding the output tax turns it into
    // the remaining amount.
    s.VerbleibenderBetrag += s.Umsatzsteuer;
    // 69 counts as the payable amount's rules count it.
    s.Vorauszahlung = s.VerbleibenderBetrag + andere;
    s.Zahllast = s.Vorauszahlung - BetragRunden(d.Kennzifferwerte[39]);
    return s;
}

// ----- the value pass --------------------------------------------------------------------------

const QString Prüfhinweis = QStringLiteral(
    "\r\rBitte beachten Sie, dass die Verbuchung auf diese\rältere Kennziffern in der Regel durch einen Buchungsfehler\roder falsche "
    "Konten-Zuordnungen zu bestimmten Umsatzsteuer-\rKennziffern ausgelöst werden. Bevor Sie die Werte automatisch\rumsetzen lassen, "
    "sollten Sie sich vergewissern, dass keine\rBuchungs- oder Zuordnungsfehler vorliegen.\r\r");

// The conversions of withdrawn Kennziffern; false ends the pass.
bool Umsetzen(Lauf& l)
{
    UStVADruckdaten& d = l.d;
    auto& kz = d.Kennzifferwerte;
    const int16_t j = d.Formularjahr;
    auto nicht0 = [&](std::initializer_list<int> ks) {
        for (int k : ks)
            if (!kz[size_t(k)].isZero())
                return true;
        return false;
    };
    // Asks for consent to a conversion. A Yes also requests the full form, since the target
    // numbers of the conversions are not on the one-page form; a No makes the caller end the pass.
    auto frage = [&](const QString& text) {
        if (!Frage(l, text, false))
            return false;
        d.ZweiteSeite = true;
        return true;
    };
    // Returns false so that a case without automatic conversion can report and end the pass in one
    // statement.
    auto meldung = [&](const QString& text) {
        Meldung(l, text);
        return false;
    };
    if (j <= 2020 && nicht0({50})) {
        if (!frage(QStringLiteral("Achtung! Der Gesetzgeber hat ab 2001 die Bearbeitung\rvon Steuerbeträgen für 15% Umsätze geändert!\r\r"
                                  "Die Kennziffer 50 kann daher nicht mehr verwendet werden.\rStattdessen muss dafür die Kennziffer 35 in "
                                  "Verbindung\rmit der Kennziffer 36 eingesetzt werden. Allerdings nur dann,\rwenn auch wirklich Umsätze "
                                  "mit 15 % vorliegen.")
                   + Prüfhinweis + QStringLiteral("Soll dieses jetzt automatisch umgesetzt werden?")))
            return false;
        // The base moves to 35 and its tax at 15 percent to 36: 200 on 50 adds 200 and 30.
        // Clearing 50 afterwards keeps the amount from being counted in both places.
        kz[35] += kz[50];
        kz[36] += Mal(kz[50], 15);
        kz[50] = Currency();
    }
    if (nicht0({92}))
        return meldung(QStringLiteral("Achtung! Der Gesetzgeber hat ab 2001 die Bearbeitung\rvon Steuerbeträgen für 15% Umsätze für "
                                      "innergemeinschaftliche\rErwerbe geändert!\r\rDie Kennziffer 92 kann daher nicht mehr verwendet werden."));
    if (j >= 2002 && j <= 2004 && nicht0({71, 72, 78, 79})) {
        if (!frage(QStringLiteral("Achtung! Der Gesetzgeber hat ab 2002 die Bearbeitung\rder Umsatzsteuer im Abzugsverfahren geändert.\r\r"
                                  "Die Kennziffern 71, 72, 78 und 79 können daher nicht mehr verwendet werden.\r\rStattdessen sind die "
                                  "neuen Kennziffern 54, 55, 57 und 58 zu benutzen.\r\rSollen die alten Werte auf die neuen Kennziffern "
                                  "umgesetzt werden?")))
            return false;
        kz[54] += kz[72] + kz[79];
    }
    const QString ab2005 = QStringLiteral("Achtung! Der Gesetzgeber hat ab 2005 die Verarbeitung von Steuer-\rbeträgen, die der "
                                          "Leistungempfänger nach § 13b UStG schuldet, geändert!\r\r");
    // This comes before the conversion of 54, so amounts on 55, 57 or 58 end the pass before
    // anything is moved for 54.
    if (j >= 2005 && nicht0({57, 58, 55}))
        return meldung(ab2005 + QStringLiteral("Die Kennziffern 55, 57 u. 58 können daher nicht mehr verwendet werden."));
    // With EGAutomatik on, the function of that name makes the same conversion later without
    // asking; this condition keeps it from being done here as well.
    if (j >= 2005 && nicht0({54}) && !d.EGAutomatik) {
        if (!frage(ab2005 + QStringLiteral("Die Kennziffer 54 kann daher nicht mehr verwendet werden.\rFalls es sich um Bauleistungen handelt, "
                                           "könnte eine Umsetzung erfolgen.\rBeachten Sie dazu auch die Ausführungen im Handbuch bzw. "
                                           "F1-Hilfe.\r\rSoll der alte Wert auf die neuen Kennziffern 84 u. 85, sowie als\rautomatischer "
                                           "Vorsteuerabzug in Kennziffer 67 umgesetzt werden?")))
            return false;
        const int satz = j <= 2006 ? 16 : 19;
        // The input tax in 67 is taken from the full amount, while 84 and 85 work with whole
        // euros. Example for 2010 with 1000.50 on 54: 67 rises by 190.095, 84 by 1000 and 85 by
        // 190. For 2005 and 2006 the rate is 16.
        kz[67] += Mal(kz[54], satz);
        kz[84] += Ganz(kz[54]);
        kz[85] += Mal(Ganz(kz[54]), satz);
        kz[54] = Currency();
    }
    const QString ab2007 = QStringLiteral("Achtung! Der Gesetzgeber hat ab 2007 die Bearbeitung\r");
    if (j >= 2007 && nicht0({51})) {
        if (!frage(ab2007 + QStringLiteral("von Steuerbeträgen für 16% Umsätze geändert!\r\rDie Kennziffer 51 kann daher nicht mehr verwendet "
                                           "werden.\rStattdessen muss dafür die Kennziffer 35 in Verbindung\rmit der Kennziffer 36 "
                                           "eingesetzt werden. Allerdings nur dann,\rwenn auch wirklich Umsätze mit 16 % vorliegen.")
                   + Prüfhinweis + QStringLiteral("Soll dieses jetzt automatisch umgesetzt werden?")))
            return false;
        // 1000 on 51 becomes 1000 on 35 and 160 on 36.
        kz[35] += kz[51];
        kz[36] += Mal(kz[51], 16);
        kz[51] = Currency();
    }
    if (j >= 2007 && nicht0({97})) {
        if (!frage(ab2007 + QStringLiteral("von Steuerbeträgen für EG-Erwerbe zum Steuersatz von 16% geändert!\r\rDie Kennziffer 97 kann "
                                           "daher nicht mehr verwendet werden.\rStattdessen muss dafür die Kennziffer 95 in Verbindung\rmit "
                                           "der Kennziffer 98 eingesetzt werden. Allerdings nur dann,\rwenn auch wirklich EG-Erwerbe mit 16 "
                                           "% vorliegen.")
                   + Prüfhinweis + QStringLiteral("Soll dieses jetzt automatisch umgesetzt werden?")))
            return false;
        // After this the tax stands in 98 and 97 is empty. EGAutomatik, which runs later, then
        // takes the input tax from 98 alone, so it is deducted once.
        kz[95] += kz[97];
        kz[98] += Mal(kz[97], 16);
        kz[97] = Currency();
    }
    if (j == 2011 && l.KalBisMonat <= 6 && nicht0({68, 78, 79}))
        return meldung(QStringLiteral("Die Kennziffern 68, 78 und 79 sind erst ab Juli 2011 zugelassen!\rBitte prüfen und korrigieren Sie die "
                                      "entsprechenden Buchungen\rauf den für die o.g. Kennziffern angegebenen Konten."));
    return true;
}

// Adds the input tax that mirrors acquisitions and reverse-charge amounts, on top of what is
// booked. It works on converted values and so must follow Umsetzen. Example: 1000 on 89 adds 190
// to 61. An amount on 92 reaches this point for 1999 and 2000 only, as Umsetzen ends the pass for
// later years.
void EGAutomatik(UStVADruckdaten& d)
{
    auto& kz = d.Kennzifferwerte;
    const int16_t j = d.Formularjahr;
    kz[61] += Mal(kz[97], 16) + Mal(kz[92], 15) + Mal(kz[93], 7) + Mal(kz[89], 19);
    if (j >= 2002)
        kz[61] += kz[98];
    kz[59] += kz[96];
    if (j >= 2002 && j <= 2004) {
        // In these years 54 and 55 stay on the form as bases, so their tax is added to 67 and
        // nothing is moved. From 2005 the base moves to 84 and its tax to 85.
        kz[67] += Mal(kz[54], 16) + Mal(kz[55], 7) + kz[58];
    } else if (j >= 2005 && !kz[54].isZero()) {
        const int satz = j <= 2006 ? 16 : 19;
        kz[67] += Mal(kz[54], satz);
        kz[84] += Ganz(kz[54]);
        kz[85] += Mal(Ganz(kz[54]), satz);
        kz[54] = Currency();
    }
}

QString SteuerNummer(const UStVADruckdaten& d)
{
    // A number given by the caller wins, even an empty one; the database is asked only when none
    // was given.
    if (d.SteuerNr)
        return *d.SteuerNr;
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT SteuerNr FROM Mandant"),
                                                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        return rs->Eof() ? QString() : rs->Value(0).toString();
    } catch (const dao::Fehler&) {
        // A database error gives an empty number, so the form still comes out, with that field
        // blank.
        return {};
    }
}

void Setzen(Variablenliste& v, int i, const QString& name, const QString& wert, int32_t typ)
{
    // Slots are counted from 1, and slot 0 stays unused. A slot outside the list is ignored
    // without a message.
    if (i < 1 || i >= int(v.size()))
        return;
    v[size_t(i)] = {name, Variant(wert), typ};
}

// The value pass: sums the booked rows, checks the year, converts withdrawn numbers, then fills
// the report variables and, if wanted, the ELSTER rows. Conversions and automatic input tax must
// be finished before the value loop, which prints and transmits what it finds. When it stops
// early, Weiter is false and Variablen can be empty or incomplete. WertArray and Summenwert are
// not reset here, so an ELSTER call must start with both empty.
void Wertlauf(Lauf& l)
{
    UStVADruckdaten& d = l.d;
    l.Abzug = false;
    l.Weiter = true;
    d.ZweiteSeite = false;
    d.Kennzifferwerte.fill(Currency());
    JahrErmitteln(l);

    // 2. Summation.
    bool wert = false;
    // Without a row source the amounts stay zero and the form is filled as a nil return.
    if (const ArrayObjekt* z = d.UStVAZeilen) {
        for (int r = z->LowerBound(1); r <= z->UpperBound(1); ++r) {
            bool ok = false;
            // Column 1 holds the Kennziffer, 5 the debit and 6 the credit. An empty cell becomes 0
            // and falls out with the other numbers outside 21 to 98; this range also protects the
            // index below.
            const int k = LeerZuNull(z->Value(r, 1)).toInt16(&ok);
            if (!ok || k < 21 || k > 98)
                continue;
            const int klasse = Klasse(k);
            if (klasse == 0)
                continue;
            // An empty cell or one that is not an amount counts as zero, so a bad cell does not
            // end the summation.
            auto betrag = [&](int c) {
                const Variant v = z->Value(r, c);
                bool ok2 = false;
                const Currency b = v.isNullOrEmpty() ? Currency() : v.toCurrency(&ok2);
                return v.isNullOrEmpty() || ok2 ? b : Currency();
            };
            const Currency s = betrag(5), h = betrag(6);
            d.Kennzifferwerte[size_t(k)] += klasse > 0 ? h - s : s - h;
            // Tested on the running sum after each row, so a number whose later rows cancel it out
            // still counts as having had a value.
            if (!d.Kennzifferwerte[size_t(k)].isZero()) {
                wert = true;
                if (!ErsteSeite(k))
                    d.ZweiteSeite = true;
            }
        }
    }
    // Without any value the full form is used.
    if (!wert)
        d.ZweiteSeite = true;

    // 4. The years for which forms and ELSTER are carried.
    if (d.Formularjahr < ErstesFormularjahr || d.Formularjahr > LetztesFormularjahr) {
        if (!d.ElsterAusgabe)
            Meldung(l, QStringLiteral("Es sind die amtlichen Formulare für %1 bis %2 hinterlegt!\rFrühere Jahre sind in älteren Versionen "
                                      "verfügbar, künftige Jahre\rwerden nach Bekanntgabe durch den Gesetzgeber durch uns ergänzt werden.\r\r"
                                      "Bitte erkundigen Sie sich bei uns nach dem neuesten Update.")
                           .arg(ErstesFormularjahr)
                           .arg(LetztesFormularjahr));
        else
            Meldung(l, QStringLiteral("Die Elster-Schnittstelle wird vom Gesetzgeber bereitgestellt\rund jeweils nur jahresweise freigegeben. "
                                      "In QZ-Buch\rist momentan die Freigabe %1 bis %2 enthalten!\r Künftige Jahre werden nach Bekanntgabe "
                                      "durch den\r Gesetzgeber durch uns ergänzt.\r\rBitte erkundigen Sie sich bei uns nach dem neuesten Update.")
                           .arg(ErstesElsterjahr)
                           .arg(LetztesFormularjahr));
        l.Weiter = false;
        return;
    }
    // 5.
    if (d.Ausgabeart == UStVAAusgabeart::MitAbzug) {
        // Kennziffer 39, which carries the deduction, is not on the one-page form.
        d.ZweiteSeite = true;
        l.Abzug = true;
    } else if (d.Ausgabeart == UStVAAusgabeart::Sondervorauszahlung) {
        d.ZweiteSeite = false;
    }
    // 6. Conversions.
    if (d.Formularjahr >= 2001 && !Umsetzen(l)) {
        l.Weiter = false;
        return;
    }

    // 8. to 12. The variables of the form.
    QStringList texte;
    UStVAFormularTexte(d.Formularjahr, texte, l.KalVonMonat);
    // Index 0 of the texts is not used, so n is the number of the last line text. The positions of
    // all later values depend on it.
    const int n = int(texte.size()) - 1;
    Variablenliste& v = d.Variablen;
    // Slots 0 to 300, more than are needed; the list is cut to its real length after the value
    // loop.
    v.assign(301, ReportVariable{});
    const QString jahr = QString::number(d.Formularjahr);
    // The report date of the output, as the print dialog showed and stored it.
    const Date reportdatum = AusgabeReportDatum();
    Setzen(v, 1, QStringLiteral("Allgemeines.AusgabeReportDatum"), QString::number(float(reportdatum.toSerial())), Reporttyp::Datum);
    Setzen(v, 2, QStringLiteral("USTVA.Formularjahreszahl"), jahr, Reporttyp::Zahl);
    Setzen(v, 3, QStringLiteral("USTVA.AZ"), Programm().Druckfusstexte[0], Reporttyp::Text);
    // A single month gives its two digits, "03" for March. A calendar quarter gives 41 to 44:
    // April to June is 41 + 3 / 3 = 42. Any other period leaves two blanks.
    if (l.KalVonMonat == l.KalBisMonat)
        l.Zeitraumcode = QStringLiteral("%1").arg(l.KalVonMonat, 2, 10, QLatin1Char('0'));
    else if (l.KalBisMonat == l.KalVonMonat + 2 && (l.KalVonMonat - 1) % 3 == 0)
        l.Zeitraumcode = QString::number(41 + (l.KalVonMonat - 1) / 3);
    else
        l.Zeitraumcode = QStringLiteral("  ");
    // For ELSTER the period code replaces the month, so the second quarter leaves 42 in VonMonat,
    // and Jahr becomes the calendar year. The code below therefore uses the calendar months in l.
    if (d.ElsterAusgabe) {
        d.VonMonat = l.Zeitraumcode.trimmed().isEmpty() ? int16_t(0) : l.Zeitraumcode.toShort();
        d.Jahr = d.Formularjahr;
    }
    const bool bundesland9 = d.Formularjahr < 2002 && EinstellungLesen(QStringLiteral("USTVABundesland"), Variant(QStringLiteral("0"))) == QStringLiteral("9");
    const QString steuerNr = SteuerNummer(d);
    Setzen(v, 4, QStringLiteral("USTVA.Ordnungsangaben"), Ordnungsangaben(steuerNr, d.Formularjahr, l.Zeitraumcode, bundesland9),
           Reporttyp::Text);
    QString zeitraum;
    if (l.KalVonMonat == l.KalBisMonat)
        zeitraum = ZeitraumText(d.BisMonat, true) + QLatin1Char(' ') + jahr;  // one month: VonMonat = BisMonat
    else if (l.Zeitraumcode.trimmed().size() == 2 && l.Zeitraumcode.startsWith(QLatin1Char('4')))
        zeitraum = ZeitraumText(int16_t(12 + (l.KalVonMonat - 1) / 3 + 1), true) + QLatin1Char(' ') + jahr;
    else
        zeitraum = QStringLiteral("Jahr ") + jahr;
    Setzen(v, 5, QStringLiteral("USTVA.Zeitraum"), zeitraum, Reporttyp::Text);
    Setzen(v, 6, QStringLiteral("USTVA.EuroBetrag"), d.EuroBeträge ? QStringLiteral("1") : QString(), Reporttyp::Text);
    // Left empty for an ordinary pre-return; Sondervorauszahlungslauf fills this slot with the
    // stored sum of the year before.
    Setzen(v, 7, QStringLiteral("USTVA.SummeVorauszahlungVorjahr"), QString(), Reporttyp::Zahl);
    for (int i = 1; i <= n; ++i)
        Setzen(v, 7 + i, QStringLiteral("USTVA.Zeilentext") + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), texte[i], Reporttyp::Text);
    // Replaces the content of slot 60 and keeps the name it already has, so the form finds the tax
    // number under the name of that line text.
    if (d.Formularjahr >= 2004)
        Setzen(v, 60, v[60].Variablenname, QStringLiteral("Steuernummer: ") + steuerNr, Reporttyp::Text);

    // 13., 14.
    auto& kz = d.Kennzifferwerte;
    if (d.EGAutomatik)
        EGAutomatik(d);
    // From 2019 these sources are reported under their targets: 100 on 84, 50 on 52 and 25 on 78
    // give 175 on 84. The sources are cleared so that the value loop neither prints nor transmits
    // them a second time.
    if (d.Formularjahr >= 2019) {
        for (auto [quelle, ziel] : {std::pair{68, 60}, {52, 84}, {53, 85}, {78, 84}, {79, 85}}) {
            kz[size_t(ziel)] += kz[size_t(quelle)];
            kz[size_t(quelle)] = Currency();
        }
    }

    // 15. The value of every Kennziffer, and its ELSTER row.
    for (int k = 21; k <= 98; ++k) {
        QString text = d.Designmodus ? Zahltext(Currency::fromRaw(123456700)) : Zahltext(kz[size_t(k)]);
        // The stored special prepayment replaces what was booked on 39. It is written back to kz
        // as well, because the ELSTER row and the form sums read it from there. If nothing is
        // stored, the booked value stays.
        if (l.Abzug && k == 39 && !d.Designmodus) {
            if (const auto s = GespeicherterBetrag(EinstellungLesen(QStringLiteral("UStSonderzahlung") + jahr))) {
                text = Zahltext(*s);
                kz[39] = *s;
            }
        }
        Setzen(v, 7 + n + k - 20, QStringLiteral("USTVA.Zeilenwert") + QString::number(k), text, Reporttyp::Zahl);
        if (d.ElsterAusgabe && !kz[size_t(k)].isZero() && !ElsterSchritt(l, k, kz[size_t(k)])) {
            // A value the return of the year has no field for would be sent as nothing.
            Meldung(l, QStringLiteral("Die Kennziffer %1 ist in der Elster-Übertragung für %2 nicht vorgesehen,\rauf ihr sind aber Werte "
                                      "gebucht. Die Übertragung würde diese Werte nicht enthalten.\r\rBitte prüfen Sie die Buchungen auf "
                                      "den Konten dieser Kennziffer.")
                           .arg(k)
                           .arg(d.Formularjahr));
            l.Weiter = false;
            return;
        }
    }
    // 16.
    v.resize(size_t(85 + n + 1));
    // The amounts the form computes: the payable amount on Kennziffer 83, the tax beside each base
    // Kennziffer and the sums of the form's sections.
    {
        // This must follow the value loop, which may have replaced 39, and the cut of the list,
        // which would remove the entries appended here. They have no fixed slot and are known by
        // name.
        const Formularsummen s = FormularsummenErmitteln(d);
        const QString muster = Zahltext(Currency::fromRaw(123456700));
        auto text = [&](Currency c) { return d.Designmodus ? muster : Zahltext(c); };
        // No bookings are summed for 83, so the loop above put a zero there outside design mode;
        // now the slot receives the payable amount.
        v[size_t(7 + n + 83 - 20)].Variablenwert = Variant(text(s.Zahllast));
        for (int k = 21; k <= 98; ++k)
            if (Steuersatz(d.Formularjahr, k))
                v.push_back({QStringLiteral("USTVA.Steuerwert") + QString::number(k), Variant(text(SteuerAusBasis(d.Formularjahr, k, kz[size_t(k)]))),
                             Reporttyp::Zahl});
        v.push_back({QStringLiteral("USTVA.Umsatzsteuer"), Variant(text(s.Umsatzsteuer)), Reporttyp::Zahl});
        v.push_back({QStringLiteral("USTVA.VerbleibenderBetrag"), Variant(text(s.VerbleibenderBetrag)), Reporttyp::Zahl});
        v.push_back({QStringLiteral("USTVA.Vorauszahlung"), Variant(text(s.Vorauszahlung)), Reporttyp::Zahl});
    }
    if (d.ElsterAusgabe)
        ElsterAbschluss(l);
}

// The special-prepayment pass.
void Sondervorauszahlungslauf(Lauf& l)
{
    UStVADruckdaten& d = l.d;
    const bool elster = d.ElsterAusgabe;
    // ELSTER output is switched off during the value pass, so that it adds no ordinary rows and
    // leaves VonMonat, Jahr and Summenwert alone. The caller's setting is restored right after.
    d.ElsterAusgabe = false;
    Wertlauf(l);
    d.ElsterAusgabe = elster;
    Variablenliste& v = d.Variablen;
    if (d.Formularjahr >= 2011 && int(v.size()) > 117)
        v[117].Variablenwert = Variant(QStringLiteral(
            "Hinweis nach den Vorschriften der Datenschutzgesetze:\r\nDie mit der Steueranmeldung angeforderten Daten werden\r\nauf Grund "
            "der §§ 149 ff Abgabenordnung u. § 18 UStG erhoben.\r\n\r\nBei der Anfertigung dieser Steueranmeldung hat mitgewirkt:"));
    // The special prepayment rests on the stored sum of the year before, so a stop over this
    // period's Kennziffern does not end it. Variablen can be empty after such a stop, hence the
    // size checks around each access.
    l.Weiter = true;
    if (int(v.size()) > 4) {
        v[3].Variablenwert = Variant(Programm().Druckfusstexte[1]);
        QString o = v[4].Variablenwert.toString().leftJustified(32, QLatin1Char(' '));
        // Positions 31 and 32 carry the period code; the special prepayment has no month or
        // quarter and gets "00". Padding to 32 characters first makes sure that both positions
        // exist.
        o.replace(30, 2, QStringLiteral("00"));
        v[4].Variablenwert = Variant(o);
    }
    const auto summe = GespeicherterBetrag(EinstellungLesen(QStringLiteral("UStSummeVorauszahlung") + QString::number(d.Formularjahr - 1)));
    if (int(v.size()) > 7 && summe)
        v[7].Variablenwert = Variant(Zahltext(*summe));
    if (elster) {
        d.VonMonat = 0;
        d.Jahr = d.Formularjahr;
        // One eleventh, cut to whole euros: 12345.67 / 11 is 1122.33 and gives 1122. Without a
        // stored sum the amount is zero, and the row is still written.
        d.Summenwert = summe ? Currency::fromRaw(summe->raw() / 11 / Currency::Scale * Currency::Scale) : Currency();
        const int r = d.WertArray.AppendRow();
        d.WertArray.SetValue(r, 0, Variant(int16_t(38)));
        d.WertArray.SetValue(r, 1, Variant(d.Summenwert));
        Sortieren(d);
    }
}

}  // namespace

// Decides which project the print dialog preselects. Formularjahr must be set beforehand, as it is
// not derived here. The stored choice is kept if it is a form of this year or an existing project
// of the user's own; otherwise the year's full form, or the special-prepayment form, takes its
// place.
QString UStVAVorauswahl(const UStVADruckdaten& d, const QString& gespeichert)
{
    const QString gewählt = gespeichert.trimmed();
    const Formularangabe* f = Formularangaben(d.Formularjahr);
    // For a year without forms there is nothing to compare with, so the stored choice is returned,
    // trimmed.
    if (!f)
        return gewählt;
    const bool sonder = d.Ausgabeart == UStVAAusgabeart::Sondervorauszahlung;
    QStringList diesesJahr;
    if (sonder)
        diesesJahr << Sondervorauszahlungsformular(d.Formularjahr);
    else
        diesesJahr << QString::fromLatin1(f->voll) << QString::fromLatin1(f->einseitig);
    // Every official form of every year: another year's form is no choice for this one.
    QStringList amtlich;
    for (int16_t jahr = ErstesFormularjahr; jahr <= LetztesFormularjahr; ++jahr) {
        const Formularangabe* g = Formularangaben(jahr);
        amtlich << QString::fromLatin1(g->voll) << QString::fromLatin1(g->einseitig) << Sondervorauszahlungsformular(jahr);
    }
    amtlich << Sondervorauszahlungsformular(LetztesFormularjahr + 1);
    // The extension is removed for the comparison only; a stored name that is kept goes back with
    // it.
    const QString name = gewählt.endsWith(QStringLiteral(".CRD"), Qt::CaseInsensitive) ? gewählt.chopped(4) : gewählt;
    if (diesesJahr.contains(name, Qt::CaseInsensitive))
        return gewählt;
    // A project of the user's own, while it is there.
    if (!gewählt.isEmpty() && !amtlich.contains(name, Qt::CaseInsensitive) && DateiVorhanden(Programm().ReportVerzeichnis + gewählt))
        return gewählt;
    return diesesJahr.first() + QStringLiteral(".CRD");
}

QString Ordnungsangaben(const QString& steuerNr, int16_t formularjahr, const QString& zeitraumcode, bool bundesland9)
{
    // A fixed line of 32 characters. The helper counts positions from 1 and overwrites in place,
    // so the line keeps its length as long as each text fits. The tax number fills positions 8 to
    // 20, cut or padded to 13 characters, so that what follows cannot shift.
    QString o(32, QLatin1Char(' '));
    auto setzen = [&o](int position, const QString& text) { o.replace(position - 1, text.size(), text); };
    if (!bundesland9)
        setzen(5, QStringLiteral("11"));
    setzen(8, steuerNr.left(13).leftJustified(13, QLatin1Char(' ')));
    if (bundesland9) {
        setzen(22, QStringLiteral("21"));
        setzen(26, QStringLiteral("11"));
    }
    setzen(24, QStringLiteral("57"));
    // Two digits of the year, padded: 2005 gives "05".
    setzen(29, QStringLiteral("%1").arg(formularjahr % 100, 2, 10, QLatin1Char('0')));
    setzen(31, zeitraumcode.left(2).leftJustified(2, QLatin1Char(' ')));
    return o;
}

// The printed sums and the ELSTER rows both round through here, so they agree to the last digit.
Currency BetragRunden(Currency betrag)
{
    return BetragAusWert(Variant(betrag));
}

int16_t UStVASeitenJeDatensatz(const UStVADruckdaten& d)
{
    // Seitenzahl takes precedence because the three-page forms set it. Otherwise a two-page form
    // gives 2, and a one-page form gives 0 rather than 1.
    if (d.Seitenzahl > 1)
        return d.Seitenzahl;
    return d.ZweiteSeiteDrucken ? 2 : 0;
}

void UStVADruckVorbereiten(UStVADruckdaten& d)
{
    Lauf l(d);
    // Refused until the checks have passed, so each early return below leaves the call marked as
    // aborted.
    d.Abbruch = true;
    d.Reportart = QStringLiteral("USTVA");
    l.Formular = QStringLiteral("USTVA1");
    const int16_t januar = GeschäftsmonatErmitteln(1), dezember = GeschäftsmonatErmitteln(12);

    // 2., 3. The special prepayment in January, its deduction in December.
    if (d.Ausgabeart == UStVAAusgabeart::Sondervorauszahlung || d.Ausgabeart == UStVAAusgabeart::MitAbzug) {
        const bool sonder = d.Ausgabeart == UStVAAusgabeart::Sondervorauszahlung;
        const int16_t monat = sonder ? januar : dezember;
        // A different month is unusual but allowed after a question whose default is No. A silent
        // call is thus refused here.
        if (d.VonMonat != monat || d.BisMonat != monat) {
            const QString text = sonder ? QStringLiteral("Die Sondervorauszahlung kann normalerweise nur im ersten\rMonat des Kalenderjahres "
                                                         "erstellt werden!\r\rIn einigen Sonderfällen kann jedoch gemäß Anleitung zur\r"
                                                         "Dauerfristverlängerung davon abgewichen werden.\r\rMöchten Sie dennoch fortfahren?")
                                        : QStringLiteral("Die Sondervorauszahlung kann normalerweise nur im letzten\rMonat des Kalenderjahres "
                                                         "abgezogen werden!\r\rIn einigen Sonderfällen kann jedoch gemäß Anleitung zur\r"
                                                         "Sondervorauszahlung davon abgewichen werden.\r\rMöchten Sie dennoch fortfahren?");
            if (!Frage(l, text, true))
                return;
        }
        JahrErmitteln(l);
        if (d.Formularjahr < ErstesFormularjahr) {
            Meldung(l, sonder ? QStringLiteral("Die Sondervorauszahlung steht erst ab 1999 zur Verfügung!")
                              : QStringLiteral("Das amtliche Formular mit Abzug der Sondervorauszahlung steht erst ab 1999 zur Verfügung!"));
            return;
        }
        if (sonder)
            l.Formular = Sondervorauszahlungsformular(d.Formularjahr);
    }
    // 4. No yearly pre-return.
    if (d.VonMonat == 1 && d.BisMonat == 12) {
        Meldung(l, QStringLiteral("Eine Jahresvoranmeldung ist vom Gesetzgeber nicht erlaubt!\r\n\r\nIm UStG sind die Voranmeldungen nur "
                                  "monatlich oder\r\nquartalsweise zugelassen.\r\n\r\nBitte wählen Sie einen anderen Zeitraum oder die\r\n"
                                  "Ausgabe als Kontroll-Liste aus."));
        return;
    }
    // 5. ELSTER years.
    if (d.ElsterAusgabe) {
        JahrErmitteln(l);
        if (d.Formularjahr < ErstesElsterjahr) {
            Meldung(l, QStringLiteral("Die Elster-Datenübertragung steht erst ab 2004 zur Verfügung!"));
            return;
        }
    }
    // 6. One calendar month or one calendar quarter, for every client.
    JahrErmitteln(l);
    const bool monat = l.KalVonMonat == l.KalBisMonat && d.VonMonat == d.BisMonat;
    // Three months must also form a calendar quarter: April to June passes with (4 - 1) % 3 = 0,
    // May to July does not. With a deviating business year, a span such as December to February
    // fails because the calendar months do not rise by 2.
    const bool quartal = d.BisMonat - d.VonMonat == 2 && l.KalBisMonat == l.KalVonMonat + 2 && (l.KalVonMonat - 1) % 3 == 0;
    if (!monat && !quartal) {
        Meldung(l, QStringLiteral("Eine Umsatzsteuervoranmeldung ist vom Gesetzgeber nur\r\nmonatlich oder quartalsweise zugelassen.\r\n\r\n"
                                  "Bitte wählen Sie einen anderen Zeitraum aus. Falls das\r\nabweichende Geschäftsjahr keine "
                                  "Quartalszuordnung im\r\nKalenderjahr erlaubt, ist eine Monatsanmeldung vorzunehmen."));
        return;
    }
    // 7.
    d.Abbruch = false;
    // A check-only call ends here with Formularjahr set and no values computed.
    if (d.NurPrüfen)
        return;
    // 8., 9.
    if (d.Ausgabeart == UStVAAusgabeart::Sondervorauszahlung)
        Sondervorauszahlungslauf(l);
    else
        Wertlauf(l);
    if (!l.Weiter) {
        d.Abbruch = true;
        return;
    }
    // 10. The form.
    if (d.Ausgabeart != UStVAAusgabeart::Sondervorauszahlung) {
        const Formularangabe* f = Formularangaben(d.Formularjahr);
        if (!f) {
            d.Abbruch = true;
            return;
        }
        bool voll = d.ZweiteSeite;
        // If one page would do, the full form is still used when the caller's Reportdatei names
        // it, for 2024 "USTVA2023.CRD". This must be read before Reportdatei is overwritten below.
        if (!voll && d.Ausgabeart == UStVAAusgabeart::Normal)
            voll = d.Reportdatei.contains(QStringLiteral("USTVA") + QString::fromLatin1(f->jahresteil) + QStringLiteral(".CRD"));
        if (voll) {
            l.Formular = QString::fromLatin1(f->voll);
            if (f->seiten == 3)
                d.Seitenzahl = 3;
            else
                d.ZweiteSeiteDrucken = true;
        } else {
            l.Formular = QString::fromLatin1(f->einseitig);
        }
    }
    // 11. The project file.
    if (!d.Designmodus) {
        d.Reportdatei = Programm().ReportVerzeichnis + l.Formular;
        // Reportdatei is kept without its extension, so it is added for the test. ELSTER output
        // prints nothing, and a missing project does not stop it.
        if (!d.ElsterAusgabe && !DateiVorhanden(d.Reportdatei + QStringLiteral(".CRD"))) {
            Meldung(l, QStringLiteral("Für die Ausgabe fehlt der passende Report:\r") + d.Reportdatei
                           + QStringLiteral(".CRD\r\rNormalerweise ist das Problem durch eine Installation\rüber ein Komplett-Setup mit "
                                            "Reportdateien zu lösen."));
            d.Abbruch = true;
        }
    }
}

void UStVAZahllastInstallieren()
{
    // Registers a source that computes the payable amount by running the whole preparation
    // silently in ELSTER mode. Each request gets fresh data, so rows and sum start empty.
    // Questions count as answered with No, so a period that needs a conversion comes back as
    // Abgelehnt.
    ZahllastquelleSetzen([](const ZahllastAnfrage& f) {
        UStVADruckdaten d;
        d.VonMonat = f.VonMonat;
        d.BisMonat = f.BisMonat;
        d.Jahr = f.Jahr;
        d.Ausgabeart = f.Art;
        d.UStVAZeilen = f.Werte;
        d.EuroBeträge = f.EuroBeträge;
        d.EGAutomatik = f.EGAutomatik;
        d.ElsterAusgabe = true;
        d.OhneMeldung = true;
        UStVADruckVorbereiten(d);
        ZahllastAntwort a;
        a.Abgelehnt = d.Abbruch;
        // For a pre-return, ElsterAbschluss has left the amount as a count of hundredths; dividing
        // by Scale makes it a plain integer, 19025 for 190.25. A refused request leaves the field
        // at its initial value.
        if (!d.Abbruch)
            a.Hundertstel = d.Summenwert.raw() / Currency::Scale;
        return a;
    });
}
