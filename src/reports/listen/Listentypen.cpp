/*
 * Describes the list types of a window as static tables and derives from them the start state, the
 * tool bar, the date ranges of periods and the names of stored settings. A numeric list code runs
 * through it: ListentypVon finds its row, ListeDaten copies that row into a Listenzustand and adds
 * what the type needs for its query, and Werkzeugtext filters the tool table by the same code.
 * Code 708 has no row of its own, so the lookups that need one first turn it into 707. The tables
 * are built on first use and never change; year and fiscal start come from the open client at each
 * call.
 */
#include "reports/listen/Listentypen.h"

#include <set>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "posting/Kontenabfragen.h"

namespace {

// Serves as both the default and the current extended sort of the journal lists. LfdZeile comes
// last so that the rows of one split booking stay together in line order.
const QString JournalSortierung = QStringLiteral("Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");

// The tables hold plain char literals with umlauts, so they must be decoded as UTF-8 and not as
// Latin-1.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// One tool of the bar with the list types that have it.
struct Werkzeug {
    // An unused field stays as an empty place between semicolons, since the position alone tells
    // what a field is.
    const char* Eintrag;          // "name;caption;icon;tip;keys"
    std::set<int16_t> Nur;        // the list types that have it (empty: see Ohne)
    std::set<int16_t> Ohne;       // every list type but these (when Nur is empty)
    bool TrennerDavor = false;
    bool TrennerDanach = false;
};

// The order of the rows is the order of the tools in the bar. KontenNachweis stands here twice
// with different tips, and the two code sets (705 and 710) must not overlap, or one bar would get
// two tools of the same name.
const std::vector<Werkzeug>& Werkzeuge()
{
    // Shared by the two year tools, so that a list gets both or neither. It must be defined before
    // the table, whose rows copy it.
    static const std::set<int16_t> jahre = {411, 701, 702, 703, 705, 706, 707, 708, 709, 710, 711, 804, 805, 7002};
    static const std::vector<Werkzeug> liste = {
        {"Hochzählen;&Hochzählen;Hochzählautomatik;Für die markierten Daten die Belegnummer hochzählen;Alt+H", {801}, {}},
        {"Buchen;B&uchen;BuchenMaske;Für die markierten Daten die Buchungen durchführen;Alt+U", {802, 803}, {}},
        {"Markieren ein;Markieren ein;MarkierenEin;Alle angezeigten Buchungen zur Bearbeitung markieren;", {801, 802, 803}, {}},
        {"Markieren aus;Markieren aus;MarkierenAus;Für alle markierten Buchungen die Markierung aufheben;", {801, 802, 803}, {},
         false, true},
        {"Abschluss;Abschluss;Ändern;Alle angezeigten Buchungen des gewählten Stapels abschliessen;", {806}, {}},
        {"Löschen;Löschen;Löschen;Alle angezeigten Buchungen des gewählten Stapels rückgängig machen;", {806}, {}},
        {"Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D", {}, {801, 806}},
        {"DruckenTabelle;Drucken&Tab;Drucken;Daten per Tabellendruck ausdrucken;Alt+T", {}, {801, 806}, false, true},
        {"Jahr - 1;Jahr - 1;Pfeillinks;Das Auswertungsjahr um 1 Jahr reduzieren;", jahre, {}},
        {"Jahr + 1;Jahr + 1;Pfeilrechts;Das Auswertungsjahr um 1 Jahr erhöhen;", jahre, {}, false, true},
        {"Suchen;Suche<F3>;;Datensuche aufrufen;F3", {}, {411, 710, 711, 802, 803, 804, 806}},
        {"Grafik;&Grafik;Grafik;Die Auswertungsdaten als Geschäftsgrafik anzeigen;ALT+G", {701, 702, 703, 704, 705, 709}, {}},
        {"Export;&Export;Export;Allgemeinen Datenexport durchführen;Alt+E", {}, {801, 802, 803, 806}},
        {"Belegdruck;Belegd&ruck;Drucken;Den aktuellen Beleg als Einzel-Belegdruck ausgeben;Alt+R", {404}, {}, true},
        {"Kontoblatt;&Kontoblatt;;Kontoblatt für das aktuelle Konto anzeigen;Alt+K", {401, 411, 705, 706, 707, 708, 709, 710, 804},
         {}, true},
        {"KontenNachweis;Konten;Drucken;Kontennachweis für eine BWA-Gliederung ausdrucken;", {705}, {}},
        {"KontenNachweis;Konten;Drucken;Kontennachweis für eine UStVA ausdrucken;", {710}, {}},
        {"Erinnerung;Erinner&ung;Erinnerung;Erinnerungsfunktion einstellen;Alt+U", {710}, {}},
        {"Kontenmaske;Konto;Konten;Das aktuelle Konto in der Kontenmaske anzeigen;",
         {401, 403, 411, 706, 707, 708, 709, 710, 804, 805, 807}, {}},
        {"Anlagenmaske;Anlage;Anlagen;Die aktuelle Anlage in der Anlagenmaske anzeigen;", {403, 805}, {}},
        {"GWGMaske;GWG;Anlagen;Die aktuelle Anlage in der GWG-Maske anzeigen;", {807}, {}},
        {"Schließen;;;Arbeitsfenster schließen;", {}, {}, true},
    };
    return liste;
}

}  // namespace

