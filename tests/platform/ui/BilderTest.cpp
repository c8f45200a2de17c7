// The program's pictures: every picture name drawn from the icon theme at every size, the user's
// own file before the theme's, and a name the table lacks noted.
#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "platform/ui/fenster/Bilder.h"
#include "testutil.h"

TEST(Bilder, EveryPictureNameIsDrawnFromTheThemeAtEverySize)
{
    const QStringList namen = Bildnamen();
    ASSERT_GE(namen.size(), 55);
    for (const QString& name : namen) {
        const QString thema = Themenname(name);
        ASSERT_FALSE(thema.isEmpty()) << name.toStdString();
        EXPECT_EQ(Themenname(name.toLower()), thema) << "letter case is ignored";
        for (int größe : {16, 24, 32}) {
            const QIcon icon = Bild(QString(), name, größe);
            EXPECT_TRUE(QIcon::hasThemeIcon(thema)) << name.toStdString() << " → " << thema.toStdString();
            const QPixmap bild = icon.pixmap(größe, größe);
            ASSERT_FALSE(bild.isNull()) << name.toStdString() << " " << größe;
            EXPECT_EQ(bild.width(), größe) << name.toStdString();
            // A picture, not an empty square: some pixels are drawn.
            const QImage b = bild.toImage();
            int gemalt = 0;
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    gemalt += b.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            EXPECT_GT(gemalt, größe * größe / 20) << name.toStdString() << " " << größe;
        }
    }
    EXPECT_TRUE(UnbekannteBildnamen().isEmpty()) << UnbekannteBildnamen().join(u' ').toStdString();
}

TEST(Bilder, TheUsersOwnFileWinsAndAnUnknownNameIsNoted)
{
    testutil::TempDir ordner;
    // The user's files: a red 32-pixel picture for "Drucken" (letters in another case) and a
    // plain "Fehler.ico" without a size.
    QImage rot(32, 32, QImage::Format_ARGB32);
    rot.fill(QColor(200, 0, 0));
    ASSERT_TRUE(rot.save(ordner.file(QStringLiteral("DRUCKEN32.ICO")), "ICO"));
    QImage grün(16, 16, QImage::Format_ARGB32);
    grün.fill(QColor(0, 160, 0));
    ASSERT_TRUE(grün.save(ordner.file(QStringLiteral("Fehler.ico")), "ICO"));

    struct Fall { const char* name; int größe; const char* datei; QColor farbe; };
    const Fall fälle[] = {
        {"Drucken", 32, "DRUCKEN32.ICO", QColor(200, 0, 0)},
        {"drucken", 16, "DRUCKEN32.ICO", QColor(200, 0, 0)},   // only a 32-pixel file: it serves every size
        {"Fehler", 32, "Fehler.ico", QColor(0, 160, 0)},
        {"Suchen", 32, "", QColor()},                           // no file: the theme's
    };
    for (const Fall& f : fälle) {
        const QString name = QString::fromUtf8(f.name);
        const QString datei = Bilddatei(ordner.path(), name, f.größe);
        EXPECT_EQ(QFileInfo(datei).fileName(), QString::fromUtf8(f.datei)) << f.name;
        const QImage b = Bild(ordner.path(), name, f.größe).pixmap(f.größe, f.größe).toImage();
        ASSERT_FALSE(b.isNull()) << f.name;
        const QColor mitte = b.pixelColor(b.width() / 2, b.height() / 2);
        if (f.farbe.isValid())
            EXPECT_EQ(mitte.rgb(), f.farbe.rgb()) << f.name;
        else
            EXPECT_NE(mitte.rgb(), QColor(200, 0, 0).rgb()) << f.name;
    }

    UnbekannteBildnamenLeeren();
    const QIcon fremd = Bild(ordner.path(), QStringLiteral("GibtEsNicht"), 32);
    EXPECT_FALSE(fremd.isNull()) << "a neutral picture";
    EXPECT_EQ(UnbekannteBildnamen(), QStringList{QStringLiteral("GibtEsNicht")});
    UnbekannteBildnamenLeeren();
}
