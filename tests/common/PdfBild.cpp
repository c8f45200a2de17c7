/*
 * Renders PDF pages to images and reads their text back, so that tests can check what a printed
 * document shows. The image side draws a page on white, passes it to the screenshot helper and
 * looks for dark pixels. The text side finds a string by its character index in the page's text
 * and turns that index into a rectangle, which is how two strings are judged to share a line. Page
 * numbers count from 0, except in the error texts, which add 1.
 */
#include "PdfBild.h"

#include <algorithm>
#include <cmath>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include "testutil.h"

namespace testutil {

QImage PdfSeiteFotografieren(QPdfDocument& doc, QSize groesse, const QString& name, int seite)
{
    QImage bild(groesse, QImage::Format_RGB32);
    // The page is painted over white, so parts it leaves transparent count as paper, and a page
    // that fails to render stays blank.
    bild.fill(Qt::white);
    {
        QPainter p(&bild);
        p.drawImage(0, 0, doc.render(seite, bild.size()));
    }
    QLabel l;
    l.setPixmap(QPixmap::fromImage(bild));
    l.resize(bild.size());
    EXPECT_FALSE(Bildschirmfoto(&l, name).isEmpty()) << name.toStdString();
    return bild;
}

// Returns -1 if the file can't be loaded. A blank first page fails the test but still returns the
// page count, as EXPECT_TRUE does not abort.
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

QStringList PdfSeitentexte(const QString& pfad)
{
    QPdfDocument doc;
    if (doc.load(pfad) != QPdfDocument::Error::None)
        return {};
    QStringList seiten;
    for (int i = 0; i < doc.pageCount(); ++i)
        seiten << doc.getAllText(i).text();
    return seiten;
}

QRectF PdfTextStelle(QPdfDocument& doc, int seite, const QString& text)
{
    const QString alles = doc.getAllText(seite).text();
    const qsizetype i = alles.indexOf(text);
    // An empty text would match at index 0, so it is treated as not found.
    if (i < 0 || text.isEmpty())
        return {};
    return doc.getSelectionAtIndex(seite, int(i), int(text.size())).boundingRectangle();
}

bool PdfAufEinerZeile(QPdfDocument& doc, int seite, const QString& text, const QString& wert, QString* fehler)
{
    const QRectF a = PdfTextStelle(doc, seite, text);
    // The value may stand several times on the page (a tax amount and a sum): one of its places
    // must lie on the line.
    const QString alles = doc.getAllText(seite).text();
    QList<double> höhen;
    bool gefunden = false;
    // An empty value would match at every position, so the search then starts at -1 and the loop
    // is skipped.
    for (qsizetype i = wert.isEmpty() ? -1 : alles.indexOf(wert); i >= 0 && !a.isEmpty(); i = alles.indexOf(wert, i + 1)) {
        const QRectF b = doc.getSelectionAtIndex(seite, int(i), int(wert.size())).boundingRectangle();
        höhen << b.center().y();
        // Heights 10 and 8 allow centres up to 4 apart.
        if (std::abs(a.center().y() - b.center().y()) <= std::min(a.height(), b.height()) / 2)
            gefunden = true;
    }
    QString f;
    if (a.isEmpty())
        f = QStringLiteral("\"%1\" fehlt auf Seite %2").arg(text).arg(seite + 1);
    else if (höhen.isEmpty())
        f = QStringLiteral("\"%1\" fehlt auf Seite %2").arg(wert).arg(seite + 1);
    else if (!gefunden) {
        QStringList y;
        for (double h : höhen)
            y << QString::number(h);
        f = QStringLiteral("\"%1\" (y %2) steht nicht auf der Zeile von \"%3\" (y %4)")
                .arg(wert, y.join(QStringLiteral(", ")), text)
                .arg(a.center().y());
    }
    // Written on success too, which clears an older message.
    if (fehler)
        *fehler = f;
    return f.isEmpty();
}

bool PdfAnsichtGezeichnet(QAbstractScrollArea* ansicht)
{
    // The area around the pages is grey and a page not yet drawn white; the pages' text is dark.
    return QTest::qWaitFor(
        [ansicht] {
            const QImage bild = ansicht->viewport()->grab().toImage();
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    if (qGray(bild.pixel(x, y)) < 100)
                        return true;
            return false;
        },
        60000);
}

}  // namespace testutil
