// Forward-only recordsets: inside a read snapshot their rows are read as MoveNext reaches them.
// They must show exactly what a snapshot of the same statement shows, keep showing the snapshot's
// rows when a write ends it halfway, and refuse every move that is not forward.
#include <gtest/gtest.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;

using daotest::feld;
using daotest::index;

// The rows from the current one to the last, values as text with their type.
std::vector<QStringList> restZeilen(Recordset& rs)
{
    // The rows are consumed: the loop starts at the current row without a MoveFirst and leaves the
    // recordset at Eof. That is why it also works on a forward-only recordset, and why a second
    // call on the same one returns nothing.
    std::vector<QStringList> zeilen;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList z;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Variant v = rs.Value(i);
            // The type name is part of the text, so two rows differ when a value has the same
            // digits but another Variant type, and a Null differs from an empty text.
            z << rs.Fields(i).Name() + QLatin1Char('=') + Variant::typeName(v.type()) + QLatin1Char(':') + v.toString();
        }
        zeilen.push_back(z);
    }
    return zeilen;
}

class DaoVorwaertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto j = db->CreateTableDef(QStringLiteral("Journal"));
        j->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
        j->AppendField(feld(QStringLiteral("Buchungstext"), dbText, 50));
        j->AppendField(feld(QStringLiteral("Brutto"), dbCurrency));
        j->AppendField(feld(QStringLiteral("EA"), dbBoolean));
        j->AppendField(feld(QStringLiteral("Belegdatum"), dbDate));
        j->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true));
        db->AppendTableDef(j);
        auto s = db->CreateTableDef(QStringLiteral("Splittbuchungen"));
        s->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
        s->AppendField(feld(QStringLiteral("LfdZeile"), dbInteger));
        s->AppendField(feld(QStringLiteral("Soll"), dbCurrency));
        s->AppendIndex(index(QStringLiteral("Buchen"), QStringLiteral("+LfdNr;+LfdZeile"), false, false));
        db->AppendTableDef(s);
        // The data gives the statements something to get wrong. Row 5 has a Null text, and EA is
        // true for even numbers. The day is at most 28, so it exists in every month. The dates do
        // not follow LfdNr: row 1 gets 2 February and row 36 gets 9 January, the earliest of all,
        // so ordering by Belegdatum really reorders the rows.
        for (int i = 1; i <= 40; ++i)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext, Brutto, EA, Belegdatum) VALUES (?, ?, ?, ?, ?)"),
                        dbFailOnError,
                        {Variant(int32_t(i)), i == 5 ? Variant() : Variant(QStringLiteral("Buchung %1").arg(i)),
                         Variant(Currency::fromRaw(int64_t(i) * 12345)), Variant(i % 2 == 0),
                         Variant(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28))});
        // Four of the 40 entries get two lines each, the second with a Null amount. The left join
        // therefore yields 44 rows: 36 entries with Null line fields and 8 with lines. In the
        // grouped statement the sum meets a Null in each group.
        for (int nr : {3, 8, 11, 30})
            for (int z = 1; z <= 2; ++z)
                db->Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, Soll) VALUES (?, ?, ?)"), dbFailOnError,
                            {Variant(int32_t(nr)), Variant(int16_t(z)), z == 1 ? Variant(Currency::fromRaw(50000)) : Variant()});
    }

    // Members are destroyed in reverse order: the database handle first, then the workspace, and
    // the directory holding the file last.
    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

// The statements cover different shapes: a join in which two result fields come from a column
// called LfdNr, computed fields, groups with aggregates, and a result without rows, since the
// numbers end at 40.
const char* const Anweisungen[] = {
    "SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
    "ORDER BY Belegdatum, Journal.LfdNr, LfdZeile",
    "SELECT LfdNr, Buchungstext, IIF(EA, Brutto, 0) AS Betrag, Brutto - 1 AS Weniger FROM Journal WHERE LfdNr > 4 ORDER BY Brutto DESC",
    "SELECT LfdNr, Sum(Soll) AS Summe, Count(*) AS N FROM Splittbuchungen GROUP BY LfdNr",
    "SELECT * FROM Journal WHERE LfdNr > 1000",
};

