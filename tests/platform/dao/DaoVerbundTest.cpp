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

// A criteria may name a field by its table (or the table's alias in the statement), as the
// statement itself does, whether the recordset reads its rows on demand or whole.
TEST_F(DaoVerbundTest, SucheNenntFelderMitIhrerTabelle)
{
    struct Fall {
        const char* sql;
        const char* kriterium;
        long position;
    };
    const char* verbund = "SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON "
                          "Journal.LfdNr = Splittbuchungen.LfdNr ORDER BY Journal.LfdNr, LfdZeile";
    const char* konten = "SELECT Journal.LfdNr, Konten.Bezeichnung FROM Journal INNER JOIN Konten ON "
                         "Journal.Gegenkonto = Konten.KontoNr ORDER BY Journal.LfdNr";
    const std::vector<Fall> faelle = {
        {verbund, "Journal.LfdNr = 4", 4},
        {verbund, "[Journal.LfdNr] = 4", 4},
        {verbund, "Journal.LfdNr = 8 AND Splittbuchungen.LfdZeile = 2", 9},
        {verbund, "Journal.Buchungstext Is Null", 5},
        {verbund, "Splittbuchungen.Buchungstext = 'Zeile 3'", 14},
        {verbund, "LfdZeile = 3 OR [Splittbuchungen.Buchungstext] = 'Zeile 2'", 3},
        {konten, "Konten.Bezeichnung = 'Erlöse'", 2},
        {konten, "Bezeichnung = 'Erlöse' AND Journal.LfdNr > 3", 5},
        {"SELECT * FROM Journal ORDER BY LfdNr", "Journal.LfdNr = 4", 3},
        {"SELECT * FROM Journal ORDER BY LfdNr", "LfdNr = 4", 3},
        {"SELECT J.LfdNr, J.Buchungstext FROM Journal AS J ORDER BY J.LfdNr DESC", "J.LfdNr = 4", 8},
        {"SELECT Brutto AS Betrag, LfdNr FROM Journal ORDER BY LfdNr", "Betrag > 5 AND Journal.LfdNr < 6", 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kriterium);
        SCOPED_TRACE(f.sql);
        for (RecordsetTyp typ : {RecordsetTyp::Dynaset, RecordsetTyp::Snapshot}) {
            SCOPED_TRACE(int(typ));
            auto rs = db->OpenRecordset(QString::fromUtf8(f.sql), typ, dbReadOnly);
            rs->FindFirst(QString::fromUtf8(f.kriterium));
            ASSERT_FALSE(rs->NoMatch());
            EXPECT_EQ(rs->AbsolutePosition(), f.position);
        }
    }
    // A table the statement does not read is no field of it.
    auto rs = db->OpenRecordset(QString::fromUtf8(konten), RecordsetTyp::Dynaset, dbReadOnly);
    EXPECT_DAO_FEHLER(rs->FindFirst(QStringLiteral("Splittbuchungen.LfdZeile = 1")), Fehlernummer::ZuWenigParameter);
}

