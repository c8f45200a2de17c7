/*
 * Drives the grid, the lookup list, the input fields, the navigator and the option and tab groups
 * by direct calls and by synthesized keys and clicks, then compares what they show with what
 * reached the recordset or array behind them. The fixture's tests share a journal of 1000 bookings
 * and a dynaset sorted by number; the others fill a small array of their own or need no data.
 * Input and its effect can be an event apart, so many steps let the event loop run before they
 * look. Where a message box is expected, a script standing before the step supplies its answer and
 * records its text.
 */
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "JournalTabelle.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

// Each test gets a fresh database, so bookings that one test deletes or edits are back for the
// next.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bookings are numbered from 1 and the grid's rows from 0, so row z holds LfdNr z + 1:
        // row 500 is booking 501. Most expected numbers in these tests rest on that offset and on
        // the count of 1000.
        db = testutil::JournalDatenbank(ws, dir.file(QStringLiteral("QZBU001.MDB")), 1000);
        // The ORDER BY is what ties the row to the number. The dynaset is live: moving the grid's
        // row moves it, and edited cells are written through it.
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
    }
    // Members are destroyed in reverse order, so the recordset, the database and the workspace are
    // gone before the directory that holds their file. Keep dir first and rs last.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
};

// A twip is 1/1440 inch, so at 96 dpi a pixel has 1440 / 96 = 15 of them. 1500 twips are 100
// pixels and 239 pixels are 3585 twips; the pixel widths expected further down are worked out with
// this factor.
TEST(TwipsTest, FifteenTwipsPerPixelAtNinetySixDpi)
{
    EXPECT_DOUBLE_EQ(twips::ProPixel(), 15.0);
    EXPECT_EQ(twips::ZuPixel(1500), 100);
    EXPECT_DOUBLE_EQ(twips::AusPixel(239), 3585.0);
}

TEST_F(GridTest, ReadsOnlyTheRowsItShowsAndFollowsTheRecordset)
{
    // The grid is shown before its rows are counted, because painting is what makes it fetch. The
    // two limits on blocks read then bound the cost: a few blocks for the first screen, and a few
    // more after the jump to the end, with the rows between left unread.
    TDBGrid grid;
    grid.resize(600, 300);
    grid.DatenQuelleSetzen(rs);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.ZeilenAnzahl(), 1000);
    EXPECT_EQ(grid.SpaltenAnzahl(), 6) << "one column per field without a layout";
    EXPECT_LE(grid.GeleseneBloecke(), 2) << "only the rows on screen are read";
    EXPECT_EQ(grid.CellValue(1, 0).toString(), QStringLiteral("Buchung 1"));

    grid.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(grid.CellValue(0, 999).toLong(), 1000);
    EXPECT_LE(grid.GeleseneBloecke(), 5);

    // Moving the grid's row moves the recordset; a bookmark finds its row again.
    grid.SetRow(500);
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 501);
    // The bookmark is taken on row 500 and the row moved away first, so that SetBookmark has a
    // move to make. Its result says whether the row was found.
    const QByteArray m = grid.Bookmark();
    grid.SetRow(3);
    EXPECT_TRUE(grid.SetBookmark(m));
    EXPECT_EQ(grid.Row(), 500);
    EXPECT_EQ(grid.BookmarkDarueber(), grid.ZeilenBookmark(499));
    // The row above is the one shown above: a row scrolled out of view counts, a hidden row is
    // skipped, a moved row counts where it is shown, and the top row of the display has none.
    grid.scrollTo(grid.model()->index(500, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    ASSERT_EQ(grid.rowAt(0), 500);
    EXPECT_EQ(grid.ZeileDarueber(), 499);
    grid.setRowHidden(499, true);
    EXPECT_EQ(grid.ZeileDarueber(), 498);
    EXPECT_EQ(grid.BookmarkDarueber(), grid.ZeilenBookmark(498));
    // Row 10 goes to the place just above row 500. The rows between close up by one, so 500 keeps
    // its own place and now has 10 over it; the hidden row 499 sits one place higher and no longer
    // matters. Row 11 in turn has slid into the place of row 10 and has row 9 above it.
    grid.verticalHeader()->moveSection(grid.verticalHeader()->visualIndex(10), grid.verticalHeader()->visualIndex(500) - 1);
    EXPECT_EQ(grid.ZeileDarueber(), 10);
    grid.SetRow(11);
    EXPECT_EQ(grid.ZeileDarueber(), 9);
    // Sending row 0 to the last place makes row 1 the top one, which gives -1 and an empty
    // bookmark. Row 0 itself now has row 999 above it, though its own number is the lowest: the
    // order on display decides, not the row number.
    grid.verticalHeader()->moveSection(grid.verticalHeader()->visualIndex(0), 999);
    grid.SetRow(1);
    EXPECT_EQ(grid.ZeileDarueber(), -1);
    EXPECT_TRUE(grid.BookmarkDarueber().isEmpty());
    grid.SetRow(0);
    EXPECT_EQ(grid.ZeileDarueber(), 999);
    // The recordset's own position is taken over when the owner moved it.
    rs->SetAbsolutePosition(42);
    // The recordset's position counts from 0 as the grid's rows do, so 42 arrives as row 42
    // without a shift.
    grid.PositionAusDatenQuelle();
    EXPECT_EQ(grid.Row(), 42);
}

TEST_F(GridTest, ColumnsShowFormatsValueItemsAndTheFooter)
{
    TDBGrid grid;
    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 700);
    // 2500 twips / 15 are 166.67 pixels, which the view shows as 167.
    const int text = grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 2500);
    const int datum = grid.AddColumn(QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 1400);
    const int betrag = grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1500);
    const int split = grid.AddColumn(QStringLiteral("Splittbuchung"), QStringLiteral("Split"), 900);
    grid.Columns(betrag).NumberFormat = QStringLiteral("#,##0.00");
    grid.Columns(split).ValueItems.Translate = true;
    // The stored value is matched against the first part of each pair and the second part is
    // shown. Booking 7 in row 6 is a split booking and gives "ja"; booking 6 in row 5 is not and
    // gives "nein".
    grid.Columns(split).ValueItems.Items = {{Variant(true), QStringLiteral("ja")}, {Variant(false), QStringLiteral("nein")}};
    grid.AddColumn(QStringLiteral("GibtEsNicht"), QStringLiteral("Fehlt"), 800);
    grid.DatenQuelleSetzen(rs);
    EXPECT_EQ(grid.CellText(datum, grid.ZeilenBookmark(0)), QStringLiteral("02.01.2024"));
    EXPECT_EQ(grid.CellText(betrag, grid.ZeilenBookmark(1)), QStringLiteral("-2,25"));
    // 1199 % 1000 is row 199, so booking 200. The amounts follow the number: booking n has -(n +
    // 0.25), hence -2,25 in row 1 and -200,25 here.
    EXPECT_EQ(grid.CellText(betrag, grid.ZeilenBookmark(1199 % 1000)), QStringLiteral("-200,25"));
    EXPECT_EQ(grid.CellText(split, grid.ZeilenBookmark(6)), QStringLiteral("ja"));
    EXPECT_EQ(grid.CellText(split, grid.ZeilenBookmark(5)), QStringLiteral("nein"));
    EXPECT_EQ(grid.CellText(6, grid.ZeilenBookmark(0)), QString()) << "a missing field shows nothing";
    EXPECT_EQ(grid.FeldTyp(text), dao::dbText);
    EXPECT_EQ(grid.FeldTyp(6), 0);
    // Width in twips reaches the view.
    EXPECT_EQ(grid.columnWidth(text), 167);
}

// A column formatted by the format-text event asks the owner for every cell's text, with the
// cell's value and its row's bookmark; without an owner's handler the value shows as it is.
TEST_F(GridTest, FormatTextEventGivesTheTextsOfItsColumn)
{
    TDBGrid grid;
    const int nr = grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 700);
    const int betrag = grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1500);
    // The format of this column is a marker that hands the text to the handler, while the amount
    // column keeps an ordinary pattern. With no handler set yet, the plain number 42 shows.
    grid.Columns(nr).NumberFormat = FormatTextEreignis();
    grid.Columns(betrag).NumberFormat = QStringLiteral("#,##0.00");
    grid.DatenQuelleSetzen(rs);
    EXPECT_EQ(grid.CellText(nr, grid.ZeilenBookmark(41)), QStringLiteral("42"));

    std::vector<int> spalten;
    grid.FormatText = [&](int spalte, const Variant& wert, const QByteArray& marke, QString& text) {
        spalten.push_back(spalte);
        // The text arrives already filled with the plain value, so a handler that leaves it alone
        // changes nothing. The bookmark is checked through the offset between number and row:
        // booking 42 has to come with the bookmark of row 41.
        EXPECT_EQ(text, wert.toString());
        EXPECT_EQ(marke, grid.ZeilenBookmark(wert.toLong() - 1));
        text = QStringLiteral("Nr. %1").arg(wert.toLong());
    };
    EXPECT_EQ(grid.CellText(nr, grid.ZeilenBookmark(41)), QStringLiteral("Nr. 42"));
    EXPECT_EQ(grid.CellText(betrag, grid.ZeilenBookmark(1)), QStringLiteral("-2,25")) << "other columns keep their format";
    // Exactly one call is expected, for the one cell asked for in the marked column. This has to
    // be checked before the grid is shown, since each painted cell of the column calls the handler
    // again and adds to the list.
    EXPECT_EQ(spalten, std::vector<int>{nr});
    grid.resize(400, 200);
    grid.show();
    QApplication::processEvents();
    // The same text has to come from the model, which is where the view takes what it paints, and
    // not just from CellText.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, nr)).toString(), QStringLiteral("Nr. 1"));
}

// The 0 is appended directly after the two calls. It stands first in the list, which shows that
// PostMsg returned before either message was delivered; once the events run, 1 and 20 follow in
// the order they were posted.
TEST_F(GridTest, PostedMessagesArriveAfterTheCurrentEvent)
{
    TDBGrid grid;
    std::vector<int> folge;
    QObject::connect(&grid, &TDBGrid::PostEvent, [&](int n) { folge.push_back(n); });
    grid.PostMsg(1);
    grid.PostMsg(20);
    folge.push_back(0);
    EXPECT_EQ(folge, std::vector<int>{0});
    testutil::EreignisseAbarbeiten();
    EXPECT_EQ(folge, (std::vector<int>{0, 1, 20}));
}

