// Recordsets over joins: a dynaset over a join of tables keeps only the row ids of its rows and
// reads a row's values when it becomes current. It must show exactly what the statement's rows
// read whole show, in the same order, for every kind of join the program writes.
#include <gtest/gtest.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;

using daotest::feld;
using daotest::index;

// Every row of a recordset, values as text with their type.
std::vector<QStringList> alleZeilen(Recordset& rs)
{
    std::vector<QStringList> zeilen;
    if (rs.RecordCount() == 0) return zeilen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList z;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Variant v = rs.Value(i);
            z << rs.Fields(i).Name() + QLatin1Char('=') + Variant::typeName(v.type()) + QLatin1Char(':') + v.toString();
        }
        zeilen.push_back(z);
    }
    return zeilen;
}

class DaoVerbundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto j = db->CreateTableDef(QStringLiteral("Journal"));
        j->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
        j->AppendField(feld(QStringLiteral("Buchungstext"), dbText, 50));
        j->AppendField(feld(QStringLiteral("Brutto"), dbCurrency));
        j->AppendField(feld(QStringLiteral("EA"), dbBoolean));
        j->AppendField(feld(QStringLiteral("Gegenkonto"), dbText, 10));
        j->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true));
        db->AppendTableDef(j);
        auto s = db->CreateTableDef(QStringLiteral("Splittbuchungen"));
        s->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
        s->AppendField(feld(QStringLiteral("LfdZeile"), dbInteger));
        s->AppendField(feld(QStringLiteral("KontoNr"), dbText, 10));
        s->AppendField(feld(QStringLiteral("Buchungstext"), dbText, 50));
        s->AppendField(feld(QStringLiteral("Soll"), dbCurrency));
        s->AppendIndex(index(QStringLiteral("Buchen"), QStringLiteral("+LfdNr;+LfdZeile"), false, false));
        db->AppendTableDef(s);
        auto k = db->CreateTableDef(QStringLiteral("Konten"));
        k->AppendField(feld(QStringLiteral("KontoNr"), dbText, 10));
        k->AppendField(feld(QStringLiteral("Bezeichnung"), dbText, 40));
        k->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+KontoNr"), true, true));
        db->AppendTableDef(k);
        for (int i = 1; i <= 12; ++i)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext, Brutto, EA, Gegenkonto) VALUES (?, ?, ?, ?, ?)"),
                        dbFailOnError,
                        {Variant(int32_t(i)), i == 5 ? Variant() : Variant(QStringLiteral("Buchung %1 O'Brien").arg(i)),
                         Variant(Currency::fromRaw(int64_t(i) * 12345)), Variant(i % 2 == 0),
                         Variant(i % 3 == 0 ? QStringLiteral("8400") : QStringLiteral("4650"))});
        // Bookings 3 and 8 are split over two lines, booking 11 over three.
        for (const auto& [nr, zeilen] : std::vector<std::pair<int, int>>{{3, 2}, {8, 2}, {11, 3}})
            for (int z = 1; z <= zeilen; ++z)
                db->Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Buchungstext, Soll) VALUES (?, ?, ?, ?, ?)"),
                            dbFailOnError,
                            {Variant(int32_t(nr)), Variant(int16_t(z)), Variant(z == 2 ? QStringLiteral("1200") : QStringLiteral("4650")),
                             Variant(QStringLiteral("Zeile %1").arg(z)), z == 1 ? Variant(Currency::fromRaw(50000)) : Variant()});
        for (const auto& [nr, name] : std::vector<std::pair<QString, QString>>{{"1200", "Bank"}, {"4650", "Bewirtung"}, {"8400", "Erlöse"}})
            db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, ?)"), dbFailOnError,
                        {Variant(nr), Variant(name)});
    }

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