// Codes must be unique, because the lookup takes the first match. The texts are UTF-8 and go
// through t() on their way into the state. An empty table name marks a list without a master table
// here.
const std::vector<Listentyp>& Listentypen()
{
    static const std::vector<Listentyp> tabelle = {
        {401, "Konten-Liste", "ListeKonten", "Konto", "Konten", false, 285},
        {402, "Vorlagen-Liste", "ListeVorlagen", "Vorl", "Buchungsvorlagen", false, 290},
        {403, "Anlagen-Liste", "ListeAnlagen", "Anlg", "Anlagen", false, 292},
        {404, "Journal-Liste", "Journal", "Jour", "Journal", false, 215},
        {405, "EG-Liste", "Journal", "EGJour", "Journal", false, 217},
        {411, "GuV", "GuV", "", "", true, 298},
        {701, "Einzelkennziffer", "Einzelkennziffer", "Jahreswerte", "Konten", true, 270},
        {702, "Jahresumsatz", "Jahresumsatz", "Jahreswerte", "Konten", true, 275},
        {703, "Kostenstellen", "Kostenstellen", "Jahreswerte", "Journal", true, 280},
        {704, "Kostenstelle-Kreuztabelle", "Kostenkreuz", "Kostenkreuztabelle", "Journal", true, 282},
        {705, "BWA", "BWA", "", "Konten", true, 250},
        {706, "Summen- u. Saldenliste", "SuSa", "SuSa", "Konten", false, 235},
        {707, "Kontenaufteilung", "Kontenaufteilung", "Konto", "Konten", false, 260},
        {709, "Budget", "Budget", "", "Konten", true, 245},
        {710, "UStVA", "UStVA", "", "Konten", true, 240},
        {711, "UStVA-Jahreswerte", "UStVA", "UStJahr", "", true, 301},
        {801, "Hochzählautomatik", "Hochzählautomatik", "Jour", "Journal", false, 135},
        {802, "Dauerbuchungen", "Dauerbuchungen", "BuchungsKontrolle", "", true, 120},
        {803, "Abschreibungen", "Abschreibungen", "BuchungsKontrolle", "", true, 130},
        {804, "HAB", "HAB", "HAB", "", true, 230},
        {805, "Anlagenspiegel", "Anlagenspiegel", "Anlag", "Anlagen", true, 295},
        {806, "Stapelbuchungen", "Stapelbuchungen", "Jour", "Journal", false, 135},
        {807, "GWG-Liste", "ListeAnlagen", "ListeGWG", "GWG", false, 296},
        {7002, "JournalHistorie", "Historie", "HistorieJahresliste", "", false, 222},
    };
    return tabelle;
}

// The pointer leads into the static table, so it stays valid and must not be deleted. The row
// found for 708 carries Code 707; a caller that has to tell the two apart must keep its own code.
const Listentyp* ListentypVon(int16_t code)
{
    if (code == Listenarten::KontenaufteilungUSt)
        code = Listenarten::Kontenaufteilung;
    for (const Listentyp& l : Listentypen())
        if (l.Code == code)
            return &l;
    return nullptr;
}

// An unknown code gives false, the same answer as a record list.
bool IstBerechneteListe(int16_t code)
{
    const Listentyp* l = ListentypVon(code);
    return l && l->Berechnet;
}

