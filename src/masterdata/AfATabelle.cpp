/*
 * Computes and stores the yearly depreciation plan of one asset, and checks or recalculates plans
 * kept as typed. AfATabelleErzeugen reads the stored rows, settles rate, method and first-year
 * split, then walks the fiscal years, each row starting from the residual the row before it left.
 * Writing begins only after the user's questions are answered, so no transaction waits on a
 * dialog. Products and quotients go through geteilt, which keeps them in 128-bit integers until
 * they are rounded. The functions that take a finished list of rows rely on ascending years and
 * leave the database alone.
 */
#include "masterdata/AfATabelle.h"

#include <algorithm>
#include <map>

#include "base/Format.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

__int128 zehnHoch(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// z ÷ n (both in ten-thousandths once divided) rounded half away from zero to `stellen` decimals.
// `z` and `n` are such that z / n is the value in ten-thousandths.
Currency geteilt(__int128 z, __int128 n, int stellen)
{
    // A zero divisor gives amount zero instead of a division fault.
    if (n == 0)
        return Currency();
    stellen = std::clamp(stellen, 0, 4);
    const __int128 schritt = zehnHoch(4 - stellen);
    // Enlarging the divisor by the step rounds in a single division: 1000.00 / 3 at 2 decimals is
    // 10000000 / (3 * 100) = 33333, remainder 100, and 33333 * 100 in ten-thousandths is 333.33.
    const __int128 nenner = n * schritt;
    const bool negativ = (z < 0) != (nenner < 0);
    // The sign is taken off first because integer division truncates toward zero; with absolute
    // values, 0.005 and -0.005 become 0.01 and -0.01 at 2 decimals.
    const __int128 za = z < 0 ? -z : z;
    const __int128 na = nenner < 0 ? -nenner : nenner;
    __int128 q = za / na;
    if ((za % na) * 2 >= na)
        ++q;
    return Currency::fromRaw(int64_t((negativ ? -q : q) * schritt));
}

// Position of a calendar month within the fiscal year, 1 to 12. With first month 7, July gives 1,
// March gives (3 - 7 + 12) % 12 + 1 = 9 and June gives 12. A first month outside 2 to 12 leaves
// the calendar month as it is.
int16_t geschäftsmonat(int monat, bool abweichend, int16_t erster)
{
    if (!abweichend || erster < 2 || erster > 12)
        return int16_t(monat);
    return int16_t((monat - erster + 12) % 12 + 1);
}

}  // namespace

// With first month 7, March 2023 belongs to fiscal year 2022 and July 2023 to 2023.
int16_t AfAGeschäftsjahr(const Date& d, bool abweichend, int16_t ersterMonat)
{
    return int16_t(d.year() - (abweichend && ersterMonat > 1 && d.month() < ersterMonat ? 1 : 0));
}

// Overwrites each Restwert and leaves the amounts alone: a value of 1000 with amounts 300 and 300
// gives residuals 700 and 400. No lower limit is applied here; AfAPlanZuHoch tests the result.
void AfARestwerteFolgen(std::vector<AfAZeile>& zeilen, Currency anschaffungswert)
{
    Currency rest = anschaffungswert;
    for (AfAZeile& z : zeilen) {
        rest -= z.Wert;
        z.Restwert = rest;
    }
}

std::optional<AfAZeile> AfAPlanZuHoch(const std::vector<AfAZeile>& zeilen, Currency erinnerungswert)
{
    // A negative memo value counts as 0. A residual exactly at the limit is accepted.
    const Currency grenze = erinnerungswert > Currency() ? erinnerungswert : Currency();
    for (const AfAZeile& z : zeilen)
        if (z.Restwert < grenze)
            return z;
    return std::nullopt;
}

QString AfAPlanZuHochMeldung(const AfAZeile& zeile, Currency erinnerungswert)
{
    QString format = OffenerMandant().Zahlenformate[0];
    if (format.isEmpty())
        format = QStringLiteral("#,##0.00");
    const auto betrag = [&](Currency c) { return Format(Variant(c), format); };
    const QString jahr = QString::number(zeile.Jahr);
    QString t;
    if (erinnerungswert > Currency())
        t = QStringLiteral("Die AfA-Beträge schreiben die Anlage unter ihren Erinnerungswert von ") + betrag(erinnerungswert)
            + QStringLiteral(" ab!\rIm Jahr ") + jahr + QStringLiteral(" fällt der Restwert auf ") + betrag(zeile.Restwert) + u'.';
    else
        t = QStringLiteral("Die AfA-Beträge sind zusammen höher als der Anschaffungswert!\rIm Jahr ") + jahr
            + QStringLiteral(" fällt der Restwert auf ") + betrag(zeile.Restwert) + u'.';
    return t + QStringLiteral("\r\rBitte korrigieren Sie die AfA-Beträge oder lassen Sie die AfA-Tabelle auf die Änderungen anpassen.");
}

