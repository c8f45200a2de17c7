#pragma once
// Report projects: JSON files under the names the program gives them (".LST" lists, ".CRD" cards,
// ".LBL" labels). A project holds its description ("Description" / "Text"), the page set-up, the
// header and footer lines, the list columns or the card and label items, and its sort orders.
//
// Document layout (all lengths in millimetres):
//   { "Format": "QZ-Buch-Report", "Version": 1, "Projektart": 2,
//     "Description": { "Text": "Journal" },
//     "Seite": { "Breite": 210, "Höhe": 297, "Ränder": [15, 15, 15, 15] },   // left top right bottom
//     "Schrift": { "Name": "DejaVu Sans", "Größe": 9 },
//     "Kopf": [ "«Mandant.Suchname»\tJournal\tSeite «Seite»" ],   // per line left \t centre \t right
//     "Fuß": [ "Summe: «@Summe01»" ],
//     "Spalten": [ { "Feld": "Journal.Belegdatum", "Überschrift": "Datum", "Breite": 22,
//                    "Ausrichtung": "links"|"rechts"|"zentriert", "Format": "dd.mm.yyyy",
//                    "Summe": "@Summe01" } ],
//     "Elemente": [ { "Text": "«Konto01»", "X": 10, "Y": 20, "Breite": 60, "Höhe": 5,
//                     "Ausrichtung": "links", "Fett": false, "Bild": false, "Seite": 2,
//                     "PdfDatei": false } ],
//     "Folgespalten": { "Schlüsselspalten": 2, "Von": 11, "Bis": 256, "Stellen": 3,
//                       "Feld": "Spalteninhalt{n}", "Überschrift": "«Tabelle.Spaltentitel{n}»", "Breite": 25,
//                       "Ausrichtung": "rechts", "Format": "#,##0.00", "Summe": "@Spaltensumme{n}" },
//     "Formular": true,
//     "Gruppe": { "Feld": "Konten.KontoNr", "Kopf": [ "Konto «Konten.KontoNr»" ], "Fuß": [ … ] },
//     "Etikett": { "Spalten": 2, "Zeilen": 8 },
//     "Sortierungen": [ "Journal.Belegdatum ASC" ] }
// «Name» stands for the variable or field of that name, «Seite» for the page number; «Name|Format»
// shows a number or date under a format ("«Kontoblatt.ABSoll|#,##0.00»"). «= A + B - C|Format»
// adds and subtracts the numbers of names (variables, fields, sums) or plain numbers, each term
// set off by blanks around its sign, exactly in ten-thousandths; a name that holds no number
// counts 0. A term that is neither a name of the print nor a number prints "#WERT!" in place of
// the sum, a term or result beyond the amounts "#ZAHL!".
//
// A column's "Summe" is either a sum variable ("@Summe01"), into which the column's values add up,
// or a text that the total row shows under the column as it stands, its «Name»s replaced (a total
// the print hands over: "«BWA.Fußtext3»"). A sum variable's total shows under the column's
// "Summenformat" where the column has one ("#,##0.00;-#,##0.00; ": a zero total stays blank while
// the rows above it show their zeros), else as the column's format gives it.
//
// A list's group: where the value of the group's field changes from one row to the next, the
// table shows the group's footer lines (with the fields of the group's last row) and then its
// header lines (with the fields of the new row's); the first row opens the first group, the end
// of the table closes the last one. The lines of a group stay on one page with the row after them
// where they fit on one; lines taller than a page go on to the next page, like rows.
//
// Texts keep apart: a header or footer line's three parts each get a room of their own (in a page
// header the centre part goes under the others where the three do not fit on one line), a text
// wider than its room breaks at its blanks and hyphens (a figure and its mark never), a word that
// does not fit shrinks; a column heading and a text in a row take at most four lines, the last
// one marked with "…" where the text is cut.
//
// Further columns ("Folgespalten"): a list whose data has more value columns than its page holds
// names them by a pattern, column n (Von ≤ n ≤ Bis) with "{n}" in its field, heading and sum name
// replaced by n, written with at least "Stellen" digits. The project's own columns make the first
// page as they stand; the pattern's columns that the print fills go on to further pages after the
// table's end, as many to a page as its width holds, each page with the header lines and the first
// "Schlüsselspalten" columns of the project repeated, its rows broken into pages as on the first,
// and the total row under them. A pattern column whose heading is empty and which no row fills is
// not there (the layout chosen has fewer columns). The sums of the further columns count each
// table's rows alone (an account sheet starts a table per account), and the data formats name
// each further column once, with every table's values under it. Where the print fills fields of
// the pattern beyond its last number, a note under the table says how many columns it leaves out.
//
// A list project without columns prints its elements once for each record, each record on a page
// of its own (the PDF print of a protocol: one record, the file's pages).
//
// Pages of a card: a record prints as many pages as its print asks for (one unless a page count is
// given); an element with "Seite": k stands on the k-th page of each record only, one without it
// on every page. A form ("Formular": true) takes a whole grid as one record: besides the field
// name with the row number ("Wert01") each cell is offered under the field name followed by the
// value of its row's first column ("Allgemeines.EÜRSpalte1Zeile57" for the row whose first
// column holds 57).
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "base/Currency.h"

