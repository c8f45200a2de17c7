/*
 * Converts a client's books from one main currency to another. HauptwährungUmstellen checks rates
 * and split lines with KursePrüfen, reads the journal into memory, asks which further values to
 * convert, makes a safety copy and then converts inside one transaction with Umstellung. Booking
 * amounts are worked out anew from their foreign amounts, while opening balances, budgets and
 * master data use the single rate of the earliest booking. An Umkehrtabelle, built before the
 * first write, supplies the rates into the new currency. On a reported failure the transaction
 * ends without Commit and the program's previous main currency is put back.
 */
#include "currency/Hauptwaehrungswechsel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandantenliste.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "core/Waehrung.h"
#include "currency/Kurstabelle.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"

namespace {

using i128 = __int128;

// Integer power of ten for scaling. A negative n gives 1 like zero, and the result fits into 128
// bits up to n = 38.
i128 zehnHoch(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Turns a stored number of decimals into one to calculate with: a negative value such as -1 counts
// as 2, and more than 4 is cut to 4, the precision of a raw amount.
int stellenWert(int stellen) { return stellen < 0 ? 2 : std::min(stellen, 4); }

// zähler / nenner (a value in ten-thousandths) rounded half away from zero to `stellen` decimals.
Currency quotientRunden(i128 zähler, i128 nenner, int stellen)
{
    // A zero divisor gives a zero amount instead of a division by zero.
    if (nenner == 0)
        return Currency();
    const int d = stellenWert(stellen);
    // Rounds in units of the last wanted decimal and scales back to ten-thousandths. With two
    // decimals 123456 / 1 becomes 12345600 / 10000 = 1234.56, rounded to 1235 and returned as raw
    // 123500, that is 12.35.
    const i128 n = divRoundHalfAway(zähler * zehnHoch(d), nenner * zehnHoch(4));
    return Currency::fromRaw(int64_t(n * zehnHoch(4 - d)));
}

// Bound for the factors of the whole-number path in BetragUmrechnen: a raw amount of 64 bits times
// a factor below 10^18 still fits into 128 bits.
bool klein(i128 x) { return x < zehnHoch(18) && x > -zehnHoch(18); }

// Gives the calendar day of a field with the time of day dropped, because rates hold for whole
// days and bookings are compared with them by day. Null, empty, unreadable and non-date values
// give nullopt.
std::optional<Date> datumVon(const Variant& v)
{
    if (v.isNullOrEmpty() || !v.isDateLike())
        return std::nullopt;
    bool ok = true;
    const Date d = v.toDate(&ok);
    return ok ? std::optional<Date>(d.dateOnly()) : std::nullopt;
}

// An empty or unreadable amount counts as zero, so null and 0 are treated alike wherever this is
// used. Code that must tell them apart looks at the Variant itself.
Currency betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = true;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

// Empty, unreadable, infinite and NaN values become 0, which the callers treat as a missing rate.
double zahl(const Variant& v)
{
    if (v.isNullOrEmpty())
        return 0;
    bool ok = true;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// An unused side of a split line is stored as null, so a zero amount is written as null and not as
// 0.
Variant betragOderNull(Currency c) { return c.isZero() ? Variant::null() : Variant(c); }

QString datumText(Date d) { return d.toGerman(); }

// A rate of one currency in the new main currency, after the reversal of the rows quoted in it.
struct Umkehrkurs {
    // The currency to convert from: an amount in it times Kurs, divided by Einheit, gives the new
    // main currency.
    QString Währung;
    double Kurs = 0, Einheit = 0;
    // Decimals of the rate's row, -1 when the table holds no number from -1 to 4.
    int16_t Stellen = -1;
    Date Von;
    std::optional<Date> Bis;
    // Tells an open-ended rate from one whose end is filled in but yields no date. Both leave Bis
    // without a value, yet Suchen accepts the first and passes over the second.
    bool BisLeer = true;
};

// The rates of the table as they read once every row quoted in `neu` has been reversed: each row
// whose Währung is `neu` names the other currency with Kurs and Einheit swapped.
class Umkehrtabelle {
public:
    // A row with Währung EUR, Hauptwährung DEM, Kurs 1.95583 and Einheit 1 turns, with EUR as
    // `neu`, into Währung DEM, Kurs 1 and Einheit 1.95583. So 100.00 DEM give 100 * 1 / 1.95583 =
    // 51.13 EUR.
    Umkehrtabelle(const Kurstabelle& kurse, const QString& neu)
    {
        for (const Kurszeile& z : kurse.Zeilen()) {
            QString w = Währungscode(z.Währung), h = Währungscode(z.Hauptwährung);
            double kurs = zahl(z.Kurs), einheit = zahl(z.Einheit);
            if (w == neu) {
                std::swap(w, h);
                std::swap(kurs, einheit);
            }
            // Tested after the swap: a rate between two other currencies does not lead to the new
            // one and is left out.
            if (h != neu)
                continue;
            const auto von = z.VonDatum();
            // Without a start date a rate cannot be placed in time or sorted, so it takes no part.
            if (!von)
                continue;
            Umkehrkurs k;
            k.Währung = w;
            k.Kurs = kurs;
            k.Einheit = einheit;
            bool ok = true;
            const int16_t s = z.Nachkommastellen.toInt16(&ok);
            k.Stellen = ok && s >= -1 && s <= 4 ? s : int16_t(-1);
            k.Von = *von;
            k.BisLeer = z.Bis.isNullOrEmpty();
            k.Bis = z.BisDatum();
            zeilen_[w].push_back(k);
        }
        // The latest Von first, as the lookup of rates takes them.
        for (auto& [w, liste] : zeilen_)
            std::stable_sort(liste.begin(), liste.end(), [](const Umkehrkurs& a, const Umkehrkurs& b) { return a.Von > b.Von; });
    }

    // The rate valid on the day with the latest Von; nullptr when there is none.
    const Umkehrkurs* Suchen(const QString& währung, Date tag) const
    {
        const auto it = zeilen_.find(währung);
        if (it == zeilen_.end())
            return nullptr;
        // The list runs from the latest Von to the earliest, so the first row that covers the day
        // is the answer. Rows with the same Von keep their table order, and the earlier one wins.
        for (const Umkehrkurs& k : it->second) {
            if (k.Von > tag)
                continue;
            // The end date is inclusive: a rate whose Bis is the day itself still holds.
            if (!k.BisLeer && (!k.Bis || *k.Bis < tag))
                continue;
            return &k;
        }
        return nullptr;
    }

private:
    std::map<QString, std::vector<Umkehrkurs>> zeilen_;
};

// Einheit 0 would divide by zero and Kurs 0 would wipe out the amount, so both count as a missing
// rate, just as nullptr does.
bool verwendbar(const Umkehrkurs* k) { return k && k->Kurs != 0 && k->Einheit != 0; }

// A failure of the change: the message the user sees; nothing is kept.
struct Umstellungsabbruch {
    QString Text;
};

// One booking as it stood before the change. The whole journal is held in this form, so the writes
// work from old values throughout.
struct Journalzeile {
    int32_t LfdNr = 0;
    Date Belegdatum;
    QString Belegnummer;
    QString Währung;          // normalised; empty when the booking has none
    // Stays a Variant because null has a meaning of its own: for the old main currency the base
    // amount then takes its place.
    Variant Währungsbetrag;
    Variant Währungkurs, Währungseinheit;
    QString Rechenart;
    Currency UStProzent;
    bool MitUStKonto = false;
    bool Splittbuchung = false;
    Currency Brutto, Netto, UStBetrag;
};

// One line of a split booking: Soll and Haben in the main currency, SollW and HabenW in the
// currency of the booking. As Variants the foreign amounts can be written back with their nulls.
struct Splittlinie {
    int16_t LfdZeile = 0;
    QString KontoNr;
    QString Buchungstext;
    Variant Soll, Haben, SollW, HabenW;
};

// True when a line has a base amount but no foreign amount. A line without any amount does not
// count, as there is nothing to convert in it.
bool ohneFremdbetrag(const Splittlinie& s)
{
    return betrag(s.SollW).isZero() && betrag(s.HabenW).isZero() && (!betrag(s.Soll).isZero() || !betrag(s.Haben).isZero());
}

// Text, account and missing foreign amount must all agree. A match is deleted by Splittzeilen, so
// an ordinary line that merely uses the same account must not pass.
bool istRundungszeile(const Splittlinie& s, const QString& rundungskonto)
{
    return ohneFremdbetrag(s) && s.Buchungstext.trimmed() == RundungszeilenText() &&
           s.KontoNr.trimmed().compare(rundungskonto.trimmed(), Qt::CaseInsensitive) == 0;
}

// The order by date matters: HauptwährungUmstellen takes the first element as the earliest
// booking, and its date decides the rate and the fiscal year for balances and master data.
std::vector<Journalzeile> journalLesen(dao::Database& db)
{
    std::vector<Journalzeile> j;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT LfdNr, Belegdatum, Belegnummer, Währung, Währungsbetrag, Währungkurs, Währungseinheit, Rechenart, "
                       "UStProzent, UStKonto, Splittbuchung, Brutto, Netto, UStBetrag FROM Journal "
                       "ORDER BY Belegdatum, Belegnummer, LfdNr"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    for (; !rs->Eof(); rs->MoveNext()) {
        Journalzeile z;
        z.LfdNr = rs->Value(0).toLong();
        z.Belegdatum = datumVon(rs->Value(1)).value_or(Date());
        z.Belegnummer = rs->Value(2).isNullOrEmpty() ? QString() : rs->Value(2).toString();
        z.Währung = Währungscode(rs->Value(3));
        z.Währungsbetrag = rs->Value(4);
        z.Währungkurs = rs->Value(5);
        z.Währungseinheit = rs->Value(6);
        z.Rechenart = rs->Value(7).isNullOrEmpty() ? QString() : rs->Value(7).toString();
        z.UStProzent = betrag(rs->Value(8));
        z.MitUStKonto = !rs->Value(9).isNullOrEmpty() && !rs->Value(9).toString().trimmed().isEmpty();
        z.Splittbuchung = !rs->Value(10).isNullOrEmpty() && rs->Value(10).toBool();
        z.Brutto = betrag(rs->Value(11));
        z.Netto = betrag(rs->Value(12));
        z.UStBetrag = betrag(rs->Value(13));
        j.push_back(std::move(z));
    }
    rs->Close();
    return j;
}

// Groups the lines by booking number. Within a booking they come by rising LfdZeile, which
// Splittzeilen needs to number a new rounding line after the last one.
std::map<int32_t, std::vector<Splittlinie>> splittLesen(dao::Database& db)
{
    std::map<int32_t, std::vector<Splittlinie>> m;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr, Buchungstext, Soll, Haben, SollW, HabenW FROM Splittbuchungen "
                       "ORDER BY LfdNr, LfdZeile"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    for (; !rs->Eof(); rs->MoveNext()) {
        Splittlinie s;
        s.LfdZeile = rs->Value(1).toInt16();
        s.KontoNr = rs->Value(2).isNullOrEmpty() ? QString() : rs->Value(2).toString();
        s.Buchungstext = rs->Value(3).isNullOrEmpty() ? QString() : rs->Value(3).toString();
        s.Soll = rs->Value(4);
        s.Haben = rs->Value(5);
        s.SollW = rs->Value(6);
        s.HabenW = rs->Value(7);
        m[rs->Value(0).toLong()].push_back(std::move(s));
    }
    rs->Close();
    return m;
}

// The callback is optional; an empty one is passed over here, so the callers need no test of their
// own.
void melden(const Umstellungsfortschritt& f, const QString& text, int prozent)
{
    if (f)
        f(text, prozent);
}

// Percentage done, rounded up because the remainder is rounded down: 1 of 3 gives 100 - 66 = 34.
// The last item gives 100, and so does an empty set, which avoids a division by zero.
int gauge(long k, long n) { return n <= 0 ? 100 : int(100 - ((n - k) * 100 / n)); }

} // namespace

// Serves both as the text of a new rounding line and as the mark by which istRundungszeile finds
// it at the next change. With another wording, stored lines would pass for ordinary ones, and in a
// foreign-currency booking the check would report them for lack of a foreign amount.
QString RundungszeilenText() { return QStringLiteral("Rundungsdifferenz Währungsumrechnung"); }

Currency BetragAufStellen(Currency b, int stellen) { return b.rounded(stellenWert(stellen)); }

// Calculates b * kurs / einheit in whole numbers, which avoids the binary error of a double such
// as 1.95583. For 100.00 with kurs 1 and einheit 1.95583 the raw 1000000 is multiplied by 10^5 and
// divided by 195583; that gives 511291.88, or 51.13 at two decimals.
Currency BetragUmrechnen(Currency b, double kurs, double einheit, int stellen)
{
    const auto k = decimalFromDouble(kurs);
    const auto e = decimalFromDouble(einheit);
    // An unusable rate gives zero and no error. That is why Journal and HauptwährungUmstellen test
    // their rates with verwendbar beforehand.
    if (!k || !e || e->mantissa == 0)
        return Currency();
    i128 zähler = i128(b.raw()) * k->mantissa;
    i128 nenner = e->mantissa;
    // The difference of the two decimal exponents goes to the numerator when positive and to the
    // divisor when negative, so both remain whole numbers.
    const int p = k->exp10 - e->exp10;
    if (klein(k->mantissa) && klein(e->mantissa) && p > -18 && p < 18) {
        if (p >= 0)
            zähler *= zehnHoch(p);
        else
            nenner *= zehnHoch(-p);
        if (klein(nenner))
            return quotientRunden(zähler, nenner, stellen);
    }
    // Values too large or too small for the whole-number path are calculated in floating point,
    // with the same rounding at the end.
    return BetragAufStellen(Currency::fromDouble(b.toDouble() * kurs / einheit), stellen);
}

// Works out gross, net and VAT from the foreign amount. Rechenart says what that amount stands
// for: B the gross and N the net, with the VAT from the percentage; U the gross and S the net,
// with the VAT scaled in proportion. Anything else is handled as B. The third amount follows as a
// sum or difference and not by its own conversion, so that rounding does not open a gap between
// net plus VAT and gross.
void BuchungsbeträgeUmrechnen(Buchungsbeträge& b, int stellen)
{
    const QString art = b.Rechenart == QLatin1String("N") || b.Rechenart == QLatin1String("U") || b.Rechenart == QLatin1String("S")
                            ? b.Rechenart
                            : QStringLiteral("B");
    // The old values are set aside because the steps below overwrite the fields, while the
    // proportions need the amounts from before.
    const Currency N0 = b.Netto, B0 = b.Brutto, U0 = b.UStBetrag;
    Currency P = b.UStProzent;
    const int s = b.Währungsstellen < -1 || b.Währungsstellen > 4 ? -1 : b.Währungsstellen;
    // The foreign amount is rounded to the decimals of its own currency for the calculation; the
    // field itself stays as it was.
    const Currency W = BetragAufStellen(b.Währungsbetrag, s);
    if (b.Einheit == 0) {
        // No usable rate: the amounts stay, only the VAT split is worked out again.
    } else if (art == QLatin1String("B")) {
        b.Brutto = BetragUmrechnen(W, b.Kurs, b.Einheit, stellen);
    } else if (art == QLatin1String("N")) {
        b.Netto = BetragUmrechnen(W, b.Kurs, b.Einheit, stellen);
    } else {
        // Four decimals are kept until the VAT is derived, so that it does not inherit the
        // rounding of its base. With U, 119.00 at 1 / 1.95583 gives 60.8437. An old VAT of 19.00
        // on 119.00 then becomes 60.8437 * 19 / 119 = 9.7145, stored as 9.71, while the gross is
        // stored as 60.84.
        const Currency b4 = BetragUmrechnen(W, b.Kurs, b.Einheit, 4);
        const Currency basisAlt = art == QLatin1String("U") ? B0 : N0;
        const Currency neu = BetragAufStellen(b4, stellen);
        if (art == QLatin1String("U"))
            b.Brutto = neu;
        else
            b.Netto = neu;
        // The VAT keeps its proportion to the base amount; without an old base it stays.
        if (!U0.isZero() && !basisAlt.isZero())
            b.UStBetrag = quotientRunden(i128(b4.raw()) * U0.raw(), basisAlt.raw(), stellen);
    }
    // A VAT amount without a percentage: the percentage follows from the old net amount; a booking
    // without net amount (VAT only) keeps the VAT's proportion to the gross amount instead.
    bool anteilig = false;
    if ((art == QLatin1String("B") || art == QLatin1String("N")) && !U0.isZero() && P.isZero()) {
        if (!N0.isZero()) {
            // A VAT of 19.00 on a net of 100.00 gives 19 percent, which is then used below like a
            // stored percentage.
            P = (U0 * 100).div(N0);
        } else {
            anteilig = true;
            i128 zähler, nenner;
            // VAT-only example: gross 19.00 and VAT 19.00, with the gross now converted to 9.71,
            // give a VAT of 19 * 9.71 / 19 = 9.71 and so a net of zero again.
            if (art == QLatin1String("B") && !B0.isZero()) {
                zähler = i128(U0.raw()) * b.Brutto.raw();
                nenner = B0.raw();
            } else {
                // Net 0: the VAT follows the booking's rate from the old to the new currency.
                const Currency u4 = BetragUmrechnen(U0, b.Kurs * b.AlteEinheit, b.Einheit * b.AlterKurs, 4);
                // The combined rate does two steps in one: AlteEinheit / AlterKurs leads back to
                // the booking's currency and Kurs / Einheit on to the new main currency, with no
                // rounding to cents in between.
                zähler = u4.raw();
                nenner = 1;
            }
            b.UStBetrag = quotientRunden(zähler, nenner, stellen);
            if (art == QLatin1String("B"))
                b.Netto = b.Brutto - b.UStBetrag;
            else
                b.Brutto = b.Netto + b.UStBetrag;
        }
    }
    // The percentage is still zero here, so the code below would take the booking as free of VAT
    // and clear the amount just worked out.
    if (anteilig)
        return;
    // U and S count as bookings with VAT as soon as they have a VAT account, even without a
    // percentage; for B and N the percentage alone decides.
    const bool mitUSt = ((art == QLatin1String("U") || art == QLatin1String("S")) && b.MitUStKonto) || P > Currency();
    if (mitUSt) {
        if (art == QLatin1String("B")) {
            // Takes the VAT out of the gross. The percentage is a raw value, so 1000000 means 100
            // percent: 119.00 at 19 percent gives 119 * 190000 / 1190000 = 19.00 and a net of
            // 100.00.
            b.UStBetrag = quotientRunden(i128(b.Brutto.raw()) * P.raw(), i128(1000000) + P.raw(), stellen);
            b.Netto = b.Brutto - b.UStBetrag;
        } else if (art == QLatin1String("N")) {
            // Here the VAT comes on top of the net: 100.00 at 19 percent gives 100 * 190000 /
            // 1000000 = 19.00 and a gross of 119.00.
            b.UStBetrag = quotientRunden(i128(b.Netto.raw()) * P.raw(), 1000000, stellen);
            b.Brutto = b.Netto + b.UStBetrag;
        } else if (art == QLatin1String("U")) {
            // With a gross of zero the net stays as it came, since the difference would make it
            // the negative VAT. S does the same for the gross when the net is zero.
            if (!b.Brutto.isZero())
                b.Netto = b.Brutto - b.UStBetrag;
        } else if (!b.Netto.isZero()) {
            b.Brutto = b.Netto + b.UStBetrag;
        }
    } else {
        // Without VAT the amount just converted counts as gross and net alike, and a remaining VAT
        // amount is cleared.
        b.UStBetrag = Currency();
        if (art == QLatin1String("B") || art == QLatin1String("U"))
            b.Netto = b.Brutto;
        else
            b.Brutto = b.Netto;
    }
}

// Checks without writing and gathers all obstacles, not just the first, so that the user can add
// the missing rates and amounts in one go. HauptwährungUmstellen runs it again right before the
// change.
Kursprüfung KursePrüfen(dao::Database& db, const Kurstabelle& kurse, const QString& neuText, const QString& altText,
                        const Umstellungsfortschritt& fortschritt)
{
    Kursprüfung p;
    const QString neu = Währungscode(Variant(neuText));
    const QString alt = Währungscode(Variant(altText));
    // Both codes have been normalised, so another spelling of the same currency is recognised too.
    if (neu == alt) {
        p.SchonHauptwährung = true;
        p.Status = QStringLiteral("Diese Währung ist bereits als Hauptwährung eingestellt.");
        return p;
    }
    // Pairs of date and currency; an empty currency is the old main currency.
    std::vector<std::pair<Date, QString>> paare;
    {
        // SQL groups the stored values, so one day with two times, or one code in two spellings,
        // comes back twice. The set is keyed by day number and normalised code and lets the pair
        // through once.
        std::set<std::pair<int64_t, QString>> gesehen;
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT Belegdatum, Währung FROM Journal GROUP BY Belegdatum, Währung ORDER BY Belegdatum"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const auto d = datumVon(rs->Value(0));
            QString w = Währungscode(rs->Value(1));
            if (w.isEmpty())
                w = alt;
            // Bookings in the new currency need no rate, as Journal enters them at 1 to 1. Without
            // a readable date there is no day to look up.
            if (!d || w == neu)
                continue;
            if (gesehen.insert({d->dayNumber(), w}).second)
                paare.emplace_back(*d, w);
        }
        rs->Close();
    }
    p.Paare = long(paare.size());
    melden(fortschritt, QStringLiteral("Prüfung Wechselkurse für %1 Buchungen...").arg(p.Paare), 0);
    for (long k = 1; k <= p.Paare; ++k) {
        const auto& [d, w] = paare[size_t(k - 1)];
        // Progress goes out at every 256th pair and at the last one, so that the display does not
        // hold up the loop.
        if (k % 256 == 0 || k == p.Paare)
            melden(fortschritt, {}, gauge(k, p.Paare));
        if (!kurse.KursVorhanden(w, neu, d, true))
            p.Fehlend << QStringLiteral("Währung: ") + w + QStringLiteral(" vom: ") + datumText(d);
    }
    // Split lines of bookings in a foreign currency need their foreign amounts; the rounding line
    // of an earlier change is worked out anew.
    {
        // The account from the settings is needed to tell the rounding lines of an earlier change
        // from lines that really lack an amount.
        const QString rundungskonto = EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz"), Variant(QString()));
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT Journal.LfdNr, Journal.Währung, Splittbuchungen.LfdZeile, Splittbuchungen.KontoNr, "
                           "Splittbuchungen.Buchungstext, Splittbuchungen.Soll, Splittbuchungen.Haben, Splittbuchungen.SollW, "
                           "Splittbuchungen.HabenW FROM Journal INNER JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
                           "WHERE Journal.Splittbuchung AND (Splittbuchungen.SollW IS NULL OR Splittbuchungen.SollW = 0) "
                           "AND (Splittbuchungen.HabenW IS NULL OR Splittbuchungen.HabenW = 0) "
                           "ORDER BY Journal.LfdNr, Splittbuchungen.LfdZeile"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QString w = Währungscode(rs->Value(1));
            if (w.isEmpty() || w == alt)
                continue;   // in the old main currency the foreign amounts are the amounts
            Splittlinie s;
            s.KontoNr = rs->Value(3).isNullOrEmpty() ? QString() : rs->Value(3).toString();
            s.Buchungstext = rs->Value(4).isNullOrEmpty() ? QString() : rs->Value(4).toString();
            s.Soll = rs->Value(5);
            s.Haben = rs->Value(6);
            s.SollW = rs->Value(7);
            s.HabenW = rs->Value(8);
            // Lines that are empty on both sides also meet the condition of the query, but have
            // nothing to convert; they are passed over together with the rounding lines.
            if (!ohneFremdbetrag(s) || istRundungszeile(s, rundungskonto))
                continue;
            p.ZeilenOhneFremdbetrag << QStringLiteral("Buchung Nr. %1, Zeile %2: kein Betrag in %3")
                                           .arg(rs->Value(0).toLong())
                                           .arg(rs->Value(2).toInt16())
                                           .arg(w);
        }
        rs->Close();
    }
    p.Bestanden = p.Fehlend.isEmpty() && p.ZeilenOhneFremdbetrag.isEmpty();
    if (p.Bestanden) {
        p.Status = QStringLiteral("Status: OK  Währung kann jetzt umgestellt werden!");
    } else {
        p.Status = QStringLiteral("Status: Fehler  Währung kann noch nicht umgestellt werden!");
        QString t;
        if (!p.Fehlend.isEmpty()) {
            t = QStringLiteral("Folgende Wechselkurse für ") + neu + QStringLiteral(" fehlen und müssen zuerst\r\n"
                                                                            "auf der Seite Wechselkurse nachgetragen werden:\r\n\r\n");
            t += p.Fehlend.join(QStringLiteral("\r\n"));
        }
        if (!p.ZeilenOhneFremdbetrag.isEmpty()) {
            if (!t.isEmpty())
                t += QStringLiteral("\r\n\r\n");
            t += QStringLiteral("Folgende Splittzeilen haben keinen Betrag in der Währung ihrer Buchung\r\n"
                                "und müssen zuerst ergänzt werden:\r\n\r\n") +
                 p.ZeilenOhneFremdbetrag.join(QStringLiteral("\r\n"));
        }
        p.Text = t;
    }
    melden(fortschritt, p.Status, 0);
    return p;
}

