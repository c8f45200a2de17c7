/*
 * Builds and runs the SQL sums over Journal and Splittbuchungen that the outline reports show as
 * debit and credit balances. A selection text is cut up, classified by KostenstellenelementArt and
 * turned into a condition with bound values; Summieren joins that condition to the common SELECT
 * and a date range and reads the one result row. JournalKostenstellenMonate instead reads a whole
 * year with one grouped statement and files it under a normalised key. The functions depend on the
 * open client from OffenerMandant, and Summieren changes its ZeitraumVon and ZeitraumBis while it
 * runs.
 */
#include "reports/outlines/Journalsummen.h"

#include <vector>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"

namespace {

// The LEFT JOIN keeps bookings without a split line and gives a split booking one row per line. An
// unsplit booking with EA set and Netto 100 adds 100 to Sollbetrag and 0 to Habenbetrag. The text
// ends in WHERE, so a condition has to follow.
const QString SummenSQL = QStringLiteral(
    "SELECT Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) AS Sollbetrag,"
    " Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) AS Habenbetrag"
    " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE ");

const QString KostenstellenTerm =
    QStringLiteral("(IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) = ?)");

const QString KontoTerm = QStringLiteral(
    "((Journal.Splittbuchung AND ? = Splittbuchungen.Kontonr) OR (NOT Journal.Splittbuchung AND ? IN(Ausgangskonto, Gegenkonto, UStkonto)))");

// First day of calendar month m of year y; months past 12 roll into the following years.
Date Monatserster(int jahr, int monat)
{
    // Month 13 of 2023 gives 2023 + 12 / 12 = 2024 and 12 % 12 + 1 = 1, so 1 January 2024. monat
    // must be at least 1, because integer division truncates towards zero and 0 would yield month
    // 0.
    return Date::fromYmd(jahr + (monat - 1) / 12, (monat - 1) % 12 + 1, 1);
}

// The date range of fiscal months von..bis of the fiscal year beginning in `jahr`.
std::pair<Date, Date> Datumsbereich(int16_t von, int16_t bis, int16_t jahr)
{
    const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
    const int s = g.Abweichend ? g.Monat : 1;
    const Date erster = Monatserster(jahr, von + s - 1);
    // Takes the day before the month that follows the range, so month lengths and leap years need
    // no care. With a start in April (s = 4), months 1 to 12 of 2023 run from month 4, 1 April
    // 2023, to the day before month 16, 31 March 2024.
    const Date letzter = Monatserster(jahr, bis + s).addDays(-1);
    return {erster, letzter};
}

// Runs the sum statement over the condition and the range; throws dao::Fehler.
Currency Summieren(const QString& bedingung, std::vector<Variant> werte, int16_t von, int16_t bis, int16_t jahr,
                   bool sollMinusHaben, bool benutzerbedingung)
{
    Mandantstatus& m = OffenerMandant();
    const auto [erster, letzter] = Datumsbereich(von, bis, jahr);
    m.ZeitraumVon = erster;
    m.ZeitraumBis = letzter;
    // The destructor puts the period back to the booking year on every way out, also when opening
    // or reading the recordset throws.
    struct Zurücksetzen {
        ~Zurücksetzen() { GeschäftsjahrZeitraumSetzen(OffenerMandant().AktuellesBuchungsjahr); }
    } zurücksetzen;
    // The condition is joined by AND without brackets of its own, so callers must pass it already
    // enclosed; a bare OR would let bookings outside the date range in.
    const QString sql = SummenSQL + bedingung + QStringLiteral(" AND ") + TageBedingung(QStringLiteral("Belegdatum"), erster, letzter);
    dao::Database& db = *m.MandantDatenbank;
    dao::RecordsetPtr rs = benutzerbedingung
                               ? db.OpenUserRecordset(sql, {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")}, werte)
                               : db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
    Currency soll, haben;
    if (!rs->Eof()) {
        soll = dao::BetragOderNull(rs->Value(QStringLiteral("Sollbetrag")));
        haben = dao::BetragOderNull(rs->Value(QStringLiteral("Habenbetrag")));
    }
    rs->Close();
    return sollMinusHaben ? soll - haben : haben - soll;
}

// The bound value of a cost-centre key: the text with text keys, else its number (nullopt when
// it is none).
std::optional<Variant> Schlüsselwert(const QString& element)
{
    const QString t = element.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (OffenerMandant().KostenstelleAlsText)
        return Variant(t);
    bool ok = false;
    // A decimal comma is accepted: "4,5" becomes 4.5, while "1.000,5" becomes "1.000.5" and is no
    // number.
    const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Variant(d);
}

// The qualified name of a column of Journal or Splittbuchungen, empty when it is none.
QString JournalSpalte(const QString& feld)
{
    // A bare name is looked up in Journal first, so a column that both tables have resolves to
    // Journal; a table name before the point limits the search to that table. The result is built
    // from the name in the table definition and not from the typed text, since a column name
    // cannot be a bound value.
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    QString tabelle, name = feld.trimmed();
    const int punkt = name.indexOf(QLatin1Char('.'));
    if (punkt >= 0) {
        tabelle = name.left(punkt).trimmed();
        name = name.mid(punkt + 1).trimmed();
    }
    for (const QString& t : {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")}) {
        if (!tabelle.isEmpty() && tabelle.compare(t, Qt::CaseInsensitive) != 0)
            continue;
        try {
            dao::TableDefPtr td = db.TableDefs(t);
            if (const dao::Field* f = td->FindField(name))
                return t + QLatin1Char('.') + f->Name();
        } catch (const dao::Fehler&) {
        }
    }
    return {};
}

}  // namespace

QStringList SelektionTeilen(const QString& text, const QString& trenner)
{
    QStringList teile;
    TextTeilen(text, trenner, teile);
    // TextTeilen puts one entry ahead of the parts; dropping it makes them count from 0, the
    // numbering that t.value(1) and t.value(2) rely on elsewhere.
    teile.removeFirst();
    return teile;
}

QStringList KostenstellenelementTeile(const QString& element)
{
    return SelektionTeilen(element, QStringLiteral(":"));
}

// The order of the tests matters. With text keys every non-blank text passes Schlüsselwert, so the
// two prefixes must be tested before it; with number keys a number can be recognised at once.
Kostenstellenart KostenstellenelementArt(const QString& element)
{
    if (!OffenerMandant().KostenstelleAlsText && Schlüsselwert(element))
        return Kostenstellenart::Schlüssel;
    if (element.contains(QStringLiteral("Textsuche:"), Qt::CaseInsensitive))
        return Kostenstellenart::Textsuche;
    if (element.contains(QStringLiteral("SQLSuche:"), Qt::CaseInsensitive))
        return Kostenstellenart::SQLSuche;
    if (OffenerMandant().KostenstelleAlsText && Schlüsselwert(element))
        return Kostenstellenart::Schlüssel;
    return Kostenstellenart::Keine;
}

// For "10;20" and "4400" the result has two cost-centre terms and one account term, with 10, 20,
// "4400", "4400" bound in that order. Placeholders are filled by position, so the cost centres'
// values must come before those of the accounts. Without a key werte stays untouched.
QString JournalKontenBedingung(const QString& kostenstellen, const QString& konten, std::vector<Variant>& werte)
{
    const QStringList elemente = SelektionTeilen(kostenstellen, QStringLiteral(";"));
    const QStringList kontoliste = SelektionTeilen(konten, QStringLiteral(","));
    QStringList terme, aTerme;
    std::vector<Variant> w;
    for (const QString& e : elemente) {
        if (KostenstellenelementArt(e) != Kostenstellenart::Schlüssel)
            continue;
        terme << KostenstellenTerm;
        w.push_back(*Schlüsselwert(e));
    }
    if (terme.isEmpty())
        return {};
    for (const QString& k : kontoliste) {
        aTerme << KontoTerm;
        w.push_back(Variant(k));
        w.push_back(Variant(k));
    }
    werte.insert(werte.end(), w.begin(), w.end());
    return QStringLiteral("(((") + terme.join(QStringLiteral(" OR ")) + QStringLiteral(")) AND ((")
           + aTerme.join(QStringLiteral(" OR ")) + QStringLiteral(")))");
}

Currency JournalKontenSummeErmitteln(int16_t von, int16_t bis, int16_t jahr, bool sollMinusHaben, const QString& kostenstellen,
                                     const QString& konten)
{
    std::vector<Variant> werte;
    const QString bedingung = JournalKontenBedingung(kostenstellen, konten, werte);
    if (bedingung.isEmpty() || von > bis)
        return {};
    try {
        return Summieren(bedingung, werte, von, bis, jahr, sollMinusHaben, false);
    } catch (const dao::Fehler& f) {
        if (f.Nummer != dao::Fehlernummer::AusdruckZuKomplex)
            return {};
    }
    // Too large for the database: account by account.
    const QStringList kontoliste = SelektionTeilen(konten, QStringLiteral(","));
    Currency summe;
    for (const QString& k : kontoliste) {
        std::vector<Variant> w;
        const QString b = JournalKontenBedingung(kostenstellen, k, w);
        try {
            summe += Summieren(b, w, von, bis, jahr, sollMinusHaben, false);
        } catch (const dao::Fehler&) {
        }
    }
    return summe;
}

Currency JournalSummeErmitteln(int16_t von, int16_t bis, int16_t jahr, bool sollMinusHaben, const QString& element)
{
    if (von > bis)
        return {};
    try {
        switch (KostenstellenelementArt(element)) {
        case Kostenstellenart::Schlüssel:
            return Summieren(KostenstellenTerm, {*Schlüsselwert(element)}, von, bis, jahr, sollMinusHaben, false);
        case Kostenstellenart::Textsuche: {
            const QStringList t = KostenstellenelementTeile(element);
            const QString feld = t.value(1), text = t.value(2);
            if (feld.isEmpty() || text.isEmpty())
                return {};
            const QString spalte = JournalSpalte(feld);
            if (spalte.isEmpty())
                return {};
            return Summieren(QLatin1Char('(') + spalte + QStringLiteral(" LIKE ?)"),
                             {Variant(QLatin1Char('*') + text + QLatin1Char('*'))}, von, bis, jahr, sollMinusHaben, false);
        }
        case Kostenstellenart::SQLSuche: {
            const QString bedingung = KostenstellenelementTeile(element).value(1);
            if (bedingung.isEmpty())
                return {};
            return Summieren(QLatin1Char('(') + bedingung + QLatin1Char(')'), {}, von, bis, jahr, sollMinusHaben, true);
        }
        case Kostenstellenart::Keine:
            break;
        }
    } catch (const dao::Fehler&) {
    }
    return {};
}

// Brings differently written keys to one text for the map: " lager" becomes "LAGER", and the
// number 10.0 becomes "10". A value that is not numeric under number keys gives an empty text,
// which JournalKostenstellenMonate skips.
QString KostenstellenSchlüsseltext(const Variant& schlüssel)
{
    if (schlüssel.isNullOrEmpty())
        return {};
    if (OffenerMandant().KostenstelleAlsText)
        return schlüssel.toString().trimmed().toUpper();
    bool ok = false;
    const double d = schlüssel.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : QString();
}

QString KostenstellenSchlüsseltext(const QString& element)
{
    if (KostenstellenelementArt(element) != Kostenstellenart::Schlüssel)
        return {};
    return KostenstellenSchlüsseltext(*Schlüsselwert(element));
}

Currency Kostenstellenmonate::Summe(int16_t von, int16_t bis, bool sollMinusHaben) const
{
    Currency s, h;
    // Months outside 1 to 12 are cut off, so element 0 of the arrays is not read and a range
    // turned round gives 0.
    for (int m = std::max<int>(von, 1); m <= std::min<int>(bis, 12); ++m) {
        s += Soll[size_t(m)];
        h += Haben[size_t(m)];
    }
    return sollMinusHaben ? s - h : h - s;
}

std::map<QString, Kostenstellenmonate> JournalKostenstellenMonate(int16_t jahr)
{
    std::map<QString, Kostenstellenmonate> summen;
    Mandantstatus& m = OffenerMandant();
    const auto [erster, letzter] = Datumsbereich(1, 12, jahr);
    const QString schlüssel = QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
    const QString sql = QStringLiteral("SELECT ") + schlüssel
                        + QStringLiteral(" AS Schluessel, Year(Belegdatum) AS J, Month(Belegdatum) AS M,"
                                         " Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) AS Sollbetrag,"
                                         " Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) AS Habenbetrag"
                                         " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE ")
                        + TageBedingung(QStringLiteral("Belegdatum"), erster, letzter) + QStringLiteral(" GROUP BY ") + schlüssel
                        + QStringLiteral(", Year(Belegdatum), Month(Belegdatum)");
    const int s = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat : 1;
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString k = KostenstellenSchlüsseltext(rs->Value(0));
            if (k.isEmpty())
                continue;
            const int monat = (rs->Value(1).toLong() - erster.year()) * 12 + rs->Value(2).toLong();   // calendar month from the first year
            // With a start in April 2023, February 2024 is (2024 - 2023) * 12 + 2 = 14 and so
            // fiscal month 14 - 4 + 1 = 11.
            const int fiskal = monat - s + 1;
            if (fiskal < 1 || fiskal > 12)
                continue;
            Kostenstellenmonate& km = summen[k];
            // Adds instead of assigning, because several groups of the database can lead to the
            // same key text.
            km.Soll[size_t(fiskal)] += dao::BetragOderNull(rs->Value(3));
            km.Haben[size_t(fiskal)] += dao::BetragOderNull(rs->Value(4));
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    return summen;
}
