#pragma once
// The inside of the program's report engine (Reportmaschine): the state of a print and its work,
// split by phase: Reportmaschine.cpp the calls, the values of names and sums; Reportseiten.cpp
// the layout of the pages (text lines, page headers, table rows, groups, totals, further columns,
// the items of cards); Reportexport.cpp the output into files.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Laufzeitfehler.h"
#include "base/Variant.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/Reportsatz.h"

namespace Reportintern {

struct Wert {
    QString Text;
    int32_t Typ = Reporttyp::Text;
};

// Lines a column heading takes at most, and a text in a row.
inline constexpr int HöchsteKopfzeilen = 4;
inline constexpr int HöchsteZellenzeilen = 4;

// The serial number of a date value, read the same way for the page and the spreadsheet: it comes
// in the invariant form (" 45667.375" with its time of day), whose point is no thousands
// separator. None for an empty date (" 1E+100") and for what is no date.
std::optional<double> Datumswert(const QString& text);

// A date format that shows the time of day ("dd.mm.yyyy hh:nn").
bool MitUhrzeit(const QString& format);

// The spreadsheet's code of a date format that shows the time: minutes are "mm" after the hours.
QString TabellenDatumsformat(const QString& format);

// A number as an amount: none when it is no finite number or lies beyond the amounts.
std::optional<Currency> BetragAusZahl(double z);

// The text a value shows, under the column's format when one is given.
QString Anzeige(const Wert& w, const QString& format = {});

// A value of a number or date type.
bool IstZahlOderDatum(int32_t typ);

// A number under a format as the page shows it. A value below zero that the format shows as zero
// ("-0,00" under "#,##0.00") prints as zero does under that format: "0,00", or the blank of a
// format that leaves zeros blank. A sign never stands before a zero.
QString Zahlentext(const Variant& zahl, const QString& format);

// The value a number cell of the data formats holds: 0 for a value below zero that its format
// shows as zero, so that the cell shows what the page shows; else the value itself.
double Zellenzahl(double zahl, const QString& format);

// A sum of values as they were handed over, added exactly: each value is taken to 18 decimals
// (a value's own decimals, as its text gives them, never rounded to the amounts' four first), and
// only the whole is rounded, half away from zero, to the ten-thousandths of an amount. So
// 0,00005 + 0,00005 is 0,0001.
class Genausumme {
public:
    Genausumme() = default;
    explicit Genausumme(Currency betrag);
    // Adds (`vorzeichen` 1) or subtracts (-1) a value: false, and the sum unchanged, when the value
    // or the sum lies beyond the amounts.
    bool Addieren(const Decimal& wert, int vorzeichen = 1);
    bool Addieren(const Genausumme& wert, int vorzeichen = 1);
    // The sum as an amount: rounded half away from zero to ten-thousandths.
    Currency Betrag() const;

private:
    static constexpr __int128 Skalierung = 100'000'000'000'000;   // units in a ten-thousandth
    bool Setzen(__int128 neu);
    __int128 einheiten_ = 0;   // in units of 10^-18
};

// The cell a value gives in the spreadsheet: numbers and dates with their value, the rest as
// printed.
Tabellenzelle Zelle(const Wert& w, const QString& angezeigt, const QString& format);

}  // namespace Reportintern

struct Reportmaschine::Daten {
    using Wert = Reportintern::Wert;

    // Definitions.
    QHash<QString, Wert> variablen, felder;
    QStringList variablenfolge, feldfolge;
    // The sums, exact however many rows they add up (see Genausumme).
    QHash<QString, Reportintern::Genausumme> summen;
    QSet<QString> summenMitWert;   // the sums a printed row gave a number to
    QSet<QString> summenÜberlauf;  // the sums that went beyond the amounts
    QStringList sortierungen;
    std::map<int, int> optionen;
    std::map<int, QString> optionstexte, jobtexte;
    bool genauerZeilenabstand = false;   // job option: holds for every print of the job
    // The other job options by their number (KomprimierteVorschau, TeilzeilenSummieren, Sofortvorschau).
    std::map<int, int> joboptionen{{Reportoption::KomprimierteVorschau, 0}, {Reportoption::TeilzeilenSummieren, 1},
                                   {Reportoption::Sofortvorschau, 1}};
    std::map<QString, QString> parameter;   // "FORMAT|Schlüssel"

