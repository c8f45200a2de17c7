// Editing the cells of a grid: the external editors of columns, the button of the current cell,
// completion from a column's drop-down list, and what Tab does.
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "base/ArrayObjekt.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"

namespace {

// A window with a grid over an array of dates, amounts and account numbers.
struct Gitterfenster {
    QWidget fenster;
    TDBGrid* grid = new TDBGrid(&fenster);
    QLineEdit* danach = new QLineEdit(&fenster);   // the control after the grid
    ArrayObjekt a{1, 3, 0, 2};

    Gitterfenster()
    {
        a.SetColumnTypes({Arraytyp::Date, Arraytyp::Currency, Arraytyp::String});
        for (int z = 1; z <= 3; ++z) {
            a.SetValue(z, 0, Variant(Date::fromYmd(2024, 3, z)));
            a.SetValue(z, 1, Variant(Currency::fromUnits(10 * z)));
            a.SetValue(z, 2, Variant(QStringLiteral("1000")));
        }
        fenster.resize(600, 300);
        grid->setGeometry(0, 0, 600, 250);
        danach->setGeometry(0, 260, 100, 20);
        grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 1800);
        grid->AddColumn(QStringLiteral("Betrag"), QStringLiteral("Betrag"), 1800);
        grid->AddColumn(QStringLiteral("Konto"), QStringLiteral("Konto"), 1800);
        grid->AllowUpdate = true;
        grid->ArraySetzen(&a);
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        grid->setFocus();
        QApplication::processEvents();
    }
    QLineEdit* offenerEditor() const { return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex())); }
};

TEST(GridEditorenTest, ExterneFelderNehmenDenWertUndKehrenZurück)
{
    Gitterfenster g;
    auto* datum = new TDBDate(&g.fenster);
    datum->MinDate = Date::fromYmd(2024, 1, 1);
    datum->MaxDate = Date::fromYmd(2024, 12, 31);
    datum->hide();
    auto* betrag = new TDBNumber(&g.fenster);
    betrag->hide();
    g.grid->Columns(0).Editor = datum;
    g.grid->Columns(1).Editor = betrag;
    QSignalSpy genommen(g.grid, &TDBGrid::AfterColUpdate);

    // Opened and left without typing: the cell is not taken.
    g.grid->SetRow(1);
    g.grid->SetCol(0);
    g.grid->SetEditActive(true);
    ASSERT_EQ(g.offenerEditor(), datum);
    EXPECT_TRUE(datum->isVisible());
    EXPECT_EQ(datum->Value().toDate(), Date::fromYmd(2024, 3, 2)) << "the field holds the cell's value";
    QTest::keyClick(datum, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(genommen.count(), 0);
    EXPECT_FALSE(datum->isVisible());
    EXPECT_EQ(datum->parentWidget(), &g.fenster) << "back in its window";
    // Enter moves on as Tab does, into the next cell's own field.
    EXPECT_EQ(g.grid->Row(), 1);
    EXPECT_EQ(g.grid->Col(), 1);
    EXPECT_EQ(g.offenerEditor(), betrag);

    // Typed: the field's text goes into the cell; the same field serves the next edit.
    g.grid->SetCol(0);
    g.grid->SetEditActive(true);
    ASSERT_EQ(g.offenerEditor(), datum);
    datum->selectAll();
    QTest::keyClicks(datum, QStringLiteral("15.04.2024"));
    QTest::keyClick(datum, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.a.Value(2, 0).toDate(), Date::fromYmd(2024, 4, 15));
    EXPECT_EQ(genommen.count(), 1);
    EXPECT_EQ(g.grid->Col(), 1);

    // The amount field keeps its own rules: a letter is not typed.
    g.grid->SetCol(1);
    g.grid->SetEditActive(true);
    ASSERT_EQ(g.offenerEditor(), betrag);
    betrag->selectAll();
    QTest::keyClicks(betrag, QStringLiteral("1x2,5"));
    EXPECT_EQ(betrag->text(), QStringLiteral("12,5"));
    QTest::keyClick(betrag, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.a.Value(2, 1).toCurrency(), Currency::fromRaw(125000));

    // A column without one edits with the grid's own line.
    g.grid->SetCol(2);
    g.grid->SetEditActive(true);
    ASSERT_NE(g.offenerEditor(), nullptr);
    EXPECT_NE(g.offenerEditor(), static_cast<QLineEdit*>(datum));
    EXPECT_NE(g.offenerEditor(), static_cast<QLineEdit*>(betrag));
    g.grid->SetEditActive(false);
}

TEST(GridEditorenTest, KnopfDerAktuellenZelleMeldetSeinenKlick)
{
    Gitterfenster g;
    g.grid->Columns(2).Button = true;
    QSignalSpy klick(g.grid, &TDBGrid::ButtonClick);
    g.grid->SetRow(0);
    g.grid->SetCol(1);
    EXPECT_TRUE(g.grid->KnopfRechteck().isEmpty()) << "a column without a button";
    g.grid->SetCol(2);
    const QRect knopf = g.grid->KnopfRechteck();
    const QRect zelle = g.grid->visualRect(g.grid->currentIndex());
    ASSERT_FALSE(knopf.isEmpty());
    EXPECT_EQ(knopf.right(), zelle.right());
    EXPECT_LT(knopf.width(), zelle.width());

    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, zelle.topLeft() + QPoint(3, 3));
    EXPECT_EQ(klick.count(), 0) << "the cell beside the button";
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, knopf.center());
    ASSERT_EQ(klick.count(), 1);
    EXPECT_EQ(klick[0][0].toInt(), 2);

    // The editor of the cell leaves the button free.
    g.grid->SetEditActive(true);
    ASSERT_NE(g.offenerEditor(), nullptr);
    EXPECT_LE(g.offenerEditor()->geometry().right(), knopf.left());
    g.grid->SetEditActive(false);
}

