/*
 * Declares the viewer whose base class runs the window and calls the four overrides; Dokument is
 * replaced at each successful load, so don't keep a copy of the pointer.
 */
#pragma once
// The PDF viewer of a booking's document ("Beleg-Dokument (PDF)").
#include "documents/fenster/BelegDokuFenster.h"

class QPdfDocument;
class QPdfView;

class BelegDokuPDF : public BelegDokuFenster {
public:
    explicit BelegDokuPDF(QWidget* parent = nullptr);
    ~BelegDokuPDF() override;

    QPdfView* AcroPDF1 = nullptr;
    QPdfDocument* Dokument = nullptr;

protected:
    bool DokumentLaden(const QString& datei) override;
    void DokumentLeeren() override;
    QString Filter() const override;
    bool BeimZeigenLaden(const QString& dateiname) const override;
};