// A column read whole holds what its rows read one by one hold, in the same order, however the
// recordset addresses its rows. Rows changed since read as they are now, also where the change
// takes them out of the statement's conditions; a deleted row reads Null.
TEST_F(DaoVerbundTest, SpaltenwerteGleichenDenZeilenweiseGelesenen)
{
    const auto text = [](const Variant& v) { return Variant::typeName(v.type()) + QLatin1Char(':') + v.toString(); };
    // Every value of a column by moving through the rows; a row that is gone reads Null.
    const auto zeilenweise = [&](Recordset& rs, int spalte) {
        QStringList werte;
        auto klon = rs.Clone();
        if (klon->RecordCount() == 0) return werte;
        for (klon->MoveFirst(); !klon->Eof(); klon->MoveNext()) {
            try {
                werte << text(klon->Value(spalte));
            } catch (const Fehler& f) {
                EXPECT_EQ(f.Nummer, Fehlernummer::DatensatzGeloescht);
                werte << text(Variant::null());
            }
        }
        return werte;
    };
    const auto ganz = [&](Recordset& rs, int spalte) {
        QStringList werte;
        for (const Variant& v : rs.Spaltenwerte(spalte)) werte << text(v);
        return werte;
    };
    struct Fall {
        const char* quelle;
        RecordsetTyp typ;
        std::vector<Variant> werte;
    };
    const std::vector<Fall> faelle = {
        {"Journal", RecordsetTyp::Table, {}},
        {"Splittbuchungen", RecordsetTyp::Dynaset, {}},
        {"SELECT Buchungstext, Brutto * 2 AS Doppelt, LfdNr, Gegenkonto FROM Journal WHERE LfdNr > ? AND Gegenkonto = '4650' "
         "ORDER BY 2 DESC",
         RecordsetTyp::Dynaset, {Variant(int32_t(1))}},
        {"SELECT Journal.LfdNr, Splittbuchungen.LfdZeile, Journal.Gegenkonto, Konten.Bezeichnung FROM (Journal LEFT JOIN "
         "Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr) LEFT JOIN Konten ON Konten.KontoNr = Journal.Gegenkonto "
         "WHERE Journal.Gegenkonto = '4650' ORDER BY Journal.LfdNr DESC, LfdZeile",
         RecordsetTyp::Dynaset, {}},
        // A column read alone, and whole rows where the order needs an alias of the select list or
        // a table stands twice in the join.
        {"SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
         "WHERE Journal.Gegenkonto = '4650' ORDER BY Journal.LfdNr DESC, Splittbuchungen.LfdZeile DESC",
         RecordsetTyp::Dynaset, {}},
        {"SELECT Journal.LfdNr, Splittbuchungen.LfdZeile AS Zeile, Journal.Gegenkonto FROM Journal LEFT JOIN Splittbuchungen "
         "ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE Journal.Gegenkonto = '4650' ORDER BY Zeile DESC, Journal.LfdNr",
         RecordsetTyp::Dynaset, {}},
        {"SELECT A.LfdNr, B.LfdNr AS Nachfolger, B.Gegenkonto FROM Journal AS A LEFT JOIN Journal AS B ON B.LfdNr = A.LfdNr + 1 "
         "WHERE A.Gegenkonto = '4650' ORDER BY A.LfdNr",
         RecordsetTyp::Dynaset, {}},
        {"SELECT Gegenkonto, EA, Count(*) AS N, Sum(Brutto) AS Summe FROM Journal GROUP BY Gegenkonto, EA", RecordsetTyp::Snapshot, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.quelle);
        auto rs = db->OpenRecordset(QString::fromUtf8(f.quelle), f.typ, 0, f.werte);
        ASSERT_GT(rs->RecordCount(), 2);
        rs->SetAbsolutePosition(2);
        for (int i = 0; i < rs->FieldCount(); ++i) {
            SCOPED_TRACE(rs->Fields(i).Name().toStdString());
            const QStringList erwartet = zeilenweise(*rs, i);
            EXPECT_EQ(erwartet.size(), rs->RecordCount());
            EXPECT_EQ(ganz(*rs, i), erwartet);
        }
        EXPECT_EQ(rs->AbsolutePosition(), 2);
        EXPECT_DAO_FEHLER(rs->Spaltenwerte(rs->FieldCount()), Fehlernummer::ElementNichtGefunden);
    }
    // Booking 4 leaves the conditions, booking 7 is deleted, and booking 10 changes its text.
    std::vector<RecordsetPtr> offen;
    for (const Fall& f : faelle) offen.push_back(db->OpenRecordset(QString::fromUtf8(f.quelle), f.typ, 0, f.werte));
    db->Execute(QStringLiteral("UPDATE Journal SET Gegenkonto = '8400' WHERE LfdNr = 4"), dbFailOnError);
    db->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = 7"), dbFailOnError);
    db->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'geändert' WHERE LfdNr = 10"), dbFailOnError);
    for (size_t k = 0; k < offen.size(); ++k) {
        SCOPED_TRACE(faelle[k].quelle);
        for (int i = 0; i < offen[k]->FieldCount(); ++i) {
            SCOPED_TRACE(offen[k]->Fields(i).Name().toStdString());
            EXPECT_EQ(ganz(*offen[k], i), zeilenweise(*offen[k], i));
        }
    }
    // The single-table statement still lists booking 4 with its new account and booking 7 as Null.
    const std::vector<Variant> konten = offen[2]->Spaltenwerte(3);
    const std::vector<Variant> nummern = offen[2]->Spaltenwerte(2);
    ASSERT_EQ(konten.size(), nummern.size());
    bool vier = false, sieben = false;
    for (size_t i = 0; i < nummern.size(); ++i) {
        if (nummern[i] == Variant(int32_t(4))) vier = konten[i] == Variant(QStringLiteral("8400"));
        sieben = sieben || nummern[i].isNull();
    }
    EXPECT_TRUE(vier);
    EXPECT_TRUE(sieben);
}

}  // namespace
