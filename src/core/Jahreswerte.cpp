/*
 * Computes account totals and asset value changes from the open client's database. For an account,
 * the fiscal months become a date condition, one query collects the bookings that touch the
 * account, and each row is added to debit or credit; bookings that are not split first pass
 * through BuchungsanteileBerechnen. The same query can run a second time for the bookings before
 * the period. VAT is worked out in 128-bit integers on the raw ten-thousandths of Currency. A
 * query that cannot be opened adds nothing, so a total of 0 may also mean that no data could be
 * read.
 */
#include "core/Jahreswerte.h"

#include <optional>

#include "base/Format.h"
#include "base/Variant.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"

namespace {

using Groß = __int128;

// 10^e as a 128-bit integer, 0 <= e <= 36.
Groß Zehnhoch(int e)
{
    Groß p = 1;
    for (int i = 0; i < e; ++i)
        p *= 10;
    return p;
}

// Returns false when the product does not fit into 128 bits; `ergebnis` then holds a wrapped
// number that must not be used. The factors are passed by value, so `ergebnis` may be the same
// variable as one of them.
bool Mal(Groß a, Groß b, Groß& ergebnis)
{
    return !__builtin_mul_overflow(a, b, &ergebnis);
}

// The quotient zähler ÷ nenner (in whole units) rounded half away from zero to `stellen` decimals
// (0..4), as an amount. nullopt for a zero divisor or a result beyond 128 bits.
std::optional<Currency> QuotientGerundet(Groß zähler, Groß nenner, int stellen, int zehnerExponent = 0)
{
    if (nenner == 0)
        return std::nullopt;
    // The quotient is scaled by this power of ten before the one rounding division. For 1 ÷ 3 with
    // two decimals e is 2, and 100 ÷ 3 gives 33.
    int e = zehnerExponent + stellen;
    if (e > 36 || e < -36)
        return std::nullopt;
    // A negative exponent enlarges the divisor instead of shrinking the dividend, so no digits are
    // lost before the rounding.
    if (e >= 0) {
        if (!Mal(zähler, Zehnhoch(e), zähler))
            return std::nullopt;
    } else if (!Mal(nenner, Zehnhoch(-e), nenner)) {
        return std::nullopt;
    }
    const Groß q = divRoundHalfAway(zähler, nenner);
    Groß roh = 0;
    // Brings the rounded number back to ten-thousandths: 33 with two decimals becomes 3300, which
    // is 0.33. The exponent 4 - stellen must not be negative, which is why StellenOderStandard
    // stops at 4.
    if (!Mal(q, Zehnhoch(4 - stellen), roh) || roh > INT64_MAX || roh < INT64_MIN)
        return std::nullopt;
    return Currency::fromRaw(int64_t(roh));
}

int StellenOderStandard(int16_t stellen)
{
    // -1 (and anything out of range below) means the regional currency format: two decimals.
    if (stellen < 0)
        return 2;
    return stellen > 4 ? 4 : stellen;
}

// Empty and unconvertible values both count as 0, so one unusable field does not cost the whole
// row. For an empty value `ok` stays false, which leads to the same 0.
Currency BetragOderNull(const Variant& v)
{
    bool ok = false;
    const Currency c = v.isNullOrEmpty() ? Currency() : v.toCurrency(&ok);
    return ok ? c : Currency();
}

double ZahlOderNull(const Variant& v)
{
    bool ok = false;
    const double d = v.isNullOrEmpty() ? 0.0 : v.toDouble(&ok);
    return ok ? d : 0.0;
}

// A month outside 2 to 12 counts as January even when the flag is set, so the date arithmetic
// below starts from a valid month.
int16_t StartmonatDesGeschäftsjahrs()
{
    const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
    return (g.Abweichend && g.Monat >= 2 && g.Monat <= 12) ? g.Monat : int16_t(1);
}

// Columns of the movement query, in this order.
const QString BewegungsSpalten = QStringLiteral(
    "SELECT Journal.Splittbuchung, Journal.Ausgangskonto, Journal.Gegenkonto, Journal.UStKonto, Journal.EA, "
    "Journal.Rechenart, Journal.UStBetrag, Journal.UStProzent, Journal.Währungsbetrag, Journal.Währungkurs, "
    "Journal.Währungseinheit, Journal.Währungsstellen, Splittbuchungen.SollW, Splittbuchungen.HabenW "
    "FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
    "WHERE ((Journal.Splittbuchung AND ? = Splittbuchungen.KontoNr) "
    "OR (NOT Journal.Splittbuchung AND ? IN (Journal.Ausgangskonto, Journal.Gegenkonto, Journal.UStKonto))) "
    "AND (ISNULL(Journal.Buchungsart) OR Journal.Buchungsart <> 'UW') AND ");

// Adds to `soll` and `haben` without resetting them, so that the caller can run it for several
// periods in turn. If the query cannot be opened both stay as they were; an error while evaluating
// a row moves on to the next row.
void BewegungenSummieren(dao::Database& db, const QString& konto, const QString& datumsbedingung,
                         const std::vector<Variant>& daten, Currency& soll, Currency& haben)
{
    // The placeholders are filled by position: the account twice, then the dates in the order in
    // which `datumsbedingung` names them.
    std::vector<Variant> parameter{Variant(konto), Variant(konto)};
    parameter.insert(parameter.end(), daten.begin(), daten.end());
    dao::RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(BewegungsSpalten + datumsbedingung, dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                              parameter);
    } catch (const dao::Fehler&) {
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        try {
            const Variant splitt = rs->Value(0);
            if (!splitt.isNullOrEmpty() && splitt.toBool()) {
                soll += BetragOderNull(rs->Value(12));
                haben += BetragOderNull(rs->Value(13));
                continue;
            }
            const Variant ea = rs->Value(4);
            const bool ausgabe = !ea.isNullOrEmpty() && ea.toBool();
            auto gleich = [&](int spalte) {
                const Variant v = rs->Value(spalte);
                return !v.isNullOrEmpty() && v.toString() == konto;
            };
            // The first matching column wins, so a booking with the account in two columns counts
            // once. The comparison is exact, including letter case; a row the query let through
            // without such a match is skipped.
            const int spalte = gleich(1) ? 1 : gleich(2) ? 2 : gleich(3) ? 3 : 0;
            if (spalte == 0)
                continue;
            const Variant stellen = rs->Value(11);
            const Buchungsanteile a = BuchungsanteileBerechnen(
                BetragOderNull(rs->Value(8)), BetragOderNull(rs->Value(6)), BetragOderNull(rs->Value(7)),
                rs->Value(5).isNullOrEmpty() ? QString() : rs->Value(5).toString(), ZahlOderNull(rs->Value(9)),
                ZahlOderNull(rs->Value(10)), stellen.isNullOrEmpty() ? int16_t(0) : stellen.toInt16());
            // An expense of 119 gross with 19 VAT puts 119 on the credit side of the outgoing
            // account, 100 on the debit side of the contra account and 19 on the debit side of the
            // VAT account, so both sides agree.
            switch (spalte) {
            case 1:
                (ausgabe ? haben : soll) += a.Brutto;
                break;
            case 2:
                (ausgabe ? soll : haben) += a.Netto;
                break;
            default:
                (ausgabe ? soll : haben) += a.Steuer;
                break;
            }
        } catch (const dao::Fehler&) {
        }
    }
    try {
        rs->Close();
    } catch (const dao::Fehler&) {
    }
}