namespace {

// Everything the change writes, inside the caller's transaction. Throws dao::Fehler or
// Umstellungsabbruch.
class Umstellung {
public:
    // Database, rates, callback and result are held as references and must outlive the object. The
    // new currency's code is normalised here and `alt` is expected in that form, since Journal
    // compares codes directly.
    Umstellung(dao::Database& db, const Umkehrtabelle& kurse, const QString& alt, const Währungswechsel& w,
               const Umstellungsfortschritt& f, Währungswechselergebnis& e)
        : db_(db), kurse_(kurse), alt_(alt), neu_(Währungscode(Variant(w.Neu))), stellen_(w.NeueStellen),
          rundungskonto_(w.Rundungskonto.trimmed()), f_(f), e_(e)
    {
    }

    // Does to the stored rows what Umkehrtabelle does in memory. In SQL the right-hand sides read
    // the values from before the update, so names and numbers change places without a temporary
    // column.
    void KurseUmkehren()
    {
        db_.Execute(QStringLiteral("UPDATE Wechselkurse SET Währung = UCase(Trim(Hauptwährung)), Kurs = Einheit, "
                                   "Hauptwährung = UCase(Trim(Währung)), Einheit = Kurs WHERE UCase(Trim(Währung)) = ?"),
                    dao::dbFailOnError, {Variant(neu_)});
    }

