#pragma once
// The report engine's call protocol. One job (`Druckjob()`) serves the whole program run; the
// print job of report output drives it call by call: define sort orders, fields and variables,
// start the print, print rows (PrintFields) and pages (Print), close the table (PrintFieldsEnd)
// and end the print. Values always travel as text together with a type code.
//
// Results: 0 success; Ergebnis::NeueSeite (-998) when the row or page must be repeated on a new
// page; Ergebnis::Abbruch (-99) when the user cancelled; Ergebnis::ProjektFehlt (-22) when the
// project file does not exist; Ergebnis::ProjektDefekt (-24) for a file that is no project of
// this engine; the other negative codes below for failures of the output.
#include <cstdint>
#include <memory>

#include <QString>

namespace Ergebnis {
inline constexpr int Ok = 0;
inline constexpr int NeueSeite = -998;
inline constexpr int Abbruch = -99;
inline constexpr int ProjektFehlt = -22;
inline constexpr int ProjektDefekt = -24;
inline constexpr int Projektfehler = -4;      // the project names something it cannot print
inline constexpr int DruckerFehlt = -11;
inline constexpr int Druckerfehler = -12;
inline constexpr int Exportfehler = -13;
inline constexpr int KeinListenobjekt = -21;
inline constexpr int Dateifehler = -30;       // a file the report shows (a PDF) cannot be read
inline constexpr int KeinDruck = -1;          // a call outside a started print
inline constexpr int Reportfehler = -40;      // the engine failed while laying out or writing the print
}  // namespace Ergebnis

// Type codes of fields and variables.
namespace Reporttyp {
inline constexpr int32_t Text = 0x10000000;
inline constexpr int32_t Zahl = 0x08000000;
inline constexpr int32_t ZahlGanz = 0x08000002;
inline constexpr int32_t Datum = 0x04000002;
inline constexpr int32_t Boolean = 0x02000000;
inline constexpr int32_t BildHandle = 0x20000004;
}  // namespace Reporttyp

// Project types and the options that ask for their file extension.
namespace Projektart {
inline constexpr int Etikett = 1;
inline constexpr int Liste = 2;
inline constexpr int Karte = 3;
inline constexpr int NeueDateiErlaubt = 0x8000;   // file dialog: a new file may be named
}  // namespace Projektart

namespace Reportoption {
// Option strings (GetOptionString): project extensions.
inline constexpr int EndungEtikett = 0;
inline constexpr int EndungKarte = 3;
inline constexpr int EndungListe = 6;
// Print options (PrintSetOption / PrintGetOption).
inline constexpr int Kopien = 0;
inline constexpr int KopienDurchDrucker = 3;   // not 0: the printer makes the copies itself
inline constexpr int LetzteSeite = 6;
inline constexpr int Ausgabeziel = 13;
// The page of the current record the next Print of a card or label prints (1, 2, …); it goes
// back to 1 after each Print, so a record starts on its first page.
inline constexpr int Datensatzseite = 40;
// Read only: 1 when the started project is a form that takes a grid as one record.
inline constexpr int Formular = 41;
// Print option strings (PrintSetOptionString) and job option strings (SetOptionString).
inline constexpr int Exportformat = 2;
inline constexpr int MailEmpfänger = 24;
inline constexpr int MailBetreff = 27;
// PrintWithBoxStart.
inline constexpr int Startoptionen = 0x800;
// Job options (SetOption / GetOption): they hold for every later print of the job.
// 1: text lines are as high as the font's own line (the size in points times 1.2); 0 (the
// default): the looser spacing of 1.45 times the size.
inline constexpr int GenauerZeilenabstand = 79;
// 1: the preview opens showing whole pages (a compressed view); 0 (the default): the page width.
inline constexpr int KomprimierteVorschau = 31;
// 1 (the default): a line's values count in the sums when the line is printed. The engine never
// divides a line between two pages, so a line is always summed whole; the job keeps the setting.
inline constexpr int TeilzeilenSummieren = 107;
// 1 (the default): the preview shows the pages as soon as the print ends; 0: the same, since the
// engine makes every page before the preview opens. The job keeps the setting.
inline constexpr int Sofortvorschau = 135;
}  // namespace Reportoption

// Output targets.
namespace Ausgabeziel {
inline constexpr int Abfragen = 0;
inline constexpr int Drucker = 1;
inline constexpr int Vorschau = 2;
inline constexpr int Datei = 8;
inline constexpr int Fax = 16;
}  // namespace Ausgabeziel