TEST_F(GridTest, FilterBarTypingRaisesFilterChangeWithTheColumnsText)
{
    TDBGrid grid;
    grid.AddColumn(QStringLiteral("LfdNr"));
    grid.AddColumn(QStringLiteral("Buchungstext"));
    grid.SetFilterBar(true);
    grid.DatenQuelleSetzen(rs);
    grid.resize(500, 300);
    grid.show();
    QApplication::processEvents();
    // The filter cell is found by its object name, "Filter" with the column's index, so this one
    // belongs to Buchungstext. Typing there also makes 1 the grid's current column.
    auto* filter = grid.findChild<QLineEdit*>(QStringLiteral("Filter1"));
    ASSERT_NE(filter, nullptr);
    QSignalSpy spy(&grid, &TDBGrid::FilterChange);
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("Mi"));
    // Two keys give two signals: the owner hears of each change of the text, not of a finished
    // entry.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(grid.Columns(1).FilterText, QStringLiteral("Mi"));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.FilterBarHatFokus());
}

TEST_F(GridTest, LayoutsAreStoredByNameAndComeBack)
{
    const QString datei = dir.file(QStringLiteral("QZBuchTabellenLayout.GRD"));
    TDBGrid grid;
    grid.LayoutFileName = datei;
    grid.LayoutName = QStringLiteral("Buchungsliste");
    // A missing file is an ordinary state and not an error: loading answers false and the count is
    // 0, so the owner can go on with its own columns.
    EXPECT_FALSE(grid.LoadLayout()) << "no file: nothing loaded";
    EXPECT_EQ(grid.Layouts().Count(), 0);

    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 700);
    grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Text"), 3000);
    grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1500);
    // The setting holds two parts split by a semicolon, an expression and a width. Storing drops
    // the first part, so "LfdNr; 9000" comes back as "; 9000" unless the loading grid can supply
    // the expression itself.
    grid.Columns(0).DefaultValue = QStringLiteral("LfdNr; 9000");
    grid.Columns(1).DefaultValue = QStringLiteral("IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext)");
    grid.Columns(1).HeadingStyle = QStringLiteral("Absteigend");
    grid.Columns(2).HeadBackColor = QColor(200, 230, 255);
    grid.AddStyle(QStringLiteral("Absteigend"));
    grid.SpaltenAnwenden();
    // Column 2 is put at display place 0. Its index stays 2, so Columns(2) still means the amount
    // after loading and the place is asked for with Order(2).
    grid.SetOrder(2, 0);
    ASSERT_TRUE(grid.Layouts().Add(QStringLiteral("Buchungsliste")));
    EXPECT_TRUE(QFile::exists(datei)) << "the first store creates the file";
    // The caption is changed between two stores under one name, so the loaded caption tells which
    // of them won: the later one replaces the earlier.
    grid.Columns(1).Caption = QStringLiteral("Buchungstext neu");
    ASSERT_TRUE(grid.Layouts().Add(QStringLiteral("Buchungsliste")));
    ASSERT_TRUE(grid.Layouts().Add(QStringLiteral("Kontenliste")));
    EXPECT_EQ(grid.Layouts().Count(), 2) << "a name stored twice is one layout";
    EXPECT_FALSE(testutil::readFile(datei).contains("Splittbuchungen")) << "no SQL expression in the file";

    TDBGrid neu;
    neu.LayoutFileName = datei;
    neu.LayoutName = QStringLiteral("Buchungsliste");
    // Expressions are kept out of the file and come from this callback, asked by field name during
    // loading. It therefore has to be set before LoadLayout. For LfdNr it returns an empty string,
    // which is why only the width is left in that column.
    neu.SpaltenAusdruck = [](const QString& feld) {
        return feld == QStringLiteral("Buchungstext") ? QStringLiteral("IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext)")
                                                      : QString();
    };
    ASSERT_TRUE(neu.LoadLayout());
    ASSERT_EQ(neu.SpaltenAnzahl(), 3);
    EXPECT_EQ(neu.Columns(1).Caption, QStringLiteral("Buchungstext neu"));
    EXPECT_DOUBLE_EQ(neu.Columns(1).Width, 3000);
    EXPECT_EQ(neu.Columns(1).HeadingStyle, QStringLiteral("Absteigend"));
    EXPECT_EQ(neu.Columns(2).HeadBackColor, QColor(200, 230, 255));
    EXPECT_EQ(neu.Order(2), 0);
    EXPECT_EQ(neu.Columns(0).DefaultValue, QStringLiteral("; 9000")) << "only the width comes from the file";
    EXPECT_TRUE(neu.Columns(1).DefaultValue.startsWith(QStringLiteral("IIF(NOT Splittbuchung")));
    EXPECT_TRUE(neu.Styles(QStringLiteral("Absteigend")) != nullptr);

    EXPECT_TRUE(neu.Layouts().Remove(QStringLiteral("Kontenliste")));
    // Remove reports whether the name is absent afterwards, not whether something was deleted, so
    // removing an unknown name succeeds and leaves the other layout in place.
    EXPECT_TRUE(neu.Layouts().Remove(QStringLiteral("GibtEsNicht"))) << "removing a missing name changes nothing";
    EXPECT_EQ(neu.Layouts().Count(), 1);
    EXPECT_EQ(neu.Layouts().Item(0).value_or(QString()), QStringLiteral("Buchungsliste"));
}

// Every column setting the designer offers, and the value items and check boxes of a column,
// come back from a stored layout, in a grid and in a lookup list alike.
TEST_F(GridTest, StoredLayoutRestoresEveryColumnSetting)
{
    // One entry for each column setting: setzen gives it a value and gleich recognises that value
    // after the round trip. The value must differ from the default, because gleich also has to
    // fail for an untouched column; a default value here would break that check.
    struct Einstellung {
        const char* name;
        std::function<void(TDBSpalte&)> setzen;
        std::function<bool(const TDBSpalte&)> gleich;
    };
    const std::vector<Einstellung> einstellungen = {
        {"Caption", [](TDBSpalte& s) { s.Caption = QStringLiteral("Art\r\ndes Kontos"); },
         [](const TDBSpalte& s) { return s.Caption == QStringLiteral("Art\r\ndes Kontos"); }},
        {"NumberFormat", [](TDBSpalte& s) { s.NumberFormat = QStringLiteral("#,##0.00"); },
         [](const TDBSpalte& s) { return s.NumberFormat == QStringLiteral("#,##0.00"); }},
        {"AllowSizing", [](TDBSpalte& s) { s.AllowSizing = false; }, [](const TDBSpalte& s) { return !s.AllowSizing; }},
        {"Alignment", [](TDBSpalte& s) { s.Alignment = 2; }, [](const TDBSpalte& s) { return s.Alignment == 2; }},
        {"HeadAlignment", [](TDBSpalte& s) { s.HeadAlignment = 1; }, [](const TDBSpalte& s) { return s.HeadAlignment == 1; }},
        {"BackColor", [](TDBSpalte& s) { s.BackColor = QColor(1, 2, 3); }, [](const TDBSpalte& s) { return s.BackColor == QColor(1, 2, 3); }},
        {"ForeColor", [](TDBSpalte& s) { s.ForeColor = QColor(4, 5, 6); }, [](const TDBSpalte& s) { return s.ForeColor == QColor(4, 5, 6); }},
        {"HeadBackColor", [](TDBSpalte& s) { s.HeadBackColor = QColor(7, 8, 9); },
         [](const TDBSpalte& s) { return s.HeadBackColor == QColor(7, 8, 9); }},
        {"HeadForeColor", [](TDBSpalte& s) { s.HeadForeColor = QColor(10, 11, 12); },
         [](const TDBSpalte& s) { return s.HeadForeColor == QColor(10, 11, 12); }},
        {"Bold", [](TDBSpalte& s) { s.Bold = true; }, [](const TDBSpalte& s) { return s.Bold; }},
        {"Italic", [](TDBSpalte& s) { s.Italic = true; }, [](const TDBSpalte& s) { return s.Italic; }},
        {"Visible", [](TDBSpalte& s) { s.Visible = false; }, [](const TDBSpalte& s) { return !s.Visible; }},
        {"Merge", [](TDBSpalte& s) { s.Merge = 1; }, [](const TDBSpalte& s) { return s.Merge == 1; }},
        {"Locked", [](TDBSpalte& s) { s.Locked = true; }, [](const TDBSpalte& s) { return s.Locked; }},
        {"EllipsisText", [](TDBSpalte& s) { s.EllipsisText = true; }, [](const TDBSpalte& s) { return s.EllipsisText; }},
        {"ConvertEmptyCell", [](TDBSpalte& s) { s.ConvertEmptyCell = 1; }, [](const TDBSpalte& s) { return s.ConvertEmptyCell == 1; }},
        {"ValueItems",
         [](TDBSpalte& s) {
             // The two entries have keys of different types, a string and a number. They are
             // checked through SpaltenText, so the restored keys must still match values of their
             // own type and not merely look alike in the file.
             s.ValueItems.Translate = true;
             s.ValueItems.Items = {{Variant(QStringLiteral("B")), QStringLiteral("Bestand")}, {Variant(int32_t(-1)), QStringLiteral("Ja")}};
         },
         [](const TDBSpalte& s) {
             return s.ValueItems.Translate && SpaltenText(s, Variant(QStringLiteral("B"))) == QStringLiteral("Bestand")
                    && SpaltenText(s, Variant(int32_t(-1))) == QStringLiteral("Ja");
         }},
        {"Presentation", [](TDBSpalte& s) { s.ValueItems.Presentation = 4; }, [](const TDBSpalte& s) { return s.ValueItems.Presentation == 4; }},
    };
    // All rounds write to one file under the same two names, so each round replaces what the last
    // one stored and has to bring back its own setting from there.
    const QString datei = dir.file(QStringLiteral("QZBuchTabellenLayout.GRD"));
    for (const Einstellung& e : einstellungen) {
        SCOPED_TRACE(e.name);
        TDBGrid grid;
        grid.AddColumn(QStringLiteral("LfdNr"));
        grid.AddColumn(QStringLiteral("Buchungstext"));
        e.setzen(grid.Columns(1));
        grid.LayoutFileName = datei;
        ASSERT_TRUE(grid.Layouts().Add(QStringLiteral("Liste")));
        // The new grid starts without columns: both come from the file, and column 0 shows that a
        // setting did not spread to its neighbour.
        TDBGrid neu;
        neu.LayoutFileName = datei;
        neu.LayoutName = QStringLiteral("Liste");
        ASSERT_TRUE(neu.LoadLayout());
        EXPECT_TRUE(e.gleich(neu.Columns(1))) << "grid";
        EXPECT_FALSE(e.gleich(neu.Columns(0))) << "the setting is the column's own";

        TDBCombo liste;
        // The lookup list gets its columns from the bound recordset, so it has to be bound before
        // a column can be fetched by field name and changed.
        liste.DatenQuelleSetzen(rs);
        e.setzen(*liste.Spalte(QStringLiteral("Buchungstext")));
        liste.LayoutFileName = datei;
        liste.LayoutName = QStringLiteral("Nachschlagen");
        ASSERT_TRUE(liste.LayoutSpeichern());
        TDBCombo wieder;
        wieder.LayoutFileName = datei;
        wieder.LayoutName = QStringLiteral("Nachschlagen");
        // Here the data is bound before the layout is loaded, so the stored setting has to win
        // over the columns the binding has just made.
        wieder.DatenQuelleSetzen(rs);
        ASSERT_TRUE(wieder.LoadLayout());
        EXPECT_TRUE(e.gleich(*wieder.Spalte(QStringLiteral("Buchungstext")))) << "lookup list";
    }
    // The lookup list's own settings of the designer: caption row, heading lines, colours.
    TDBCombo liste;
    // These settings belong to the list itself. The one that reads them back is not bound to data
    // at all, so they have to come from the file alone.
    liste.DatenQuelleSetzen(rs);
    liste.Caption = QStringLiteral("Konten");
    liste.HeadLines = 2;
    liste.BackColor = QColor(250, 250, 200);
    liste.HighlightRowStyle.BackColor = QColor(0, 0, 128);
    liste.AddStyle(QStringLiteral("Heading"), QStringLiteral("Normal")).VerticalAlignment = 0;
    liste.LayoutFileName = datei;
    liste.LayoutName = QStringLiteral("Nachschlagen");
    ASSERT_TRUE(liste.LayoutSpeichern());
    TDBCombo wieder;
    wieder.LayoutFileName = datei;
    wieder.LayoutName = QStringLiteral("Nachschlagen");
    ASSERT_TRUE(wieder.LoadLayout());
    EXPECT_EQ(wieder.Caption, QStringLiteral("Konten"));
    EXPECT_EQ(wieder.HeadLines, 2);
    EXPECT_EQ(wieder.BackColor, QColor(250, 250, 200));
    EXPECT_EQ(wieder.HighlightRowStyle.BackColor, QColor(0, 0, 128));
    ASSERT_TRUE(wieder.Styles(QStringLiteral("Heading")));
    EXPECT_EQ(wieder.Styles(QStringLiteral("Heading"))->VerticalAlignment, 0);
}

