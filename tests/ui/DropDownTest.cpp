/*
 * Checks a customer pick list that drops down from a grid cell: its query, sorting, size, stored
 * layout, keys and menu. The fixture fills a small database, makes it the program's open one, and
 * connects the TDBDropDown to lambdas that use two plain members as the cell's text and caret.
 * Tests bind a clsTDBDropDown to a list with theCombo, which has to come first because it supplies
 * rows, sort and layout. They then call its handlers or send keys to the grid, and read the result
 * from list, controller and cell text. Options and open database are program-wide state, so SetUp
 * sets them for each test.
 */
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include "Zeilenprobe.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "testutil.h"
#include "ui/Nachschlagen.h"
#include "ui/clsTDBDropDown.h"

// GoogleTest finds this through argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one, and not in the unnamed namespace below. With it a failed comparison
// shows readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The column order matters: tests address Name, Nr and Notiz as Columns(0), (1) and (2). The text
// ends after the table name, so a filter can be appended as a WHERE clause.
const QString Basis = QStringLiteral("SELECT Name, Nr, Notiz FROM Kunden");

// A client database with a table of customers, opened as the program's client database.
class DropDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test may change the options, as the one that sets MaximalZeilenSuchlisten to 15 does;
        // starting from fresh defaults keeps that out of the tests that follow.
        Optionen() = Programmoptionen{};
        Programm().GlobalesVerzeichnis = dir.path();
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto t = db->CreateTableDef(QStringLiteral("Kunden"));
        t->AppendField(dao::Field(QStringLiteral("Name"), dao::dbText, 40));
        t->AppendField(dao::Field(QStringLiteral("Nr"), dao::dbLong));
        t->AppendField(dao::Field(QStringLiteral("Notiz"), dao::dbMemo));
        db->AppendTableDef(t);
        // The rows are inserted in neither Name nor Nr order. By Name ascending they read Albers,
        // Meier, O'Brien, Zander; by Nr ascending Albers 3, Meier 7, Zander 19, O'Brien 42. The
        // expected lists below rest on these two orders.
        zeileEinfügen(QStringLiteral("Meier"), 7);
        zeileEinfügen(QStringLiteral("O'Brien"), 42);
        zeileEinfügen(QStringLiteral("Albers"), 3);
        zeileEinfügen(QStringLiteral("Zander"), 19);
        OffenerMandant().MandantDatenbank = db;

        grid.AddColumn(QStringLiteral("Kunde"), QStringLiteral("Kunde"), 2000);
        // The grid has its own recordset, in which Name is called Kunde; Anbinden below refers to
        // the column by that alias, while the drop-down's own query keeps the name Name.
        grid.DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT Name AS Kunde FROM Kunden")));
        grid.SetCol(0);
        grid.resize(600, 300);
        liste = new TDBDropDown(&grid);
        liste->Anbinden(&grid, {QStringLiteral("Kunde")});
        liste->ZellenText = [this] { return zelle; };
        // A negative selStart puts the caret behind the last character, so a test that only sets
        // zelle behaves as if the whole text had just been typed.
        liste->ZellenSelStart = [this] { return selStart < 0 ? int(zelle.size()) : selStart; };
        liste->ZelleSchreiben = [this](const Variant& v) { zelle = v.toString(); };
    }
    // The program-wide pointer would otherwise keep the database referenced after the fixture and
    // its temporary directory are gone.
    void TearDown() override { OffenerMandant().MandantDatenbank.reset(); }

    void zeileEinfügen(const QString& name, int nr)
    {
        // The values are bound as parameters, so the apostrophe in O'Brien needs no doubling.
        // dbFailOnError turns a failed insert into an error instead of a silently shorter table.
        db->Execute(QStringLiteral("INSERT INTO Kunden (Name, Nr, Notiz) VALUES (?, ?, ?)"), dao::dbFailOnError,
                    {Variant(name), Variant(int32_t(nr)), Variant(QStringLiteral("Notiz zu ") + name)});
    }
    void binden(clsTDBDropDown& w, const QString& sortFeld = QStringLiteral("Name"), const QString& listFeld = QStringLiteral("Name"),
                const QString& vorgabe = QString(), const QString& layout = QStringLiteral("KundenDropDown"))
    {
        // The fixed 5 is the value that the F5 test gets back as StammArt in the lookup call.
        w.theCombo(Basis, sortFeld, QStringLiteral("ASC"), layout, 5, listFeld, vorgabe, &grid, liste);
    }
    QStringList namen() const
    {
        QStringList n;
        // Reads the rows in the order the list shows them, so comparing the result checks filter
        // and sort together. The column is looked up by name and does not depend on its position.
        for (long z = 0; z < liste->ZeilenAnzahl(); ++z)
            n << liste->CellValue(liste->SpaltenIndex(QStringLiteral("Name")), z).toString();
        return n;
    }

    // Members are destroyed in reverse order: the grid goes before the database and the workspace,
    // and the directory holding the database file goes last.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    TDBGrid grid;
    TDBDropDown* liste = nullptr;
    QString zelle;
    int selStart = -1;
};