struct Reportspalte {
    QString Feld;
    QString Überschrift;
    double Breite = 30;
    int Ausrichtung = 0;   // 0 left, 1 right, 2 centre
    QString Format;
    QString Summe;         // "@Summe01": the column's values add up into this sum variable; the
                           // total row leaves it empty when no row gave the column a number.
                           // Any other text: the total row shows it, «Name»s replaced.
    QString Summenformat = {};   // the format of the sum variable's total; empty: from the column's format
    bool Summiert() const { return Summe.startsWith(QLatin1Char('@')); }
};

// The pattern of the further columns of a list (see above).
struct Reportfolgespalten {
    int Schlüsselspalten = 0;
    int Von = 0, Bis = -1;   // Bis < Von: the project has none
    int Stellen = 1;
    Reportspalte Muster;

    bool Vorhanden() const { return Von >= 1 && Bis >= Von; }
    // The column of number n: the pattern with "{n}" replaced.
    Reportspalte Spalte(int n) const;
};

// Highest number a pattern of further columns may reach, and most columns it may name.
inline constexpr int HöchsteFolgespalte = 9999;
inline constexpr int MeisteFolgespalten = 1000;

struct Reportelement {
    QString Text;
    double X = 0, Y = 0, Breite = 50, Höhe = 5;
    int Ausrichtung = 0;
    bool Fett = false;
    // A picture: the element's «Name» is a variable of the type BildHandle whose picture is drawn
    // into the box (kept in its proportions).
    bool Bild = false;
    // The page of the record this element stands on (1, 2, …); 0: every page.
    int Seite = 0;
    // A PDF file: the element's text names the file («Allgemeines.PDFAusgabeDatei»); its first
    // page is drawn into the box, each further page into the same box on a page of its own that
    // follows (with the header and footer lines).
    bool PdfDatei = false;
};

struct Reportprojekt {
    int Projektart = 2;
    QString Beschreibung;
    double Seitenbreite = 210, Seitenhöhe = 297;
    double Ränder[4] = {15, 15, 15, 15};
    QString Schriftname = QStringLiteral("DejaVu Sans");
    double Schriftgröße = 9;
    QStringList Kopf, Fuß;
    std::vector<Reportspalte> Spalten;
    Reportfolgespalten Folgespalten;
    std::vector<Reportelement> Elemente;
    int EtikettSpalten = 2, EtikettZeilen = 8;
    QStringList Sortierungen;
    bool Formular = false;
    QString Gruppenfeld;                    // empty: the table has no groups
    QStringList Gruppenkopf, Gruppenfuß;

    // The highest page an element names (1 when none names one).
    int Kartenseiten() const;
    // Every name the project shows: the fields of its columns (the further ones included) and every
    // «Name» of its texts.
    QSet<QString> BenutzteNamen() const;
    QByteArray AlsJson() const;
};

