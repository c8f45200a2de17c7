/*
 * Turns the state of a list and the options chosen for it into one Jet SQL statement with its
 * bound values, and opens that statement. ListenauswahlBilden is the entry point: it collects
 * conditions in Selektion and their values in SelektionsWerte, settles the sort order and leaves
 * the finished text in AbfrageSQL, which ListenabfrageÖffnen then runs. The placeholders are
 * positional, so whoever adds a condition with a "?" must add its value at the same moment and in
 * the same order. Later steps read what earlier ones wrote into Listenzustand, so the order of the
 * steps matters.
 */
#include "reports/listen/Listenauswahl.h"

#include <QRegularExpression>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetSql.h"
#include "posting/Kontenabfragen.h"
#include "reports/listen/Listentypen.h"
#include "reports/Reportnamen.h"

namespace {

using namespace Listenarten;

// A split booking takes its cost centre from its Splittbuchungen row, any other booking from the
// journal row itself. The whole expression is repeated in SELECT, WHERE and GROUP BY, because Jet
// does not accept a SELECT alias in the latter two.
const QString KostenstelleAusdruck =
    QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
const QString KontoAusdruck = QStringLiteral("IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr)");
// The LEFT JOIN keeps bookings that have no split rows. A booking with three split rows yields
// three result rows, which is why the amounts are chosen per row with IIF as well.
const QString JournalVon = QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");

// Joins a condition to Selektion with AND; an empty one changes nothing, so callers may pass on a
// choice that restricts nothing. The brackets keep an OR inside the condition from spreading over
// its neighbours: "A" and "B OR C" become "(A) AND (B OR C)". Text passed with `klammern` false
// goes in as it is. Values are not handled here; the caller appends them.
void Anfügen(Listenzustand& z, const QString& bedingung, bool klammern = true)
{
    if (bedingung.isEmpty())
        return;
    if (!z.Selektion.isEmpty())
        z.Selektion += QStringLiteral(" AND ");
    z.Selektion += klammern ? QLatin1Char('(') + bedingung + QLatin1Char(')') : bedingung;
}

bool Journalartig(int16_t art)
{
    return art == Journalliste || art == EGListe || art == Hochzaehlautomatik || art == Stapelbuchungen;
}

// The bound of the days of the fiscal year of `jahr` on `feld`; the program's period is the booking
// year's fiscal year again afterwards.
QString Geschäftsjahrbedingung(const QString& feld, int16_t jahr)
{
    Mandantstatus& m = OffenerMandant();
    GeschäftsjahrZeitraumSetzen(jahr);
    // The bounds are read from the shared client status, so the condition has to be built between
    // the two calls that set the period.
    const QString b = TageBedingung(feld, m.ZeitraumVon, m.ZeitraumBis);
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    return b;
}

// The literal that stands for "no cost centre" has to match the column type, since Jet reports a
// type mismatch when a text column is compared with a number.
QString KostenstelleLeer()
{
    return OffenerMandant().KostenstelleAlsText ? QStringLiteral("''") : QStringLiteral("0");
}

// Step 6: the fixed condition of the balance lists, the batch list and the history.
void Listenbedingung(Listenzustand& z, const ListeOptionen& o)
{
    // The values are emptied for every list, but Grundbedingung is replaced just in the cases
    // below. The journal list therefore keeps the condition that JournalGruppierungSetzen gave it
    // at the last rebuild.
    z.GrundbedingungWerte.clear();
    switch (z.Listenart) {
    case SummenSalden:
    case Kontenaufteilung:
    case KontenaufteilungUSt: {
        z.Grundbedingung = QStringLiteral("(Kontenwerte.Buchungsjahr = ") + QString::number(z.Jahr) + u')';
        // Drops accounts whose opening balance, debit and credit are all zero in the chosen
        // months. An account with opening balance 100, Soll 0 and Haben 100 stays, although it
        // balances out. MonatVon and MonatBis must already be set at this point.
        if (o.Check1[0] == 1) {
            auto feld = [&](const char* art) {
                return SaldoFeldSQL(z.MonatVon, z.MonatBis, true, QString::fromLatin1(art));
            };
            z.Grundbedingung += QStringLiteral(" AND (") + feld("Vorsaldo") + QStringLiteral(" <> 0 OR ") + feld("Soll")
                                + QStringLiteral(" <> 0 OR ") + feld("Haben") + QStringLiteral(" <> 0)");
        }
        if (z.Listenart == Kontenaufteilung) {
            z.Grundbedingung += QStringLiteral(" AND (Kennziffer > 0)");
            z.Listenname = QStringLiteral("Kontenaufteilung");
            // This order is set before the stored sort is read, so at the first refresh a stored
            // one can still replace it.
            z.SortierungVorgabe = z.ErwSortierung = QStringLiteral("Kennziffer ASC, Konten.KontoNr ASC");
            z.Reportname = Reportname::KtoKz;
        } else if (z.Listenart == KontenaufteilungUSt) {
            z.Grundbedingung += QStringLiteral(" AND (KennzifferUSt > 0)");
            z.Listenname = QStringLiteral("KontenaufteilungUSt");
            z.SortierungVorgabe = z.ErwSortierung = QStringLiteral("KennzifferUSt ASC, Konten.KontoNr ASC");
            z.Reportname = Reportname::KtoUSt;
        } else {
            // The blank keeps the layout and the stored sort of the form with month columns apart.
            z.Listenname = QStringLiteral("Summen- u. Saldenliste") + (z.SusaMonatswerte ? QStringLiteral(" ") : QString());
            z.Reportname = z.SusaMonatswerte ? Reportname::MonatswertSuSa : Reportname::SuSa;
        }
        break;
    }
    case Stapelbuchungen:
        switch (o.SSDBOptSet1[0]) {
        case 0:
            z.Grundbedingung = QStringLiteral("(StapelNr < 0)");
            break;
        case 1:
            // A comparison with NULL is not true in Jet, so bookings whose StapelNr is NULL need
            // their own test to appear beside the numbers from 0 upwards.
            z.Grundbedingung = QStringLiteral("(StapelNr >= 0 OR StapelNr IS NULL)");
            break;
        case 2: {
            bool ok = false;
            const double d = o.Sonderzahlung.isNullOrEmpty() ? 0 : o.Sonderzahlung.toDouble(&ok);
            const qlonglong nr = qlonglong(d);
            // Just a whole number other than 0 selects a batch: 12 gives "StapelNr = ?" with the
            // value 12. Empty or unreadable input, 0 and a fraction such as 12.5 (cut to 12, which
            // differs from 12.5) fall back to the rows with batch 0 or NULL.
            if (!ok || nr == 0 || double(nr) != d) {
                z.Grundbedingung = QStringLiteral("(StapelNr = 0 OR StapelNr IS NULL)");
            } else {
                z.Grundbedingung = QStringLiteral("(StapelNr = ?)");
                z.GrundbedingungWerte.push_back(Variant::fromInt64(nr));
            }
            break;
        }
        default:
            break;
        }
        break;
    case Journalhistorie: {
        z.Grundbedingung = Geschäftsjahrbedingung(QStringLiteral("Belegdatum"), z.Jahr);
        QString ordnung;
        if (o.Combo1[0].ListIndex == 0) {
            z.Grundbedingung += QStringLiteral(" AND (JournalHistorie.LfdNr >0)");
            ordnung = QStringLiteral("JournalHistorie.LfdNr ASC, LfdNrHistorie DESC, LfdZeile ASC");
            z.Listenname = QStringLiteral("JournalHistorieÄnderungen");
            z.Reportname = Reportname::HistorieÄnderungen;
        } else {
            // Index 1 narrows the history to rows with a deletion number. Any other index except 0
            // shares the name and report but keeps the year as its sole restriction and leaves
            // `ordnung` empty.
            if (o.Combo1[0].ListIndex == 1) {
                z.Grundbedingung += QStringLiteral(" AND (LfdNrLöschung >0)");
                ordnung = QStringLiteral("LfdNrLöschung ASC, LfdNrHistorie DESC, LfdZeile ASC");
            }
            z.Listenname = QStringLiteral("JournalHistorieLöschungen");
            z.Reportname = Reportname::HistorieLöschungen;
        }
        // The direction counts when `ordnung` is empty: ListenabfrageZusammensetzen passes over an
        // empty extended sort, even an active one, and uses SortFeld with this direction.
        z.SortRichtung = QStringLiteral("DESC");
        z.ErwSortierungAktiv = true;
        z.ErwSortierung = ordnung;
        z.ErwSortierungUngeprüft = false;
        break;
    }
    default:
        break;
    }
}

// Step 12: the condition of one option list.
QString Listenwahl(Listenzustand& z, int i, int16_t index)
{
    // One letter for each entry of the option list, in the order of its entries: index 1 gives
    // 'B', index 6 gives 'S'. Entry 0 stands for no restriction, hence the `index - 1` here and in
    // the tables below. Reordering the entries of a list means reordering these too.
    static const QString arten = QStringLiteral("BAEVMS");
    switch (z.Listenart) {
    case Kontenliste:
        if (i == 0 && index >= 1 && index <= 6)
            return QStringLiteral("Konten.KontoArt = '") + arten[index - 1] + u'\'';
        if (i == 1) {
            // Each pair joins Auswertungsart and Auswertungsseite, so that one comparison tests
            // both columns: index 4 gives 'BA', that is art 'B' and side 'A'.
            static const char* seiten[] = {"GA", "GE", "GS", "BA", "BP", "BS"};
            if (index >= 1 && index <= 6)
                return QStringLiteral("Konten.Auswertungsart + Konten.Auswertungsseite = '") + QLatin1String(seiten[index - 1])
                       + u'\'';
            if (index == 7)
                return QStringLiteral("Konten.Kennziffer > 0");
            if (index == 8)
                return QStringLiteral("Konten.KennzifferUSt > 0");
            if (index == 9)
                return QStringLiteral("Konten.Ausblenden = False");
            if (index == 10)
                return QStringLiteral("Konten.Ausblenden = True");
        }
        break;
    case Vorlagenliste:
        if (i == 0 && index == 1)
            return QStringLiteral("EA = False");
        if (i == 0 && index == 2)
            return QStringLiteral("EA = True");
        if (i == 0 && index == 3)
            return QStringLiteral("Dauerbuchung = True");
        if (i == 1 && index == 1)
            return QStringLiteral("(Brutto > 0)");
        if (i == 1 && index == 2)
            return QStringLiteral("Trim('' + UStKonto) <> ''");
        // Jet's + yields Null as soon as one side is Null, so the Trim comparison misses rows
        // whose UStKonto is Null and Isnull has to add them. The Or relies on the brackets that
        // Anfügen puts around the condition.
        if (i == 1 && index == 3)
            return QStringLiteral("Trim('' + UStKonto) = '' Or Isnull(UStKonto)");
        break;
    case Anlagenliste:
        if (i == 0 && index >= 1 && index <= 3)
            return QStringLiteral("AfaArt = '") + QStringLiteral("LDS")[index - 1] + u'\'';
        if (i == 1 && index == 1)
            return QStringLiteral("Not Isnull(Abgangsdatum)");
        if (i == 1 && index == 2)
            return QStringLiteral("Isnull(Abgangsdatum)");
        break;
    case GWGListe:
        if (i == 0 && index >= 1) {
            // Entry 1 is the current booking year and each further entry goes back one year: with
            // booking year 2024, index 3 gives 2022. The year is also kept in the list's state, so
            // this choice does more than return a condition.
            z.Jahr = int16_t(OffenerMandant().AktuellesBuchungsjahr - index + 1);
            return Geschäftsjahrbedingung(QStringLiteral("Anschaffungsdatum"), z.Jahr);
        }
        break;
    default:
        break;
    }
    // An empty result means that the entry restricts nothing; Anfügen then skips it.
    return {};
}

// The query of a cost-centre grouping of the journal list from its pieces.
QString Gruppierungsabfrage(int index)
{
    // Groupings 1 to 4 return sums, 5 and 6 single bookings. Each piece except the amounts at the
    // end closes with a comma, so a new column has to go before them. The names come from
    // correlated sub-queries, which return NULL for a cost centre without a master record and
    // still keep the row.
    const QString k = KostenstelleAusdruck;
    QString s = QStringLiteral("SELECT ") + k + QStringLiteral(" AS KostenNr,");
    s += QStringLiteral(" (SELECT Text FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = ") + k + QStringLiteral(") AS Kostenbezeichnung,");
    s += QStringLiteral(" (SELECT Kostenstellentext FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = ") + k
         + QStringLiteral(") AS Kostenstellentext,");
    s += QStringLiteral(" (SELECT Saldovortrag FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = ") + k + QStringLiteral(") AS Saldovortrag,");
    // Grouping 3 sums by cost centre and month. Its GROUP BY has no account, so columns that
    // depend on the account would make Jet refuse the statement.
    if (index != 3) {
        s += QStringLiteral(" (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = ") + KontoAusdruck + QStringLiteral(") AS Kontenbezeichnung,");
        s += QStringLiteral(" (SELECT Budget FROM KostenstellenKontenBudget WHERE (KostenstellenKontenBudget.Kostenstelle = ") + k
             + QStringLiteral(" AND KostenstellenKontenBudget.KontoNr = IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr)))"
                              " AS KostenstellenKontenBudget,");
    }
    const QString k8 = QStringLiteral(" Month(Belegdatum) AS Monat, Year(Belegdatum) AS Jahr,");
    const QString k10 = QStringLiteral(" ") + KontoAusdruck + QStringLiteral(" AS Kostenkonto,");
    switch (index) {
    case 1:
        s += QStringLiteral(" IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr) AS Kostenkonto, ") + k8;
        break;
    case 2:
    case 4:
        s += k10 + u' ';
        break;
    case 3:
        s += k8;
        break;
    default:
        s += k10 + QStringLiteral(" Belegdatum, Belegnummer, Zusatzinfo,")
             + QStringLiteral(" IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText,")
             + QStringLiteral(" IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll) AS Sollbetrag,")
             + QStringLiteral(" IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben) AS Habenbetrag");
        break;
    }
    // An unsplit booking puts Netto on one side according to EA: 100 with EA true gives Sollbetrag
    // 100 and Habenbetrag 0. Split rows bring their own Soll and Haben. Groupings 5 and 6 already
    // received the same amounts unsummed in the default branch above.
    if (index < 5)
        s += QStringLiteral(" Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) AS Sollbetrag,")
             + QStringLiteral(" Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) AS Habenbetrag");
    return s + JournalVon;
}

// The query of the grouping "Kostenstelle mit Kontobudget": the date range D goes into its two
// sub-queries, with its values once for each.
void Budgetabfrage(Listenzustand& z, const ListeOptionen& o)
{
    // Selektion serves as a scratch buffer here, because the date helper appends its condition
    // there. Whatever the caller had collected in Selektion and SelektionsWerte is gone afterwards
    // and must be built again.
    z.Selektion.clear();
    z.SelektionsWerte.clear();
    DatumsbereichBedingungAnfügen(z, o);
    const QString d = z.Selektion;
    const std::vector<Variant> dw = z.SelektionsWerte;
    z.Selektion.clear();
    z.SelektionsWerte.clear();
    // Ties each sub-query to the budget row of the outer query by cost centre and account. The
    // date range has to be in here, as the outer query has no journal fields to which it could
    // apply.
    const QString bezug = QStringLiteral(" Where (IIf(Not Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)"
                                         " = KostenstellenKontenBudget.Kostenstelle)")
                          + QStringLiteral(" AND ") + KontoAusdruck + QStringLiteral(" = KostenstellenKontenBudget.KontoNr")
                          + (d.isEmpty() ? QString() : QStringLiteral(" AND ") + d);
    QString s = QStringLiteral("SELECT KostenstellenKontenBudget.KontoNr as Kostenkonto,");
    s += QStringLiteral(" KostenstellenKontenBudget.Kostenstelle as KostenNr,");
    s += QStringLiteral(" Kostenstellen.Saldovortrag,");
    s += QStringLiteral(" Kostenstellen.Text as Kostenbezeichnung,");
    s += QStringLiteral(" Kostenstellen.Kostenstellentext as Kostenstellentext,");
    s += QStringLiteral(" KostenstellenKontenBudget.Budget as KostenstellenKontenBudget,");
    s += QStringLiteral(" (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenbezeichnung,");
    s += QStringLiteral(" (SELECT Kennziffer FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenkennziffer,");
    s += QStringLiteral(" (SELECT Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll))") + JournalVon + bezug + QStringLiteral(") AS Sollbetrag,");
    s += QStringLiteral(" (SELECT Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben))") + JournalVon + bezug
         + QStringLiteral(") AS Habenbetrag");
    // The RIGHT JOIN starts from the budget table, so a budget row stays in the list even if its
    // cost centre has no record in Kostenstellen.
    s += QStringLiteral(" FROM Kostenstellen RIGHT JOIN Kostenstellenkontenbudget ON Kostenstellen.Kostenstelle = "
                        "KostenstellenKontenBudget.Kostenstelle");
    z.GrundSQL = s;
    z.GrundSQLWerte = dw;
    // The text `d` occurs in the Soll and in the Haben sub-query, so its values are bound twice in
    // a row. Two date bounds thus give four values: from, to, from, to.
    z.GrundSQLWerte.insert(z.GrundSQLWerte.end(), dw.begin(), dw.end());
}

// The option alone is not enough: it may already be changed while the list has not been rebuilt.
// Listenname tells which grouping JournalGruppierungSetzen really set up, so both must agree.
bool Budgetgruppierung(const Listenzustand& z, const ListeOptionen& o)
{
    return z.Listenart == Journalliste && o.Combo1[1].ListIndex == 7 && z.Listenname == QStringLiteral("Journal-Gruppierung7");
}

// Reduces "[Konten]" and "Konten" to the same text, so that names can be compared however they
// were written.
QString Bezeichner(QString s)
{
    s = s.trimmed();
    if (s.startsWith(u'[') && s.endsWith(u']'))
        s = s.mid(1, s.size() - 2);
    return s;
}

}  // namespace