// The last booked row in list order decides, even when unbooked rows precede it. Example: value
// 1000, 2021 booked with residual 800, 2022 unbooked with 50 in MonateKumuliert gives residual 750
// and last year 2021.
AfAAnlagenstand AfAStandAusPlan(const std::vector<AfAZeile>& zeilen, Currency anschaffungswert)
{
    AfAAnlagenstand s;
    s.Restwert = anschaffungswert;
    s.LetztesAfAJahr = Variant::null();
    size_t ab = 0;
    for (size_t i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].Status) {
            s.Restwert = zeilen[i].Restwert;
            s.LetztesAfAJahr = Variant(zeilen[i].Jahr);
            ab = i + 1;
        }
    // Months of a year not yet booked whole were booked one by one, each lowering the asset's value.
    for (size_t i = ab; i < zeilen.size(); ++i)
        s.Restwert -= zeilen[i].MonateKumuliert;
    return s;
}

// Counts the characters after the first point of the format: "#,##0.00" gives 8 - 5 - 1 = 2, and a
// format without a point gives 0.
int BetragsNachkommastellen()
{
    const QString format = OffenerMandant().Zahlenformate[0];
    const qsizetype punkt = format.indexOf(QLatin1Char('.'));
    if (format.isEmpty())
        return 2;
    return punkt < 0 ? 0 : int(format.size() - punkt - 1);
}

// The sort order matters to callers, since AfAStandAusPlan takes the last booked row it meets.
// Null or empty amounts are read as zero and an empty Status as not booked.
std::vector<AfAZeile> AfAZeilenLesen(dao::Database& db, int16_t anlageNr)
{
    std::vector<AfAZeile> l;
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Jahr, Wert, Restwert, Status, AfAMonateKumuliert FROM AFATabellen "
                                                           "WHERE AnlageNr = ? ORDER BY Jahr"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(anlageNr)});
    while (!rs->Eof()) {
        AfAZeile z;
        z.Jahr = int16_t(rs->Fields(0).Value().toDouble());
        z.Wert = rs->Fields(1).Value().isNullOrEmpty() ? Currency() : rs->Fields(1).Value().toCurrency();
        z.Restwert = rs->Fields(2).Value().isNullOrEmpty() ? Currency() : rs->Fields(2).Value().toCurrency();
        z.Status = !rs->Fields(3).Value().isNullOrEmpty() && rs->Fields(3).Value().toBool();
        z.MonateKumuliert = rs->Fields(4).Value().isNullOrEmpty() ? Currency() : rs->Fields(4).Value().toCurrency();
        l.push_back(z);
        rs->MoveNext();
    }
    rs->Close();
    return l;
}

