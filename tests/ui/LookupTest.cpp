/*
 * Checks that a combo box and a list bind rows of an account table, and that an account number
 * gets completed with its name. For each test the fixture builds a new database with three
 * accounts and publishes an indexed table recordset in the global client state. KontoAnzeigeSetzen
 * is handed only the combo, so that global has to be filled before a test body runs. The controls
 * themselves are filled from separate, sorted queries on the same database.
 */
#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "testutil.h"
#include "ui/GridAllgemein.h"

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto td = db->CreateTableDef(QStringLiteral("Konten"));
        td->AppendField(dao::Field(QStringLiteral("KontoNr"), dao::dbText, 10));
        td->AppendField(dao::Field(QStringLiteral("Bezeichnung"), dao::dbText, 50));
        dao::Index pk(QStringLiteral("PrimaryKey"));
        pk.Primary = true;
        pk.Unique = true;
        pk.SetFields(QStringLiteral("KontoNr"));
        td->Indexes().push_back(pk);
        db->AppendTableDef(td);
        // Inserted out of number order, so finding "1000" as the first item shows that the query's
        // sorting reaches the control.
        for (const auto& [nr, name] : {std::pair{"1200", "Bank"}, std::pair{"1000", "Kasse"}, std::pair{"8400", "Erlöse 19 %"}})
            db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, ?)"), dao::dbFailOnError,
                        {Variant(QString::fromUtf8(nr)), Variant(QString::fromUtf8(name))});
        tabelle = db->OpenRecordset(QStringLiteral("Konten"), dao::RecordsetTyp::Table);
        tabelle->SetIndex(QStringLiteral("PrimaryKey"));
        OffenerMandant().KontenTabelle = tabelle;
    }
    // The global outlives the fixture, so its reference is dropped before the database and the
    // temporary directory are destroyed.
    void TearDown() override { OffenerMandant().KontenTabelle.reset(); }
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr tabelle;
};

TEST_F(LookupTest, ComboShowsATableAndBindsTheChosenRow)
{
    TDBCombo liste;
    liste.ListField = QStringLiteral("KontoNr");
    liste.BoundColumn = QStringLiteral("KontoNr");
    liste.DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr")));
    ASSERT_EQ(liste.count(), 3);
    EXPECT_EQ(liste.Tabelle()->model()->columnCount(), 2) << "the popup shows every column";
    EXPECT_EQ(liste.itemText(0), QStringLiteral("1000"));
    liste.SetBoundText(QStringLiteral("1200"));
    EXPECT_EQ(liste.BoundText(), QStringLiteral("1200"));
    // Choosing a row from code does not count as a user's change.
    EXPECT_FALSE(liste.DataChanged);

    KontoAnzeigeSetzen(liste);
    EXPECT_EQ(liste.Text(), QStringLiteral("1200 Bank"));
    EXPECT_FALSE(liste.DataChanged);
    // A typed number without a bound row is looked up by its text; an unknown one stays.
    liste.setCurrentIndex(-1);
    liste.SetText(QStringLiteral("8400"));
    KontoAnzeigeSetzen(liste);
    EXPECT_EQ(liste.Text(), QStringLiteral("8400 Erlöse 19 %"));
    liste.setCurrentIndex(-1);
    liste.SetText(QStringLiteral("9999"));
    // Raised by hand, so the failed lookup of 9999 is shown to leave the flag as well as the text
    // alone.
    liste.DataChanged = true;
    KontoAnzeigeSetzen(liste);
    EXPECT_EQ(liste.Text(), QStringLiteral("9999"));
    EXPECT_TRUE(liste.DataChanged);
}

TEST_F(LookupTest, ListBindsItsBoundColumn)
{
    TDBList liste;
    liste.DatenQuelleSetzen(db->OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY Bezeichnung")), QStringLiteral("Bezeichnung"),
                            QStringLiteral("KontoNr"));
    ASSERT_EQ(liste.count(), 3);
    EXPECT_EQ(liste.item(0)->text(), QStringLiteral("Bank"));
    EXPECT_EQ(liste.BoundText(), QString());
    // Sorted by name the rows are Bank, Erlöse, Kasse, so row 2 is Kasse and yields its number
    // 1000.
    liste.setCurrentRow(2);
    EXPECT_EQ(liste.BoundText(), QStringLiteral("1000"));
}

}  // namespace