// Every key with a code reaches the grid's key handler, in the rows and in the filter bar (the
// lookup lists of grid cells live on F3, F4 and F5); a key the handler sets to 0 goes no further.
// A right click in the corner is reported once.
TEST_F(GridTest, KeysReachTheHandlerAndTheCornerReportsOnce)
{
    QWidget fenster;
    fenster.resize(600, 300);
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 600, 300);
    grid.DatenQuelleSetzen(rs);
    grid.SetFilterBar(true);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    // A widget has the keyboard focus only while its window is active, so the test waits for that.
    // Without it the hasFocus checks below could fail although the grid did nothing wrong.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    std::vector<std::pair<int, int>> gemeldet;
    bool schlucken = false;
    // The key code is passed by reference: a handler claims a key by setting it to 0, and the grid
    // then neither acts on it nor passes it on.
    grid.KeyDown = [&](int& code, int shift) {
        gemeldet.emplace_back(code, shift);
        if (schlucken)
            code = 0;
    };
    // The key sent and what the handler must get for it. code is the Windows virtual key code,
    // shift a sum of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. Ctrl+Home is therefore 36 with 2,
    // and Shift+F2 is 113 with 1.
    struct Fall {
        Qt::Key taste;
        Qt::KeyboardModifiers mod;
        int code, shift;
    };
    const std::vector<Fall> fälle = {{Qt::Key_F3, Qt::NoModifier, 114, 0},   {Qt::Key_F4, Qt::NoModifier, 115, 0},
                                     {Qt::Key_F5, Qt::NoModifier, 116, 0},   {Qt::Key_Delete, Qt::NoModifier, 46, 0},
                                     {Qt::Key_Home, Qt::ControlModifier, 36, 2}, {Qt::Key_A, Qt::NoModifier, 65, 0},
                                     {Qt::Key_Tab, Qt::NoModifier, 9, 0},    {Qt::Key_F2, Qt::ShiftModifier, 113, 1}};
    QWidget* filter = grid.findChild<QLineEdit*>(QStringLiteral("Filter1"));
    ASSERT_NE(filter, nullptr);
    // The same list is sent to the rows and to a filter cell. The line edit in the filter bar
    // would otherwise use keys such as Home, Delete and A for its own text before the grid heard
    // of them.
    for (QWidget* ziel : {static_cast<QWidget*>(&grid), filter}) {
        for (const Fall& f : fälle) {
            ziel->setFocus();
            gemeldet.clear();
            schlucken = true;   // claimed: Tab must not move the focus on
            QTest::keyClick(ziel, f.taste, f.mod);
            // A click with a modifier also presses the modifier key itself, which is reported with
            // a code from 16 to 18 (Shift, Ctrl, Alt). Those entries are taken out so that exactly
            // the key of the case is left to compare. remove_if only moves the kept entries
            // forward; the erase shortens the list.
            const auto ende = std::remove_if(gemeldet.begin(), gemeldet.end(), [](const auto& g) { return g.first >= 16 && g.first <= 18; });
            gemeldet.erase(ende, gemeldet.end());   // the modifier keys themselves
            ASSERT_EQ(gemeldet.size(), 1u) << f.code;
            EXPECT_EQ(gemeldet[0], std::make_pair(f.code, f.shift));
            EXPECT_TRUE(ziel->hasFocus()) << f.code << ": a claimed key goes no further";
        }
    }
    // A claimed Down leaves the row where it is; an unclaimed one moves it.
    grid.setFocus();
    grid.SetRow(3);
    schlucken = true;
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 3);
    schlucken = false;
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 4);

    QSignalSpy maus(&grid, &TDBGrid::MouseUpEvent);
    // The first button inside the grid is the corner button of the table view, a child with mouse
    // events of its own. A click there must not be reported both by the button and by the view
    // around it.
    auto* ecke = grid.findChild<QAbstractButton*>();
    ASSERT_NE(ecke, nullptr);
    QTest::mouseClick(ecke, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(maus.count(), 1) << "one right click in the corner, one menu";
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    EXPECT_EQ(maus.count(), 2);
}

// Released keys reach the handler once each, from the rows, an open cell and a filter cell; the
// repeats of a held key do not, and a release the handler claims does not reach the window.
TEST_F(GridTest, ReleasedKeysReachTheHandlerOnce)
{
    // Qt hands an ignored key event on to the parent widget, so this window counts the releases
    // the grid let through.
    struct Fenster : QWidget {
        int losgelassen = 0;
        void keyReleaseEvent(QKeyEvent* e) override
        {
            ++losgelassen;
            QWidget::keyReleaseEvent(e);
        }
    } fenster;
    fenster.resize(600, 300);
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 600, 300);
    grid.DatenQuelleSetzen(rs);
    grid.SetFilterBar(true);
    // Needed for the open cell further down: F2 opens an editor only where cells may be edited.
    grid.AllowUpdate = true;
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    std::vector<std::pair<int, int>> gemeldet;
    bool schlucken = false;
    grid.KeyUp = [&](int& code, int shift) {
        gemeldet.emplace_back(code, shift);
        if (schlucken)
            code = 0;
    };
    // Sends one release and nothing else, with both records emptied first, so the counts after
    // each call belong to that call. sendEvent delivers at once, which is why no event processing
    // is needed before they are read. The last argument marks the event as the repeat of a held
    // key.
    auto loslassen = [&](QWidget* ziel, Qt::Key taste, Qt::KeyboardModifiers mod, bool wiederholt = false) {
        gemeldet.clear();
        fenster.losgelassen = 0;
        QKeyEvent e(QEvent::KeyRelease, taste, mod, QString(), wiederholt);
        QApplication::sendEvent(ziel, &e);
    };

    grid.setFocus();
    // F9 has code 120 and Alt the bit 4.
    loslassen(&grid, Qt::Key_F9, Qt::AltModifier);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0], std::make_pair(120, 4));
    EXPECT_EQ(fenster.losgelassen, 1) << "an unclaimed release goes on to the window";
    loslassen(&grid, Qt::Key_F9, Qt::NoModifier, true);
    EXPECT_TRUE(gemeldet.empty()) << "the repeat of a held key is no release";
    schlucken = true;
    // With the handler setting the code to 0, the release is still reported to it (13 with Shift
    // as 1) but must not reach the window.
    loslassen(&grid, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0], std::make_pair(13, 1));
    EXPECT_EQ(fenster.losgelassen, 0) << "a claimed release stops at the grid";

    // In an open cell and in a filter cell the release is reported once, not again by the rows.
    schlucken = false;
    grid.SetRow(2);
    grid.SetCol(1);
    // The click on F2 also releases that key and so adds an entry; loslassen clears the list
    // before it sends its own event.
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    loslassen(editor, Qt::Key_A, Qt::NoModifier);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0], std::make_pair(65, 0));
    // Closes the cell without taking it, so that no open editor is left when the focus goes to the
    // filter.
    QTest::keyClick(editor, Qt::Key_Escape);
    auto* filter = grid.findChild<QLineEdit*>(QStringLiteral("Filter1"));
    ASSERT_NE(filter, nullptr);
    filter->setFocus();
    loslassen(filter, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0], std::make_pair(116, 2));
}

