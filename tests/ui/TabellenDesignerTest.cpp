/*
 * Drives the TabellenDesigner dialog against live grids and lookup lists and checks what reaches
 * the control and the stored layout. Daten takes one control, as grid, combo or drop-down, with
 * its layout name; DatenRecSet, where used, comes before it and supplies the fields that may lack
 * a column. The dialog works on rows of Spaltenliste and saving carries them to the control and
 * the layout file. The buttons are addressed by index: Command1[0] cancels, 1 saves, 2 restores
 * the basic settings, 3 and 4 move a column up and down.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "SpaltenTestHilfe.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/TabellenDesigner.h"

namespace {

// SpaltenUmgebung supplies the database db. The fixture keeps the recordset of the last
// gridEinrichten in rs, because a test may hand the same one to the designer.
class TabellenDesignerTest : public SpaltenUmgebung {
protected:
    // A grid over the accounts with the built-in columns and a layout name of its own.
    void gridEinrichten(TDBGrid& grid)
    {
        rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung, Kontoart FROM Konten ORDER BY KontoNr"));
        QString feld, richtung;
        bool nicht = true;
        // This call also gives the grid its LayoutName, which the tests pass on to Daten. The last
        // argument reports whether no stored layout was found; it does not matter here, but the
        // tests that reopen a layout check it.
        GridLayoutLaden(grid, QStringLiteral("Kontenliste"), feld, richtung, nicht);
        grid.DatenQuelleSetzen(rs);
        GridSpaltenEinrichten(1, rs, grid, QStringLiteral("KontoNr"), QStringLiteral("ASC"), false, false);
    }
    // Count(1) is the number of rows, and column 0 holds the data field that identifies an entry.
    // The list therefore shows the order of the columns as the designer sees it.
    QStringList schlüssel(const TabellenDesigner& d)
    {
        QStringList l;
        for (int z = 0; z < d.Spaltenliste.Count(1); ++z)
            l << d.Spaltenliste.Value(z, 0).toString();
        return l;
    }
    dao::RecordsetPtr rs;
};

TEST_F(TabellenDesignerTest, RecordsetFieldWithoutColumnAddsAnInvisibleLastEntry)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    // The recordset still contains Kontoart after this, so it is a field without a column, the
    // case under test.
    grid.RemoveColumn(grid.SpaltenIndex(QStringLiteral("Kontoart")));
    // Bezeichnung becomes the last remaining entry and gets a look of its own, so that a copy of
    // it can be recognised in the entry added after it.
    grid.Spalte(QStringLiteral("Bezeichnung"))->HeadBackColor = QColor(0, 128, 0);
    grid.Spalte(QStringLiteral("Bezeichnung"))->Italic = true;
    // A column whose data field differs only in letter case counts as bound.
    grid.Spalte(QStringLiteral("KontoNr"))->DataField = QStringLiteral("KONTONR");
    // Counted after the removal and before the designer opens, so the added column makes it one
    // more.
    const int vorher = grid.SpaltenAnzahl();
    TabellenDesigner d;
    d.DatenRecSet(rs);
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tabellen-Designer: Kontenliste"));
    // KontoNr appears once, spelled as in the column's DataField. If the names were compared by
    // exact case, the recordset's KontoNr would be added as a fourth entry.
    EXPECT_EQ(schlüssel(d), (QStringList{QStringLiteral("KONTONR"), QStringLiteral("Bezeichnung"), QStringLiteral("Kontoart")}));
    const int letzte = d.Spaltenliste.Count(1) - 1;
    // Column 13 holds the visibility. The added column starts out hidden, so opening the designer
    // does not change what the user sees in the grid.
    EXPECT_FALSE(d.Spaltenliste.Value(letzte, 13).toBool());
    EXPECT_EQ(d.Spaltenliste.Value(letzte, 9), d.Spaltenliste.Value(letzte - 1, 9)) << "colours of the entry before";
    EXPECT_TRUE(d.Spaltenliste.Value(letzte, 12).toBool());
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    // The column is added to the live grid itself and not just to the dialog's list, so cancelling
    // does not take it away.
    EXPECT_EQ(grid.SpaltenAnzahl(), vorher + 1) << "the added column stays after Abbruch";
    EXPECT_FALSE(grid.Spalte(QStringLiteral("Kontoart"))->Visible);
}

TEST_F(TabellenDesignerTest, EditingCaptionsAndMovingColumns)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    grid.Spalte(QStringLiteral("Bezeichnung"))->Caption = QStringLiteral("Konto\r\nName");
    TabellenDesigner d;
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    d.ZeileWählen(1);
    // A line break cannot be shown in the one-line field, so CR LF appears there as the mark <CR>.
    EXPECT_EQ(d.TDBText1[1]->text(), QStringLiteral("Konto<CR>Name"));
    d.TDBText1[1]->clear();
    // Typed in lower case, the mark is accepted too: the entry then holds "Erste", CR LF,
    // "Zweite".
    QTest::keyClicks(d.TDBText1[1], QStringLiteral("Erste<cr>Zweite"));
    EXPECT_EQ(d.Spaltenliste.Value(1, 2).toString(), QStringLiteral("Erste\r\nZweite"));

    // The first column does not move up, the last not down; otherwise it moves and stays chosen.
    const QStringList anfang = schlüssel(d);
    d.ZeileWählen(0);
    QTest::mouseClick(d.Command1[3], Qt::LeftButton);
    EXPECT_EQ(schlüssel(d), anfang);
    d.ZeileWählen(d.Spaltenliste.Count(1) - 1);
    QTest::mouseClick(d.Command1[4], Qt::LeftButton);
    EXPECT_EQ(schlüssel(d), anfang);
    d.ZeileWählen(1);
    // Row 1 trades places with row 0. The choice moves along with it, and column 1, the position,
    // is numbered anew, so the moved entry has 0.
    QTest::mouseClick(d.Command1[3], Qt::LeftButton);
    EXPECT_EQ(schlüssel(d).at(0), anfang.at(1));
    EXPECT_EQ(d.AktuelleZeile(), 0);
    EXPECT_EQ(d.Spaltenliste.Value(0, 1).toLong(), 0);

    // "Speichern" applies to the live grid and stores the layout, which a new grid loads.
    d.Check1[5]->setChecked(true);
    QTest::mouseClick(d.Command1[1], Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    // The index in Columns and the displayed position are separate things. The move changes Order,
    // so the column has to be looked up by name first and its Order checked after that.
    const int bez = grid.SpaltenIndex(QStringLiteral("Bezeichnung"));
    EXPECT_EQ(grid.Columns(bez).Caption, QStringLiteral("Erste\r\nZweite"));
    EXPECT_EQ(grid.Order(bez), 0);
    // This grid has no data source, so the caption and the order found in it can come only from
    // the stored layout.
    TDBGrid wieder;
    QString feld, richtung;
    bool nicht = true;
    GridLayoutLaden(wieder, QStringLiteral("Kontenliste"), feld, richtung, nicht);
    // The flag went in as true and comes back false because a layout was found.
    EXPECT_FALSE(nicht);
    EXPECT_EQ(wieder.Spalte(QStringLiteral("Bezeichnung"))->Caption, QStringLiteral("Erste\r\nZweite"));
    EXPECT_EQ(wieder.Order(wieder.SpaltenIndex(QStringLiteral("Bezeichnung"))), 0);
}

TEST_F(TabellenDesignerTest, CancelledColourDialogChangesNothingAConfirmedOneTheEntry)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    TabellenDesigner d;
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    d.ZeileWählen(0);
    // An empty value means that the entry has no colour of its own and follows the grid.
    const Variant vorher = d.Spaltenliste.Value(0, 7);
    EXPECT_TRUE(vorher.isNullOrEmpty()) << "the grid's own colour";
    const QString stil = d.Farbe[10]->styleSheet();
    // Cancelling has to come first: its checks compare with the values taken before the loop,
    // which the confirmed round changes.
    for (const bool bestätigen : {false, true}) {
        // The colour dialog is modal and blocks the click below, so the answer is scheduled
        // beforehand and runs inside the dialog's event loop. The ASSERT leaves only the lambda,
        // not the test.
        QTimer::singleShot(0, [bestätigen] {
            auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            if (bestätigen) {
                dlg->setCurrentColor(QColor(255, 0, 0));
                dlg->accept();
            } else {
                dlg->reject();
            }
        });
        QTest::mouseClick(d.Farbe[10], Qt::LeftButton);
        if (!bestätigen) {
            EXPECT_EQ(d.Spaltenliste.Value(0, 7), vorher);
            EXPECT_EQ(d.Farbe[10]->styleSheet(), stil);
        } else {
            // Colours are stored with red in the lowest byte, so (255, 0, 0) gives 255; with red
            // in the highest byte it would be 16711680. The style sheet of the button uses the
            // usual order, #ff0000.
            EXPECT_EQ(d.Spaltenliste.Value(0, 7).toLong(), 255);
            EXPECT_TRUE(d.Farbe[10]->styleSheet().contains(QStringLiteral("#ff0000")));
        }
    }
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
}

TEST_F(TabellenDesignerTest, ResetAsksAndRemovesTheStoredLayout)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    // Stores a layout first, so that there is something for the reset to remove.
    ASSERT_TRUE(grid.Layouts().Add(grid.LayoutName));
    TabellenDesigner d;
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    {
        // The script answers the message box in place of a user. Each answer has its own block, so
        // the second script starts empty after the first has gone.
        Testskript skript({vbNo});
        QTest::mouseClick(d.Command1[2], Qt::LeftButton);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.texte().at(0), QStringLiteral("Die Grundeinstellung wird erst dann wirksam,\rwenn das jeweilige Formular/Fenster "
                                                      "geschlossen und\rdann erneut geöffnet wird!\r\rGrundeinstellung jetzt durchführen?"));
        // The second button is preset, so the question is not confirmed by the first button simply
        // through pressing Enter.
        EXPECT_EQ(skript.gezeigt().at(0).vorgabeKnopf(), vbDefaultButton2);
    }
    // After No the dialog stays open and the stored layout is untouched.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(grid.Layouts().Item(QStringLiteral("Kontenliste")));
    {
        Testskript skript({vbYes});
        QTest::mouseClick(d.Command1[2], Qt::LeftButton);
    }
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(grid.Layouts().Item(QStringLiteral("Kontenliste")));
    // This mark on the grid stops the later GridLayoutSpeichern. Without it, a form that stores
    // its layout on closing would write back what was just removed.
    EXPECT_TRUE(grid.LayoutZurückgesetzt);
    // The owner's own storing now leaves the file alone.
    GridLayoutSpeichern(grid);
    EXPECT_FALSE(grid.Layouts().Item(QStringLiteral("Kontenliste")));
}

TEST_F(TabellenDesignerTest, LookupListsAndDropDownsShowTheirOwnControls)
{
    QWidget fenster;
    auto* liste = new TDBCombo(&fenster);
    liste->DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten")));
    // File and name are set by hand here, since GridLayoutLaden, which does this for the grids, is
    // not used for the combo.
    liste->LayoutFileName = GridLayoutDatei();
    liste->LayoutName = QStringLiteral("Kontensuchliste");
    fenster.show();
    TabellenDesigner d;
    // Only the second argument is set, so the designer works for a lookup list and hides the
    // settings that such a list does not have.
    d.Daten(nullptr, liste, nullptr, QStringLiteral("Kontensuchliste"));
    d.show();
    for (int i : {8, 9, 10, 11})
        EXPECT_FALSE(d.Farbe[size_t(i)]->isVisibleTo(&d)) << i;
    EXPECT_FALSE(d.Check1[1]->isVisibleTo(&d));
    EXPECT_FALSE(d.Check1[7]->isVisibleTo(&d));
    EXPECT_EQ(d.Combo1[4]->count(), 3);
    d.ZeileWählen(1);
    // click() toggles the box, and the column was not bold before; saving makes it bold in the
    // combo.
    d.Check1[3]->click();
    d.TDBText1[1]->clear();
    QTest::keyClicks(d.TDBText1[1], QStringLiteral("Name"));
    QTest::mouseClick(d.Command1[1], Qt::LeftButton);
    EXPECT_TRUE(liste->Spalte(QStringLiteral("Bezeichnung"))->Bold);
    EXPECT_EQ(liste->Spalte(QStringLiteral("Bezeichnung"))->Caption, QStringLiteral("Name"));
    // A second combo with the same file and name shows that the caption was stored and not merely
    // set on the first one.
    TDBCombo neu;
    neu.DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten")));
    neu.LayoutFileName = GridLayoutDatei();
    neu.LayoutName = QStringLiteral("Kontensuchliste");
    EXPECT_TRUE(neu.LoadLayout());
    EXPECT_EQ(neu.Spalte(QStringLiteral("Bezeichnung"))->Caption, QStringLiteral("Name"));

    // The third case, a drop-down passed as third argument, offers a different set of settings:
    // Check1[1] and Farbe[8] are shown here but not for the combo, and Combo1[4] has four choices
    // instead of three.
    TDBGrid drop;
    TabellenDesigner dd;
    dd.Daten(nullptr, nullptr, &drop, QStringLiteral("Vorlagensuchliste"));
    dd.show();
    EXPECT_FALSE(dd.Check1[7]->isVisibleTo(&dd));
    EXPECT_TRUE(dd.Check1[1]->isVisibleTo(&dd));
    EXPECT_TRUE(dd.Farbe[8]->isVisibleTo(&dd));
    EXPECT_EQ(dd.Combo1[4]->count(), 4);
    // A control without columns: the control-wide settings are applied and stored.
    dd.Check1[9]->setChecked(true);
    QTest::mouseClick(dd.Command1[1], Qt::LeftButton);
    EXPECT_TRUE(drop.ColumnFooters());
}

// "Titelzeile" becomes the grid's caption: shown in a bar above the headings (which keep their
// clicks), stored, and back after reopening.
TEST_F(TabellenDesignerTest, CaptionRowIsShownAndStored)
{
    QWidget fenster;
    fenster.resize(500, 300);
    TDBGrid& grid = *new TDBGrid(&fenster);
    grid.setGeometry(0, 0, 500, 300);
    gridEinrichten(grid);
    fenster.show();
    QApplication::processEvents();
    // Measured while there is no caption yet, as the base for the comparison after saving.
    const int ohneTitel = grid.horizontalHeader()->height();
    TabellenDesigner d;
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    d.TDBText1[0]->setText(QStringLiteral("Alle Konten des Mandanten"));
    QTest::mouseClick(d.Command1[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(grid.Caption(), QStringLiteral("Alle Konten des Mandanten"));
    EXPECT_GT(grid.horizontalHeader()->height(), ohneTitel) << "the caption has a bar of its own";
    // The bar is painted in its own colour over the whole width.
    const QImage bild = grid.horizontalHeader()->viewport()->grab().toImage();
    // Sampled near the top left corner, inside the caption bar. The next two checks take the same
    // height near the right edge, then the same x near the bottom, where the headings are.
    const QColor leiste = bild.pixelColor(3, 3);
    EXPECT_EQ(bild.pixelColor(bild.width() - 4, 3), leiste);
    EXPECT_NE(bild.pixelColor(3, bild.height() - 4), leiste) << "the headings below keep their own look";
    EXPECT_FALSE(testutil::Bildschirmfoto(&fenster, QStringLiteral("GridMitTitelzeile")).isEmpty());
    // A click on the caption bar sorts nothing; one on a heading below it does.
    QSignalSpy kopfklick(&grid, &TDBGrid::HeadClick);
    // The header view receives its mouse events through its viewport, so the clicks go there and
    // not to the header itself.
    QWidget* kopf = grid.horizontalHeader()->viewport();
    // Both clicks use x = 40 and differ only in height: 3 lies in the caption bar, 4 above the
    // lower edge lies in a heading.
    QTest::mouseClick(kopf, Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_EQ(kopfklick.count(), 0);
    QTest::mouseClick(kopf, Qt::LeftButton, {}, QPoint(40, kopf->height() - 4));
    EXPECT_EQ(kopfklick.count(), 1);
    TDBGrid wieder;
    QString feld, richtung;
    bool nicht = true;
    GridLayoutLaden(wieder, QStringLiteral("Kontenliste"), feld, richtung, nicht);
    ASSERT_FALSE(nicht);
    EXPECT_EQ(wieder.Caption(), QStringLiteral("Alle Konten des Mandanten"));
}

// The choice boxes are as wide as their longest entry.
TEST_F(TabellenDesignerTest, ChoiceBoxesShowTheirLongestEntryWhole)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    TabellenDesigner d;
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.show();
    // A box on the tab that is not shown is skipped below, so each tab has to be opened once for
    // its boxes to be measured.
    for (int tab : {0, 1}) {
        d.SSTab1->setCurrentIndex(tab);
        // The layout must have run before the widths mean anything.
        QApplication::processEvents();
        for (QComboBox* c : d.Combo1) {
            if (!c->isVisible())
                continue;
            // Each entry needs its text width plus 20 pixels for the parts of the box around the
            // text; checking them all covers the longest without searching for it.
            for (int i = 0; i < c->count(); ++i)
                EXPECT_GE(c->width(), c->fontMetrics().horizontalAdvance(c->itemText(i)) + 20)
                    << c->objectName().toStdString() << ": " << c->itemText(i).toStdString();
        }
    }
}

TEST_F(TabellenDesignerTest, ScreenshotsOfBothTabs)
{
    QWidget fenster;
    TDBGrid& grid = *new TDBGrid(&fenster);
    gridEinrichten(grid);
    TabellenDesigner d;
    d.DatenRecSet(rs);
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.resize(760, 560);
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("TabellenDesigner_Allgemeines")).isEmpty());
    d.SSTab1->setCurrentIndex(1);
    // Choosing a row fills the fields of this tab, so the picture shows the settings of a column.
    d.ZeileWählen(1);
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("TabellenDesigner_Spalten")).isEmpty());
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
}

}  // namespace
