#pragma once
// The image viewer of a booking's document ("Beleg-Dokument (Grafik)"). Its display mode is kept
// in QZBUCH.INI, section "BelegDokuGrafik", key "GrafikAnzeige": 9 stretched, 0 actual size at the
// top left, 4 actual size centred, 11 zoomed to the panel (the default).
#include <QImage>
#include <QWidget>

#include "documents/fenster/BelegDokuFenster.h"

// The picture panel: shows one picture in one of the four modes.
class Bildtafel : public QWidget {
public:
    explicit Bildtafel(QWidget* parent = nullptr);
    void BildSetzen(const QImage& bild);
    const QImage& Bild() const { return bild_; }
    void ModusSetzen(int modus);
    int Modus() const { return modus_; }
    // Where the picture is drawn in the panel.
    QRect Zielrechteck() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage bild_;
    int modus_ = 11;
};

class BelegDokuGrafik : public BelegDokuFenster {
public:
    explicit BelegDokuGrafik(QWidget* parent = nullptr);

    Bildtafel* C1Elastic2 = nullptr;

    // The context menu of the picture panel.
    void Kontextmenü();
    // A mode code outside 9, 0, 4, 11 counts as 11.
    static int GültigerModus(int modus);

protected:
    bool DokumentLaden(const QString& datei) override;
    void DokumentLeeren() override;
    QString Filter() const override;
    bool BeimZeigenLaden(const QString& dateiname) const override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