// A click on a column heading is the owner's (to sort): the current row stays where it is, also
// when the click brings the focus into the grid.
TEST_F(GridTest, HeadingClickKeepsTheCurrentRow)
{
    // The window is declared before the controls in it. Locals are destroyed in reverse order, so
    // the children leave their parent first; the other way round the window would delete objects
    // that live on the stack.
    QWidget fenster;
    fenster.resize(600, 300);
    QLineEdit davor(&fenster);
    davor.setGeometry(0, 0, 600, 24);
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 30, 600, 270);
    grid.DatenQuelleSetzen(rs);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    grid.SetRow(5);
    QHeaderView* kopf = grid.horizontalHeader();
    QSignalSpy köpfe(&grid, &TDBGrid::HeadClick);
    // In the first round the focus is in the line edit, so the click brings it into the grid; in
    // the second it is there already. Both have to leave row 5 and with it booking 6 in the
    // recordset.
    for (bool fokusImGrid : {false, true}) {
        if (fokusImGrid)
            grid.setFocus();
        else
            davor.setFocus();
        // The point is 10 pixels inside heading 1 and half way down, clear of the section's edge,
        // where a press would start resizing the column.
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(1) + 10, kopf->height() / 2));
        EXPECT_EQ(grid.Row(), 5) << fokusImGrid;
        EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 6) << fokusImGrid;
    }
    ASSERT_EQ(köpfe.count(), 2);
    EXPECT_EQ(köpfe.at(0).at(0).toInt(), 1);
}

TEST_F(GridTest, DisplayScaleWidensColumnsAndRowsButKeepsTheSetSizes)
{
    // Shown widths and the row height follow the scale; the widths in twips stay those set, a
    // column the user drags is stored at scale 1, and scaling back and forth does not drift.
    TDBGrid grid;
    grid.resize(900, 300);
    grid.DatenQuelleSetzen(rs);
    grid.Columns(0).Width = 1500;   // 100 pixels
    grid.Columns(1).Width = 1005;   // 67 pixels
    grid.SpaltenAnwenden();
    grid.show();
    QApplication::processEvents();
    // The height in pixels and in twips at scale 1, measured rather than written down because it
    // depends on the font and style. All later heights are compared with these two.
    const int zeile = grid.verticalHeader()->defaultSectionSize();
    const double zeileTwips = grid.RowHeightTwips();
    grid.setCurrentIndex(grid.model()->index(5, 1));
    // The shown widths come from the set width, rounded: 67 * 1.5 = 100.5 gives 101, and 67 * 0.8
    // = 53.6 gives 54. The last case returns to 1.0 and must give 67 again; working back from the
    // 54 pixels shown would give 67.5 and so drift to 68.
    const struct {
        double maßstab;
        int spalte0, spalte1;
    } fälle[] = {{1.5, 150, 101}, {2.0, 200, 134}, {0.8, 80, 54}, {0, 80, 54}, {-1, 80, 54}, {1.0, 100, 67}};
    for (const auto& f : fälle) {
        grid.SetAnzeigemaßstab(f.maßstab);
        // The scales 0 and -1 are refused, so the scale before them stays in force. The 0.8
        // written here is right only while those two cases directly follow the 0.8 one in the
        // table.
        const double gilt = f.maßstab > 0 ? f.maßstab : 0.8;   // not above 0: no change
        EXPECT_DOUBLE_EQ(grid.Anzeigemaßstab(), gilt) << f.maßstab;
        EXPECT_EQ(grid.columnWidth(0), f.spalte0) << f.maßstab;
        EXPECT_EQ(grid.columnWidth(1), f.spalte1) << f.maßstab;
        // The header keeps its rows at least as high as its minimum.
        EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(),
                  std::max(grid.verticalHeader()->minimumSectionSize(), int(std::lround(zeile * gilt))))
            << f.maßstab;
        EXPECT_DOUBLE_EQ(grid.Columns(0).Width, 1500.0);
        EXPECT_EQ(grid.currentIndex().row(), 5) << "the current row stays";
        EXPECT_EQ(grid.currentIndex().column(), 1);
        EXPECT_DOUBLE_EQ(grid.RowHeightTwips(), zeileTwips) << "the row height at scale 1";
    }
    // A column resized while scaled is stored by its width at scale 1.
    grid.SetAnzeigemaßstab(2.0);
    // 300 pixels at scale 2 are 150 at scale 1, and 150 * 15 = 2250 twips. Back at scale 1 the
    // column is therefore 150 wide and not 300.
    grid.horizontalHeader()->resizeSection(0, 300);
    EXPECT_DOUBLE_EQ(grid.Columns(0).Width, 2250.0);
    grid.SetAnzeigemaßstab(1.0);
    EXPECT_EQ(grid.columnWidth(0), 150);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), zeile);
    // A row height set while scaled is shown scaled.
    grid.SetAnzeigemaßstab(1.5);
    grid.SetRowHeightTwips(300);   // 20 pixels
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 30);
    EXPECT_DOUBLE_EQ(grid.RowHeightTwips(), 300.0);
}

TEST_F(GridTest, DamagedLayoutFileHoldsNoLayouts)
{
    const QString datei = dir.file(QStringLiteral("QZBuchTabellenLayout.GRD"));
    // Four ways a file can be unusable: text cut off in the middle, bytes that are no text, valid
    // JSON that is a list where an object is needed, and an object whose entry under the right
    // name is a plain number. The length 3 is given because the bytes begin with a zero, at which
    // a C string would end.
    for (const QByteArray& inhalt : {QByteArray("{\"Buchungsliste\": [1, 2"), QByteArray("\x00\x01\x02", 3), QByteArray("[]"),
                                      QByteArray("{\"Buchungsliste\": 5}")}) {
        ASSERT_TRUE(testutil::writeFile(datei, inhalt));
        TDBGrid grid;
        grid.AddColumn(QStringLiteral("LfdNr"));
        grid.LayoutFileName = datei;
        grid.LayoutName = QStringLiteral("Buchungsliste");
        // In the last case the name is in the file, but with no layout under it. That counts as
        // missing too, so a caller has to check the optional and not just the name.
        EXPECT_FALSE(grid.Layouts().Item(QStringLiteral("Buchungsliste")).has_value());
        EXPECT_FALSE(grid.LoadLayout());
        // The file has to be judged before the grid is touched: a failed load must not leave the
        // grid with its columns already cleared.
        EXPECT_EQ(grid.SpaltenAnzahl(), 1) << "the grid keeps its columns";
    }
}

// A row deleted at another station after the list was read shows as deleted; the rows after it
// in its block still show their values, in a single-table list and in a joined one.
TEST_F(GridTest, RowDeletedAtAnotherStationLeavesItsNeighboursShown)
{
    const QString einzeln = QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr");
    const QString verbund = QStringLiteral("SELECT Journal.LfdNr, Journal.Buchungstext, Zwei.Brutto FROM Journal LEFT JOIN Journal AS Zwei "
                                           "ON Zwei.LfdNr = Journal.LfdNr ORDER BY Journal.LfdNr");
    // The row to delete, a different one for each query because the first deletion stays in the
    // database while the second list is tested.
    int nr = 102;
    for (const QString& sql : {einzeln, verbund}) {
        SCOPED_TRACE(sql.toStdString());
        auto liste = db->OpenRecordset(sql, dao::RecordsetTyp::Dynaset);
        TDBGrid grid;
        grid.DatenQuelleSetzen(liste);
        // Rows directly beside the deleted one and some farther off, before and after it. One
        // unreadable row must not blank the others read together with it.
        const std::vector<long> nachbarn{nr - 1L, nr + 1L, nr + 2L, nr + 25L, nr + 26L, nr + 60L};
        // The texts are read while the row still exists and compared afterwards. The check that
        // the first is not empty keeps the test from passing by comparing blanks with blanks.
        std::vector<QString> vorher;
        for (const long z : nachbarn)
            vorher.push_back(grid.CellValue(1, z).toString());
        ASSERT_FALSE(vorher.front().isEmpty());
        // The booking number is read from the cell and not computed: 103 in the first round, but
        // 204 in the second, where the booking deleted before has moved the later rows up by one.
        const Variant weg = grid.CellValue(0, nr);
        // The other station: a connection of its own on the same file.
        dao::Workspace andere;
        auto station = andere.OpenDatabase(dir.file(QStringLiteral("QZBU001.MDB")), false, false);
        station->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ?"), dao::dbFailOnError, {weg});
        station->Close();
        // The recordset is not opened again, so the deleted booking keeps its row and the
        // neighbours keep their row numbers. Re-binding only makes the grid ask for the values
        // anew, and the missing one shows its placeholder text.
        grid.ReBind();
        EXPECT_EQ(grid.model()->index(int(nr), 1).data().toString(), QStringLiteral("#Gelöscht"));
        for (size_t i = 0; i < nachbarn.size(); ++i)
            EXPECT_EQ(grid.CellValue(1, nachbarn[i]).toString(), vorher[i]) << nachbarn[i];
        nr += 100;
    }
}

TEST(EingabefelderTest, NumberFieldRefusesLettersAndReportsItsRange)
{
    TDBNumber feld;
    feld.MinValue = 0;
    feld.MaxValue = 1000;
    feld.show();
    feld.setFocus();
    // The two letters are dropped as they are typed and the rest is kept, the comma being the
    // decimal sign: "1a5x0,5" leaves "150,5", which is taken as 150.5.
    QTest::keyClicks(&feld, QStringLiteral("1a5x0,5"));
    EXPECT_EQ(feld.text(), QStringLiteral("150,5")) << "letters are refused";
    EXPECT_TRUE(feld.DataChanged);
    EXPECT_TRUE(feld.Übernehmen());
    EXPECT_DOUBLE_EQ(feld.Value().toDouble(), 150.5);

    QSignalSpy bereich(&feld, &TDBFeld::InvalidRange);
    // setText goes past the check of single keys, so the range is tested on its own. 1500 lies
    // above 1000: Übernehmen answers false, the signal comes once and the value taken before
    // stays.
    feld.setText(QStringLiteral("1500"));
    EXPECT_FALSE(feld.Übernehmen());
    EXPECT_EQ(bereich.count(), 1);
    EXPECT_DOUBLE_EQ(feld.Value().toDouble(), 150.5) << "a value outside the range is not taken";
    EXPECT_EQ(feld.text(), QStringLiteral("1500")) << "the typed text stays for the message";
}