    // The print.
    bool gestartet = false;
    int startfehler = Ergebnis::KeinDruck;   // what the output calls answer without a started print
    int projektart = 2;
    QString projektpfad;
    QString drucker;   // the project's printer from its printer file; empty: the default printer
    Reportprojekt projekt;
    // The columns of the table as it is laid out now: the project's, on the pages of further
    // columns the repeated ones and those of the page.
    std::vector<Reportspalte> spalten;
    // The further columns of the pattern (number Von first) and what the table's rows gave them.
    struct Folgezeile {
        size_t Seite = 0;              // the page the row stands on among the project's columns
        size_t Zeile = 0;              // its place among the document's rows
        std::vector<Wert> Schlüssel;   // the values of the repeated columns
        std::vector<Wert> Werte;       // the values of the further columns
    };
    std::vector<Reportspalte> folgespalten;
    std::vector<Folgezeile> folgezeilen;
    // The further column (its place in the pattern) → its column in the data formats: each is
    // named once, and the rows of every table put their values under it.
    std::map<size_t, qsizetype> folgedatenspalte;
    // The numbers beyond the pattern's last one that a row of the table filled: columns of the
    // data that the project cannot print.
    QSet<int> folgeÜberzahl;
    bool folgesumme = false;   // the table's total row stands under the project's columns
    size_t summenseite = 0;
    QSet<QString> benutzt;
    Reportdokument dokument;
    bool seiteOffen = false, seiteBenutzt = false, neueSeite = false, endeVerschoben = false;
    bool tabelleGeschlossen = false;   // PrintFieldsEnd placed the table's end; a second one adds nothing
    bool tabellenkopf = false;
    // The open group of the table: its field's value and the fields of its last row.
    bool gruppeOffen = false;
    QString gruppenwert;
    QHash<QString, Wert> gruppenfelder;
    // The group's lines still to be placed (see GruppenzeilenSetzen), and how many of them are.
    struct Gruppenzeile {
        QString Vorlage;
        bool Fuß = false;       // with the fields of the group's last row
        bool Abstand = false;   // the gap after a footer
    };
    std::vector<Gruppenzeile> gruppenzeilen;
    size_t gruppenzeilenGesetzt = 0;
    // A group's lines belong to its rows: a field of the row wins over a variable of its name.
    bool felderZuerst = false;
    double y = 0;
    int etikett = 0;
    QString fehler, exportdatei;
    // The user cancelled (progress box or output dialog): the print ends without any output.
    bool abgebrochen = false;
    // The print failed (a file the report shows could not be read, a failure while laying out
    // the pages): the print ends without any output and the calls answer this result.
    int fehlercode = 0;
    std::unique_ptr<Fortschrittsbox> box;
    QString boxtitel;

    // Starting values of every print: each print chooses its own target.
    void OptionenGrundwerte();

    double zeile() const;
    double links() const { return projekt.Ränder[0]; }
    double oben() const { return projekt.Ränder[1]; }
    double rechts() const { return projekt.Seitenbreite - projekt.Ränder[2]; }
    double unten() const { return projekt.Seitenhöhe - projekt.Ränder[3]; }
    double fußhöhe() const { return projekt.Fuß.isEmpty() ? 0 : (projekt.Fuß.size() + 0.5) * zeile(); }

    // The value of a name: a variable or a field (in a group's lines a field first).
    Wert Benannt(const QString& name) const;

    // The sum a name names: a sum the print defined or one a column of the project adds up into.
    bool IstSumme(const QString& name) const { return name.startsWith(QLatin1Char('@')) && summen.contains(name); }

    // The value a name holds for a sum «= …»: a sum, a variable or a field (a name that holds no
    // number counts 0); `Gliedart::Ungültig` for a name the print does not know, `Außerhalb` for
    // a value beyond the amounts.
    Gliedart Namenswert(const QString& name, Reportintern::Genausumme& wert) const;

    // «= A + B - C»: the exact sum of its terms, rounded as a whole to ten-thousandths; its mark
    // (`Rechenfehler`, `Zahlfehler`) in `marke` when a term is none or lies beyond the amounts.
    Currency Rechenwert(const QString& ausdruck, QString& marke) const;

    // The text of a sum variable: its total, or the mark of a total beyond the amounts.
    QString Summentext(const QString& name, const QString& format = QStringLiteral("#,##0.00")) const;

    // «Name» or «Name|Format»: the value, under the format when one is given.
    QString Wertetext(const QString& platzhalter);

