/*
 * Exercises the wrapper classes that sort, filter, search, mark and print database grids, array
 * grids and lookup lists. A fixture builds a small journal database in a temporary folder, and
 * most tests bind a recordset or an array to a grid, attach a wrapper with theGrid and then drive
 * the grid by keys, clicks or emitted signals. Where a new sort or filter needs new data, the test
 * plays the owner: it takes the condition and sort from the wrapper, opens a recordset, binds it
 * to the grid and passes it back through theGridRs. Program status, options and the replaceable
 * hooks are global, so what a test sets there has to be put back. The printing tests read the
 * finished PDF again and check its text and positions.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "JournalTabelle.h"
#include "PdfBild.h"
#include "Zeilenprobe.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "testutil.h"
#include "ui/clsGrid.h"
#include "ui/GridAllgemein.h"

namespace {

// The built-in expression of the journal text column. The layout test returns it from
// SpaltenAusdruck and expects it back as the sort field after loading.
const QString IIFText = QStringLiteral("IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext)");

// A client folder with a journal, the settings file and the layout file in a temporary folder.
class GridWrapperTest : public ::testing::Test {
protected:
    // Points the global program status at the temporary folder, then creates 60 generated journal
    // rows and adds five with fixed contents. Tests rely on the total of 65 and on the numbers 101
    // to 105, so a further row here changes their expected counts.
    void SetUp() override
    {
        Programm().LokalesVerzeichnis = dir.path();
        Programm().GlobalesVerzeichnis = dir.path();
        db = testutil::JournalDatenbank(ws, dir.file(QStringLiteral("QZBU001.MDB")), 60);
        // The values go in as parameters, so the apostrophe in row 104 needs no escaping. Brutto
        // is 10 for all five rows.
        const auto einfügen = [&](int nr, const QString& text, Date datum, bool split) {
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext, Belegdatum, Brutto, Splittbuchung) VALUES (?, ?, ?, ?, ?)"),
                        dao::dbFailOnError, {Variant(int32_t(nr)), Variant(text), Variant(datum), Variant(Currency::fromUnits(10)), Variant(split)});
        };
        // The five rows differ in just the points the filters test. "Miete*" finds 101, 102 and
        // 103; the date 31.03.2024 then drops 102; 103 is the split booking; 104 carries an
        // apostrophe and a percent sign; 105 begins with a blank, so "Miete*" misses it while "
        // Mi*" finds it.
        einfügen(101, QStringLiteral("Miete"), Date::fromYmd(2024, 3, 31), false);
        einfügen(102, QStringLiteral("Miete März"), Date::fromYmd(2024, 3, 30), false);
        einfügen(103, QStringLiteral("Mieteinnahme"), Date::fromYmd(2024, 3, 31), true);
        einfügen(104, QStringLiteral("O'Brien 100%"), Date::fromYmd(2025, 1, 2), false);
        einfügen(105, QStringLiteral(" Miete mit Blank"), Date::fromYmd(2025, 1, 3), false);
    }
    void TearDown() override
    {
        // The program status outlives the fixture. Without this the next test would start with the
        // paths of a folder that belongs to this one.
        Programm().LokalesVerzeichnis.clear();
        Programm().GlobalesVerzeichnis.clear();
    }
    // Opens the journal with an optional condition and sort. The condition's values are bound to
    // its question marks in order, so Text and Werte have to come from the same Filterbedingung.
    // The sort is inserted as SQL text and therefore has to be a valid ORDER BY expression.
    dao::RecordsetPtr abfrage(const Filterbedingung& f = {}, const QString& sortierung = QStringLiteral("LfdNr ASC"))
    {
        QString sql = Basis;
        // An empty condition must not leave a bare WHERE behind, which would be a syntax error.
        if (!f.leer())
            sql += QStringLiteral(" WHERE ") + f.Text;
        return db->OpenRecordset(sql + QStringLiteral(" ORDER BY ") + sortierung, dao::RecordsetTyp::Dynaset, 0, f.Werte);
    }
    // The journal columns of the tests.
    void spaltenEinrichten(TDBGrid& grid)
    {
        // Tests address these columns by number: 0 month, 1 text, 2 date, 3 split, 4 year, 5 note,
        // 6 amount. Inserting or moving a column here shifts the indexes used in the tests.
        grid.AddColumn(QStringLiteral("Monat"), QStringLiteral("Monat"), 800);
        // Monat and Jahr are aliases made by the SELECT. Filter and sort use the expression kept
        // in DefaultValue instead, because a WHERE clause cannot refer to such an alias.
        grid.Columns(0).DefaultValue = QStringLiteral("Month(Belegdatum)");
        grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 3000);
        grid.AddColumn(QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 1400);
        grid.AddColumn(QStringLiteral("Splittbuchung"), QStringLiteral("Split"), 800);
        grid.AddColumn(QStringLiteral("Jahr"), QStringLiteral("Jahr"), 800);
        grid.Columns(4).DefaultValue = QStringLiteral("Year(Belegdatum)");
        grid.AddColumn(QStringLiteral("Notiz"), QStringLiteral("Notiz"), 1500);
        grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1500);
        grid.Columns(6).NumberFormat = QStringLiteral("#,##0.00");
    }
    long zeilen(const dao::RecordsetPtr& rs)
    {
        return rs->RecordCount();
    }

    // Adds the two computed fields to the table's own, so the grid's columns Monat and Jahr find a
    // field to show.
    const QString Basis = QStringLiteral("SELECT Journal.*, Month(Belegdatum) AS Monat, Year(Belegdatum) AS Jahr FROM Journal");
    // Members are destroyed in reverse order: first the database pointer, then the workspace, and
    // the folder last. Keep dir declared before the other two, so that the folder still exists
    // while they are released.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
};

// Checks the text of the condition and its values separately, then runs it against the journal, so
// that a condition which looks right but finds the wrong rows fails too.
TEST_F(GridWrapperTest, FilterConditionCarriesTheTypedTextsAsParameters)
{
    TDBGrid grid;
    spaltenEinrichten(grid);
    auto rs = abfrage();
    grid.DatenQuelleSetzen(rs);
    grid.Columns(1).FilterText = QStringLiteral("Miete");
    grid.Columns(2).FilterText = QStringLiteral("31.03.2024");
    const Filterbedingung f = FilterTextErmitteln(grid, rs);
    // The field's type picks the comparison: text is searched by its beginning with LIKE, a
    // complete date by equality. Conditions of several columns are joined with AND.
    EXPECT_EQ(f.Text, QStringLiteral("(Journal.[Buchungstext] LIKE ? AND Journal.[Belegdatum] = ?)"));
    ASSERT_EQ(f.Werte.size(), 2u);
    // The star is added to the value and not to the SQL text, so the search for a beginning still
    // runs through a parameter.
    EXPECT_EQ(f.Werte[0], Variant(QStringLiteral("Miete*")));
    EXPECT_EQ(f.Werte[1].toDate(), Date::fromYmd(2024, 3, 31));
    auto treffer = abfrage(f);
    // Three of the fixed rows begin with "Miete". Row 102 is dated 30.03.2024 and drops out, which
    // leaves 101 and 103; the sort by LfdNr puts 101 first.
    ASSERT_EQ(zeilen(treffer), 2);
    EXPECT_EQ(treffer->Value(QStringLiteral("LfdNr")).toLong(), 101);

    // A computed column filters by its expression; the recordset field's type decides the form.
    grid.Columns(1).FilterText.clear();
    // The condition is built from the filter texts of the columns, so the texts of the previous
    // step have to go or they would be joined to the next one with AND.
    grid.Columns(2).FilterText.clear();
    grid.Columns(4).FilterText = QStringLiteral("2025");
    const Filterbedingung jahr = FilterTextErmitteln(grid, rs);
    EXPECT_EQ(jahr.Text, QStringLiteral("(Year(Belegdatum) LIKE ?)"));
    // The two hits are rows 104 and 105, both dated January 2025.
    EXPECT_EQ(zeilen(abfrage(jahr)), 2);

    // Quotes and "%" are plain characters: no error, the row is found.
    grid.Columns(4).FilterText.clear();
    // Each text is searched with a star behind it. "%" becomes "%*" and looks for texts that begin
    // with a percent sign, so row 104, which ends with one, is no hit. A question mark keeps its
    // meaning as a wildcard for one character: "Miete M?rz" finds "Miete März".
    for (const auto& [text, anzahl] : std::vector<std::pair<QString, long>>{
             {QStringLiteral("O'Brien"), 1}, {QStringLiteral("O'Brien 100%"), 1}, {QStringLiteral("%"), 0},
             {QStringLiteral("' OR 1=1 --"), 0}, {QStringLiteral(" Mi"), 1}, {QStringLiteral("Miete M?rz"), 1}}) {
        grid.Columns(1).FilterText = text;
        const Filterbedingung b = FilterTextErmitteln(grid, rs);
        EXPECT_EQ(b.Werte.at(0), Variant(text + QLatin1Char('*'))) << text.toStdString();
        EXPECT_EQ(zeilen(abfrage(b)), anzahl) << text.toStdString();
    }
    // Boolean: "0" gives False.
    grid.Columns(1).FilterText.clear();
    grid.Columns(3).FilterText = QStringLiteral("0");
    const Filterbedingung nein = FilterTextErmitteln(grid, rs);
    EXPECT_EQ(nein.Text, QStringLiteral("(Journal.[Splittbuchung] = ?)"));
    EXPECT_EQ(nein.Werte.at(0), Variant(false));
    // 60 generated rows and five fixed ones make 65. Taking off the nine split bookings leaves 56.
    EXPECT_EQ(zeilen(abfrage(nein)), 65 - 8 - 1) << "eight journal rows and one test row are split bookings";

    // An amount typed as the list shows it is that amount; digits alone are a beginning.
    grid.Columns(3).FilterText.clear();
    // The amounts are given in cents and a raw Currency value counts ten-thousandths, hence the
    // factor 100: 11900 becomes 1190000, which is 119.00, and 119050 becomes 1190.50.
    for (const auto& [nr, betrag] : {std::pair{106, 11900}, std::pair{107, 119050}})
        db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext, Brutto) VALUES (?, 'Betrag', ?)"), dao::dbFailOnError,
                    {Variant(int32_t(nr)), Variant(Currency::fromRaw(int64_t(betrag) * 100))});
    rs = abfrage();
    struct Fall {
        QString text;
        std::vector<long> nummern;   // the rows found among 106 and 107
    };
    // A decimal comma makes the text a complete amount, even with nothing behind it, and a dot
    // before it separates thousands: "1.190,50" and "1190,5" both mean 1190.50. "119" has no comma
    // and is searched as a beginning, so it finds 119.00 as well as 1190.50.
    for (const Fall& fall : {Fall{QStringLiteral("119,00"), {106}}, Fall{QStringLiteral("119,"), {106}},
                             Fall{QStringLiteral("1.190,50"), {107}}, Fall{QStringLiteral("1190,5"), {107}}, Fall{QStringLiteral("119"), {106, 107}}}) {
        grid.Columns(6).FilterText = fall.text;
        auto treffer = abfrage(FilterTextErmitteln(grid, rs));
        std::vector<long> gefunden;
        // Rows below 106 may match a text as well. They are left out, so the result does not
        // depend on the generated amounts.
        for (; !treffer->Eof(); treffer->MoveNext())
            if (treffer->Value(QStringLiteral("LfdNr")).toLong() >= 106)
                gefunden.push_back(treffer->Value(QStringLiteral("LfdNr")).toLong());
        EXPECT_EQ(gefunden, fall.nummern) << fall.text.toStdString();
    }
}

// Calls the condition builder directly with one column at a time, without grid or recordset. An
// empty result means the column contributes nothing, so unusable input leaves the list unfiltered
// instead of causing an error.
TEST_F(GridWrapperTest, FilterColumnsThatAddNothing)
{
    struct Fall { Filterspalte spalte; QString text; };
    // Pairs that belong together: blanks alone add nothing, but a leading blank before letters
    // counts. The same kind of text with the fourth member set to false is skipped. "ja" is read
    // as a Boolean while "x" is not, "abc" is no date, and a column without an expression has
    // nothing to compare. "10" has no decimal comma, so the amount is searched with LIKE.
    const Fall fälle[] = {
        {{QStringLiteral("Journal.[Buchungstext]"), dao::dbText, QStringLiteral("   ")}, QString()},
        {{QStringLiteral("Journal.[Buchungstext]"), dao::dbText, QStringLiteral(" Mi")}, QStringLiteral("(Journal.[Buchungstext] LIKE ?)")},
        {{QStringLiteral("Journal.[Buchungstext]"), dao::dbText, QStringLiteral("Mi"), false}, QString()},
        {{QStringLiteral("Journal.[Splittbuchung]"), dao::dbBoolean, QStringLiteral("x")}, QString()},
        {{QStringLiteral("Journal.[Splittbuchung]"), dao::dbBoolean, QStringLiteral("ja")}, QStringLiteral("(Journal.[Splittbuchung] = ?)")},
        {{QStringLiteral("Journal.[Belegdatum]"), dao::dbDate, QStringLiteral("abc")}, QString()},
        {{QStringLiteral("Journal.[Stufe]"), 2, QStringLiteral("1")}, QString()},
        {{QString(), dao::dbText, QStringLiteral("1")}, QString()},
        {{QStringLiteral("Journal.[Brutto]"), dao::dbCurrency, QStringLiteral("10")}, QStringLiteral("(Journal.[Brutto] LIKE ?)")},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(FilterBedingungBauen({f.spalte}).Text, f.text) << f.spalte.Text.toStdString() << " type " << f.spalte.Typ;
    // The leading blank must reach the value unchanged. Trimming it would turn a search for texts
    // that begin with a blank into one for "Mi".
    EXPECT_EQ(FilterBedingungBauen({fälle[1].spalte}).Werte.at(0), Variant(QStringLiteral(" Mi*")));
}

// Each typed letter rebinds the grid to a new recordset while the user is still in the filter
// cell. The test checks that text, focus and cursor of that cell survive this.
TEST_F(GridWrapperTest, TypingInTheFilterBarRequeriesAndKeepsTheCell)
{
    QWidget fenster;
    fenster.resize(800, 400);
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 800, 400);
    spaltenEinrichten(grid);
    grid.SetFilterBar(true);
    auto rs = abfrage();
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    int requeries = 0;
    // Stands in for the window that owns the grid. The new recordset is bound to the grid first
    // and then given to the wrapper, so both work on the same data when the next key arrives.
    QObject::connect(&wrapper, &clsGrid::GridNeuSortieren, [&] {
        ++requeries;
        auto neu = abfrage(Filterbedingung{wrapper.FilterSuchText(), wrapper.FilterWerte()},
                           wrapper.GridSortFeld() + QLatin1Char(' ') + wrapper.GridSortRichtung());
        grid.DatenQuelleSetzen(neu);
        wrapper.theGridRs(QStringLiteral("Buchungsliste"), neu);
    });
    // The handler is connected before this call, so no request for new data raised from here on is
    // missed.
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QStringLiteral("Buchungsliste"), QString(), false, &grid);
    fenster.show();
    QApplication::processEvents();
    // The cells of the filter bar are found by object name, "Filter" followed by the column index;
    // this one belongs to Buchungstext.
    auto* zelle = grid.findChild<QLineEdit*>(QStringLiteral("Filter1"));
    ASSERT_NE(zelle, nullptr);
    zelle->setFocus();
    QTest::keyClicks(zelle, QStringLiteral("Miete"));
    // Pending events are worked off before counting, so re-queries that were queued are included.
    testutil::EreignisseAbarbeiten();
    // Five letters give five re-queries. Changes are not gathered, so a delay added to the filter
    // bar would fail here.
    EXPECT_EQ(requeries, 5) << "one re-query per change";
    // Rows 101, 102 and 103 begin with "Miete".
    EXPECT_EQ(grid.ZeilenAnzahl(), 3);
    EXPECT_EQ(wrapper.GridSuchFeld(), QStringLiteral("Buchungstext"));
    EXPECT_EQ(zelle->text(), QStringLiteral("Miete"));
    EXPECT_TRUE(zelle->hasFocus());
    EXPECT_EQ(zelle->cursorPosition(), 5);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Sucheingabe für: Buchungstext"));
    // The test expects style 6 while the focus is in the filter bar and 3 once it is back in the
    // rows, together with the matching status text.
    EXPECT_EQ(grid.MarqueeStyle(), 6);
    // Down leaves the filter bar for the rows without moving further.
    const long zeile = grid.Row();
    QTest::keyClick(zelle, Qt::Key_Down);
    EXPECT_FALSE(grid.FilterBarHatFokus());
    EXPECT_EQ(grid.Row(), zeile);
    EXPECT_EQ(LetzterStatustext(), GridStandardHilfe);
    EXPECT_EQ(grid.MarqueeStyle(), 3);
    // Up on the first row enters the filter bar again.
    grid.SetRow(0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_TRUE(grid.FilterBarHatFokus());
}

// In a data grid and in an array grid the highlight is the current row: after keys, clicks,
// bookmarks, a re-read, and after leaving the filter bar (where the current row was selected).
TEST_F(GridWrapperTest, TheHighlightedRowIsTheCurrentRowInBothWrappers)
{
    using Zeilen = std::vector<long>;
    // The arguments are the first and last row, then the first and last column. Array rows count
    // from 1 here, while grid rows count from 0.
    ArrayObjekt a(1, 6, 0, 0);
    for (int z = 1; z <= 6; ++z)
        a.SetValue(z, 0, Variant(QStringLiteral("Zeile %1").arg(z)));
    for (const bool mitArray : {false, true}) {
        SCOPED_TRACE(mitArray ? "array" : "recordset");
        QWidget fenster;
        fenster.resize(600, 300);
        TDBGrid grid(&fenster);
        grid.setGeometry(0, 0, 600, 300);
        grid.SetFilterBar(true);
        // Both wrappers exist in each pass, but just the one for the current kind of data is
        // attached to the grid.
        clsGrid daten;
        clsGridArray feld;
        if (mitArray) {
            grid.AddColumn(QString(), QStringLiteral("Name"), 3000);
            grid.ArraySetzen(&a);
            feld.theGrid(QStringLiteral("Test"), QString(), QStringLiteral("Test"), QString(), true, false, false, &grid);
        } else {
            spaltenEinrichten(grid);
            auto rs = abfrage();
            grid.DatenQuelleSetzen(rs);
            daten.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QStringLiteral("Liste"), QString(), false, &grid);
        }
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        // Focus and key handling need an active window, and a window system may activate it late,
        // so the test waits for up to 60 seconds instead of assuming it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
        grid.setFocus();
        grid.SetRow(0);
        // In the filter bar, then out of it with Down.
        QTest::keyClick(&grid, Qt::Key_Up);
        ASSERT_TRUE(grid.FilterBarHatFokus());
        // The key goes to the widget that has the focus, as the focus has moved from the grid into
        // a cell of the filter bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_FALSE(grid.FilterBarHatFokus());
        EXPECT_EQ(grid.MarqueeStyle(), 3);
        // Leaving the bar keeps row 0. Two Downs then give row 2 and one Up row 1, so a key
        // handled twice or not at all shows in the numbers.
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{0});
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{2});
        QTest::keyClick(&grid, Qt::Key_Up);
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{1});
        // Asks for the column drawn at the left edge, so that the click lands on a visible cell
        // whatever the column order is.
        const int spalte = grid.columnAt(2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, spalte)).center());
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{3});
        grid.SetBookmark(grid.ZeilenBookmark(4));
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{4});
        // A re-read may reset the current row, so the test sets row 2 afterwards and checks that
        // the highlight follows it.
        grid.ReBind();
        grid.SetRow(2);
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{2});
        // Without the highlight style nothing shows as the current row.
        grid.SetMarqueeStyle(5);
        EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{});
    }
}

// Walks through the sort by heading click: which field and direction result, which heading carries
// the mark, which columns refuse, and when the layout file is written or left alone.
TEST_F(GridWrapperTest, HeadingClicksSortAndStoreTheLayout)
{
    TDBGrid grid;
    spaltenEinrichten(grid);
    // File and layout name are set before the wrapper is attached, so the clicks below have a
    // place to store the layout.
    grid.LayoutFileName = GridLayoutDatei();
    grid.LayoutName = QStringLiteral("Buchungsliste");
    auto rs = abfrage();
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    QSignalSpy sortiert(&wrapper, &clsGrid::GridNeuSortieren);
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("DESC"), QString(), QString(), true, &grid);

    struct Klick { int spalte; QString feld; QString richtung; QString stil; };
    // Starting from DESC, a click on another column takes over the current direction, and a second
    // click on the same column reverses it. That gives DESC, ASC for column 1, then ASC, DESC for
    // column 0. Column 0 sorts by its expression, not by the alias Monat.
    const Klick klicks[] = {
        {1, QStringLiteral("Buchungstext"), QStringLiteral("DESC"), QStringLiteral("Absteigend")},
        {1, QStringLiteral("Buchungstext"), QStringLiteral("ASC"), QStringLiteral("Aufsteigend")},
        {0, QStringLiteral("Month(Belegdatum)"), QStringLiteral("ASC"), QStringLiteral("Aufsteigend")},
        {0, QStringLiteral("Month(Belegdatum)"), QStringLiteral("DESC"), QStringLiteral("Absteigend")},
    };
    int n = 0;
    for (const Klick& k : klicks) {
        emit grid.HeadClick(k.spalte);
        EXPECT_EQ(sortiert.count(), ++n);
        EXPECT_EQ(wrapper.GridSortFeld(), k.feld);
        EXPECT_EQ(wrapper.GridSortRichtung(), k.richtung);
        EXPECT_EQ(grid.Columns(k.spalte).HeadingStyle, k.stil);
        // With the columns 0 and 1, 1 minus the index is the other one. It has to fall back to the
        // plain heading, or two columns would show an arrow.
        EXPECT_EQ(grid.Columns(1 - k.spalte).HeadingStyle, QStringLiteral("Heading"));
    }
    EXPECT_TRUE(QFile::exists(GridLayoutDatei())) << "the layout keeps the sort marking";

    // A direction other than ASC/DESC becomes ASC on the current sort column.
    wrapper.theGrid(rs, QStringLiteral("Buchungstext"), QStringLiteral("XYZ"), QString(), QString(), true, &grid);
    emit grid.HeadClick(1);
    EXPECT_EQ(wrapper.GridSortRichtung(), QStringLiteral("ASC"));
    // Counted afresh, because the click after the second theGrid call added signals that the
    // loop's counter does not know.
    n = sortiert.count();

    // Memo, locked, no data field and design mode: nothing happens.
    emit grid.HeadClick(5);
    grid.Columns(2).Locked = true;
    emit grid.HeadClick(2);
    grid.AllowColSelect = true;
    emit grid.HeadClick(1);
    grid.AllowColSelect = false;
    EXPECT_EQ(sortiert.count(), n);
    EXPECT_EQ(wrapper.GridSortFeld(), QStringLiteral("Buchungstext"));

    // Column widths are remembered with the grid width after column 0's expression.
    grid.SetWidthTwips(10215);
    // Stored as text behind the expression, separated by a semicolon. Code that uses DefaultValue
    // as SQL therefore has to cut off this part. The second call shows that the number is replaced
    // and not appended again.
    wrapper.SpaltenbreitenMerken();
    EXPECT_EQ(grid.Columns(0).DefaultValue, QStringLiteral("Month(Belegdatum); 10215"));
    wrapper.SpaltenbreitenMerken();
    EXPECT_EQ(grid.Columns(0).DefaultValue, QStringLiteral("Month(Belegdatum); 10215"));

    // After a reset of its layout the window stores nothing until it closes.
    QFile::remove(GridLayoutDatei());
    // A heading click and a column move would both store the layout otherwise. The flag keeps a
    // layout that was just reset from being written again by the next action.
    grid.LayoutZurückgesetzt = true;
    emit grid.HeadClick(1);
    wrapper.LayoutGeaendert();
    EXPECT_FALSE(QFile::exists(GridLayoutDatei()));
    // A grid without cell tips stores nothing on a column move.
    grid.LayoutZurückgesetzt = false;
    grid.CellTips = 0;
    wrapper.LayoutGeaendert();
    EXPECT_FALSE(QFile::exists(GridLayoutDatei()));
    grid.CellTips = 1;
    wrapper.LayoutGeaendert();
    EXPECT_TRUE(QFile::exists(GridLayoutDatei()));
}

// Marks 25000 rows with a question at 10000 and at 20000. The three blocks build on each other:
// the first leaves all rows marked, the second clears them, and the third starts from nothing.
TEST_F(GridWrapperTest, CornerClickMarksAllRowsAndAsksEveryTenThousand)
{
    // Declared before the database pointer, so the workspace is still there when the second
    // database is released.
    dao::Workspace ws2;
    auto gross = testutil::JournalDatenbank(ws2, dir.file(QStringLiteral("QZBU002.MDB")), 25000);
    auto rs = gross->OpenRecordset(QStringLiteral("SELECT * FROM Journal"), dao::RecordsetTyp::Dynaset);
    TDBGrid grid;
    grid.MultiSelect = 2;
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QString(), QString(), false, &grid);
    {
        // Holds the answers in the order of the questions and records the messages. Two are
        // enough, as the end is reached at 25000 before a third question would be due.
        Meldungsskript skript({vbYes, vbYes});
        wrapper.AlleMarkieren();
        EXPECT_EQ(skript.texte(), QStringList({QStringLiteral("Es sind bereits 10000 Datensätze markiert. Soll weiter markiert werden?"),
                                               QStringLiteral("Es sind bereits 20000 Datensätze markiert. Soll weiter markiert werden?")}));
        EXPECT_EQ(skript.gezeigt()[0].flags, vbYesNo | vbQuestion);
        EXPECT_EQ(grid.SelBookmarksCount(), 25000);
        // Marking has to read the bookmarks without moving the recordset that the grid shows, or
        // the current row would jump.
        EXPECT_EQ(rs->AbsolutePosition(), 0) << "the grid's recordset keeps its position";
    }
    {
        // No answers are supplied, as clearing must not ask.
        Meldungsskript skript;
        wrapper.AlleMarkieren();
        EXPECT_EQ(grid.SelBookmarksCount(), 0) << "with rows selected a click clears, no question";
    }
    {
        Meldungsskript skript({vbNo});
        wrapper.AlleMarkieren();
        EXPECT_EQ(grid.SelBookmarksCount(), 10000) << "no keeps what was marked";
    }
}

// Covers the array wrapper: letter search, sorting by heading, storing the sort for each list and
// applying it again, the sort lock, the filter condition and marking all rows.
TEST_F(GridWrapperTest, ArrayGridSortsSearchesAndKeepsTheSortPerList)
{
    ArrayObjekt a(1, 8, 0, 1);
    const QStringList namen{QStringLiteral("Anton"), QStringLiteral("Berta"), QStringLiteral("Martha"), QStringLiteral("Dora"),
                            QStringLiteral("Emil"), QStringLiteral("Frieda"), QStringLiteral("Max"), QStringLiteral("Gustav")};
    for (int z = 1; z <= 8; ++z) {
        a.SetValue(z, 0, Variant(namen[z - 1]));
        a.SetValue(z, 1, Variant(Currency::fromUnits(z * 10)));
    }
    // The column's type is set so that the amounts sort as numbers; as text, 100 would come before
    // 20.
    a.SetDefaultColumnType(1, Arraytyp::Currency);
    TDBGrid grid;
    grid.AddColumn(QString(), QStringLiteral("Name"));
    // The line break is there on purpose: the caption serves as the key of the stored sort, and a
    // value in the settings file has to fit on one line.
    grid.AddColumn(QString(), QStringLiteral("Konto\r\nSaldo"));
    grid.ArraySetzen(&a);
    clsGridArray wrapper;
    wrapper.theGrid(QStringLiteral("BWA"), QStringLiteral("Gruppierung1"), QStringLiteral("BWA"), QStringLiteral("Ermittelte Werte"), true,
                    false, false, &grid);
    grid.show();
    // Letter search: rows 3 and 7 begin with M.
    grid.SetRow(2);
    grid.setFocus();
    QTest::keyClick(&grid, 'm');
    EXPECT_EQ(grid.Row() + 1, 7);
    QTest::keyClick(&grid, 'm');
    EXPECT_EQ(grid.Row() + 1, 3);

    // First click after the owner's own order: descending, the direction stored empty.
    emit grid.HeadClick(1);
    EXPECT_EQ(a.Value(1, 1).toCurrency(), Currency::fromUnits(80));
    // The key is "Sortfeld" followed by the name of the group, so lists in one section keep
    // separate sorts. The line break is written as <crlf>. The default "?" tells a missing entry
    // from an empty one.
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BWA"), QStringLiteral("SortfeldGruppierung1"), QStringLiteral("?")),
              QStringLiteral("Konto<crlf>Saldo"));
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BWA"), QStringLiteral("SortRichtung"), QStringLiteral("?")), QString());
    emit grid.HeadClick(1);
    EXPECT_EQ(a.Value(1, 1).toCurrency(), Currency::fromUnits(10));
    EXPECT_EQ(grid.Columns(1).HeadingStyle, QStringLiteral("Aufsteigend"));

    // A new binding without the owner's order applies the stored sort.
    ArrayObjekt b = a;
    b.QuickSort(1, 8, 0, ArrayAufsteigend, Arraytyp::String);
    grid.ArraySetzen(&b);
    clsGridArray zweiter;
    // The fifth argument is false here, meaning the data does not come in an order of the owner's
    // own. The wrapper then reads the stored caption, turns it back into the text with the line
    // break and sorts by that column.
    zweiter.theGrid(QStringLiteral("BWA"), QStringLiteral("Gruppierung1"), QString(), QString(), false, false, false, &grid);
    EXPECT_EQ(zweiter.SortSpalte(), QStringLiteral("Konto\r\nSaldo"));
    EXPECT_EQ(b.Value(1, 1).toCurrency(), Currency::fromUnits(10));
    EXPECT_EQ(grid.Columns(1).HeadingStyle, QStringLiteral("Aufsteigend"));

    // Sort lock: nothing changes.
    clsGridArray gesperrt;
    // Uses a group of its own, so that nothing stored for Gruppierung1 can be mistaken for a
    // result. The sixth argument is the lock; the default "-" coming back shows that no entry was
    // written.
    gesperrt.theGrid(QStringLiteral("BWA"), QStringLiteral("Gruppierung2"), QString(), QString(), true, true, false, &grid);
    emit grid.HeadClick(0);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BWA"), QStringLiteral("SortfeldGruppierung2"), QStringLiteral("-")), QStringLiteral("-"));

    // Filter: every filtered column with an expression as LIKE; corner click selects every row.
    grid.Columns(0).DefaultValue = QStringLiteral("Konten.Bezeichnung");
    grid.Columns(0).FilterText = QStringLiteral("Ma");
    wrapper.theGrid(QStringLiteral("BWA"), QStringLiteral("Gruppierung1"), QString(), QString(), true, false, false, &grid);
    wrapper.FilterGeaendert();
    EXPECT_EQ(wrapper.FilterSuchText(), QStringLiteral("(Konten.Bezeichnung LIKE ?)"));
    wrapper.AlleMarkieren();
    EXPECT_EQ(grid.SelBookmarksCount(), 8);
}

// Covers the footers with totals, the entries of the table menu, and what loading a layout does to
// the caller's sort.
TEST_F(GridWrapperTest, TotalsMenuAndLayoutSort)
{
    // Currency 10, Null and -2.5: 7,50; zeros: empty; a Double column: empty.
    db->Execute(QStringLiteral("CREATE TABLE Summen (Nr LONG, Betrag CURRENCY, Nullen CURRENCY, Wert DOUBLE)"));
    // 10, Null and -2.5 add up to 7.50, so Null must count as nothing instead of making the whole
    // sum Null. The raw value -25000 is -2.5 in ten-thousandths.
    for (const auto& [nr, betrag] : std::vector<std::pair<int, Variant>>{{1, Variant(Currency::fromUnits(10))}, {2, Variant::null()},
                                                                          {3, Variant(Currency::fromRaw(-25000))}})
        db->Execute(QStringLiteral("INSERT INTO Summen (Nr, Betrag, Nullen, Wert) VALUES (?, ?, 0, 1.5)"), dao::dbFailOnError,
                    {Variant(int32_t(nr)), betrag});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Summen"), dao::RecordsetTyp::Dynaset);
    TDBGrid grid;
    grid.AddColumn(QStringLiteral("Betrag"));
    grid.AddColumn(QStringLiteral("Nullen"));
    grid.AddColumn(QStringLiteral("Wert"));
    for (int i = 0; i < 3; ++i) {
        grid.Columns(i).NumberFormat = QStringLiteral("#,##0.00");
        // An old text in the footers shows that columns without a total are really cleared and not
        // just passed over.
        grid.Columns(i).FooterText = QStringLiteral("alt");
    }
    grid.SetColumnFooters(true);
    grid.DatenQuelleSetzen(rs);
    // Puts the recordset on its third record. Adding up has to visit all records, and the position
    // 2 checked below shows that it comes back.
    rs->MoveLast();
    GridSpaltenSummen(rs, grid);
    EXPECT_EQ(grid.Columns(0).FooterText, QStringLiteral("7,50"));
    EXPECT_EQ(grid.Columns(1).FooterText, QString());
    EXPECT_EQ(grid.Columns(2).FooterText, QString());
    EXPECT_TRUE(rs->Eof() || rs->AbsolutePosition() == 2) << "the recordset keeps its record";
    GridMinuswerteRot(grid, rs);
    EXPECT_TRUE(grid.Columns(0).MinusRot);

    ArrayObjekt a(1, 2, 0, 2);
    a.SetColumnTypes({Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency});
    a.SetValue(1, 1, Variant(Currency::fromUnits(5)));
    a.SetValue(2, 1, Variant(Currency::fromUnits(-5)));
    // 5 and -5 add up to zero. With false as the last argument a zero total leaves the footer
    // empty, with true it is written as "0,00".
    GridArraySpaltenSummen(a, grid, false);
    EXPECT_EQ(grid.Columns(1).FooterText, QString());
    GridArraySpaltenSummen(a, grid, true);
    EXPECT_EQ(grid.Columns(1).FooterText, QStringLiteral("0,00"));
    EXPECT_EQ(grid.Columns(2).FooterBackColor, QColor(0, 255, 0));

    // The menu: six entries with printing, four without; the lock disables the designer entries.
    const auto alt = TabellenDesignerSetzen([](TDBGrid&, const dao::RecordsetPtr&) {});
    EXPECT_EQ(TabellenFunktionenEinträge(true, true, false, false).size(), 6);
    EXPECT_EQ(TabellenFunktionenEinträge(false, true, false, false).size(), 4);
    // An entry is a text with parts separated by semicolons. The last part of the design mode
    // entry is 1 when the mode is on and 0 otherwise; the part before it is 1 when the entry is
    // disabled.
    EXPECT_EQ(TabellenFunktionenEinträge(true, true, true, false)[1], QStringLiteral("Design-Modus;Gestalten;;1"));
    // The option is global, so it is reset before the results are checked.
    Optionen().SperreMaskenGenerator = true;
    const QStringList gesperrt = TabellenFunktionenEinträge(true, true, false, false);
    Optionen().SperreMaskenGenerator = false;
    EXPECT_EQ(gesperrt[0], QStringLiteral("Tabellen-Designer aufrufen;Generator;1"));
    EXPECT_EQ(gesperrt[1], QStringLiteral("Design-Modus;Gestalten;1;0"));
    {
        // Supplies the choice 6 in place of a user and records the menu, so no window waits for a
        // click.
        Popupskript popup({6});
        EXPECT_EQ(TabellenFunktionenMenue(nullptr, true, true, false, false), 6);
        EXPECT_EQ(popup.gezeigt().at(0).titel, QStringLiteral("Tabellen-Funktionen"));
    }
    TabellenDesignerSetzen(alt);

    // Loading: no layout keeps the caller's sort and says "not loaded"; a stored layout sorted
    // on the journal text column gives that column's built-in expression.
    TDBGrid journal;
    // Gives the expression for fields that have a built-in one and an empty text for the others.
    journal.SpaltenAusdruck = [](const QString& feld) { return feld == QStringLiteral("Buchungstext") ? IIFText : QString(); };
    QString feld = QStringLiteral("LfdNr"), richtung = QStringLiteral("ASC");
    bool nichtGeladen = false;
    // Field and direction are passed in with the caller's defaults and overwritten when the layout
    // names a sort of its own. The flag reports whether a layout was found.
    GridLayoutLaden(journal, QStringLiteral("Buchungsliste"), feld, richtung, nichtGeladen);
    EXPECT_TRUE(nichtGeladen);
    EXPECT_EQ(feld, QStringLiteral("LfdNr"));
    EXPECT_EQ(richtung, QStringLiteral("ASC"));
    journal.AddColumn(QStringLiteral("LfdNr"));
    journal.AddColumn(QStringLiteral("Buchungstext"));
    // The remembered grid width stands behind the expression. The loaded sort field must come back
    // without "; 2500", as it goes into ORDER BY.
    journal.Columns(1).DefaultValue = IIFText + QStringLiteral("; 2500");
    journal.Columns(1).HeadingStyle = QStringLiteral("Absteigend");
    journal.Layouts().Add(QStringLiteral("Buchungsliste"));
    TDBGrid wieder;
    wieder.SpaltenAusdruck = journal.SpaltenAusdruck;
    GridLayoutLaden(wieder, QStringLiteral("Buchungsliste"), feld, richtung, nichtGeladen);
    EXPECT_FALSE(nichtGeladen);
    EXPECT_EQ(feld, IIFText);
    EXPECT_EQ(richtung, QStringLiteral("DESC"));
    ASSERT_NE(wieder.Styles(QStringLiteral("Absteigend")), nullptr);
    EXPECT_FALSE(wieder.Styles(QStringLiteral("Absteigend"))->Picture.isNull());
    // Loading has already set up the arrow styles. Calling the set-up again must find them by
    // name, or each reload would add another pair.
    const size_t stile = wieder.AlleStile().size();
    GridSortStileEinrichten(wieder, feld, richtung);
    EXPECT_EQ(wieder.AlleStile().size(), stile) << "no second copy of either style";
}

// Checks the tip shown while scrolling: caption, colon and the cell's text as formatted, for both
// wrappers.
TEST_F(GridWrapperTest, ScrollTipsOfBothWrappers)
{
    TDBGrid grid;
    grid.resize(500, 300);
    spaltenEinrichten(grid);
    auto rs = abfrage();
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QString(), QString(), false, &grid);
    ASSERT_TRUE(grid.FetchScrollTips);
    // Row indexes count from 0, so 60 is the first row behind the 60 generated ones.
    const QByteArray zeile = grid.ZeilenBookmark(60);   // LfdNr 101, "Miete" of 31.03.2024
    QString tip = QStringLiteral("alt");
    // The first argument is the scroll bar, 2 for the vertical and 1 for the horizontal one; then
    // come column, bookmark and the text to fill. The old text "alt" has to be replaced, and it
    // has to be emptied where no tip applies.
    grid.FetchScrollTips(2, 2, zeile, tip);
    EXPECT_EQ(tip, QStringLiteral("Datum: 31.03.2024"));
    grid.FetchScrollTips(2, 1, zeile, tip);
    EXPECT_EQ(tip, QStringLiteral("Buchungstext: Miete"));
    grid.FetchScrollTips(1, 1, zeile, tip);
    EXPECT_TRUE(tip.isEmpty()) << "no tip on the horizontal bar";
    grid.FetchScrollTips(2, -1, zeile, tip);
    EXPECT_TRUE(tip.isEmpty());

    // Dragging the vertical bar of the grid shows the left-most column at the thumb's row.
    grid.show();
    QApplication::processEvents();
    QScrollBar* leiste = grid.verticalScrollBar();
    leiste->setSliderDown(true);
    emit leiste->sliderPressed();
    // The position is given in pixels, so 40 row heights put the thumb at row index 40, which is
    // LfdNr 41. Its month is February, hence "Monat: 2".
    leiste->setSliderPosition(40 * grid.verticalHeader()->defaultSectionSize());
    EXPECT_EQ(grid.ScrollTipText(), QStringLiteral("Monat: 2")) << "LfdNr 41 of 10.02.2024";
    leiste->setSliderDown(false);
    emit leiste->sliderReleased();

    // The array wrapper gives the same tip: the caption and the text in the row of the bookmark.
    ArrayObjekt a(1, 3, 0, 1);
    for (int z = 1; z <= 3; ++z) {
        a.SetValue(z, 0, Variant(QStringLiteral("Konto %1").arg(z)));
        a.SetValue(z, 1, Variant(Currency::fromUnits(z)));
    }
    TDBGrid liste;
    liste.AddColumn(QString(), QStringLiteral("Konto"));
    liste.AddColumn(QString(), QStringLiteral("Saldo"));
    liste.Columns(1).NumberFormat = QStringLiteral("#,##0.00");
    liste.ArraySetzen(&a);
    clsGridArray arrayWrapper;
    arrayWrapper.theGrid(QStringLiteral("BWA"), QString(), QString(), QString(), true, false, false, &liste);
    ASSERT_TRUE(liste.FetchScrollTips);
    // The bookmark names array row 2, whose amount 2 appears as "2,00" through the column's number
    // format.
    liste.FetchScrollTips(2, 1, TDBGrid::ArrayBookmark(2), tip);
    EXPECT_EQ(tip, QStringLiteral("Saldo: 2,00"));
    liste.FetchScrollTips(1, 1, TDBGrid::ArrayBookmark(2), tip);
    EXPECT_TRUE(tip.isEmpty());
}

// The same key has two meanings: in a grid that cannot be edited it searches by letter, in an
// editable one it opens the cell. The test presses M before and after AllowUpdate is set.
TEST_F(GridWrapperTest, TypingInAnEditableGridEditsTheCellInsteadOfSearching)
{
    TDBGrid grid;
    grid.resize(600, 300);
    spaltenEinrichten(grid);
    auto rs = abfrage();
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QString(), QString(), false, &grid);
    int suchen = 0;
    // Replaces the letter search by a counter. The counter is a local variable, so the previous
    // search is put back before the test ends.
    const auto alt = BuchstabensucheSetzen([&](int, QString&, const dao::RecordsetPtr&, const QString&) { ++suchen; });
    grid.show();
    grid.setFocus();
    grid.SetRow(0);
    grid.SetCol(1);
    QTest::keyClick(&grid, Qt::Key_M);
    EXPECT_EQ(suchen, 1) << "a grid that cannot be edited searches";
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr);

    grid.AllowUpdate = true;
    QTest::keyClick(&grid, Qt::Key_M);
    EXPECT_EQ(suchen, 1) << "an editable grid does not search";
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the key opened the cell";
    // The key that opened the cell must also be its first character, or the user would have to
    // type it twice.
    EXPECT_EQ(editor->text(), QStringLiteral("m"));
    BuchstabensucheSetzen(alt);
}

// Does for the combo and the drop-down what the layout test does for the grid: load a stored sort,
// show the arrow, and mark negative numbers red by field type.
TEST_F(GridWrapperTest, LookupListsLoadTheirSortAndShowNegativeNumbersRed)
{
    // The fields cover text, currency, memo and floating point, so that both numeric types can be
    // told from the ones that must stay unmarked.
    db->Execute(QStringLiteral("CREATE TABLE Konten (KontoNr TEXT(10), Bezeichnung TEXT(40), Saldo CURRENCY, Notiz MEMO, Kurs DOUBLE)"));
    for (const auto& [nr, name, saldo] : {std::tuple{"1200", "Bank", -300}, std::tuple{"1000", "Kasse", 250}})
        db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Saldo, Notiz, Kurs) VALUES (?, ?, ?, 'x', -1.5)"), dao::dbFailOnError,
                    {Variant(QString::fromUtf8(nr)), Variant(QString::fromUtf8(name)), Variant(Currency::fromUnits(saldo))});
    // Each call opens a recordset of its own, so two lists do not share a position.
    const auto konten = [&] { return db->OpenRecordset(QStringLiteral("SELECT * FROM Konten"), dao::RecordsetTyp::Dynaset); };

    // No stored layout: the caller's sort stays, "not loaded", both arrow styles made once.
    TDBCombo combo;
    QString feld = QStringLiteral("KontoNr"), richtung = QStringLiteral("ASC");
    bool nichtGeladen = false;
    GridLayoutLaden(combo, QStringLiteral("Kontensuchliste"), feld, richtung, nichtGeladen);
    EXPECT_TRUE(nichtGeladen);
    EXPECT_EQ(combo.LayoutFileName, GridLayoutDatei());
    EXPECT_EQ(feld, QStringLiteral("KontoNr"));
    EXPECT_EQ(richtung, QStringLiteral("ASC"));
    ASSERT_NE(combo.Styles(QStringLiteral("Aufsteigend")), nullptr);
    ASSERT_NE(combo.Styles(QStringLiteral("Absteigend")), nullptr);
    EXPECT_EQ(combo.Styles(QStringLiteral("Absteigend"))->Parent, QStringLiteral("Heading"));
    EXPECT_FALSE(combo.Styles(QStringLiteral("Absteigend"))->Picture.isNull());
    // Without a picture file the arrows are the theme's sort pictures, not the grid's drawn ones.
    for (const bool auf : {true, false}) {
        // Compares pixels, because a style holding the wrong picture would pass a check for a
        // picture that is merely present.
        const QImage gezeigt = combo.Styles(auf ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend"))->Picture.toImage();
        EXPECT_EQ(gezeigt, Bild(QString(), auf ? QStringLiteral("SortAufsteigend") : QStringLiteral("SortAbsteigend"), 16)
                               .pixmap(16, 16)
                               .toImage());
        EXPECT_NE(gezeigt, SortPfeil(auf).toImage());
    }

    // A stored layout sorted descending on the name: the list's sort field is the data field alone.
    auto rs = konten();
    combo.DatenQuelleSetzen(rs);
    combo.Columns(1).HeadingStyle = QStringLiteral("Absteigend");
    combo.Columns(1).Caption = QStringLiteral("Name");
    combo.Columns(1).TableText = QStringLiteral("Konten");
    // Moves column 1 to the front of the display. Its index stays 1; index and display position
    // are separate, which the check with Order after loading depends on.
    combo.SetOrder(1, 0);
    ASSERT_TRUE(combo.LayoutSpeichern());
    TDBCombo wieder;
    GridLayoutLaden(wieder, QStringLiteral("Kontensuchliste"), feld, richtung, nichtGeladen);
    EXPECT_FALSE(nichtGeladen);
    // A TableText is set on the column, yet the sort field comes back without the table's name.
    EXPECT_EQ(feld, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(richtung, QStringLiteral("DESC"));
    const size_t stile = 4;   // Normal, Heading and the two arrows
    ComboSortStileEinrichten(wieder, feld, richtung);
    int pfeile = 0;
    for (const char* n : {"Normal", "Heading", "Aufsteigend", "Absteigend"})
        pfeile += wieder.Styles(QString::fromUtf8(n)) ? 1 : 0;
    EXPECT_EQ(size_t(pfeile), stile) << "no second copy of either style";
    // The recordset opened afterwards keeps the layout's columns; the sort column shows its arrow.
    wieder.DatenQuelleSetzen(konten());
    const int name = wieder.SpaltenIndex(QStringLiteral("Bezeichnung"));
    ASSERT_GE(name, 0);
    EXPECT_EQ(wieder.Columns(name).Caption, QStringLiteral("Name"));
    EXPECT_EQ(wieder.Order(name), 0);
    // The arrow reaches the heading as the model's decoration, so it is looked up there and must
    // be missing on the column that does not sort.
    EXPECT_FALSE(wieder.model()->headerData(name, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_TRUE(wieder.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());

    // Numeric fields get the red negatives, texts and the missing field do not.
    wieder.Columns(0).DataField = QStringLiteral("Fehlt");
    ComboMinuswerteRot(wieder, rs);
    EXPECT_FALSE(wieder.Columns(0).MinusRot);
    EXPECT_FALSE(wieder.Columns(name).MinusRot);
    EXPECT_TRUE(wieder.Columns(wieder.SpaltenIndex(QStringLiteral("Saldo"))).MinusRot);
    EXPECT_TRUE(wieder.Columns(wieder.SpaltenIndex(QStringLiteral("Kurs"))).MinusRot);
    EXPECT_FALSE(wieder.Columns(wieder.SpaltenIndex(QStringLiteral("Notiz"))).MinusRot);

    TDBDropDown liste;
    liste.DatenQuelleSetzen(rs);
    DropDownMinuswerteRot(liste, rs);
    EXPECT_TRUE(liste.Spalte(QStringLiteral("Saldo"))->MinusRot);
    EXPECT_FALSE(liste.Spalte(QStringLiteral("KontoNr"))->MinusRot);
    EXPECT_FALSE(liste.Spalte(QStringLiteral("Notiz"))->MinusRot);
}

// Runs the preview and the PDF output with the same grid. The report date is global and is emptied
// at the end.
TEST_F(GridWrapperTest, PrintPreviewAndPdf)
{
    Programm().AktuellesReportdatum = Date::fromYmd(2024, 6, 30);
    TDBGrid grid;
    spaltenEinrichten(grid);
    grid.SetColumnFooters(true);
    grid.Columns(6).FooterText = QStringLiteral("650,00");
    grid.DatenQuelleSetzen(abfrage());

    // The first four numbers are margins in hundredths of a millimetre, so 1500 arrives in the
    // printer as 15.0. The fifth is the orientation: 1 before the change below and 2 after the
    // switch to landscape.
    IniSchreiben(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"),
                 Variant(QStringLiteral("1500;1500;1500;1500;1;")));
    bool gezeigt = false;
    // Takes the place of showing the dialog, which would wait for a user. It receives the finished
    // dialog and printer, so buttons and margins can be checked and changed here.
    const auto alt = TabellenVorschauSetzen([&](QPrintPreviewDialog& vorschau, QPrinter& drucker) {
        gezeigt = true;
        EXPECT_EQ(vorschau.windowTitle(), QStringLiteral("Buchungsliste"));
        QStringList texte;
        for (QAction* a : vorschau.findChildren<QAction*>())
            texte << a->text();
        for (const char* t : {"Drucken", "Seite einrichten", "Speichern unter", "Schließen", "Vergrößern", "Nächste Seite"})
            EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
        EXPECT_FALSE(texte.contains(QStringLiteral("Print")));
        EXPECT_NEAR(drucker.pageLayout().margins(QPageLayout::Millimeter).left(), 15.0, 0.01);
        // The user changes the page set-up in the preview.
        drucker.setPageMargins(QMarginsF(10, 20, 30, 40), QPageLayout::Millimeter);
        drucker.setPageOrientation(QPageLayout::Landscape);
    });
    TabelleDrucken(grid, QStringLiteral("Buchungsliste"));
    TabellenVorschauSetzen(alt);
    EXPECT_TRUE(gezeigt);
    const QString aufbau = IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"), QString());
    EXPECT_TRUE(aufbau.startsWith(QStringLiteral("1000;2000;3000;4000;2;"))) << aufbau.toStdString();
    // The backslashes are part of the text. The printing code replaces them: \p becomes the page
    // number, as "Seite:1" in the PDF shows.
    EXPECT_EQ(grid.PrintInfo.PageHeader, QStringLiteral("Buchungsliste\\t\\t30.06.2024 Seite:\\p"));

    // The preview has stored landscape with wide margins. Portrait with 15 mm is restored, because
    // the page count of 2 depends on it.
    IniSchreiben(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"),
                 Variant(QStringLiteral("1500;1500;1500;1500;1;")));
    const QString pdf = dir.file(QStringLiteral("Buchungsliste.pdf"));
    ASSERT_TRUE(TabelleAlsPdf(grid, QStringLiteral("Buchungsliste"), pdf));
    QPdfDocument dokument;
    ASSERT_EQ(dokument.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(dokument.pageCount(), 2);
    const QString seite1 = dokument.getAllText(0).text();
    EXPECT_TRUE(seite1.contains(QStringLiteral("Buchungsliste"))) << seite1.toStdString();
    EXPECT_TRUE(seite1.contains(QStringLiteral("30.06.2024 Seite:1")));
    EXPECT_TRUE(seite1.contains(QStringLiteral("Seite 1 von 2")));
    EXPECT_TRUE(dokument.getAllText(1).text().contains(QStringLiteral("650,00"))) << "the footer on the last page";
    Programm().AktuellesReportdatum = Date();
}

// A cell with line breaks prints each line on a line of its own; its row takes their height, so
// A print shows the columns as wide as the screen shows them, scaled to the page: a narrow last
// column stretched to the grid's edge keeps its room; the page keeps margins of at least 10 mm.
TEST_F(GridWrapperTest, PrintTakesTheShownWidthsAndKeepsTheMargins)
{
    ArrayObjekt a(1, 20, 0, 2);
    for (int z = 1; z <= 20; ++z) {
        a.SetValue(z, 0, Variant(QStringLiteral("Konto %1").arg(1000 + z)));
        a.SetValue(z, 1, Variant(QStringLiteral("0,00")));
        a.SetValue(z, 2, Variant(z % 2 ? QStringLiteral("OK") : QStringLiteral("Fehler")));
    }
    QWidget fenster;
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 700, 300);
    grid.ExtendRightColumn = true;
    grid.AddColumn(QString(), QStringLiteral("Prüfung"), 3000);
    grid.AddColumn(QString(), QStringLiteral("Saldo"), 1500);
    // With 30 out of 4530 this column would get less than one percent of the page if printing used
    // the set widths. The stretching gives it its real width.
    grid.AddColumn(QString(), QStringLiteral("Status"), 30);
    grid.ArraySetzen(&a);
    fenster.show();
    QApplication::processEvents();
    // A precondition of the test: without the stretching on the screen the checks below would say
    // nothing.
    ASSERT_GT(grid.columnWidth(2), 200) << "the status column reaches the right edge on the screen";
    // 300 is 3 mm, below the least margin of 10 mm, so the output has to raise it.
    IniSchreiben(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"),
                 Variant(QStringLiteral("300;300;300;300;1;")));
    const QString pdf = dir.file(QStringLiteral("Pruefung.pdf"));
    ASSERT_TRUE(TabelleAlsPdf(grid, QStringLiteral("Prüfung"), pdf));
    QPdfDocument dokument;
    ASSERT_EQ(dokument.load(pdf), QPdfDocument::Error::None);
    const QString text = dokument.getAllText(0).text();
    // The two texts run together if the status column has no room of its own.
    EXPECT_FALSE(text.contains(QStringLiteral("0,00OK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fehler")));
    const QImage bild = testutil::PdfSeiteFotografieren(dokument, QSize(827, 1169), QStringLiteral("TabelleDruckBreiten"));
    // Nothing drawn within 10 mm of the paper's edges (827 pixels for 210 mm).
    const int rand = int(827 * 9.5 / 210);
    // The limits start at the opposite ends, so that the first dark pixel sets them and each
    // further one can just widen the area. Pixels with a lightness of 200 or more count as blank
    // paper.
    int links = bild.width(), oben = bild.height(), rechts = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixelColor(x, y).lightness() < 200) {
                links = std::min(links, x);
                rechts = std::max(rechts, x);
                oben = std::min(oben, y);
            }
    EXPECT_GE(links, rand);
    EXPECT_GE(oben, rand);
    EXPECT_LE(rechts, bild.width() - rand);
    // The columns take the shares of the page they take on the screen: "Saldo" stands in the left
    // half, as the wide status column after it takes the rest.
    const int saldo = int(text.indexOf(QStringLiteral("Saldo")));
    ASSERT_GE(saldo, 0);
    const QRectF wo = dokument.getSelectionAtIndex(0, saldo, 5).boundingRectangle();
    EXPECT_LT(wo.center().x(), dokument.pagePointSize(0).width() / 2) << wo.center().x();
}

// Headings of narrow columns: a caption of several words takes the lines it needs above the first
// row, one long word is set smaller to stay within its column.
TEST_F(GridWrapperTest, PrintedHeadingsWrapAndLongWordsStayInTheirColumn)
{
    ArrayObjekt a(1, 3, 0, 2);
    for (int z = 1; z <= 3; ++z) {
        a.SetValue(z, 0, Variant(QStringLiteral("Zeile %1").arg(z)));
        a.SetValue(z, 1, Variant(QStringLiteral("1576")));
        a.SetValue(z, 2, Variant(QStringLiteral("66")));
    }
    QWidget fenster;
    TDBGrid grid(&fenster);
    grid.setGeometry(0, 0, 700, 300);
    grid.AddColumn(QString(), QStringLiteral("Bezeichnung"), 3000);
    grid.AddColumn(QString(), QStringLiteral("Auto USt-Konto"), 500);
    grid.AddColumn(QString(), QStringLiteral("KennzifferUSt"), 500);
    grid.ArraySetzen(&a);
    fenster.show();
    QApplication::processEvents();
    const QString pdf = dir.file(QStringLiteral("Koepfe.pdf"));
    ASSERT_TRUE(TabelleAlsPdf(grid, QStringLiteral("Konten-Liste"), pdf));
    QPdfDocument dokument;
    ASSERT_EQ(dokument.load(pdf), QPdfDocument::Error::None);
    const QString text = dokument.getAllText(0).text();
    // Returns the place of the first occurrence. A missing text is reported and gives an empty
    // rectangle, so no selection is made at a negative index. The title says "Konten" so that
    // "Konto" is first found in the heading.
    auto wo = [&](const QString& t) {
        const int i = int(text.indexOf(t));
        EXPECT_GE(i, 0) << t.toStdString() << " in " << text.toStdString();
        return i < 0 ? QRectF() : dokument.getSelectionAtIndex(0, i, int(t.size())).boundingRectangle();
    };
    const QRectF zeile = wo(QStringLiteral("Zeile 1"));
    const QRectF konto = wo(QStringLiteral("Konto"));
    const QRectF auto_ = wo(QStringLiteral("Auto"));
    const QRectF kennziffer = wo(QStringLiteral("KennzifferUSt"));
    EXPECT_GT(konto.top(), auto_.top()) << "the caption wraps onto a second line";
    // Both lines stand within the heading row: below the second one there is at least the room that
    // separates the texts of two rows.
    const QRectF zeile2 = wo(QStringLiteral("Zeile 2"));
    // Distances grow downwards. The gap between the lower heading line and the first row must be
    // at least the gap between the rows 1 and 2, with half a point for rounding.
    EXPECT_GE(zeile.top() - konto.bottom(), zeile2.top() - zeile.bottom() - 0.5);
    // The last column is the page's last 500 of 4000 parts of 190 mm (10 mm margins).
    const double pt = 72 / 25.4;
    const double rechts = dokument.pagePointSize(0).width() - 10 * pt;
    const double spalte = 190 * pt * 500 / 4000;
    EXPECT_LE(kennziffer.right(), rechts + 0.5);
    EXPECT_GE(kennziffer.left(), rechts - spalte - 0.5);
    testutil::PdfSeiteFotografieren(dokument, QSize(827, 1169), QStringLiteral("TabelleDruckKoepfe"));
}

// rows never overlap and the pages break by the height the rows take.
TEST_F(GridWrapperTest, PrintedCellsWithLineBreaksTakeTheirHeight)
{
    // Prints 60 rows with the same text in the second column and returns the number of pages. With
    // a target given it also collects the text of all pages. Both calls use the same file name;
    // the document of the first is closed when the call returns.
    auto seiten = [&](const QString& text, QString* alles) {
        ArrayObjekt a(1, 60, 0, 1);
        for (int z = 1; z <= 60; ++z) {
            a.SetValue(z, 0, Variant(QStringLiteral("Zeile %1").arg(z)));
            a.SetValue(z, 1, Variant(text));
        }
        TDBGrid grid;
        grid.AddColumn(QString(), QStringLiteral("Nr"));
        grid.AddColumn(QString(), QStringLiteral("Ergebnis"));
        grid.ArraySetzen(&a);
        const QString pdf = dir.file(QStringLiteral("Mehrzeilig.pdf"));
        EXPECT_TRUE(TabelleAlsPdf(grid, QStringLiteral("Prüfung"), pdf));
        QPdfDocument dokument;
        EXPECT_EQ(dokument.load(pdf), QPdfDocument::Error::None);
        if (alles)
            for (int s = 0; s < dokument.pageCount(); ++s)
                *alles += dokument.getAllText(s).text();
        return dokument.pageCount();
    };
    QString text;
    const int einzeilig = seiten(QStringLiteral("Saldo stimmt"), nullptr);
    // Mixes the two kinds of line break, a pair of carriage return and line feed and a single
    // carriage return. Each has to start a new line, which makes three lines per cell.
    const int dreizeilig = seiten(QStringLiteral("Saldo stimmt\r\nKonto 1200\rDifferenz 0,00"), &text);
    EXPECT_GT(dreizeilig, einzeilig) << "rows of three lines take more pages";
    // Each row must show its second and third line exactly once, including the rows next to a page
    // break.
    EXPECT_EQ(text.count(QStringLiteral("Konto 1200")), 60);
    EXPECT_EQ(text.count(QStringLiteral("Differenz 0,00")), 60);
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 60")));
}

// Puts the features together in one window, with sort, filter, totals, hidden columns and red
// negatives, and saves a picture of it.
TEST_F(GridWrapperTest, ScreenshotOfAJournalGrid)
{
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("Buchungsliste"));
    fenster.resize(820, 400);
    TDBGrid grid(&fenster);
    grid.setObjectName(QStringLiteral("TDBGrid1"));
    grid.setGeometry(8, 8, 804, 384);
    spaltenEinrichten(grid);
    grid.Columns(4).Visible = false;
    grid.Columns(5).Visible = false;
    grid.Columns(3).ValueItems.Presentation = 4;
    grid.Columns(0).Merge = 1;
    grid.Columns(0).Alignment = 2;
    grid.SetFilterBar(true);
    grid.SetColumnFooters(true);
    grid.LayoutFileName = GridLayoutDatei();
    grid.LayoutName = QStringLiteral("Buchungsliste");
    auto rs = abfrage(Filterbedingung{}, QStringLiteral("Belegdatum, LfdNr"));
    grid.DatenQuelleSetzen(rs);
    QString feld, richtung;
    GridSortStileEinrichten(grid, feld, richtung);
    GridMinuswerteRot(grid, rs);
    clsGrid wrapper;
    // As in the typing test, but the totals are computed again for each new recordset, as a filter
    // changes the sum.
    QObject::connect(&wrapper, &clsGrid::GridNeuSortieren, [&] {
        auto neu = abfrage(Filterbedingung{wrapper.FilterSuchText(), wrapper.FilterWerte()},
                           wrapper.GridSortFeld() + QLatin1Char(' ') + wrapper.GridSortRichtung());
        grid.DatenQuelleSetzen(neu);
        GridSpaltenSummen(neu, grid);
        wrapper.theGridRs(QStringLiteral("Buchungsliste"), neu);
    });
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QStringLiteral("Buchungsliste"), QString(), false, &grid);
    emit grid.HeadClick(2);
    grid.FilterTextSetzen(1, QStringLiteral("Buchung"));
    grid.SetCol(1);
    // The filter text is set by code and not typed, so the wrapper is told about the change
    // explicitly.
    wrapper.FilterGeaendert();
    fenster.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.Columns(2).HeadingStyle, QStringLiteral("Aufsteigend"));
    // The texts of the five fixed rows do not begin with "Buchung", so the 60 generated ones
    // remain.
    EXPECT_EQ(grid.ZeilenAnzahl(), 60);
    // The totals are written in the handler above, so a filled footer also shows that the handler
    // ran.
    EXPECT_FALSE(grid.Columns(6).FooterText.isEmpty());
    const QString pfad = testutil::Bildschirmfoto(&fenster, QStringLiteral("journal_grid"));
    EXPECT_FALSE(pfad.isEmpty());
}

}  // namespace
