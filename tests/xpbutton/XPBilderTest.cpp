// A picture of every look in every state, written beside the test binary for a reviewer.
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include "XPTestHelfer.h"

using namespace xptest;

// Paints a grid with one row per button type from 1 to 14 and one column per state. Each cell gets
// a fresh button, which is brought into its state and then grabbed. The column index picks the
// state in the switch, so the order of the captions and the case numbers must stay in step. The
// test checks only that pictures exist and can be saved; their appearance is left to the eye.
TEST(XPBilder, WritesPictureOfAllLooksAndStates)
{
    const QList<qint32> looks{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const QStringList zustaende{"normal", "hover", "pressed", "focused", "disabled", "default",
                                "picture", "picture hover", "picture pressed", "picture disabled"};
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter ip(&icon);
        ip.setPen(QColor(0, 80, 0));
        ip.setBrush(QColor(60, 180, 60));
        ip.drawEllipse(1, 1, 13, 13);
    }
    const int bw = 110, bh = 30, rand = 8, kopf = 18, links = 40;
    // With 10 states and 14 looks this gives 40 + 10 * 118 + 8 = 1228 by 18 + 14 * 38 + 8 = 558
    // pixels.
    QImage gitter(links + zustaende.size() * (bw + rand) + rand, kopf + looks.size() * (bh + rand) + rand,
                  QImage::Format_RGB32);
    gitter.fill(QColor(236, 233, 216));
    QPainter p(&gitter);
    for (int s = 0; s < zustaende.size(); ++s)
        p.drawText(links + rand + s * (bw + rand), 14, zustaende[s]);
    for (int l = 0; l < looks.size(); ++l) {
        const int y = kopf + rand + l * (bh + rand);
        p.drawText(4, y + 20, QString::number(looks[l]));
        for (int s = 0; s < zustaende.size(); ++s) {
            Knopf k(looks[l], {bw, bh}, QStringLiteral("&Speichern"));
            k.b->setColorScheme(QZXPButton::UseWindows);
            if (s >= 6)
                k.b->setPictureNormal(icon);
            // Columns 7 to 9 repeat hover, pressed and disabled with the icon set; 0 and 6 stay
            // untouched.
            switch (s) {
            case 1: hover(k.b); break;
            case 2: press(k.b); break;
            case 3: focus(k.b); break;
            case 4: k.b->setEnabled(false); break;
            case 5: k.b->setDefault(true); break;
            case 7: hover(k.b); break;
            case 8: press(k.b); break;
            case 9: k.b->setEnabled(false); break;
            default: break;
            }
            ASSERT_FALSE(k.bild().isNull());
            p.drawImage(links + rand + s * (bw + rand), y, k.b->grab().toImage());
        }
    }
    // Painting must end before the image is saved, as p is still in scope.
    p.end();
    const QString datei = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xpbutton_looks.png"));
    ASSERT_TRUE(gitter.save(datei));
    EXPECT_TRUE(QFileInfo::exists(datei));
    // The same, three times as large, to see single pixels.
    const QString gross = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xpbutton_looks_x3.png"));
    // Fast transformation repeats pixels without blending them, so edges stay sharp.
    EXPECT_TRUE(gitter.scaled(gitter.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(gross));
}