// Inside a read snapshot and outside one: the same fields with the same types, the same rows in
// the same order as a snapshot, and no other kind of move.
TEST_F(DaoVorwaertsTest, ZeigtDieZeilenDesSchnappschusses)
{
    for (bool imSchnappschuss : {true, false}) {
        std::optional<Lesetransaktion> lesen;
        // The optional keeps the read transaction open until the end of this pass. The recordsets
        // live in the inner loop, so they are gone before it ends. In the second pass it stays
        // empty and the same checks run without a snapshot.
        if (imSchnappschuss) lesen.emplace(*db);
        for (const char* sql : Anweisungen) {
            SCOPED_TRACE(std::string(sql) + (imSchnappschuss ? " im Schnappschuss" : ""));
            auto vor = db->OpenRecordset(QString::fromUtf8(sql), RecordsetTyp::ForwardOnly, dbReadOnly);
            auto bild = db->OpenRecordset(QString::fromUtf8(sql), RecordsetTyp::Snapshot, dbReadOnly);
            EXPECT_EQ(vor->Type(), RecordsetTyp::ForwardOnly);
            EXPECT_FALSE(vor->Updatable());
            ASSERT_EQ(vor->FieldCount(), bild->FieldCount());
            for (int i = 0; i < bild->FieldCount(); ++i) {
                EXPECT_EQ(vor->Fields(i).Name(), bild->Fields(i).Name());
                EXPECT_EQ(vor->Fields(i).Type(), bild->Fields(i).Type()) << bild->Fields(i).Name().toStdString();
            }
            EXPECT_EQ(vor->Bof(), bild->Bof());
            const std::vector<QStringList> erwartet = restZeilen(*bild);
            EXPECT_EQ(restZeilen(*vor), erwartet);
            // The count is compared only after the last row has been passed, because a
            // forward-only recordset may count just the rows it has reached. For the statement
            // without rows it is 0.
            EXPECT_EQ(vor->RecordCount(), long(erwartet.size()));
            // Standing at Eof, one more step is an error and not a silent no-op. This also holds
            // for the empty result, which is at Eof from the start.
            EXPECT_DAO_FEHLER(vor->MoveNext(), Fehlernummer::KeinAktuellerDatensatz);
        }
    }
}

// A write ends the snapshot halfway: the rows not yet passed are the snapshot's, not the changed ones.
TEST_F(DaoVorwaertsTest, SchreibenNachDerHaelfteLiestDenRestDesSchnappschusses)
{
    const QString sql = QStringLiteral("SELECT LfdNr, Buchungstext FROM Journal ORDER BY LfdNr");
    // Three ways to end the snapshot: 0 writes with single statements, 1 writes inside a
    // transaction of the workspace, 2 releases the read transaction and writes nothing.
    for (int art = 0; art < 3; ++art) {
        SCOPED_TRACE(art);
        // Held by pointer so that the third variant can end it in the middle of the test, while
        // the recordset is still open.
        auto lesen = std::make_unique<Lesetransaktion>(*db);
        auto rs = db->OpenRecordset(sql, RecordsetTyp::ForwardOnly, dbReadOnly);
        // Ten steps from row 1 lead to row 11, so rows 11 to 40 are still unread when the snapshot
        // ends.
        for (int i = 1; i <= 10; ++i) rs->MoveNext();
        EXPECT_EQ(rs->Value(0), Variant(int32_t(11)));
        if (art == 0) {
            db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'neu' WHERE LfdNr >= 11"), dbFailOnError);
            db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = 20"), dbFailOnError);
        } else if (art == 1) {
            ws.BeginTrans();
            db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'neu' WHERE LfdNr >= 11"), dbFailOnError);
            db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = 20"), dbFailOnError);
            ws.CommitTrans();
        } else {
            lesen.reset();  // the snapshot ends without a write
        }
        // All 40 rows are counted although the current one is the 11th, and although the first two
        // variants have deleted row 20. While a snapshot is still being read the count covers only
        // the rows reached, as the Requery test shows with its 1.
        EXPECT_EQ(rs->RecordCount(), 40);
        int nr = 11;
        for (; !rs->Eof(); rs->MoveNext(), ++nr) {
            ASSERT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(nr)));
            EXPECT_EQ(rs->Value(QStringLiteral("Buchungstext")), Variant(QStringLiteral("Buchung %1").arg(nr)));
        }
        // The counter ends at 41 only if every number from 11 to 40 came exactly once, including
        // the deleted row 20.
        EXPECT_EQ(nr, 41);
        rs->Close();
        lesen.reset();
        // The next pass expects the original texts, so they are rebuilt from the numbers, after
        // the recordset and the read transaction are closed. Row 5 loses its Null here, which does
        // not matter because only rows from 11 on are compared.
        db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'Buchung ' & LfdNr"), dbFailOnError);
        // Only the first two variants deleted row 20; in the third it still exists and inserting
        // it again would clash with the primary key. The other fields stay Null, as this test
        // reads just these two.
        if (art < 2)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (20, 'Buchung 20')"), dbFailOnError);
    }
}

