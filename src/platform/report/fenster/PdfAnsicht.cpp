#include "platform/report/fenster/PdfAnsicht.h"

#include <QPdfPageRenderer>

PdfAnsicht::PdfAnsicht(QWidget* parent) : QPdfView(parent) {}

PdfAnsicht::~PdfAnsicht()
{
    // The view renders its pages in a thread of its own, which its renderer stops but never frees
    // when it goes; rendering in this thread from now on frees that thread at once.
    if (auto* zeichner = findChild<QPdfPageRenderer*>())
        zeichner->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
}
