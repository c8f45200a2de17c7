#pragma once
// The general options as one plain record: the value of every control of the window
// "Allgemeine Einstellungen". OptionsformularLaden fills it from the program's memory (the options
// read from QZBUCH.INI at start, the client settings loaded with the client); the window only
// moves values between its controls and the record; OptionenÜbernehmen takes the record over
// into the running program and stores what is stored at once.
//
// Passwords are write-only: the record never holds a stored password, only whether one is
// stored, a newly typed one, or the wish to remove it.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/Programmstatus.h"

// The four storage locations of additional files, by index.
enum Speicherortart : int { SpeicherortReport = 0, SpeicherortDrucker = 1, SpeicherortLokal = 2, SpeicherortGlobal = 3 };

// A password field of the window: stored at load (shown as a note), newly typed, or removed.
struct Passwortfeld {
    bool Gespeichert = false;           // a password is stored (at load)
    std::optional<QString> Neu;         // typed: replaces the stored one when saved
    bool Entfernen = false;             // the remove button was pressed (and nothing typed since)
    // Whether saving writes this password.
    bool Geändert() const { return Neu.has_value() || Entfernen; }
};

struct Optionsformular {
    // ---- page "1-Allgemeines" ----
    bool Statuszeile = true;                      // Check1(0), the present visibility of the status bar
    bool ArbeitsfensterMaximiert = true;          // Check1(1), "Child State"
    bool ModaleFensterPositionen = false;         // Check1(2)
    bool TabellenOhneZebramuster = false;         // Check1(3)
    bool Tabellen3dAnzeige = false;               // Check1(28)
    bool EingabefelderHervorheben = false;        // Check1(6)
    bool SpeichernAbbruchmitTon = false;          // Check1(21)
    bool VariableFontGröße = false;               // Check1(4)
    bool GoBDmitOptionspasswort = false;          // Check1(27), client setting
    bool AlleMandantenEinlesen = false;           // Check1(8)
    bool AutoSichernProgEnde = false;             // Check1(24)
    bool AnlagenmitErinnerungswertabschreiben = true;  // Check1(25)
    bool LöschsperreStammdaten = false;           // Check1(5)
    bool SperreMaskenGenerator = false;           // Check1(26)
    Schriftangabe Schrift;                        // SchriftInfo (work windows)
    Schriftangabe Symbolleistenschrift;           // SchriftInfoSymbolleiste
    bool Benutzerverwaltung = false;              // Check1(18), client setting "FormZustand"
    Passwortfeld Hauptpasswort;                   // MskText(0), kind 1
    Passwortfeld Optionspasswort;                 // MskText(1), kind 2
    int16_t GoBDProtokoll = 1;                    // Combo1: 0..2, -1 none chosen
    bool Belegorientiert = true;                  // Check1(7)

    // ---- page "2-Menü / Layout" ----
    int16_t HauptMenuForm = 0;                    // Option1(5 + value); -1 none chosen
    bool IconFensterBefehleEntfernbar = false;    // Check1(14)
    bool IconFensterLeisteSchliessbar = false;    // Check1(15)
    bool IconFensterToolbarKlein = true;          // Check1(13)
    bool IconFensterFixierenAktuell = false;      // Check1(16)
    bool IconFensterFixierenKomplett = true;      // Check1(17)
    int16_t IconFensterToolbarTextanzeige = 4;    // Option1(value); -1 none chosen
    int32_t VideoleisteFarbeHintergrund = 16711680;
    int32_t VideoleisteFarbeText = 16777215;
    int32_t VerzögerungVideoleisten = 0;          // TDBNumber1(0); outside 16 bits the option stays

    // ---- page "3-Speicherorte" ----
    std::array<QString, 4> SpeicherortAlt;        // in force at load, each ending in "/"
    std::array<QString, 4> SpeicherortNeu;        // as chosen
    bool StammdatenProtokollFunktion = true;      // Check1(29)

    // ---- page "4-Drucken" ----
    bool DruckKopienManuell = false;              // Check1(9)
    bool ReportdateiNichtÄnderbar = false;        // Check1(10)
    bool ReportZielSpeichern = false;             // Check1(11)
    bool EMailDruckMitDialog = false;             // Check1(12)
    bool SummenZeilenSofortBerechnen = true;      // Check1(22)
    bool ZeilenAbstandGenauer = false;            // Check1(23)
    bool VorschauSofortAnzeige = true;            // Check1(19)
    bool VorschaumitKomprimierung = false;        // Check1(20)
    int16_t EmailProvider = 0;                    // Combo2: 0..4, -1 none chosen
};

// The texts of the fixed lists.
QStringList GoBDProtokollEinträge();   // Combo1
QStringList EmailProviderEinträge();   // Combo2
// "MSMAPI" 1, "SMAPI" 2, "XMAPI" 3, "SMTP" 4, any other text 0 (letter case counts).
int16_t EmailProviderIndex(const QString& provider);
QString EmailProviderText(int16_t index);   // "" for 0 and for an index outside 0..4

// Fills the record from memory. `statuszeileSichtbar`: whether the main window shows its status
// bar (without a main window the stored key "Statuszeile" decides).
Optionsformular OptionsformularLaden(std::optional<bool> statuszeileSichtbar = std::nullopt);

// What the main window must do after a successful take-over.
struct Optionsübernahme {
    bool Übernommen = false;        // false: refused or failed; nothing changed, the window stays
    bool Statuszeile = true;        // show (true) or hide the status bar
    bool SymbolleistenschriftNeu = false;   // the tool-bar font changed: the bars take it
    bool MenüEinstellen = true;     // the main menu mode may have changed
    // The action-log rows written, as (Aktion, Hinweis).
    std::vector<std::pair<QString, QString>> Protokoll;
};

// Takes the options over (OK of the window). `beiLaden` is the record as the window was loaded
// (the protocol compares against it). Checks first: user management switched on while the
// Administrator has no password is refused with a message; a password longer than the entry
// allows is refused. Then the client settings ("Belegorientiert", "GoBDProtokoll",
// "GoBDmitOptionspasswort", "StammdatenProtokollFunktion", "FormZustand", a typed or removed
// password as its hash) and the protocol rows are written in one transaction: when that fails
// a message names it, nothing of it is kept, no option in memory changes, and the result says
// so. Only then the options in memory, the fonts, the directories (keys written to the settings
// files) and the report job's settings change.
Optionsübernahme OptionenÜbernehmen(const Optionsformular& formular, const Optionsformular& beiLaden);

// The client setting of the page last shown ("AllgemeineEinstellungenLetzteSeite"): 0..4, any
// other stored value 0.
int LetzteSeiteLesen();
void LetzteSeiteSchreiben(int seite);