AfAErgebnis AfATabelleErzeugen(dao::Database& db, const AfAEingaben& e, bool neu)
{
    AfAErgebnis r;
    r.AfAProzent = e.AfAProzent;
    r.AfAArt = e.AfAArt;
    r.Aufteilungsart = e.Aufteilungsart;
    r.Restwert = e.Anschaffungswert;
    r.LetztesAfAJahr = Variant::null();
    // Without an acquisition date there is no first year to start from; the call ends without a
    // message and Geschrieben stays false.
    if (e.Anschaffungsdatum.isNullOrEmpty())
        return r;
    const std::vector<AfAZeile> bestehende = AfAZeilenLesen(db, e.AnlageNr);
    if (neu && std::any_of(bestehende.begin(), bestehende.end(), [](const AfAZeile& z) { return z.Status; })) {
        MsgBox(S(u"Die AfA-Tabelle enthält bereits gebuchte Jahre und kann daher nicht komplett neu erzeugt werden!\r\r"
                 u"Bitte passen Sie die Tabelle mit 'Restwerte neu berechnen' an."),
               vbInformation, e.Fenstertitel);
        return r;
    }

    const int n = e.Nachkommastellen;
    // Whole-unit rounding applies to the amounts formed through R; the linear rate below still
    // uses the currency's decimals.
    const int stellen = e.AfARundung ? 0 : n;
    const auto R = [&](__int128 z, __int128 nenner) { return geteilt(z, nenner, stellen); };
    const Date kauf = e.Anschaffungsdatum.toDate();
    const int16_t F = AfAGeschäftsjahr(kauf, e.Abweichend, e.ErsterMonat);
    // Months only: the plan runs over the years these months reach into.
    int D = e.AfADauer > 0 || e.AfAMonate <= 0 ? e.AfADauer : (e.AfAMonate + 11) / 12;
    const Currency AW = e.Anschaffungswert;
    const Currency memo = e.Erinnerungswert;
    Currency rest = AW;

    // The linear rate, to the currency's decimals.
    Currency L;
    // Years and months together make the rate 1200 divided by all months: 3 years and 6 months
    // give 1200 / 42 = 28.57 percent.
    if (e.AfAMonate > 0)
        L = e.AfADauer == 0 ? Currency::fromUnits(100) : geteilt(__int128(1200) * Currency::Scale, e.AfADauer * 12 + e.AfAMonate, n);
    else if (e.AfADauer > 0)
        L = geteilt(__int128(100) * Currency::Scale, e.AfADauer, n);
    Currency rate = e.AfAProzent;
    // Method 0 accepts no rate but the computed one. Method 1 becomes linear as soon as the linear
    // rate is equal or higher. Method 2 keeps the entered rate.
    if (r.AfAArt == 0 && L != rate) {
        rate = L;
        MsgBox(S(u"Der AfA-Prozentwert entspricht nicht dem errechneten Wert\rvon 100 / AfA-Jahre und wurde daher auf die "
                 u"Abschreibungsdauer angepaßt!"),
               vbInformation, e.Fenstertitel);
    } else if (r.AfAArt == 1 && L >= rate) {
        rate = L;
        r.AfAArt = 0;
        MsgBox(S(u"Der degressive Prozentwert ist kleiner als der lineare\rProzentwert. Es wird daher auf eine lineare Abschreibung "
                 u"umgestellt!"),
               vbInformation, e.Fenstertitel);
    }
    r.AfAProzent = rate;

    Currency A = R(__int128(AW.raw()) * rate.raw(), __int128(100) * Currency::Scale);
    Currency A1 = A;
    const int16_t mKauf = geschäftsmonat(kauf.month(), e.Abweichend, e.ErsterMonat);
    // A split first year leaves part of a yearly amount over, so the plan gets one more year.
    // Example: 1200 over 4 years bought in fiscal month 4 gives a full amount of 300, a first year
    // of 300 * 9 / 12 = 225, three years of 300 and a last year of 75.
    if (r.Aufteilungsart == 1) {
        if (mKauf < 2) {
            MsgBox(S(u"Die monatliche Betragsaufteilung ist nur möglich, wenn die Anschaffung nicht im ersten Monat erfolgt!"));
            r.Aufteilungsart = 0;
        } else {
            ++D;
            A1 = R(__int128(A.raw()) * (13 - mKauf), 12);
        }
    } else if (r.Aufteilungsart == 2) {
        // The half-year split needs a purchase in fiscal month 7 or later; otherwise the split
        // falls back to a full first year, and the caller gets that back in Aufteilungsart.
        if (mKauf < 7) {
            MsgBox(S(u"Die halbjährliche Betragsaufteilung ist nur möglich, wenn die Anschaffung im zweiten Halbjahr erfolgt!"));
            r.Aufteilungsart = 0;
        } else {
            ++D;
            A1 = R(A.raw(), 2);
        }
    }
    const int regulärLetztes = F + D - 1;
    int Z = regulärLetztes;
    bool abgangsmonat = false;
    int16_t mAbgang = 0;
    // A disposal replaces the regular end of the plan with its own fiscal year. The monthly
    // calculation is dropped when both years coincide, even if the user chose it.
    if (!e.Abgangsdatum.isNullOrEmpty()) {
        const Date abgang = e.Abgangsdatum.toDate();
        Z = AfAGeschäftsjahr(abgang, e.Abweichend, e.ErsterMonat);
        mAbgang = geschäftsmonat(abgang.month(), e.Abweichend, e.ErsterMonat);
        const bool ja = MsgBox(S(u"Soll der AfA-Betrag im Abgangsjahr auf Monatsbasis errechnet werden?\r\r"
                                 u"Dann wird im Abgangsjahr der Jahres-Afa-Betrag durch die\rAnzahl der Monate im Geschäftsjahr dividiert.\r"
                                 u"Ansonsten wird der in der Tabelle enthaltene Wert benutzt."),
                               vbYesNo | vbQuestion, S(u"AfA-Tabelle ändern"))
                        == vbYes;
        abgangsmonat = ja && Z != regulärLetztes;
    }

    // The rows, year by year.
    std::map<int, AfAZeile> alt;
    if (!neu)
        for (const AfAZeile& z : bestehende)
            alt[z.Jahr] = z;
    std::vector<AfAZeile> zeilen;
    for (int i = F; i <= Z; ++i) {
        AfAZeile z;
        if (neu) {
            // Declining balance compares the rate on the current residual with an even spread over
            // the years left up to Z and takes the larger. With residual 400, 25 percent and two
            // years left, 100 loses to 200.
            if (r.AfAArt == 1 && i > F) {
                const Currency d = geteilt(__int128(rest.raw()) * rate.raw(), __int128(100) * Currency::Scale, 4);
                const Currency l = geteilt(rest.raw(), Z - i + 1, 4);
                const Currency größer = d >= l ? d : l;
                A = R(größer.raw(), 1);
            }
            // The regular last year takes whatever remains above the memo value, which absorbs
            // earlier rounding differences. The first year is tested first, so a one-year plan
            // uses A1 and relies on the cut below.
            z.Wert = i == F ? A1 : (i == regulärLetztes ? rest - memo : A);
            rest -= z.Wert;
            // Cuts the amount so that the residual stops at the memo value: with memo 1, an amount
            // of 250 that brings the residual to 0 becomes 249. Clearing A gives later linear
            // years no amount.
            if (rest <= memo) {
                z.Wert -= memo - rest;
                rest = memo;
                A = Currency();
            }
        } else {
            // Copying the whole stored row keeps its Status and MonateKumuliert, which
            // AfAStandAusPlan needs afterwards.
            if (const auto it = alt.find(i); it != alt.end())
                z = it->second;
            // Stored positive amounts stay while A is positive, and missing ones are filled with
            // A. Once the memo value is reached A is zero, and later amounts become zero too.
            // Method 2 keeps its amounts as stored.
            if (r.AfAArt != 2) {
                if (A <= Currency())
                    z.Wert = Currency();
                if (z.Wert <= Currency())
                    z.Wert = A;
            }
            rest -= z.Wert;
            if (rest <= memo) {
                A = Currency();
                z.Wert = z.Wert + rest - memo;
                rest = memo;
            }
        }
        if (abgangsmonat && i == Z) {
            const Currency teil = R(__int128(A.raw()) * mAbgang, 12);
            // The year's amount is added back before the part is taken off, so row and residual
            // still agree: 300 a year and disposal in fiscal month 4 give 100, and a residual of
            // 700 becomes 900.
            rest = rest + z.Wert - teil;
            z.Wert = teil;
        }
        z.Jahr = int16_t(i);
        z.Restwert = rest;
        zeilen.push_back(z);
    }
    // The asset's residual and last year from the booked rows (a rebuild has none).
    const AfAAnlagenstand stand = AfAStandAusPlan(zeilen, AW);
    r.Restwert = stand.Restwert;
    r.LetztesAfAJahr = stand.LetztesAfAJahr;
    // Runs after the asset's state was taken, so a booked year with amount zero still counts
    // there. When adjusting, stored rows dropped here are also deleted from the table below.
    if (r.AfAArt != 2)
        zeilen.erase(std::remove_if(zeilen.begin(), zeilen.end(), [](const AfAZeile& z) { return z.Wert <= Currency(); }), zeilen.end());

    Statustext(S(u"Bitte warten! Die AfA-Tabelle wird bearbeitet..."));
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        const std::vector<Variant> nr{Variant(e.AnlageNr)};
        if (neu) {
            db.Execute(QStringLiteral("DELETE FROM AFATabellen WHERE AnlageNr = ?"), dao::dbFailOnError, nr);
        } else {
            // Rows outside the plan go; the others keep their monthly postings.
            for (const AfAZeile& b : bestehende)
                if (std::none_of(zeilen.begin(), zeilen.end(), [&](const AfAZeile& z) { return z.Jahr == b.Jahr; }))
                    db.Execute(QStringLiteral("DELETE FROM AFATabellen WHERE AnlageNr = ? AND Jahr = ?"), dao::dbFailOnError,
                               {Variant(e.AnlageNr), Variant(b.Jahr)});
        }
        for (const AfAZeile& z : zeilen) {
            // The update leaves out Status and AfAMonateKumuliert, so what was booked for the year
            // survives. In a rebuild alt is empty and each row is inserted as not booked.
            if (!neu && alt.count(z.Jahr))
                db.Execute(QStringLiteral("UPDATE AFATabellen SET Wert = ?, Restwert = ? WHERE AnlageNr = ? AND Jahr = ?"), dao::dbFailOnError,
                           {Variant(z.Wert), Variant(z.Restwert), Variant(e.AnlageNr), Variant(z.Jahr)});
            else
                db.Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (?, ?, ?, ?, ?)"),
                           dao::dbFailOnError, {Variant(e.AnlageNr), Variant(z.Jahr), Variant(z.Wert), Variant(z.Restwert), Variant(false)});
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        Statustext(QString());
        MsgBox(S(u"Fehler beim Bearbeiten der AfA-Tabelle!\r") + dao::Fehlerzeilen(f), vbInformation, e.Fenstertitel);
        // The corrected rate, method, split and residual are already in r at this point, while
        // Zeilen is empty; Geschrieben tells the caller that they were not stored.
        return r;
    }
    Statustext(QString());
    r.Zeilen = zeilen;
    r.Geschrieben = true;
    return r;
}
