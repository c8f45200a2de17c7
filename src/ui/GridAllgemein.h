#pragma once
// Routines every grid-bearing window and the grid wrappers share: loading a stored layout and the
// sort it carries, the sort-arrow styles, red negative numbers, the menu "Tabellen-Funktionen",
// column totals, the filter condition of a filter bar, and printing a grid.
#include <functional>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

class QPrintPreviewDialog;
class QPrinter;
class QWidget;
class TDBCombo;
class TDBDropDown;
class TDBGrid;

// The one layout file of the program: GlobalesVerzeichnis + "QZBuchTabellenLayout.GRD".
QString GridLayoutDatei();

// Points the grid at the layout file, loads the layout of that name (nichtGeladen false) or gives
// the grid its default columns (nichtGeladen true), then reports the sort the layout carries.
void GridLayoutLaden(TDBGrid& grid, const QString& layoutName, QString& sortFeld, QString& sortRichtung, bool& nichtGeladen);
// Makes sure of the styles "Aufsteigend" and "Absteigend" (arrow pictures) and reports the sort
// column's field and direction, when a column carries one.
void GridSortStileEinrichten(TDBGrid& grid, QString& sortFeld, QString& sortRichtung);
// The same for a lookup list: loaded before its recordset is opened, so that the stored sort
// decides the query; the sort field of a marked column is its DataField.
void GridLayoutLaden(TDBCombo& liste, const QString& layoutName, QString& sortFeld, QString& sortRichtung, bool& nichtGeladen);
void ComboSortStileEinrichten(TDBCombo& liste, QString& sortFeld, QString& sortRichtung);
// Stores the grid's layout under its LayoutName, unless its layout was reset in this window.
void GridLayoutSpeichern(TDBGrid& grid);
// Numeric columns (types 3 to 7) show cells holding "-" in red.
void GridMinuswerteRot(TDBGrid& grid, const dao::RecordsetPtr& rs);
void DropDownMinuswerteRot(TDBDropDown& liste, const dao::RecordsetPtr& rs);
void ComboMinuswerteRot(TDBCombo& liste, const dao::RecordsetPtr& rs);
// The batch number as the journal grids show it: an open batch n as "Offen(n)" (no number counts
// as 0), a closed one (negative) as "Zu"; a value that is no number stays as it is.
QString StapelNrText(const Variant& wert);
// Installs the grid's format-text event for the column bound to "StapelNr" (whose number format
// the column set-up of the journal lists makes the format-text event).
void StapelNrTexteSetzen(TDBGrid& grid);

// The entries of the menu "Tabellen-Funktionen" as the popup selection takes them.
QStringList TabellenFunktionenEinträge(bool druckUndSuche, bool designZeigen, bool designAn, bool designerAus);
// Shows the menu at the mouse position; the number of the chosen entry (1-based), 0 for none.
int TabellenFunktionenMenue(QWidget* formular, bool druckUndSuche, bool designZeigen, bool designAn, bool designerAus);

// An account lookup shows number and name of its account (from the client's account table);
// an account that is not there leaves the list as it is.
void KontoAnzeigeSetzen(TDBCombo& liste);

// Footers: the sums of the Currency fields in their columns' number format (empty when 0);
// footers of Single and Double fields are emptied.
void GridSpaltenSummen(const dao::RecordsetPtr& rs, TDBGrid& grid);
// Footers of an array grid: Currency columns summed, others emptied; with `nullZeigen` a zero sum
// is shown and the last column's footer is green.
void GridArraySpaltenSummen(const ArrayObjekt& array, TDBGrid& grid, bool nullZeigen);

// A filter condition built from a filter bar: the condition text with "?" for every value typed
// by the user, and those values in order. The owner passes both on to the database layer.
struct Filterbedingung {
    QString Text;
    std::vector<Variant> Werte;
    bool leer() const { return Text.isEmpty(); }
};

// One filtered column: the field expression, the type of the recordset field, the typed text.
struct Filterspalte {
    QString Ausdruck;
    int16_t Typ = 0;
    QString Text;
    bool Sichtbar = true;
};

// Text, Memo and number fields: expression LIKE ? with the typed text and "*" ("*", "?" and "#"
// keep their pattern meaning; quotes and "%" are plain characters); Boolean: expression = ? with
// True or False when the text reads as a truth value; Date: expression = ? with the date when the
// text is one; other types and blank texts add nothing. Conditions joined by " AND " in "(…)".
Filterbedingung FilterBedingungBauen(const std::vector<Filterspalte>& spalten);
// The filter bar of a data grid over its recordset.
Filterbedingung FilterTextErmitteln(TDBGrid& grid, const dao::RecordsetPtr& rs);
// The filter bar of an array grid: every filtered column with a DefaultValue as LIKE.
Filterbedingung ArrayFilterTextErmitteln(TDBGrid& grid);

// The text of a column's DefaultValue before the first ";".
QString SpaltenAusdruck(const QString& defaultValue);

// The letter search of data grids over their recordset: FilterBedingung (FilterBedingung.h)
// unless another is installed; an empty function switches it off.
using Buchstabensuche = std::function<void(int zeichen, QString& suchtext, const dao::RecordsetPtr& rs, const QString& feld)>;
Buchstabensuche BuchstabensucheSetzen(Buchstabensuche suche);
Buchstabensuche& BuchstabensucheAufruf();
// The grid designer, installed by the window that owns it; without it the menu entry is disabled.
using TabellenDesignerHaken = std::function<void(TDBGrid& grid, const dao::RecordsetPtr& rs)>;
TabellenDesignerHaken TabellenDesignerSetzen(TabellenDesignerHaken designer);
TabellenDesignerHaken& TabellenDesignerAufruf();

// Prints the grid in a preview with the page header (title, date, page; below it the open client
// and `zeitraum`, the period of the rows), the total row of the footers, "Seite n von m" and the
// page set-up of "TabellenDruckSeitenaufbau", which is stored again when the preview closes.
void TabelleDrucken(TDBGrid& grid, const QString& titel, const QString& zeitraum = {});
// Writes the print of the grid into a PDF file (the preview's "Speichern unter").
bool TabelleAlsPdf(TDBGrid& grid, const QString& titel, const QString& pfad, const QString& zeitraum = {});
// For tests: runs instead of the modal preview (the dialog is set up, not shown).
using TabellenVorschau = std::function<void(QPrintPreviewDialog& vorschau, QPrinter& drucker)>;
TabellenVorschau TabellenVorschauSetzen(TabellenVorschau vorschau);