    // Converts the bookings in the order they were read and writes them through statements that
    // are prepared once. The rates come from the table in memory; a missing one throws and thereby
    // ends the whole change.
    void Journal(const std::vector<Journalzeile>& journal, std::map<int32_t, std::vector<Splittlinie>>& splitt)
    {
        const long n = long(journal.size());
        melden(f_, QStringLiteral("Änderung Hauptwährung für %1 Buchungen...").arg(n), 0);
        dao::QueryDefPtr buchung = db_.CreateQueryDef(
            QStringLiteral("UPDATE Journal SET Währung = ?, Währungsbetrag = ?, Währungkurs = ?, Währungseinheit = ?, "
                           "Währungsstellen = ?, Brutto = ?, Netto = ?, UStBetrag = ? WHERE LfdNr = ?"));
        dao::QueryDefPtr zeile = db_.CreateQueryDef(
            QStringLiteral("UPDATE Splittbuchungen SET Soll = ?, Haben = ?, SollW = ?, HabenW = ? WHERE LfdNr = ? AND LfdZeile = ?"));
        dao::QueryDefPtr löschen = db_.CreateQueryDef(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ? AND LfdZeile = ?"));
        dao::QueryDefPtr rundung = db_.CreateQueryDef(
            QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Buchungstext, Soll, Haben) VALUES (?, ?, ?, ?, ?, ?)"));
        long i = 0;
        for (const Journalzeile& j : journal) {
            ++i;
            if (i % 500 == 0 || i == n)
                melden(f_, {}, gauge(i, n));
            // Noted before the steps that can fail, so that the error message can name the
            // booking. After the loop it goes back to 0, because later errors do not belong to a
            // single booking.
            aktuelleBuchung_ = j.LfdNr;
            // A booking without currency is one of the old main currency, its amount its base amount.
            const QString währung = j.Währung.isEmpty() ? alt_ : j.Währung;
            const QString art = j.Rechenart.trimmed();
            // For N and S the amount entered is the net, otherwise the gross, matching what
            // BuchungsbeträgeUmrechnen expects. The same replacement applies when the old main
            // currency is named but its amount is null.
            Variant fremd = j.Währungsbetrag;
            if (j.Währung.isEmpty() || (währung == alt_ && fremd.isNullOrEmpty()))
                fremd = Variant((art == QLatin1String("N") || art == QLatin1String("S")) ? j.Netto : j.Brutto);
            // These start values hold for a booking already in the new currency: its foreign
            // amount becomes the base amount at 1 to 1, with the decimals of the new main
            // currency.
            double kurs = 1, einheit = 1;
            int16_t stellen = stellen_;
            if (währung != neu_) {
                const Umkehrkurs* k = kurse_.Suchen(währung, j.Belegdatum);
                // KursePrüfen asked the Kurstabelle, whereas this lookup uses the reversed rates.
                // If it finds nothing usable, the change is given up, because converting would
                // write zero amounts.
                if (!verwendbar(k))
                    throw Umstellungsabbruch{QStringLiteral("Für die Währung %1 fehlt am %2 ein Wechselkurs zu %3.")
                                                 .arg(währung, datumText(j.Belegdatum), neu_)};
                kurs = k->Kurs;
                einheit = k->Einheit;
                stellen = k->Stellen;
            }
            Buchungsbeträge b;
            b.Rechenart = art;
            b.UStProzent = j.UStProzent;
            b.MitUStKonto = j.MitUStKonto;
            b.Währungsbetrag = betrag(fremd);
            b.Währungsstellen = stellen;
            b.Kurs = kurs;
            b.Einheit = einheit;
            // The old rate serves the VAT-only case without a base to scale by. The old main
            // currency stands at 1 to 1 to itself, and a missing stored rate or unit counts as 1
            // to avoid a division by zero.
            if (währung == alt_) {
                b.AlterKurs = b.AlteEinheit = 1;
            } else {
                b.AlterKurs = zahl(j.Währungkurs) == 0 ? 1 : zahl(j.Währungkurs);
                b.AlteEinheit = zahl(j.Währungseinheit) == 0 ? 1 : zahl(j.Währungseinheit);
            }
            // These are still amounts in the old currency, merely rounded to the new decimals.
            // They supply the old values for the proportions in BuchungsbeträgeUmrechnen.
            b.Brutto = BetragAufStellen(j.Brutto, stellen_);
            b.Netto = BetragAufStellen(j.Netto, stellen_);
            b.UStBetrag = BetragAufStellen(j.UStBetrag, stellen_);
            if (j.Splittbuchung) {
                b.Brutto = Splittzeilen(j, währung, kurs, einheit, splitt[j.LfdNr], *zeile, *löschen, *rundung);
                b.Netto = Currency();
                b.UStBetrag = Currency();
            } else {
                BuchungsbeträgeUmrechnen(b, stellen_);
            }
            // Rate and unit are stored along with the amounts, so that the row afterwards states
            // its rate to the new main currency.
            buchung->Execute({Variant(währung), Variant(b.Währungsbetrag), Variant(kurs), Variant(einheit), Variant(stellen),
                              Variant(b.Brutto), Variant(b.Netto), Variant(b.UStBetrag), Variant(j.LfdNr)});
            ++e_.Buchungen;
        }
        aktuelleBuchung_ = 0;
    }

    // The opening balances and budgets of the fiscal years from `jahr` on, by one rate.
    void Kontenwerte(int16_t jahr, double kurs, double einheit)
    {
        // SELECT, condition and UPDATE are all built from this one list, which keeps their columns
        // in the same order. The loop adds BudgetMonat01 to BudgetMonat12, with a leading zero
        // below 10.
        QStringList felder{QStringLiteral("ABSoll"), QStringLiteral("ABHaben"), QStringLiteral("Budget")};
        for (int m = 1; m <= 12; ++m)
            felder << QStringLiteral("BudgetMonat%1").arg(m, 2, 10, QChar(u'0'));
        QStringList bedingung, setzen;
        for (const QString& f : felder) {
            bedingung << f + QStringLiteral(" <> 0");
            setzen << f + QStringLiteral(" = ?");
        }
        dao::RecordsetPtr rs = db_.OpenRecordset(QStringLiteral("SELECT KontoNr, Buchungsjahr, ") + felder.join(QStringLiteral(", ")) +
                                                     QStringLiteral(" FROM Kontenwerte WHERE Buchungsjahr >= ? AND (") +
                                                     bedingung.join(QStringLiteral(" OR ")) + u')',
                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
        // The new values are collected first and written after the recordset is closed, so that no
        // update meets rows still being read.
        std::vector<std::vector<Variant>> zeilen;
        for (; !rs->Eof(); rs->MoveNext()) {
            std::vector<Variant> werte;
            // The first two result columns are the keys, hence the offset. The values follow the
            // order of the SET list, and the keys are appended afterwards for the WHERE clause.
            for (int i = 0; i < int(felder.size()); ++i)
                werte.push_back(Variant(BetragUmrechnen(betrag(rs->Value(2 + i)), kurs, einheit, stellen_)));
            werte.push_back(rs->Value(0));
            werte.push_back(rs->Value(1));
            zeilen.push_back(std::move(werte));
        }
        rs->Close();
        dao::QueryDefPtr q = db_.CreateQueryDef(QStringLiteral("UPDATE Kontenwerte SET ") + setzen.join(QStringLiteral(", ")) +
                                                QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"));
        for (const auto& w : zeilen)
            q->Execute(w);
        e_.Kontenwerte = long(zeilen.size());
    }

    // Assets with their depreciation rows, cost centres, templates and split templates.
    void Stammdaten(double kurs, double einheit)
    {
        // A null amount comes out as zero, so callers that want to keep a null have to test for it
        // first.
        auto um = [&](const Variant& v) { return Variant(BetragUmrechnen(betrag(v), kurs, einheit, stellen_)); };
        {
            dao::RecordsetPtr anlagen = db_.OpenRecordset(QStringLiteral("SELECT * FROM Anlagen"), dao::RecordsetTyp::Dynaset);
            const long n = anlagen->RecordCount();
            melden(f_, QStringLiteral("Änderung Hauptwährung für %1 Anlagegüter...").arg(n), 0);
            for (long i = 1; !anlagen->Eof(); anlagen->MoveNext(), ++i) {
                melden(f_, {}, gauge(i, n));
                // Kept in variables because the depreciation rows below start from the converted
                // acquisition value and stop at the converted memory value.
                const Variant a = um(anlagen->Value(QStringLiteral("Anschaffungswert")));
                const Variant m = um(anlagen->Value(QStringLiteral("Erinnerungswert")));
                anlagen->Edit();
                anlagen->SetValue(QStringLiteral("Anschaffungswert"), a);
                anlagen->SetValue(QStringLiteral("Restwert"), um(anlagen->Value(QStringLiteral("Restwert"))));
                anlagen->SetValue(QStringLiteral("Erinnerungswert"), m);
                anlagen->Update();
                // The remaining value runs down from the converted acquisition value, never below the
                // converted memory value.
                Currency v = a.toCurrency();
                const Currency grenze = m.toCurrency();
                // The order by year is needed because `v` is a running value. With 1000.00 at 1 /
                // 1.95583 it starts at 511.29. Three rows of 333.33, converted to 170.43 each,
                // leave 340.86, 170.43 and 0.00; with a memory value of 0.51 the last one is
                // stored as 0.51.
                dao::RecordsetPtr afa = db_.OpenRecordset(QStringLiteral("SELECT * FROM AFATabellen WHERE AnlageNr = ? ORDER BY Jahr"),
                                                          dao::RecordsetTyp::Dynaset, 0, {anlagen->Value(QStringLiteral("Nr"))});
                for (; !afa->Eof(); afa->MoveNext()) {
                    const Currency wert = um(afa->Value(QStringLiteral("Wert"))).toCurrency();
                    v = v - wert;
                    if (v < grenze)
                        v = grenze;
                    afa->Edit();
                    afa->SetValue(QStringLiteral("Wert"), Variant(wert));
                    afa->SetValue(QStringLiteral("Restwert"), Variant(BetragAufStellen(v, stellen_)));
                    afa->Update();
                }
                ++e_.Anlagen;
            }
        }
        {
            // Cost centres without a carried balance are left out by the query and so do not
            // appear in the count either.
            dao::RecordsetPtr ks = db_.OpenRecordset(QStringLiteral("SELECT * FROM Kostenstellen WHERE Saldovortrag <> 0"),
                                                     dao::RecordsetTyp::Dynaset);
            const long n = ks->RecordCount();
            melden(f_, QStringLiteral("Änderung Hauptwährung für %1 Kostenstellen...").arg(n), 0);
            for (long i = 1; !ks->Eof(); ks->MoveNext(), ++i) {
                melden(f_, {}, gauge(i, n));
                ks->Edit();
                ks->SetValue(QStringLiteral("Saldovortrag"), um(ks->Value(QStringLiteral("Saldovortrag"))));
                ks->Update();
                ++e_.Kostenstellen;
            }
        }
        {
            dao::RecordsetPtr bv = db_.OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen"), dao::RecordsetTyp::Dynaset);
            const long n = bv->RecordCount();
            melden(f_, QStringLiteral("Änderung Hauptwährung für %1 Buchungsvorlagen...").arg(n), 0);
            for (long i = 1; !bv->Eof(); bv->MoveNext(), ++i) {
                melden(f_, {}, gauge(i, n));
                bv->Edit();
                for (const char* feld : {"Brutto", "Netto", "USTBetrag"})
                    bv->SetValue(QString::fromUtf8(feld), um(bv->Value(QString::fromUtf8(feld))));
                bv->Update();
                // Split values of a template marked this way are percentages, which do not depend
                // on the currency and must not be converted. A null mark means amounts.
                const Variant prozent = bv->Value(QStringLiteral("SplittvorlageAlsProzent"));
                if (prozent.isNullOrEmpty() || !prozent.toBool()) {
                    dao::RecordsetPtr sv = db_.OpenRecordset(
                        QStringLiteral("SELECT * FROM Splittvorlagen WHERE VorlagenNr = ? ORDER BY LfdZeile"), dao::RecordsetTyp::Dynaset,
                        0, {bv->Value(QStringLiteral("Nr"))});
                    for (; !sv->Eof(); sv->MoveNext()) {
                        sv->Edit();
                        for (const char* feld : {"Soll", "Haben"}) {
                            const Variant v = sv->Value(QString::fromUtf8(feld));
                            // Zero and null are left as they are, so that an empty side of the
                            // template is not filled with 0.
                            if (!betrag(v).isZero())
                                sv->SetValue(QString::fromUtf8(feld), um(v));
                        }
                        sv->Update();
                    }
                }
                ++e_.Vorlagen;
            }
        }
    }

    int32_t AktuelleBuchung() const { return aktuelleBuchung_; }

private:
    // D: the lines of a split booking from their foreign amounts; gives the booking's Brutto.
    Currency Splittzeilen(const Journalzeile& j, const QString& währung, double kurs, double einheit, std::vector<Splittlinie>& linien,
                          dao::QueryDef& zeile, dao::QueryDef& löschen, dao::QueryDef& rundung)
    {
        // The sums are taken over the rounded amounts, because those are what must balance in the
        // end.
        Currency summeSoll, summeHaben, brutto;
        int16_t letzte = 0;
        for (Splittlinie& s : linien) {
            // An old rounding line enters neither the sums nor `letzte`. It is deleted before a
            // new one is inserted, so the new line may take over its number.
            if (istRundungszeile(s, rundungskonto_)) {
                löschen.Execute({Variant(j.LfdNr), Variant(s.LfdZeile)});
                continue;
            }
            Variant sollW = s.SollW, habenW = s.HabenW;
            if (ohneFremdbetrag(s)) {
                // In a foreign currency nothing tells the line's own amount, so the change stops
                // here and does not estimate one from the base amount.
                if (währung != alt_)
                    throw Umstellungsabbruch{QStringLiteral("Die Splittzeile %1 hat keinen Betrag in %2.").arg(s.LfdZeile).arg(währung)};
                // In the old main currency the line's amounts are its foreign amounts.
                sollW = Variant(betrag(s.Soll));
                habenW = Variant(betrag(s.Haben));
            }
            Currency soll = betrag(s.Soll), haben = betrag(s.Haben);
            // The side that carries the foreign amount is the one converted, with the debit side
            // tested first.
            if (!betrag(sollW).isZero())
                soll = BetragUmrechnen(betrag(sollW), kurs, einheit, stellen_);
            else
                haben = BetragUmrechnen(betrag(habenW), kurs, einheit, stellen_);
            zeile.Execute({betragOderNull(soll), betragOderNull(haben), sollW, habenW, Variant(j.LfdNr), Variant(s.LfdZeile)});
            summeSoll += soll;
            summeHaben += haben;
            // Line number 1 supplies the gross of the booking from whichever side it stands on;
            // without such a line it stays zero.
            if (s.LfdZeile == 1)
                brutto = soll.isZero() ? haben : soll;
            letzte = s.LfdZeile;
            ++e_.Splittzeilen;
        }
        // Lines are rounded one by one, so the sides can drift apart: 100.00 debit against twice
        // 50.00 credit at 1 / 1.95583 gives 51.13 against 25.56 + 25.56 = 51.12. The difference of
        // 0.01 goes into a line of its own, and only then is a rounding account required.
        if (summeSoll != summeHaben) {
            if (rundungskonto_.isEmpty())
                throw Umstellungsabbruch{QStringLiteral("Für die Rundungsdifferenz der Splittbuchung ist kein "
                                                        "Umbuchungskonto für Rundungsdifferenzen angegeben.")};
            // The difference goes to the smaller side, as a positive amount; the other side is
            // zero and is stored as null.
            const Currency soll = summeSoll < summeHaben ? summeHaben - summeSoll : Currency();
            const Currency haben = summeSoll < summeHaben ? Currency() : summeSoll - summeHaben;
            // SollW and HabenW are not filled in, which is one of the marks by which
            // istRundungszeile recognises the line at a later change.
            rundung.Execute({Variant(j.LfdNr), Variant(int16_t(letzte + 1)), Variant(rundungskonto_), Variant(RundungszeilenText()),
                             betragOderNull(soll), betragOderNull(haben)});
            ++e_.Rundungszeilen;
        }
        return brutto;
    }

    dao::Database& db_;
    const Umkehrtabelle& kurse_;
    QString alt_, neu_;
    int16_t stellen_;
    QString rundungskonto_;
    const Umstellungsfortschritt& f_;
    Währungswechselergebnis& e_;
    // Number of the booking being converted, for error messages; 0 when no single booking is
    // concerned.
    int32_t aktuelleBuchung_ = 0;
};

// Umstellung leaves the amounts in these tables alone. When a further table is converted in
// Kontenwerte or Stammdaten, its name has to go from this text.
QString nichtUmgerechnet()
{
    return QStringLiteral("Nicht umgerechnet wurden die Beträge der Tabellen Dauerbuchungen, GWG, AnlageWertänderungen,\r"
                          "KostenstellenKontenBudget, KostenstellenPlanzahlen und PlanzahlenBWAGliederung.");
}

} // namespace

// Leads the change from the first question to the closing message. The client's tables are not
// written until the transaction begins, so a refusal or an error before that simply returns.
// Umgestellt in the result tells whether the change was carried through.
Währungswechselergebnis HauptwährungUmstellen(const Kurstabelle& kurse, const Währungswechsel& w,
                                              const Umstellungsfortschritt& fortschritt)
{
    Währungswechselergebnis e;
    Mandantstatus& m = OffenerMandant();
    // Without an open client database the empty result goes back without a message.
    if (!m.MandantDatenbank)
        return e;
    dao::Database& db = *m.MandantDatenbank;
    const QString alt = Währungscode(Variant(m.AktuelleHauptwährung));
    const QString neu = Währungscode(Variant(w.Neu));
    // A number of decimals outside -1 to 4 is stored as -1, which stellenWert treats as two
    // decimals.
    const int16_t stellen = w.NeueStellen < -1 || w.NeueStellen > 4 ? int16_t(-1) : w.NeueStellen;
    // Records the error text for the caller, shows it and supplies the result to return.
    // Umgestellt is set after Commit, so results from here do not carry it.
    auto abbrechen = [&](const QString& text) {
        e.Fehler = text;
        MsgBox(text, vbOKOnly | vbExclamation);
        return e;
    };

    // The second button, No, is preselected, so that a hasty Enter does not start the change.
    if (MsgBox(QStringLiteral("Soll die neue Hauptwährung jetzt eingestellt werden?\r\r"
                              "Da umfangreiche Daten geändert werden, ist eine\r"
                              "vorherige Datensicherung dringend zu empfehlen."),
               vbYesNo | vbExclamation | vbDefaultButton2) != vbYes)
        return e;

    // The rates and the journal are checked again: the change never starts on a failed check.
    Kursprüfung p;
    try {
        p = KursePrüfen(db, kurse, neu, alt, fortschritt);
    } catch (const dao::Fehler& f) {
        return abbrechen(QStringLiteral("Die Wechselkurse konnten nicht geprüft werden!\r\r") + dao::Fehlerzeilen(f));
    }
    // If the currency is already the main one, the check stopped before it filled Text, so Status
    // gives the reason.
    if (!p.Bestanden)
        return abbrechen(QStringLiteral("Die Hauptwährung kann noch nicht umgestellt werden!\r\r") +
                         (p.SchonHauptwährung ? p.Status : p.Text));

    // Journal and split lines are read in full before the transaction, so a read error ends here
    // with nothing to undo.
    std::vector<Journalzeile> journal;
    std::map<int32_t, std::vector<Splittlinie>> splitt;
    try {
        journal = journalLesen(db);
        splitt = splittLesen(db);
    } catch (const dao::Fehler& f) {
        return abbrechen(QStringLiteral("Die Buchungen konnten nicht gelesen werden!\r\r") + dao::Fehlerzeilen(f));
    }
    // Works from the rates in memory as they stand before KurseUmkehren rewrites the stored rows;
    // built from rows already reversed, it would not match this purpose.
    const Umkehrtabelle umkehr(kurse, neu);

    // The rate of the old main currency at the earliest booking converts opening balances, budgets
    // and master data; without it they are not offered.
    bool kontenwerte = false, stammdaten = false;
    double k0 = 0, e0 = 0;
    int16_t jahr = 0;
    if (!journal.empty()) {
        const Journalzeile& erste = journal.front();
        const Umkehrkurs* k = umkehr.Suchen(alt, erste.Belegdatum);
        // The check covers the currencies that were booked. If the earliest booking is in a third
        // currency, the old main currency may have no rate on that day; then neither question is
        // asked and `k0` stays 0.
        if (verwendbar(k)) {
            k0 = k->Kurs;
            e0 = k->Einheit;
            jahr = WirtschaftsjahrVonDatum(erste.Belegdatum);
            kontenwerte = MsgBox(QStringLiteral("Sollen die Anfangsbestände der Konten\r"
                                                "ab dem Geschäfts-Jahr: %1 umgerechnet werden?\r\r"
                                                "Grundlage der Umrechnung ist der Wechselkurs\r"
                                                "der ersten vorhandenen Buchung, und zwar vom %2")
                                     .arg(jahr)
                                     .arg(datumText(erste.Belegdatum)),
                                 vbYesNo | vbQuestion) == vbYes;
            stammdaten = MsgBox(QStringLiteral("Sollen jetzt die weiteren Stammdaten, Anlagegüter und die\r"
                                               "damit verbundenen AfA-Tabellen, Buchungsvorlagen u.\r"
                                               "Saldovorträge bei Kostenstellen, auch umgerechnet werden?\r\r"
                                               "Basis ist der erste gefundene Wechselkurs."),
                                vbYesNo | vbQuestion) == vbYes;
        }
    }

    // A dated safety copy of the file as it stands before the change.
    if (SicherheitskopieErstellen(Programm().Datenverzeichnis + m.MandantDateiname, 0, Heute()) != 0)
        return abbrechen(QStringLiteral("Die Sicherheitskopie des Mandanten konnte nicht erstellt werden!\r\r"
                                        "Die Hauptwährung wurde nicht umgestellt."));

    SanduhrWährend sanduhr;
    Umstellung u(db, umkehr, alt, w, fortschritt, e);
    // Kept for the handlers below: the program's state is changed before Commit, and undoing the
    // transaction in the database does not bring these values back.
    const QString bisherigeWährung = m.AktuelleHauptwährung;
    const int16_t bisherigeStellen = m.AktuelleNachkommastellen;
    try {
        // Commit is the last statement of this block. An exception leaves the block earlier, so
        // the transaction object is destroyed without Commit before a handler runs.
        dao::Transaktion t(ArbeitsbereichHolen());
        u.KurseUmkehren();
        u.Journal(journal, splitt);
        // The rate is usable whenever one of the two answers is yes, because the questions are
        // asked only after verwendbar has accepted it.
        if (kontenwerte)
            u.Kontenwerte(jahr, k0, e0);
        if (stammdaten)
            u.Stammdaten(k0, e0);
        db.Execute(QStringLiteral("UPDATE Mandant SET HauptwährungNachkomma = ?, Hauptwährung = ?"), dao::dbFailOnError,
                   {Variant(stellen), Variant(neu)});
        // States the rate as `e0` units of the old currency equal to `k0` of the new one. The
        // value 0 marks that no rate was found.
        const QString basis = k0 != 0 ? QStringLiteral("%1 %2 = %3 %4").arg(DoubleText(e0), alt, DoubleText(k0), neu)
                                      : QStringLiteral("keine");
        // A call of arg fills the lowest marker still open, so the counts must stay in this order.
        // Qt reads %10 as one marker, not as %1 followed by 0.
        QString hinweis = QStringLiteral("%1 -> %2, Kursbasis %3; Buchungen %4, Splittzeilen %5, Rundungszeilen %6, "
                                         "Kontenwerte %7, Anlagen %8, Kostenstellen %9, Vorlagen %10")
                              .arg(alt, neu, basis)
                              .arg(e.Buchungen)
                              .arg(e.Splittzeilen)
                              .arg(e.Rundungszeilen)
                              .arg(e.Kontenwerte)
                              .arg(e.Anlagen)
                              .arg(e.Kostenstellen)
                              .arg(e.Vorlagen);
        db.Execute(QStringLiteral("INSERT INTO Aktionsprotokoll (Aktionsdatum, Aktion, Hinweis) VALUES (?, ?, ?)"),
                   dao::dbFailOnError,
                   {Variant(Jetzt()), Variant(QStringLiteral("Hauptwährung umgestellt")), Variant(hinweis.left(255))});
        // The account values are posted afresh from the converted journal in the same transaction,
        // so that a change that is interrupted (even by a crash) never leaves them in the old
        // currency beside a converted journal. The posting reads the new main currency.
        melden(fortschritt, {}, 0);
        m.AktuelleHauptwährung = neu;
        m.AktuelleNachkommastellen = stellen;
        // If the posting fails, the converted amounts are given up with it. The message then names
        // no booking, since Journal has set the number back to 0.
        if (!BuchungsReorganisation(false, true))
            throw Umstellungsabbruch{QStringLiteral("Die Konten konnten nach der Umrechnung nicht neu verbucht werden.")};
        t.Commit();
    } catch (const Umstellungsabbruch& a) {
        // Brings the program's state back in line with the database, which keeps the old main
        // currency.
        m.AktuelleHauptwährung = bisherigeWährung;
        m.AktuelleNachkommastellen = bisherigeStellen;
        melden(fortschritt, {}, 0);
        return abbrechen(QStringLiteral("Die Hauptwährung wurde nicht umgestellt, es wurde nichts geändert!\r\r") +
                         (u.AktuelleBuchung() ? QStringLiteral("Buchung Nr. %1: ").arg(u.AktuelleBuchung()) : QString()) + a.Text);
    } catch (const dao::Fehler& f) {
        m.AktuelleHauptwährung = bisherigeWährung;
        m.AktuelleNachkommastellen = bisherigeStellen;
        melden(fortschritt, {}, 0);
        return abbrechen(QStringLiteral("Die Hauptwährung wurde nicht umgestellt, es wurde nichts geändert!\r\r") +
                         (u.AktuelleBuchung() ? QStringLiteral("Buchung Nr. %1\r").arg(u.AktuelleBuchung()) : QString()) +
                         dao::Fehlerzeilen(f));
    }
    // Reached after Commit has gone through, as both handlers return before this point.
    e.Umgestellt = true;
    e.Neuverbucht = true;

    // The committed change keeps the program's main currency set above.
    ZahlenformateSetzen();
    MandantenlisteAktualisieren(m.AktuellerMandant, QString(), 0, neu, QString(), QString());
    // The closing message also names the tables that still hold amounts in the old currency, so
    // that the user knows what is left to adjust.
    MsgBox(QStringLiteral("Die neue Hauptwährung wurde eingestellt!\r\r") + nichtUmgerechnet());
    return e;
}