// Decides whether earlier bookings are carried forward. A closed table, an unknown account or a
// database error gives false, and the total then covers the period alone.
bool SaldierendesBestandskonto(const QString& konto)
{
    const auto& tabelle = OffenerMandant().KontenTabelle;
    if (!tabelle || !tabelle->IsOpen())
        return false;
    try {
        if (tabelle->Index().compare(QStringLiteral("PrimaryKey"), Qt::CaseInsensitive) != 0)
            tabelle->SetIndex(QStringLiteral("PrimaryKey"));
        tabelle->Seek(QStringLiteral("="), {Variant(konto)});
        if (tabelle->NoMatch())
            return false;
        const Variant art = tabelle->Value(QStringLiteral("Kontoart"));
        const Variant saldierung = tabelle->Value(QStringLiteral("Saldierung"));
        return !art.isNullOrEmpty() && art.toString() == QStringLiteral("B") && !saldierung.isNullOrEmpty() &&
               saldierung.toBool();
    } catch (const dao::Fehler&) {
        return false;
    }
}

} // namespace

// Each code builds a single fraction for the VAT, which is rounded once; the remaining amount
// follows by adding or subtracting, so gross equals net plus VAT to the last digit. For "B" and
// "N" `ustBetrag` only decides whether there is VAT at all. An overflow ends like an unknown code,
// without VAT.
Buchungsanteile BuchungsanteileBerechnen(Currency währungsbetrag, Currency ustBetrag, Currency ustProzent,
                                         const QString& rechenart, double kurs, double einheit, int16_t stellen)
{
    const Buchungsanteile ohneSteuer{währungsbetrag, währungsbetrag, Currency()};
    if (ustBetrag.isZero())
        return ohneSteuer;
    const int d = StellenOderStandard(stellen);
    const Groß s = Currency::Scale;
    const Groß p = ustProzent.raw();

    std::optional<Currency> steuer;
    bool brutto = true;   // the amount as typed is the gross amount
    if (rechenart.isEmpty() || rechenart == QStringLiteral("B")) {
        // rate × gross ÷ (100 + rate), all in ten-thousandths
        Groß zähler = 0;
        // 19 percent of 119.00 gross: 190000 × 1190000 ÷ (10000 × 1190000) gives 19.
        if (Mal(p, Groß(währungsbetrag.raw()), zähler))
            steuer = QuotientGerundet(zähler, s * (100 * s + p), d);
    } else if (rechenart == QStringLiteral("N")) {
        brutto = false;
        Groß zähler = 0;
        // Rate and amount each carry a factor of 10000 and the percentage a further 100, which s *
        // s * 100 takes out: 190000 × 1000000 ÷ 10^10 gives 19 on 100.00 net.
        if (Mal(p, Groß(währungsbetrag.raw()), zähler))
            steuer = QuotientGerundet(zähler, s * s * 100, d);
    } else if (rechenart == QStringLiteral("U") || rechenart == QStringLiteral("S")) {
        // The VAT typed in the main currency, converted: ustBetrag ÷ rate × units.
        brutto = rechenart == QStringLiteral("U");
        const std::optional<Decimal> k = decimalFromDouble(kurs);
        const std::optional<Decimal> u = decimalFromDouble(einheit);
        Groß zähler = 0, nenner = 0;
        // Only the mantissas are multiplied; the powers of ten go to QuotientGerundet as a
        // difference. With a rate of 125 × 10^-2, one unit and 25.00 VAT this is 250000 ÷ 1250000
        // × 10^2 = 20.
        if (k && u && k->mantissa != 0 && Mal(Groß(ustBetrag.raw()), u->mantissa, zähler) &&
            Mal(k->mantissa, s, nenner))
            steuer = QuotientGerundet(zähler, nenner, d, u->exp10 - k->exp10);
    }
    if (!steuer)
        return ohneSteuer;   // unknown code or no usable rate: nothing to derive VAT from
    if (brutto)
        return {währungsbetrag, währungsbetrag - *steuer, *steuer};
    return {währungsbetrag + *steuer, währungsbetrag, *steuer};
}

