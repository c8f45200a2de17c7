// Transactions whose undo pages outgrow the memory kept for them, so that the rest goes to a
// temporary file: a nested level over a table of several megabytes undone and kept, and the
// change of a field of such a table inside the caller's transaction, undone and kept.
#include <gtest/gtest.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "testutil.h"

namespace {

using namespace dao;

// 20 000 rows of 250 characters with an index over the text: about 10 MB of table and index
// pages, far more than the memory for the undo pages of one nested transaction.
class GrosseTransaktionTest : public ::testing::Test {
protected:
    static constexpr int Zeilen = 20000;

    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("Gross.mdb")));
        auto td = db->CreateTableDef(QStringLiteral("Journal"));
        td->AppendField(daotest::feld(QStringLiteral("Nr"), dbLong));
        td->AppendField(daotest::feld(QStringLiteral("Text"), dbText, 255));
        td->AppendIndex(daotest::index(QStringLiteral("PrimaryKey"), QStringLiteral("+Nr"), true, true));
        td->AppendIndex(daotest::index(QStringLiteral("Text"), QStringLiteral("+Text;+Nr"), true, false));
        db->AppendTableDef(td);
        auto q = db->CreateQueryDef(QStringLiteral("INSERT INTO Journal (Nr, Text) VALUES (?, ?)"));
        ws.BeginTrans();
        for (int i = 0; i < Zeilen; ++i)
            q->Execute({Variant(int32_t(i)), Variant(QString::number(i).rightJustified(6, u'0') + QString(244, QChar(u'a' + i % 26)))});
        ws.CommitTrans();
        vorher = stand();
    }

    // Rows, their numbers, the texts' lengths and a checksum of the texts' first characters, and
    // what the index over the text finds; the same text means the same rows.
    QString stand()
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*), Sum(Nr), Sum(Len(Text)), Sum(Val(Left(Text, 6))), "
                                                   "Max(Text) FROM Journal"),
                                    RecordsetTyp::Snapshot);
        QStringList s;
        for (int i = 0; i < 5; ++i) s << rs->Value(i).toString().left(12);
        auto ix = db->OpenRecordset(QStringLiteral("Journal"));
        ix->SetIndex(QStringLiteral("Text"));
        ix->MoveLast();
        s << ix->Value(QStringLiteral("Nr")).toString();
        return s.join(u'|');
    }

    int32_t textgroesse() { return db->TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Text")).Size(); }

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
    QString vorher;
};

TEST_F(GrosseTransaktionTest, VerschachtelteEbeneUeberVieleSeitenWirdZurueckgenommenUndBehalten)
{
    ws.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Journal (Nr, Text) VALUES (-1, 'außen')"), dbFailOnError);
    const QString mitAussen = stand();
    // Every page of the table and of both indexes changes inside the nested level.
    ws.BeginTrans();
    db->Execute(QStringLiteral("UPDATE Journal SET Text = 'x' & Text WHERE Nr >= 0"), dbFailOnError);
    EXPECT_NE(stand(), mitAussen);
    ws.Rollback();
    EXPECT_EQ(stand(), mitAussen);
    // The same change kept by the nested level and by the outer one.
    ws.BeginTrans();
    db->Execute(QStringLiteral("UPDATE Journal SET Text = 'x' & Text WHERE Nr >= 0"), dbFailOnError);
    ws.CommitTrans();
    ws.CommitTrans();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal WHERE Text LIKE 'x0*'"), RecordsetTyp::Snapshot);
    EXPECT_EQ(rs->Value(0).toLong(), Zeilen);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal"), RecordsetTyp::Snapshot)->Value(0).toLong(), Zeilen + 1);
}

TEST_F(GrosseTransaktionTest, FeldaenderungInDerTransaktionDesAufrufersUeberVieleSeiten)
{
    // On the shared connection, and on one that holds the file alone (as the change of field
    // lengths opens it).
    for (const bool exklusiv : {false, true}) {
        SCOPED_TRACE(exklusiv ? "exklusiv" : "geteilt");
        const int32_t groesse = exklusiv ? 252 : 250;   // the texts have 250 characters
        if (exklusiv) {
            db->Close();
            db = ws.OpenDatabase(dir.file(QStringLiteral("Gross.mdb")), true, false);
        }
        const int32_t alt = textgroesse();
        // Undone with the caller's transaction: the table as before, with its old size.
        {
            Transaktion t(ws);
            db->TableDefs(QStringLiteral("Journal"))->AlterField(QStringLiteral("Text"), dbText, groesse);
            EXPECT_EQ(textgroesse(), groesse);
            t.Rollback();
        }
        EXPECT_EQ(textgroesse(), alt);
        EXPECT_EQ(stand(), vorher);
        // Kept: the same rows, found through the rebuilt index.
        {
            Transaktion t(ws);
            db->TableDefs(QStringLiteral("Journal"))->AlterField(QStringLiteral("Text"), dbText, groesse);
            t.Commit();
        }
        EXPECT_EQ(textgroesse(), groesse);
        EXPECT_EQ(stand(), vorher);
    }
}

}  // namespace
