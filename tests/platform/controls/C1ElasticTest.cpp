// The resizing panel placing its children at percent rectangles, with automatic child sizing on
// (7) and off (0), and in the coordinates of another panel's size.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/controls/Eingabefelder.h"

namespace {

TEST(C1ElasticTest, KinderFolgenIhremProzentrechteck)
{
    C1Elastic panel;
    panel.resize(400, 200);
    auto* feld = new QLineEdit(&panel);
    auto* frei = new QLineEdit(&panel);
    frei->setGeometry(5, 6, 70, 20);
    QSignalSpy platziert(&panel, &C1Elastic::ResizeChildren);
    panel.KindPlatzieren(feld, QRectF(10, 20, 30, 40));
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(feld->geometry(), QRect(40, 40, 120, 80));
    EXPECT_EQ(panel.KindProzent(feld), QRectF(10, 20, 30, 40));
    EXPECT_TRUE(panel.KindProzent(frei).isEmpty());

    struct Schritt {
        int16_t modus;   // sizing before the resize
        QSize größe;
        QRect erwartet;
    };
    const Schritt schritte[] = {
        {7, {800, 400}, {80, 80, 240, 160}},   // normal: scaled with the panel
        {0, {400, 200}, {80, 80, 240, 160}},   // none: stays where it was
        {0, {1000, 500}, {80, 80, 240, 160}},
        {7, {500, 300}, {50, 60, 150, 120}},   // back to normal: placed by the current size
    };
    for (const Schritt& s : schritte) {
        panel.SetAutoSizeChildren(s.modus);
        panel.resize(s.größe);
        QApplication::processEvents();
        EXPECT_EQ(feld->geometry(), s.erwartet) << s.modus << " " << s.größe.width();
        EXPECT_EQ(panel.AutoSizeChildren(), s.modus);
    }
    EXPECT_EQ(frei->geometry(), QRect(5, 6, 70, 20)) << "a child without a rectangle is left alone";
    EXPECT_GE(platziert.count(), 2);

    // Switched back on, the children are placed at once by the size the panel has now.
    panel.SetAutoSizeChildren(0);
    panel.resize(1000, 1000);
    QApplication::processEvents();
    EXPECT_EQ(feld->geometry(), QRect(50, 60, 150, 120));
    panel.SetAutoSizeChildren(7);
    EXPECT_EQ(feld->geometry(), QRect(100, 200, 300, 400));

    // A width of 0 takes the child out of the placing: it keeps its place from then on.
    panel.KindPlatzieren(feld, QRectF(1, 1, 0, 0));
    panel.resize(200, 200);
    QApplication::processEvents();
    EXPECT_EQ(feld->geometry(), QRect(100, 200, 300, 400));
    EXPECT_TRUE(panel.KindProzent(feld).isEmpty());
}

TEST(C1ElasticTest, ProzenteDesBezugspanels)
{
    // A page inside the main panel: its children's percentages refer to the main panel's size.
    C1Elastic haupt;
    haupt.resize(1000, 600);
    auto* seite = new C1Elastic(&haupt);
    seite->setGeometry(0, 300, 1000, 300);
    seite->SetBezug(&haupt);
    auto* feld = new QLineEdit(seite);
    seite->KindPlatzieren(feld, QRectF(8.745247f, 1.057402f, 16.92015f, 5.438066f));
    EXPECT_EQ(feld->geometry(), QRect(87, 6, 169, 33));
    // A child of another panel is not placed.
    auto* fremd = new QLineEdit(&haupt);
    seite->KindPlatzieren(fremd, QRectF(0, 0, 50, 50));
    EXPECT_TRUE(seite->KindProzent(fremd).isEmpty());
}

TEST(C1ElasticTest, BeschriftungenStehenNebenIhremFeld)
{
    // Each label beside its control by the panel's label position; its text aligned as asked.
    C1Elastic panel;
    panel.resize(600, 300);
    panel.show();
    auto* feld = new QLineEdit(&panel);
    auto* label = new QLabel(QStringLiteral("Beleg-Nr"), &panel);
    label->setBuddy(feld);
    auto* fremd = new QLabel(QStringLiteral("ohne Feld"), &panel);
    fremd->setGeometry(1, 2, 30, 10);
    panel.KindPlatzieren(feld, QRectF(50, 50, 20, 10));   // 300, 150, 120 × 30
    const QSize t = label->sizeHint();
    struct Fall {
        int16_t position, ausrichtung;
        QRect erwartet;
        Qt::Alignment text;
    };
    const Fall fälle[] = {
        {0, 7, {300 - 3 - t.width(), 150, t.width(), std::max(30, t.height())}, Qt::AlignRight | Qt::AlignVCenter},
        {1, 2, {300, 150 - 3 - t.height(), std::max(120, t.width()), t.height()}, Qt::AlignLeft | Qt::AlignBottom},
        {2, 4, {300 + 120 + 3, 150, t.width(), std::max(30, t.height())}, Qt::AlignHCenter | Qt::AlignVCenter},
        {3, 0, {300, 150 + 30 + 3, std::max(120, t.width()), t.height()}, Qt::AlignLeft | Qt::AlignTop},
        {9, -1, {300 - 3 - t.width(), 150, t.width(), std::max(30, t.height())}, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const Fall& f : fälle) {
        panel.SetBeschriftung(f.position, f.ausrichtung);
        EXPECT_EQ(label->geometry(), f.erwartet) << f.position;
        EXPECT_EQ(label->alignment(), f.text) << f.ausrichtung;
    }
    EXPECT_EQ(panel.Beschriftungsposition(), 0);
    EXPECT_EQ(panel.Beschriftungsausrichtung(), 7);
    // The label follows its control when the panel places it anew.
    panel.resize(1200, 600);
    QApplication::processEvents();
    EXPECT_EQ(label->geometry().right(), feld->geometry().left() - 4);
    EXPECT_EQ(feld->geometry(), QRect(600, 300, 240, 60));
    EXPECT_EQ(fremd->geometry(), QRect(1, 2, 30, 10)) << "a label without a control stays";
}

}  // namespace
