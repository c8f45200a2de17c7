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

TEST(C1ElasticTest, SchriftFolgtDerGrößeDesPanels)
{
    // Scaling on: the point size follows the smaller of the width and height ratios to the size the
    // panel had when scaling was switched on, kept between the minimum and maximum; children that
    // take the panel's font follow, a child with a font of its own does not. Scaling off: unchanged.
    struct Fall {
        QSize größe;
        double punkte;   // with scaling on; off, the font keeps its 10 points
    };
    const Fall fälle[] = {
        {{800, 600}, 20},    // twice as large both ways
        {{600, 450}, 15},
        {{200, 150}, 6},     // 5 points: the minimum
        {{1600, 300}, 10},   // only wider: the height keeps the size
        {{800, 900}, 20},    // wider by 2, higher by 3: the width holds it at twice
        {{400, 300}, 10},    // back at the noted size
        {{4000, 3000}, 24},  // 100 points: the maximum
    };
    for (const bool an : {true, false}) {
        C1Elastic panel;
        QFont grund = panel.font();
        grund.setPointSizeF(10);
        panel.setFont(grund);
        panel.resize(400, 300);
        auto* folgt = new QLabel(QStringLiteral("Buchungstext"), &panel);
        auto* eigen = new QLabel(QStringLiteral("Betrag"), &panel);
        QFont eigeneSchrift = grund;
        eigeneSchrift.setPointSizeF(8);
        eigen->setFont(eigeneSchrift);
        panel.show();
        QApplication::processEvents();
        panel.SetSchriftSkalierung(an);
        EXPECT_EQ(panel.SchriftSkalierung(), an);
        for (const Fall& f : fälle) {
            panel.resize(f.größe);
            QApplication::processEvents();
            const double erwartet = an ? f.punkte : 10.0;
            EXPECT_DOUBLE_EQ(panel.font().pointSizeF(), erwartet) << an << " " << f.größe.width() << "x" << f.größe.height();
            EXPECT_DOUBLE_EQ(folgt->font().pointSizeF(), erwartet) << "a child with the panel's font follows it";
            EXPECT_EQ(folgt->font().family(), grund.family());
            EXPECT_DOUBLE_EQ(eigen->font().pointSizeF(), 8.0) << "a child's own font stays";
        }
        // Switched off, the panel has its own font back and no longer follows its size.
        panel.resize(800, 600);
        QApplication::processEvents();
        panel.SetSchriftSkalierung(false);
        EXPECT_DOUBLE_EQ(panel.font().pointSizeF(), 10.0);
        panel.resize(1200, 900);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(folgt->font().pointSizeF(), 10.0);
    }
}

TEST(C1ElasticTest, SchriftEinerSeiteFolgtDerGrößeIhresBezugs)
{
    // A page placed by the main panel's size scales its font by that size too, also before it has
    // a size of its own; a panel that only inherited its font inherits it again once switched off.
    QWidget fenster;
    QFont grund = fenster.font();
    grund.setPointSizeF(9);
    fenster.setFont(grund);
    C1Elastic haupt(&fenster);
    haupt.resize(1000, 600);
    auto* seite = new C1Elastic(&haupt);
    seite->SetBezug(&haupt);
    auto* feld = new QLineEdit(seite);
    seite->KindPlatzieren(feld, QRectF(10, 10, 20, 5));
    seite->SetSchriftSkalierung(true);
    QObject::connect(&haupt, &C1Elastic::ResizeChildren, seite, [seite] { seite->KinderPlatzieren(); });
    fenster.show();
    const struct {
        QSize haupt;
        double punkte;
    } fälle[] = {{{2000, 1200}, 18}, {{500, 600}, 6}, {{1500, 900}, 13.5}};
    for (const auto& f : fälle) {
        haupt.resize(f.haupt);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(seite->font().pointSizeF(), f.punkte) << f.haupt.width();
        EXPECT_DOUBLE_EQ(feld->font().pointSizeF(), f.punkte);
    }
    seite->SetSchriftSkalierung(false);
    grund.setPointSizeF(11);
    fenster.setFont(grund);
    EXPECT_DOUBLE_EQ(feld->font().pointSizeF(), 11.0) << "the inherited font again";
}

}  // namespace
