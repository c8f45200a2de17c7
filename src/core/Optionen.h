#pragma once
// The program options kept in QZBUCH.INI, the main window's geometry and the remembered
// geometry of single windows.
//
// The options live in program-wide variables named like their keys: most of them in Optionen();
// "Child State" (ArbeitsfensterMaximiert), the two fonts, "AlleMandantenEinlesen",
// "ErweitertesSicherheitskonzept", "SicherheitskopieTage" and the three directories in Programm().
// OptionenLesen fills them at start-up; a key whose text cannot be converted (an empty value, a
// word) leaves its variable as it was, so a default takes effect only for a missing key.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QString>


struct Programmoptionen {
    bool ErweiterteBuchstabensuche = false;
    bool VariableFontGröße = false;
    bool ReportdateiNichtÄnderbar = false;
    bool LöschsperreStammdaten = false;
    bool SperreMaskenGenerator = false;
    bool DruckKopienManuell = false;
    bool EingabefelderHervorheben = false;
    bool KontenSaldoForm = false;
    bool TabellenOhneZebramuster = false;
    int16_t HauptMenuForm = 0;
    std::array<bool, 13> BuchungsMaskeKopierfeld{};
    int16_t VorlagenSpeicherung = 0;
    bool VorlageMitAusgkto = false;
    bool SplittRechenArt = false;
    int16_t EAFormat = 0;
    bool EASeitentausch = false;
    bool NeuEingabeFortsetzen = false;
    bool BuchungUStSeitePrüfen = false;
    bool BuchungMinusBestandPrüfen = false;
    bool BuchungstextAutoFüllohneVorlageneinsetzung = false;
    bool BuchungstextohneAutoFüll = false;
    bool VideoleisteOhneMerker = false;
    bool KontenSaldoAnzeige = false;
    bool AufAbPfeileVerwenden = false;
    int16_t MaximalZeilenSuchlisten = 0;
    float MaximalBreiteSuchlisten = 0;  // the stored percentage / 100
    bool VorlagenEinsetzungMitLöschung = false;
    bool VorlagenEinsetzungbeiFeldwechsel = false;
    bool MaskenaufbauBeschleunigenV14 = false;
    bool VorschauSofortAnzeige = false;
    bool VorschaumitKomprimierung = false;
    bool SpeichernAbbruchmitTon = false;
    bool SummenZeilenSofortBerechnen = false;
    bool ZeilenAbstandGenauer = false;
    int16_t VerzögerungVideoleisten = 0;
    bool AnlagenmitErinnerungswertabschreiben = false;
    bool AutoSichernProgEnde = false;
    bool BuchmaskeKostenstelleAutoAufklappen = false;
    bool EMailDruckMitDialog = false;
    bool IconHauptToolbarKlein = false;
    int16_t IconHauptToolbarTextanzeige = 0;
    bool IconFensterToolbarKlein = false;
    int16_t IconFensterToolbarTextanzeige = 0;
    bool ModaleFensterPositionen = false;
    bool ReportZielSpeichern = false;
    bool IconFensterBefehleEntfernbar = false;
    bool IconFensterLeisteSchliessbar = false;
    bool IconFensterFixierenAktuell = false;
    bool IconFensterFixierenKomplett = false;
    int32_t VideoleisteFarbeHintergrund = 0;
    int32_t VideoleisteFarbeText = 0;
    bool Tabellen3dAnzeige = false;
    QString EmailVorgabeProvider;
    // Additional functions (section "Optionen", key "Zusatzfunktionen", "1" = on; read at start,
    // never written): the revaluation of cost-centre values from the GuV statement, among others.
    bool ZusatzfunktionenAktiv = false;
};

Programmoptionen& Optionen();

// One option of the settings file: section, key, default text, whether OptionenSpeichern writes
// it, and the variable it feeds. The fonts and directories are not in the table; they are read
// by OptionenLesen's own steps.
struct Optionszeile {
    QString Sektion;
    QString Schlüssel;
    QString Vorgabe;
    bool Gespeichert = false;
    std::variant<bool*, int16_t*, int32_t*, float*, QString*> Ziel;
};
// The table in reading order, pointing into Optionen() and Programm().
std::vector<Optionszeile> Optionstabelle();

// What the engine knows of the screen. The windows (core/fenster, KernfensterInstallieren)
// install where it comes from; without them there is no screen: height 0, no dots per inch
// (15 twips per pixel), no default font.
struct Bildschirmangaben {
    int Höhe = 0;             // height of the primary screen in pixels
    double DpiY = 0;          // its logical dots per inch vertically
    QString Schriftname;      // the application's default font
    double Schriftgröße = 0;  // in points
};
void BildschirmangabenQuelleSetzen(std::function<Bildschirmangaben()> quelle);
Bildschirmangaben BildschirmangabenLesen();

// Default font size in points by screen height in pixels: below 1080 10, below 1600 12, else 13.
double StandardSchriftgröße(int bildschirmhöhe);
// Height of the primary screen in pixels (0 without a screen).
int Bildschirmhöhe();

// Reads every option from QZBUCH.INI. The screen height decides the default font sizes; without
// it the primary screen's height is used.
void OptionenLesen();
void OptionenLesen(int bildschirmhöhe);

// What OptionenSpeichern needs of the main window: state (0 normal, 1 minimised, 2 maximised),
// outer position and size in twips, and whether its status bar is shown.
struct Hauptfensterangaben {
    int16_t Zustand = 0;
    int32_t Links = 0, Oben = 0, Breite = 0, Höhe = 0;
    bool Statuszeile = true;
};
// The main window's values are read by HauptfensterangabenVon (core/fenster/Fensterposition.h).

// Writes the main window's keys of "FensterStatus" and the options marked as saved.
void OptionenSpeichern(const Hauptfensterangaben& hauptfenster);

// ---- Window positions ----

// Twips per pixel of the primary screen (15 at 96 dots per inch).
double TwipsProPixel();

// Outer position and size of a window in twips.
struct Fenstergeometrie {
    int32_t Links = 0, Oben = 0, Breite = 0, Höhe = 0;
    friend bool operator==(const Fenstergeometrie&, const Fenstergeometrie&) = default;
};

// What a window gets when it is restored: the geometry to apply (none: stays where it is) and the
// state to set (none: the window's state is left as designed).
struct Fensterwiederherstellung {
    std::optional<Fenstergeometrie> Geometrie;
    std::optional<int16_t> Zustand;
};

// The restore rule on the stored texts "State" and "Position": a window that asks for a default
// size (prozent > 0) disregards the stored state unless ModaleFensterPositionen is on; without a
// state the window gets its default size (percent of the main window; / 150 instead of / 100 for
// a narrow width or, when not narrow, a low height) and is centred on the main window; otherwise
// the state is 0 to 2 (other numbers give 1, a word 0) and a position of four numbers "L;T;W;H"
// is applied, anything else moves nothing.
Fensterwiederherstellung FensterpositionBerechnen(const QString& zustand, const QString& position, int16_t prozent,
                                                  bool schmal, bool niedrig, bool modaleFensterPositionen,
                                                  const Fenstergeometrie& fenster, const Fenstergeometrie& haupt);

// Windows save and restore their geometry with FensterPosition (core/fenster/Fensterposition.h).
