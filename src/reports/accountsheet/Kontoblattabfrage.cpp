/*
 * Builds the SQL, sorting, balances, periods and print variables of an account sheet.
 * KontoblattAbfrageBauen joins account condition, date range, filter and search into one statement
 * with positional values; KontoblattSummen reuses its conditions for the period totals, so sheet
 * and totals select the same bookings. SaldenblockBerechnen turns such totals into balances, and
 * KontoblattSummenEinsetzen puts them into the list from KontoblattVariablen. Sort lists are
 * checked by SortierungPrüfen against known columns and expressions. KontenbereichLesen parses a
 * range of accounts, and KontenbereichAbfrage makes it a query.
 */
#include "reports/accountsheet/Kontoblattabfrage.h"

#include <QRegularExpression>

#include "base/Format.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"
#include "platform/report/Reportengine.h"
#include "reports/Reportnamen.h"

// SQL for the debit amount of a booking as seen from konto. With Brutto 119, Netto 100, UStBetrag
// 19 and EA true, the Gegenkonto gets 100 and the UStKonto 19 here, while the Ausgangskonto gets
// its 119 from KontoblattHabenAusdruck; with EA false the sides swap. Split bookings carry their
// own Soll, with Null turned into 0. SortierungPrüfen compares sort entries with this text, so a
// change here also changes which stored sort lists are accepted.
QString KontoblattSollAusdruck(const QString& konto)
{
    const QString k = SQLText(konto);
    return QStringLiteral("IIF(NOT Splittbuchung,IIF(Ausgangskonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, Brutto), IIF(Gegenkonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, Netto, 0), IIF(UStKonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, UStBetrag, 0)))) , IIF(Soll <> 0, Soll, 0))");
}

// Mirror image of KontoblattSollAusdruck. Change both together, or debit and credit of a booking
// no longer balance.
QString KontoblattHabenAusdruck(const QString& konto)
{
    const QString k = SQLText(konto);
    return QStringLiteral("IIF(NOT Splittbuchung,IIF(Ausgangskonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, Brutto, 0), IIF(Gegenkonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, Netto), IIF(UStKonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, UStBetrag)))) , IIF(Haben <> 0, Haben, 0))");
}

// SQL for the accounts on the other side of a booking, joined by a comma. For 1200 against 4400
// with tax account 3806, the sheet of 1200 shows "4400,3806" and that of 3806 shows "1200,4400". A
// missing or blank tax account is left out together with its comma. A split booking gives the
// marker 'SSSS' in place of accounts.
QString KontoblattGegenkontenAusdruck(const QString& konto)
{
    const QString k = SQLText(konto);
    return QStringLiteral("IIF(NOT Splittbuchung, IIF(Ausgangskonto = ") + k
           + QStringLiteral(", Gegenkonto + IIF(ISNULL(UStKonto) OR TRIM(UStKonto) = '', '', ',' + UStKonto),")
           + QStringLiteral(" IIF(Gegenkonto = ") + k
           + QStringLiteral(", Ausgangskonto + IIF(ISNULL(UStkonto) OR TRIM(UStKonto) = '', '', ',' + UStKonto),"
                            " IIF(UStkonto = ")
           + k + QStringLiteral(", Ausgangskonto + ',' + Gegenkonto, ''))), 'SSSS')");
}

