#pragma once
// The screen and paper side of the report engine: paints pages (PDF through QPdfWriter, printer,
// preview window over a temporary PDF that is deleted afterwards), the designer, the output
// settings, the project file choice, the progress box and the measuring of texts for the layout.
// ReportfensterInstallieren() hands them to the engine; the program's main and the window tests
// call it.
#include <memory>

#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include "platform/report/Reportdokument.h"

class QAction;
class QLabel;
class QPainter;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QWidget;

void ReportfensterInstallieren();

// Paints page `seite` of the document onto a painter whose device is `breitePx` device units wide
// for the page width. Texts wider than their place end in "…"; numbers and dates are never
// shortened: they take a smaller font where the layout did not give them room.
void SeiteMalen(QPainter& p, const Reportdokument& d, int seite, double pixelJeMm);
// Writes the document as PDF with its document properties; the conformance picks the PDF form
// (1.4, 1.6 or PDF/A-1b).
bool PdfSchreiben(const Reportdokument& d, const QString& pfad, const PdfEinstellungen& e, QString& fehler);
// The engine's output settings dialog: target, printer (empty: the default printer) and copies;
// 0 accepted, -99 cancelled.
int Optionsdialog(const QString& titel, const QString& text, int& ziel, int& kopien, QString& drucker);
// The PDF form a conformance text is written in: "1.4", "1.6" or "A-1b".
QString PdfForm(const QString& konformität);
// Prints the pages on a printer that is set up: as often as `kopien` says when the printer does
// not make copies itself. 0, -11 when it cannot start, -12 when a page fails.
int SeitenDrucken(QPrinter& drucker, const Reportdokument& d, int kopien);

// The preview of a finished report: pages one by one with their navigation, zoom in and out,
// the page width, printing and saving as PDF.
class Reportvorschau : public QDialog {
public:
    explicit Reportvorschau(const Reportdokument& d, QWidget* parent = nullptr);
    ~Reportvorschau() override;

    bool Geladen() const;
    int Seitenzahl() const;
    int AktuelleSeite() const;   // from 0
    void SeiteZeigen(int seite);
    qreal Zoom() const;
    // Writes the report as PDF to `pfad`; false with a message shown.
    bool AlsPdfSpeichern(const QString& pfad);
    // Prints the report on the printer (set up by the caller or the print dialog).
    int Drucken(QPrinter& drucker);

    QPdfView* Ansicht = nullptr;
    QLabel* Seitenanzeige = nullptr;

private:
    void Aktualisieren();
    Reportdokument dokument_;
    QTemporaryDir ordner_;
    QPdfDocument* pdf_ = nullptr;
};
