#pragma once
// What the engine produces: pages of placed texts and lines (millimetres from the top left corner
// of the page), and beside them the printed table rows and records for the data formats. The
// windows part paints pages (PDF, printer, preview) through the output it installs; the data
// formats (XML, RTF, XLSX) are written here.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/mail/Smtp.h"

struct Seitentext {
    double X = 0, Y = 0, Breite = 0, Höhe = 0;
    QString Text;
    int Ausrichtung = 0;   // 0 left, 1 right, 2 centre
    bool Fett = false;
};

struct Seitenlinie {
    double X1 = 0, Y = 0, X2 = 0;
};

struct Reportseite {
    std::vector<Seitentext> Texte;
    std::vector<Seitenlinie> Linien;
};

struct Reportdokument {
    QString Titel;
    double Breite = 210, Höhe = 297;
    QString Schriftname = QStringLiteral("DejaVu Sans");
    double Schriftgröße = 9;
    std::vector<Reportseite> Seiten;
    // Data: the table as printed (captions, one text per column and row) and, for cards and
    // labels, each record's variables in the order the project names them.
    QStringList Spaltenköpfe;
    std::vector<QStringList> Zeilen;
    std::vector<std::vector<std::pair<QString, QString>>> Datensätze;
    std::vector<std::pair<QString, QString>> Variablen;
};

// PDF settings of an export ("PDF.Conformance" and the document properties).
struct PdfEinstellungen {
    QString Konformität = QStringLiteral("pdf17");
    QString Autor, Titel, Thema;
    int JpegQualität = 75;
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
    // Progress: false when the user cancelled.
    std::function<bool(const QString& text, int prozent)> Fortschritt;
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
// XLSX: one sheet named `blatt` (cut to 31 characters) with the captions in row 1.
bool XlsxSchreiben(const QStringList& köpfe, const std::vector<QStringList>& zeilen, const QString& blatt,
                   const QString& pfad, QString& fehler, const std::vector<bool>& zahlenspalten = {});
// Writes through `schreiber` into a temporary file beside `pfad`, then renames it over `pfad`.
bool DateiErsetzen(const QString& pfad, const std::function<bool(const QString& tmp, QString& fehler)>& schreiber,
                   QString& fehler);