TEST(EingabefelderTest, DateFieldTakesGermanDatesWithinItsRange)
{
    TDBDate feld;
    feld.MinDate = Date::fromYmd(2024, 1, 1);
    feld.MaxDate = Date::fromYmd(2024, 12, 31);
    QSignalSpy bereich(&feld, &TDBFeld::InvalidRange);
    // bereichsmeldungen is a running total, since the spy is not cleared between the cases. Adding
    // or moving a refused case changes the number in every case after it.
    struct Fall { QString text; bool genommen; int bereichsmeldungen; };
    // Both ends of the range belong to it: 31.12.2024 is taken, the day after it is not.
    // 29.02.2024 passes because 2024 is a leap year, while 31.02. does not exist. An emptied field
    // is accepted and stands for no date.
    const Fall fälle[] = {
        {QStringLiteral("31.12.2024"), true, 0},
        {QStringLiteral("01.01.2025"), false, 1},
        {QStringLiteral("31.12.2023"), false, 2},
        // A text that is no date at all is refused and reported as well.
        {QStringLiteral("32.01.2024"), false, 3},
        {QStringLiteral("31.02.2024"), false, 4},
        {QStringLiteral("29.02.2024"), true, 4},
        {QString(), true, 4},
    };
    for (const Fall& f : fälle) {
        feld.setText(f.text);
        EXPECT_EQ(feld.Übernehmen(), f.genommen) << f.text.toStdString();
        EXPECT_EQ(bereich.count(), f.bereichsmeldungen) << f.text.toStdString();
    }
    // The last case was the empty text, so the value must now be null and not the 29.02. taken
    // before it.
    EXPECT_TRUE(feld.Value().isNull());
    feld.SetValue(Variant(Date::fromYmd(2024, 3, 31)));
    EXPECT_EQ(feld.text(), QStringLiteral("31.03.2024"));
    feld.show();
    feld.setFocus();
    feld.clear();
    QTest::keyClicks(&feld, QStringLiteral("3a1.0b3.2024"));
    EXPECT_EQ(feld.text(), QStringLiteral("31.03.2024"));
}

TEST(EingabefelderTest, NavigatorNamesThePartUnderThePoint)
{
    SSDBData nav;
    nav.resize(300, 26);
    nav.show();
    QApplication::processEvents();
    // The centre of a part in the coordinates of its parent. It can be given to HitTest as it is
    // because HitTest counts from the navigator's corner, and it has sense only after the layout
    // has run, hence the processEvents above.
    const auto mitte = [&](const char* name) {
        const QWidget* w = nav.findChild<QWidget*>(QString::fromLatin1(name));
        return w->geometry().center();
    };
    // The codes say which part lies under the point. The same codes are used to move: 8 is one row
    // on, both here and in Bewegen(8). A point outside the control gives 0.
    const std::pair<const char*, int> teile[] = {{"Erster", 3}, {"Letzter", 4}, {"SeiteZurueck", 5}, {"SeiteVor", 6},
                                                 {"Zurueck", 7}, {"Vor", 8}, {"Anzeige", 1}};
    for (const auto& [name, teil] : teile)
        EXPECT_EQ(nav.HitTest(mitte(name).x(), mitte(name).y()), teil) << name;
    EXPECT_EQ(nav.HitTest(-5, -5), 0);
}

TEST_F(GridTest, ScrollTipNamesTheRowAtTheThumb)
{
    TDBGrid grid;
    grid.resize(500, 300);
    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 900);
    // 900 and 9000 twips are 60 and 600 pixels, more than the 500 of the grid, so there is a
    // horizontal bar to drag later in the test.
    grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Text"), 9000);
    grid.DatenQuelleSetzen(rs);
    grid.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> fragen;   // scroll bar and column of each request
    grid.FetchScrollTips = [&](int leiste, int spalte, const QByteArray& bookmark, QString& tip) {
        fragen.emplace_back(leiste, spalte);
        if (leiste == 2)
            tip = grid.CellText(1, bookmark);
    };
    // The vertical bar counts in pixels, so row r begins at r * hoehe. A thumb at 600 * hoehe is
    // over row 600, which is booking 601.
    const int hoehe = grid.verticalHeader()->defaultSectionSize();
    QScrollBar* senkrecht = grid.verticalScrollBar();

    // Without ScrollTrack the rows stay while the thumb is dragged; the tip names the row under it.
    grid.ScrollTrack = false;
    senkrecht->setSliderDown(true);
    emit senkrecht->sliderPressed();
    senkrecht->setSliderPosition(600 * hoehe);
    ASSERT_FALSE(fragen.empty());
    EXPECT_EQ(fragen.back(), std::make_pair(2, 0)) << "the vertical bar, the left-most column";
    EXPECT_EQ(grid.ScrollTipText(), QStringLiteral("Buchung 601"));
    // While the thumb is held its position has moved but the bar's value has not, and the view
    // scrolls by the value. On release the value catches up, and row 600 is then at the top.
    EXPECT_EQ(senkrecht->value(), 0) << "the rows do not follow the thumb";
    senkrecht->setSliderDown(false);
    emit senkrecht->sliderReleased();
    EXPECT_TRUE(grid.ScrollTipText().isEmpty()) << "letting go hides the tip";
    EXPECT_EQ(grid.rowAt(0), 600);

    // With ScrollTrack the rows follow at once.
    grid.ScrollTrack = true;
    senkrecht->setSliderDown(true);
    emit senkrecht->sliderPressed();
    senkrecht->setSliderPosition(10 * hoehe);
    EXPECT_EQ(grid.ScrollTipText(), QStringLiteral("Buchung 11"));
    EXPECT_EQ(grid.rowAt(0), 10);
    senkrecht->setSliderDown(false);
    emit senkrecht->sliderReleased();

    // The horizontal bar asks with code 1 and the column at the thumb; an empty tip shows nothing.
    QScrollBar* waagrecht = grid.horizontalScrollBar();
    ASSERT_GT(waagrecht->maximum(), 0);
    waagrecht->setSliderDown(true);
    emit waagrecht->sliderPressed();
    waagrecht->setSliderPosition(waagrecht->maximum());
    // At the far end the 60-pixel first column is out of view, so column 1 is the one named. The
    // handler fills the tip only for bar 2, which leaves it empty here.
    EXPECT_EQ(fragen.back(), std::make_pair(1, 1));
    EXPECT_TRUE(grid.ScrollTipText().isEmpty());
    waagrecht->setSliderDown(false);

    // A grid without a handler shows no tip.
    grid.FetchScrollTips = nullptr;
    senkrecht->setSliderDown(true);
    senkrecht->setSliderPosition(20 * hoehe);
    EXPECT_TRUE(grid.ScrollTipText().isEmpty());
    senkrecht->setSliderDown(false);
}

TEST_F(GridTest, BoundNavigatorMovesTheGridsRow)
{
    QWidget fenster;
    fenster.resize(600, 400);
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 600, 300);
    grid.DatenQuelleSetzen(rs);
    SSDBData nav(&fenster);
    nav.setGeometry(0, 310, 400, 26);
    // The field whose text the navigator shows for the current row; DisplayText below reads it
    // through the bound grid.
    nav.DataField = QStringLiteral("Buchungstext");
    fenster.show();
    QApplication::processEvents();
    EXPECT_EQ(nav.RecordCount(), -1) << "unbound";
    nav.GridBinden(&grid);
    EXPECT_EQ(nav.RecordCount(), 1000);
    QSignalSpy bewegt(&nav, &SSDBData::Reposition);
    QSignalSpy geklickt(&nav, &SSDBData::Clicked);
    // Clicks a button by name and returns the row the grid is on afterwards. click() does nothing
    // on a disabled button, so a wrongly disabled one shows up as a row that did not change and as
    // a missing signal.
    const auto klick = [&](const char* name) {
        auto* k = nav.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(k, nullptr) << name;
        if (k)
            k->click();
        return grid.Row();
    };
    // A page is the number of whole rows that fit into the view, worked out here as the buttons
    // are expected to do it. It has to be above 1, or a page step could not be told from a single
    // step.
    const long seite = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    ASSERT_GT(seite, 1);
    ASSERT_EQ(grid.Row(), 0);
    EXPECT_EQ(nav.DisplayText(), QStringLiteral("Buchung 1"));
    for (const char* name : {"Erster", "SeiteZurueck", "Zurueck"})
        EXPECT_FALSE(nav.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled()) << "nothing before the first row";
    EXPECT_EQ(klick("Vor"), 1);
    EXPECT_EQ(klick("SeiteVor"), 1 + seite);
    EXPECT_EQ(klick("SeiteZurueck"), 1);
    EXPECT_EQ(klick("Zurueck"), 0);
    EXPECT_EQ(klick("Letzter"), 999);
    EXPECT_EQ(nav.DisplayText(), QStringLiteral("Buchung 1000"));
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 1000) << "the recordset follows the grid";
    EXPECT_FALSE(nav.findChild<QToolButton*>(QStringLiteral("SeiteVor"))->isEnabled());
    // The refused move must leave no trace: the totals below are 5 and 5 for the five button
    // clicks before it, so it raised neither a click nor a change of position.
    EXPECT_FALSE(nav.Bewegen(8)) << "no row after the last";
    EXPECT_EQ(geklickt.count(), 5);
    EXPECT_EQ(bewegt.count(), 5);
    // A row chosen in the grid shows in the navigator too.
    grid.SetRow(41);
    EXPECT_EQ(nav.DisplayText(), QStringLiteral("Buchung 42"));
    EXPECT_TRUE(nav.findChild<QToolButton*>(QStringLiteral("Vor"))->isEnabled());

    // Bookmarks: set on rows 41 and 7, the jump goes to the next bookmarked row below, after the
    // last one to the first; a removed bookmark is no target any more.
    auto* springen = nav.findChild<QToolButton*>(QStringLiteral("LesezeichenSpringen"));
    ASSERT_NE(springen, nullptr);
    EXPECT_TRUE(springen->isVisible());
    EXPECT_FALSE(springen->isEnabled()) << "no bookmark yet";
    EXPECT_EQ(nav.HitTest(springen->geometry().center().x(), springen->geometry().center().y()), 18);
    klick("LesezeichenSetzen");
    EXPECT_FALSE(nav.findChild<QToolButton*>(QStringLiteral("LesezeichenSetzen"))->isEnabled()) << "set already";
    grid.SetRow(7);
    klick("LesezeichenSetzen");
    EXPECT_EQ(nav.LesezeichenAnzahl(), 2);
    // From row 20 the next bookmark below is 41. Below 41 there is none, so the jump wraps round
    // to 7. After the bookmark on 7 is removed the jump leads to 41, and from there to 41 again.
    grid.SetRow(20);
    EXPECT_EQ(klick("LesezeichenSpringen"), 41);
    EXPECT_EQ(klick("LesezeichenSpringen"), 7);
    EXPECT_TRUE(nav.findChild<QToolButton*>(QStringLiteral("LesezeichenLoeschen"))->isEnabled());
    klick("LesezeichenLoeschen");
    EXPECT_EQ(nav.LesezeichenAnzahl(), 1);
    EXPECT_EQ(klick("LesezeichenSpringen"), 41);
    EXPECT_EQ(klick("LesezeichenSpringen"), 41) << "the only bookmark";
    // Both spies start again at zero, so that the single click after unbinding can be counted on
    // its own.
    geklickt.clear();
    bewegt.clear();

    // The mouse over a button is reported in the navigator's coordinates.
    QSignalSpy maus(&nav, &SSDBData::MouseMove);
    auto* vor = nav.findChild<QToolButton*>(QStringLiteral("Vor"));
    // The event carries the point (3, 4) inside the button. The signal must carry it shifted by
    // the button's place; HitTest then finds part 8. Passed on unshifted, the point would lie near
    // the navigator's own corner.
    QMouseEvent bewegung(QEvent::MouseMove, QPointF(3, 4), vor->mapToGlobal(QPointF(3, 4)), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(vor, &bewegung);
    ASSERT_EQ(maus.count(), 1);
    EXPECT_EQ(maus.at(0).at(1).toInt(), 1) << "Shift";
    EXPECT_EQ(nav.HitTest(maus.at(0).at(2).toDouble(), maus.at(0).at(3).toDouble()), 8);

    // Unbound again: the buttons only report the click.
    nav.GridBinden(nullptr);
    grid.SetRow(5);
    // With no grid bound the button still has to be enabled, since a disabled one would give no
    // click. The signal comes, but the grid that was bound before stays on row 5.
    klick("Letzter");
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(geklickt.count(), 1);
    EXPECT_FALSE(springen->isVisible()) << "bookmarks only with a bound grid";
}

