#pragma once
// The table of statement lines of the bank-statement import: rows counted from 1, columns from 0.
// Columns 0 to 7 are the booking columns ("Datum", "BelegNr", "GegKto", "UStKto", "Text", "Soll",
// "Haben", "Kosten"); from column 8 on one statement column per field of the statement line, each
// with its caption and whether it shows an amount. The cells live in a two-dimensional array
// (rows from 1, columns from 0), which the window's grid shows and edits in place.
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

// Column positions of the statement fields found in a header (0 = the layout has no such column).
// A reading resets and sets those its layout names; the others keep the values of the reading
// before, so the caller hands them from one reading to the next.
struct Spaltenvariablen {
    int SpalteBetrag = 0;
    int SpalteBuchungstag = 0;
    int SpalteValuta = 0;
    int SpalteText1 = 0;
    int SpalteText2 = 0;
    int SpalteText3 = 0;
    int SpalteText4 = 0;
    int SpalteName = 0;
    int SpalteZusatz1 = 0;
    int SpalteZusatz2 = 0;
    friend bool operator==(const Spaltenvariablen&, const Spaltenvariablen&) = default;
};

// One statement column: its caption and whether it gets the amount format (right-aligned).
struct Auszugsspalte {
    QString Titel;
    bool Betragsformat = false;
};

class Importtabelle {
public:
    static constexpr int AnzahlBuchungsspalten = 8;
    enum Buchungsspalte { Datum = 0, BelegNr = 1, GegKto = 2, UStKto = 3, Text = 4, Soll = 5, Haben = 6, Kosten = 7 };
    // The captions of the eight booking columns.
    static const QStringList& Buchungsspaltentitel();

    Importtabelle() { Leeren(); }

    // Rows 1 to 0, the eight booking columns only.
    void Leeren();
    // Rows 1 to 0; the columns stay.
    void ZeilenLeeren()
    {
        zellen_.ReDim(1, 0, 0, Spaltenanzahl() - 1);
        zellen_.SetDefaultColumnType(Datum, Arraytyp::Date);
    }

    int Zeilenanzahl() const { return zellen_.Count(1); }
    int Spaltenanzahl() const { return AnzahlBuchungsspalten + int(auszugsspalten_.size()); }
    int Auszugsspaltenanzahl() const { return int(auszugsspalten_.size()); }

    // Inserts n empty statement columns before column `vor` (at least 8).
    void SpaltenEinfügen(int vor, int n);
    // The statement column of table column `spalte` (8 and on).
    Auszugsspalte& Spalte(int spalte) { return auszugsspalten_.at(size_t(spalte - AnzahlBuchungsspalten)); }
    const Auszugsspalte& Spalte(int spalte) const { return auszugsspalten_.at(size_t(spalte - AnzahlBuchungsspalten)); }
    // Caption of any column (booking columns included); empty outside the table.
    QString Spaltentitel(int spalte) const;

    // Inserts an empty row at `zeile` (1 … Zeilenanzahl() + 1) and returns its number.
    int ZeileEinfügen(int zeile);
    int ZeileAnhängen() { return ZeileEinfügen(Zeilenanzahl() + 1); }
    void ZeileEntfernen(int zeile);

    // Cell (zeile from 1, spalte from 0); Empty outside the table.
    Variant Wert(int zeile, int spalte) const { return zellen_.Value(zeile, spalte); }
    // Writes a cell; a write outside the table is passed over.
    void Setzen(int zeile, int spalte, const Variant& wert) { zellen_.SetValue(zeile, spalte, wert); }
    // The cell as text (Empty and Null as the empty text; a date as dd.mm.yyyy).
    QString Zellentext(int zeile, int spalte) const;

    // Sorts all rows by column "Datum", ascending; rows of equal date keep their order, rows
    // without a date come first.
    void NachDatumSortieren();

    // A copy of the whole row.
    std::vector<Variant> Zeile(int zeile) const;

    // The cells as the grid binds them: rows 1 … Zeilenanzahl(), columns 0 … Spaltenanzahl() - 1;
    // column "Datum" has the date type, so a typed date is read as one. Its bounds change only
    // through this class.
    ArrayObjekt& Zellen() { return zellen_; }
    const ArrayObjekt& Zellen() const { return zellen_; }

private:
    std::vector<Auszugsspalte> auszugsspalten_;
    ArrayObjekt zellen_;
};

// A cell read as a date: a date, or a text in German notation ("01.02.2024", "1.2.24").
std::optional<Date> ZelleAlsDatum(const Variant& wert);
// A cell read as an amount: a number, or a text in German notation ("1.234,56", "-12,5").
// Empty, Null and the empty text give 0; anything else that is no amount gives nullopt.
std::optional<Currency> ZelleAlsBetrag(const Variant& wert);

// Gives the rows their receipt numbers from `start` on, counted up for every row (letters and
// digits as a text, "R-0099" → "R-0100"), or the same number in every row with `nurKopieren`.
// An empty start number leaves the rows as they are.
void BelegnummernVergeben(Importtabelle& tabelle, const QString& start, bool nurKopieren);
