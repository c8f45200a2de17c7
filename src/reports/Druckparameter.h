#pragma once
// The shared record of report output: what the print dialog chose and the callers preset for the
// next report, read by the print job, which resets its one-shot fields at the end of every run.
// Beside it the list of report variables a window hands to the print job, and the grid source.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Date.h"
#include "base/Variant.h"

struct Druckparameter {
    int32_t Ausgabeziel = 0;       // 0 ask, 1 printer, 2 preview, 8 export file, 16 fax
    QString Reportdatei;           // full path; empty = let the user pick the file
    int16_t Kopienanzahl = 1;
    bool Kontenauswahl = false;    // account-sheet mode
    QString Kontenfilter;
    QString Journalfilter;         // SQL condition of the account-sheet journal (the caller's own)
    QString JournalSortierung;     // ORDER BY list of the account-sheet journal
    Date KontoblattVon, KontoblattBis;
    bool NurBebuchte = false;
    int16_t Dialogaktion = 0;      // 1 OK, 2 change the report, 3 new report
    int32_t Projektart = 2;        // 1 label, 2 list, 3 card
    bool AlleReportarten = false;
    int32_t Reportart = 2;
    bool DesignerAufrufen = false;
    bool OhneSortierung = false;
    bool Monatssummen = false;
    bool Spaltenmodus = false;     // grid printed as numbered generic columns
    int32_t Ausgabewährung = -1;   // -1 = main currency, else LfdNr of Wechselkurse
    bool MailVersand = false;
    QString MailEmpfänger, MailBetreff, MailText;
    QString ExportFormat;          // "PDF", "XML", "RTF" or "XLS"
    QString ExportDatei;           // without directory
    QString ExportVerzeichnis;     // with trailing "/"
    int16_t SeitenJeDatensatz = 0;
    bool ExportZip = false;
    // A print that shares its report name with others' projects names its own (a file name,
    // "Jahreswerte1.CRD"): the print dialog preselects it until the user chooses another, and
    // keeps that print's last choice apart ("VorgabeRPTJahreswerte1"). Taken and emptied by the
    // report choice.
    QString Vorgabeprojekt;
    // A print that knows the fitting project better than the last choice (the pre-return's form of
    // the period's year) names it (a file name): the print dialog preselects it, and the choice is
    // kept under the report name as ever. Taken and emptied by the report choice.
    QString Vorauswahl;
};

// The one record of the program run.
Druckparameter& DruckParameter();

struct ReportVariable {
    QString Variablenname;
    Variant Variablenwert;
    int32_t Variablentyp = 0;      // engine type code; 0 = not passed
};
// Used from index 1; element 0 carries no variable. An empty list has no elements at all.
using Variablenliste = std::vector<ReportVariable>;
// Upper bound of the list (0 when it has no elements).
inline int Obergrenze(const Variablenliste& l)
{
    return l.empty() ? 0 : int(l.size()) - 1;
}

// A grid as the print job reads it: per column its data-field name, caption and number format,
// whether it shows equal cells of following rows as one (the print then shows such a cell's text
// in its first row only, as the window does), and the array object that holds the rows.
struct Reportgitterspalte {
    QString DataField, Caption, NumberFormat;
    bool Zusammengefasst = false;
};
struct Reportgitter {
    std::vector<Reportgitterspalte> Spalten;
    const ArrayObjekt* Array = nullptr;
};
// The report name of a grid column: its data-field name, else its caption.
inline QString Spaltenname(const Reportgitterspalte& s)
{
    return s.DataField.isEmpty() ? s.Caption : s.DataField;
}
