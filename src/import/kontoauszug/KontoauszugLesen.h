#pragma once
// The statement reader of the bank-statement import: reads a statement file of one of twenty
// layouts (nineteen delimited text layouts and SWIFT MT940) into the table of statement lines,
// proposes accounts and texts from the word list, sorts by date when asked and numbers the
// receipts. Files are read as bytes; each layout decides between code page 1252 and UTF-8 itself.
#include <QByteArray>
#include <QString>

#include "import/kontoauszug/Importtabelle.h"
#include "import/kontoauszug/Wortliste.h"

inline constexpr int Importformatanzahl = 20;
inline constexpr int ImportformatMT940 = 6;

// The name of a layout as the layout list shows it ("Sparkassen (CSV-Format)"); empty outside 0..19.
QString Importformatname(int layout);
// The file pattern of a layout: "*.TXT" (1), "*.TXT;*.STA;*.MTA" (6), else "*.CSV".
QString Dateimuster(int layout);

struct Leseoptionen {
    bool Valutadatum = false;          // the value date goes into "Datum"
    bool NachDatumSortieren = false;   // rows sorted by date after reading
    int Textlänge = 50;                // size of the booking text of a journal row
    QString StartbelegNr;              // first receipt number (empty: none given)
    bool BelegnummerKopieren = false;  // every row gets the start number itself
    Spaltenvariablen Spalten;          // the column positions of the reading before
};

struct Leseergebnis {
    Importtabelle Tabelle;
    Spaltenvariablen Spalten;
    // Why the file was refused (the table is then empty); empty when it was read.
    QString Ablehnung;
    bool Gelesen() const { return Ablehnung.isEmpty(); }
};

// Reads the file `datei` in layout `layout`. A missing file name gives an empty table without
// refusal; a file that cannot be opened or does not fit the layout is refused.
Leseergebnis KontoauszugLesen(int layout, const QString& datei, const Leseoptionen& optionen, const Wortliste& wortliste);
// The same on the bytes of a file.
Leseergebnis KontoauszugAusBytes(int layout, const QByteArray& inhalt, const Leseoptionen& optionen,
                                 const Wortliste& wortliste);

// "30.02." at the start becomes "01.03."; every other text is returned unchanged.
QString DatumKorrigieren(const QString& text);
// 1-based position of the first character that is not one of "0123456789,."; 0 when there is none.
int ErstesNichtziffernzeichen(const QString& text);
// The year for a day and month given without one: of the years around `bezug`'s, the one that puts
// the date nearest to `bezug` (30.12. with a value date of 2.1.2025 is 30.12.2024). nullopt for a
// day and month that exist in none of them.
std::optional<Date> DatumNahe(int tag, int monat, Date bezug);
