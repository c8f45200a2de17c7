#pragma once
// The keys and the context menu of the booking table as rules: what a released key does, which
// column Alt + letter moves to, and the entries of the context menu with what each of them runs.
// The window asks these rules and carries out the answer, so they can be tested alone.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

// What a key released in the booking table runs.
enum class Tabellentaste {
    Keine,
    Rechner,             // Shift+F2: the calculator (its result taken over only in entry mode)
    Journalsuche,        // F5 while viewing: the lookup list over the shown bookings
    UStIdNr,             // Shift+F9: VAT ID and remark of the current row
    Belegdokument,       // Ctrl+F9: the document of the current row
    SpeichernUndDrucken, // Alt+F9 in entry mode: save the row, then print its voucher
    NächstesFenster,     // F11
    Kontextmenü,         // Ctrl+Shift+K
    NeuLaden,            // Ctrl+R while viewing
};

// The modifier bits of a key: 1 Shift, 2 Ctrl, 4 Alt, added up.
namespace Umschaltbit {
inline constexpr int Shift = 1;
inline constexpr int Strg = 2;
inline constexpr int Alt = 4;
}  // namespace Umschaltbit

// The rule of a released key (a Qt key code) with its modifier bits. Shift+F9, Ctrl+F9 and
// Alt+F9 are tried in this order, so a combination with Shift acts as Shift+F9.
Tabellentaste TabellentasteOben(int taste, int umschalt, bool eingabemodus);

// Alt + letter in entry mode: the column to move to, by its query field or display caption
// ("Belegdatum", "Vorlagennummer", "BuchungText", "GegKto", "UStKonto", "Einnahme", "Umsatz",
// "Identnummer"); empty when the letter moves nowhere in this layout. A column that is hidden is
// not entered (the caller checks that).
QString AltSpalte(QChar buchstabe, bool standardform);

// Letter search while viewing: a typed character moves the cursor to a row whose text in the
// current column begins with the search text, compared in upper case. The search text is the
// character alone, or with `erweitert` the letters typed before (`suchbuchstaben`) followed by it.
// Rows are numbered 1 … `anzahl`; the rows after `aktuell` are searched first, then those from the
// first up to and including `aktuell`. On a match the row is returned and `suchbuchstaben` becomes
// the search text; without one 0 is returned and `suchbuchstaben` stays as it was.
int Buchstabensuche(const std::function<QString(int zeile)>& text, int anzahl, int aktuell, QChar zeichen, bool erweitert,
                    QString& suchbuchstaben);

// What an entry of the context menu runs.
enum class Menüaktion {
    Keine,       // a separator or "Zurück"
    Werkzeug,    // the tool named in Werkzeug, as if it had been clicked
    SucheAus,    // clear the data search and load the table again
    Leiste,      // show or hide the tool band
    UStIdNr,     // VAT ID and remark of the current row
    Dokument,    // the document of the current row
};

struct Menüeintrag {
    QString Text;       // as PopupAuswahl takes it: caption;picture;disabled;checked
    Menüaktion Aktion = Menüaktion::Keine;
    QString Werkzeug;
};

// What the context menu depends on.
struct Menülage {
    bool Eingabemodus = false;
    bool HatZeilen = false;          // the table shows at least one row
    bool KorrekturSichtbar = false;  // the tool "Korrektur" is visible
    bool ÄndernAktiv = false;        // the tool "Ändern" is enabled
    bool LeisteSichtbar = true;      // the tool band is shown
};

// Seven entries in entry mode, twelve while viewing.
std::vector<Menüeintrag> TabellenKontextmenü(const Menülage& lage);
QStringList Menütexte(const std::vector<Menüeintrag>& einträge);