namespace {
// A split booking is matched through the account of its split row, another booking through one of
// its three accounts. %1 occurs twice, so the parameter form needs the account as two values.
const QString KontoBedingungMuster =
    QStringLiteral("((Journal.Splittbuchung AND %1 = Splittbuchungen.Kontonr) OR (NOT Journal.Splittbuchung AND %1"
                   " IN(Ausgangskonto, Gegenkonto, UStkonto)))");

// Adds a condition with AND; an empty part changes nothing. Values are appended in the same order
// as the text, because the placeholders are matched by position. With klammern false the part must
// hold together under AND by itself, so a bare OR in it would change the meaning.
void Anhängen(Sqlbedingung& ziel, const Sqlbedingung& teil, bool klammern)
{
    if (teil.leer())
        return;
    if (!ziel.Text.isEmpty())
        ziel.Text += QStringLiteral(" AND ");
    ziel.Text += klammern ? u'(' + teil.Text + u')' : teil.Text;
    ziel.Werte.insert(ziel.Werte.end(), teil.Werte.begin(), teil.Werte.end());
}

// Accepts a date value or a date in German notation. ok tells the result from the default Date
// that Null, Empty and unreadable text give.
Date AlsDatum(const Variant& v, bool& ok)
{
    ok = false;
    if (v.isNullOrEmpty())
        return {};
    if (v.isDate()) {
        ok = true;
        return v.toDate();
    }
    if (auto d = Date::parseGerman(v.toString().trimmed())) {
        ok = true;
        return *d;
    }
    return {};
}

// Jet reads a date literal month first whatever the system's locale: 3 May 2024 becomes
// #05-03-2024#.
QString JetDatum(Date d)
{
    return QStringLiteral("#%1-%2-%3#")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}
}  // namespace

// Replaces each placeholder with its value as an SQL literal, for places that take plain text
// without parameters. "a = ? AND b = 'x?'" with the value 5 becomes "a = 5 AND b = 'x?'".
// Placeholders without a value become Null, surplus values are ignored.
QString BedingungMitWerten(const Sqlbedingung& b)
{
    QString ergebnis;
    size_t n = 0;
    QChar zitat;
    for (QChar c : b.Text) {
        // Inside a quoted text a question mark is no placeholder. A doubled quote closes the text
        // and opens it again at once, so it needs no case of its own.
        if (!zitat.isNull()) {
            if (c == zitat)
                zitat = QChar();
            ergebnis += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            zitat = c;
            ergebnis += c;
            continue;
        }
        if (c != u'?') {
            ergebnis += c;
            continue;
        }
        const Variant v = n < b.Werte.size() ? b.Werte[n] : Variant::null();
        ++n;
        switch (v.type()) {
        case Variant::Type::Null:
        case Variant::Type::Empty:
            ergebnis += QStringLiteral("Null");
            break;
        case Variant::Type::Boolean:
            ergebnis += v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case Variant::Type::Integer:
        case Variant::Type::Long:
            ergebnis += QString::number(v.toLong());
            break;
        case Variant::Type::Currency:
            ergebnis += v.toCurrency().toPlainString();
            break;
        case Variant::Type::Single:
        case Variant::Type::Double:
            // 17 significant digits are enough to read the same double back.
            ergebnis += QString::number(v.toDouble(), 'g', 17);
            break;
        case Variant::Type::Date:
            ergebnis += JetDatum(v.toDate());
            break;
        default:
            ergebnis += SQLText(v.toString());
            break;
        }
    }
    return ergebnis;
}

Sqlbedingung KontoBedingungBauen(const QString& konto)
{
    // Without an account the sheet has to be empty. FALSE does that and needs no values, so text
    // and value list still agree.
    if (konto.isEmpty())
        return {QStringLiteral("(FALSE)"), {}};
    return {KontoBedingungMuster.arg(QStringLiteral("?")), {Variant(konto), Variant(konto)}};
}

// The same condition with the account written in as a literal, for KontoSummenErmitteln, which is
// handed a text without values.
QString KontoBedingungText(const QString& konto)
{
    if (konto.isEmpty())
        return QStringLiteral("(FALSE)");
    return KontoBedingungMuster.arg(SQLText(konto));
}

