// The row being typed stays the user's at the edges of a grid: a re-bind after the rows of its array
// or recordset changed from outside, a refused cell of the new row left by any key or click, cells
// that take no input, a window closed while the message of a refused cell is up.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "JournalTabelle.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

QString T(const char* s)
{
    return QString::fromUtf8(s);
}

QLineEdit* Editor(TDBGrid& g)
{
    return g.EditActive() ? qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex())) : nullptr;
}

// A window with a field before the grid, the grid (accounts and amounts of an array, a row buffer
// and a new row) and a button after it.
struct Fenster {
    ArrayObjekt a{1, 4, 0, 1};
    QPointer<QWidget> fenster = new QWidget;
    QWidget& w = *fenster;
    QLineEdit* vorher = new QLineEdit(&w);
    TDBGrid* g = new TDBGrid(&w);
    QPushButton* knopf = new QPushButton(T("Speichern"), &w);

    ~Fenster() { delete fenster.data(); }
    Fenster(const Fenster&) = delete;
    Fenster& operator=(const Fenster&) = delete;

    explicit Fenster(bool neueZeile = true)
    {
        a.SetColumnTypes({Arraytyp::String, Arraytyp::Currency});
        for (int z = 1; z <= 4; ++z) {
            a.SetValue(z, 0, Variant(T("K%1").arg(z)));
            a.SetValue(z, 1, Variant(Currency::fromUnits(z)));
        }
        auto* l = new QVBoxLayout(&w);
        l->addWidget(vorher);
        l->addWidget(g);
        l->addWidget(knopf);
        g->AddColumn(QString(), T("Konto"));
        g->AddColumn(QString(), T("Betrag"));
        g->AllowUpdate = g->Zeilenpuffer = true;
        g->AllowAddNew = neueZeile;
        g->ArraySetzen(&a);
        w.resize(500, 400);
        w.show();
        w.activateWindow();
        testutil::EreignisseAbarbeiten();
    }

    // The grid's cell (zeile, spalte) current, with the focus in the grid.
    void Zelle(long zeile, int spalte)
    {
        g->setFocus();
        g->SetRow(zeile);
        g->SetCol(spalte);
        testutil::EreignisseAbarbeiten();
    }

    // Each key to the control that has the focus then (the first opens the cell's editor).
    void Tippen(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            testutil::EreignisseAbarbeiten();
        }
    }

    void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), taste, mod);
        testutil::EreignisseAbarbeiten();
    }

    QString Konto(int z) const { return a.Value(z, 0).toString(); }
};

// The array built anew with the rows given (account, amount in units): every row a new identity.
void Neuaufbau(ArrayObjekt& a, const std::vector<std::pair<const char*, int>>& zeilen)
{
    ArrayObjekt neu(1, int(zeilen.size()), 0, 1);
    neu.SetColumnTypes({Arraytyp::String, Arraytyp::Currency});
    for (size_t i = 0; i < zeilen.size(); ++i) {
        neu.SetValue(1 + int(i), 0, Variant(T(zeilen[i].first)));
        neu.SetValue(1 + int(i), 1, Variant(Currency::fromUnits(zeilen[i].second)));
    }
    a = neu;
}

// Rows 2 and 3 (grid rows 1 and 2) the same record twice: "K2" with 2.
void GleicheZeilen(ArrayObjekt& a)
{
    a.SetValue(3, 0, Variant(T("K2")));
    a.SetValue(3, 1, Variant(Currency::fromUnits(2)));
}

}  // namespace