TEST_F(GridTest, EditedCellsGoIntoTheRecordOrTheArray)
{
    TDBGrid grid;
    grid.resize(600, 300);
    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 900);
    grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Text"), 3000);
    grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1500);
    grid.Columns(2).NumberFormat = QStringLiteral("#,##0.00");
    grid.DatenQuelleSetzen(rs);
    QSignalSpy übernommen(&grid, &TDBGrid::AfterColUpdate);
    QSignalSpy abgelehnt(&grid, &TDBGrid::UpdateError);
    QAbstractItemModel* m = grid.model();
    // Opens a recordset of its own for each question, so the answer is what is stored and not what
    // the grid or its dynaset still holds in memory.
    const auto gespeichert = [&](int lfdNr, const char* feld) {
        return db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = %1").arg(lfdNr))->Value(QString::fromLatin1(feld));
    };
    EXPECT_FALSE(m->setData(m->index(1, 1), QStringLiteral("Neu"), Qt::EditRole)) << "without AllowUpdate nothing is edited";

    grid.AllowUpdate = true;
    // setData with the edit role is the way an editor hands its text to the model, so this covers
    // the taking of a cell without keys or focus. Without a row buffer the value is stored at
    // once.
    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("Miete Mai"), Qt::EditRole));
    EXPECT_EQ(gespeichert(2, "Buchungstext").toString(), QStringLiteral("Miete Mai"));
    EXPECT_EQ(grid.CellValue(1, 1).toString(), QStringLiteral("Miete Mai"));
    ASSERT_EQ(übernommen.count(), 1);
    EXPECT_EQ(übernommen.at(0).at(0).toInt(), 1);

    // Letters in an amount (named in the number message), a text longer than its field and a
    // locked column change nothing.
    {
        Testskript s({vbOK});
        EXPECT_FALSE(m->setData(m->index(1, 2), QStringLiteral("abc"), Qt::EditRole));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte()[0], QStringLiteral("Sie haben keine gültige Zahl eingegeben!\r\rEingabefeld: Betrag\rIhre Eingabe: abc\r\r"
                                               "Bitte korrigieren Sie die Eingabe!"));
    }
    // This refusal comes from writing the field, not from reading the text. It is therefore
    // reported through UpdateError with the number of the error, where unreadable text brings the
    // message box.
    EXPECT_FALSE(m->setData(m->index(1, 1), QString(60, QLatin1Char('x')), Qt::EditRole));
    ASSERT_EQ(abgelehnt.count(), 1);
    EXPECT_EQ(abgelehnt.at(0).at(0).toInt(), 3163);
    EXPECT_EQ(gespeichert(2, "Buchungstext").toString(), QStringLiteral("Miete Mai"));
    grid.Columns(0).Locked = true;
    EXPECT_FALSE(m->setData(m->index(1, 0), QStringLiteral("77"), Qt::EditRole));
    // Still 1: none of the refusals since the first edit raised AfterColUpdate, so an owner may
    // take that signal as proof that the value went in.
    EXPECT_EQ(übernommen.count(), 1);

    // Typed through the keyboard: F2 opens the cell, Enter takes the German amount.
    QSignalSpy fokus(&grid, &TDBGrid::GotFocus);
    grid.show();
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_GE(fokus.count(), 1);
    grid.SetRow(3);
    grid.SetCol(2);
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("-4,25")) << "the cell opens with the text it shows";
    // In the German notation the dot groups thousands and the comma is the decimal sign, so this
    // is 1234.50. Currency keeps ten-thousandths, which makes it 12345000 raw.
    editor->setText(QStringLiteral("1.234,50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the editor hands its text over after the key
    EXPECT_EQ(übernommen.count(), 2);
    EXPECT_EQ(gespeichert(4, "Brutto").toCurrency(), Currency::fromRaw(12345000));
    EXPECT_EQ(grid.CellText(2, grid.ZeilenBookmark(3)), QStringLiteral("1.234,50"));

    // An array: the column's type reads the text; an emptied cell becomes Null when the column
    // converts empty cells, "" otherwise.
    ArrayObjekt a(1, 2, 0, 1);
    // The rows of this array run from 1 and those of the grid from 0, so grid row 0 is array row
    // 1. The types decide how typed text is read: "7,5" becomes the amount 75000 in
    // ten-thousandths, and "7,5x" is refused with the old amount kept.
    a.SetColumnTypes({Arraytyp::String, Arraytyp::Currency});
    a.SetValue(1, 0, Variant(QStringLiteral("Bank")));
    TDBGrid liste;
    liste.AddColumn(QString(), QStringLiteral("Konto"));
    liste.AddColumn(QString(), QStringLiteral("Betrag"));
    liste.ArraySetzen(&a);
    liste.AllowUpdate = true;
    QAbstractItemModel* am = liste.model();
    ASSERT_TRUE(am->setData(am->index(0, 1), QStringLiteral("7,5"), Qt::EditRole));
    EXPECT_EQ(a.Value(1, 1).toCurrency(), Currency::fromRaw(75000));
    {
        Testskript s({vbOK});
        EXPECT_FALSE(am->setData(am->index(0, 1), QStringLiteral("7,5x"), Qt::EditRole));
        EXPECT_EQ(s.texte().size(), 1);
    }
    EXPECT_EQ(a.Value(1, 1).toCurrency(), Currency::fromRaw(75000));
    ASSERT_TRUE(am->setData(am->index(0, 0), QString(), Qt::EditRole));
    EXPECT_TRUE(a.Value(1, 0).isString());
    // The same emptied cell is tried again with the setting changed. "Bank" is put back first so
    // that there is something to empty.
    liste.Columns(0).ConvertEmptyCell = 1;
    a.SetValue(1, 0, Variant(QStringLiteral("Bank")));
    ASSERT_TRUE(am->setData(am->index(0, 0), QString(), Qt::EditRole));
    EXPECT_TRUE(a.Value(1, 0).isNull());
}

// A cell typed by keys that its column cannot read keeps its editor and text, with the number
// message once; ending the input refuses it (a message again), and the corrected text goes in,
// read as a typed number ("250.50" is 250,50), as Enter moves on.
TEST(GridZellenTest, ARefusedCellKeepsItsEditorAndText)
{
    // The array begins at row 0 here, so its row numbers are those of the grid.
    ArrayObjekt a(0, 1, 0, 1);
    a.SetColumnTypes({Arraytyp::String, Arraytyp::Currency});
    TDBGrid grid;
    grid.resize(500, 200);
    grid.AddColumn(QString(), QStringLiteral("Text"));
    // The line break in the heading must not reach the message, which names the field on one line
    // as "Planzahl Januar".
    grid.AddColumn(QString(), QStringLiteral("Planzahl\r\nJanuar"));
    grid.AllowUpdate = true;
    grid.ArraySetzen(&a);
    grid.show();
    grid.setFocus();
    grid.SetRow(0);
    grid.SetCol(1);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selects the old text so that the typed one replaces it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("250,5x"));
    // Two answers for two messages: one when Enter is refused and one when EingabeAbschließen is.
    // The corrected text must bring no third.
    Testskript s({vbOK, vbOK});
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the editor hands its text over after the key
    QApplication::processEvents();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Eingabefeld: Planzahl Januar\rIhre Eingabe: 250,5x"))) << s.texte()[0].toStdString();
    ASSERT_TRUE(grid.EditActive()) << "the refused cell lost its editor";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("250,5x"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("250,5x"));
    EXPECT_TRUE(a.Value(0, 1).isNullOrEmpty());
    // False tells the caller that the input is not finished, so a window must not go on to save or
    // close. The editor stays open for the correction.
    EXPECT_FALSE(grid.EingabeAbschließen());
    EXPECT_EQ(s.texte().size(), 2);
    EXPECT_TRUE(grid.EditActive());
    // No selecting is needed first: the refused text was left selected, so the first key replaces
    // it.
    QTest::keyClicks(editor, QStringLiteral("250.50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.texte().size(), 2);
    // Taken, Enter moves on as Tab does: to the next row's first cell.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(a.Value(0, 1).toCurrency(), Currency::fromRaw(2505000));
}

TEST(GridZeilenpufferTest, CellsWaitForTheRowAndNewRowsAndDeletionsGoIntoTheArray)
{
    // Array rows 1 to 3 are grid rows 0 to 2, and grid row 3 is the new row.
    ArrayObjekt a(1, 3, 0, 1);
    a.SetColumnTypes({Arraytyp::String, Arraytyp::Currency});
    for (int z = 1; z <= 3; ++z) {
        a.SetValue(z, 0, Variant(QStringLiteral("K%1").arg(z)));
        a.SetValue(z, 1, Variant(Currency::fromUnits(z)));
    }
    TDBGrid grid;
    grid.resize(500, 300);
    grid.AddColumn(QString(), QStringLiteral("Konto"));
    grid.AddColumn(QString(), QStringLiteral("Betrag"));
    grid.AddColumn(QString(), QStringLiteral("Vorlage"));   // past the array: lives in the buffer only
    grid.AllowUpdate = grid.Zeilenpuffer = grid.AllowAddNew = grid.AllowDelete = true;
    grid.ArraySetzen(&a);
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(grid.ZeilenAnzahl(), 4) << "the new row follows the last one";

    int vorher = 0, nachher = 0;
    bool ablehnen = false;
    // Asked before a whole row is written. Setting cancel keeps the row in the buffer, which the
    // test switches on and off through ablehnen.
    grid.BeforeUpdate = [&](bool& cancel) {
        ++vorher;
        cancel = ablehnen;
    };
    grid.AfterUpdate = [&] { ++nachher; };
    // The handler of a cell replaces the value, changes another cell, or keeps the user in the cell.
    grid.BeforeColUpdate = [&](int spalte, Variant& wert, bool& cancel) {
        if (spalte == 0 && wert.toString() == QStringLiteral("falsch"))
            cancel = true;
        // This runs for a refused text as well, but the changed value is then not used: the cell
        // still shows "BANK" after "falsch" was turned down.
        if (spalte == 0)
            wert = Variant(wert.toString().toUpper());
        // Taking the amount also fills the account in the buffer. This is why the new row further
        // down ends up with the account "BETRAG" although only its amount was typed.
        if (spalte == 1)
            grid.PufferWertSetzen(0, Variant(QStringLiteral("BETRAG")));
    };

    grid.show();
    grid.SetRow(1);
    grid.SetCol(0);
    ASSERT_TRUE(m->setData(m->index(1, 0), QStringLiteral("bank"), Qt::EditRole));
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_TRUE(grid.ZelleGeändert(0));
    EXPECT_FALSE(grid.ZelleGeändert(1));
    EXPECT_EQ(grid.CellValue(0, 1).toString(), QStringLiteral("BANK")) << "the grid shows the buffer";
    EXPECT_EQ(a.Value(2, 0).toString(), QStringLiteral("K2")) << "the array waits for the row";
    EXPECT_FALSE(m->setData(m->index(1, 0), QStringLiteral("falsch"), Qt::EditRole));
    EXPECT_EQ(grid.CellValue(0, 1).toString(), QStringLiteral("BANK")) << "a refused cell leaves the row as it was";
    // Typed into the cell's editor, a refused value keeps the user in the cell.
    grid.setFocus();
    grid.SetEditActive(true);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("falsch"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(grid.EditActive()) << "the user stays in the refused cell";
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("falsch"));
    // Closes the editor without taking its text. Otherwise the refused "falsch" would be offered
    // again as soon as the row is left.
    grid.SetEditActive(false);
    EXPECT_FALSE(grid.EditActive());
    ASSERT_TRUE(m->setData(m->index(1, 2), QStringLiteral("17"), Qt::EditRole));
    EXPECT_EQ(grid.PufferWert(2).toString(), QStringLiteral("17"));

    // Leaving the row writes it; a refusal keeps it.
    ablehnen = true;
    EXPECT_FALSE(grid.Update());
    EXPECT_TRUE(grid.DataChanged());
    ablehnen = false;
    // Moving to another row writes the one left. The total of 1 for AfterUpdate shows that the
    // refused Update before it did not count as a write.
    grid.SetRow(0);
    QApplication::processEvents();
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(a.Value(2, 0).toString(), QStringLiteral("BANK"));
    EXPECT_EQ(nachher, 1);

    // Esc drops the changes of the row.
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("x"), Qt::EditRole));
    grid.setFocus();
    // No cell editor is open here, so the key works on the row and the typed "x" is dropped; the
    // array was not touched, so "K1" shows again.
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(grid.CellValue(0, 0).toString(), QStringLiteral("K1"));

    // The new row: current, pending, then appended.
    grid.SetRow(3);
    EXPECT_EQ(grid.AddNewMode(), 1);
    // The first value turns the empty new row (mode 1) into a pending one (mode 2). Update appends
    // it as array row 4, and the grid then has 5 rows because a fresh new row follows.
    ASSERT_TRUE(m->setData(m->index(3, 1), QStringLiteral("4,5"), Qt::EditRole));
    EXPECT_EQ(grid.AddNewMode(), 2);
    ASSERT_TRUE(grid.Update());
    EXPECT_EQ(a.Count(1), 4);
    EXPECT_EQ(a.Value(4, 0).toString(), QStringLiteral("BETRAG"));
    EXPECT_EQ(a.Value(4, 1).toString(), QStringLiteral("4,5"));
    EXPECT_EQ(grid.ZeilenAnzahl(), 5);

    // Deleting the marked rows in one step; the current row moves on.
    int gelöscht = 0;
    grid.AfterDelete = [&] { ++gelöscht; };
    grid.SelBookmarksAdd(grid.ZeilenBookmark(0));
    grid.SelBookmarksAdd(grid.ZeilenBookmark(2));
    grid.SetRow(2);
    // The array holds K1, BANK, K3 and BETRAG, and grid rows 0 and 2 are marked. BANK and BETRAG
    // remain. The current row 2 is gone, so the row after it, BETRAG, becomes current, and that is
    // now row 1. AfterDelete comes once for both rows.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(gelöscht, 1);
    ASSERT_EQ(a.Count(1), 2);
    EXPECT_EQ(a.Value(1, 0).toString(), QStringLiteral("BANK"));
    EXPECT_EQ(a.Value(2, 0).toString(), QStringLiteral("BETRAG"));
    EXPECT_EQ(grid.SelBookmarksCount(), 0);
    EXPECT_EQ(grid.Row(), 1);

    // Editing the current cell with the caret at the start or after the end.
    grid.SetRow(0);
    grid.SetCol(0);
    grid.SetEditActive(true, 0);
    EXPECT_TRUE(grid.EditActive());
    EXPECT_EQ(grid.SelStart(), 0);
    grid.SetEditActive(false);
    // The caret place is limited to the length of the text: "BANK" has 4 letters, so 99 becomes 4.
    grid.SetEditActive(true, 99);
    EXPECT_EQ(grid.SelStart(), 4);
}

