/*
 * Builds, extends, stores and loads the menu layout, a set of named bands that hold tools, plus a
 * collection of tools the user can add to bars. Entwurfslayout creates the built-in layout from
 * tables, and LayoutErgänzen adds further entries to a layout without doubling them. AlsJson and
 * AusJson convert a layout to and from JSON, and a separate pair does so for the usage counts.
 * MenülayoutLaden and MenülayoutSpeichern tie these to two files in the local directory. Bands and
 * tools are found by Name throughout, so a Name must stay stable across tables, additions and
 * saved files.
 */
#include "shell/Menuelayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/Dateien.h"
#include "core/Programmstatus.h"

namespace {

// One line of the built-in tables, later turned into a Werkzeug by bandAus. The rows are filled by
// position, so a change in the order of these fields silently shifts five text columns. The texts
// are UTF-8.
struct Zeile {
    // The key for searches within a band. The same name may stand in several bands, for example in
    // a menu and on the main tool bar.
    const char* name;
    // Not unique: five entries of the Reparatur menu share 380. A tool therefore can't be told
    // from its neighbours by this number.
    int id;
    // May contain & before the mnemonic letter; OhneUnd strips it for plain display.
    const char* beschriftung;
    const char* text;
    const char* symbol;
    // The Name of another band that belongs to this entry, or empty. "BuchenImport" names
    // "Import", which has to exist as a band in the same layout.
    const char* unterband;
};

// Accepts null and gives an empty string for it, which the optional columns of the collection
// table rely on in other calls too.
QString u8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Turns a table into a band, keeping the order of the rows. Fields without a column, such as
// visibility, category and short-cut, keep the defaults of Band and Werkzeug.
Band bandAus(const char* name, const char* beschriftung, Bandart art, std::initializer_list<Zeile> zeilen)
{
    Band b;
    b.Name = u8(name);
    b.Beschriftung = u8(beschriftung);
    b.Art = art;
    for (const Zeile& z : zeilen) {
        Werkzeug w;
        w.Name = u8(z.name);
        w.Id = z.id;
        w.Beschriftung = u8(z.beschriftung);
        w.Beschreibung = u8(z.text);
        w.Symbol = u8(z.symbol);
        w.Unterband = u8(z.unterband);
        // Both must be empty. "Hilfstext" in the status bar has a name but no caption and so stays
        // an ordinary tool instead of becoming a separator.
        if (w.Name.isEmpty() && w.Beschriftung.isEmpty())
            w.Art = Werkzeugart::Trenner;
        b.Werkzeuge.push_back(w);
    }
    return b;
}

// A separator row of the tables.
constexpr Zeile T(int id) { return Zeile{"", id, "", "", "", ""}; }

// These words are written to the layout file and read back by artAus, so changing one makes bands
// in existing files fall back to Popup. The last return covers a value outside the enumeration.
const char* artName(Bandart a)
{
    switch (a) {
    case Bandart::Menüleiste: return "Menüleiste";
    case Bandart::Popup: return "Popup";
    case Bandart::Statuszeile: return "Statuszeile";
    case Bandart::Symbolleiste: return "Symbolleiste";
    }
    return "Popup";
}

// Reverses artName by trying its result for each kind, so the words are kept in one place. Unknown
// or missing text gives Popup rather than an error. A new kind must be added to this list as well
// as to the switch.
Bandart artAus(const QString& s)
{
    for (Bandart a : {Bandart::Menüleiste, Bandart::Popup, Bandart::Statuszeile, Bandart::Symbolleiste})
        if (s == QString::fromUtf8(artName(a)))
            return a;
    return Bandart::Popup;
}

// The keys must match those in werkzeugAus letter for letter, umlauts included. A mismatch raises
// no error there; the field just comes back with its default.
QJsonObject werkzeugJson(const Werkzeug& w)
{
    QJsonObject o;
    o[QStringLiteral("Name")] = w.Name;
    o[QStringLiteral("Id")] = w.Id;
    o[QStringLiteral("Beschriftung")] = w.Beschriftung;
    o[QStringLiteral("Beschreibung")] = w.Beschreibung;
    o[QStringLiteral("Symbol")] = w.Symbol;
    o[QStringLiteral("Unterband")] = w.Unterband;
    // Whatever is neither separator nor window list is stored as "Knopf", and werkzeugAus treats
    // unknown words the same way.
    o[QStringLiteral("Art")] = w.Art == Werkzeugart::Trenner ? QStringLiteral("Trenner")
                              : w.Art == Werkzeugart::Fensterliste ? QStringLiteral("Fensterliste")
                                                                   : QStringLiteral("Knopf");
    o[QStringLiteral("Kategorie")] = w.Kategorie;
    o[QStringLiteral("Tastenkürzel")] = w.Tastenkürzel;
    o[QStringLiteral("Sichtbar")] = w.Sichtbar;
    o[QStringLiteral("Aktiv")] = w.Aktiv;
    o[QStringLiteral("Markiert")] = w.Markiert;
    return o;
}

// Tolerant by design of QJsonValue: a missing key or a wrong type yields an empty text, 0 or the
// given default, so a tool is produced even from an empty object.
Werkzeug werkzeugAus(const QJsonObject& o)
{
    Werkzeug w;
    w.Name = o.value(QStringLiteral("Name")).toString();
    w.Id = o.value(QStringLiteral("Id")).toInt();
    w.Beschriftung = o.value(QStringLiteral("Beschriftung")).toString();
    w.Beschreibung = o.value(QStringLiteral("Beschreibung")).toString();
    w.Symbol = o.value(QStringLiteral("Symbol")).toString();
    w.Unterband = o.value(QStringLiteral("Unterband")).toString();
    const QString art = o.value(QStringLiteral("Art")).toString();
    w.Art = art == u"Trenner" ? Werkzeugart::Trenner : art == u"Fensterliste" ? Werkzeugart::Fensterliste : Werkzeugart::Knopf;
    w.Kategorie = o.value(QStringLiteral("Kategorie")).toString();
    w.Tastenkürzel = o.value(QStringLiteral("Tastenkürzel")).toString();
    // Absent flags mean visible and active, so an entry that lacks them still appears and can be
    // used.
    w.Sichtbar = o.value(QStringLiteral("Sichtbar")).toBool(true);
    w.Aktiv = o.value(QStringLiteral("Aktiv")).toBool(true);
    w.Markiert = o.value(QStringLiteral("Markiert")).toBool(false);
    return w;
}

// QSaveFile writes to a temporary file and replaces the target on commit. If the disk fills up or
// the program ends halfway, the previous layout file is still there.
bool schreiben(const QString& datei, const QByteArray& inhalt)
{
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure. cancelWriting makes sure the partial content can't replace
    // the old file.
    if (f.write(inhalt) != inhalt.size()) {
        f.cancelWriting();
        return false;
    }
    // The target is replaced at this point, so the result of commit is the real outcome of the
    // whole write.
    return f.commit();
}

// ok separates a file that couldn't be opened from one that is empty, since both return an empty
// array.
QByteArray lesen(const QString& datei, bool& ok)
{
    QFile f(datei);
    ok = f.open(QIODevice::ReadOnly);
    return ok ? f.readAll() : QByteArray();
}

} // namespace