// Translates list indexes into the months MonatVon to MonatBis. A negative index, meaning no
// selection, leaves the month it would set unchanged.
void AuswertungsmonateSetzen(Listenzustand& z, const ListeOptionen& o)
{
    const int16_t i0 = o.Combo1[0].ListIndex;
    if (z.Listenart == UStVA) {
        if (i0 < 0)
            return;
        z.MonatVon = int16_t(i0 + 1);
        // Indexes 12 to 15 are the quarters. Index 13 becomes 14 here, so MonatBis is 3 * (14 -
        // 12) = 6 and MonatVon 4, April to June. MonatBis must come first, because it is computed
        // from the old MonatVon. Index 16 becomes 17, the whole year.
        if (z.MonatVon >= 13 && z.MonatVon <= 16) {
            z.MonatBis = int16_t(3 * (z.MonatVon - 12));
            z.MonatVon = int16_t(z.MonatBis - 2);
        } else if (z.MonatVon == 17) {
            z.MonatVon = 1;
            z.MonatBis = 12;
        } else {
            z.MonatBis = z.MonatVon;
        }
        return;
    }
    if (i0 >= 0)
        z.MonatVon = int16_t(i0 + 1);
    if (o.Combo1[1].ListIndex >= 0)
        z.MonatBis = int16_t(o.Combo1[1].ListIndex + 1);
}

