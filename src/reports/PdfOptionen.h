#pragma once
// The PDF options of a client: version or PDF/A conformance, document properties and JPEG quality,
// kept in the client settings "PDFOptionen…" and read by the print job for every PDF export.
#include <QString>
#include <QStringList>

struct PdfOptionen {
    int Version = 7;        // index of PdfVersionsliste()
    QString Autor, Titel, Thema;
    int Jpeg = 75;
};

// The 17 entries of the version list; their order is the stored format.
QStringList PdfVersionsliste();
// The conformance text of a stored version: the number at the start of the text ("12" → "pdfa2u",
// "7.5" → "pdf17", "x" → "pdf10"); numbers outside the list give "pdf17".
QString PdfKonformität(const QString& gespeichert);
// Reads the options; a stored version outside 0 … 16 reads as 7.
PdfOptionen PdfOptionenLesen();
// Writes version, the three properties as typed and the quality.
void PdfOptionenSchreiben(const PdfOptionen& o);