// A row in edit belongs to its record, decided as its edit began: after the rows changed from
// outside and the grid was re-bound, what was typed ("9" in the amount of a row, taken into the row
// by Enter or still in the cell's editor) goes where its record now stands, with the values changed
// meanwhile; a record gone, or no longer to be told from an equal one, gets nothing and the user is
// told with what was typed. No other record gets it, and it never becomes a new one.
TEST(GridKanten, ARowInEditStaysWithItsRecordThroughAReBind)
{
    struct Fall {
        const char* name;
        long zeile;                                   // the grid row typed into
        bool editorOffen;                             // the typed cell still in its editor
        std::function<void(ArrayObjekt&)> vorher;     // the rows before the typing
        std::function<void(ArrayObjekt&)> änderung;   // the change from outside, then the re-bind
        const char* meldung;                          // what the user is told (nullptr: nothing)
        const char* editorÜber;                       // the account under the editor that comes back
        std::vector<const char*> konten;              // the accounts afterwards, in order
        std::vector<int> beträge;                     // their amounts in units
    };
    const auto nichts = [](ArrayObjekt&) {};
    const char* const fort = "Die Zeile, die Sie bearbeiten, ist nicht mehr vorhanden!";
    const char* const geändert = "Die Zeile, die Sie bearbeiten, wurde inzwischen geändert!";
    const Fall fälle[] = {
        {"a row before it removed", 2, false, nichts, [](ArrayObjekt& a) { a.DeleteRows(1); }, nullptr, nullptr, {"K2", "K3", "K4"}, {2, 9, 4}},
        {"a row put before it", 2, false, nichts,
         [](ArrayObjekt& a) {
             a.InsertRows(1, 1);
             a.SetValue(1, 0, Variant(T("K0")));
             a.SetValue(1, 1, Variant(Currency::fromUnits(0)));
         },
         nullptr, nullptr, {"K0", "K1", "K2", "K3", "K4"}, {0, 1, 2, 9, 4}},
        {"its record removed", 2, false, nichts, [](ArrayObjekt& a) { a.DeleteRows(3); }, fort, nullptr, {"K1", "K2", "K4"}, {1, 2, 4}},
        {"a row before it removed, the cell in its editor", 2, true, nichts, [](ArrayObjekt& a) { a.DeleteRows(1); }, nullptr, "K3",
         {"K2", "K3", "K4"}, {2, 9, 4}},
        {"the last row, a row before it removed", 3, false, nichts, [](ArrayObjekt& a) { a.DeleteRows(1); }, nullptr, nullptr,
         {"K2", "K3", "K4"}, {2, 3, 9}},
        {"the last row in its editor, a row before it removed", 3, true, nichts, [](ArrayObjekt& a) { a.DeleteRows(1); }, nullptr, "K4",
         {"K2", "K3", "K4"}, {2, 3, 9}},
        {"the last row in its editor, its record removed", 3, true, nichts, [](ArrayObjekt& a) { a.DeleteRows(4); }, fort, nullptr,
         {"K1", "K2", "K3"}, {1, 2, 3}},
        {"of two equal rows the one in edit removed", 2, false, GleicheZeilen, [](ArrayObjekt& a) { a.DeleteRows(3); }, fort, nullptr,
         {"K1", "K2", "K4"}, {1, 2, 4}},
        {"of two equal rows the one in its editor removed", 2, true, GleicheZeilen, [](ArrayObjekt& a) { a.DeleteRows(3); }, fort, nullptr,
         {"K1", "K2", "K4"}, {1, 2, 4}},
        {"of two equal rows the other one removed", 2, true, GleicheZeilen, [](ArrayObjekt& a) { a.DeleteRows(2); }, nullptr, "K2",
         {"K1", "K2", "K4"}, {1, 9, 4}},
        {"another value of its record changed", 2, false, nichts, [](ArrayObjekt& a) { a.SetValue(3, 0, Variant(T("K3a"))); }, geändert,
         nullptr, {"K1", "K2", "K3a", "K4"}, {1, 2, 9, 4}},
        {"another value of the record in its editor changed", 2, true, nichts, [](ArrayObjekt& a) { a.SetValue(3, 0, Variant(T("K3a"))); },
         geändert, "K3a", {"K1", "K2", "K3a", "K4"}, {1, 2, 9, 4}},
        {"the typed value of its record changed", 2, false, nichts, [](ArrayObjekt& a) { a.SetValue(3, 1, Variant(Currency::fromUnits(7))); },
         geändert, nullptr, {"K1", "K2", "K3", "K4"}, {1, 2, 9, 4}},
        {"the array built anew without a row before it", 2, true, nichts,
         [](ArrayObjekt& a) { Neuaufbau(a, {{"K2", 2}, {"K3", 3}, {"K4", 4}}); }, nullptr, "K3", {"K2", "K3", "K4"}, {2, 9, 4}},
        {"the array built anew, two equal rows", 2, false, GleicheZeilen,
         [](ArrayObjekt& a) { Neuaufbau(a, {{"K1", 1}, {"K2", 2}, {"K2", 2}, {"K4", 4}}); },
         "Die Zeile, die Sie bearbeiten, ist nicht mehr eindeutig zu finden!", nullptr, {"K1", "K2", "K2", "K4"}, {1, 2, 2, 4}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        Fenster f;
        fall.vorher(f.a);
        f.g->ReBind();
        f.Zelle(fall.zeile, 1);
        f.Tippen(T("9"));
        // Taken into the row, which stays in edit (the cell's editor closed).
        if (!fall.editorOffen) {
            ASSERT_TRUE(f.g->ZelleNehmen());
        }
        ASSERT_EQ(f.g->EditActive(), fall.editorOffen);
        ASSERT_EQ(f.g->DataChanged(), !fall.editorOffen);
        fall.änderung(f.a);
        {
            Testskript s(fall.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
            f.g->ReBind();
            testutil::EreignisseAbarbeiten();
            if (fall.meldung) {
                ASSERT_EQ(s.gezeigt().size(), 1u) << "the user was not told";
                const QString text = s.gezeigt()[0].text;
                EXPECT_TRUE(text.startsWith(T(fall.meldung))) << text.toStdString();
                EXPECT_TRUE(text.contains(T("Betrag: 9"))) << "the message does not name what was typed: " << text.toStdString();
            } else {
                EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(T(" | ")).toStdString();
            }
        }
        QLineEdit* e = Editor(*f.g);
        if (fall.editorÜber) {
            ASSERT_TRUE(e) << "the typed text did not come back over its cell";
            EXPECT_EQ(e->text(), T("9"));
            EXPECT_EQ(f.g->CellText(0, f.g->ZeilenBookmark(f.g->Row())), T(fall.editorÜber));
            EXPECT_EQ(QApplication::focusWidget(), e);
        } else {
            EXPECT_FALSE(e) << "an editor came back over another record";
        }
        EXPECT_EQ(f.g->AddNewMode() == 2, false) << "the row in edit became the new row";
        Testskript still;
        ASSERT_TRUE(f.g->EingabeAbschließen());
        EXPECT_TRUE(still.gezeigt().empty());
        ASSERT_EQ(f.a.Count(1), int(fall.konten.size())) << "a record was added or lost";
        for (int z = 0; z < f.a.Count(1); ++z) {
            SCOPED_TRACE(z);
            EXPECT_EQ(f.Konto(f.a.LowerBound(1) + z), T(fall.konten[size_t(z)]));
            EXPECT_EQ(f.a.Value(f.a.LowerBound(1) + z, 1).toCurrency(), Currency::fromUnits(fall.beträge[size_t(z)]));
        }
    }
}

// A row in edit written after its window changed the array without re-binding the grid: it goes to
// its record wherever that now stands, and where the record is gone it goes nowhere and the user is
// told.
TEST(GridKanten, ARowWrittenWithoutAReBindGoesToItsRecord)
{
    struct Fall {
        int weg;                              // the array row removed
        const char* meldung;                  // what the user is told (nullptr: nothing)
        std::vector<const char*> konten;
        std::vector<int> beträge;
    };
    const Fall fälle[] = {
        {1, nullptr, {"K2", "K3", "K4"}, {2, 9, 4}},
        {3, "Die Zeile, die Sie bearbeiten, ist nicht mehr vorhanden!", {"K1", "K2", "K4"}, {1, 2, 4}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.weg);
        Fenster f;
        f.Zelle(2, 1);
        f.Tippen(T("9"));
        ASSERT_TRUE(f.g->ZelleNehmen());
        f.a.DeleteRows(fall.weg);
        Testskript s(fall.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        ASSERT_TRUE(f.g->EingabeAbschließen());
        if (fall.meldung) {
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(T(fall.meldung))) << s.gezeigt()[0].text.toStdString();
            EXPECT_TRUE(s.gezeigt()[0].text.contains(T("Betrag: 9"))) << s.gezeigt()[0].text.toStdString();
        }
        EXPECT_FALSE(f.g->DataChanged());
        ASSERT_EQ(f.a.Count(1), int(fall.konten.size()));
        for (int z = 0; z < f.a.Count(1); ++z) {
            SCOPED_TRACE(z);
            EXPECT_EQ(f.Konto(1 + z), T(fall.konten[size_t(z)]));
            EXPECT_EQ(f.a.Value(1 + z, 1).toCurrency(), Currency::fromUnits(fall.beträge[size_t(z)]));
        }
        f.g->ReBind();
    }
}

// A cell typed into in a list over a recordset when the list is read again after another station
// changed the table: the text comes back over its record (found by its bookmark) and is written
// there; a record changed meanwhile keeps the text with the other station's values, and one deleted
// gets nothing; in both the user is told.
TEST(GridKanten, ACellTypedOverARecordsetStaysWithItsRecordThroughAReBind)
{
    struct Fall {
        const char* name;
        const char* station;    // what the other station does
        const char* meldung;    // what the user is told (nullptr: nothing)
        bool bleibt;            // the text comes back over its cell
        int64_t brutto;         // record 5's amount afterwards in ten-thousandths (-1: it is gone)
    };
    const Fall fälle[] = {
        {"another record deleted", "DELETE FROM Journal WHERE LfdNr = 2", nullptr, true, 52500},
        {"another value of its record changed", "UPDATE Journal SET Brutto = 7 WHERE LfdNr = 5",
         "Die Zeile, die Sie bearbeiten, wurde inzwischen geändert!", true, 70000},
        {"its record deleted", "DELETE FROM Journal WHERE LfdNr = 5", "Die Zeile, die Sie bearbeiten, ist nicht mehr vorhanden!", false, -1},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        testutil::TempDir dir;
        dao::Workspace ws;
        const QString datei = dir.file(QStringLiteral("QZBU001.MDB"));
        dao::DatabasePtr db = testutil::JournalDatenbank(ws, datei, 12);
        dao::RecordsetPtr rs = db->OpenRecordset(T("SELECT LfdNr, Buchungstext, Brutto FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* g = new TDBGrid(&w);
        l->addWidget(g);
        for (const char* feld : {"LfdNr", "Buchungstext", "Brutto"})
            g->AddColumn(T(feld), T(feld));
        g->AllowUpdate = true;
        g->DatenQuelleSetzen(rs);
        w.resize(500, 400);
        w.show();
        w.activateWindow();
        testutil::EreignisseAbarbeiten();
        g->setFocus();
        g->SetRow(4);
        g->SetCol(1);
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(g->CellValue(0, 4).toString(), T("5"));
        for (const QChar c : T("Miete Mai")) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            testutil::EreignisseAbarbeiten();
        }
        ASSERT_TRUE(Editor(*g));
        {
            dao::Workspace andere;
            dao::DatabasePtr station = andere.OpenDatabase(datei, false, false);
            station->Execute(T(fall.station), dao::dbFailOnError);
            station->Close();
        }
        {
            Testskript s(fall.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
            g->ReBind();
            testutil::EreignisseAbarbeiten();
            if (fall.meldung) {
                ASSERT_EQ(s.gezeigt().size(), 1u) << "the user was not told";
                EXPECT_TRUE(s.gezeigt()[0].text.startsWith(T(fall.meldung))) << s.gezeigt()[0].text.toStdString();
                EXPECT_TRUE(s.gezeigt()[0].text.contains(T("Buchungstext: Miete Mai"))) << s.gezeigt()[0].text.toStdString();
            } else {
                EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(T(" | ")).toStdString();
            }
        }
        QLineEdit* e = Editor(*g);
        if (fall.bleibt) {
            ASSERT_TRUE(e) << "the typed text did not come back over its cell";
            EXPECT_EQ(e->text(), T("Miete Mai"));
            EXPECT_EQ(g->CellValue(0, g->Row()).toString(), T("5"));
        } else {
            EXPECT_FALSE(e) << "an editor came back over another record";
        }
        {
            Testskript still;
            ASSERT_TRUE(g->EingabeAbschließen());
            EXPECT_TRUE(still.gezeigt().empty()) << still.texte().join(T(" | ")).toStdString();
        }
        rs->Close();
        dao::RecordsetPtr r = db->OpenRecordset(T("SELECT LfdNr, Buchungstext, Brutto FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
        for (; !r->Eof(); r->MoveNext()) {
            const int nr = r->Value(0).toLong();
            SCOPED_TRACE(nr);
            if (nr == 5) {
                EXPECT_EQ(r->Value(1).toString(), T("Miete Mai"));
                EXPECT_EQ(r->Value(2).toCurrency(), Currency::fromRaw(fall.brutto));
            } else {
                EXPECT_EQ(r->Value(1).toString(), T("Buchung %1").arg(nr)) << "another record got the text";
            }
        }
        const bool fünfDa = db->OpenRecordset(T("SELECT LfdNr FROM Journal WHERE LfdNr = 5"), dao::RecordsetTyp::Snapshot)->RecordCount() > 0;
        EXPECT_EQ(fünfDa, fall.brutto >= 0);
    }
}

// The new row typed into stays the new row when the array gets rows meanwhile, taken into the row
// or still in its cell's editor; the grid that shows another record drops the row in edit and
// starts on its first cell.
TEST(GridKanten, TheNewRowStaysNewAndAnotherRecordDropsTheRowInEdit)
{
    {
        Fenster f;
        f.Zelle(4, 0);
        f.Tippen(T("K9"));
        f.Taste(Qt::Key_Tab);
        f.Tippen(T("9"));
        ASSERT_TRUE(f.g->ZelleNehmen());
        ASSERT_EQ(f.g->AddNewMode(), 2);
        const int z = f.a.AppendRow();
        f.a.SetValue(z, 0, Variant(T("K5")));
        f.g->ReBind();
        EXPECT_EQ(f.g->AddNewMode(), 2) << "the new row's values went into a record";
        EXPECT_EQ(f.g->Row(), 5);
        ASSERT_TRUE(f.g->EingabeAbschließen());
        ASSERT_EQ(f.a.Count(1), 6);
        EXPECT_EQ(f.Konto(5), T("K5"));
        EXPECT_EQ(f.Konto(6), T("K9"));
        EXPECT_EQ(f.a.Value(6, 1).toCurrency(), Currency::fromUnits(9));
    }
    {
        // The new row's first cell still in its editor when a row is added from outside: the text
        // stays the new row's, and the row goes in after the added one.
        Fenster f;
        f.Zelle(4, 0);
        f.Tippen(T("K9"));
        ASSERT_TRUE(f.g->EditActive());
        const int z = f.a.AppendRow();
        f.a.SetValue(z, 0, Variant(T("K5")));
        f.a.SetValue(z, 1, Variant(Currency::fromUnits(5)));
        {
            Testskript still;
            f.g->ReBind();
            testutil::EreignisseAbarbeiten();
        }
        QLineEdit* e = Editor(*f.g);
        ASSERT_TRUE(e) << "the new row's text was dropped";
        EXPECT_EQ(e->text(), T("K9"));
        EXPECT_EQ(f.g->Row(), 5);
        EXPECT_EQ(f.g->AddNewMode(), 1);
        f.Taste(Qt::Key_Tab);
        f.Tippen(T("9"));
        Testskript still;
        ASSERT_TRUE(f.g->EingabeAbschließen());
        ASSERT_EQ(f.a.Count(1), 6);
        EXPECT_EQ(f.Konto(5), T("K5"));
        EXPECT_EQ(f.a.Value(5, 1).toCurrency(), Currency::fromUnits(5));
        EXPECT_EQ(f.Konto(6), T("K9"));
        EXPECT_EQ(f.a.Value(6, 1).toCurrency(), Currency::fromUnits(9));
    }
    {
        ArrayObjekt andere(1, 4, 0, 1);
        for (int z = 1; z <= 4; ++z)
            andere.SetValue(z, 0, Variant(T("L%1").arg(z)));
        Fenster f;
        f.Zelle(2, 1);
        f.Tippen(T("7"));
        ASSERT_TRUE(f.g->ZelleNehmen());
        ASSERT_TRUE(f.g->DataChanged());
        Testskript still;
        f.g->ArraySetzen(&andere);
        f.g->ZumAnfang();
        EXPECT_FALSE(f.g->DataChanged());
        EXPECT_EQ(f.g->Row(), 0);
        EXPECT_EQ(f.g->Col(), 0);
        ASSERT_TRUE(f.g->EingabeAbschließen());
        EXPECT_EQ(f.a.Value(3, 1).toCurrency(), Currency::fromUnits(3));
    }
}

// A text the amount cannot read, typed into the new row, then every way to leave it: one message;
// the new row, the cell, the text (selected) and the focus stay, and nothing goes into the array.
TEST(GridKanten, ARefusedCellOfTheNewRowKeepsTheRowForEveryKeyAndClick)
{
    struct Weg {
        const char* name;
        std::function<void(Fenster&)> verlassen;
    };
    const Weg wege[] = {
        {"Down", [](Fenster& f) { f.Taste(Qt::Key_Down); }},
        {"Up", [](Fenster& f) { f.Taste(Qt::Key_Up); }},
        {"PageUp", [](Fenster& f) { f.Taste(Qt::Key_PageUp); }},
        {"Tab", [](Fenster& f) { f.Taste(Qt::Key_Tab); }},
        {"Shift+Tab", [](Fenster& f) { f.Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", [](Fenster& f) { f.Taste(Qt::Key_Return); }},
        {"a click into another row",
         [](Fenster& f) {
             QTest::mouseClick(f.g->viewport(), Qt::LeftButton, Qt::NoModifier, f.g->visualRect(f.g->model()->index(0, 0)).center());
             testutil::EreignisseAbarbeiten();
         }},
        {"a click on a button",
         [](Fenster& f) {
             // The click that took the cell goes no further: the button does not act.
             int gedrückt = 0;
             QObject::connect(f.knopf, &QPushButton::clicked, f.g, [&gedrückt] { ++gedrückt; });
             QTest::mouseClick(f.knopf, Qt::LeftButton);
             testutil::EreignisseAbarbeiten();
             EXPECT_EQ(gedrückt, 0) << "the button acted on the click that the refused cell stopped";
         }},
    };
    for (const Weg& weg : wege) {
        SCOPED_TRACE(weg.name);
        Fenster f;
        f.Zelle(4, 0);
        f.Tippen(T("4210"));
        f.Taste(Qt::Key_Tab);
        ASSERT_EQ(f.g->Col(), 1);
        f.Tippen(T("250,5x"));
        Testskript s({vbOK});
        weg.verlassen(f);
        ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(T(" | ")).toStdString();
        EXPECT_TRUE(s.gezeigt()[0].text.contains(T("Ihre Eingabe: 250,5x"))) << s.gezeigt()[0].text.toStdString();
        EXPECT_EQ(f.g->Row(), 4);
        EXPECT_EQ(f.g->Col(), 1);
        QLineEdit* e = Editor(*f.g);
        ASSERT_TRUE(e) << "the refused cell lost its editor";
        EXPECT_EQ(e->text(), T("250,5x"));
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->selectedText(), T("250,5x"));
        EXPECT_EQ(f.a.Count(1), 4) << "the row was taken without its amount";
        EXPECT_EQ(f.g->PufferWert(0).toString(), T("4210")) << "the row lost what was typed before";
        // What is typed next replaces the refused text, and the row goes in whole.
        f.Tippen(T("250,50"));
        f.Taste(Qt::Key_Down);
        ASSERT_EQ(f.a.Count(1), 5);
        EXPECT_EQ(f.Konto(5), T("4210"));
        EXPECT_EQ(f.a.Value(5, 1).toCurrency(), Currency::fromRaw(2505000));
    }
}

// Cells that take no input (a locked column, a total row the window locks): the cursor arriving
// starts on the first cell to type into, Tab and Shift+Tab go from such cell to such cell and
// leave the grid past the last, and typing on any other cell opens no editor and is reported.
TEST(GridKanten, TabPassesCellsThatTakeNoInputAndTypingThereIsReported)
{
    Fenster f(false);
    QLineEdit* danach = new QLineEdit(&f.w);
    f.w.layout()->addWidget(danach);
    QWidget::setTabOrder(f.vorher, f.g);
    QWidget::setTabOrder(f.g, danach);
    f.g->AddColumn(QString(), T("Notiz"));
    f.g->Columns(0).Locked = true;                            // the account: shown only
    f.g->ZelleGesperrt = [](long zeile, int) { return zeile == 3; };   // the total row
    f.g->SpaltenAnwenden();
    f.g->ReBind();
    f.vorher->setFocus();
    testutil::EreignisseAbarbeiten();
    f.Taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.g);
    EXPECT_EQ(f.g->Row(), 0);
    EXPECT_EQ(f.g->Col(), 1) << "the cursor arrived on a cell that takes no input";
    // Left on the locked account, the cursor arriving again by Tab goes on to the amount.
    f.g->SetCol(0);
    f.vorher->setFocus();
    testutil::EreignisseAbarbeiten();
    f.Taste(Qt::Key_Tab);
    EXPECT_EQ(f.g->Row(), 0);
    EXPECT_EQ(f.g->Col(), 1) << "the cursor arrived on a cell that takes no input";
    const std::pair<long, int> vor[] = {{0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const auto& [zeile, spalte] : vor) {
        f.Taste(Qt::Key_Tab);
        EXPECT_EQ(f.g->Row(), zeile);
        EXPECT_EQ(f.g->Col(), spalte);
    }
    f.Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.g->Row(), 2);
    EXPECT_EQ(f.g->Col(), 1);
    // Typed across a row, each value left by Tab.
    f.Tippen(T("5"));
    f.Taste(Qt::Key_Tab);
    f.Tippen(T("n"));
    f.Taste(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), danach) << "Tab past the last cell to type into stayed in the grid";
    EXPECT_EQ(f.g->PufferWert(1).toCurrency(), Currency::fromUnits(5));
    ASSERT_TRUE(f.g->EingabeAbschließen());
    EXPECT_EQ(f.a.Value(3, 1).toCurrency(), Currency::fromUnits(5));
    // Typing on the locked account and on the total row: no editor, the keys are reported.
    for (const auto& [zeile, spalte] : {std::pair{1L, 0}, std::pair{3L, 1}}) {
        SCOPED_TRACE(zeile);
        Statustext(QString());
        QTest::mouseClick(f.g->viewport(), Qt::LeftButton, Qt::NoModifier, f.g->visualRect(f.g->model()->index(int(zeile), spalte)).center());
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(f.g->Row(), zeile);
        ASSERT_EQ(f.g->Col(), spalte);
        f.Tippen(T("7"));
        EXPECT_FALSE(f.g->EditActive());
        EXPECT_EQ(LetzterStatustext(), T("In diese Zelle kann nichts eingegeben werden."));
        f.Taste(Qt::Key_F2);
        EXPECT_FALSE(f.g->EditActive());
    }
    EXPECT_EQ(f.Konto(2), T("K2"));
    EXPECT_EQ(f.a.Value(4, 1).toCurrency(), Currency::fromUnits(4));
}

// A window closed while the message of a refused cell is up (close(), not a deferred deletion)
// releases the cell's editor: the editor and the window go only once the box is answered and the
// cell's taking has ended, so that nothing is used after it is freed.
TEST(GridKanten, AWindowClosedBehindTheMessageKeepsTheEditorUntilTheAnswer)
{
    Fenster f;
    f.w.setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> fenster = f.fenster;
    f.Zelle(1, 1);
    f.Tippen(T("2x2"));
    QPointer<QLineEdit> editor = Editor(*f.g);
    ASSERT_TRUE(editor);
    bool editorDa = false;
    Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
    Meldungsanzeige a = vorher;
    a.bildschirm = [] { return true; };
    a.meldung = [&](const QString&, int, const QString&) {
        // As the box's own event loop would: the close, then the deletions it asked for.
        fenster->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editorDa = editor;
        return int(vbOK);
    };
    MeldungsanzeigeSetzen(a);
    QTest::keyClick(editor, Qt::Key_Down);
    MeldungsanzeigeSetzen(vorher);
    EXPECT_TRUE(editorDa) << "the editor was freed while its cell was being taken";
    testutil::EreignisseAbarbeiten();
    EXPECT_FALSE(fenster) << "the closed window stayed";
    EXPECT_FALSE(editor);
}
