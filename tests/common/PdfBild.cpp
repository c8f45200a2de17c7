#include "PdfBild.h"

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPixmap>
#include <gtest/gtest.h>

#include "testutil.h"

namespace testutil {

QImage PdfSeiteFotografieren(QPdfDocument& doc, QSize groesse, const QString& name)
{
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        QPainter p(&bild);
        p.drawImage(0, 0, doc.render(0, bild.size()));
    }
    QLabel l;
    l.setPixmap(QPixmap::fromImage(bild));
    l.resize(bild.size());
    EXPECT_FALSE(Bildschirmfoto(&l, name).isEmpty()) << name.toStdString();
    return bild;
}

int PdfBild(const QString& pfad, const QString& name)
{
    QPdfDocument doc;
    if (doc.load(pfad) != QPdfDocument::Error::None)
        return -1;
    const QImage bild = PdfSeiteFotografieren(doc, QSize(827, 1169), name);
    bool gezeichnet = false;
    for (int y = 0; y < bild.height() && !gezeichnet; y += 3)
        for (int x = 0; x < bild.width() && !gezeichnet; x += 3)
            gezeichnet = bild.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(gezeichnet) << "die erste Seite ist leer: " << name.toStdString();
    return doc.pageCount();
}

}  // namespace testutil