TEST_F(DropDownTest, AbfrageMitVorgabeUndSortierungNurLesend)
{
    clsTDBDropDown w;
    binden(w, QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Nr > 5"));
    // The filter arrives in brackets behind WHERE, and the sort is not part of this text: no ORDER
    // BY appears although theCombo was given Name and ASC.
    EXPECT_EQ(w.AktuellesSql(), QStringLiteral("SELECT Name, Nr, Notiz FROM Kunden WHERE (Nr > 5)"));
    EXPECT_EQ(namen(), (QStringList{"Meier", "O'Brien", "Zander"}));
    EXPECT_EQ(w.Zeilen(), 3);
    EXPECT_EQ(liste->ListField, QStringLiteral("Name"));
    EXPECT_FALSE(liste->AllowColSelect);
    EXPECT_TRUE(liste->AlternatingRowStyle);
    EXPECT_TRUE(liste->ScrollTrack);
    EXPECT_THROW(w.Recordset()->AddNew(), dao::Fehler) << "the list's recordset is read-only";
}

TEST_F(DropDownTest, BreiteUndHöheNachSpaltenUndZeilen)
{
    clsTDBDropDown w;
    binden(w);
    liste->SetRowHeightTwips(240);
    liste->Columns(0).Width = 8000;
    liste->Columns(1).Width = 1000;
    liste->Columns(0).Visible = liste->Columns(1).Visible = true;
    liste->Columns(2).Visible = false;
    liste->SpaltenAnwenden();
    // With a maximum of 10000 the usable width is 9500. Column 0 wants 8000, more than 0.8 of
    // that, and is cut to 7600; column 1 stays at 1000. The columns sum to 8600, and the list
    // comes out 350 wider. The hidden third column adds nothing.
    w.theComboResize(QApplication::font(), 10000);
    EXPECT_DOUBLE_EQ(liste->Columns(0).Width, 7600) << "narrowed to 0.8 of 9500";
    EXPECT_NEAR(liste->WidthTwips(), 8950, 1);
    EXPECT_NEAR(liste->RowHeightTwips(), 240, 1);
    EXPECT_NEAR(liste->HeightTwips(), (2.5 + 4) * 240, 15);

    // Rows: 40 at the option's 15 → 17.5 row heights; 3 → 5.5; none → 2.5.
    for (int i = 0; i < 36; ++i)
        zeileEinfügen(QStringLiteral("Kunde %1").arg(i, 2, 10, QLatin1Char('0')), 100 + i);
    // The 36 new rows make 40, but the height counts at most 15 of them: (2.5 + 15) * 240 = 4200.
    // The row count itself stays at 40, so the limit shortens the list and not its contents.
    Optionen().MaximalZeilenSuchlisten = 15;
    w.theComboDataRefresh();
    EXPECT_EQ(w.Zeilen(), 40);
    EXPECT_NEAR(liste->HeightTwips(), 4200, 15);
    // "Nr < 20" matches 7, 3 and 19, giving 2.5 + 3 = 5.5 row heights; "Nr < 0" matches nothing
    // and leaves the bare 2.5.
    for (const auto& [vorgabe, höhe] : {std::pair{"Nr < 20", 5.5}, std::pair{"Nr < 0", 2.5}}) {
        TDBDropDown andere(&grid);
        andere.SetRowHeightTwips(240);
        clsTDBDropDown w2;
        w2.theCombo(Basis, QStringLiteral("Name"), QStringLiteral("ASC"), QString(), 5, QStringLiteral("Name"),
                    QString::fromUtf8(vorgabe), &grid, &andere);
        w2.theComboResize(QApplication::font(), 10000);
        EXPECT_NEAR(andere.HeightTwips(), höhe * 240, 15) << vorgabe;
    }

    // A column the user widened while the list was open is narrowed to 0.9 of the maximum on close.
    liste->Öffnen();
    SpalteZiehen(*liste, 0, 9400 / 15);
    liste->Schließen();
    EXPECT_NEAR(liste->Columns(0).Width, 8550, 1);
    EXPECT_NEAR(liste->WidthTwips(), 9500, 1) << "8550 + 1000 passes the maximum";
}

TEST_F(DropDownTest, KopfklickFindetDenWertWiederOhneKriterientext)
{
    // The first pass looks for text in Name, the second for a number in Nr. Each pass has its own
    // layout name because head clicks store the sort: under a shared name the second pass would
    // start with the Name DESC left by the first.
    for (const bool zahl : {false, true}) {
        SCOPED_TRACE(zahl);
        clsTDBDropDown w;
        binden(w, QStringLiteral("Name"), zahl ? QStringLiteral("Nr") : QStringLiteral("Name"), QString(),
               zahl ? QStringLiteral("KundenNachNr") : QStringLiteral("KundenNachName"));
        // The lower-case spelling has to find "O'Brien", so the match ignores case, and the
        // apostrophe must not upset the search. In the number pass the text "42" has to find the
        // Long value 42.
        zelle = zahl ? QStringLiteral("42") : QStringLiteral("o'brien");
        liste->Öffnen();
        EXPECT_EQ(w.AktuellerWert().toString(), zelle);
        const int nr = liste->SpaltenIndex(QStringLiteral("Nr"));
        w.pCombo_HeadClick(nr);
        EXPECT_EQ(w.SortFeld(), QStringLiteral("Nr"));
        EXPECT_EQ(w.SortRichtung(), QStringLiteral("ASC"));
        EXPECT_EQ(liste->Columns(nr).HeadingStyle, QStringLiteral("Aufsteigend"));
        EXPECT_EQ(namen(), (QStringList{"Albers", "Meier", "Zander", "O'Brien"}));
        // Sorting reorders the rows, so the chosen row is checked by its value and not by its old
        // index: O'Brien moves from index 2 to index 3 here.
        ASSERT_GE(liste->GewählteZeile(), 0);
        EXPECT_EQ(liste->ListFieldWert(liste->GewählteZeile()).toString(), zahl ? QStringLiteral("42") : QStringLiteral("O'Brien"));
        w.pCombo_HeadClick(nr);
        EXPECT_EQ(w.SortRichtung(), QStringLiteral("DESC")) << "the sort column toggles";
        EXPECT_EQ(liste->ListFieldWert(liste->GewählteZeile()).toString(), zahl ? QStringLiteral("42") : QStringLiteral("O'Brien"));
        w.pCombo_HeadClick(liste->SpaltenIndex(QStringLiteral("Name")));
        EXPECT_EQ(w.SortRichtung(), QStringLiteral("DESC")) << "another column keeps the direction";
        EXPECT_EQ(liste->Columns(nr).HeadingStyle, QStringLiteral("Heading"));
        EXPECT_EQ(namen().first(), QStringLiteral("Zander"));
        // A Memo column and design mode do not sort.
        w.pCombo_HeadClick(liste->SpaltenIndex(QStringLiteral("Notiz")));
        EXPECT_EQ(w.SortFeld(), QStringLiteral("Name"));
        liste->AllowColSelect = true;
        w.pCombo_HeadClick(nr);
        EXPECT_EQ(w.SortFeld(), QStringLiteral("Name"));
        liste->AllowColSelect = false;
        liste->Schließen();
    }
}

TEST_F(DropDownTest, GespeichertesLayoutUndSeineSortierungGelten)
{
    {
        clsTDBDropDown w;
        binden(w);
        liste->Columns(0).Width = 3333;
        // The first click moves the sort from Name to Nr and keeps ASC; the second, on the same
        // column, turns it to DESC. The width of 3333 is stored along with it.
        w.pCombo_HeadClick(liste->SpaltenIndex(QStringLiteral("Nr")));
        w.pCombo_HeadClick(liste->SpaltenIndex(QStringLiteral("Nr")));   // stored with its sort
    }
    TDBDropDown zweite(&grid);
    clsTDBDropDown w;
    w.theCombo(Basis, QStringLiteral("Name"), QStringLiteral("ASC"), QStringLiteral("KundenDropDown"), 5, QStringLiteral("Name"),
               QString(), &grid, &zweite);
    EXPECT_EQ(w.SortFeld(), QStringLiteral("Nr")) << "the stored layout's sort wins";
    EXPECT_EQ(w.SortRichtung(), QStringLiteral("DESC"));
    EXPECT_NEAR(zweite.Columns(0).Width, 3333, 1);
    EXPECT_EQ(zweite.CellValue(zweite.SpaltenIndex(QStringLiteral("Name")), 0).toString(), QStringLiteral("O'Brien"));

    // A moved column is stored once the move is over; nothing is stored while the layout is reset.
    zweite.Columns(0).Width = 1234;
    zweite.LayoutZurückgesetzt = true;
    // Event 2 comes while the reset flag is set, and event 3 after it is cleared; neither may
    // store the width of 1234. The third list therefore still loads 3333, until event 2 arrives
    // with the flag off.
    w.pCombo_PostEvent(2);
    zweite.LayoutZurückgesetzt = false;
    w.pCombo_PostEvent(3);
    TDBDropDown dritte(&grid);
    dritte.LayoutFileName = zweite.LayoutFileName;
    dritte.LayoutName = QStringLiteral("KundenDropDown");
    ASSERT_TRUE(dritte.LoadLayout());
    EXPECT_NEAR(dritte.Columns(0).Width, 3333, 1);
    w.pCombo_PostEvent(2);
    ASSERT_TRUE(dritte.LoadLayout());
    EXPECT_NEAR(dritte.Columns(0).Width, 1234, 1);
}

TEST_F(DropDownTest, EineFehlerhafteAbfrageBehältDieZeilen)
{
    clsTDBDropDown w;
    binden(w);
    // "Nr Nr" is no valid sort expression, so the query started by the head click fails. The click
    // must not throw, and the four rows stay in their Name order.
    const int neu = liste->AddColumn(QStringLiteral("Nr Nr"), QStringLiteral("X"), 500);
    w.pCombo_HeadClick(neu);
    EXPECT_EQ(namen(), (QStringList{"Albers", "Meier", "O'Brien", "Zander"}));
    EXPECT_EQ(w.Zeilen(), 4);
}

TEST_F(DropDownTest, TastenAusDemGrid)
{
    clsTDBDropDown w;
    binden(w);
    grid.show();
    // F4 opens and closes the list by direct calls.
    int taste = 115;
    w.theComboKeyDown(taste, 0);
    EXPECT_EQ(taste, 0);
    EXPECT_TRUE(liste->Visible());
    // The cell is still empty, so no row matches it and none is chosen on opening.
    EXPECT_EQ(liste->GewählteZeile(), -1);
    // Down without a chosen row takes the first shown row into the cell.
    taste = 40;
    w.theComboKeyDown(taste, 0);
    EXPECT_EQ(taste, 0);
    EXPECT_EQ(zelle, QStringLiteral("Albers"));
    taste = 40;
    w.theComboKeyDown(taste, 0);
    EXPECT_EQ(taste, 40) << "with a row chosen Down is the list's";
    taste = 115;
    w.theComboKeyDown(taste, 0);
    EXPECT_FALSE(liste->Visible());
    taste = 40;
    w.theComboKeyDown(taste, 0);
    EXPECT_EQ(taste, 40) << "Down with the list closed does nothing here";

    // F5: the lookup list at the cell's value; cancelled, the cell stays.
    std::vector<Suchlistenaufruf> aufrufe;
    QByteArray antwort;
    // The replacement display records each request and returns antwort, captured by reference so
    // that a later assignment changes the next reply. An empty bookmark means the lookup was
    // cancelled.
    const Suchlistenanzeige alt = SuchlistenanzeigeSetzen([&](const Suchlistenaufruf& a) {
        aufrufe.push_back(a);
        return antwort;
    });
    zelle = QStringLiteral("Meier");
    taste = 116;
    w.theComboKeyDown(taste, 0);
    EXPECT_EQ(taste, 0);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, QStringLiteral("Meier"));
    EXPECT_EQ(aufrufe[0].F3SuchText, QString());
    EXPECT_EQ(aufrufe[0].SuchFeld, QStringLiteral("Name"));
    EXPECT_EQ(aufrufe[0].SQLText, Basis);
    EXPECT_EQ(aufrufe[0].StammArt, 5);
    EXPECT_EQ(aufrufe[0].RecSet, w.Recordset());
    EXPECT_EQ(zelle, QStringLiteral("Meier")) << "a cancelled lookup leaves the cell";

    // F3 after typing "Za": searches the typed prefix; the chosen row goes into the cell.
    zelle = QStringLiteral("Za");
    selStart = 2;
    // Row 3 in Name order is Zander. The bookmark fits because the lookup is given the list's own
    // recordset.
    antwort = liste->ZeilenBookmark(3);
    taste = 114;
    w.theComboKeyDown(taste, 0);
    ASSERT_EQ(aufrufe.size(), 2u);
    EXPECT_EQ(aufrufe[1].F3SuchText, QStringLiteral("Za"));
    EXPECT_EQ(aufrufe[1].VorgabeSuchRec, QString());
    EXPECT_EQ(zelle, QStringLiteral("Zander"));
    // The display is program-wide and its lambda refers to locals of this test, so the former one
    // has to be back before they go out of scope.
    SuchlistenanzeigeSetzen(alt);
}

