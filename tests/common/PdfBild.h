#pragma once
// Pictures of printed PDF files for the tests of prints: a page rendered on white paper and saved
// as a screenshot, so that it can be looked at like a window.
#include <QImage>
#include <QSize>
#include <QString>

class QPdfDocument;

namespace testutil {

// Renders the first page of `doc` on white at `groesse` pixels, saves it as
// build/screenshots/<name>.png (a test failure when it cannot) and returns the picture.
QImage PdfSeiteFotografieren(QPdfDocument& doc, QSize groesse, const QString& name);

// Renders the first page of the PDF file at `pfad` at A4 size (827 × 1169 pixels) into
// build/screenshots/<name>.png and expects something drawn on it (not every pixel white).
// The file's page count; -1 when it does not load.
int PdfBild(const QString& pfad, const QString& name);

}  // namespace testutil
