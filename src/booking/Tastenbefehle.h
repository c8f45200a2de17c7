#pragma once
// The keys of the booking entry window as one rule: what a key does depends on the key, the
// modifiers, whether a booking is in edit, the tab shown and the kind and bound field of the
// control that has the focus. The window's key filter and the grids' key-up handlers both ask
// this rule, so that every key runs its command at most once and the table can be tested alone.
#include <optional>

#include <QString>

// When the key is seen: pressed (key down), as a character (key press: 13 Enter, 27 Esc) or
// released (key up).
enum class Tastenphase { Unten, Zeichen, Oben };

enum class Tastenbefehl {
    Keiner,
    Hilfe,               // F1: the help at the window's context
    Speichern,           // the tool "Neu" (in input mode it saves)
    Schließen,           // the tool "Schließen" (in input mode it cancels)
    Rechner,             // F2
    Suchen,              // the tool "Suchen"
    Buchungssuchliste,   // F5 over the bookings of the list
    Vorlagensuchliste,   // F5 over the booking templates
    Feldinhalt,          // F6: earlier contents of the focused field
    UStIdNr,             // Shift+F9: VAT ID and remark
    Belegdokument,       // Ctrl+F9: the booking's document
    SpeichernUndDrucken, // Alt+F9: save, then print the voucher
    NächstesFenster,     // F11
    Maskenmenü,          // Ctrl+Shift+K: the mask's context menu
    ListeNeuLesen,       // Ctrl+R
};

struct Tastenlage {
    Tastenphase Phase = Tastenphase::Oben;
    int Taste = 0;                    // key code (112 F1 …) or, for Zeichen, the character code
    int Umschalt = 0;                 // 1 Shift, 2 Ctrl, 4 Alt, added up
    bool Eingabemodus = false;        // Bearbeitungsmodus
    int Registerkarte = 0;            // 0 normal booking, 1 split booking
    QString Feldtyp;                  // type name of the focused control: "TDBText", "TDBGrid", …
    QString Feldname;                 // its name without index: "BelegNummer", "VorlageText", …
    std::optional<QString> DataField; // its bound field; none when it has none
    QString Speicherfeldname;         // the field in which Enter saves
};

struct Tastenentscheidung {
    Tastenbefehl Befehl = Tastenbefehl::Keiner;
    bool Verschlucken = false;        // the key goes no further
};

Tastenentscheidung TasteAuswerten(const Tastenlage& lage);

// The name of a command ("Speichern", "Vorlagensuchliste" …), for messages and tests.
QString TastenbefehlName(Tastenbefehl befehl);