TEST_F(DropDownTest, AltRunterUndEnterImGrid)
{
    clsTDBDropDown w;
    binden(w);
    grid.show();
    QApplication::setActiveWindow(&grid);
    // Focus and key delivery depend on an active window, so the test waits for activation before
    // it sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, 60000));
    grid.setFocus();
    std::vector<int> weitergereicht;
    grid.KeyDown = [&](int& code, int shift) {
        weitergereicht.push_back(code);
        w.theComboKeyDown(code, shift);
    };
    zelle = QStringLiteral("Meier");
    QTest::keyClick(&grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(liste->Visible());
    EXPECT_EQ(liste->ListFieldWert(liste->GewählteZeile()).toString(), QStringLiteral("Meier")) << "opens at the cell's value";
    QTest::keyClick(&grid, Qt::Key_Down);
    // The Alt+Down click sends two presses, Alt as 18 and Down as 40. The plain Down sent while
    // the list is open adds no third entry; it moves the choice from Meier to O'Brien.
    EXPECT_EQ(weitergereicht, (std::vector<int>{18, 40})) << "every key reaches the grid's handler first, the Alt of Alt+Down too";
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(liste->Visible());
    EXPECT_EQ(zelle, QStringLiteral("O'Brien"));
    EXPECT_EQ(QApplication::focusWidget(), &grid) << "the grid keeps the focus";
}

TEST_F(DropDownTest, MenüSchaltetDenDesignModus)
{
    clsTDBDropDown w;
    binden(w);
    {
        TestPopupskript skript({2});
        w.pCombo_MouseUp(Qt::RightButton);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("Tabellen-Funktionen"));
    }
    EXPECT_TRUE(liste->AllowColSelect);
    EXPECT_TRUE(liste->AllowColMove());
    {
        TestPopupskript skript({0});
        w.pCombo_MouseUp(Qt::LeftButton);
        // The scripted answer is still unused, which proves that the left button asked for no
        // menu. The right click below then uses it up; 0 means no choice, so design mode stays on.
        EXPECT_EQ(skript.offeneAntworten(), 1u) << "only the right button opens the menu";
        w.pCombo_MouseUp(Qt::RightButton);
    }
    EXPECT_TRUE(liste->AllowColSelect);
}

}  // namespace