// Works in three layers whose order matters: defaults and cleared fields first, then the names
// from the table row, then the query details of the single type. A later layer may overwrite an
// earlier one, as the lock mode does. GruppierungSQL, SortierungGesperrt and NrBegrenzer are not
// part of the reset and are set only in the branches that use them.
void ListeDaten(Listenzustand& z, int16_t code)
{
    using namespace Listenarten;
    const Mandantstatus& m = OffenerMandant();
    z.Listenart = code;
    z.SortRichtung = QStringLiteral("ASC");
    z.Sperrmodus = 4;
    z.Hilfetext = t("Blättern in den vorhandenen Daten");
    z.Jahr = m.AktuellesBuchungsjahr;
    z.Listenname.clear();
    z.Symbolname.clear();
    z.Reportname.clear();
    z.Tabelle.clear();
    z.GrundSQL.clear();
    z.GrundSQLWerte.clear();
    z.Grundbedingung.clear();
    z.GrundbedingungWerte.clear();
    z.SortFeld.clear();
    z.Suchfeld.clear();
    z.SortierungVorgabe.clear();
    z.ErwSortierung.clear();
    z.Videofeld.clear();
    z.StammArt = 0;
    z.Hilfekontext = 0;

    // For an unknown code the fields cleared above simply stay empty.
    if (const Listentyp* l = ListentypVon(code)) {
        z.Listenname = t(l->Listenname);
        z.Symbolname = t(l->Symbolname);
        z.Reportname = t(l->Reportname);
        z.Tabelle = t(l->Tabelle);
        z.Hilfekontext = l->Hilfe;
    }
    switch (code) {
    case Kontenliste:
    case SummenSalden:
    case Kontenaufteilung:
        z.SortFeld = QStringLiteral("Konten.KontoNr");
        z.GrundSQL = KontenAbfrageSQL(false);
        // The year is written into the condition as text, for example "(Kontenwerte.Buchungsjahr =
        // 2024)". A later change of Jahr in the state does not reach it by itself.
        z.Grundbedingung = QStringLiteral("(Kontenwerte.Buchungsjahr = ") + QString::number(m.AktuellesBuchungsjahr) + u')';
        z.Suchfeld = z.SortFeld;
        z.Videofeld = QStringLiteral("Bezeichnung");
        z.StammArt = 401;
        break;
    case Vorlagenliste:
        z.GrundSQL = QStringLiteral("SELECT * FROM Buchungsvorlagen");
        z.SortFeld = z.Suchfeld = QStringLiteral("Nr");
        z.Videofeld = QStringLiteral("Buchungstext");
        z.StammArt = 3;
        break;
    case Anlagenliste:
        z.GrundSQL = QStringLiteral("SELECT * FROM Anlagen");
        z.SortFeld = z.Suchfeld = QStringLiteral("Nr");
        z.Videofeld = QStringLiteral("Suchname");
        z.StammArt = 4;
        break;
    case Journalliste:
    case EGListe:
    case Hochzaehlautomatik:
    case Stapelbuchungen:
        z.GrundSQL = JournalAbfrageSQL(Journalabfrage::Journalansicht);
        z.SortierungVorgabe = z.ErwSortierung = JournalSortierung;
        z.GruppierungSQL.clear();
        z.SortierungGesperrt = false;
        z.Videofeld = QStringLiteral("BuchungText");
        z.NrBegrenzer = QStringLiteral("'");
        // Keeps only bookings with a VAT id. Trim also drops ids made of blanks, and a NULL id
        // fails the comparison as well.
        if (code == EGListe)
            z.Grundbedingung = QStringLiteral("Trim(UStIdNr) <> ''");
        // These two lists leave the default lock mode and take the one set for the program.
        if (code == Hochzaehlautomatik || code == Stapelbuchungen)
            z.Sperrmodus = Programm().Satzsperrmodus;
        break;
    case Kostenkreuztabelle:
        // For a split booking the cost centre is taken from the split row, otherwise from the
        // journal row. The "none" value must match the type of the column, hence '' for text and 0
        // for numbers.
        z.Grundbedingung = QStringLiteral("(IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) <> ")
                           + (m.KostenstelleAlsText ? QStringLiteral("''") : QStringLiteral("0")) + u')';
        break;
    case GWGListe:
        // The account name comes from a subselect and not a join, so an item whose account is not
        // found still appears, with an empty name.
        z.GrundSQL = QStringLiteral("SELECT GWG.*, (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = GWG.KontoNr) AS "
                                    "Kontenbezeichnung FROM GWG");
        z.SortFeld = z.Suchfeld = QStringLiteral("Nr");
        z.SortierungVorgabe = z.ErwSortierung = QStringLiteral("KontoNr ASC, Anschaffungsdatum ASC, Nr ASC");
        z.Videofeld = QStringLiteral("Suchname");
        z.StammArt = 108;
        break;
    case Journalhistorie:
        z.GrundSQL = JournalAbfrageSQL(Journalabfrage::Historienansicht);
        // The refresh appends the direction, which thus applies to the last field only.
        z.SortFeld = QStringLiteral("JournalHistorie.LfdNr ASC, LfdNrHistorie");
        z.Videofeld = QStringLiteral("BuchungText");
        z.SortierungGesperrt = true;
        break;
    default:
        break;
    }
    // Built from the list name and therefore only possible after the table lookup: 705 gives
    // "MenuBWAV31.cb2". Renaming a list in the table also changes the file name asked for here.
    z.Menüdatei = code == UStVA ? QStringLiteral("MenuUStVA23.cb2") : QStringLiteral("Menu") + z.Listenname + QStringLiteral("V31.cb2");
}

