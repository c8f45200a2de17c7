// The navigator's page step and the rows a grid shows.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "JournalTabelle.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Zeilensicht.h"
#include "testutil.h"

namespace {

class NavigatorSeiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = testutil::JournalDatenbank(ws, dir.file(QStringLiteral("QZBU001.MDB")), 200);
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
        grid.setGeometry(0, 0, 600, 300);
        grid.DatenQuelleSetzen(rs);
        nav.setGeometry(0, 310, 400, 26);
        nav.GridBinden(&grid);
        fenster.show();
        QApplication::processEvents();
    }
    long Klick(const char* name)
    {
        auto* k = nav.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(k, nullptr) << name;
        if (k)
            k->click();
        return grid.Row();
    }
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
    QWidget fenster;
    TDBGrid grid{&fenster};
    SSDBData nav{&fenster};
};

TEST_F(NavigatorSeiteTest, PageButtonsMoveByThePageValueOrByTheRowsShown)
{
    // Rows of the default height from the top: the whole rows that fit into the viewport.
    const long gezeigt = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    ASSERT_GT(gezeigt, 2);
    EXPECT_EQ(AngezeigteZeilen(grid), gezeigt);
    struct Fall {
        long wert;      // PageValue set
        long gelesen;   // PageValue read back
        long schritt;   // rows a page button moves
    };
    const Fall fälle[] = {{0, 0, gezeigt}, {7, 7, 7}, {1, 1, 1}, {25, 25, 25}, {-3, 0, gezeigt}, {150, 150, 150}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.wert);
        nav.SetPageValue(f.wert);
        EXPECT_EQ(nav.PageValue(), f.gelesen);
        EXPECT_EQ(nav.Seitenschritt(), f.schritt);
        grid.SetRow(2);
        grid.verticalScrollBar()->setValue(0);
        const long vor = std::min(199L, 2 + f.schritt);
        EXPECT_EQ(Klick("SeiteVor"), vor) << "clamped to the last row";
        EXPECT_TRUE(ZeileAngezeigt(grid, vor));
        EXPECT_EQ(Klick("SeiteZurueck"), std::max(0L, vor - f.schritt)) << "clamped to the first row";
    }
    // Without a set value the step follows the grid's size.
    nav.SetPageValue(0);
    grid.setGeometry(0, 0, 600, 150);
    QApplication::processEvents();
    grid.SetRow(0);
    grid.verticalScrollBar()->setValue(0);
    const long kleiner = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    ASSERT_LT(kleiner, gezeigt);
    EXPECT_EQ(Klick("SeiteVor"), kleiner);
}

TEST_F(NavigatorSeiteTest, ARowIsBroughtIntoViewByTheLeastScroll)
{
    QScrollBar* leiste = grid.verticalScrollBar();
    const int hoehe = grid.verticalHeader()->defaultSectionSize();
    grid.SetRow(0);
    grid.SetCol(1);
    EXPECT_TRUE(ZeileAngezeigt(grid, 0));
    EXPECT_FALSE(ZeileAngezeigt(grid, 120));
    for (long z : {-1L, 200L, 5000L}) {
        EXPECT_FALSE(ZeileAngezeigt(grid, z)) << z;
        EXPECT_FALSE(ZeileInSichtBringen(grid, z)) << z;
    }
    EXPECT_FALSE(ZeileInSichtBringen(grid, 0)) << "displayed already: nothing moves";
    EXPECT_EQ(leiste->value(), 0);

    // Downwards the row ends at the bottom edge, upwards at the top edge.
    ASSERT_TRUE(ZeileInSichtBringen(grid, 120));
    EXPECT_TRUE(ZeileAngezeigt(grid, 120));
    EXPECT_FALSE(ZeileAngezeigt(grid, 121)) << "scrolled no further than needed";
    EXPECT_EQ(grid.Row(), 0) << "the current row stays";
    EXPECT_EQ(grid.Col(), 1);
    ASSERT_TRUE(ZeileInSichtBringen(grid, 60));
    EXPECT_TRUE(ZeileAngezeigt(grid, 60));
    EXPECT_EQ(grid.rowViewportPosition(60), 0);
    EXPECT_EQ(leiste->value(), 60 * hoehe);
    EXPECT_FALSE(ZeileAngezeigt(grid, 59));
}

// A text wider than the display ends in "…" (it was cut at both sides); the full text stays the
// navigator's, and a wider navigator shows it whole again.
TEST_F(NavigatorSeiteTest, ALongTextIsShortenedAtItsEndAndShownWholeWhenThereIsRoom)
{
    auto* anzeige = nav.findChild<QLabel*>(QStringLiteral("Anzeige"));
    ASSERT_NE(anzeige, nullptr);
    const QString text = QStringLiteral("Neue Buchung eingeben");
    nav.SetDisplayText(text);
    QApplication::processEvents();
    for (const auto& [breite, ganz] : {std::pair{330, false}, std::pair{900, true}, std::pair{330, false}}) {
        nav.resize(breite, 26);
        QApplication::processEvents();
        const int platz = anzeige->contentsRect().width();
        EXPECT_EQ(nav.DisplayText(), text) << breite;
        EXPECT_LE(anzeige->fontMetrics().horizontalAdvance(anzeige->text()), platz) << breite;
        if (ganz) {
            EXPECT_EQ(anzeige->text(), text) << breite;
        } else {
            EXPECT_TRUE(anzeige->text().startsWith(QStringLiteral("Neue"))) << anzeige->text().toStdString();
            EXPECT_TRUE(anzeige->text().endsWith(QChar(0x2026))) << anzeige->text().toStdString();
        }
    }
}

// A button is as wide as its sign in the font it has now, also after the navigator's font grows.
TEST_F(NavigatorSeiteTest, ButtonsFitTheirSignsInTheCurrentFont)
{
    for (const double punkte : {9.0, 20.0, 7.0}) {
        QFont schrift = nav.font();
        schrift.setPointSizeF(punkte);
        nav.setFont(schrift);
        QApplication::processEvents();
        for (auto* k : nav.findChildren<QToolButton*>())
            EXPECT_GT(k->width(), k->fontMetrics().horizontalAdvance(k->text())) << k->objectName().toStdString() << " at " << punkte;
    }
}

}  // namespace