// Sets up the base query, grouping, default order, report and number-range field for the chosen
// grouping. ListenauswahlBilden calls it just when the list is to be rebuilt, and before the
// conditions are collected. Lists other than the journal and EG lists are left alone.
void JournalGruppierungSetzen(Listenzustand& z, const ListeOptionen& o)
{
    if (z.Listenart != Journalliste && z.Listenart != EGListe)
        return;
    const int16_t index = o.Combo1[1].ListIndex;
    // Search and filter bar refer to columns of the previous query, which the new one may lack, so
    // text and values are dropped together. Keeping one without the other would shift the
    // placeholders.
    z.GridFilterText.clear();
    z.GridFilterWerte.clear();
    z.SuchSQL.clear();
    z.SuchWerte.clear();
    z.GrundSQLWerte.clear();
    QString ordnung;
    // The journal list has groupings 1 to 7, the EG list 1 and 2. Any other index, including -1
    // for no selection, brings back the plain list from ListeDaten.
    if (index <= 0 || (z.Listenart == Journalliste && index > 7) || (z.Listenart == EGListe && index > 2)) {
        ListeDaten(z, z.Listenart);
        z.SuchenAktiv = true;
        z.NrVonBisLeeren = true;
        z.NrVonBisTag = QStringLiteral("\2&Von - Bis BelegNr");
        z.NrVonBisFeld = QStringLiteral("Belegnummer");
        z.SortFeld.clear();
    } else if (z.Listenart == Journalliste) {
        // The range field changes its meaning from voucher number to cost centre, so numbers
        // entered for the old one are ignored in this refresh.
        z.NrVonBisLeeren = true;
        z.NrVonBisTag = QStringLiteral("\2&Von - Bis Kostenstelle");
        z.NrVonBisFeld = QLatin1Char('(') + KostenstelleAusdruck + QLatin1Char(')');
        z.NrBegrenzer.clear();
        z.GruppierungSQL.clear();
        z.SuchenAktiv = false;
        z.Listenname = QStringLiteral("Journal-Gruppierung") + QString::number(index);
        z.Reportname = JournalgruppierungReportname(index);
        z.SortierungGesperrt = true;
        const QString k = KostenstelleAusdruck, kto = KontoAusdruck;
        const QString jahrMonat = QStringLiteral("Year(Belegdatum)"), monat = QStringLiteral("Month(Belegdatum)");
        // Bookings without a cost centre stay out of the groupings. Grouping 7 clears this
        // condition again below, since its outer query reads the budget table and knows no journal
        // fields.
        z.Grundbedingung = QLatin1Char('(') + k + QStringLiteral(" <> ") + KostenstelleLeer() + QLatin1Char(')');
        if (index == 7) {
            Budgetabfrage(z, o);
            z.Grundbedingung.clear();
            z.NrVonBisFeld = QStringLiteral("Kostenstellen.Kostenstelle");
        } else {
            z.GrundSQL = Gruppierungsabfrage(index);
        }
        // Each case has to fill `ordnung`: ListenauswahlBilden replaces an empty extended sort
        // with SortierungVorgabe, which holds two alternative orders separated by a semicolon here
        // and is not a valid ORDER BY. A GROUP BY has to list the same expressions that
        // Gruppierungsabfrage selects for that index.
        switch (index) {
        case 1:
            z.GruppierungSQL = QStringLiteral(" GROUP BY ") + k + QStringLiteral(", ") + kto + QStringLiteral(", ") + jahrMonat
                               + QStringLiteral(", ") + monat;
            ordnung = k + QStringLiteral(" ASC, ") + kto + QStringLiteral(" ASC, ") + jahrMonat + QStringLiteral(" ASC, ") + monat
                      + QStringLiteral(" ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, KostenKonto, Jahr, Monat;Kostenstellentext, KostenKonto, Jahr, Monat");
            break;
        case 2:
            z.GruppierungSQL = QStringLiteral(" GROUP BY ") + k + QStringLiteral(", ") + kto;
            ordnung = k + QStringLiteral(" ASC, ") + kto + QStringLiteral(" ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, KostenKonto;Kostenstellentext, Kostenkonto");
            break;
        case 3:
            z.GruppierungSQL = QStringLiteral(" GROUP BY ") + k + QStringLiteral(", ") + jahrMonat + QStringLiteral(", ") + monat;
            ordnung = k + QStringLiteral(" ASC, ") + jahrMonat + QStringLiteral(" ASC, ") + monat + QStringLiteral(" ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, Jahr, Monat;Kostenstellentext, Jahr, Monat");
            break;
        case 4:
            z.GruppierungSQL = QStringLiteral(" GROUP BY ") + kto + QStringLiteral(", ") + k;
            ordnung = kto + QStringLiteral(" ASC, ") + k + QStringLiteral(" ASC");
            z.SortierungVorgabe = QStringLiteral("KostenKonto, KostenNr;Kostenkonto, Kostenstellentext");
            break;
        // Groupings 5 and 6 list single bookings, so GruppierungSQL stays empty and the order
        // alone brings the rows of a cost centre together.
        case 5:
            ordnung = k + QStringLiteral(" ASC, Belegdatum ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, Belegdatum;Kostenstellentext, Belegdatum");
            break;
        case 6:
            ordnung = k + QStringLiteral(" ASC, ") + kto + QStringLiteral(" ASC, Belegdatum ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, KostenKonto, Belegdatum;Kostenstellentext, KostenKonto, Belegdatum");
            break;
        default:
            ordnung = QStringLiteral("Kostenstellen.Kostenstelle ASC, KostenstellenKontenbudget.KontoNr ASC");
            z.SortierungVorgabe = QStringLiteral("KostenNr, KostenKonto;Kostenstellentext, KostenKonto");
            break;
        }
    } else {
        z.GruppierungSQL.clear();
        z.SuchenAktiv = false;
        z.Listenname = QStringLiteral("EG-Journal-Gruppierung") + QString::number(index);
        z.Reportname = EGGruppierungReportname(index);
        if (index == 1) {
            const QString soll = QStringLiteral("Sum(IIf(Not Splittbuchung, IIf(EA, Netto, 0), Soll))");
            const QString haben = QStringLiteral("Sum(IIf(Not Splittbuchung, IIf(Not EA, Netto, 0), Haben))");
            z.GrundSQL = QStringLiteral("SELECT UStIdNr, Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) AS Sollbetrag,"
                                        " Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) AS Habenbetrag,"
                                        " Sum(IIF(NOT Splittbuchung, UStBetrag, 0)) AS Umsatzsteuerbetrag")
                         + JournalVon;
            // Keeps a UStIdNr when Haben and Soll differ by at least 1 in either direction. Haben
            // 100.50 against Soll 100.00 is dropped, Haben 100 against Soll 250 stays with -150.
            // The sums are written out again because HAVING cannot use the aliases of the SELECT.
            z.GruppierungSQL = QStringLiteral(" GROUP BY UStIdNr Having ((") + haben + QStringLiteral(" - ") + soll
                               + QStringLiteral(") >= 1) OR ((") + haben + QStringLiteral(" - ") + soll + QStringLiteral(") <= -1)");
            ordnung = QStringLiteral("UStIdNr ASC");
            if (o.Check1[0] == 1)
                z.Reportname = Reportname::ZMFormular;
        } else {
            z.GrundSQL = JournalAbfrageSQL(Journalabfrage::Journalansicht, QString(), false, true);
            ordnung = QStringLiteral("UStIdNr ASC, Belegdatum ASC");
        }
    }
    // For the plain list `ordnung` is empty, which switches the extended sort off.
    // ListenauswahlBilden then fills in SortierungVorgabe and, as SortFeld was cleared too,
    // switches it on again. Orders made here need no check against the fields of the query.
    z.ErwSortierung = ordnung;
    z.ErwSortierungAktiv = !ordnung.isEmpty();
    z.ErwSortierungUngeprüft = false;
}