TEST(GridEditorenTest, ErgänzungAusDerListeDerSpalte)
{
    Gitterfenster g;
    ArrayObjekt konten(0, 3, 0, 0);
    const char* nummern[] = {"1200", "1400", "1410", "8400"};
    for (int i = 0; i < 4; ++i)
        konten.SetValue(i, 0, Variant(QString::fromUtf8(nummern[i])));
    TDBDropDown liste(&g.fenster);
    liste.AddColumn(QStringLiteral("KontoNr"), QStringLiteral("KontoNr"));
    liste.ListField = QStringLiteral("KontoNr");
    liste.ArraySetzen(&konten);
    liste.Anbinden(g.grid, {QStringLiteral("Konto")});
    EXPECT_EQ(g.grid->DropDownVon(2), &liste);
    EXPECT_EQ(g.grid->DropDownVon(1), nullptr);

    g.grid->SetRow(0);
    g.grid->SetCol(2);
    struct Fall {
        const char* getippt;
        const char* text;      // after the typing
        int caret;
        const char* markiert;
    } fälle[] = {
        {"1", "1200", 1, "200"},     // the first entry that begins with it
        {"14", "1400", 2, "00"},
        {"141", "1410", 3, "0"},
        {"8400", "8400", 4, ""},     // complete: nothing added
        {"9", "9", 1, ""},           // no entry
    };
    for (const Fall& f : fälle) {
        g.grid->Columns(2).AutoCompletion = true;
        g.grid->SetEditActive(true);
        QLineEdit* e = g.offenerEditor();
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(f.getippt));
        EXPECT_EQ(e->text(), QString::fromUtf8(f.text)) << f.getippt;
        EXPECT_EQ(e->cursorPosition(), f.caret) << f.getippt;
        EXPECT_EQ(e->selectedText(), QString::fromUtf8(f.markiert)) << f.getippt;
        g.grid->SetEditActive(false);
    }
    // A deletion is not completed again; without the flag nothing is completed.
    g.grid->SetEditActive(true);
    QLineEdit* e = g.offenerEditor();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("14"));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("14"));
    g.grid->SetEditActive(false);
    g.grid->Columns(2).AutoCompletion = false;
    g.grid->SetEditActive(true);
    e = g.offenerEditor();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("12"));
    EXPECT_EQ(e->text(), QStringLiteral("12"));
    g.grid->SetEditActive(false);
}

TEST(GridEditorenTest, TabNachTabAction)
{
    struct Fall {
        int16_t aktion;
        int spalte;              // current column before the Tab
        bool rückwärts;
        int erwarteteSpalte;     // -1: the grid has given the focus away
        long erwarteteZeile;
        long zeile = 0;          // current row before the Tab
    } fälle[] = {
        {2, 0, false, 1, 0}, {2, 2, false, 0, 1},     // on into the next row
        {2, 0, true, 2, 0, 1},                        // back into the row before
        {2, 2, false, -1, 2, 2}, {2, 0, true, -1, 0}, // leaves the grid past its last or first cell
        {2, 1, false, 2, 2, 2},
        {1, 0, false, 1, 0}, {1, 2, false, -1, 0},    // leaves the grid after the last column
        {1, 1, true, 0, 0},  {1, 0, true, -1, 0},
        {0, 0, false, -1, 0},
    };
    for (const Fall& f : fälle) {
        Gitterfenster g;
        g.grid->TabAction = f.aktion;
        g.grid->SetRow(f.zeile);
        g.grid->SetCol(f.spalte);
        g.grid->setFocus();
        QApplication::processEvents();
        QTest::keyClick(g.grid, Qt::Key_Tab, f.rückwärts ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        const std::string fall = "TabAction " + std::to_string(f.aktion) + " row " + std::to_string(f.zeile) + " column "
                                 + std::to_string(f.spalte) + (f.rückwärts ? " backwards" : "");
        if (f.erwarteteSpalte < 0) {
            EXPECT_FALSE(g.grid->hasFocus()) << fall;
        } else {
            EXPECT_TRUE(g.grid->hasFocus()) << fall;
            EXPECT_EQ(g.grid->Col(), f.erwarteteSpalte) << fall;
            EXPECT_EQ(g.grid->Row(), f.erwarteteZeile) << fall;
        }
    }
    // In an open cell, Tab with TabAction 1 opens the next column's cell and takes the typed one.
    Gitterfenster g;
    g.grid->TabAction = 1;
    g.grid->SetRow(0);
    g.grid->SetCol(1);
    g.grid->SetEditActive(true);
    QLineEdit* e = g.offenerEditor();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("7"));
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(g.a.Value(1, 1).toCurrency(), Currency::fromUnits(7));
    EXPECT_EQ(g.grid->Col(), 2);
    EXPECT_TRUE(g.grid->EditActive());
}

// Tab in the open last cell of the last row takes the typed value and leaves the grid for the next
// control (TabAction 2), instead of going round to the grid's first cell.
TEST(GridEditorenTest, TabAusDerLetztenOffenenZelleVerlässtDasGitter)
{
    Gitterfenster g;
    g.grid->SetRow(2);
    g.grid->SetCol(2);
    g.grid->SetEditActive(true);
    QLineEdit* e = g.offenerEditor();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("1200"));
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(g.danach->hasFocus());
    EXPECT_FALSE(g.grid->EditActive());
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_EQ(g.grid->CellText(2, g.grid->ZeilenBookmark(2)).toStdString(), "1200");
}

}  // namespace