// Each statement read on demand (dynaset) and read whole (snapshot): same fields, same rows in the
// same order, same values and types. The cases cover the joins the program's lists write and the
// statements that cannot be addressed by row ids (they are read whole either way).
TEST_F(DaoVerbundTest, ZeilenAufAbrufGleichenDenGanzGelesenen)
{
    struct Fall {
        const char* sql;
        std::vector<Variant> werte;
        long zeilen;
        bool aufAbruf = true;
    };
    const std::vector<Fall> faelle = {
        {"SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
         "ORDER BY Journal.LfdNr",
         {}, 16},
        {"SELECT Journal.LfdNr, Splittbuchungen.Soll FROM Journal INNER JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
         "ORDER BY Splittbuchungen.Soll DESC, Journal.LfdNr, LfdZeile",
         {}, 7},
        {"SELECT Journal.LfdNr, Konten.Bezeichnung, IIF(EA, Brutto, 0) AS Betrag FROM (Journal LEFT JOIN Splittbuchungen ON "
         "Journal.LfdNr = Splittbuchungen.LfdNr) LEFT JOIN Konten ON Konten.KontoNr = IIF(Splittbuchungen.KontoNr IS NULL, "
         "Journal.Gegenkonto, Splittbuchungen.KontoNr) WHERE (Journal.Buchungstext & Splittbuchungen.Buchungstext) LIKE ? "
         "ORDER BY Betrag DESC, Journal.LfdNr",
         {Variant(QStringLiteral("*o'brien*"))}, 15},
        {"SELECT J.LfdNr, S.LfdZeile, K.Bezeichnung FROM Journal AS J, Splittbuchungen S, Konten K WHERE J.LfdNr = S.LfdNr "
         "AND K.KontoNr = S.KontoNr ORDER BY J.LfdNr DESC, S.LfdZeile",
         {}, 7},
        {"SELECT Journal.LfdNr, Konten.KontoNr FROM Journal LEFT JOIN Konten ON Left(Journal.Gegenkonto, 2) = Left(Konten.KontoNr, 2) "
         "ORDER BY Journal.LfdNr",
         {}, 12},
        {"SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
         "WHERE (Journal.Buchungstext LIKE ?)",
         {Variant(QStringLiteral("*1*"))}, 6},
        {"SELECT Journal.LfdNr, Splittbuchungen.LfdZeile AS Zeile FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
         "Splittbuchungen.LfdNr ORDER BY 2 DESC, 1",
         {}, 16},
        {"SELECT Journal.LfdNr, Splittbuchungen.LfdZeile AS Zeile FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
         "Splittbuchungen.LfdNr WHERE Zeile IS NULL OR Zeile > 1 ORDER BY Zeile, Journal.LfdNr DESC",
         {}, 13},
        // Read whole: grouped, distinct, a sub-query in FROM, a parameter in the condition of the join.
        {"SELECT Journal.LfdNr, Count(*) AS N FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
         "GROUP BY Journal.LfdNr ORDER BY Journal.LfdNr",
         {}, 12, false},
        {"SELECT DISTINCT Gegenkonto FROM Journal INNER JOIN Konten ON Konten.KontoNr = Journal.Gegenkonto ORDER BY Gegenkonto", {}, 2, false},
        {"SELECT T.LfdNr, Konten.Bezeichnung FROM (SELECT * FROM Journal WHERE EA) AS T LEFT JOIN Konten ON Konten.KontoNr = "
         "T.Gegenkonto ORDER BY T.LfdNr",
         {}, 6, false},
        {"SELECT Journal.LfdNr, Splittbuchungen.LfdZeile FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
         "Splittbuchungen.LfdNr AND Splittbuchungen.LfdZeile = ? ORDER BY Journal.LfdNr",
         {Variant(int16_t(2))}, 12, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        auto abruf = db->OpenRecordset(QString::fromUtf8(f.sql), RecordsetTyp::Dynaset, 0, f.werte);
        auto ganz = db->OpenRecordset(QString::fromUtf8(f.sql), RecordsetTyp::Snapshot, 0, f.werte);
        EXPECT_EQ(abruf->RecordCount(), f.zeilen);
        EXPECT_FALSE(abruf->Updatable());
        ASSERT_EQ(abruf->FieldCount(), ganz->FieldCount());
        for (int i = 0; i < ganz->FieldCount(); ++i) {
            EXPECT_EQ(abruf->Fields(i).Name(), ganz->Fields(i).Name());
            EXPECT_EQ(abruf->Fields(i).Type(), ganz->Fields(i).Type()) << ganz->Fields(i).Name().toStdString();
        }
        EXPECT_EQ(alleZeilen(*abruf), alleZeilen(*ganz));
        // Read on demand, the rows are gone once the bookings are deleted; read whole, they stay.
        ws.BeginTrans();
        db->Execute(QStringLiteral("DELETE FROM Journal"), dbFailOnError);
        abruf->MoveFirst();
        if (f.aufAbruf)
            EXPECT_DAO_FEHLER(abruf->Value(0), Fehlernummer::DatensatzGeloescht);
        else
            EXPECT_FALSE(abruf->Value(0).isNull());
        ws.Rollback();
    }
}

// Rows are read when they become current: a change after opening shows, a deleted row reports
// 3167, bookmarks hold across clones, Find works on the join's own column names and Requery
// takes in new rows.
TEST_F(DaoVerbundTest, ZeilenWerdenBeimAbrufGelesen)
{
    const QString sql = QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON "
                                       "Journal.LfdNr = Splittbuchungen.LfdNr ORDER BY Journal.LfdNr, LfdZeile");
    auto rs = db->OpenRecordset(sql, RecordsetTyp::Dynaset, dbReadOnly);
    auto bild = db->OpenRecordset(sql, RecordsetTyp::Snapshot, dbReadOnly);
    ASSERT_EQ(rs->RecordCount(), 16);
    db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'geändert' WHERE LfdNr = 4"), dbFailOnError);
    rs->FindFirst(QStringLiteral("[Journal.LfdNr] = 4"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(rs->Value(QStringLiteral("Journal.Buchungstext")), Variant(QStringLiteral("geändert")));
    bild->SetAbsolutePosition(4);
    EXPECT_EQ(bild->Value(QStringLiteral("Journal.Buchungstext")), Variant(QStringLiteral("Buchung 4 O'Brien")));

    // The current row changed by a statement is read again.
    db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'wieder' WHERE LfdNr = 4"), dbFailOnError);
    EXPECT_EQ(rs->Value(QStringLiteral("Journal.Buchungstext")), Variant(QStringLiteral("wieder")));

    rs->FindNext(QStringLiteral("KontoNr = '1200'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("Journal.LfdNr")), Variant(int32_t(8)));
    const QByteArray marke = rs->Bookmark();
    auto klon = rs->Clone();
    klon->SetBookmark(marke);
    EXPECT_EQ(klon->Value(QStringLiteral("LfdZeile")), Variant(int16_t(2)));
    EXPECT_EQ(klon->Value(QStringLiteral("Splittbuchungen.Buchungstext")), Variant(QStringLiteral("Zeile 2")));
    EXPECT_EQ(klon->RecordCount(), 16);

    db->Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = 8 AND LfdZeile = 2"), dbFailOnError);
    EXPECT_DAO_FEHLER(klon->Value(QStringLiteral("KontoNr")), Fehlernummer::DatensatzGeloescht);
    klon->MoveNext();
    EXPECT_EQ(klon->Value(QStringLiteral("Journal.LfdNr")), Variant(int32_t(9)));
    EXPECT_TRUE(klon->Value(QStringLiteral("LfdZeile")).isNull());

    db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (13, 'neu')"), dbFailOnError);
    EXPECT_EQ(rs->RecordCount(), 16);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 16);  // one line less, one booking more
    rs->MoveLast();
    EXPECT_EQ(rs->Value(QStringLiteral("Journal.Buchungstext")), Variant(QStringLiteral("neu")));
    EXPECT_DAO_FEHLER(rs->Edit(), Fehlernummer::NurLesen);
}

}  // namespace