// Walks the tool table once and keeps what fits the code. For 806 the result is the entries
// Abschluss and Löschen, an empty entry and Schließen.
QString Werkzeugtext(int16_t listenart)
{
    const int16_t art = listenart == Listenarten::KontenaufteilungUSt ? Listenarten::Kontenaufteilung : listenart;
    QStringList einträge;
    // Adds a separator only after a real entry, so the bar neither starts with one nor shows two
    // in a row. For 802 the one after DruckenTabelle and the one before Schließen fall together.
    auto trenner = [&] {
        if (!einträge.isEmpty() && !einträge.last().isEmpty())
            einträge << QString();
    };
    for (const Werkzeug& w : Werkzeuge()) {
        // A filled Nur decides alone. With both sets empty the tool belongs to every list, which
        // is how Schließen ends each bar and keeps a separator from standing last.
        const bool hat = w.Nur.empty() ? !w.Ohne.count(art) : w.Nur.count(art) > 0;
        if (!hat)
            continue;
        if (w.TrennerDavor)
            trenner();
        einträge << QString::fromUtf8(w.Eintrag);
        if (w.TrennerDanach)
            trenner();
    }
    return einträge.join(u'|');
}

QStringList Zeitraumeinträge()
{
    // ZeitraumListe wants a variable for the index; its value after the call is not used.
    int16_t index = 0;
    return ZeitraumListe(index, true, true);
}

// Works in fiscal months 1 to 12 first and turns them into calendar months only at the end, so
// year, month and quarter share one conversion.
std::optional<std::pair<Date, Date>> DatumsbereichAusZeitraum(int16_t zeitraum)
{
    int a = 0, b = 0;
    if (zeitraum == 0) {
        a = 1;
        b = 12;
    } else if (zeitraum >= 1 && zeitraum <= 12) {
        a = b = zeitraum;
    } else if (zeitraum >= 13 && zeitraum <= 16) {
        // Quarter codes to fiscal months: 13 gives 1 to 3, 14 gives 4 to 6, 16 gives 10 to 12.
        a = 3 * zeitraum - 38;
        b = 3 * zeitraum - 36;
    } else {
        return std::nullopt;
    }
    const Mandantstatus& m = OffenerMandant();
    // First calendar month of the fiscal year; without a deviating start it is January and the
    // conversion below changes nothing.
    const int s = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat : 1;
    const int y = m.AktuellesBuchungsjahr;
    // The booking year is the year in which the fiscal year begins. With a start in April, fiscal
    // month 10 becomes 4 + 10 - 1 = 13, thus January of the following year. The sum is at most 23,
    // so taking off 12 once is enough.
    auto kalender = [&](int fiskal, int& jahr) {
        int monat = s + fiskal - 1;
        jahr = y;
        if (monat > 12) {
            monat -= 12;
            ++jahr;
        }
        return monat;
    };
    int jv = 0, jb = 0;
    // These calls also fill jv and jb, so they must come before the dates are built. The last day
    // is looked up with the year of the end month, which gets February right in leap years.
    const int mv = kalender(a, jv), mb = kalender(b, jb);
    return std::make_pair(Date::fromYmd(jv, mv, 1), Date::fromYmd(jb, mb, Date::daysInMonth(jb, mb)));
}

QString ZeitraumSchlüssel(int16_t listenart)
{
    // Both forms of the account split share one stored period, under "KontenAuswertung707".
    if (listenart == Listenarten::KontenaufteilungUSt)
        listenart = Listenarten::Kontenaufteilung;
    return QStringLiteral("KontenAuswertung") + QString::number(listenart);
}

QString MonateText(int16_t von, int16_t bis)
{
    return QString::number(von) + u',' + QString::number(bis);
}

void MonateLesen(const QString& text, int16_t& von, int16_t& bis)
{
    // The defaults are set first, so every early exit leaves the whole year.
    von = 1;
    bis = 12;
    const QStringList teile = text.split(u',');
    if (teile.size() != 2)
        return;
    bool ok1 = false, ok2 = false;
    const int v = teile[0].trimmed().toInt(&ok1), b = teile[1].trimmed().toInt(&ok2);
    // Both numbers are taken over or neither: "0,6" or "4,x" gives 1 and 12, not a mix of stored
    // and default months.
    if (ok1 && ok2 && v >= 1 && v <= 12 && b >= 1 && b <= 12) {
        von = int16_t(v);
        bis = int16_t(b);
    }
}

// The key hangs on the list name and not on the code, so a renamed list no longer finds the sort
// stored for it.
QString SortierungSchlüssel(const QString& listenname)
{
    return QStringLiteral("ErweiterteSortierung") + listenname;
}
