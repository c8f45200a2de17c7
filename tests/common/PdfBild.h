#pragma once
// Pictures of printed PDF files for the tests of prints: a page rendered on white paper and saved
// as a screenshot, so that it can be looked at like a window.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QAbstractScrollArea;
class QPdfDocument;

namespace testutil {

// Renders page `seite` (from 0; the first by default) of `doc` on white at `groesse` pixels, saves
// it as build/screenshots/<name>.png (a test failure when it cannot) and returns the picture.
QImage PdfSeiteFotografieren(QPdfDocument& doc, QSize groesse, const QString& name, int seite = 0);

// Renders the first page of the PDF file at `pfad` at A4 size (827 × 1169 pixels) into
// build/screenshots/<name>.png and expects something drawn on it (not every pixel white).
// The file's page count; -1 when it does not load.
int PdfBild(const QString& pfad, const QString& name);

// The texts of the pages of the PDF file at `pfad`, one string per page as the file's text layer
// reads (lines separated by line breaks); empty when the file does not load.
QStringList PdfSeitentexte(const QString& pfad);

// The box (in points from the top left of the page) of the first place where `text` stands on
// page `seite` (from 0) of `doc`; an empty box when the page does not hold it.
QRectF PdfTextStelle(QPdfDocument& doc, int seite, const QString& text);

// Whether `wert` stands on the line of `text` on page `seite`: both are on the page and the middle
// of the one lies within the height of the other. Gives a readable failure text in `fehler`.
bool PdfAufEinerZeile(QPdfDocument& doc, int seite, const QString& text, const QString& wert, QString* fehler = nullptr);

// Waits until the PDF view `ansicht` (a QPdfView) shows ink on a page, at most 60 s: the view draws
// its pages in the background and shows blank sheets until then. False when none was drawn in time.
bool PdfAnsichtGezeichnet(QAbstractScrollArea* ansicht);

}  // namespace testutil
