#pragma once
// The view every window showing a PDF uses (the report preview, the receipt viewer, the viewer of
// the tax forms): a QPdfView that frees its page renderer's thread when it goes.
#include <QPdfView>

class PdfAnsicht : public QPdfView {
public:
    explicit PdfAnsicht(QWidget* parent = nullptr);
    ~PdfAnsicht() override;
};
