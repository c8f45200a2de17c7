#pragma once
// The screen and paper side of the report engine: paints pages (PDF through QPdfWriter, printer,
// preview window over a temporary PDF that is deleted afterwards), the designer, the output
// settings and the project file choice. ReportfensterInstallieren() hands them to the engine; the
// program's main and the window tests call it.
#include <QString>

#include "platform/report/Reportdokument.h"

class QPainter;
class QWidget;

void ReportfensterInstallieren();

// Paints page `seite` of the document onto a painter whose device is `breitePx` device units wide
// for the page width.
void SeiteMalen(QPainter& p, const Reportdokument& d, int seite, double pixelJeMm);
// Writes the document as PDF; the conformance picks the PDF form (1.4, 1.6 or PDF/A-1b).
bool PdfSchreiben(const Reportdokument& d, const QString& pfad, const PdfEinstellungen& e, QString& fehler);
// The engine's output settings dialog: target, printer (empty: the default printer) and copies;
// 0 accepted, -99 cancelled.
int Optionsdialog(const QString& titel, const QString& text, int& ziel, int& kopien, QString& drucker);
// The PDF form a conformance text is written in: "1.4", "1.6" or "A-1b".
QString PdfForm(const QString& konformität);
