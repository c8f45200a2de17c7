#pragma once
// The print job: runs one report over the job Druckjob() from the choice of the project to the
// end of the output. Rows come from a recordset (the job works on a clone and never moves the
// caller's recordset) or from a grid; in account-sheet mode (Druckparameter.Kontenauswahl) each
// row is an account whose journal lines are printed as the list.
//
// Callers preset their fields of DruckParameter(), call ReportAuswahl (or set Reportdatei,
// Ausgabeziel, Kopienanzahl and Projektart themselves), build the variable list and call
// ReportDrucken; they repeat this while DruckParameter().DesignerAufrufen stays set.
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/report/Reportengine.h"
#include "reports/Druckparameter.h"

namespace dao {
class Recordset;
}

// `lesezeichen` is used from index 1 when `nurMarkierte` is set (in account-sheet mode the
// carried-forward sums then come from the caller's variables). `formular` is the caption of the
// calling window; it titles the engine's dialogs. `kopienanzahl` receives the copies chosen in the
// engine's output dialog.
void ReportDrucken(dao::Recordset* datensätze, int32_t projektart, bool nurMarkierte,
                   const std::vector<QByteArray>& lesezeichen, bool designerAufrufen, const QString& reportdatei,
                   int32_t ausgabeziel, const Variablenliste& variablen, int16_t& kopienanzahl, const QString& formular,
                   const Reportgitter* tabelle, const QString& sortierfolgen);

// The job's line spacing from the program option "ZeilenAbstandGenauer" (exact or the normal,
// looser one); set when the main window loads and after each official form.
void ZeilenabstandEinstellen();
// While it lives, the job prints with the normal line spacing, which the official forms are laid
// out for; afterwards the program option holds again.
class NormalerZeilenabstand {
public:
    NormalerZeilenabstand();
    ~NormalerZeilenabstand();
    NormalerZeilenabstand(const NormalerZeilenabstand&) = delete;
    NormalerZeilenabstand& operator=(const NormalerZeilenabstand&) = delete;
};

// The problem text the print job shows for an engine result (without the message head).
QString ReportProblemtext(int ergebnis);

// The export and e-mail parameters of an export run (target 8), set on the job.
void ExportParameterSetzen(Reportengine& job);

// Text of a number as the engine reads dates: a decimal point and a leading blank when the number
// is not negative (" 45658", " 1E+100").
QString InvarianteZahl(double d);
// The engine's text of an empty date.
inline const QString LeeresDatum = QStringLiteral(" 1E+100");