void ListenauswahlBilden(Listenzustand& z, const ListeOptionen& o)
{
    // Whatever the last refresh left behind is reset first. An old error number would make
    // ListenabfrageÖffnen throw, and an old user flag would send the statement down the wrong way
    // of opening.
    z.SelektionsfehlerNr = 0;
    z.SelektionsfehlerText.clear();
    z.Benutzerbedingung = false;
    z.NrVonBisLeeren = false;
    // The months come first because the fixed condition and the base query of the balance lists
    // are both built from them.
    AuswertungsmonateSetzen(z, o);

    // 4. Groupings of the journal lists.
    if (z.NeuAufbau)
        JournalGruppierungSetzen(z, o);
    // 6., 7. Fixed condition.
    Listenbedingung(z, o);
    // The selection starts afresh from the fixed condition, so nothing piles up over several
    // refreshes. It has to follow the grouping step, which may have used Selektion as a buffer.
    // From here on text and values grow in step.
    z.Selektion = z.Grundbedingung;
    z.SelektionsWerte = z.GrundbedingungWerte;
    // 9. The stored extended sort, at the first refresh.
    if (!z.Geladen)
        ErweiterteSortierungLesen(z);
    // 10. Default order of the journal-like lists.
    const int16_t a = z.Listenart;
    if (Journalartig(a) || a == Kontenaufteilung || a == KontenaufteilungUSt || a == GWGListe) {
        // Fills in the default order where none is set, and turns it on if no column sort is
        // chosen either. A chosen SortFeld with an inactive extended sort stays in force.
        if (z.ErwSortierung.isEmpty())
            z.ErwSortierung = z.SortierungVorgabe;
        if (z.SortFeld.isEmpty() && !z.ErwSortierungAktiv)
            z.ErwSortierungAktiv = true;
    }
    // 11. Search, filter bar, stored template.
    if (!z.SuchSQL.trimmed().isEmpty()) {
        Anfügen(z, z.SuchSQL);
        z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.SuchWerte.begin(), z.SuchWerte.end());
        // The flag decides later which way the statement is opened. A search sets it according to
        // SuchBenutzerSQL, a stored template in every case.
        z.Benutzerbedingung = z.Benutzerbedingung || z.SuchBenutzerSQL;
    }
    if (!z.GridFilterText.isEmpty()) {
        Anfügen(z, z.GridFilterText, false);
        z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.GridFilterWerte.begin(), z.GridFilterWerte.end());
    }
    if (!o.NrSuchvorlage.trimmed().isEmpty()) {
        Anfügen(z, Benutzerbedingung(z, o.NrSuchvorlage), false);
        z.Benutzerbedingung = true;
    }
    // 12. Option lists.
    for (int i = 0; i < int(o.Combo1.size()); ++i) {
        const Auswahlliste& c = o.Combo1[size_t(i)];
        // A hidden option list still counts at the first refresh, as long as the list is not
        // loaded; later its entry is ignored. Entry 0 and -1 restrict nothing.
        if ((!c.Visible && z.Geladen) || c.ListIndex < 1)
            continue;
        Anfügen(z, Listenwahl(z, i, c.ListIndex));
    }
    // 13. Ranges.
    ListeOptionen bereiche = o;
    // The range is cleared in a copy, so the caller's options stay as they are. NrVonBisLeeren
    // remains set after the call and is reset at the start of the next one.
    if (z.NrVonBisLeeren)
        bereiche.NrVonBis.clear();
    NummernbereichBedingungAnfügen(z, bereiche);
    DatumsbereichBedingungAnfügen(z, bereiche);
    // 14. Base query of the balance lists and of the history.
    if (a == SummenSalden || a == Kontenaufteilung || a == KontenaufteilungUSt)
        z.GrundSQL = KontenSaldenSQL(z.MonatVon, z.MonatBis, true, a, a == SummenSalden && z.SusaMonatswerte);
    else if (a == Journalhistorie)
        z.GrundSQL = JournalAbfrageSQL(Journalabfrage::Historienansicht, QString(), false, true);
    // The stored sort names only fields of this list.
    if (z.ErwSortierungUngeprüft) {
        // The check runs the base query for its field names, so it must wait until GrundSQL is
        // final. It is done just for a sort read from the settings, which may name columns that
        // the list no longer has.
        z.ErwSortierung = SortierlisteBereinigen(z.ErwSortierung, Listenfelder(z));
        z.ErwSortierungUngeprüft = false;
    }
    // 16. The statement; the budget grouping's outer WHERE holds the filter bar and the number range only.
    if (Budgetgruppierung(z, o)) {
        // Its sub-queries take the date range of this refresh, not that of the refresh that chose it.
        Budgetabfrage(z, bereiche);
        // The conditions collected so far concern journal fields that the outer budget query
        // cannot resolve. Search and template go with them, so the user flag is cleared as well.
        z.Selektion.clear();
        z.SelektionsWerte.clear();
        z.Benutzerbedingung = false;
        if (!z.GridFilterText.isEmpty()) {
            Anfügen(z, z.GridFilterText, false);
            z.SelektionsWerte = z.GridFilterWerte;
        }
        NummernbereichBedingungAnfügen(z, bereiche);
    }
    z.AbfrageSQL = ListenabfrageZusammensetzen(z);
}

