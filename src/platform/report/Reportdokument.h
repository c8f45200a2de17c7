#pragma once
// What the engine produces: pages of placed texts and lines (millimetres from the top left corner
// of the page), and beside them the printed table rows and records for the data formats. The
// windows part paints pages (PDF, printer, preview) through the output it installs; the data
// formats (XML, RTF, XLSX) are written here.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/mail/Smtp.h"

struct Seitentext {
    double X = 0, Y = 0, Breite = 0, Höhe = 0;
    QString Text;
    int Ausrichtung = 0;   // 0 left, 1 right, 2 centre
    bool Fett = false;
    // A number or a date: never shortened; the layout gave it a font size and room it fits in.
    bool Zahl = false;
    double Schriftgröße = 0;   // 0: the document's size
};

struct Seitenlinie {
    double X1 = 0, Y = 0, X2 = 0;
};

// A picture in its box (PNG bytes), drawn in its proportions, centred in the box.
struct Seitenbild {
    double X = 0, Y = 0, Breite = 0, Höhe = 0;
    QByteArray Png;
};

// A page of a PDF file drawn into its box, in its proportions, centred in the box.
struct Seitenpdf {
    double X = 0, Y = 0, Breite = 0, Höhe = 0;
    QString Datei;
    int Seite = 0;   // from 0
};

struct Reportseite {
    std::vector<Seitentext> Texte;
    std::vector<Seitenlinie> Linien;
    std::vector<Seitenbild> Bilder;
    std::vector<Seitenpdf> Pdfseiten;
};

// A cell of the printed table as the spreadsheet takes it: a number (with the column's format), a
// date (serial day number, with its time of day where the column's format shows one) or a text.
struct Tabellenzelle {
    enum Art : uint8_t { Leer, Text, Zahl, Datum };
    Art Typ = Leer;
    double Wert = 0;
    QString Anzeige;  // a text cell's text; for numbers and dates the text as printed
    QString Format;   // number format of the column ("#,##0.00"), empty: from the printed text; of
                      // a date with its time the spreadsheet's format ("dd.mm.yyyy hh:mm"), empty:
                      // the day alone ("dd.mm.yyyy")
};

struct Reportdokument {
    QString Titel;
    QString Reportdatum;        // as printed ("31.12.2025")
    QStringList Kopfzeilen;     // the header lines of the first page as printed
    // The same without the page number and the title: what names the client and the period above
    // a spreadsheet's table.
    QStringList Kopfangaben;
    double Breite = 210, Höhe = 297;
    QString Schriftname = QStringLiteral("DejaVu Sans");
    double Schriftgröße = 9;
    std::vector<Reportseite> Seiten;
    // Data: the table as printed (captions, one text per column and row) and, for cards and
    // labels, each record's variables in the order the project names them.
    QStringList Spaltenköpfe;
    std::vector<QStringList> Zeilen;
    std::vector<std::vector<Tabellenzelle>> Zellen;   // beside Zeilen: the values with their kinds
    QStringList Summen;                               // the sum line, one text per column ("" none)
    std::vector<Tabellenzelle> Summenzellen;
    std::vector<std::vector<std::pair<QString, QString>>> Datensätze;
    std::vector<std::pair<QString, QString>> Variablen;
    // The preview shows whole pages (the job's compressed preview) instead of the page width.
    bool GanzeSeiten = false;
};

// PDF settings of an export ("PDF.Conformance" and the document properties).
struct PdfEinstellungen {
    QString Konformität = QStringLiteral("pdf17");
    QString Autor, Titel, Thema;
    int JpegQualität = 75;
};

// The progress box of one print: made at the first progress text and ended with the print, on
// every path (also after a failure), so that the next print starts without it.
class Fortschrittsbox {
public:
    virtual ~Fortschrittsbox() = default;
    // False when the user cancelled.
    virtual bool Melden(const QString& text, int prozent) = 0;
};