    // Width of a text in millimetres: measured by the installed output, else estimated (a digit
    // of the fonts in use is at most 0.64 em wide, bold ones a tenth more). A value's bound blanks
    // and hyphens are as wide as they print.
    double Textbreite(const QString& t, double punkt, bool fett) const;
    Textmaß Maß() const
    {
        return [this](const QString& t, double punkt, bool fett) { return Textbreite(t, punkt, fett); };
    }
    // The smallest size a text takes to fit its room.
    double Schriftboden() const { return std::max(5.0, projekt.Schriftgröße * 0.7); }

    // One cell of a line of the table for the fitting of numbers: where it may stand and the text
    // placed in it (-1: nothing).
    struct Platz {
        double X = 0, Breite = 0;
        int Ausrichtung = 0;
        int Text = -1;
    };

    // Room beside the place `p` towards its neighbour on side `links` (true: `p` lies left of the
    // number): the gap between the two and the unused part of `p` on that side.
    double Freiraum(const Platz& p, double lücke, bool pLiegtLinks) const;

    // A number never loses a digit: it takes a smaller font down to a floor, then the unused room
    // of its neighbours, and only when neither serves it shows "###".
    void ZahlenEinpassen(const std::vector<Platz>& plätze);

    // A line's parts left, centre and right, each in a room of its own so that none runs into
    // another: the centre part between the margins where both sides leave it room, else between the
    // other two. Where the three do not fit on one line a page header (`umbrechen`) sets the left
    // and right part on one line and the centre part under them (each part broken into at most
    // four lines where it is wider than the page); a footer or group line keeps its one line and
    // takes a smaller font, down to the floor.
    void TeileSetzen(const QString& l, const QString& c, const QString& r, double& yy, bool fett, bool umbrechen);

    // A placeholder that shows a figure: a number or date, a sum, the page number.
    bool Zahlplatzhalter(const QString& platzhalter) const;

    // A line's text with its «Name»s replaced: a figure with its mark ("5.535,50 S"), and with the
    // word before it where a single blank joins them ("Vorsaldo 5.535,50 S"), stays on one line.
    QString Zeilentext(const QString& vorlage);

    // `umbrechen`: page headers, which grow downwards: a line whose values hold line breaks prints
    // as several lines, and a part wider than the page goes on to further lines. A footer keeps the
    // height it reserved.
    void Textzeilen(const QStringList& zeilen, double& yy, bool fett, bool umbrechen = false);

    void SeiteSchließen();

    // The first page's header lines as the data formats name the report: the client, the period
    // and what else the header shows, without the page number and the title (which they show on
    // their own).
    void KopfangabenMerken();

    // A line of the project's page header as laid out: its first text on the page, where it
    // begins and where the next one begins.
    struct Kopfbereich {
        size_t Erster = 0;
        double Anfang = 0, Ende = 0;
    };
    // A page header takes at most half the room between the top and bottom margins: its tallest
    // line gives up room first, down to one line, then whatever reaches below the half is left
    // out; the last line kept where lines are left out ends with "…".
    void KopfBegrenzen(const std::vector<Kopfbereich>& bereiche);

    void SeiteBeginnen();

    // The lines of a column heading: its own line breaks, then its blanks and hyphens; a word wider
    // than the column takes a smaller font for the whole heading down to the floor, then is broken
    // by characters; at most four lines, the last marked where the heading is cut. `punkt` gets
    // the size (0: the document's).
    QStringList Kopfzeilen(const QString& text, double breite, double& punkt) const;

    void Tabellenkopf();

    bool Passt(double höhe) const { return y + höhe <= unten() - fußhöhe() + 1e-9; }

    // The group's lines the table waits for: the footer of the group that ends (with the fields
    // of its last row), the gap after it, the header of the group that begins.
    void GruppenfußVormerken();
    void GruppenwechselVormerken(const QString& wert);

    // Places the group's lines that wait, one by one, as rows are placed: false when the page is
    // full before the last one, which then go on on the next page.
    bool GruppenzeilenSetzen();

    // Closes the open group at the table's end: its footer lines with the fields of its last row,
    // on further pages where they do not fit on this one.
    void GruppeSchließen();

    // Takes the project's columns for the table and lays out the pattern of its further ones.
    // Every sum a column adds up into counts from 0: a sum «= …» may name it before any row.
    void SpaltenEinrichten();