// Joins the pieces in the order that Jet requires, with PIVOT last. GruppierungSQL and PivotSQL
// are added without a separator and have to bring their own leading blank. An active, non-empty
// extended sort takes precedence over SortFeld; if both are empty, there is no ORDER BY.
QString ListenabfrageZusammensetzen(const Listenzustand& z)
{
    QString sql = z.GrundSQL;
    if (!z.Selektion.isEmpty())
        sql += QStringLiteral(" WHERE ") + z.Selektion;
    sql += z.GruppierungSQL;
    QString ordnung;
    if (z.ErwSortierungAktiv && !z.ErwSortierung.trimmed().isEmpty())
        ordnung = z.ErwSortierung;
    else if (!z.SortFeld.trimmed().isEmpty())
        ordnung = z.SortFeld + u' ' + z.SortRichtung;
    if (!ordnung.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql + z.PivotSQL;
}

// The values of the base query come first because its text stands before the WHERE. With two date
// bounds, the budget grouping binds four values here before those of the filter bar and number
// range.
std::vector<Variant> Abfragewerte(const Listenzustand& z)
{
    std::vector<Variant> w = z.GrundSQLWerte;
    w.insert(w.end(), z.SelektionsWerte.begin(), z.SelektionsWerte.end());
    return w;
}

// The tables are taken from GrundSQL and not from the finished statement, so a table that appears
// only in a user's condition does not get into the list that goes to OpenUserRecordset.
QStringList ListenTabellen(const Listenzustand& z)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || z.GrundSQL.isEmpty())
        return {};
    return dao::JetTabellenDerAnweisung(db->Handle(), z.GrundSQL);
}

