// Statements over one table that order or group by the number or the alias of a column: the
// numbers count the columns of the statement's own select list and the aliases name its items,
// whatever the recordset reads beside them, or in their place, to address its rows.
#include <gtest/gtest.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace dao;

// A row's values joined by "|".
QString zeile(const Recordset& rs)
{
    QStringList werte;
    for (int i = 0; i < rs.FieldCount(); ++i) werte << rs.Value(i).toString();
    return werte.join(QLatin1Char('|'));
}

QStringList alleZeilen(Recordset& rs)
{
    QStringList zeilen;
    for (; !rs.Eof(); rs.MoveNext()) zeilen << zeile(rs);
    return zeilen;
}

struct Fall {
    const char* sql;
    std::vector<Variant> werte;
    QStringList zeilen;
};

QStringList l(std::initializer_list<const char*> z)
{
    QStringList r;
    for (const char* s : z) r << QString::fromUtf8(s);
    return r;
}

class DaoSpaltennummerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto t = db->CreateTableDef(QStringLiteral("Werte"));
        t->AppendField(daotest::feld(QStringLiteral("Name"), dbText, 10));
        t->AppendField(daotest::feld(QStringLiteral("Wert"), dbLong));
        t->AppendField(daotest::feld(QStringLiteral("Art"), dbText, 1));
        t->AppendIndex(daotest::index(QStringLiteral("PrimaryKey"), QStringLiteral("+Name"), true, true));
        db->AppendTableDef(t);
        // Stored in an order that is neither the order of a column nor its reverse.
        for (const auto& [name, wert, art] : std::vector<std::tuple<const char*, int, const char*>>{
                 {"c", 2, "X"}, {"a", 5, "Y"}, {"d", 1, "X"}, {"b", 4, "Y"}})
            db->Execute(QStringLiteral("INSERT INTO Werte (Name, Wert, Art) VALUES (?, ?, ?)"), dbFailOnError,
                        {Variant(QString::fromUtf8(name)), Variant(int32_t(wert)), Variant(QString::fromUtf8(art))});
    }

    // Each statement read as a dynaset, a snapshot (also inside a transaction) and forward only,
    // by position and by Find, gives the rows of its case in their order.
    void allePrüfen(const std::vector<Fall>& faelle);

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

TEST_F(DaoSpaltennummerTest, OrderAndGroupByNumberCountTheSelectList)
{
    const std::vector<Fall> faelle = {
        {"SELECT Name, Wert FROM Werte ORDER BY 2", {}, l({"d|1", "c|2", "b|4", "a|5"})},
        {"SELECT Name, Wert FROM Werte ORDER BY 1 DESC", {}, l({"d|1", "c|2", "b|4", "a|5"})},
        {"SELECT Wert, Name FROM Werte ORDER BY 2 DESC", {}, l({"1|d", "2|c", "4|b", "5|a"})},
        {"SELECT * FROM Werte ORDER BY 3, 1", {}, l({"c|2|X", "d|1|X", "a|5|Y", "b|4|Y"})},
        {"SELECT W.Name, W.Wert FROM Werte AS W WHERE W.Wert > ? ORDER BY 2 DESC", {Variant(int32_t(1))},
         l({"a|5", "b|4", "c|2"})},
        {"SELECT Art, Sum(Wert) AS Summe FROM Werte GROUP BY 1 ORDER BY 2 DESC", {}, l({"Y|9", "X|3"})},
        {"SELECT Art, Count(*) AS Anzahl FROM Werte GROUP BY 1 ORDER BY 1", {}, l({"X|2", "Y|2"})},
    };
    allePrüfen(faelle);
}