// A handler of a typed cell may write the row, add rows and re-bind the grid while the grid still
// takes the cell, also from inside a modal dialog of its own: the cell is taken once, the editor
// of the old binding never comes back, a cell the cursor only passes through is not taken, and
// the rows stand as the handler left them.
TEST(GridZeilenpufferTest, ReBindWhileACellIsTakenTakesTheCellOnce)
{
    struct Fall {
        const char* name;
        bool dialog;        // the handler asks in a modal dialog first
        Qt::Key taste;      // how the cell is left
    };
    const Fall fälle[] = {
        {"Enter", false, Qt::Key_Return},
        {"Enter with a modal dialog", true, Qt::Key_Return},
        {"Tab with a modal dialog", true, Qt::Key_Tab},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        ArrayObjekt a(1, 1, 0, 1);
        a.SetColumnTypes({Arraytyp::String, Arraytyp::String});
        a.SetValue(1, 0, Variant(QStringLiteral("K1")));
        TDBGrid grid;
        grid.resize(500, 300);
        grid.AddColumn(QString(), QStringLiteral("Konto"));
        grid.AddColumn(QString(), QStringLiteral("Text"));
        grid.AllowUpdate = grid.Zeilenpuffer = grid.AllowAddNew = true;
        grid.setEditTriggers(QAbstractItemView::AllEditTriggers);   // a cell opens when it becomes current
        grid.ArraySetzen(&a);
        int genommen = 0;
        int dialoge = 0;
        QObject::connect(&grid, &TDBGrid::AfterColUpdate, &grid, [&](int spalte) {
            // The handler changes rows and re-binds, so it acts for the account alone. Reacting to
            // the text column as well would add further rows and spoil the counts.
            if (spalte != 0)
                return;
            ++genommen;
            if (fall.dialog) {
                QDialog d(&grid);
                d.setModal(true);
                // The timer fires inside the dialog's own event loop, so the grid handles events
                // while it is still in the middle of taking the cell. The dialog is the timer's
                // context, so a timer still waiting dies with it.
                QTimer::singleShot(20, &d, [&d, &dialoge] {
                    ++dialoge;
                    d.accept();
                });
                QTimer::singleShot(3000, &d, &QDialog::reject);   // never waits for ever
                d.exec();
            }
            // Writes the typed row first, so it becomes array row 2 and the appended "USt" row 3.
            // The other way round "USt" would stand before the row that caused it.
            ASSERT_TRUE(grid.Update());
            const int z = a.AppendRow();
            a.SetValue(z, 0, Variant(QStringLiteral("USt")));
            grid.ReBind();
            // AppendRow returns a row of the array, counted from 1. Less the lower bound, array
            // row 3 is grid row 2.
            grid.SetRow(z - a.LowerBound(1));
        });
        QStringList warnungen;
        // A message handler is a plain function pointer, so the lambda cannot capture anything.
        // The static pointer leads it to the list of this round and is set to null again before
        // that list goes out of scope.
        static QStringList* ziel = nullptr;
        ziel = &warnungen;
        const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
            if (t != QtDebugMsg && ziel)
                ziel->append(m);
        });
        grid.show();
        grid.setFocus();
        // The array has one row, so grid row 1 is the new row and the typed "4400" begins a new
        // record.
        grid.SetRow(1);
        grid.SetCol(0);
        grid.SetEditActive(true);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("4400"));
        QTest::keyClick(editor, fall.taste);
        testutil::EreignisseAbarbeiten();
        // Moving about afterwards takes nothing again.
        grid.SetRow(0);
        testutil::EreignisseAbarbeiten();
        grid.SetRow(2);
        testutil::EreignisseAbarbeiten();
        qInstallMessageHandler(vorher);
        ziel = nullptr;

        EXPECT_EQ(genommen, 1);
        EXPECT_EQ(dialoge, fall.dialog ? 1 : 0);
        // Qt reports misuse of an editor, such as handing over one that no longer belongs to the
        // view, as a warning. An empty list shows that the old editor was let go properly.
        EXPECT_TRUE(warnungen.isEmpty()) << warnungen.join(QStringLiteral(" / ")).toStdString();
        // K1, the typed 4400 and the added USt. Had the cell been taken twice, the handler would
        // have added a second USt; the grid counts one more for its new row.
        ASSERT_EQ(a.Count(1), 3);
        EXPECT_EQ(a.Value(2, 0).toString(), QStringLiteral("4400"));
        EXPECT_EQ(a.Value(3, 0).toString(), QStringLiteral("USt"));
        EXPECT_FALSE(grid.DataChanged());
        EXPECT_EQ(grid.ZeilenAnzahl(), 4);

        // Typing into a cell takes it, even when the text typed is the one it held.
        grid.SetRow(0);
        grid.SetCol(0);
        QApplication::processEvents();
        auto* nochmal = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(nochmal, nullptr);
        nochmal->selectAll();
        // The text is the same as before, so comparing old and new would find no change. The cell
        // must still be taken because keys were typed: genommen goes to 2, and the handler's
        // further USt makes 4 rows.
        QTest::keyClicks(nochmal, QStringLiteral("K1"));
        grid.SetRow(1);
        testutil::EreignisseAbarbeiten();
        EXPECT_EQ(genommen, 2);
        EXPECT_EQ(a.Count(1), 4);
    }
}