bool KontoJahreswerteErmitteln(const QString& kontoNr, int16_t jahr, int16_t vonMonat, int16_t bisMonat,
                               Currency& sollSumme, Currency& habenSumme, bool vortrag)
{
    // Reset before the database check, so that a closed client gives 0 and not the caller's old
    // numbers.
    sollSumme = Currency();
    habenSumme = Currency();
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        return true;

    const int s = StartmonatDesGeschäftsjahrs();
    const int f = vonMonat == 0 ? 1 : vonMonat;
    // Months above 12 run on into the next calendar year. With start month 7, fiscal months 3 to 8
    // of 2024 run from 1 September 2024 to 28 February 2025.
    const Date anfang = Date::serial(jahr, f + s - 1, 1);
    // The day before the month after `bisMonat`. Months 0 to 0 give an end one day before the
    // start, hence an empty period, and with `vortrag` only the earlier bookings remain.
    const Date ende = Date::serial(jahr, s + bisMonat, 1).addDays(-1);

    BewegungenSummieren(*db, kontoNr, TageBedingung(QStringLiteral("Journal.Belegdatum"), anfang, ende), {}, sollSumme,
                        habenSumme);
    // The strict comparison joins this run to the period without a gap or overlap, so no booking
    // is counted twice.
    if (vortrag && SaldierendesBestandskonto(kontoNr))
        BewegungenSummieren(*db, kontoNr, QStringLiteral("(Journal.Belegdatum < ?)"), {Variant(anfang)}, sollSumme,
                            habenSumme);
    return true;
}

