/*
 * Shows a booking's PDF file in a scrolling view over all its pages. Each load builds a new
 * QPdfDocument beside the current one and swaps it in only when it has pages.
 */
#include "documents/fenster/BelegDokuPDF.h"

#include <QPdfDocument>

#include "platform/report/fenster/PdfAnsicht.h"

BelegDokuPDF::BelegDokuPDF(QWidget* parent)
    : BelegDokuFenster(QStringLiteral("BelegDokuPDF"), QStringLiteral("Beleg-Dokument (PDF)"), parent)
{
    Dokument = new QPdfDocument(this);
    AcroPDF1 = new PdfAnsicht(this);
    AcroPDF1->setObjectName(QStringLiteral("AcroPDF1"));
    AcroPDF1->setPageMode(QPdfView::PageMode::MultiPage);
    AcroPDF1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    AcroPDF1->setFocusPolicy(Qt::StrongFocus);
    AnzeigeEinsetzen(AcroPDF1);
}

// View and document are both children, deleted after this body has run. Detaching first keeps the
// view from holding a document that is deleted before it.
BelegDokuPDF::~BelegDokuPDF()
{
    AcroPDF1->setDocument(nullptr);
}

bool BelegDokuPDF::DokumentLaden(const QString& datei)
{
    // A file that is no readable PDF leaves the document shown before.
    auto* neu = new QPdfDocument(this);
    if (neu->load(datei) != QPdfDocument::Error::None || neu->pageCount() <= 0) {
        delete neu;
        return false;
    }
    // The view changes to the new document before the old one is deleted.
    AcroPDF1->setDocument(neu);
    delete std::exchange(Dokument, neu);
    return true;
}

void BelegDokuPDF::DokumentLeeren()
{
    Dokument->close();
}

QString BelegDokuPDF::Filter() const
{
    return QStringLiteral("Beleg-Dokument (*.PDF)") + QChar(0) + QStringLiteral("*.Pdf");
}

bool BelegDokuPDF::BeimZeigenLaden(const QString& dateiname) const
{
    if (dateiname.contains(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        AcroPDF1->setFocus();
        return true;
    }
    return false;
}
