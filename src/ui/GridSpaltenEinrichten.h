#pragma once
// The built-in column layouts of the lists. One table, keyed by list kind (`StammTabelle`),
// holds for every kind the comma-separated field list of the columns that stay visible and the
// ordered settings of its columns and of the control: captions, positions, width shares, number
// formats, value items, merging, locking, and the SQL expression behind each computed column.
// GridSpaltenEinrichten applies it to a data grid, a grid drop-down or a lookup list; the grid
// wrappers take the sort and filter expression of a computed column from the same table
// (SpaltenAusdruckVon), never from a layout file.
#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "platform/dao/Dao.h"

class TDBCombo;
class TDBGrid;

// The list window shows the single-month columns of the trial balance (kind 706) while this is
// set; it sets the flag from its display option before it sets up the grid.
inline bool SusaMonatswerteAnzeigen = false;

// How a column's number format is chosen when the layout is applied.
enum class Formatart : uint8_t {
    Text,           // the text as it stands
    Zahlenformat,   // Zahlenformate[Index] of the open client
    Kostenstelle,   // "General Number" while the cost-centre key is a number, empty while it is text
};

struct Spaltenformat {
    Formatart Art = Formatart::Text;
    QString Text;
    int Index = 0;
};

// One step of a layout: settings of one column (Feld set) or of the control (Feld empty).
// Unset members leave the property as it is.
struct Spaltenschritt {
    QString Feld;
    std::optional<QString> Caption;
    std::optional<int> Position;          // display position from 0 over all columns
    std::optional<double> Breite;         // share of the control's width
    std::optional<Spaltenformat> Format;
    std::optional<int16_t> Alignment;
    std::optional<bool> Visible, Locked, EllipsisText;
    std::optional<int16_t> Merge, Presentation;
    std::optional<QString> Ausdruck;      // DefaultValue: the SQL expression of the column
    std::optional<QColor> ForeColor;
    std::vector<std::pair<QString, QString>> Werte;   // value items (stored, shown); Translate on
    // Settings of the control.
    std::optional<int16_t> HeadLines;
    std::optional<bool> SpringMode, ExtendRightColumn, RecordSelectors;
    bool GelberFuss = false;              // column footers on a yellow background
    bool AlleSpaltenZusammenfassen = false;   // every column merged and locked

    // Building a step as data: Sp("Belegnummer").Cap("BelegNr").Pos(1).
    Spaltenschritt& Cap(const QString& t) { Caption = t; return *this; }
    Spaltenschritt& Pos(int p) { Position = p; return *this; }
    Spaltenschritt& Br(double f) { Breite = f; return *this; }
    Spaltenschritt& Fmt(const QString& t) { Format = Spaltenformat{Formatart::Text, t, 0}; return *this; }
    Spaltenschritt& ZFmt(int index) { Format = Spaltenformat{Formatart::Zahlenformat, {}, index}; return *this; }
    Spaltenschritt& KFmt() { Format = Spaltenformat{Formatart::Kostenstelle, {}, 0}; return *this; }
    Spaltenschritt& Ausr(int16_t a) { Alignment = a; return *this; }
    Spaltenschritt& Sicht(bool an) { Visible = an; return *this; }
    Spaltenschritt& Gesperrt() { Locked = true; return *this; }
    Spaltenschritt& Ellipse() { EllipsisText = true; return *this; }
    Spaltenschritt& Zus() { Merge = 1; return *this; }
    Spaltenschritt& Darst(int16_t p) { Presentation = p; return *this; }
    Spaltenschritt& Ausdr(const QString& a) { Ausdruck = a; return *this; }
    Spaltenschritt& Farbe(const QColor& c) { ForeColor = c; return *this; }
    Spaltenschritt& Wert(const QString& gespeichert, const QString& gezeigt) { Werte.emplace_back(gespeichert, gezeigt); return *this; }
};

// The field list of a kind: empty for a kind the table does not name.
QString Feldliste(int16_t stammTabelle);
// The ordered steps of a kind (after the generic pass and the sort mark), for the current state
// of the trial-balance flag; empty for a kind with no settings of its own.
std::vector<Spaltenschritt> Spaltenschritte(int16_t stammTabelle);
// The SQL expression that stands for a column of a kind in the list's query; empty for a plain
// field. The grid wrappers sort and filter a computed column by it.
QString SpaltenAusdruckVon(int16_t stammTabelle, const QString& dataField);
// Gives the control the expressions of its kind, so that a stored layout loaded later carries
// them too (a layout file never holds SQL).
void SpaltenAusdrückeSetzen(TDBGrid& grid, int16_t stammTabelle);
void SpaltenAusdrückeSetzen(TDBCombo& liste, int16_t stammTabelle);

// Sets up the columns of the control for the kind: the generic pass by field type, the sort
// mark and the kind's own steps. A grid or drop-down (type name "TDBGrid" or "TDBDropDown")
// shows every column of a kind without field list when `alleSpaltenZeigen` is set, and is hidden
// during the generic pass with `aufbauVerbergen`; a lookup list hides them. Any step that does not
// apply (a column the control lacks, a property it does not offer) is passed over.
void GridSpaltenEinrichten(int16_t stammTabelle, const dao::RecordsetPtr& datensatz, TDBGrid& steuerelement,
                           const QString& sortFeld, const QString& sortRichtung, bool alleSpaltenZeigen, bool aufbauVerbergen);
void GridSpaltenEinrichten(int16_t stammTabelle, const dao::RecordsetPtr& datensatz, TDBCombo& steuerelement,
                           const QString& sortFeld, const QString& sortRichtung, bool alleSpaltenZeigen, bool aufbauVerbergen);

// A stored layout made by an earlier version lacks the built-in columns added since: they are
// added to the grid with their built-in settings (visibility and position included). Columns the
// layout holds stay as the user left them.
void GridSpaltenErgänzen(int16_t stammTabelle, const dao::RecordsetPtr& datensatz, TDBGrid& steuerelement, const QString& sortFeld,
                         const QString& sortRichtung);
