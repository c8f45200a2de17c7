/*
 * Shows a booking's picture in a panel that draws it stretched, at actual size or zoomed. The
 * window decodes the file and hands the finished image to the panel; the panel works out the
 * target rectangle anew at each paint, so resizing needs no extra step. The mode is read from the
 * INI file in the constructor, changed through the context menu and written back in done().
 */
#include "documents/fenster/BelegDokuGrafik.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "core/Einstellungsdatei.h"
#include "platform/ui/fenster/Popup.h"

namespace {

const QString Sektion = QStringLiteral("BelegDokuGrafik");
const QString Schlüssel = QStringLiteral("GrafikAnzeige");
const QString Anwendung = QStringLiteral("QZ-Buch für Windows");

}  // namespace

Bildtafel::Bildtafel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(120, 90);
}

void Bildtafel::BildSetzen(const QImage& bild)
{
    bild_ = bild;
    update();
}

void Bildtafel::ModusSetzen(int modus)
{
    // Normalised here, so that painting, the menu and the INI file meet only the four known codes.
    modus_ = BelegDokuGrafik::GültigerModus(modus);
    update();
}

// Zoomed, a 200x100 picture in a 400x300 panel becomes 400x200 and starts at (0, 50). Centred at
// actual size, a 300 wide picture in a 100 wide panel starts at -100, so both sides are cut
// equally.
QRect Bildtafel::Zielrechteck() const
{
    if (bild_.isNull())
        return {};
    const QSize g = bild_.size();
    switch (modus_) {
    case 9:
        return rect();
    case 0:
        return QRect(QPoint(0, 0), g);
    case 4:
        return QRect(QPoint((width() - g.width()) / 2, (height() - g.height()) / 2), g);
    default: {
        const QSize z = g.scaled(size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - z.width()) / 2, (height() - z.height()) / 2), z);
    }
    }
}

void Bildtafel::paintEvent(QPaintEvent*)
{
    if (bild_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(Zielrechteck(), bild_);
}

BelegDokuGrafik::BelegDokuGrafik(QWidget* parent)
    : BelegDokuFenster(QStringLiteral("BelegDokuGrafik"), QStringLiteral("Beleg-Dokument (Grafik)"), parent)
{
    C1Elastic2 = new Bildtafel(this);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    C1Elastic2->installEventFilter(this);
    AnzeigeEinsetzen(C1Elastic2);
    bool ok = false;
    const int modus = IniLesen(Anwendung, Sektion, Schlüssel, QStringLiteral("-1")).toInt(&ok);
    // A missing entry reads as -1, which ModusSetzen turns into 11; text that is no number gives
    // 11 directly.
    C1Elastic2->ModusSetzen(ok ? modus : 11);
}

int BelegDokuGrafik::GültigerModus(int modus)
{
    return modus == 9 || modus == 0 || modus == 4 ? modus : 11;
}

bool BelegDokuGrafik::DokumentLaden(const QString& datei)
{
    QImageReader leser(datei);
    // Applies the orientation stored in the picture, which the reader ignores by default.
    leser.setAutoTransform(true);
    const QImage bild = leser.read();
    if (bild.isNull())
        return false;
    C1Elastic2->BildSetzen(bild);
    return true;
}

void BelegDokuGrafik::DokumentLeeren() {}

QString BelegDokuGrafik::Filter() const
{
    return QStringLiteral("Beleg-Dokument (JPG,GIF,BMP,ICO,RLE,WMF,EMF)") + QChar(0)
           + QStringLiteral("*.JPG;*.GIF;*.BMP;*.ICO;*.RLE;*.WMF;*.EMF");
}

bool BelegDokuGrafik::BeimZeigenLaden(const QString& dateiname) const
{
    return !dateiname.isEmpty();
}

void BelegDokuGrafik::done(int r)
{
    IniSchreiben(Anwendung, Sektion, Schlüssel, Variant(int32_t(C1Elastic2->Modus())));
    BelegDokuFenster::done(r);
}

void BelegDokuGrafik::Kontextmenü()
{
    // Same order as the menu entries after the first. The choice counts from 1, so entry 3 is
    // Modi[1], mode 0.
    static const int Modi[] = {9, 0, 4, 11};
    QStringList einträge{QStringLiteral("Grafik aus &Datei einfügen;Dateiöffnen"), QStringLiteral("&gestreckt anzeigen"),
                         QStringLiteral("&oben links anzeigen"), QStringLiteral("&zentriert anzeigen"),
                         QStringLiteral("gez&oomt anzeigen")};
    for (int i = 0; i < 4; ++i)
        if (Modi[i] == C1Elastic2->Modus())
            einträge[i + 1] += QStringLiteral(";;;1");
    const int wahl = PopupAuswahl(einträge, true, this, QString(), 0, 0);
    if (wahl == 1) {
        // Only a window that may change the document chooses a file.
        if (EditErlaubt)
            Auswählen();
    } else if (wahl >= 2 && wahl <= 5) {
        C1Elastic2->ModusSetzen(Modi[wahl - 2]);
    }
}

bool BelegDokuGrafik::eventFilter(QObject* o, QEvent* e)
{
    if (o == C1Elastic2 && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        Kontextmenü();
        // The release ends here and is not passed on to the panel.
        return true;
    }
    return BelegDokuFenster::eventFilter(o, e);
}