// Returns the first tool with this name, or null. An empty name finds nothing, otherwise it would
// hit the first separator. The pointer refers into Werkzeuge and is void once tools are inserted
// or removed.
Werkzeug* Band::WerkzeugSuchen(const QString& name)
{
    for (Werkzeug& w : Werkzeuge)
        if (!name.isEmpty() && w.Name == name)
            return &w;
    return nullptr;
}

// The search itself changes nothing, so casting const away here is harmless, and the result is
// handed out as const again.
const Werkzeug* Band::WerkzeugSuchen(const QString& name) const { return const_cast<Band*>(this)->WerkzeugSuchen(name); }

// Exact, case-sensitive match on the key, not on the caption; the first hit wins. The pointer is
// void once a band is added or erased.
Band* Menülayout::BandSuchen(const QString& name)
{
    for (Band& b : Bänder)
        if (b.Name == name)
            return &b;
    return nullptr;
}

const Band* Menülayout::BandSuchen(const QString& name) const { return const_cast<Menülayout*>(this)->BandSuchen(name); }

// The text is taken by value because remove changes it in place. "B&WA" becomes "BWA"; a doubled
// && disappears completely too.
QString OhneUnd(QString beschriftung)
{
    return beschriftung.remove(u'&');
}

// Builds a new layout on each call, so the caller may change it freely. The bands come first
// because the collection at the end copies its data from the popups. The additions of
// LayoutErgänzen are not in it.
Menülayout Entwurfslayout()
{
    Menülayout l;
    const auto P = Bandart::Popup;
    // Each entry uses the same word for its own Name and for its Unterband, and all six name a
    // popup added below.
    l.Bänder.push_back(bandAus("Menu Bar", "Hauptmenü", Bandart::Menüleiste, {
        {"Buchen", 100, "&Buchen", "", "", "Buchen"},
        {"Auswerten", 200, "&Auswerten", "", "", "Auswerten"},
        {"Stammdaten", 300, "&Stammdaten", "", "", "Stammdaten"},
        {"Optionen", 400, "&Optionen", "", "", "Optionen"},
        {"Fenster", 500, "Fenster", "", "", "Fenster"},
        {"mi?", 600, "?", "", "", "mi?"},
    }));
    // The popup's own caption is "&Datei", while the entry in the menu bar that leads to it reads
    // "&Buchen". LayoutErgänzen later gives "BuchenBuchungsjahr" a new caption and description.
    l.Bänder.push_back(bandAus("Buchen", "&Datei", P, {
        {"BuchenBearbeiten", 110, "Bearbeiten", "Buchungen in Maskenform bearbeiten", "BuchenMaske", ""},
        {"BuchenTabelle", 115, "Tabelle", "Buchungen in Tabellenform bearbeiten", "BuchenTabelle", ""},
        T(14),
        {"BuchenDauerbuchungen", 120, "Dauerbuchungen", "Dauerbuchungen anhand von speziellen Buchungsvorlagen", "", ""},
        {"BuchenAbschreibungen", 130, "Abschreibungen", "Abschreibungsbuchungen anhand vorhandener AfA-Tabellen", "", ""},
        {"BuchenHochzählautomatik", 135, "Hochzählautomatik", "Beleg-Nr für vorhandene Buchungen im Nachhinein hochzählen", "", ""},
        {"BuchenImport", 140, "&Import aus", "Datenimport in diversen Formaten", "Import", "Import"},
        {"BuchenStapelbearbeitung", 150, "Stapelbearbeitung", "Buchungen im Buchungsstapel bearbeiten (Abschluss, Löschen)", "", ""},
        T(15),
        {"BuchenBuchungsjahr", 160, "Buchungs&jahr einstellen", "Das aktuelle Buchungsjahr einstellen", "", ""},
        {"BuchenBuchungsprüfung", 170, "Buchungsprüfung", "Diverse Buchungsprüfungen", "Prüfen", ""},
        T(16),
        {"Ende", 180, "&Ende", "Programm beenden", "", ""},
    }));
    // All five commands carry Id 380, as does the "StammdatenReparatur" entry that leads here, so
    // Name is what distinguishes them.
    l.Bänder.push_back(bandAus("Reparatur", "&Reparatur", P, {
        {"ReparaturKomprimieren", 380, "&Datenbank komprimieren/reparieren", "Die aktive Mandanten-Datenbank komprimieren bzw. reparieren", "", ""},
        {"ReparaturReorganisation", 380, "&Buchungs-Reorganisation", "Buchungs-Reorganisation (komplette Neuverbuchung der vorhandenen Buchungen)", "", ""},
        T(22),
        {"ReparaturGrundwerte", 380, "&Grundwerte einstellen", "Diverse mandantenbezogene Einstellungen auf Grundwerte zurücksetzen", "", ""},
        {"ReparaturReparieren", 380, "&Alle Datenbanken reparieren", "Alle vorhandenen Mandanten-Datenbanken versuchen zu reparieren", "", ""},
        T(23),
        {"ReparaturUmkopieren", 380, "&Umkopieren in neuen Mandanten", "Den aktiven Mandanten in einen neuen Mandanten komplett umkopieren", "", ""},
    }));
    // Reached through "BuchenImport" in the Buchen popup. The collection refers to these names
    // too, so renaming one here means renaming it there.
    l.Bänder.push_back(bandAus("Import", "&Import aus", P, {
        {"ImportQZ-Buch", 141, "QZ-Buch", "Daten aus einem vorhandenen Mandanten von QZ-Buch oder einem mitgeliefertem Kontenplan importieren", "", ""},
        {"ImportQZ-Kasse", 142, "QZ-Kasse", "Daten aus QZ-Kasse importieren", "", ""},
        {"ImportQZ-Fakt", 143, "QZ-Fakt", "Daten aus QZ-Fakt importieren", "", ""},
        {"ImportQZ-DTA", 144, "QZ-DTA", "Daten aus QZ-DTA importieren", "", ""},
        T(17),
        {"ImportFremddaten", 145, "Fremddaten (Text, Access, dBase)", "Daten in diversen Fremdformaten importieren", "", ""},
        {"ImportKontoauszug", 146, "Kontoauszug", "Buchungsdaten anhand eines gespeicherten Kontoauszugs importieren", "", ""},
    }));
    // LayoutErgänzen inserts by index, counted from this order with separators included: Vorlagen
    // is 2 and Kostenstellen is 4. Moving rows here moves those additions.
    l.Bänder.push_back(bandAus("Stammdaten", "&Stammdaten", P, {
        {"StammdatenKonten", 310, "&Konten", "Sachkonten bearbeiten (Neu / Ändern / Löschen)", "Konten", ""},
        {"StammdatenKonten-Budget", 320, "Konten-Bu&dget", "Vorhandene Budgetwerte für Sachkonten global ändern", "", ""},
        {"StammdatenVorlagen", 330, "&Vorlagen", "Buchungsvorlagen bearbeiten (Neu / Ändern / Löschen)", "Vorlagen", ""},
        {"StammdatenAnlagegüter", 340, "&Anlagegüter", "Anlagegüter bearbeiten (Neu / Ändern / Löschen)", "Anlagen", ""},
        {"StammdatenKostenstellen", 344, "Ko&stenstellen", "Kostenstellen bearbeiten (Neu / Ändern / Löschen)", "Kosten", ""},
        {"StammdatenGliederungstexte", 346, "&Gliederungstexte", "Gliederungstexte für GuV/Bilanz-Gliederungen bearbeiten", "Gliederung", ""},
        {"StammdatenUStKürzel", 348, "&Umsatzsteuerkürzel", "Umsatzsteuerkürzel bearbeiten (Neu / Ändern / Löschen)", "UStKürzel", ""},
        T(24),
        {"StammdatenMandantenAllgemein", 350, "&Mandanten Allgemeine Angaben", "Allgemeine Mandanten-Angaben bearbeiten (Anschrift, Steuer-Nr etc.)", "", ""},
        {"StammdatenMandanten-Wechsel", 355, "Mandanten-&Wechsel", "Aktiven Mandanten wechseln", "Mandant", ""},
        {"StammdatenMandantNeu", 360, "&Neuen Mandanten anlegen", "Neuen Mandanten anlegen", "", ""},
        {"StammdatenMandantlöschen", 365, "Mandanten &Löschen", "Vorhandenen Mandanten löschen", "", ""},
        {"StammdatenBuchungsjahrlöschen", 370, "Buchungsjahr löschen", "Ein komplettes Buchungsjahr für den aktiven Mandanten löschen", "", ""},
        {"StammdatenMandanten-Konsolidierung", 375, "Mandanten-K&onsolidierung", "Kontenwerte aus verschiedenen Mandanten für Auswertungen zusammenfassen", "", ""},
        {"StammdatenArchivierung", 377, "Archivierung", "Erzeugt für ein Geschäftsjahr Dateiausgaben zur Archivierung oder Prüfungszwecken", "", ""},
        T(25),
        {"StammdatenReparatur", 380, "&Reparatur", "Reparatur-Funktionen", "Reparatur", "Reparatur"},
    }));
    // Counting from 0, "OptionenDatenlaufwerk" is 6 and the separator after it 7, the place where
    // LayoutErgänzen inserts. The entry for this customise dialog is appended there as well.
    l.Bänder.push_back(bandAus("Optionen", "&Optionen", P, {
        {"OptionenAllgemeines", 405, "&Allgemeines", "Allgemeine Einstellungen vornehmen", "Optionen", ""},
        {"OptionenWährungsangaben", 850, "Währungsangaben", "Währungsangaben einstellen", "", ""},
        {"OptionenEuroassistent", 430, "Euro-Assistent", "Euro-Assistent zur Euro-Umstellung", "", ""},
        {"OptionenBelegorientiert", 410, "Belegorientiert", "Info ob belegorientiert gebucht wird", "", ""},
        {"OptionenVariableDatenstrukturen", 420, "&Variable Datenstrukturen", "Variable Feldlängen für einige Datenfelder (Beleg-Nr, Ident-Nr etc.)", "", ""},
        T(19),
        {"OptionenDatenlaufwerk", 440, "&Datenlaufwerk", "Einstellung des zu verwendenden Ordners für den Mandaten-Zugriff", "Datenlaufwerk", ""},
        T(20),
        {"OptionenDatensicherung", 450, "&Datensicherung", "Datensicherung", "Sichern", ""},
        {"OptionenDatenrücksicherung", 460, "Datenr&ücksicherung", "Datenrücksicherung", "Rücksichern", ""},
        T(21),
        {"OptionenJournalsicherung", 470, "&Journal sichern", "Nur Journalbuchungen sichern", "", ""},
        {"OptionenJournalrücksicherung", 480, "J&ournal rücksichern", "Nur Journalbuchungen zurücksichern", "", ""},
    }));
    l.Bänder.push_back(bandAus("Fenster", "Fenster", P, {
        {"miÜberlappend", 510, "Überlappend", "Geöffnete Arbeitsfenster überlappend anordnen", "FensterGestapelt", ""},
        {"miUntereinander", 510, "Untereinander", "Geöffnete Arbeitsfenster untereinander anordnen", "FensterUntereinander", ""},
        {"miNebeneinander", 510, "Nebeneinander", "Geöffnete Arbeitsfenster nebeneinander anordnen", "FensterNebeneinander", ""},
        {"miSymboleanordnen", 520, "Symbole anordnen", "Minimierte Arbeitsfenstersymbole neu anordnen", "", ""},
        {"miAlleschließen", 530, "Alle schließen", "Alle offenen Fenster schließen", "", ""},
        {"miFensterliste", 75, "", "", "", ""},
    }));
    // The tables have no column for the kind, so the window list is marked afterwards. back()
    // reaches the right tool as long as "miFensterliste" remains the last row of this popup.
    l.BandSuchen(QStringLiteral("Fenster"))->Werkzeuge.back().Art = Werkzeugart::Fensterliste;
    l.Bänder.push_back(bandAus("mi?", "?", P, {
        {"Hilfethemen", 540, "&Hilfethemen...", "Hilfsübersicht anzeigen", "Hilfe", ""},
        {"SucheninderHilfe", 550, "&Suchen in der Hilfe...", "Suchen in der Hilfe", "", ""},
        {"Direkthilfe", 560, "&Direkthilfe", "Direkthilfe", "Direkthilfe", ""},
        T(18),
        {"Infoüber", 570, "Info über...", "Infofenster anzeigen", "", ""},
    }));
    // The help text and the date have no caption but do have names, which keeps them from being
    // taken for separators.
    l.Bänder.push_back(bandAus("msb", "Statuszeile", Bandart::Statuszeile, {
        {"Hilfstext", 70, "", "", "", ""},
        {"Buchungsjahr", 71, "Jahr", "Aktuell eingestelltes Buchungsjahr (Wechsel per Mausklick)", "", ""},
        {"AktiverMandant", 73, "Mandant", "Aktueller Mandant (Wechsel per Mausklick)", "", ""},
        {"MandantSuchname", 74, "Suchname", "Aktueller Mandant-Suchname (Wechsel per Mausklick)", "", ""},
        {"Hauptwährung", 75, "Währung", "Eingestellte Hauptwährung", "", ""},
        {"Datum", 76, "", "Aktuelles Tagesdatum", "", ""},
    }));
    // Repeats names and Ids of the menu entries with short captions free of &. Since searches work
    // per band, the doubled names don't collide. The customise dialog looks for this band's Name
    // to refuse deletion, and its reset restores this list.
    l.Bänder.push_back(bandAus("mtbHauptleiste", "Funktionsleiste", Bandart::Symbolleiste, {
        {"BuchenBearbeiten", 110, "Buchen", "Buchungen in Maskenform bearbeiten", "BuchenMaske", ""},
        {"StammdatenKonten", 310, "Konten", "Sachkonten bearbeiten (Neu / Ändern / Löschen)", "Konten", ""},
        {"StammdatenVorlagen", 330, "Vorlagen", "Buchungsvorlagen bearbeiten (Neu / Ändern / Löschen)", "Vorlagen", ""},
        T(74),
        {"AuswertenKontoblatt", 205, "Kontoblatt", "Kontoblatt für ein oder mehrere Sachkonten", "Kontoblatt", ""},
        {"AuswertenJournal", 215, "Journal", "Buchungsjournal", "Journal", ""},
        {"AuswertenSuSa", 235, "SuSa", "Summen- und Saldenliste", "SuSa", ""},
        {"AuswertenGuV", 220, "GuV", "Gewinn- und Verlust-Rechnung", "GuV", ""},
        {"AuswertenBWA", 250, "BWA", "Betriebswirtschaftliche Auswertungen (Zeitraum- u. Prozentaufteilung)", "BWA", ""},
        {"AuswertenUStVA", 240, "UStVA", "Umsatzsteuer-Voranmeldung", "UStVA", ""},
        {"AuswertenEA", 297, "Grafik", "Grafische Gesamtübersicht der Einnahmen und Ausgaben", "Grafik", ""},
        {"BuchenBuchungsprüfung", 170, "Prüfen", "Diverse Buchungsprüfungen", "Prüfen", ""},
        T(75),
        {"StammdatenMandanten-Wechsel", 355, "Mandant", "Aktiven Mandanten wechseln", "Mandant", ""},
        {"OptionenDatensicherung", 450, "Sichern", "Datensicherung", "Sichern", ""},
        {"Schriftart", 81, "Schrift", "Schriftart einstellen", "Schrift", ""},
        {"OptionenAllgemeines", 405, "Optionen", "Allgemeine Einstellungen", "Optionen", ""},
        T(561),
        {"Ende", 180, "Ende", "Programm beenden", "Ende", ""},
    }));
    // No Unterband in these tables leads to this popup or the next one, so neither is part of the
    // tree below the menu bar.
    l.Bänder.push_back(bandAus("mpAnpassenText", "Textanzeige Symbolleiste", P, {
        {"mpTextaus", 1100, "Kein Text", "Nur Symbole anzeigen", "", ""},
        {"mpTextlinks", 1101, "Text links", "Text links neben dem Symbol", "", ""},
        {"mpTextrechts", 1102, "Text rechts", "Text rechts neben dem Symbol", "", ""},
        {"mpTextoben", 1103, "Text oben", "Text über dem Symbol", "", ""},
        {"mpTextunten", 1104, "Text unten", "Text unter dem Symbol", "", ""},
    }));
    l.Bänder.push_back(bandAus("mpAnpassenGröße", "Symbolgröße", P, {
        {"mpklein", 1110, "Klein", "Kleine Symbole", "", ""},
        {"mpgross", 1111, "Groß", "Große Symbole", "", ""},
    }));
    // The four insertions of LayoutErgänzen rely on this order. Counted from 0 with separators,
    // the first separator is 3, GuV 4, UStVA 9 and the last entry 23.
    l.Bänder.push_back(bandAus("Auswerten", "&Auswerten", P, {
        {"AuswertenKontoblatt", 205, "&Kontoblatt", "Kontoblatt für ein oder mehrere Sachkonten", "Kontoblatt", ""},
        {"AuswertenJournal", 215, "&Journal", "Buchungsjournal", "Journal", ""},
        {"AuswertenEGListen", 217, "EG-L&isten", "EG-Journal / Zusammenfassende Meldung (ZM)", "", ""},
        T(10),
        {"AuswertenGuV", 220, "&Gewinn u. Verlust", "Gewinn- und Verlust-Rechnung", "GuV", ""},
        {"AuswertenBilanz", 225, "&Bilanz", "Bilanzauswertung", "", ""},
        {"AuswertenHAB", 230, "Hauptabschlußübersicht", "Hauptabschlußübersicht", "", ""},
        T(11),
        {"AuswertenSuSa", 235, "&Summen- u. Saldenliste", "Summen- und Saldenliste", "", ""},
        {"AuswertenUStVA", 240, "&Umsatzsteuer-Voranmeldung", "Umsatzsteuer-Voranmeldung", "", ""},
        {"AuswertenBudget", 245, "Bu&dget", "Budgetauswertung", "", ""},
        {"AuswertenBWA", 250, "B&WA", "Betriebswirtschaftliche Auswertungen (Zeitraum- u. Prozentaufteilung)", "", ""},
        {"AuswertenKontenaufteilung", 260, "Konten&aufteilung", "Kontenaufteilung nach Kennziffern bzw. Umsatzsteuerkennziffern", "", ""},
        T(12),
        {"AuswertenEinzelkennziffer", 270, "&Einzelkennziffer", "Einzelkennziffer-Auswertung", "Einzelkennziffer", ""},
        {"AuswertenJahresumsatz", 275, "Jahresu&msatz", "Jahresumsatz", "", ""},
        {"AuswertenKostenstellen", 280, "Kos&tenstellen", "Kostenstellen-Auswertung", "", ""},
        {"AuswertenKostenstellenKreuztabelle", 282, "K&ostenstellen-Kreuztabelle", "Kostenstellen-Auswertung als Kreuztabelle", "", ""},
        T(13),
        {"AuswertenKontenplan", 285, "Kontenp&lan", "Liste der vorhandenen Konten", "ListeKonten", ""},
        {"AuswertenVorlagenliste", 290, "&Vorlagenliste", "Liste der vorhandenen Vorlagen", "", ""},
        {"AuswertenAnlagenliste", 292, "A&nlagenliste", "Liste der vorhandenen Anlagen", "", ""},
        {"AuswertenAnlagenspiegel", 295, "Anlagens&piegel", "Anlagenspiegel für ein Buchungsjahr", "Anlagenspiegel", ""},
        {"AuswertenEA", 297, "Grafis&che Gesamtübersicht", "Grafische Gesamtübersicht der Einnahmen und Ausgaben", "Grafik", ""},
    }));

    // The tool collection: the menu entry of the same name with a short caption, by category.
    struct S { const char* kategorie; const char* name; const char* beschriftung; const char* symbol; const char* text; int id; };
    // A null symbol or text and an Id of 0 mean that the value of the menu entry is kept. "Ende"
    // for example takes everything from the menu except its caption and its Id, which becomes 199
    // instead of 180. A row with an empty name is a separator within its category.
    const S sammlung[] = {
        {"Buchen", "BuchenBearbeiten", "Buchen", nullptr, nullptr, 0},
        {"Buchen", "BuchenTabelle", "Tabelle", nullptr, nullptr, 0},
        {"Buchen", "BuchenDauerbuchungen", "Dauerbuchen", nullptr, nullptr, 0},
        {"Buchen", "BuchenAbschreibungen", "AfA-Buchg", "Abschreibungen", nullptr, 0},
        {"Buchen", "BuchenHochzählautomatik", "Hochzählen", "Hochzählautomatik", nullptr, 0},
        {"Buchen", "BuchenStapelbearbeitung", "Stapel", "Stapelbuchungen", nullptr, 0},
        {"Buchen", "BuchenBuchungsprüfung", "Prüfen", nullptr, nullptr, 0},
        {"Buchen", "Direkthilfe", "Direkthilfe", nullptr, "Direkthilfe aufrufen", 530},
        {"Buchen", "Ende", "Ende", nullptr, nullptr, 199},
        {"Buchen", "", "", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenKonten", "Konten", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenVorlagen", "Vorlagen", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenAnlagegüter", "Anlagegüter", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenKostenstellen", "Kostenstellen", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenGliederungstexte", "Gliederungstexte", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenUStKürzel", "USt-Kürzel", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenMandantenAllgemein", "Mandantendaten", "Mandant", nullptr, 0},
        {"Stammdaten", "StammdatenMandanten-Wechsel", "Mandanten-Wechsel", nullptr, nullptr, 0},
        {"Stammdaten", "StammdatenMandantNeu", "Neuer Mandant", "Mandant", nullptr, 0},
        {"Stammdaten", "StammdatenMandanten-Konsolidierung", "Konsolidierung", "Mandant", nullptr, 0},
        {"Stammdaten", "ReparaturKomprimieren", "Reparatur", "Reparatur", nullptr, 0},
        {"Stammdaten", "", "", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenKontoblatt", "Kontoblatt", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenJournal", "Journal", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenEGListen", "EG-Listen", "Journal", nullptr, 0},
        {"Auswerten", "AuswertenGuV", "GuV", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenBilanz", "Bilanz", "Bilanz", nullptr, 0},
        {"Auswerten", "AuswertenHAB", "HAB", "HAB", nullptr, 0},
        {"Auswerten", "AuswertenSuSa", "SuSa", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenUStVA", "UStVA", "UStVA", nullptr, 0},
        {"Auswerten", "AuswertenBudget", "Budget", "Budget", nullptr, 0},
        {"Auswerten", "AuswertenBWA", "BWA", "BWA", nullptr, 0},
        {"Auswerten", "AuswertenKontenaufteilung", "Kontenaufteilung", "Kontenaufteilung", nullptr, 0},
        {"Auswerten", "AuswertenEinzelkennziffer", "Kennziffer", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenJahresumsatz", "Jahresumsatz", "Jahresumsatz", nullptr, 0},
        {"Auswerten", "AuswertenKostenstellen", "Kostenstellen", "Kostenstellen", nullptr, 0},
        {"Auswerten", "AuswertenKostenstellenKreuztabelle", "Kosten-Kreuztabelle", "KostenKreuz", nullptr, 0},
        {"Auswerten", "AuswertenKontenplan", "Kontenplan", nullptr, "Kontenplan ausgeben", 0},
        {"Auswerten", "AuswertenVorlagenliste", "Vorlagenliste", "ListeVorlagen", nullptr, 0},
        {"Auswerten", "AuswertenAnlagenliste", "Anlagenliste", "ListeAnlagen", nullptr, 0},
        {"Auswerten", "AuswertenAnlagenspiegel", "Anlagenspiegel", nullptr, nullptr, 0},
        {"Auswerten", "AuswertenEA", "Grafik", nullptr, nullptr, 0},
        {"Auswerten", "", "", nullptr, nullptr, 0},
        {"Import", "ImportFremddaten", "Import Fremddaten", "Import", nullptr, 0},
        {"Import", "ImportKontoauszug", "Import Kontoauszug", "Import", nullptr, 0},
        {"Import", "ImportQZ-Buch", "Import QZ-Buch", "Import", nullptr, 0},
        {"Import", "ImportQZ-Fakt", "Import QZ-Fakt", "Import", "Rechnungsbuch aus QZ-Fakt importieren", 0},
        {"Import", "ImportQZ-DTA", "Import QZ-DTA", "Import", "Zahlungsdaten aus QZ-DTA importieren", 0},
        {"Import", "ImportQZ-Kasse", "Import QZ-Kasse", "Import", nullptr, 0},
        {"Optionen", "OptionenAllgemeines", "Allgemeines", nullptr, nullptr, 0},
        {"Optionen", "OptionenDatenlaufwerk", "Datenlaufwerk", nullptr, nullptr, 0},
        {"Optionen", "OptionenDatensicherung", "Sichern", nullptr, nullptr, 0},
        {"Optionen", "OptionenDatenrücksicherung", "Rücksichern", nullptr, nullptr, 0},
        {"Optionen", "OptionenJournalsicherung", "Journal sichern", "JournalSichern", nullptr, 0},
        {"Optionen", "OptionenJournalrücksicherung", "Journal rücksichern", "JournalRücksichern", nullptr, 0},
        {"Optionen", "", "", nullptr, nullptr, 0},
        {"", "miSymboleanordnen", "Symbole anordnen", nullptr, nullptr, 0},
    };
    for (const S& s : sammlung) {
        Werkzeug w;
        w.Name = u8(s.name);
        if (!w.Name.isEmpty()) {
            // Popups alone are searched, because the main tool bar has entries of the same name
            // with other data. The break leaves the loop over the bands, so the first popup with
            // the name wins.
            for (const Band& b : l.Bänder)
                if (b.Art == Bandart::Popup)
                    if (const Werkzeug* m = b.WerkzeugSuchen(w.Name)) {
                        // Copies the whole entry, which is why the columns of the table have to be
                        // applied after this and not before. If no popup has the name, w keeps
                        // just the name and defaults.
                        w = *m;
                        break;
                    }
        } else {
            w.Art = Werkzeugart::Trenner;
        }
        // Caption and category replace the copied values unconditionally; the menu entries have no
        // category of their own. An empty category is shown by the dialog as "(Keine)".
        w.Beschriftung = u8(s.beschriftung);
        w.Kategorie = u8(s.kategorie);
        // "BuchenAbschreibungen" shows the result: Id 130 and the description come from the menu,
        // the caption is "AfA-Buchg", and the symbol "Abschreibungen" fills the menu's empty one.
        if (s.symbol)
            w.Symbol = u8(s.symbol);
        if (s.text)
            w.Beschreibung = u8(s.text);
        if (s.id)
            w.Id = s.id;
        l.Sammlung.push_back(w);
    }
    return l;
}

// Brings a layout up to the full set of entries. Each addition first checks whether it is there,
// so the function can run on a fresh layout, on a loaded one, or twice in a row without doubling
// anything. The order of the insertions matters, because later indexes count entries added
// earlier.
void LayoutErgänzen(Menülayout& l)
{
    auto werkzeug = [](int id, const char* name, const char* beschriftung, const char* text, const char* kategorie,
                       const char* symbol) {
        Werkzeug w;
        w.Id = id;
        w.Name = u8(name);
        w.Beschriftung = u8(beschriftung);
        w.Beschreibung = u8(text);
        w.Kategorie = u8(kategorie);
        w.Symbol = u8(symbol);
        // Here an empty name is enough for a separator, unlike in bandAus, where the caption has
        // to be empty too.
        if (w.Name.isEmpty())
            w.Art = Werkzeugart::Trenner;
        return w;
    };
    // Places a tool in a band and makes it known to the collection. If the band is missing or
    // already has the tool, neither is touched. The tool must have a name, because the test for an
    // existing one finds nothing for an empty name.
    auto einfügen = [&l](const char* band, int index, const Werkzeug& w) {
        Band* b = l.BandSuchen(u8(band));
        if (!b || b->WerkzeugSuchen(w.Name))
            return;
        // Keeps the position within a band that is shorter than expected: index 23 in a band of 10
        // tools becomes 10, which appends.
        const size_t i = std::min<size_t>(size_t(index), b->Werkzeuge.size());
        b->Werkzeuge.insert(b->Werkzeuge.begin() + qsizetype(i), w);
        // A tool made in the collection is offered by the customise dialog too.
        bool bekannt = false;
        // Checked apart from the band, since the collection may have the tool even when the band
        // doesn't. A second entry would show up twice in the dialog's command list.
        for (const Werkzeug& s : l.Sammlung)
            bekannt = bekannt || s.Name == w.Name;
        if (!bekannt)
            l.Sammlung.push_back(w);
    };

    // One name stands for the whole group of four. The separator has no name and couldn't be
    // checked by itself, so testing the entries one by one would add a separator on each run.
    // These tools go straight into the band and are not offered in the collection.
    if (Band* o = l.BandSuchen(QStringLiteral("Optionen")); o && !o->WerkzeugSuchen(QStringLiteral("OptionenMenuanpassen"))) {
        o->Werkzeuge.push_back(werkzeug(482, "", "", "", "", ""));
        // MDIForm1::MenüAnpassen looks this tool up by name to set its tick from
        // PersonalisierteMenüs.
        o->Werkzeuge.push_back(werkzeug(484, "OptionenMenupersonalisiert", "Reduziertes Menüsystem",
                                        "Schaltet zwischen vollständigen u. personalisierten(reduzierten) Menüs um", "", ""));
        o->Werkzeuge.push_back(werkzeug(486, "OptionenMenuanpassen", "Menüsystem anpassen", "Menüsystem anpassen", "", ""));
        o->Werkzeuge.push_back(werkzeug(488, "OptionenWebupdate", "Update im Web suchen", "Sucht nach Updates im Web", "", ""));
    }
    // Works like the group above: the login entry also vouches for the separator before it.
    if (Band* h = l.BandSuchen(QStringLiteral("mi?")); h && !h->WerkzeugSuchen(QStringLiteral("Benutzeranmeldung"))) {
        h->Werkzeuge.push_back(werkzeug(492, "", "", "", "", ""));
        Werkzeug w = werkzeug(494, "Benutzeranmeldung", "Benutzeranmeldung", "Benutzeranmeldung aufrufen", "", "");
        w.Tastenkürzel = QStringLiteral("Ctrl+Shift+B");
        h->Werkzeuge.push_back(w);
    }
    // The band is created complete or not at all; an existing one is left as it is, even if its
    // tools differ.
    if (!l.BandSuchen(QStringLiteral("MDIListe"))) {
        Band b;
        b.Name = QStringLiteral("MDIListe");
        b.Beschriftung = QStringLiteral("Fensterliste");
        b.Art = Bandart::Popup;
        Werkzeug w = werkzeug(4875, "OffeneMDIListe", "", "", "", "");
        // Set by hand because the helper makes a separator of a nameless tool and leaves the kind
        // alone for a named one.
        w.Art = Werkzeugart::Fensterliste;
        b.Werkzeuge.push_back(w);
        l.Bänder.push_back(b);
    }
    // In the built-in order this lands between "OptionenDatenlaufwerk" at 6 and the separator that
    // was at 7. The entries appended above don't disturb the count, as they stand behind it.
    einfügen("Optionen", 7, werkzeug(445, "ErweitertesSicherheitskonzept", "Erweitertes Sicherheitskonzept",
                                     "Einstellungen für das erweiterte Sicherheitskonzept vornehmen", "Optionen", "Sicherheit"));
    // Lands behind "StammdatenAnlagegüter" at 3 and pushes "StammdatenKostenstellen" to 5. The
    // later insertion at 2 then moves both one further.
    einfügen("Stammdaten", 4, werkzeug(342, "GWGBearbeiten", "Geringwertige Wirtschaftsgüter",
                                       "Geringwertige Wirtschaftsgüter (GWG) bearbeiten", "Stammdaten", "Anlagen"));
    // Has to come before the other additions to Auswerten. At this moment 23 is the last entry,
    // "AuswertenEA", so the new one goes in front of it; after the next insertion the same index
    // would hit one place too early.
    einfügen("Auswerten", 23, werkzeug(296, "GWGListe", "GWG-Liste", "GWG-Liste", "Auswerten", "ListeAnlagen"));
    // Goes between "AuswertenEGListen" at 2 and the first separator, and moves all that follows
    // one place down.
    einfügen("Auswerten", 3, werkzeug(222, "Buchungshistorie", "Buchungshistorie", "Anzeige einer Buchungshistorie", "Auswerten", "Historie"));
    // Has no check for an earlier run: the two texts are set each time and replace whatever a
    // loaded file contained.
    if (Band* b = l.BandSuchen(QStringLiteral("Buchen")))
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("BuchenBuchungsjahr"))) {
            w->Beschriftung = QStringLiteral("Jahreswechsel / Monatsabschluss");
            w->Beschreibung = QStringLiteral("Buchungsjahr einstellen / Monatsabschluss mit Festschreibung");
        }
    // Goes directly behind "StammdatenKonten-Budget" at 1. Its category is empty, so the dialog
    // lists it under "(Keine)".
    einfügen("Stammdaten", 2, werkzeug(299, "KostenstellenBudget", "Kostenstellen-Budget",
                                       "Jahresbudgetwerte für Kostenstellen bearbeiten", "", ""));
    // Counts on the entry inserted at 3: GuV has moved from 4 to 5, so 6 is the place right behind
    // it. Without that earlier step it would end up behind the balance sheet.
    einfügen("Auswerten", 6, werkzeug(298, "GuVJahresverlauf", "GuV-Jahresverlauf",
                                      "Gewinnermittlung im Jahresverlauf anzeigen (Monat/Quartal/Jahr)", "Auswerten", "GuV"));
    // Counts on two earlier insertions: UStVA has gone from 9 to 11, so 12 follows it directly.
    einfügen("Auswerten", 12, werkzeug(301, "UStVAJahresübersicht", "UStVA-Jahresübersicht",
                                       "Umsatzsteuervoranmeldung im Jahresverlauf anzeigen (Kalenderjahr)", "Auswerten", "UStVA"));
}

// Bands and tools are stored as arrays because their order is the order of the entries; a JSON
// object wouldn't keep it. A setting added to Menülayout has to be added both here and in AusJson,
// or it is lost on the next start.
QByteArray Menülayout::AlsJson() const
{
    QJsonObject wurzel;
    // The mark by which AusJson recognises the file. The usage file has a different one, so the
    // two can't be mistaken for each other.
    wurzel[QStringLiteral("Format")] = QStringLiteral("QZBuchMenu");
    wurzel[QStringLiteral("Version")] = 1;
    QJsonArray bänder;
    for (const Band& b : Bänder) {
        QJsonObject o;
        o[QStringLiteral("Name")] = b.Name;
        o[QStringLiteral("Beschriftung")] = b.Beschriftung;
        o[QStringLiteral("Art")] = QString::fromUtf8(artName(b.Art));
        o[QStringLiteral("Sichtbar")] = b.Sichtbar;
        o[QStringLiteral("Schliessbar")] = b.Schliessbar;
        QJsonArray ws;
        for (const Werkzeug& w : b.Werkzeuge)
            ws.append(werkzeugJson(w));
        o[QStringLiteral("Werkzeuge")] = ws;
        bänder.append(o);
    }
    wurzel[QStringLiteral("Bänder")] = bänder;
    QJsonArray s;
    for (const Werkzeug& w : Sammlung)
        s.append(werkzeugJson(w));
    wurzel[QStringLiteral("Sammlung")] = s;
    wurzel[QStringLiteral("PersonalisierteMenüs")] = PersonalisierteMenüs;
    wurzel[QStringLiteral("GroßeSymbole")] = GroßeSymbole;
    wurzel[QStringLiteral("QuickinfoAnzeigen")] = QuickinfoAnzeigen;
    wurzel[QStringLiteral("TastenInQuickinfo")] = TastenInQuickinfo;
    wurzel[QStringLiteral("Menüanimation")] = Menüanimation;
    wurzel[QStringLiteral("VollständigNachVerzögerung")] = VollständigNachVerzögerung;
    // The window state is raw binary data that a JSON string can't carry, so it goes through
    // Base64, which is pure ASCII and fits Latin-1 without loss.
    wurzel[QStringLiteral("Fensterzustand")] = QString::fromLatin1(Fensterzustand.toBase64());
    return QJsonDocument(wurzel).toJson(QJsonDocument::Indented);
}

// Returns nothing when the text is no JSON object, has another mark or lacks the band array. All
// smaller gaps are filled with defaults, so a file that misses a newer setting still loads.
std::optional<Menülayout> Menülayout::AusJson(const QByteArray& json)
{
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject wurzel = doc.object();
    // An empty array passes this test and gives a layout without bands.
    if (wurzel.value(QStringLiteral("Format")).toString() != u"QZBuchMenu" || !wurzel.value(QStringLiteral("Bänder")).isArray())
        return std::nullopt;
    Menülayout l;
    for (const QJsonValue& v : wurzel.value(QStringLiteral("Bänder")).toArray()) {
        const QJsonObject o = v.toObject();
        Band b;
        b.Name = o.value(QStringLiteral("Name")).toString();
        // A band without a name couldn't be found by key. This also drops array elements that
        // aren't objects, because toObject turns those into an empty object.
        if (b.Name.isEmpty())
            continue;
        b.Beschriftung = o.value(QStringLiteral("Beschriftung")).toString();
        b.Art = artAus(o.value(QStringLiteral("Art")).toString());
        // The default for a missing flag is visible, but not closable.
        b.Sichtbar = o.value(QStringLiteral("Sichtbar")).toBool(true);
        b.Schliessbar = o.value(QStringLiteral("Schliessbar")).toBool(false);
        for (const QJsonValue& w : o.value(QStringLiteral("Werkzeuge")).toArray())
            b.Werkzeuge.push_back(werkzeugAus(w.toObject()));
        l.Bänder.push_back(b);
    }
    // Nameless tools are kept here, unlike nameless bands, since separators have no name. If the
    // array is missing, the collection stays empty.
    for (const QJsonValue& w : wurzel.value(QStringLiteral("Sammlung")).toArray())
        l.Sammlung.push_back(werkzeugAus(w.toObject()));
    // The defaults differ from setting to setting: quick info and the full menus after a delay are
    // on when the key is absent, the rest off or 0.
    l.PersonalisierteMenüs = wurzel.value(QStringLiteral("PersonalisierteMenüs")).toInt(0);
    l.GroßeSymbole = wurzel.value(QStringLiteral("GroßeSymbole")).toBool(false);
    l.QuickinfoAnzeigen = wurzel.value(QStringLiteral("QuickinfoAnzeigen")).toBool(true);
    l.TastenInQuickinfo = wurzel.value(QStringLiteral("TastenInQuickinfo")).toBool(false);
    // Taken over as it stands; the customise dialog limits it to its own entries when it displays
    // it.
    l.Menüanimation = wurzel.value(QStringLiteral("Menüanimation")).toInt(0);
    l.VollständigNachVerzögerung = wurzel.value(QStringLiteral("VollständigNachVerzögerung")).toBool(true);
    l.Fensterzustand = QByteArray::fromBase64(wurzel.value(QStringLiteral("Fensterzustand")).toString().toLatin1());
    return l;
}

// Stores the counts as one object with the tool name as key, which suits a map because names are
// unique there and the order is of no interest.
QByteArray NutzungAlsJson(const Menünutzung& nutzung)
{
    QJsonObject o;
    for (const auto& [name, zahl] : nutzung)
        o[name] = zahl;
    QJsonObject wurzel;
    wurzel[QStringLiteral("Format")] = QStringLiteral("QZBuchMenuNutzung");
    wurzel[QStringLiteral("Nutzung")] = o;
    return QJsonDocument(wurzel).toJson(QJsonDocument::Indented);
}

// A parse error leaves the document null, so isObject covers that case as well. A right mark
// without a "Nutzung" object gives empty counts and not a failure.
std::optional<Menünutzung> NutzungAusJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject() || doc.object().value(QStringLiteral("Format")).toString() != u"QZBuchMenuNutzung")
        return std::nullopt;
    Menünutzung n;
    const QJsonObject o = doc.object().value(QStringLiteral("Nutzung")).toObject();
    // A value that isn't a number is read as 0 and the name is still entered.
    for (auto it = o.begin(); it != o.end(); ++it)
        n[it.key()] = it.value().toInt();
    return n;
}

// The directory and the file name are joined as they are, so LokalesVerzeichnis has to end with a
// path separator. The same goes for the usage file.
QString MenülayoutDatei() { return Programm().LokalesVerzeichnis + QStringLiteral("QZBuchMenu.cb2"); }
QString MenüänderungDatei() { return Programm().LokalesVerzeichnis + QStringLiteral("QZBuchMenu.chg"); }

// False means that no usable layout was found, and both arguments are then unchanged, so a caller
// can keep what it had before. The layout decides the result; the usage counts are optional.
bool MenülayoutLaden(Menülayout& layout, Menünutzung& nutzung)
{
    if (!DateiVorhanden(MenülayoutDatei()))
        return false;
    bool ok = false;
    const QByteArray inhalt = lesen(MenülayoutDatei(), ok);
    // An unreadable file and unusable content end in the same empty result. The caller's layout is
    // replaced after the whole text has been read, so it can't be left half filled.
    const std::optional<Menülayout> l = ok ? Menülayout::AusJson(inhalt) : std::nullopt;
    if (!l)
        return false;
    layout = *l;
    // If the counts are missing or broken, nutzung keeps the caller's values and loading still
    // succeeds.
    if (DateiVorhanden(MenüänderungDatei())) {
        const QByteArray c = lesen(MenüänderungDatei(), ok);
        if (ok)
            if (const std::optional<Menünutzung> n = NutzungAusJson(c))
                nutzung = *n;
    }
    return true;
}

bool MenülayoutSpeichern(const Menülayout& layout, const Menünutzung& nutzung)
{
    // Both results are stored before they are combined. Joining the calls directly with && would
    // skip the layout whenever writing the counts failed. Each file is replaced separately, so one
    // may be new and the other old when false is returned.
    const bool c = schreiben(MenüänderungDatei(), NutzungAlsJson(nutzung));
    const bool l = schreiben(MenülayoutDatei(), layout.AlsJson());
    return c && l;
}
