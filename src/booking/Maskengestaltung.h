#pragma once
// The mask context menu of the booking entry window as texts, and the rules of the design frames
// that move and size the mask's elements: no widgets here, so that both can be tested alone.
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

// What the mask menu depends on.
struct Maskenmenüzustand {
    bool Bearbeitungsmodus = false;       // a booking is being entered or changed
    bool Gestaltung = false;              // design mode is on
    bool KarteiPositionieren = false;     // within design mode: the tab control is being placed
    bool LeisteVerborgen = false;         // the tool bar's band is hidden
    bool ListeLeer = true;                // the booking list holds no booking
    bool KorrekturSichtbar = false;       // the tool "Korrektur" is shown
    bool ÄndernFrei = false;              // the tool "Ändern" is enabled
    bool GestaltungGesperrt = false;      // the program option "SperreMaskenGenerator"
    QString Speicherfeld;                 // empty: none
    int16_t Maskenform = 0;               // -1 user mask, 0 to 5 standard masks 1 to 6
};

// The entries of the menu (caption;icon;disabled;checked), counted from 1 by PopupAuswahl.
QStringList MaskenmenüTexte(const Maskenmenüzustand& z);

// What a chosen entry does.
enum class Maskenbefehl {
    Nichts,
    Werkzeug,                 // runs the tool named in the result
    BemerkungErfassen,        // VAT ID / remark dialog
    BelegDokument,            // the document of the booking
    SucheAusschalten,
    LeisteUmschalten,
    SpeicherfeldWählen,
    GestaltungEin,
    GestaltungAusSpeichern,
    GestaltungAusVerwerfen,
    KarteiPositionieren,      // tab positioning on or off
    Benutzermaske,
    Standardmaske,            // the mask number in the result
};
struct Maskenwahl {
    Maskenbefehl Befehl = Maskenbefehl::Nichts;
    QString Werkzeug;
    int16_t Maskenform = 0;
};
// The command of the entry at `position` (1…, 0 = nothing chosen) of the menu for that state.
Maskenwahl MaskenmenüBefehl(const Maskenmenüzustand& z, int position);

// The design instructions and the message for a missing user mask, lines separated by CR.
QString Gestaltungshinweis();
QString BenutzermaskeFehltText();

// A design frame's rectangle in twips of its panel.
struct Rahmenmaß {
    double Links = 0, Oben = 0, Breite = 0, Höhe = 0;
};
// An arrow key (37 Left, 38 Up, 39 Right, 40 Down) with the shift state (1 Shift, 2 Ctrl, 4 Alt)
// moves or sizes the frame: the first modifier in the order Shift, Ctrl, Alt decides the step,
// 1 twip without one, 10 with Shift, 100 with Ctrl; Alt sizes by 1 twip instead. A width or
// height that would become negative leaves the frame as it was. True for an arrow key.
bool MaskenrahmenSchritt(Rahmenmaß& r, int taste, int umschalt);

// The controls of the elements 1 to 41 (objectName), whether they sit on the page of the normal
// booking, and the text of their design frame.
struct Maskenelementangabe {
    const char* Steuerelement;
    bool AufSeite;
    const char* Rahmentext;   // "Eingabe: " and the field for bound inputs
};
const std::array<Maskenelementangabe, 42>& Maskenelementangaben();
