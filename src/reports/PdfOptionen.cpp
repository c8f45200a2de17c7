/*
 * Converts the stored PDF settings to a PdfOptionen value and back, and maps a version index to
 * the text that names the conformance. The index ties the parts together: the display list, the
 * conformance texts and the stored number all count from 0 in the same order, so a new version has
 * to be added at the same place in both lists and the limit 16 raised wherever it is tested.
 */
#include "reports/PdfOptionen.h"

#include "base/Variant.h"
#include "core/Einstellungen.h"

QStringList PdfVersionsliste()
{
    return {QStringLiteral("PDF Version 1.0"),
            QStringLiteral("PDF Version 1.1"),
            QStringLiteral("PDF Version 1.2"),
            QStringLiteral("PDF Version 1.3"),
            QStringLiteral("PDF Version 1.4 (entspricht Acrobat 5)"),
            QStringLiteral("PDF Version 1.5"),
            QStringLiteral("PDF Version 1.6 (entspricht Acrobat 7)"),
            QStringLiteral("PDF Version 1.7 (ISO 32000-1)"),
            QStringLiteral("PDF Version 2.0 (ISO 32000-2)"),
            QStringLiteral("PDF/A1-b (ISO 19005-1, Level B Konformität)"),
            QStringLiteral("PDF/A1-a (ISO 19005-1, Level A Konformität)"),
            QStringLiteral("PDF/A2-b (ISO 19005-2, Level B Konformität)"),
            QStringLiteral("PDF/A2-u (ISO 19005-2, Level U Konformität)"),
            QStringLiteral("PDF/A2-a (ISO 19005-2, Level A Konformität)"),
            QStringLiteral("PDF/A3-b (ISO 19005-3, Level B Konformität)"),
            QStringLiteral("PDF/A3-u (ISO 19005-3, Level U Konformität)"),
            QStringLiteral("PDF/A3-a (ISO 19005-3, Level A Konformität)")};
}

QString PdfKonformität(const QString& gespeichert)
{
    static const char* const texte[] = {"pdf10",  "pdf11",  "pdf12",  "pdf13",  "pdf14",  "pdf15",
                                        "pdf16",  "pdf17",  "pdf20",  "pdfa1b", "pdfa1a", "pdfa2b",
                                        "pdfa2u", "pdfa2a", "pdfa3b", "pdfa3u", "pdfa3a"};
    const double v = Val(gespeichert);
    // The comparison with int(v) rejects fractions before the value is used as an index; the range
    // test then keeps it inside the 17 texts.
    if (v != int(v) || v < 0 || v > 16)
        return QStringLiteral("pdf17");
    return QString::fromLatin1(texte[int(v)]);
}

PdfOptionen PdfOptionenLesen()
{
    PdfOptionen o;
    bool ok = false;
    const int v = EinstellungLesen(QStringLiteral("PDFOptionenPDFVersion"), QStringLiteral("7")).toInt(&ok);
    // toInt needs the whole text to be a number, unlike Val above: "12 x" gives 7 here, while
    // PdfKonformität reads it as 12.
    o.Version = ok && v >= 0 && v <= 16 ? v : 7;
    o.Autor = EinstellungLesen(QStringLiteral("PDFOptionenAuthor"), QString());
    o.Titel = EinstellungLesen(QStringLiteral("PDFOptionenTitle"), QString());
    o.Thema = EinstellungLesen(QStringLiteral("PDFOptionenSubject"), QString());
    const int j = EinstellungLesen(QStringLiteral("PDFOptionenJPEG"), QStringLiteral("75")).toInt(&ok);
    // A number outside the range is moved to the nearer end (150 becomes 100), whereas text that
    // is no number gives 75.
    o.Jpeg = ok ? std::clamp(j, 0, 100) : 75;
    return o;
}

void PdfOptionenSchreiben(const PdfOptionen& o)
{
    // The same fallback as on reading, so an index outside the list is never stored.
    EinstellungSchreiben(QStringLiteral("PDFOptionenPDFVersion"), QString::number(o.Version >= 0 && o.Version <= 16 ? o.Version : 7));
    EinstellungSchreiben(QStringLiteral("PDFOptionenAuthor"), o.Autor);
    EinstellungSchreiben(QStringLiteral("PDFOptionenTitle"), o.Titel);
    EinstellungSchreiben(QStringLiteral("PDFOptionenSubject"), o.Thema);
    EinstellungSchreiben(QStringLiteral("PDFOptionenJPEG"), QString::number(std::clamp(o.Jpeg, 0, 100)));
}