TEST_F(GridTest, ScreenshotOfGridAndInputFields)
{
    QWidget fenster;
    fenster.resize(760, 420);
    TDBGrid grid(&fenster);
    grid.setObjectName(QStringLiteral("TDBGrid1"));
    grid.setGeometry(10, 10, 740, 330);
    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 900);
    grid.AddColumn(QStringLiteral("Belegdatum"), QStringLiteral("Belegdatum"), 1600);
    grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 3200);
    grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1800);
    grid.Columns(3).NumberFormat = QStringLiteral("#,##0.00");
    grid.Columns(3).MinusRot = true;
    grid.Columns(3).FooterText = QStringLiteral("-500,00");
    grid.Columns(1).Merge = 1;
    TDBStil& ab = grid.AddStyle(QStringLiteral("Aufsteigend"));
    ab.Picture = SortPfeil(true);
    grid.Columns(2).HeadingStyle = QStringLiteral("Aufsteigend");
    grid.Columns(2).FilterText = QStringLiteral("Buchung 1");
    grid.SetFilterBar(true);
    grid.SetColumnFooters(true);
    // Sorting by date first puts equal dates in neighbouring rows, next to the merge setting of
    // column 1.
    grid.DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY Belegdatum, LfdNr")));
    TDBNumber zahl(&fenster);
    zahl.setGeometry(10, 350, 150, 24);
    zahl.SetValue(Variant(1234.5));
    TDBDate datum(&fenster);
    datum.setGeometry(170, 350, 110, 24);
    datum.SetValue(Variant(Date::fromYmd(2024, 3, 31)));
    SSDBData nav(&fenster);
    nav.setGeometry(290, 350, 300, 26);
    nav.DataField = QStringLiteral("Buchungstext");
    nav.GridBinden(&grid);
    grid.SetRow(2);
    EXPECT_EQ(nav.DisplayText(), grid.CellText(2, grid.Bookmark()));
    fenster.show();
    QApplication::processEvents();
    const QString pfad = testutil::Bildschirmfoto(&fenster, QStringLiteral("controls_grid"));
    ASSERT_FALSE(pfad.isEmpty());
    // A rough check that a real picture was written and not an empty file; what it shows is not
    // compared.
    EXPECT_GT(QFile(pfad).size(), 1000);
}

}  // namespace

namespace {

TEST(GruppenTest, OptionSetAndTabs)
{
    Optionsgruppe gruppe;
    gruppe.setObjectName(QStringLiteral("Option1"));
    gruppe.OptionAnfügen(QStringLiteral("Soll"));
    QRadioButton* haben = gruppe.OptionAnfügen(QStringLiteral("Haben"));
    // An option's object name is the group's name with the option's index after it: "Option1" and
    // 1 give "Option11". The group is therefore named before options are added.
    EXPECT_EQ(haben->objectName(), QStringLiteral("Option11"));
    EXPECT_EQ(gruppe.Value(), -1);
    QSignalSpy klick(&gruppe, &Optionsgruppe::Click);
    haben->click();
    EXPECT_EQ(gruppe.Value(), 1);
    ASSERT_EQ(klick.count(), 1);
    EXPECT_EQ(klick.at(0).at(0).toInt(), 1);
    gruppe.SetValue(0);
    EXPECT_EQ(gruppe.Value(), 0);
    // -1 stands for no choice and can also be set, which clears the option chosen before.
    gruppe.SetValue(-1);
    EXPECT_EQ(gruppe.Value(), -1);

    SSTab tabs;
    tabs.addTab(new QWidget, QStringLiteral("Allgemein"));
    tabs.addTab(new QWidget, QStringLiteral("Buchen"));
    tabs.SetTab(1);
    EXPECT_EQ(tabs.Tab(), 1);
    tabs.SetTabCaption(0, QStringLiteral("Grundwerte"));
    EXPECT_EQ(tabs.TabCaption(0), QStringLiteral("Grundwerte"));
}

TEST(GruppenTest, OptionenMitIhrenCodes)
{
    // The side set with the options swapped: the codes stay with their options.
    Optionsgruppe seite;
    // The codes are deliberately out of step with the places: option 0 has "-1" and option 1 has
    // "0". Setting code "0" must therefore choose option 1, and a mix-up of code and index would
    // show.
    seite.OptionAnfügen(QStringLiteral("&Ausgabe"), QStringLiteral("-1"));
    seite.OptionAnfügen(QStringLiteral("&Einnahme"), QStringLiteral("0"));
    EXPECT_EQ(seite.CodeWert(), QString()) << "none chosen";
    ASSERT_TRUE(seite.CodeSetzen(QStringLiteral("0")));
    EXPECT_EQ(seite.Value(), 1);
    EXPECT_EQ(seite.CodeWert(), QStringLiteral("0"));

    Optionsgruppe art;
    for (const char* c : {"B", "U", "N", "S"})
        art.OptionAnfügen(QString::fromUtf8(c), QString::fromUtf8(c));
    ASSERT_TRUE(art.CodeSetzen(QStringLiteral("N")));
    EXPECT_FALSE(art.CodeSetzen(QStringLiteral("n"))) << "letter case counts";
    EXPECT_FALSE(art.CodeSetzen(QString()));
    EXPECT_EQ(art.CodeWert(), QStringLiteral("N")) << "an unknown code leaves the choice";
    EXPECT_EQ(art.Code(7), QString());

    // Swapping the sides again: the codes change, the chosen option stays where it is.
    seite.CodeÄndern(0, QStringLiteral("0"));
    // Between these two calls both options carry the code "0". That does no harm because the group
    // remembers the chosen option and not its code: option 1 stays chosen and now answers "-1".
    seite.CodeÄndern(1, QStringLiteral("-1"));
    seite.CodeÄndern(5, QStringLiteral("X"));   // no such option: nothing
    EXPECT_EQ(seite.Value(), 1);
    EXPECT_EQ(seite.CodeWert(), QStringLiteral("-1"));
    ASSERT_TRUE(seite.CodeSetzen(QStringLiteral("0")));
    EXPECT_EQ(seite.Value(), 0);
    EXPECT_EQ(seite.Code(5), QString());

    // Side by side on request.
    Optionsgruppe waagerecht(nullptr, Qt::Horizontal);
    EXPECT_NE(qobject_cast<QHBoxLayout*>(waagerecht.layout()), nullptr);
    EXPECT_NE(qobject_cast<QVBoxLayout*>(art.layout()), nullptr);
}

}  // namespace

TEST(TDBComboArrayTest, RowsFromAnArrayWithAHiddenBoundColumn)
{
    // The circle choice's shape: text, last number, the hidden value, the action.
    ArrayObjekt a(0, 2, 0, 3);
    // Every cell is stored as a string, also those that look like numbers, so "00007" keeps its
    // zeros and the hidden value is compared as text.
    const char* zeilen[3][4] = {{"ausgeschaltet", "", "-1", ""},
                                {"aus Kreislauf 0", "00007", "0", "Hochzählen"},
                                {"aus Kreislauf 1", "B-0001", "1", "Kopieren"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            a.SetValue(r, c, Variant(QString::fromUtf8(zeilen[r][c])));
    TDBCombo c;
    // Columns of an array have no field names, so their index as text takes the place of one:
    // column 0 is shown in the edit line and column 2 gives the value.
    c.ListField = QStringLiteral("0");
    c.BoundColumn = QStringLiteral("2");
    c.ArraySetzen(&a);
    ASSERT_EQ(c.SpaltenAnzahl(), 4);
    EXPECT_EQ(c.Array(), &a);
    c.Columns(2).Caption = QStringLiteral("Wert");
    c.Columns(2).Visible = false;
    c.SpaltenAnwenden();
    EXPECT_TRUE(c.Tabelle()->isColumnHidden(2));
    EXPECT_FALSE(c.Tabelle()->isColumnHidden(3));

    // "1" is looked up in the hidden column 2 and found in row 2. It is not the row number, which
    // would have chosen "aus Kreislauf 0".
    c.SetBoundText(QStringLiteral("1"));
    EXPECT_EQ(c.currentIndex(), 2);
    EXPECT_EQ(c.currentText(), QStringLiteral("aus Kreislauf 1")) << "the text shows the list column";
    EXPECT_EQ(c.BoundText(), QStringLiteral("1")) << "the value comes from the hidden column";
    EXPECT_EQ(c.Wert(1, 1).toString(), QStringLiteral("00007"));

    // Re-reading the changed array keeps the row and the flag and signals no change.
    a.SetValue(1, 1, Variant(QStringLiteral("00008")));
    // Set by hand before reading again, so that a re-read which reset the flag would be noticed.
    // The spy is created after the choice was made and counts only what the re-read causes.
    c.DataChanged = true;
    QSignalSpy wechsel(&c, &QComboBox::currentIndexChanged);
    c.ArrayNeuLesen();
    EXPECT_EQ(c.Wert(1, 1).toString(), QStringLiteral("00008"));
    EXPECT_EQ(c.currentIndex(), 2);
    EXPECT_EQ(c.BoundText(), QStringLiteral("1"));
    EXPECT_TRUE(c.DataChanged);
    EXPECT_EQ(wechsel.count(), 0);

    // A recordset bound afterwards replaces the array.
    c.DatenQuelleSetzen(nullptr);
    EXPECT_EQ(c.Array(), nullptr);
}