// Two forward-only recordsets read side by side in one snapshot; Requery starts again at the first row.
TEST_F(DaoVorwaertsTest, ZweiNebeneinanderUndNeuAbfragen)
{
    Lesetransaktion lesen(*db);
    auto a = db->OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal ORDER BY LfdNr"), RecordsetTyp::ForwardOnly);
    auto b = db->OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal ORDER BY LfdNr DESC"), RecordsetTyp::ForwardOnly);
    // The opposite orders make a mix-up visible: in step 1 one stands on 1 and the other on 40, in
    // step 40 the reverse. Stepping them alternately shows that each keeps its own position.
    for (int i = 1; i <= 40; ++i) {
        ASSERT_FALSE(a->Eof());
        EXPECT_EQ(a->Value(0), Variant(int32_t(i)));
        EXPECT_EQ(b->Value(0), Variant(int32_t(41 - i)));
        a->MoveNext();
        b->MoveNext();
    }
    EXPECT_TRUE(a->Eof());
    EXPECT_TRUE(b->Eof());
    a->Requery();
    EXPECT_EQ(a->Value(0), Variant(int32_t(1)));
    // One row has been reached since the Requery, so the count starts again at 1 and does not keep
    // the 40 of the first run.
    EXPECT_EQ(a->RecordCount(), 1);
}

// Only forward: the first row may be made current while it is current, nothing else goes back.
TEST_F(DaoVorwaertsTest, NurVorwaerts)
{
    Lesetransaktion lesen(*db);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), RecordsetTyp::ForwardOnly);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(1)));
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    // Three steps from row 1 make row 4 current. From here on the first row is behind, so the
    // MoveFirst that was accepted above must now fail.
    rs->Move(3);
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(4)));
    EXPECT_DAO_FEHLER(rs->MoveFirst(), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->MovePrevious(), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->Move(-1), Fehlernummer::UngueltigeOperation);
    // MoveLast is refused too, although it would lead forward.
    EXPECT_DAO_FEHLER(rs->MoveLast(), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->SetAbsolutePosition(0), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->Bookmark(), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->FindFirst(QStringLiteral("LfdNr = 2")), Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(rs->Clone(), Fehlernummer::UngueltigeOperation);
    // Writing fails with another number than moving. The recordset was opened without dbReadOnly,
    // so it is the forward-only type itself that makes it read-only.
    EXPECT_DAO_FEHLER(rs->Edit(), Fehlernummer::NurLesen);
    EXPECT_DAO_FEHLER(rs->AddNew(), Fehlernummer::NurLesen);
    // None of the refused calls may have moved the recordset; it must still stand on row 4 for the
    // rows fetched next.
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(4)));
    // The result is ordered by field first and row second. Asking for 100 returns what is left,
    // rows 4 to 40, which makes 37, and leaves the recordset at Eof.
    const auto zeilen = rs->GetRows(100);
    ASSERT_EQ(zeilen.size(), size_t(rs->FieldCount()));
    EXPECT_EQ(zeilen[0].size(), 37u);
    EXPECT_TRUE(rs->Eof());
}

}  // namespace