dao::RecordsetPtr ListenabfrageÖffnen(const Listenzustand& z)
{
    // An error noted while the selection was built is raised here, at opening, so
    // ListenauswahlBilden can run to its end and callers have one place to catch it.
    if (z.SelektionsfehlerNr != 0)
        throw dao::Fehler(z.SelektionsfehlerNr, z.SelektionsfehlerText);
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(3420, dao::FehlerText(3420));
    // A statement with a user's condition is opened together with the tables of the base query;
    // any other one becomes a read-only dynaset. Both bind the same values.
    if (z.Benutzerbedingung)
        return db->OpenUserRecordset(z.AbfrageSQL, ListenTabellen(z), Abfragewerte(z));
    return db->OpenRecordset(z.AbfrageSQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, Abfragewerte(z));
}

std::vector<Listenfeld> Listenfelder(const Listenzustand& z)
{
    std::vector<Listenfeld> felder;
    if (z.GrundSQL.isEmpty())
        return felder;
    try {
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        // "1 = 0" yields the columns without any rows. The grouping has to be included, as the
        // sums of the base query are invalid without their GROUP BY. Selektion is left out, so
        // just GrundSQLWerte are bound.
        QString sql = z.GrundSQL + QStringLiteral(" WHERE 1 = 0") + z.GruppierungSQL;
        dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, z.GrundSQLWerte);
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const dao::Field& f = rs->Fields(i);
            felder.push_back({f.Name(), f.SourceTable(), f.SourceField()});
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    // After a dao::Fehler the list holds what was read up to then, and nothing if the query did
    // not open. SortierlisteBereinigen then drops every part of the stored sort.
    return felder;
}