// What the windows part installs (ReportfensterInstallieren). A missing entry makes that output
// unavailable: printing gives -11, the designer writes a starting project, the dialogs answer as
// if accepted with their presets.
struct Reportausgabe {
    // Writes the pages as PDF; false with a text on failure.
    std::function<bool(const Reportdokument&, const QString& pfad, const PdfEinstellungen&, QString& fehler)> Pdf;
    // Prints the pages on the named printer (empty: the default printer); 0, or a negative
    // engine result.
    std::function<int(const Reportdokument&, int kopien, const QString& drucker)> Drucken;
    // Shows the pages in a preview window; returns when it is closed.
    std::function<int(const Reportdokument&, const QString& titel)> Vorschau;
    // Designer on a project: 0 saved or closed, -99 cancelled. Defined names with their sample values.
    std::function<int(const QString& titel, int projektart, const QString& pfad,
                      const std::vector<std::pair<QString, QString>>& variablen,
                      const std::vector<std::pair<QString, QString>>& felder)>
        Designer;
    // Output settings: target (1 printer, 2 preview, 8 file), copies and the printer (empty: the
    // default printer); 0 or -99.
    std::function<int(const QString& titel, const QString& text, int& ziel, int& kopien, QString& drucker)> Optionsdialog;
    // Choice of a project file; 0 or -99.
    std::function<int(const QString& titel, int projektart, QString& pfad)> Dateidialog;
    // The progress box of a print.
    std::function<std::unique_ptr<Fortschrittsbox>(const QString& titel)> Fortschritt;
    // The file of an export that names none: a save dialog with `vorschlag` (folder and name);
    // 0 with the chosen path, -99 cancelled.
    std::function<int(const QString& titel, const QString& filter, QString& pfad)> Speicherdialog;
    // Width of a text in millimetres in the document's font at `punkt` points. Without it the
    // layout estimates widths from the number of characters.
    std::function<double(const QString& text, const QString& schrift, double punkt, bool fett)> Textbreite;
    // The number of pages of a PDF file; 0 or less when it cannot be read. Without it a report
    // that shows a PDF file cannot be printed.
    std::function<int(const QString& pfad)> PdfSeiten;
    // The e-mail dialog before a message goes out over SMTP: recipient, subject, text and the
    // server settings with the password; `hinweis` tells why it is shown (a refused login). 0 send,
    // -99 cancelled.
    std::function<int(Mailnachricht& nachricht, SmtpEinstellungen& server, const QString& hinweis)> Maildialog;
};
// Installs the output; returns the one before.
Reportausgabe ReportausgabeSetzen(Reportausgabe ausgabe);
const Reportausgabe& ReportausgabeHolen();

// Sends a file by e-mail: the default hands it to the desktop's mail program ("xdg-email", with an
// argument list, no shell). Tests install their own sender. False when it could not be started.
using Mailversand = std::function<bool(const QString& an, const QString& betreff, const QString& text, const QString& anhang)>;
Mailversand MailversandSetzen(Mailversand versand);
// Sends through the installed sender.
bool MailSenden(const QString& an, const QString& betreff, const QString& text, const QString& anhang);

// The data formats. Each writes beside the target and renames over it only when complete, so a
// failure leaves an old file as it was; false with a text on failure.
bool XmlSchreiben(const Reportdokument& d, const QString& pfad, QString& fehler);
bool RtfSchreiben(const Reportdokument& d, const QString& pfad, QString& fehler);
// A spreadsheet of one sheet: lines of title above the table (bold), the column captions, the rows
// and an optional sum line. Numbers go in as numbers under their format, dates as dates
// ("dd.mm.yyyy", with the time where the cell's format shows one), texts as texts.
struct Tabellenblatt {
    QString Name;               // cut to 31 characters, without []:*?/\ .
    QStringList Titelzeilen;
    QStringList Spaltenköpfe;
    std::vector<std::vector<Tabellenzelle>> Zeilen;
    std::vector<Tabellenzelle> Summen;
};
bool XlsxSchreiben(const Tabellenblatt& blatt, const QString& pfad, QString& fehler);
// The cell of a printed text: a number when the column holds numbers and the text reads as one
// (German or plain form), a date likewise, else a text.
Tabellenzelle ZelleAusText(const QString& text, Tabellenzelle::Art art, const QString& format = {});
// Sets the document properties of a PDF file (title, author, subject, creating program) by an
// update appended to the file, as PDF readers show them; false with a text when the file is no
// PDF this program can amend.
bool PdfEigenschaftenSetzen(const QString& pfad, const QString& titel, const QString& autor, const QString& thema,
                            const QString& programm, QString& fehler);
// The XMP metadata packet of those properties for PDF/A files, which carry them twice.
QByteArray PdfXmp(const QString& titel, const QString& autor, const QString& thema, const QString& programm);

// Writes through `schreiber` into a temporary file beside `pfad`, then renames it over `pfad`.
bool DateiErsetzen(const QString& pfad, const std::function<bool(const QString& tmp, QString& fehler)>& schreiber,
                   QString& fehler);