// The engine. Every call returns its result; texts come back through return values.
class Reportengine {
public:
    virtual ~Reportengine() = default;

    // Major version of the engine.
    virtual int Version() const = 0;
    // Option strings of the job: project extensions ("lst", "crd", "lbl").
    virtual QString GetOptionString(int option) = 0;
    virtual int SetOptionString(int option, const QString& wert) = 0;
    // Options of the job (Reportoption::GenauerZeilenabstand, KomprimierteVorschau,
    // TeilzeilenSummieren, Sofortvorschau); an unknown option gives -1.
    virtual int SetOption(int option, int wert) = 0;
    virtual int GetOption(int option) = 0;
    // File choice of a project; `pfad` holds the preset ("dir/*.lst") and receives the choice.
    virtual int SelectFileDlgTitleEx(const QString& titel, int projektart, QString& pfad) = 0;

    virtual int DefineSortOrderStart() = 0;
    virtual int DefineSortOrder(const QString& kennung, const QString& text) = 0;
    virtual int DefineFieldStart() = 0;
    virtual int DefineVariableStart() = 0;
    virtual int DefineVariableExt(const QString& name, const QString& wert, int32_t typ) = 0;
    virtual int DefineVariableExtHandle(const QString& name, int32_t handle, int32_t typ) = 0;
    virtual int DefineFieldExt(const QString& name, const QString& wert, int32_t typ) = 0;
    virtual int DefineSumVariable(const QString& name, const QString& wert) = 0;
    // 1 when the project uses that name, else 0.
    virtual int PrintIsFieldUsed(const QString& name) = 0;
    virtual int PrintIsVariableUsed(const QString& name) = 0;

    virtual int PrintWithBoxStart(int projektart, const QString& pfad, int optionen, int boxtyp, const QString& titel) = 0;
    // Opens the designer on the project (creating it when missing).
    virtual int DefineLayout(const QString& titel, int projektart, const QString& pfad) = 0;
    virtual int PrintOptionsDialogTitle(const QString& titel, const QString& text) = 0;
    virtual int PrintSetOption(int option, int wert) = 0;
    virtual int PrintGetOption(int option) = 0;
    virtual int PrintSetOptionString(int option, const QString& wert) = 0;
    // Parameters of an export module: `format` "PDF", "XML", …; keys such as "Export.File".
    virtual int XSetParameter(int erweiterung, const QString& format, const QString& schlüssel, const QString& wert) = 0;
    // The sort order the user chose for the print (an identifier given to DefineSortOrder).
    virtual QString PrintGetSortOrder() = 0;
    virtual int PrintGetCurrentPage() = 0;
    virtual int PrintSetBoxText(const QString& text, int prozent) = 0;

    virtual int Print() = 0;
    virtual int PrintFields() = 0;
    virtual int PrintFieldsEnd() = 0;
    virtual int PrintResetObjectStates() = 0;
    virtual int PrintResetProjectState() = 0;
    virtual int PrintEnd(int seiten) = 0;

    virtual int PreviewDisplay(const QString& pfad, const QString& temppfad) = 0;
    virtual int PreviewDeleteFiles(const QString& pfad, const QString& temppfad) = 0;

    // The reason the system gave for the last failure of the output ("Der Ordner … existiert
    // nicht."); empty when there is none.
    virtual QString LetzterFehlertext() const { return {}; }
};

// The one job of the program run. Until a job is set, the engine of this program serves
// (Reportmaschine); tests put a recording job in its place.
Reportengine& Druckjob();
// Replaces the job; returns the previous one. An empty pointer restores the program's engine.
std::unique_ptr<Reportengine> DruckjobSetzen(std::unique_ptr<Reportengine> job);

// Major version of the program's engine.
inline constexpr int16_t ReportengineVersion = 27;

// The text up to, not including, its first NUL character.
QString NullzeichenAbschneiden(const QString& text);

// The name of an export file with the ending of its format (`endung` without its point, "XLSX"):
// a name that ends in it stays as it is; the ending of another export format is replaced
// ("liste.pdf" as a workbook gives "liste.xlsx"), and a name with any other ending or none keeps
// it and gets the format's after it ("Bericht 03.2025" gives "Bericht 03.2025.xlsx"). The new
// ending takes the letter case of the ending it replaces, else of the file's name.
QString ExportnameMitEndung(const QString& datei, const QString& endung);
// An ending of one of the export formats ("pdf", "xml", "rtf", "xls", "xlsx"), in any letter case.
bool IstExportendung(const QString& endung);
