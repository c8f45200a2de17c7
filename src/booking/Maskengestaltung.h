#pragma once
// The mask context menu of the booking entry window as texts, and the rules of the design frames
// that move and size the mask's elements: no widgets here, so that both can be tested alone.
#include <array>
#include <cstdint>
#include <vector>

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

// ----- input order ------------------------------------------------------------------------------

// The input of an input code of the input order (1 to 19); empty for any other code.
QString EingabecodeSteuerelement(int code);
// One input in the input order and the tab index it gets.
struct Tabplatz {
    QString Steuerelement;
    int Tabindex = 0;
};
// The inputs of an input order ("1,6,7,2,…," — codes each followed by a comma) in focus order.
// The first listed input gets tab index 3, each further entry the next; an empty or unreadable
// item or a code outside 1 to 19 is skipped; a code listed twice keeps only its later place, with
// the index of that place (the earlier index stays unused). The foreign-currency amount, when
// shown, follows the net amount (code 13) directly and moves the later inputs one on. An empty
// order gives no places: the designed order stays.
std::vector<Tabplatz> Eingabereihenfolge(const QString& folge, bool fremdbetragSichtbar);

// ----- fitting the element panels to their size -------------------------------------------------
// All sizes in twips.

// A date field's drop-down calendar: 1.6 times the field's width across and 8 times its height
// down, in whole pixels of a screen with the given twips per pixel.
struct Kalendermaß {
    int BreitePixel = 0, HöhePixel = 0;
};
Kalendermaß KalenderAnpassen(double feldbreite, double feldhöhe, double twipsProPixel);

// The list of a lookup combo: the widths of its columns and of the drop-down list.
struct Listenmaß {
    std::vector<double> Spalten;
    double Liste = 0;
};
// The count-up combo: four columns of 0.8 of its width each, the list three of them (2.4 times
// the combo), so that the list is always wider than the combo.
Listenmaß BelegkreislisteAnpassen(double combobreite);
// The receipt-number combo: two columns as wide as the combo, the list twice that and 200 twips.
Listenmaß BelegnummernlisteAnpassen(double combobreite);
// The cost-centre combo: number as wide as the combo, text twice as wide, the list three times the
// combo and 200 twips.
Listenmaß KostenstellenlisteAnpassen(double combobreite);
// A T-account grid: its first column 0.29 and its second 0.35 of the grid's width.
std::array<double, 2> TKontoSpaltenAnpassen(double gridbreite);
