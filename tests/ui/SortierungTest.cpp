/*
 * Drives the sort dialog through its own widgets and checks the sort text it gives back. The
 * fixture builds two empty tables and opens a join over them; each test passes that recordset to
 * Einstellung with a font and a starting sort. List1[0] then holds the fields still on offer and
 * List1[1] the sort lines, and the tests move entries between them by button or key. Where the
 * result counts, the dialog is ended first and SortAbbruch and ErweiterteSortierung are read
 * afterwards.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "testutil.h"
#include "ui/Sortierung.h"

namespace {

class SortierungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto j = db->CreateTableDef(QStringLiteral("Journal"));
        j->AppendField(dao::Field(QStringLiteral("Belegdatum"), dao::dbDate));
        j->AppendField(dao::Field(QStringLiteral("Belegnummer"), dao::dbText, 20));
        j->AppendField(dao::Field(QStringLiteral("Konto"), dao::dbText, 10));
        j->AppendField(dao::Field(QStringLiteral("Notiz"), dao::dbMemo));
        j->AppendField(dao::Field(QStringLiteral("Brutto"), dao::dbCurrency));
        db->AppendTableDef(j);
        auto k = db->CreateTableDef(QStringLiteral("Konten"));
        k->AppendField(dao::Field(QStringLiteral("KontoNr"), dao::dbText, 10));
        k->AppendField(dao::Field(QStringLiteral("Kontoart"), dao::dbText, 1));
        db->AppendTableDef(k);
        // The join has seven columns: five from Journal, Kontoart and the computed Doppelt.
        // Without the memo Notiz and without Doppelt five are left, which is the number an empty
        // sort must offer. No rows are inserted, because the tests look only at the fields.
        rs = db->OpenRecordset(QStringLiteral("SELECT Journal.*, Konten.Kontoart, Brutto * 2 AS Doppelt FROM Journal "
                                              "INNER JOIN Konten ON Journal.Konto = Konten.KontoNr"));
    }
    static QStringList zeilen(QListWidget* l)
    {
        // The texts keep the order of the list, so a comparison checks the sequence as well as the
        // content.
        QStringList z;
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }
    // Members are destroyed in reverse order, so the recordset and the database are released
    // before the workspace and the directory holding the file.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
};

TEST_F(SortierungTest, BietetNurTabellenfelderAnUndÜbernimmtDieGegebeneSortierung)
{
    Sortierung d;
    d.Einstellung(rs, QApplication::font(), QStringLiteral("Journal.[Belegdatum] DESC, Journal.[Belegnummer] ASC"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Erweiterte Sortierung"));
    EXPECT_EQ(zeilen(d.List1[1]), (QStringList{"Journal.[Belegdatum] DESC", "Journal.[Belegnummer] ASC"}));
    // Memo and computed columns are never offered; the sorted fields not again.
    EXPECT_EQ(zeilen(d.List1[0]), (QStringList{"Journal.[Konto]", "Journal.[Brutto]", "Konten.[Kontoart]"}));
    EXPECT_EQ(d.List1[0]->currentRow(), 0);
    EXPECT_EQ(d.List1[1]->currentRow(), 0);
    // Option1[0] stands for ascending and Option1[1] for descending, as the suffixes in the next
    // test show.
    EXPECT_TRUE(d.Option1[0]->isChecked());

    // Accepts the sort. The untouched lines are joined again with a comma and a space, which gives
    // the starting text back.
    d.Command1[1]->click();
    EXPECT_FALSE(d.SortAbbruch());
    EXPECT_EQ(d.ErweiterteSortierung(), QStringLiteral("Journal.[Belegdatum] DESC, Journal.[Belegnummer] ASC"));
}

TEST_F(SortierungTest, HinzufügenAbsteigendUndLöschen)
{
    Sortierung d;
    // The field is written in lower case on purpose, and Unbekannt exists in neither table.
    d.Einstellung(rs, QApplication::font(), QStringLiteral("journal.[belegdatum] DESC, Unbekannt ASC"));
    EXPECT_EQ(zeilen(d.List1[1]), (QStringList{"journal.[belegdatum] DESC", "Unbekannt ASC"}))
        << "a part that matches no field stays in the sort";
    EXPECT_FALSE(zeilen(d.List1[0]).contains(QStringLiteral("Journal.[Belegdatum]"))) << "compared in upper case";

    // Belegdatum is already sorted, so Belegnummer, Konto, Brutto and Kontoart remain and the last
    // row is 3.
    d.List1[0]->setCurrentRow(d.List1[0]->count() - 1);   // Konten.[Kontoart], the last
    d.Option1[1]->setChecked(true);
    // Adds the chosen field at the end of the sort, with the direction taken from the option
    // buttons.
    d.Command1[3]->click();
    EXPECT_EQ(d.List1[1]->item(d.List1[1]->count() - 1)->text(), QStringLiteral("Konten.[Kontoart] DESC"));
    EXPECT_EQ(d.List1[0]->currentItem()->text(), QStringLiteral("Journal.[Brutto]")) << "the last entry is chosen after the last";

    // Enter in the field list adds the chosen field.
    d.List1[0]->setCurrentRow(0);
    d.Option1[0]->setChecked(true);
    QTest::keyClick(d.List1[0], Qt::Key_Return);
    EXPECT_EQ(d.List1[1]->item(d.List1[1]->count() - 1)->text(), QStringLiteral("Journal.[Belegnummer] ASC"));

    // Delete removes the line; its field does not come back while the window is open.
    d.List1[1]->setCurrentRow(3);
    // The sort now reads Belegdatum, Unbekannt, Kontoart, Belegnummer, so row 3 is the line just
    // added.
    QTest::keyClick(d.List1[1], Qt::Key_Delete);
    EXPECT_EQ(zeilen(d.List1[1]), (QStringList{"journal.[belegdatum] DESC", "Unbekannt ASC", "Konten.[Kontoart] DESC"}));
    EXPECT_FALSE(zeilen(d.List1[0]).contains(QStringLiteral("Journal.[Belegnummer]")));
    // With the last line gone, the choice moves up to the new last line, row 2 of three.
    EXPECT_EQ(d.List1[1]->currentRow(), 2);

    d.Command1[1]->click();
    EXPECT_EQ(d.ErweiterteSortierung(), QStringLiteral("journal.[belegdatum] DESC, Unbekannt ASC, Konten.[Kontoart] DESC"));
}

TEST_F(SortierungTest, AbbruchUndSchließenGebenDieSortierungWieGegeben)
{
    // The blanks at both ends show that even a cancelled dialog returns the sort trimmed.
    const QString gegeben = QStringLiteral(" Journal.[Brutto] DESC ");
    // The three ways out are the cancel button, closing the window and Escape. Each needs a new
    // dialog, since the previous one has already ended.
    for (int weg = 0; weg < 3; ++weg) {
        Sortierung d;
        d.Einstellung(rs, QApplication::font(), gegeben);
        // The list is emptied first, so the sort returned after cancelling can only come from the
        // text given at the start.
        d.Command1[2]->click();   // "&Löschen" empties the sort
        EXPECT_EQ(d.List1[1]->count(), 0);
        if (weg == 0)
            d.Command1[0]->click();
        else if (weg == 1)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.SortAbbruch()) << weg;
        EXPECT_EQ(d.ErweiterteSortierung(), QStringLiteral("Journal.[Brutto] DESC")) << weg;
    }
    Sortierung leer;
    leer.Einstellung(rs, QApplication::font(), QString());
    EXPECT_EQ(leer.List1[1]->count(), 0);
    EXPECT_EQ(leer.List1[0]->count(), 5);
    // Accepting an empty sort is a valid result and must not be reported as a cancel.
    leer.Command1[1]->click();
    EXPECT_FALSE(leer.SortAbbruch());
    EXPECT_EQ(leer.ErweiterteSortierung(), QString());
}

TEST_F(SortierungTest, StatushilfeUndBildschirmfoto)
{
    Sortierung d;
    d.Einstellung(rs, QApplication::font(), QStringLiteral("Journal.[Belegdatum] DESC"));
    d.show();
    QApplication::setActiveWindow(&d);
    // The help text follows the keyboard focus, and widgets receive focus only in the active
    // window, hence the wait before the first setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
    d.Command1[3]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.Statusleiste->actions().first()->text(), QStringLiteral("Gewähltes Datenfeld der Sortierung hinzufügen"));
    d.List1[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.Statusleiste->actions().first()->text(), QStringLiteral("Momentane Sortierung, Zeile löschen<ENTF>"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("Sortierung")).isEmpty());
}

}  // namespace