// Largest project and printer files read; a larger file counts as none of this program.
inline constexpr qint64 GrößteProjektdatei = qint64(4) << 20;
inline constexpr qint64 GrößteDruckerdatei = qint64(16) << 20;
// Highest page an element may name; a higher one in a file counts as this one.
inline constexpr int HöchsteKartenseite = 99;
// Reads a whole file of at most `grenze` bytes into `inhalt`, by its own size; false when it
// cannot be read or is larger.
bool ReportdateiLesen(const QString& pfad, qint64 grenze, QByteArray& inhalt);

// Reads a project. 0 on success, -22 when the file is missing or unreadable, -24 when it is no
// project of this program (not JSON, another format marker, an unknown project type).
int ProjektLesen(const QString& pfad, Reportprojekt& projekt);
// Writes the project beside its place and renames it over the old one when complete; false when
// the file could not be written (the old file stays).
bool ProjektSchreiben(const QString& pfad, const Reportprojekt& projekt);
// The description of a project file; empty when the file has none or cannot be read. A file in
// the layout of a profile file (section "Description", key "Text") is read as well.
QString ProjektBeschreibung(const QString& pfad);
// A starting project from the defined names: a list shows up to eight fields as columns, a card or
// label one item per variable.
Reportprojekt StandardprojektErzeugen(int projektart, const QString& titel, const QStringList& felder,
                                      const QStringList& variablen);

// The terms of an «= …» sum, each set off by blanks around its sign ("A + B - 1,5"): a name (it
// begins with a letter, "@" or "_"), or a number in the invariant form ("1.5", "-2", "1e3") or
// the German one ("1,5", "1.234,56"). Anything else ("/", "*", a sign glued to a name as in "-B",
// a sign without a term) is no term.
enum class Gliedart : uint8_t {
    Name,
    Zahl,        // `Zahl` holds its value
    Außerhalb,   // a number beyond the amounts the program keeps ("1e15", "inf", "nan")
    Ungültig,    // no term
};
struct Rechenglied {
    Gliedart Art = Gliedart::Name;
    int Vorzeichen = 1;
    QString Name;   // the name of a term that is one, else empty
    Decimal Zahl;   // a number as it was written, not yet rounded
};
std::vector<Rechenglied> Rechenglieder(const QString& ausdruck);
// What a sum shows in place of its value: a term that is no name of the print and no number
// (`Rechenfehler`), or a term or result beyond the amounts the program keeps (`Zahlfehler`). The
// rest of the print goes on.
inline const QString Rechenfehler = QStringLiteral("#WERT!");
inline const QString Zahlfehler = QStringLiteral("#ZAHL!");

// «Name» placeholders of a text (names without their format; the names of an «= …» sum each).
QStringList Platzhalter(const QString& text);
// The "»" that closes the placeholder whose "«" stands at `anfang`: a placeholder written inside
// it belongs to it, so «= «A» + B» is one placeholder (which is no name and no sum, and shows its
// mark). Where the marks do not pair up, the first "»" after `anfang`; -1 without one.
inline qsizetype PlatzhalterEnde(const QString& text, qsizetype anfang)
{
    int tiefe = 0;
    for (qsizetype i = anfang; i < text.size(); ++i) {
        if (text.at(i) == QChar(0x00AB))
            ++tiefe;
        else if (text.at(i) == QChar(0x00BB) && --tiefe == 0)
            return i;
    }
    return text.indexOf(QChar(0x00BB), anfang + 1);
}
// Replaces each «Name» by wert(Name).
template <typename F>
QString PlatzhalterErsetzen(const QString& text, F wert)
{
    QString aus;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype a = text.indexOf(QChar(0x00AB), i);
        const qsizetype e = a < 0 ? -1 : PlatzhalterEnde(text, a);
        if (a < 0 || e < 0) {
            aus += text.mid(i);
            break;
        }
        aus += text.mid(i, a - i);
        aus += wert(text.mid(a + 1, e - a - 1));
        i = e + 1;
    }
    return aus;
}