// An alias of the select list orders and filters by its item, also where it hides a column of the
// same name; a list of plain columns orders by the columns.
TEST_F(DaoSpaltennummerTest, AliasesOfTheSelectListNameTheirItems)
{
    const std::vector<Fall> faelle = {
        {"SELECT Name, Wert * 2 AS Doppelt FROM Werte ORDER BY Doppelt", {}, l({"d|2", "c|4", "b|8", "a|10"})},
        {"SELECT Name AS Wert, Wert AS Nummer FROM Werte ORDER BY Wert DESC", {}, l({"d|1", "c|2", "b|4", "a|5"})},
        {"SELECT Name, Wert + 10 AS Mehr FROM Werte WHERE Mehr > 11 ORDER BY Mehr", {}, l({"c|12", "b|14", "a|15"})},
        {"SELECT W.*, Name FROM Werte AS W WHERE Art = 'X' ORDER BY W.Wert DESC", {}, l({"c|2|X|c", "d|1|X|d"})},
        {"SELECT Werte.Wert, Art FROM Werte ORDER BY Art DESC, Name", {}, l({"5|Y", "4|Y", "2|X", "1|X"})},
        {"SELECT ? AS Marke, Name FROM Werte WHERE Wert > ? ORDER BY Name", {Variant(QStringLiteral("m")), Variant(int32_t(1))},
         l({"m|a", "m|b", "m|c"})},
    };
    allePrüfen(faelle);
}

void DaoSpaltennummerTest::allePrüfen(const std::vector<Fall>& faelle)
{
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        const QString sql = QString::fromUtf8(f.sql);
        for (RecordsetTyp typ : {RecordsetTyp::Dynaset, RecordsetTyp::Snapshot, RecordsetTyp::ForwardOnly}) {
            SCOPED_TRACE(int(typ));
            auto rs = db->OpenRecordset(sql, typ, 0, f.werte);
            EXPECT_EQ(alleZeilen(*rs), f.zeilen);
        }
        // Inside a transaction a snapshot reads its rows along with their addresses.
        ws.BeginTrans();
        auto rs = db->OpenRecordset(sql, RecordsetTyp::Snapshot, 0, f.werte);
        EXPECT_EQ(alleZeilen(*rs), f.zeilen);
        ws.Rollback();
        // Find and the absolute position go by the same order.
        auto dyn = db->OpenRecordset(sql, RecordsetTyp::Dynaset, 0, f.werte);
        for (long i = 0; i < f.zeilen.size(); ++i) {
            dyn->SetAbsolutePosition(i);
            EXPECT_EQ(zeile(*dyn), f.zeilen[i]);
        }
        bool mitName = false;
        for (int i = 0; i < dyn->FieldCount(); ++i) mitName = mitName || dyn->Fields(i).Name() == QLatin1String("Name");
        if (mitName) {
            dyn->FindFirst(QStringLiteral("Name = 'c'"));
            ASSERT_FALSE(dyn->NoMatch());
            const long p = dyn->AbsolutePosition();
            ASSERT_TRUE(p >= 0 && p < f.zeilen.size()) << p;
            EXPECT_EQ(dyn->Value(QStringLiteral("Name")).toString(), QStringLiteral("c"));
            EXPECT_EQ(zeile(*dyn), f.zeilen[p]);
        }
        // Queried again, the rows keep their order.
        dyn->Requery();
        EXPECT_EQ(alleZeilen(*dyn), f.zeilen);
    }
}

// The order by number holds for the rows a dynaset edits and adds: a changed row keeps its place
// until the recordset is queried again, which puts it where its new value belongs.
TEST_F(DaoSpaltennummerTest, EditedRowsFollowTheNumberedOrderOnRequery)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Name, Wert FROM Werte ORDER BY 2"), RecordsetTyp::Dynaset);
    ASSERT_TRUE(rs->Updatable());
    rs->MoveFirst();
    ASSERT_EQ(zeile(*rs), QStringLiteral("d|1"));
    rs->Edit();
    rs->SetValue(QStringLiteral("Wert"), Variant(int32_t(9)));
    rs->Update();
    rs->Requery();
    EXPECT_EQ(alleZeilen(*rs), (QStringList{QStringLiteral("c|2"), QStringLiteral("b|4"), QStringLiteral("a|5"), QStringLiteral("d|9")}));
}

}  // namespace
