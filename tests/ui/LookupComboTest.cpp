/*
 * Checks how clsTDBCombo drives a TDBCombo lookup field, along with the free functions that build
 * its SQL, list width, row count and sort direction. The fixture fills a temporary database and
 * publishes it through the global client object. A test then binds a clsTDBCombo to the shared
 * combo and calls its event handlers directly with key codes. Handlers take the key by reference,
 * so a zero afterwards shows that the key was consumed. Options, the open database and the search
 * list handler are global state, so they are set up before use and reset afterwards.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "testutil.h"
#include "ui/Nachschlagen.h"
#include "ui/clsTDBCombo.h"

// QString is in the global namespace, so gtest finds this overload by argument-dependent lookup.
// Inside the anonymous namespace below it would not be found.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString Basis = QStringLiteral("SELECT * FROM Kostenstellen");
constexpr int32_t Weiß = 0x00FFFFFF;
// Blue is 00, green FF and red FF, so the tests expect QColor(255, 255, 0). Read as RRGGBB the
// same number would be cyan.
constexpr int32_t Gelb = 0x0000FFFF;   // 0x00BBGGRR

class LookupComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options are global and other tests change them, so each fixture run starts from
        // defaults. The limit of 15 exceeds the row counts used here, so lists show all their
        // rows.
        Optionen() = Programmoptionen{};
        Optionen().MaximalZeilenSuchlisten = 15;
        Programm().GlobalesVerzeichnis = dir.path();
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto t = db->CreateTableDef(QStringLiteral("Kostenstellen"));
        t->AppendField(dao::Field(QStringLiteral("Kostenstelle"), dao::dbText, 10));
        t->AppendField(dao::Field(QStringLiteral("Bezeichnung"), dao::dbText, 40));
        t->AppendField(dao::Field(QStringLiteral("Budget"), dao::dbCurrency));
        t->AppendField(dao::Field(QStringLiteral("Notiz"), dao::dbMemo));
        db->AppendTableDef(t);
        // The rows go in out of key order, so a sorted list proves that the query was ordered. One
        // name contains an apostrophe, which the parameters carry without quoting. Notiz gets no
        // value.
        for (const auto& [nr, name] : {std::pair{"200", "Vertrieb"}, std::pair{"100", "Verwaltung"}, std::pair{"120", "O'Brien Projekt"},
                                       std::pair{"Abc", "Lager"}})
            db->Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Bezeichnung, Budget) VALUES (?, ?, ?)"),
                        dao::dbFailOnError, {Variant(QString::fromUtf8(nr)), Variant(QString::fromUtf8(name)), Variant(-1250.5)});
        OffenerMandant().MandantDatenbank = db;
        fenster.resize(500, 300);
        auto* lay = new QVBoxLayout(&fenster);
        combo = new TDBCombo(&fenster);
        combo->setObjectName(QStringLiteral("Kostenstelle"));
        // The marker for unknown values depends on this setting; the marker test also switches it
        // off.
        combo->LimitToList = true;
        // Second in the layout, this field is where the focus must land when Enter leaves the
        // combo.
        danach = new QLineEdit(&fenster);
        danach->setObjectName(QStringLiteral("Buchungstext"));
        lay->addWidget(combo);
        lay->addWidget(danach);
        lay->addStretch();
    }
    // The global holds its own reference to the database. Dropping it here keeps it from outliving
    // the fixture's workspace and temporary directory.
    void TearDown() override { OffenerMandant().MandantDatenbank.reset(); }

    // Binds w to the fixture's combo with one fixed set of arguments. nichtVorh turns the marker
    // on, vorgabe is a filter condition for the query, and hervorheben turns on the input colour
    // while the field has the focus.
    void binden(clsTDBCombo& w, bool nichtVorh = true, const QString& vorgabe = QString(), bool hervorheben = true)
    {
        w.theCombo(Basis, QStringLiteral("Kostenstelle"), QStringLiteral("ASC"), QStringLiteral("KostenstellenCombo"), 5,
                   QStringLiteral("Kostenstelle"), QStringLiteral("Kostenstelle"), QStringLiteral("Kostenstelle wählen"),
                   QStringLiteral("Notiz"), vorgabe, hervorheben, nichtVorh, Weiß, Gelb, QStringLiteral("Betrag"), combo);
    }
    // Returns the key column in list order, so a single comparison covers both filtering and
    // sorting.
    QStringList werte() const { return combo->ListenTexte(QStringLiteral("Kostenstelle")); }
    // Typed text with the caret after `getippt` characters and the rest selected, as the
    // automatic completion leaves it.
    void tippen(const QString& text, int getippt)
    {
        combo->SetText(text);
        combo->lineEdit()->setSelection(getippt, int(text.size()) - getippt);
        // With everything typed the selection has length zero and marks nothing, so the caret is
        // placed explicitly. For "13" and 2 it ends up behind the 3.
        if (getippt == int(text.size()))
            combo->lineEdit()->setCursorPosition(getippt);
    }

    // Members are destroyed in reverse order: the window with its combo goes first, then the
    // database and workspace, and the directory holding the database file last.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    QWidget fenster;
    TDBCombo* combo = nullptr;
    QLineEdit* danach = nullptr;
};

TEST(Nachschlagen, AbfrageBreiteUndZeilen)
{
    EXPECT_EQ(SortiertesSql(NachschlageSql(Basis, QString()), QStringLiteral("Kostenstelle"), QStringLiteral("ASC")),
              QStringLiteral("SELECT * FROM Kostenstellen ORDER BY Kostenstelle ASC"));
    // The filter is appended as " WHERE (...)" without trimming, so the trailing blank of the
    // input yields two blanks. An empty filter, as above, appends nothing.
    EXPECT_EQ(NachschlageSql(Basis + QLatin1Char(' '), QStringLiteral("Aktiv")), QStringLiteral("SELECT * FROM Kostenstellen  WHERE (Aktiv)"));
    // The width is the sum of the columns plus 350: 1200 + 3000 + 350 = 4550. An empty list
    // therefore gives just 350.
    EXPECT_DOUBLE_EQ(Listenbreite({1200, 3000}, 9000), 4550);
    // 4000 + 6000 already exceeds the limit of 9000, so the third column no longer counts and the
    // limit is returned.
    EXPECT_DOUBLE_EQ(Listenbreite({4000, 6000, 2000}, 9000), 9000) << "stops after the second at 10000";
    EXPECT_DOUBLE_EQ(Listenbreite({}, 9000), 350);
    Optionen().MaximalZeilenSuchlisten = 15;
    EXPECT_EQ(Listenzeilen(100), 15);
    EXPECT_EQ(Listenzeilen(3), 3);
    EXPECT_EQ(Listenzeilen(0), 0);
    Optionen().MaximalZeilenSuchlisten = 0;
    EXPECT_EQ(Listenzeilen(40), 15) << "15 when the option is not set";
    // With true the direction flips, and anything other than ASC turns into ASC, even an unknown
    // word. With false the direction is kept.
    EXPECT_EQ(NeueSortRichtung(true, QStringLiteral("ASC")), QStringLiteral("DESC"));
    EXPECT_EQ(NeueSortRichtung(true, QStringLiteral("abwärts")), QStringLiteral("ASC"));
    EXPECT_EQ(NeueSortRichtung(false, QStringLiteral("DESC")), QStringLiteral("DESC"));
}

TEST_F(LookupComboTest, BindenÖffnetDieSortierteAbfrage)
{
    clsTDBCombo w;
    binden(w);
    // The reported SQL stays without ORDER BY although the rows below arrive sorted.
    EXPECT_EQ(w.AktuellesSql(), Basis);
    EXPECT_EQ(werte(), (QStringList{"100", "120", "200", "Abc"}));
    EXPECT_EQ(w.Zeilen(), 4);
    EXPECT_EQ(combo->MaxComboItems(), 4);
    EXPECT_EQ(combo->BoundColumn, QStringLiteral("Kostenstelle"));
    EXPECT_FALSE(combo->Spalte(QStringLiteral("Notiz"))->Visible) << "the invisible column";
    EXPECT_FALSE(combo->AllowColSelect);
    EXPECT_TRUE(combo->AlternatingRowStyle);
    EXPECT_EQ(combo->EditBackColor(), QColor(Qt::white));
    EXPECT_THROW(w.Recordset()->AddNew(), dao::Fehler) << "read-only";

    // The third column is hidden and must not count: 1200 + 3000 + 350 = 4550, well below the
    // limit of 10000.
    combo->Columns(0).Width = 1200;
    combo->Columns(1).Width = 3000;
    combo->Columns(0).Visible = combo->Columns(1).Visible = true;
    combo->Columns(2).Visible = false;
    w.theComboResize(QApplication::font(), 10000);
    EXPECT_NEAR(combo->WidthTwips(), 4550, 1);
}

TEST_F(LookupComboTest, MarkerNichtVorhanden)
{
    struct Fall {
        const char* text;
        int getippt;
        int taste;
        bool nichtVorh, limit;
        const char* erwartet;
    };
    // The part before the caret is what gets looked up, with exact case. "13" starts no key, so
    // the marker is added; "12" starts 120, so it is not. "a" fails against Abc while "A" matches.
    // Backspace and arrow keys add no marker, nor does a combo with the marker or LimitToList
    // switched off.
    const Fall fälle[] = {
        {"9", 1, 57, true, true, "9 <nicht vorhanden>"},
        {"13", 2, 51, true, true, "13 <nicht vorhanden>"},
        {"13", 2, 99, true, true, "13 <nicht vorhanden>"},                        // keypad digit
        {"13 <nicht vorhanden>", 2, 51, true, true, "13 <nicht vorhanden>"},      // not twice
        {"13", 2, 8, true, true, "13"},                                           // Backspace
        {"13", 2, 37, true, true, "13"},                                          // arrow
        {"13", 2, 116, false, true, "13"},                                        // F5
        {"13", 0, 51, true, true, "13"},                                          // caret at 0
        {"120", 2, 50, true, true, "120"},                                        // matching prefix
        {"ab", 1, 65, true, true, "ab <nicht vorhanden>"},                        // exact letter case
        {"Ab", 1, 65, true, true, "Ab"},
        {"9", 1, 57, false, true, "9"},
        {"9", 1, 57, true, false, "9"},
    };
    for (const Fall& f : fälle) {
        // The marker flag is fixed when binding, so each case needs its own binding. LimitToList
        // belongs to the shared combo and is set anew every round.
        clsTDBCombo w;
        binden(w, f.nichtVorh);
        combo->LimitToList = f.limit;
        // An empty bookmark means that nothing was chosen, so the F5 case leaves the text as it
        // was.
        SuchlistenanzeigeSetzen([](const Suchlistenaufruf&) { return QByteArray(); });
        tippen(QString::fromUtf8(f.text), f.getippt);
        // The handler may overwrite the key and the table is const, so it gets a copy.
        int taste = f.taste;
        w.pCombo_KeyUp(taste, 0);
        SCOPED_TRACE(std::string(f.text) + " / " + std::to_string(f.taste));
        EXPECT_EQ(combo->Text(), QString::fromUtf8(f.erwartet));
        // Only cases that gained the marker have a selection to check. For "ab" with one typed
        // character it is "b <nicht vorhanden>".
        if (QString::fromUtf8(f.erwartet) != QString::fromUtf8(f.text)) {
            EXPECT_EQ(combo->SelStart(), f.getippt) << "the typed characters stay before the caret";
            EXPECT_EQ(combo->lineEdit()->selectedText(), QString::fromUtf8(f.erwartet).mid(f.getippt)) << "the marker is selected";
        }
    }
    SuchlistenanzeigeSetzen({});
    // Deleting the text clears the chosen value, whatever key is released.
    clsTDBCombo w;
    binden(w);
    combo->SetBoundText(QStringLiteral("120"));
    ASSERT_EQ(combo->BoundText(), QStringLiteral("120"));
    // Blanks alone count as deleted text. Key 37 is an arrow key, which adds no marker.
    combo->SetText(QStringLiteral("   "));
    int taste = 37;
    w.pCombo_KeyUp(taste, 0);
    EXPECT_EQ(combo->BoundText(), QString());
}

TEST_F(LookupComboTest, F5UndF3ZurSuchliste)
{
    clsTDBCombo w;
    binden(w);
    std::vector<Suchlistenaufruf> aufrufe;
    QByteArray antwort;
    // Both locals are captured by reference, so a later assignment to antwort changes the reply.
    // The handler has to be removed before they go out of scope.
    SuchlistenanzeigeSetzen([&](const Suchlistenaufruf& a) {
        aufrufe.push_back(a);
        return antwort;
    });
    // F5 on an empty field: no preset record, no search text.
    int taste = 116;
    w.pCombo_KeyUp(taste, 0);
    EXPECT_EQ(taste, 0);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, QString());
    EXPECT_EQ(aufrufe[0].F3SuchText, QString());
    EXPECT_EQ(aufrufe[0].SuchFeld, QStringLiteral("Kostenstelle"));
    EXPECT_EQ(aufrufe[0].SQLText, Basis);
    EXPECT_EQ(aufrufe[0].StammArt, 5);

    // F3 after two digits searches them and puts them back when cancelled.
    tippen(QStringLiteral("12"), 2);
    taste = 114;
    w.pCombo_KeyUp(taste, 0);
    ASSERT_EQ(aufrufe.size(), 2u);
    EXPECT_EQ(aufrufe[1].F3SuchText, QStringLiteral("12"));
    EXPECT_EQ(aufrufe[1].VorgabeSuchRec, QString());
    EXPECT_EQ(combo->Text(), QStringLiteral("12"));

    // F5 on a chosen value opens at it; the chosen row becomes the combo's.
    combo->SetBoundText(QStringLiteral("100"));
    // Moving a clone leaves the combo's own recordset where it is, while the clone's bookmark
    // still identifies the row there. The last row in ascending order is Abc.
    auto klon = w.Recordset()->Clone();
    klon->MoveLast();
    antwort = klon->Bookmark();
    taste = 116;
    w.pCombo_KeyUp(taste, 0);
    EXPECT_EQ(aufrufe[2].VorgabeSuchRec, QStringLiteral("100"));
    EXPECT_EQ(combo->BoundText(), QStringLiteral("Abc"));
    SuchlistenanzeigeSetzen({});
}

TEST_F(LookupComboTest, EnterGehtWeiterUndFarben)
{
    clsTDBCombo w;
    binden(w);
    fenster.show();
    // The input colour follows the focus, and a widget only gets the focus in an active window.
    // Hence the wait and the event processing before the first check.
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(combo->EditBackColor(), QColor(255, 255, 0)) << "the input colour while the field has the focus";
    combo->SetBoundText(QStringLiteral("120"));

    int zeichen = 13;
    w.pCombo_KeyPress(zeichen);
    EXPECT_EQ(zeichen, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), danach) << "Enter moves on";
    EXPECT_EQ(combo->Text(), QStringLiteral("120"));
    EXPECT_EQ(combo->EditBackColor(), QColor(Qt::white));

    // LostFocus restores the normal colour even without highlighting.
    clsTDBCombo ohne;
    binden(ohne, true, QString(), false);
    // Red is neither the normal nor the input colour, so white afterwards can only come from the
    // LostFocus handler.
    combo->SetEditBackColor(Qt::red);
    ohne.pCombo_LostFocus();
    EXPECT_EQ(combo->EditBackColor(), QColor(Qt::white));
}

TEST_F(LookupComboTest, RunterÖffnetDieListeEinesLeerenFelds)
{
    clsTDBCombo w;
    binden(w);
    fenster.show();
    int taste = 40;
    w.pCombo_KeyDown(taste, 0);
    // The zeroed key keeps the combo from handling Down a second time. Once a value is set, the
    // key passes through unchanged.
    EXPECT_EQ(taste, 0);
    EXPECT_TRUE(combo->IsOpen()) << "Down opens an empty field's list";
    combo->Schließen();
    EXPECT_FALSE(combo->IsOpen());
    combo->SetBoundText(QStringLiteral("120"));
    taste = 40;
    w.pCombo_KeyDown(taste, 0);
    EXPECT_EQ(taste, 40) << "with a value Down is the combo's";
    EXPECT_FALSE(combo->IsOpen());
}

TEST_F(LookupComboTest, NeueVorgabeUndAktualisierungBehaltenWertUndText)
{
    clsTDBCombo w;
    binden(w, true, QStringLiteral("Kostenstelle LIKE '1*'"));
    EXPECT_EQ(werte(), (QStringList{"100", "120"}));
    EXPECT_EQ(combo->MaxComboItems(), 2);
    combo->SetBoundText(QStringLiteral("120"));
    // Cleared after setting the value, so the check further down sees only what the requeries do.
    combo->DataChanged = false;

    w.theComboNeuSelektion(QString());
    EXPECT_EQ(w.AktuellesSql(), Basis);
    EXPECT_EQ(werte().size(), 4);
    EXPECT_EQ(combo->BoundText(), QStringLiteral("120"));
    EXPECT_EQ(combo->Text(), QStringLiteral("120"));

    // A filter that cannot be read keeps the rows, without a message.
    w.theComboNeuSelektion(QStringLiteral("Kostenstelle LIKE"));
    EXPECT_EQ(werte().size(), 4);

    db->Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Bezeichnung) VALUES ('300', 'Neu')"));
    // Puts the plain query back after the unreadable filter. The refresh then finds the four
    // original rows plus the new one.
    w.theComboNeuSelektion(QString());
    w.theComboDataRefresh();
    EXPECT_EQ(werte().size(), 5);
    EXPECT_EQ(combo->BoundText(), QStringLiteral("120"));
    EXPECT_FALSE(combo->DataChanged) << "restoring the value is no edit";

    // Zero colours and a blank help text mean "keep the current one", so 0 does not set black.
    // Only the storage field changes here.
    w.theComboNeuesSpeicherfeld(0, 0, QStringLiteral("   "), QStringLiteral("Neu"));
    EXPECT_EQ(w.Speicherfeld(), QStringLiteral("Neu"));
    EXPECT_EQ(w.Hilfstext(), QStringLiteral("Kostenstelle wählen"));
    EXPECT_EQ(w.EingabeFarbe(), QColor(255, 255, 0));
    // In BGR order 0x000000FF is pure red. The input colour is passed as 0 again and stays.
    w.theComboNeuesSpeicherfeld(0x000000FF, 0, QStringLiteral("Anderes"), QStringLiteral("Neu"));
    EXPECT_EQ(w.NormalFarbe(), QColor(255, 0, 0));
    EXPECT_EQ(w.Hilfstext(), QStringLiteral("Anderes"));
}

TEST_F(LookupComboTest, KopfklickSortiertUndSpeichertDasLayout)
{
    {
        clsTDBCombo w;
        binden(w);
        const int bez = combo->SpaltenIndex(QStringLiteral("Bezeichnung"));
        // A new column takes over the current direction, here ASC. Sorted by Bezeichnung, Lager
        // comes first and Verwaltung last, which gives Abc, 120, 200, 100. The second click on the
        // same column flips the direction.
        w.pCombo_HeadClick(bez);
        EXPECT_EQ(w.SortFeld(), QStringLiteral("Bezeichnung"));
        EXPECT_EQ(w.SortRichtung(), QStringLiteral("ASC"));
        EXPECT_EQ(werte(), (QStringList{"Abc", "120", "200", "100"}));
        w.pCombo_HeadClick(bez);
        EXPECT_EQ(w.SortRichtung(), QStringLiteral("DESC"));
        EXPECT_EQ(combo->Columns(bez).HeadingStyle, QStringLiteral("Absteigend"));
        // Memo columns and design mode do not sort.
        w.pCombo_HeadClick(combo->SpaltenIndex(QStringLiteral("Notiz")));
        combo->AllowColSelect = true;
        w.pCombo_HeadClick(0);
        EXPECT_EQ(w.SortFeld(), QStringLiteral("Bezeichnung"));
    }
    // A separate control has no sort state of its own, so Bezeichnung DESC can only come from the
    // stored layout, against the ASC by Kostenstelle passed in. It is declared before w so that w
    // is destroyed first.
    TDBCombo zweite(&fenster);
    clsTDBCombo w;
    w.theCombo(Basis, QStringLiteral("Kostenstelle"), QStringLiteral("ASC"), QStringLiteral("KostenstellenCombo"), 5,
               QStringLiteral("Kostenstelle"), QStringLiteral("Kostenstelle"), QString(), QString(), QString(), false, true, Weiß, Gelb,
               QString(), &zweite);
    EXPECT_EQ(w.SortFeld(), QStringLiteral("Bezeichnung")) << "the stored layout's sort wins";
    EXPECT_EQ(w.SortRichtung(), QStringLiteral("DESC"));
    // Verwaltung is the last name alphabetically, so its key 100 leads the descending list.
    EXPECT_EQ(zweite.ListenTexte(QStringLiteral("Kostenstelle")).first(), QStringLiteral("100"));
}

TEST_F(LookupComboTest, MenüUndDesignModus)
{
    clsTDBCombo w;
    binden(w);
    {
        // The script answers the popup menu in place of a user and must exist before the right
        // click opens it. Its choice switches on design mode, which binding leaves off.
        TestPopupskript skript({2});
        w.pCombo_MouseUp(Qt::RightButton);
    }
    EXPECT_TRUE(combo->AllowColSelect);
    EXPECT_TRUE(combo->AllowColMove());
}

TEST_F(LookupComboTest, BildschirmfotoOffeneListeMitMarker)
{
    clsTDBCombo w;
    binden(w);
    // Three visible columns add up to 6000, and with the extra 350 they stay below the limit of
    // 9000, so none is cut off.
    combo->Columns(0).Width = 1300;
    combo->Columns(1).Width = 3200;
    combo->Columns(2).Width = 1500;
    for (int i = 0; i < 3; ++i)
        combo->Columns(i).Visible = true;
    combo->SpaltenAnwenden();
    w.theComboResize(QApplication::font(), 9000);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    combo->setFocus();
    tippen(QStringLiteral("9"), 1);
    int taste = 57;
    w.pCombo_KeyUp(taste, 0);
    ASSERT_EQ(combo->Text(), QStringLiteral("9 <nicht vorhanden>"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&fenster, QStringLiteral("LookupCombo_Feld")).isEmpty());
    combo->Öffnen();
    QApplication::processEvents();
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(combo->Text(), QStringLiteral("9 <nicht vorhanden>")) << "opening the list keeps the typed text";
    // The open list is a top-level window of its own, so a picture of the form would not contain
    // it.
    EXPECT_FALSE(testutil::Bildschirmfoto(combo->view()->window(), QStringLiteral("LookupCombo_Liste")).isEmpty());
    combo->Schließen();
}

// A lookup list designed once (bold column, value items, caption, colours) looks the same when its
// window opens again: the stored layout brings back every setting.
TEST_F(LookupComboTest, DesignedListLooksTheSameAfterReopening)
{
    {
        clsTDBCombo w;
        binden(w);
        TDBSpalte* name = combo->Spalte(QStringLiteral("Bezeichnung"));
        ASSERT_NE(name, nullptr);
        name->Bold = true;
        name->Caption = QStringLiteral("Kostenstellen-\r\nbezeichnung");
        TDBSpalte* nummer = combo->Spalte(QStringLiteral("Kostenstelle"));
        // With Translate on, the stored value Abc is displayed as "Lager (Abc)" while the data
        // stays the same.
        nummer->ValueItems.Translate = true;
        nummer->ValueItems.Items = {{Variant(QStringLiteral("Abc")), QStringLiteral("Lager (Abc)")}};
        combo->HeadLines = 2;
        combo->Caption = QStringLiteral("Kostenstellen");
        combo->SpaltenAnwenden();
        ASSERT_TRUE(combo->LayoutSpeichern());
    }
    auto* wieder = new TDBCombo(&fenster);
    // The first binding ended with the block above, so nothing refers to the old combo any more.
    // The fixture pointer must then move to the new control, because binden uses it.
    delete combo;
    combo = wieder;
    fenster.layout()->addWidget(combo);
    clsTDBCombo w;
    // None of the design settings was made on the new control, so whatever is found below was
    // brought back by binding.
    binden(w);
    const TDBSpalte* name = combo->Spalte(QStringLiteral("Bezeichnung"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->Bold);
    EXPECT_EQ(name->Caption, QStringLiteral("Kostenstellen-\r\nbezeichnung"));
    EXPECT_EQ(combo->HeadLines, 2);
    EXPECT_EQ(combo->Caption, QStringLiteral("Kostenstellen"));
    EXPECT_EQ(SpaltenText(*combo->Spalte(QStringLiteral("Kostenstelle")), Variant(QStringLiteral("Abc"))), QStringLiteral("Lager (Abc)"));
    for (int i = 0; i < 3; ++i)
        combo->Columns(i).Visible = true;
    combo->SpaltenAnwenden();
    w.theComboResize(QApplication::font(), 9000);
    fenster.show();
    combo->Öffnen();
    QApplication::processEvents();
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_FALSE(testutil::Bildschirmfoto(combo->view()->window(), QStringLiteral("LookupCombo_GestaltetWiedergeoeffnet")).isEmpty());
    combo->Schließen();
}

}  // namespace