void GeschäftsjahrGrenzen(int16_t jahr, Date& von, Date& bis)
{
    const int s = StartmonatDesGeschäftsjahrs();
    von = Date::serial(jahr, s, 1);
    // Day 0 is the last day of the month before, whatever its length: with start month 7, day 0 of
    // month 19 is 30 June of the next year.
    bis = Date::serial(jahr, s + 12, 0);
}

Currency AnlageWertaenderungSumme(int16_t anlageNr, int16_t jahr, const QString& vergleich, bool anschaffung,
                                  bool vorJahr)
{
    // The operator becomes part of the SQL text, where a parameter cannot stand, so nothing but
    // these three may pass.
    if (vergleich != QStringLiteral(">") && vergleich != QStringLiteral("<") && vergleich != QStringLiteral("<>"))
        return {};
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        return {};
    Date von, bis;
    GeschäftsjahrGrenzen(jahr, von, bis);
    const QString feld = anschaffung ? QStringLiteral("Anschaffungswert") : QStringLiteral("AfaWert");
    QString sql = QStringLiteral("SELECT SUM(%1) FROM AnlageWertänderungen WHERE AnlageNr = ? AND %1 %2 0 AND ")
                      .arg(feld, vergleich);
    std::vector<Variant> parameter{Variant(anlageNr)};
    // Only this branch adds a second placeholder and needs a second parameter; TageBedingung
    // writes its dates into the text itself.
    if (vorJahr) {
        sql += QStringLiteral("Datum < ?");
        parameter.push_back(Variant(von));
    } else {
        sql += TageBedingung(QStringLiteral("Datum"), von, bis);
    }
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, parameter);
        // SUM over no rows yields Null, which ends up as 0 below.
        const Variant summe = rs->Eof() ? Variant::null() : rs->Value(0);
        rs->Close();
        return BetragOderNull(NullZuNull(summe));
    } catch (const dao::Fehler&) {
        return {};
    }
}

void AnlageWertaenderungenLesen(int16_t anlageNr, int16_t jahr, std::array<QString, 5>& texte)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        return;
    Date von, bis;
    GeschäftsjahrGrenzen(jahr, von, bis);
    QString format = OffenerMandant().Zahlenformate[0];
    if (format.isEmpty())
        format = QStringLiteral("###,###,##0.00");

    // Collected apart and appended only after the whole read has succeeded, so an error halfway
    // cannot leave the five texts with different numbers of lines.
    std::array<QString, 5> neu;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT Nr, Datum, Bemerkung, Anschaffungswert, AfaWert FROM AnlageWertänderungen "
                           "WHERE AnlageNr = ? AND ")
                + TageBedingung(QStringLiteral("Datum"), von, bis) + QStringLiteral(" ORDER BY Nr, LfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(anlageNr)});
        for (bool erste = true; !rs->Eof(); rs->MoveNext(), erste = false) {
            for (int v = 0; v < 5; ++v) {
                // The line break comes before the check for an empty value, so a change without a
                // remark still takes up a line and line n of all five texts belongs to the same
                // change.
                if (!erste)
                    neu[size_t(v)] += QStringLiteral("\r\n");
                const Variant wert = rs->Value(v);
                if (wert.isNullOrEmpty())
                    continue;
                neu[size_t(v)] += v >= 3 ? Format(wert, format) : wert.toString();
            }
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        return;   // the texts stay as they were
    }
    for (int v = 0; v < 5; ++v)
        texte[size_t(v)] += neu[size_t(v)];
}