    // The lines of each cell of a row: a number or a date stays on its line (it takes a smaller
    // font, see ZahlenEinpassen), a text wider than its column breaks at its blanks and hyphens
    // and shrinks a word that does not fit, up to four lines, the last marked where it is cut.
    struct Zeilensatz {
        std::vector<QString> Texte;        // as printed, whole (the data formats take them)
        std::vector<QStringList> Zeilen;   // on the page
        std::vector<double> Punkt;         // the size of a text that shrank (0: the document's)
        int Höhe = 1;                      // in lines
    };
    Zeilensatz ZeileVorbereiten(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte) const;

    // Places one row under the columns `sp`, one value each, as `satz` lays it out; gives the
    // texts and cells of the row.
    void ZeileSetzen(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte, const Zeilensatz& satz,
                     QStringList& zeilentexte, std::vector<Tabellenzelle>& zellen);

    // The value of a row in a column with a sum adds up into it.
    void Summieren(const Reportspalte& s, const Wert& w);

    // The data formats' cell of a sum variable's total: its amount, or the mark of a total beyond
    // the amounts as text.
    Tabellenzelle Summenzelle(const QString& name, const QString& format = QStringLiteral("#,##0.00")) const;
    // The format of a column's total: the column's own format of its total where it has one,
    // else the amount format, a balance column's own format with its side ("1.742,49 H",
    // "0,00 ±"), as the balance stands in the rows above it. A column whose format leaves a zero
    // blank leaves a zero total blank as well, as its rows do.
    static QString Summenformat(const Reportspalte& s)
    {
        if (!s.Summenformat.isEmpty())
            return s.Summenformat;
        if (s.Format.contains(QStringLiteral("\\S")))
            return s.Format;
        const QStringList teile = s.Format.split(QLatin1Char(';'));
        if (teile.size() == 3 && teile[2].trimmed().isEmpty())
            return QStringLiteral("#,##0.00;-#,##0.00; ");
        return QStringLiteral("#,##0.00");
    }

    // The data formats' cell of a total the print hands over: a number when the total is one
    // placeholder of a number ("«BWA.Fußwert3|#,##0.00»"), else the text as it is shown.
    Tabellenzelle ÜbergebeneSumme(const QString& vorlage, const QString& angezeigt) const;

    // The total row under the columns `sp`, its line from the left margin to `linienende`; gives its
    // texts and cells.
    void SummenzeileSetzen(const std::vector<Reportspalte>& sp, double linienende, QStringList& summentexte,
                           std::vector<Tabellenzelle>& zellen);

    // The table's row of the project's columns was placed: the values of its further columns are
    // kept for their pages and add up into their sums. A field of the pattern beyond its last
    // number that holds a value is a column the project cannot print.
    void FolgezeileMerken();

    // The further columns' sums count from 0 in the next table.
    void FolgesummenZurücksetzen();

    // The data formats' column of a further column: named once, at its first table.
    qsizetype Folgedatenspalte(size_t k);

    // After the table's end: the further columns that are there go on to pages of their own, as
    // many to a page as the table's width holds, beside the repeated columns; the rows break into
    // pages where they broke under the project's columns (or earlier, where a higher heading
    // leaves less room), the total row closes each. The data formats get them as columns of the
    // same rows. A note under the last one names the columns of the data beyond the pattern.
    void FolgespaltenDrucken();

    // Exports of a file need a writable folder; checked before the first row so that the print
    // job reports the failure (-13) instead of printing into nothing.
    bool ExportMöglich();

    QString Format() const;
    QString Parameter(const QString& schlüssel) const;
    QString Exportordner() const;
    QString Endung() const;

    // The report's title: the title variable of the caller, else the project's description, else
    // the project's file name.
    QString Titel() const;
    QString Reportdatum() const;

    // Places the elements of the record's page `seite` at (x0, y0). A PDF file's further pages
    // follow on pages of their own; false with the reason when a file cannot be read.
    bool ElementeSetzen(double x0, double y0, int seite);

    // A failure while the engine lays out or writes the print (a value beyond its type, a failure
    // of the output): the print ends without output, and the calls answer Ergebnis::Reportfehler
    // with the reason in `fehler`, for the print job's message.
    int Scheitern(const QString& grund);
    template <typename F>
    int Geschützt(F&& f)
    {
        try {
            return f();
        } catch (const Laufzeitfehler& e) {
            return Scheitern(e.Beschreibung);
        } catch (const std::exception& e) {
            return Scheitern(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            return Scheitern(QString());
        }
    }

    int Exportieren();
    bool Schreiben(const QString& format, const QString& pfad);
};