// Both bounds are inclusive. A bound that is empty or unreadable is left out, and with neither the
// result is empty, which the callers replace with TRUE.
QString DatumsBedingung(const Variant& von, const Variant& bis)
{
    QString s;
    bool ok = false;
    const Date v = AlsDatum(von, ok);
    if (ok)
        s = QStringLiteral("(Belegdatum >= ") + JetDatum(v) + u')';
    const Date b = AlsDatum(bis, ok);
    if (ok)
        s += (s.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(Belegdatum <= ") + JetDatum(b)
             + u')';
    return s;
}

Kontoblattabfrage KontoblattAbfrageBauen(const Kontoblattanfrage& a)
{
    Kontoblattabfrage q;
    q.Abfrage = JournalAbfrageSQL(Journalabfrage::Kontoansicht, a.Konto, a.Monatssummen, true);
    q.Konto = KontoBedingungBauen(a.Konto);
    q.Zeitraum.Text = DatumsBedingung(a.Von, a.Bis);
    // The filter joins unbracketed, the search in parentheses, so an OR within the search cannot
    // loosen the date range.
    Anhängen(q.Zeitraum, a.Filter, false);
    Anhängen(q.Zeitraum, a.Suche, true);
    // The account condition stands before the period part, and q.Werte is filled in that same
    // order below. Swapping one without the other would bind values to the wrong placeholders.
    q.SQL = q.Abfrage + QStringLiteral(" WHERE ") + q.Konto.Text + QStringLiteral(" AND (")
            + (q.Zeitraum.leer() ? QStringLiteral("TRUE") : q.Zeitraum.Text) + u')';
    if (a.Monatssummen)
        q.SQL += QStringLiteral(" GROUP BY Month(Belegdatum), Year(Belegdatum)");
    // The sort list enters as plain SQL, since column names cannot be passed as values. GROUP BY
    // has to precede it.
    if (!a.Sortierung.trimmed().isEmpty())
        q.SQL += QStringLiteral(" ORDER BY ") + a.Sortierung;
    q.Werte = q.Konto.Werte;
    q.Werte.insert(q.Werte.end(), q.Zeitraum.Werte.begin(), q.Zeitraum.Werte.end());
    return q;
}

// ----- sorting ------------------------------------------------------------------------------

void ErweiterteSortierungLesen(const QString& gespeichert, Kontoblattsortierung& s)
{
    // The stored form is one digit for on or off followed by the list: "1Belegdatum DESC" switches
    // the extended sorting on. An empty text leaves s as it was.
    if (gespeichert.isEmpty())
        return;
    s.ErweitertEin = gespeichert.at(0) == u'1';
    s.ErweitertText = gespeichert.mid(1).trimmed();
}

QString ErweiterteSortierungSpeichertext(const Kontoblattsortierung& s)
{
    return (s.ErweitertEin ? QStringLiteral("1") : QStringLiteral("0")) + s.ErweitertText;
}

// Fills the gaps in a sorting before use: an empty list gets the default, and without a sort
// column the extended sorting is switched on. The step for month totals comes last because it
// overrides both; it also replaces the user's own list in s.
void SortierungVorbereiten(Kontoblattsortierung& s, bool monatssummen)
{
    if (s.ErweitertText.trimmed().isEmpty())
        s.ErweitertText = KontoblattStandardSortierung;
    if (s.Feld.isEmpty() && !s.ErweitertEin)
        s.ErweitertEin = true;
    if (monatssummen) {
        s.ErweitertEin = true;
        s.ErweitertText = KontoblattMonatsSortierung;
    }
}

// The extended list wins when it is switched on and not blank, then the single column, then the
// default. A direction other than DESC counts as ASC.
QString SortierungErmitteln(const Kontoblattsortierung& s)
{
    if (s.ErweitertEin && !s.ErweitertText.trimmed().isEmpty())
        return s.ErweitertText;
    if (s.Feld.trimmed().isEmpty())
        return KontoblattStandardSortierung;
    return s.Feld + u' ' + (s.Richtung.compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                                    : QStringLiteral("ASC"));
}

namespace {
// Splits a list at the commas outside brackets and parentheses.
QStringList ListenteileTrennen(const QString& liste)
{
    // Sort expressions contain commas of their own, so splitting at every comma would tear them
    // apart: "IIF(a,b,c) DESC, Belegdatum" gives two parts. Characters within square brackets do
    // not count as parentheses. An empty part between two commas is kept, one at the end is
    // dropped.
    QStringList teile;
    QString teil;
    int tiefe = 0;
    bool klammer = false;
    for (QChar c : liste) {
        if (c == u'[')
            klammer = true;
        else if (c == u']')
            klammer = false;
        else if (!klammer && c == u'(')
            ++tiefe;
        else if (!klammer && c == u')')
            --tiefe;
        if (c == u',' && tiefe == 0 && !klammer) {
            teile << teil.trimmed();
            teil.clear();
        } else {
            teil += c;
        }
    }
    if (!teil.trimmed().isEmpty())
        teile << teil.trimmed();
    return teile;
}

QString OhneKlammern(QString name)
{
    name.remove(u'[');
    name.remove(u']');
    return name.trimmed();
}

// For comparison only: without white space and letter case, an expression is recognised however it
// was spaced.
QString Vereinfacht(const QString& ausdruck)
{
    QString s = ausdruck;
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    return s.toLower();
}
}  // namespace

// Keeps the parts of a sort list that name a known column or expression and drops the others
// without a message. With Belegdatum as the known column, "Belegdatum desc, Foo" gives "Belegdatum
// DESC"; the result is empty when nothing is known. An accepted part is returned as it was typed,
// with the direction in capitals.
QString SortierungPrüfen(const QString& liste, const QStringList& spalten, const QString& konto)
{
    // The first group is lazy, so a trailing ASC or DESC goes to the second group instead of
    // staying in the expression.
    static const QRegularExpression richtungRe(QStringLiteral("^(.*?)(?:\\s+(ASC|DESC))?$"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    // A name in brackets or of word characters, with at most one qualifier before it. Anything
    // else, such as a function call, is compared with the expression list.
    static const QRegularExpression nameRe(QStringLiteral("^(\\[[^\\]]+\\]|[\\w]+)(\\.(\\[[^\\]]+\\]|[\\w]+))?$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QStringList ausdrücke{QStringLiteral("Year(Belegdatum)"), QStringLiteral("Month(Belegdatum)")};
    // These three expressions contain the account, so they can be recognised only when it is
    // known.
    if (!konto.isEmpty())
        ausdrücke << KontoblattSollAusdruck(konto) << KontoblattHabenAusdruck(konto)
                  << KontoblattGegenkontenAusdruck(konto);
    QStringList gültig;
    for (const QString& teil : ListenteileTrennen(liste)) {
        const auto m = richtungRe.match(teil);
        if (!m.hasMatch())
            continue;
        const QString ausdruck = m.captured(1).trimmed();
        const QString richtung = m.captured(2).toUpper();
        bool bekannt = false;
        if (nameRe.match(ausdruck).hasMatch()) {
            const QString name = OhneKlammern(ausdruck);
            const QString kurz = name.contains(u'.') ? name.section(u'.', 1) : name;
            // An unqualified name matches the last part of a column, so "Belegdatum" fits
            // "Journal.Belegdatum". A qualified name also fits a column listed without a table,
            // but not one of a different table.
            for (const QString& sp : spalten)
                if (sp.compare(name, Qt::CaseInsensitive) == 0
                    || (!name.contains(u'.') && sp.section(u'.', -1).compare(kurz, Qt::CaseInsensitive) == 0)
                    || (name.contains(u'.') && !sp.contains(u'.') && sp.compare(kurz, Qt::CaseInsensitive) == 0)) {
                    bekannt = true;
                    break;
                }
        } else {
            for (const QString& a : ausdrücke)
                if (Vereinfacht(a) == Vereinfacht(ausdruck)) {
                    bekannt = true;
                    break;
                }
        }
        if (bekannt)
            gültig << (richtung.isEmpty() ? ausdruck : ausdruck + u' ' + richtung);
    }
    return gültig.join(QStringLiteral(", "));
}

// ----- balances -----------------------------------------------------------------------------

Saldenblock SaldenblockBerechnen(const Kontosummen& s)
{
    // Debit counts positive, credit negative. With an opening of 100 debit, 50 debit and 20 credit
    // before the period and 200 credit within it, ABSaldo is 100, Vorsaldo 130, Umsatz -200 and
    // Neusaldo -70.
    Saldenblock b;
    b.ABSaldo = s.ABSoll - s.ABHaben;
    b.Vorsaldo = b.ABSaldo + s.VorSoll - s.VorHaben;
    b.Umsatz = s.ZeitraumSoll - s.ZeitraumHaben;
    b.Neusaldo = b.Vorsaldo + b.Umsatz;
    return b;
}

QString SollHabenText(Currency saldo)
{
    // A number format set by the client takes precedence and then has to show the sign itself.
    // Otherwise the amount appears without sign, marked S for positive and H for negative.
    const QString format = OffenerMandant().Zahlenformate[1];
    if (!format.isEmpty())
        return Format(Variant(saldo), format);
    const QString zahl = Format(Variant(saldo.abs()), QStringLiteral("###,###,##0.00"));
    return saldo.isZero() ? QStringLiteral("0,00 ±") : zahl + (saldo > Currency() ? QStringLiteral(" S") : QStringLiteral(" H"));
}

// Works in two steps: KontoSummenErmitteln receives the account condition alone, then a query adds
// the turnover of the period under the sheet's date range, filter and search. Filter and search
// thus do not reach the first step. ohneUmsatz, an empty account or a closed database ends after
// it.
Kontosummen KontoblattSummen(const Kontoblattanfrage& a, bool ohneUmsatz)
{
    Kontosummen s;
    bool ok = false;
    Date von = AlsDatum(a.Von, ok);
    if (!ok) {
        // Without a from date the year before the period is empty: the fiscal year of the to
        // date (or of the booking year) starts the list.
        const Mandantstatus& m = OffenerMandant();
        von = Date::fromYmd(m.AktuellesBuchungsjahr, m.Geschäftsjahrbeginn.Monat, 1);
    }
    bool okBis = false;
    const Date bis = AlsDatum(a.Bis, okBis);
    KontoSummenErmitteln(a.Konto, von, bis, s, true, KontoBedingungText(a.Konto), QString());
    if (ohneUmsatz || a.Konto.isEmpty() || !OffenerMandant().MandantDatenbank)
        return s;
    // The copy drops grouping and sorting, as one row of totals is wanted. Of the built query only
    // the conditions and their values are used; q.Werte fits because the account again comes
    // before the period.
    Kontoblattanfrage summe = a;
    summe.Monatssummen = false;
    summe.Sortierung.clear();
    Kontoblattabfrage q = KontoblattAbfrageBauen(summe);
    const QString sql = JournalAbfrageSQL(Journalabfrage::Kontosummen, a.Konto) + QStringLiteral(" WHERE ")
                        + q.Konto.Text + QStringLiteral(" AND (")
                        + (q.Zeitraum.leer() ? QStringLiteral("TRUE") : q.Zeitraum.Text) + u')';
    try {
        dao::RecordsetPtr rs =
            OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, q.Werte);
        if (!rs->Eof()) {
            s.ZeitraumSoll = dao::BetragOderNull(rs->Fields(QStringLiteral("Sollbetrag")).Value());
            s.ZeitraumHaben = dao::BetragOderNull(rs->Fields(QStringLiteral("Habenbetrag")).Value());
        }
    } catch (const dao::Fehler&) {
        // A sum that cannot be read stays 0.
    }
    return s;
}

// ----- periods ------------------------------------------------------------------------------

namespace {
// First day of the calendar month `beginn + f - 1` of year `jahr` (months above 12 count on).
Date Monatserster(int16_t f, int16_t jahr, int16_t beginn)
{
    // f counts within the fiscal year. With beginn 4 and jahr 2023, period 10 gives month 13,
    // which becomes January 2024.
    int monat = beginn + f - 1;
    int j = jahr;
    while (monat > 12) {
        monat -= 12;
        ++j;
    }
    return Date::fromYmd(j, monat, 1);
}

Date Monatsletzter(int16_t f, int16_t jahr, int16_t beginn)
{
    const Date erster = Monatserster(f, jahr, beginn);
    // The length is taken from the resulting year and month, so February of a leap year ends on
    // the 29th.
    return Date::fromYmd(erster.year(), erster.month(), Date::daysInMonth(erster.year(), erster.month()));
}
}  // namespace

// Code 0 is the whole fiscal year, 1 to 12 a single period and 13 to 16 a quarter; other codes
// give no range. The result follows the start month: code 16 with jahr 2023 and beginn 4 runs from
// 1 January to 31 March 2024.
std::optional<std::pair<Date, Date>> KontoblattZeitraum(int16_t code, int16_t jahr, int16_t beginn)
{
    int16_t a = 0, b = 0;
    if (code == 0) {
        a = 1;
        b = 12;
    } else if (code >= 1 && code <= 12) {
        a = b = code;
    } else if (code >= 13 && code <= 16) {
        // Maps the quarter code to its first and last period: 13 gives 1 and 3, 16 gives 10 and
        // 12.
        a = int16_t(code * 3 - 38);
        b = int16_t(code * 3 - 36);
    } else {
        return std::nullopt;
    }
    return std::make_pair(Monatserster(a, jahr, beginn), Monatsletzter(b, jahr, beginn));
}

// Takes von and bis as periods of the fiscal year, not calendar months, and does not check their
// range or order.
std::pair<Date, Date> KontoblattMonatsbereich(int16_t von, int16_t bis, int16_t jahr, int16_t beginn)
{
    return {Monatserster(von, jahr, beginn), Monatsletzter(bis, jahr, beginn)};
}

// ----- print --------------------------------------------------------------------------------

QString KontoblattReportname(bool monatssummen, bool endlos)
{
    return KontenblattReportname(monatssummen, endlos);
}

Variablenliste KontoblattVariablen(const QString& belegverzeichnis)
{
    // Entry 0 stays unnamed, as in the other variable lists. Entries 1 to 6 are the totals that
    // KontoblattSummenEinsetzen later fills by position, so their order must match the array
    // there.
    Variablenliste l(11);
    const char* summen[] = {"Kontoblatt.ABSoll",     "Kontoblatt.ABHaben",  "Kontoblatt.JVZAltSoll",
                            "Kontoblatt.JVZAltHaben", "Kontoblatt.JVZNeuSoll", "Kontoblatt.JVZNeuHaben"};
    for (int i = 0; i < 6; ++i)
        l[size_t(i + 1)] = {QString::fromUtf8(summen[i]), Variant(QStringLiteral("0")), Reporttyp::Zahl};
    // Booleans are handed over as the texts "T" and "F".
    l[7] = {QStringLiteral("Kontoblatt.AusgabeBeginn"), Variant(QStringLiteral("T")), Reporttyp::Boolean};
    l[8] = {QStringLiteral("Kontoblatt.AusgabeEnde"), Variant(QStringLiteral("F")), Reporttyp::Boolean};
    l[9] = {QStringLiteral("Kontoblatt.Seite"), Variant(QStringLiteral("1")), Reporttyp::Zahl};
    l[10] = {QStringLiteral("Buchungsbeleg.BelegDokumentVerzeichnis"), Variant(belegverzeichnis), Reporttyp::Text};
    return l;
}

void KontoblattSummenEinsetzen(Variablenliste& liste, const Kontosummen& s)
{
    // A list too short for the six totals is left unchanged. The check covers the size, not the
    // names, so the list should come from KontoblattVariablen.
    if (liste.size() < 7)
        return;
    const Currency werte[] = {s.ABSoll, s.ABHaben, s.VorSoll, s.VorHaben, s.ZeitraumSoll, s.ZeitraumHaben};
    // In the German form the engine reads ("654,5"), as the print of an account range hands them.
    for (int i = 0; i < 6; ++i)
        liste[size_t(i + 1)].Variablenwert = Variant(CurrencyText(werte[i]));
}

// ----- account range ------------------------------------------------------------------------

namespace {
// 18 digits fit an unsigned 64-bit number, so ZahlVergleich can convert without overflow. Signs,
// blanks and digits of other scripts are refused.
bool NurZiffern(const QString& t)
{
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// -1, 0, 1 as the two numbers compare (both all digits).
int ZahlVergleich(const QString& a, const QString& b)
{
    const qulonglong x = a.toULongLong(), y = b.toULongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
}

int TextVergleich(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}
}  // namespace

// Reads "1000, 1200-1299" as the pairs 1000 to 1000 and 1200 to 1299. Empty parts between commas
// are skipped, so an empty text gives no parts and no error. The first invalid part ends the
// reading, discards the parts read so far and sets Fehler. The order of the bounds is not checked;
// "1299-1200" is accepted and matches nothing.
Kontenbereich KontenbereichLesen(const QString& text)
{
    Kontenbereich b;
    const QStringList teile = text.split(u',');
    for (const QString& roh : teile) {
        const QString teil = roh.trimmed();
        if (teil.isEmpty())
            continue;
        auto fehler = [&](const QString& grund) {
            b.Teile.clear();
            b.Fehler = QStringLiteral("Der Kontenbereich enthält den ungültigen Teil „") + teil + QStringLiteral("“: ")
                       + grund + QStringLiteral("\r\rBitte geben Sie einzelne Konten oder Von-Bis-Bereiche an,"
                                                " getrennt durch Kommas (z.B. 1000, 1200-1299).");
        };
        // The hyphen separates the bounds, so an account number that contains one cannot be
        // entered.
        const int strich = teil.indexOf(u'-');
        if (strich < 0) {
            b.Teile.push_back({teil, teil});
            continue;
        }
        if (teil.indexOf(u'-', strich + 1) >= 0) {
            fehler(QStringLiteral("mehr als ein Bindestrich."));
            return b;
        }
        const QString von = teil.left(strich).trimmed();
        const QString bis = teil.mid(strich + 1).trimmed();
        if (von.isEmpty() || bis.isEmpty()) {
            fehler(von.isEmpty() ? QStringLiteral("der Anfang fehlt.") : QStringLiteral("das Ende fehlt."));
            return b;
        }
        b.Teile.push_back({von, bis});
    }
    return b;
}

// True when one part covers the account, bounds included. No parts means no match.
bool KontoImBereich(const QString& konto, const Kontenbereich& b)
{
    const QString k = konto.trimmed();
    for (const Kontenbereichteil& t : b.Teile) {
        // Equal bounds are a single account and compared as text, so "1000" does not match
        // "01000".
        if (t.Von == t.Bis) {
            if (TextVergleich(k, t.Von) == 0)
                return true;
            continue;
        }
        // Numeric bounds compare by value, since as text "900" would sort after "1200". An account
        // with other characters never falls into such a range; bounds that are not both numeric
        // compare as text without regard to case.
        if (NurZiffern(t.Von) && NurZiffern(t.Bis)) {
            if (NurZiffern(k) && ZahlVergleich(k, t.Von) >= 0 && ZahlVergleich(k, t.Bis) <= 0)
                return true;
        } else if (TextVergleich(k, t.Von) >= 0 && TextVergleich(k, t.Bis) <= 0) {
            return true;
        }
    }
    return false;
}

// Tests the accounts here and not in SQL, because KontoImBereich switches between numeric and text
// comparison. The accounts found become an IN list with one placeholder and one value each, in the
// same order. With no open database or no hit the condition is FALSE and the query returns no
// rows. Database errors are not caught here and reach the caller.
Sqlbedingung KontenbereichAbfrage(const Kontenbereich& b)
{
    Sqlbedingung q;
    QStringList fragen;
    if (auto db = OffenerMandant().MandantDatenbank) {
        dao::RecordsetPtr rs =
            db->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Snapshot,
                              dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString k = rs->Fields(0).Value().toString();
            if (KontoImBereich(k, b)) {
                fragen << QStringLiteral("?");
                q.Werte.push_back(Variant(k));
            }
        }
    }
    q.Text = QStringLiteral("SELECT * FROM Konten WHERE ")
             + (fragen.isEmpty() ? QStringLiteral("(FALSE)")
                                 : QStringLiteral("Konten.KontoNr IN(") + fragen.join(QStringLiteral(", ")) + u')')
             + QStringLiteral(" ORDER BY Konten.KontoNr");
    return q;
}
