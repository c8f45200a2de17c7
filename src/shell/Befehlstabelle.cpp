/*
 * Holds what each command key of the main window does, as data instead of code. The rows are built
 * once, on the first request, and stay unchanged for the rest of the run. MDIForm1 looks a key up
 * here, tests the precondition of the row and then acts on its target: it calls the factory or
 * command registered under the form name, or carries the command out itself. A row therefore works
 * only together with its counterpart, which is either a registration under exactly the same name
 * or a branch in befehlAusTabelle.
 */
#include "shell/Befehlstabelle.h"

namespace {

// Reads the literals as UTF-8 whatever the system's code page is. Many keys and form names contain
// umlauts, and a wrong decoding would make their exact comparison fail.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Turns one line of the table into a definition. The arguments go by position, and form, title and
// name are all plain strings, so the compiler does not notice when two of them are swapped. The
// braces around the keys allow several for one row: AktiverMandant, MandantSuchname and
// StammdatenMandanten-Wechsel all open the same dialog.
Befehlsdefinition zeile(std::initializer_list<const char*> schlüssel, int recht, Vorbedingung vor, Befehlsziel ziel,
                        const char* form, QVariant daten, const char* titel, const char* name)
{
    Befehlsdefinition d;
    for (const char* s : schlüssel)
        d.Schlüssel << u8(s);
    // Rights start at 0, which is a real right, used by BuchenBearbeiten. Having none is expressed
    // by -1.
    d.Recht = recht;
    d.Vor = vor;
    d.Ziel = ziel;
    d.Form = u8(form);
    d.Daten = std::move(daten);
    d.Titel = u8(titel);
    d.Name = u8(name);
    return d;
}

// Lists all rows. Rows for master data and lists have the precondition Keine although they name a
// right, because the dispatcher passes it on when it opens the window. OptionenAllgemeines and
// OptionenVariableDatenstrukturen also combine Keine with a right; the dispatcher tests 49 and 51
// there as fixed numbers, so a change here must be made there too. Rows may share a form and
// differ in their data: StammdatenMandantlöschen tests right 44, closes the windows and opens
// MandantWechselForm with 2, where the change of client passes 0 and a new client 1.
std::vector<Befehlsdefinition> bauen()
{
    using V = Vorbedingung;
    using Z = Befehlsziel;
    // An invalid QVariant, for rows that carry no data. Master data and list rows must not use it:
    // the dispatcher turns their data into a number with toInt(), and an invalid value would
    // become 0. The result is then narrowed to 16 bits, so numbers have to stay below 32768.
    const QVariant k;
    std::vector<Befehlsdefinition> t = {
        zeile({"BuchenBearbeiten"}, 0, V::Recht, Z::Einzelfenster, "Buchungsmaske", k, "", "Buchen"),
        zeile({"BuchenTabelle"}, 1, V::Recht, Z::Einzelfenster, "BuchungsTabelle", k, "", "Buchungstabelle"),
        zeile({"StammdatenKonten"}, 34, V::Keine, Z::Stammdaten, "StammMaske", 1, "Konten", "Konten"),
        zeile({"StammdatenVorlagen"}, 36, V::Keine, Z::Stammdaten, "StammMaske", 3, "Vorlagen", "Vorlagen"),
        zeile({"StammdatenKostenstellen"}, 38, V::Keine, Z::Stammdaten, "StammMaske", 5, "Kostenstellen", "Kostenstellen"),
        zeile({"StammdatenUStKürzel"}, 40, V::Keine, Z::Stammdaten, "StammMaske", 106, "Umsatzsteuerkürzel", "Umsatzsteuerkürzel"),
        zeile({"StammdatenAnlagegüter"}, 37, V::Keine, Z::Stammdaten, "StammMaske", 4, "Anlagen", "Anlagen"),
        zeile({"StammdatenMandantenAllgemein"}, 41, V::Keine, Z::Stammdaten, "StammMaske", 107, "Mandant", "Mandant"),
        zeile({"StammdatenGliederungstexte"}, 39, V::Recht, Z::Einzelfenster, "GliederungsMaske", k, "", "Gliederungstexte"),
        zeile({"GWGBearbeiten"}, 37, V::Keine, Z::Stammdaten, "StammMaske", 108, "Geringwertige Wirtschaftsgüter", "Geringwertige Wirtschaftsgüter"),
        zeile({"AuswertenKontenplan"}, 29, V::Keine, Z::Liste, "StammTabellen", 401, "Konten", "Kontenplan"),
        zeile({"AuswertenVorlagenliste"}, 30, V::Keine, Z::Liste, "StammTabellen", 402, "Vorlagen", "Vorlagenliste"),
        zeile({"AuswertenAnlagenliste"}, 31, V::Keine, Z::Liste, "StammTabellen", 403, "Anlagenliste", "Anlagenliste"),
        zeile({"GWGListe"}, 31, V::Keine, Z::Liste, "StammTabellen", 807, "Anlagen", "GWG-Liste"),
        zeile({"AuswertenJournal"}, 15, V::Keine, Z::Liste, "StammTabellen", 404, "Journal-Liste", "Journal-Liste"),
        zeile({"Buchungshistorie"}, 15, V::Keine, Z::Liste, "StammTabellen", 7002, "Buchungshistorie", "Buchungshistorie"),
        zeile({"AuswertenEGListen"}, 16, V::Keine, Z::Liste, "StammTabellen", 405, "EG-Liste", "EG-Liste"),
        zeile({"AuswertenEinzelkennziffer"}, 25, V::Keine, Z::Liste, "StammTabellen", 701, "Einzelkennziffer", "Einzelkennziffer"),
        zeile({"AuswertenJahresumsatz"}, 26, V::Keine, Z::Liste, "StammTabellen", 702, "Jahresumsatz", "Jahresumsatz"),
        zeile({"AuswertenKostenstellen"}, 27, V::Keine, Z::Liste, "StammTabellen", 703, "Kostenstellen", "Kostenstellen-Auswertung"),
        zeile({"AuswertenKostenstellenKreuztabelle"}, 28, V::Keine, Z::Liste, "StammTabellen", 704, "Kreuztabelle", "Kreuztabelle"),
        zeile({"AuswertenBWA"}, 23, V::Keine, Z::Liste, "StammTabellen", 705, "", "BWA"),
        zeile({"AuswertenSuSa"}, 20, V::Keine, Z::Liste, "StammTabellen", 706, "", "Summen- und Saldenliste"),
        zeile({"AuswertenKontenaufteilung"}, 24, V::Keine, Z::Liste, "StammTabellen", 707, "", "Kontenaufteilung"),
        zeile({"AuswertenBudget"}, 22, V::Keine, Z::Liste, "StammTabellen", 709, "", "Budget"),
        zeile({"GuVJahresverlauf"}, 17, V::Keine, Z::Liste, "StammTabellen", 411, "", "GuV-Jahresverlauf"),
        zeile({"AuswertenUStVA"}, 21, V::Keine, Z::Liste, "StammTabellen", 710, "", "Umsatzsteuer-Voranmeldung"),
        zeile({"UStVAJahresübersicht"}, 21, V::Keine, Z::Liste, "StammTabellen", 711, "", "UStVA-Jahresübersicht"),
        zeile({"BuchenHochzählautomatik"}, 4, V::Keine, Z::Liste, "StammTabellen", 801, "Hochzählautomatik", "Hochzählautomatik"),
        zeile({"BuchenDauerbuchungen"}, 2, V::Keine, Z::Liste, "StammTabellen", 802, "Dauerbuchungen", "Dauerbuchungen"),
        zeile({"BuchenAbschreibungen"}, 3, V::Keine, Z::Liste, "StammTabellen", 803, "Abschreibungen", "Abschreibungen"),
        zeile({"BuchenStapelbearbeitung"}, 11, V::Keine, Z::Liste, "StammTabellen", 806, "Stapelbearbeitung", "Stapelbearbeitung"),
        zeile({"AuswertenHAB"}, 19, V::Keine, Z::Liste, "StammTabellen", 804, "Hauptabschlussübersicht", "Hauptabschlussübersicht"),
        zeile({"AuswertenAnlagenspiegel"}, 32, V::Keine, Z::Liste, "StammTabellen", 805, "Anlagenspiegel", "Anlagenspiegel"),
        zeile({"AuswertenKontoblatt"}, 14, V::Recht, Z::Einzelfenster, "Kontoblatt", k, "", "Kontoblatt"),
        zeile({"BuchenBuchungsprüfung"}, 13, V::Recht, Z::Behalten, "BuchungsPrüfung", k, "", "Buchungsprüfung"),
        zeile({"AuswertenGuV"}, 17, V::Recht, Z::NeuesFenster, "GuvBilanz", true, "", "Gewinn u. Verlust"),
        zeile({"AuswertenBilanz"}, 18, V::Recht, Z::NeuesFenster, "GuvBilanz", false, "", "Bilanz"),
        zeile({"AuswertenEA"}, 33, V::Recht, Z::NeuesFenster, "GrafikEA", k, "", "Grafische Gesamtübersicht"),
        zeile({"Nächstes Fenster"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"Schriftart"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"AktiverMandant", "MandantSuchname", "StammdatenMandanten-Wechsel"}, 42, V::RechtOhneFenster, Z::Dialog,
              "MandantWechselForm", 0, "", "Mandanten-Wechsel"),
        zeile({"StammdatenMandantNeu"}, 43, V::RechtOhneFenster, Z::Dialog, "MandantWechselForm", 1, "", "Neuen Mandanten anlegen"),
        zeile({"StammdatenMandantlöschen"}, 44, V::RechtOhneFenster, Z::Dialog, "MandantWechselForm", 2, "", "Mandanten löschen"),
        zeile({"Buchungsjahr", "BuchenBuchungsjahr"}, 12, V::Recht, Z::Dialog, "BuchungsjahrWechsel", k, "", "Jahreswechsel / Monatsabschluss"),
        zeile({"ImportQZ-Buch"}, 5, V::RechtOhneFenster, Z::Dialog, "ImportQZBuch", k, "", "Import QZ-Buch"),
        zeile({"ImportQZ-Kasse"}, 6, V::RechtOhneFenster, Z::Dialog, "ImportQZProg", 1, "", "Import QZ-Kasse"),
        zeile({"ImportQZ-Fakt"}, 7, V::RechtOhneFenster, Z::Dialog, "ImportQZProg", 2, "", "Import QZ-Fakt"),
        zeile({"ImportQZ-DTA"}, 8, V::RechtOhneFenster, Z::Dialog, "ImportQZProg", 3, "", "Import QZ-DTA"),
        zeile({"ImportFremddaten"}, 9, V::RechtOhneFenster, Z::Dialog, "ImportFremddaten", k, "", "Import Fremddaten"),
        zeile({"ImportKontoauszug"}, 10, V::RechtOhneFenster, Z::Dialog, "ImportKontoauszug", k, "", "Import Kontoauszug"),
        zeile({"OptionenAllgemeines"}, 49, V::Keine, Z::Eigen, "OptionenAllgemeines", k, "", "Allgemeine Optionen"),
        zeile({"Benutzeranmeldung"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"ReparaturKomprimieren"}, 48, V::RechtOhneFenster, Z::Eigen, "", k, "", ""),
        zeile({"ReparaturReorganisation"}, 48, V::RechtOhneFenster, Z::Eigen, "", k, "", ""),
        zeile({"ReparaturGrundwerte"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"ReparaturReparieren"}, 48, V::RechtOhneFenster, Z::Eigen, "", k, "", ""),
        zeile({"ReparaturUmkopieren"}, 48, V::RechtOhneFenster, Z::Eigen, "", k, "", ""),
        zeile({"OptionenDatensicherung"}, 53, V::RechtOhneFenster, Z::Fremdbefehl, "Datensicherung", k, "", "Datensicherung"),
        zeile({"OptionenDatenrücksicherung"}, 54, V::RechtOhneFenster, Z::Fremdbefehl, "Datenrücksicherung", k, "", "Datenrücksicherung"),
        zeile({"OptionenJournalsicherung"}, 55, V::RechtOhneFenster, Z::Dialog, "JournalSicherung", true, "", "Journal sichern"),
        zeile({"OptionenJournalrücksicherung"}, 56, V::RechtOhneFenster, Z::Dialog, "JournalSicherung", false, "", "Journal rücksichern"),
        zeile({"OptionenWährungsangaben", "Hauptwährung"}, 50, V::RechtOhneFenster, Z::Dialog, "Währungsangaben", k, "", "Währungsangaben"),
        zeile({"OptionenVariableDatenstrukturen"}, 51, V::Keine, Z::Eigen, "VariableStrukturen", k, "", "Variable Datenstrukturen"),
        zeile({"OptionenDatenlaufwerk"}, 52, V::RechtOhneFenster, Z::Dialog, "DatenLWEinstellen", k, "", "Datenlaufwerk"),
        zeile({"ErweitertesSicherheitskonzept"}, 52, V::RechtOhneFenster, Z::Dialog, "Sicherheitskonzept", k, "", "Erweitertes Sicherheitskonzept"),
        zeile({"StammdatenKonten-Budget"}, 35, V::RechtOhneFenster, Z::Dialog, "Planzahlen", false, "", "Konten-Budget"),
        zeile({"KostenstellenBudget"}, 35, V::RechtOhneFenster, Z::Dialog, "Planzahlen", true, "", "Kostenstellen-Budget"),
        zeile({"StammdatenBuchungsjahrlöschen"}, 45, V::RechtOhneFenster, Z::Eigen, "", k, "", ""),
        zeile({"StammdatenMandanten-Konsolidierung"}, 46, V::RechtOhneFenster, Z::Dialog, "MandantKonsolidieren", k, "", "Mandanten-Konsolidierung"),
        zeile({"StammdatenArchivierung"}, 47, V::RechtOhneFenster, Z::Dialog, "Archivierung", k, "", "Archivierung"),
        zeile({"Ende"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"miÜberlappend"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"miUntereinander"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"miNebeneinander"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"miSymboleanordnen"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"miAlleschließen"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"Hilfethemen"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"SucheninderHilfe"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"Direkthilfe"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"Infoüber"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"OptionenMenuanpassen"}, 58, V::Recht, Z::Eigen, "", k, "", ""),
        zeile({"OptionenWebupdate"}, 59, V::RechtOhneFenster, Z::Fremdbefehl, "WebUpdateStarten", k, "", "Web-Update"),
        zeile({"OptionenMenupersonalisiert"}, 57, V::Recht, Z::Eigen, "", k, "", ""),
        zeile({"mpklein", "mpgross"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"mpTextaus", "mpTextlinks", "mpTextrechts", "mpTextoben", "mpTextunten"}, -1, V::Keine, Z::Eigen, "", k, "", ""),
        zeile({"mTextanpassen"}, -1, V::Keine, Z::Eigen, "TexteSymbolleiste", k, "", "Texte ändern"),
    };
    return t;
}

} // namespace

// Hands out a reference, not a copy, so that BefehlSuchen can return pointers to the rows
// themselves.
const std::vector<Befehlsdefinition>& Befehlstabelle()
{
    // Built on the first call and not at program start, so it does not depend on the order in
    // which global objects are set up. Since the vector is constant, its rows never move and a
    // pointer to one stays valid until the program ends.
    static const std::vector<Befehlsdefinition> t = bauen();
    return t;
}

// Goes through the rows from the top and returns the first that contains the key. A key entered
// twice would therefore always reach the upper row, and the lower one would have no effect for it.
// The pointer belongs to the table and must not be deleted. Several keys can lead to one row, as
// mpklein and mpgross do, which is why the dispatcher decides such cases by the key it was given
// and not by the row.
const Befehlsdefinition* BefehlSuchen(const QString& schlüssel)
{
    // The key must equal a whole entry of the list: Buchungsjahr finds the row it shares with
    // BuchenBuchungsjahr, while buchungsjahr or Buchung finds nothing.
    for (const Befehlsdefinition& d : Befehlstabelle())
        if (d.Schlüssel.contains(schlüssel, Qt::CaseSensitive))
            return &d;
    // For an unknown key Befehl counts nothing and befehlAusTabelle returns false.
    return nullptr;
}
