#pragma once
// What the evaluation hands back to the list window: the rows of a computed list (an ArrayObjekt),
// the layout of the grid that shows them, captions, footers and the states of the panel's controls.
// The window keeps one Listenergebnis for its life and applies it to its grid after every run; the
// columns survive runs that need no new layout. Colours are RGB values 0xRRGGBB, -1 for none.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

// Colours of the lists.
namespace Listenfarbe {
inline constexpr int32_t Keine = -1;
inline constexpr int32_t Gelb = 0xFFFF00;      // footers and highlighted columns (palette 14)
inline constexpr int32_t Hellgrün = 0x00FF00;  // signal colour (palette 10)
inline constexpr int32_t Hellrot = 0xFF0000;   // signal colour (palette 12)
inline constexpr int32_t Cyan = 0x00FFFF;      // palette 3
inline constexpr int32_t Blau = 0x0000FF;
inline constexpr int32_t Rot = 0xFF0000;       // negative numbers (colour value 255)
}  // namespace Listenfarbe

// Alignment of a column.
namespace Ausrichtung {
inline constexpr int16_t Links = 0;
inline constexpr int16_t Rechts = 1;
inline constexpr int16_t Zentriert = 2;
inline constexpr int16_t Standard = 3;
}  // namespace Ausrichtung

// One column of the grid; column k shows column LowerBound(2) + k of the array.
struct Listenspalte {
    QString Caption;            // may hold a line break (CR LF)
    QString DataField;          // report field name; the report takes the caption when it is empty
    QString Filterausdruck;     // SQL expression the filter bar compares; empty: the column takes no filter
    double Breite = 0;          // share of the grid width (0: the grid's default)
    bool Schmal = false;        // keeps its share (grown only to its heading and values), never
                                // takes the width the other columns leave free
    int16_t Alignment = Ausrichtung::Standard;
    QString NumberFormat;       // text of an entry of Zahlenformate, empty for none
    bool Visible = true;
    bool Merge = false;         // equal cells of following rows shown as one
    bool WrapText = false;
    bool Locked = false;
    bool MinusRot = false;      // cells whose text holds "-" drawn red
    bool Sortierbar = true;     // a click on the heading sorts by the column
    int32_t BackColor = Listenfarbe::Keine;
    int32_t ForeColor = Listenfarbe::Keine;
    QString FooterText;
    std::optional<Currency> FooterWert;   // the amount the footer shows, when it shows one
    int32_t FooterBackColor = Listenfarbe::Keine;
};

// The arguments with which the window binds its array grid wrapper (clsGridArray::theGrid).
struct Gitterbindung {
    bool Binden = false;        // bind the wrapper after this run
    QString INISuchspalteSektion, INISuchspalteWert, DruckTitel, HilfsText;
    bool SortVorgabe = false, SortSperre = false, Marqueesperre = false;
};

// The state of a control of the panel, by its objectName ("Sonderzahlung", "Combo1(1)"); a member
// left unset is not changed.
struct Listensteuerzustand {
    std::optional<bool> Visible, Enabled;
    std::optional<QString> Caption, ToolTipText, Tag;
    std::optional<Variant> Value;
    std::optional<int32_t> BackColor;
};

// One line of a split template (Splittvorlagen), as a recurring booking posts it.
struct Splittvorlagenzeile {
    int16_t LfdZeile = 0;
    QString KontoNr;
    QString Buchungstext;
    Currency Soll, Haben;
    Variant Kostenstelle;
};

// What posting a depreciation row changes of one asset: its number, the amount booked for it and,
// where the row sets them, the asset's new month status, cumulated monthly depreciation, residual
// value and last depreciation year (empty optionals leave the field as it is).
struct Anlagenbuchung {
    int16_t AnlageNr = 0;
    Currency Betrag;
    std::optional<QString> AfAMonatsstatus;
    std::optional<Currency> AfAMonateKumuliert;
    std::optional<Currency> Restwert;
    std::optional<int16_t> LetztesAfAJahr;
};

