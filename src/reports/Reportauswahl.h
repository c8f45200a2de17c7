#pragma once
// The choice of report project and output for one report: fills the print dialog with the
// projects of a report name, preselects what was used last for that name, shows the dialog and
// writes the choice into DruckParameter() and back into the client's defaults.
#include <functional>

#include <QString>
#include <QStringList>

// The print dialog's state as the choice reads and writes it.
struct Druckdialogzustand {
    // Set before the dialog is shown.
    QString Rahmentitel;
    QStringList Einträge;        // sorted: file, " : ", description, printers
    int Auswahl = -1;            // selected entry
    int Ausgabeoption = 0;       // 0 Bildschirm, 1 Drucker, 2 Fax, 3 Datei, 4 Abfragen
    QString Kopien = QStringLiteral("1");
    QString Exportdatei, EMailAdresse, EMailBetreff, EMailText;
    int Format = 0;              // 0 PDF, 1 XML, 2 RTF, 3 Excel
    bool Zip = false, EmailAusgabe = false;
    // Set by the dialog.
    bool Abbruch = true;
    int Knopf = 0;               // 1 OK, 2 "Report ändern", 3 new report
    QString Eintrag;             // the chosen entry's text
};

// The dialog: the windows part installs it (DruckdialogInstallieren); it shows the state, lets the
// user change it and returns when a button closed it. Without one the choice counts as cancelled.
using Druckdialog = std::function<void(Druckdialogzustand&)>;
Druckdialog DruckdialogSetzen(Druckdialog dialog);

// `abbruch` is set when the user cancelled; nothing is to be printed then.
void ReportAuswahl(const QString& reportname, bool& abbruch);

// The export formats in the dialog's order and their file endings ("XLSX" for Excel).
QString Exportformat(int format);
QString FormatEndung(int format);
// The export file with the format's ending in place of another export format's, in the letter
// case of the typed ending ("C:/Daten.2024/Liste.pdf" with XML gives ".../Liste.xml"); a name
// without an ending, or with one of no export format ("Bericht 03.2025"), stays as it is.
QString ExportdateiMitFormat(const QString& datei, int format);
// The report list: entries of the projects of a report name in the report folder.
QStringList ReportEinträge(const QString& reportname, bool alleArten, int art);