QString SortierlisteBereinigen(const QString& liste, const std::vector<Listenfeld>& felder)
{
    // Accepts an optional table, a field and an optional direction, each name plain or in square
    // brackets. An expression such as Year(Belegdatum) does not match and is dropped. The Unicode
    // option lets \w match umlauts, as in LfdNrLöschung.
    static const QRegularExpression teilMuster(
        QStringLiteral(R"(^\s*(?:(\[[^\[\]]+\]|[\w-]+)\.)?(\[[^\[\]]+\]|\w+)(?:\s+(ASC|DESC))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList behalten;
    for (const QString& teil : liste.split(u',')) {
        const QRegularExpressionMatch m = teilMuster.match(teil);
        if (!m.hasMatch())
            continue;
        const QString tabelle = Bezeichner(m.captured(1)), feld = Bezeichner(m.captured(2));
        bool bekannt = false;
        for (const Listenfeld& f : felder) {
            const QString voll = tabelle.isEmpty() ? feld : tabelle + u'.' + feld;
            // A part is known by its full result name, by the last section of that name if it has
            // no table, or by its source table and field. The last way lets "Konten.KontoNr" pass
            // even if the query returns the column under an alias. Case is ignored throughout.
            if (f.Name.compare(voll, Qt::CaseInsensitive) == 0
                || (tabelle.isEmpty() && f.Name.section(u'.', -1).compare(feld, Qt::CaseInsensitive) == 0)
                || (!f.Tabelle.isEmpty() && f.Quellfeld.compare(feld, Qt::CaseInsensitive) == 0
                    && (tabelle.isEmpty() || f.Tabelle.compare(tabelle, Qt::CaseInsensitive) == 0))) {
                bekannt = true;
                break;
            }
        }
        if (bekannt)
            behalten << teil.trimmed();
    }
    return behalten.join(QStringLiteral(", "));
}

// The first character is the on/off flag, the rest the sort: "1Kennziffer ASC" is active,
// "0Kennziffer ASC" is kept but switched off. Without a stored value the defaults remain. The key
// depends on Listenname, which must be final by then. The text counts as unchecked until its
// fields have been compared.
void ErweiterteSortierungLesen(Listenzustand& z)
{
    const QString wert = EinstellungLesen(SortierungSchlüssel(z.Listenname), QString(), true);
    if (wert.isEmpty())
        return;
    z.ErwSortierungAktiv = wert.startsWith(u'1');
    z.ErwSortierung = wert.mid(1).trimmed();
    z.ErwSortierungUngeprüft = true;
}

// Writes the form that ErweiterteSortierungLesen expects. The flag is written even for an empty
// sort, so reading can tell "stored without a sort" from "nothing stored".
void ErweiterteSortierungSpeichern(const Listenzustand& z)
{
    EinstellungSchreiben(SortierungSchlüssel(z.Listenname),
                         (z.ErwSortierungAktiv ? QStringLiteral("1") : QStringLiteral("0")) + z.ErwSortierung, true);
}