// One row of a booking proposal list (due recurring bookings, depreciation bookings) as a typed
// record: the booking it stands for, and what posting it must mark. The posting reads these, never
// the texts of the cells. `Zeile` is the row of Auswertungsdaten the proposal was made for; the
// cells of that row show it (BuchungsvorschlagZurZeile finds it again after the rows were sorted).
struct Buchungsvorschlag {
    int Zeile = 0;
    Date Belegdatum;
    QString Belegnummer;        // empty when no first receipt number was given
    QString Buchungstext;
    QString Ausgangskonto, Gegenkonto, UStKonto;
    Currency Brutto, Netto, UStBetrag, UStProzent;
    QString Rechenart;
    bool EA = false;
    bool Splittbuchung = false;
    Variant Kostenstelle;       // Null or Empty when the booking has none
    QString Bemerkung;          // the booking's remark (depreciation grouped by month: the asset lines)

    // Due recurring booking: the template and the key of its due date (fiscal month and day as
    // stored, also when the day lies beyond the month's end), and the lines of a split template.
    int32_t VorlagenNr = 0;
    int16_t Monat = 0, Tag = 0;
    std::vector<Splittvorlagenzeile> Splittzeilen;

    // Depreciation booking: one entry per asset of the row (several in the grouped mode).
    std::vector<Anlagenbuchung> Anlagen;
};

struct Listenergebnis {
    ArrayObjekt Auswertungsdaten;
    std::vector<Listenspalte> Spalten;
    // The columns were laid out anew in this run: the window rebuilds its grid columns from
    // Spalten; otherwise it keeps its columns and takes over captions, formats and footers only.
    bool NeuerAufbau = false;

    QString GridCaption;        // caption of the grid
    QString Caption;            // caption of the window; empty leaves it
    QString Reportname;         // report of the print command, when the list sets it
    int16_t HeadLines = 1;      // heading lines of the grid
    bool ColumnFooters = false; // footer row shown
    int32_t FooterBackColor = Listenfarbe::Keine;
    int16_t FixierteSpalten = 0;  // columns of a left split that stays while the right one scrolls
    bool Zebramuster = true;    // alternating row colours
    int16_t Appearance = 3;     // 1 three-dimensional, 3 the theme's appearance
    bool ZeileMarkieren = false;  // the current row is highlighted as a whole
    bool Symbolleisteaktualisieren = false;  // the main window's tool bar is to be laid out anew
    Gitterbindung Bindung;
    int16_t GridSpalteLinks = -1;  // first visible column of the right split to restore (-1 none)
    bool FilterleisteAktiv = false;  // put the grid back into editing its filter bar

    std::map<QString, Listensteuerzustand> Steuerelemente;

    // The summary panel below the grid (main closing overview): the texts of C1Summen(0) to (12)
    // and the background of element 12.
    std::array<QString, 13> C1Summen;
    int32_t C1SummenErgebnisFarbe = Listenfarbe::Keine;

    ArrayObjekt BWAPlanwerte;   // plan-figure lines of the BWA outline view
    // The account lines of the last BWA outline evaluation, rows from 0: column 0 LfdNr, 1 the
    // line's text, 2 to 14 free (amount columns).
    ArrayObjekt BWAZeilenliste;

    // The statement of this run could not be opened (its message was shown): no rows.
    bool Fehlgeschlagen = false;

    // The booking proposals of the lists of due recurring and depreciation bookings, one per row.
    std::vector<Buchungsvorschlag> Buchungsvorschläge;
};

// The proposal shown in row `zeile` of the array: the one made for that row when its cells still
// show it (date in column 0 and template or asset number in column 9), otherwise the one whose
// date and number those cells show (the rows were sorted since). Null when there is none.
const Buchungsvorschlag* BuchungsvorschlagZurZeile(const Listenergebnis& e, int zeile);
