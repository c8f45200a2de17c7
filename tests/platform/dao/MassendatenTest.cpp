// The bulk paths of the layer: the forward reader gives every row as the file holds it and ends a
// table only where the engine says it ends (an error midway is thrown, never taken for the end);
// the write statement bound row by row copies those values back unchanged inside a transaction;
// every error keeps the number the layer gives it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Massendaten.h"
#include "platform/dao/Transaktion.h"
#include "testutil.h"

namespace {

using namespace dao;
using daotest::feld;
using daotest::fehlerNummer;
using daotest::index;

class MassendatenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        for (const QString& name : {QStringLiteral("Quelle"), QStringLiteral("Ziel \"neu\"")}) {
            auto t = db->CreateTableDef(name);
            t->AppendField(feld(QStringLiteral("Nr"), dbLong));
            t->AppendField(feld(QStringLiteral("Text"), dbText, 50));
            t->AppendField(feld(QStringLiteral("Betrag"), dbCurrency));
            t->AppendField(feld(QStringLiteral("Zahl"), dbDouble));
            t->AppendField(feld(QStringLiteral("Datum"), dbDate));
            t->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+Nr"), true, true));
            db->AppendTableDef(t);
        }
        for (int i = 1; i <= 30; ++i)
            db->Execute(QStringLiteral("INSERT INTO Quelle (Nr, Text, Betrag, Zahl, Datum) VALUES (?, ?, ?, ?, ?)"), dbFailOnError,
                        {Variant(int32_t(i)), i == 2 ? Variant() : Variant(QStringLiteral("Bü\"ro %1").arg(i)),
                         i == 2 ? Variant() : Variant(Currency::fromRaw(int64_t(i) * -12345)), Variant(i / 4.0),
                         Variant(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28))});
    }

    QString Lesen(const QString& tabelle)
    {
        QString t;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [") + tabelle + QStringLiteral("] ORDER BY Nr"), RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->FieldCount(); ++i)
                t += Variant::typeName(rs->Value(i).type()) + u':' + rs->Value(i).toString() + u'|';
            t += u'\n';
        }
        return t;
    }

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

TEST_F(MassendatenTest, CopiesRowsAsTheFileHoldsThem)
{
    EXPECT_EQ(NameSql(QStringLiteral("Ziel \"neu\"")), QStringLiteral("\"Ziel \"\"neu\"\"\""));
    Vorwaertsleser r(*db, QStringLiteral("SELECT Nr, Text, Betrag, Zahl, Datum FROM ") + NameSql(QStringLiteral("Quelle")) + QStringLiteral(" WHERE Nr >= ? ORDER BY Nr"),
                     {Variant(int32_t(1))});
    ASSERT_EQ(r.Spaltenzahl(), 5);
    Masseneinfuegung w(*db, QStringLiteral("INSERT INTO ") + NameSql(QStringLiteral("Ziel \"neu\"")) + QStringLiteral(" VALUES (?1, ?2, ?3, ?4, ?5)"));
    Transaktion t(ws);
    int zeilen = 0;
    while (r.Weiter()) {
        ++zeilen;
        if (zeilen == 1) {
            EXPECT_EQ(r.Wert(0).art, Zellwert::Art::Ganzzahl);
            EXPECT_EQ(r.Wert(1).art, Zellwert::Art::Text);
            EXPECT_EQ(QString::fromUtf8(r.Wert(1).text), QStringLiteral("Bü\"ro 1"));
            EXPECT_EQ(r.Wert(2).art, Zellwert::Art::Gleitkomma);
            EXPECT_EQ(r.AlsText(0).toByteArray(), QByteArray("1"));
            EXPECT_TRUE(r.Wert(5).IstNull());   // past the row's columns
        }
        if (zeilen == 2) {
            EXPECT_TRUE(r.Wert(1).IstNull());
            EXPECT_TRUE(r.AlsText(1).isEmpty());
        }
        for (int i = 1; i <= 4; ++i)
            w.Binden(i, r.Wert(i - 1));
        // An amount goes in as the layer stores amounts.
        if (!r.Wert(2).IstNull())
            w.Binden(3, Currency::fromRaw(int64_t(r.Wert(0).ganzzahl) * -12345));
        w.Binden(5, r.Wert(4));
        EXPECT_EQ(w.Ausfuehren(), 1);
    }
    EXPECT_EQ(zeilen, 30);
    EXPECT_FALSE(r.Weiter());   // and stays at the end
    t.Commit();
    const QString quelle = Lesen(QStringLiteral("Quelle"));
    EXPECT_EQ(quelle.count(u'\n'), 30);
    EXPECT_EQ(Lesen(QStringLiteral("Ziel \"neu\"")), quelle);

    // A statement of its own: the view is there afterwards.
    Transaktion t2(ws);
    AnweisungAusfuehren(*db, QStringLiteral("CREATE VIEW ") + NameSql(QStringLiteral("Sicht")) + QStringLiteral(" AS SELECT Nr FROM Quelle"));
    t2.Commit();
    Vorwaertsleser v(*db, QStringLiteral("SELECT count(*) FROM Sicht"));
    ASSERT_TRUE(v.Weiter());
    EXPECT_EQ(v.Wert(0).ganzzahl, 30);
}

TEST_F(MassendatenTest, ErrorsKeepTheLayersNumbers)
{
    const std::pair<const char*, int> lesen[] = {
        {"SELECT Nichtda FROM Quelle", Fehlernummer::ZuWenigParameter},
        {"SELECT Nr FROM Nichtda", Fehlernummer::TabelleFehlt},
        {"SELECT Nr FROM Quelle WHERE", Fehlernummer::SyntaxfehlerAusdruck},
        {"DELETE FROM Quelle", Fehlernummer::UngueltigeOperation},   // the reader only reads
        {"SELECT Nr FROM Quelle; DELETE FROM Quelle", 3142},
    };
    for (const auto& [sql, nr] : lesen)
        EXPECT_EQ(fehlerNummer([&] { Vorwaertsleser(*db, QString::fromUtf8(sql)); }), nr) << sql;
    EXPECT_EQ(fehlerNummer([&] { Vorwaertsleser(*db, QStringLiteral("SELECT Nr FROM Quelle WHERE Nr > ?")); }), Fehlernummer::ZuWenigParameter);
    EXPECT_EQ(fehlerNummer([&] { Masseneinfuegung(*db, QStringLiteral("SELECT Nr FROM Quelle")); }), Fehlernummer::UngueltigeOperation);

    Masseneinfuegung w(*db, QStringLiteral("INSERT INTO Quelle (Nr) VALUES (?1)"));
    EXPECT_EQ(fehlerNummer([&] { w.Binden(2, 1.0); }), Fehlernummer::ZuWenigParameter);
    w.Binden(1, 100.0);
    // Outside a transaction a bulk write could not be undone as a whole: refused, nothing written.
    EXPECT_EQ(fehlerNummer([&] { w.Ausfuehren(); }), Fehlernummer::KeineTransaktion);
    {
        Transaktion t(ws);
        w.Binden(1, 100.0);
        EXPECT_EQ(w.Ausfuehren(), 1);
        w.Binden(1, 1.0);
        EXPECT_EQ(fehlerNummer([&] { w.Ausfuehren(); }), Fehlernummer::DoppelterSchluessel);
        // An amount beyond 900 000 000 000 cannot be stored exactly.
        EXPECT_EQ(fehlerNummer([&] { w.Binden(1, Currency::fromRaw(int64_t(9000000000010000))); }), Fehlernummer::NumerischerUeberlauf);
    }   // rolled back
    {
        Vorwaertsleser n(*db, QStringLiteral("SELECT count(*) FROM Quelle"));
        ASSERT_TRUE(n.Weiter());
        EXPECT_EQ(n.Wert(0).ganzzahl, 30);
        EXPECT_FALSE(n.Weiter());
    }

    // An error midway (here the engine interrupted after some rows) is thrown, never the end.
    {
        int schritte = 0;
        Vorwaertsleser r(*db, QStringLiteral("SELECT Nr, Text FROM Quelle ORDER BY Nr"));
        ASSERT_TRUE(r.Weiter());
        sqlite3_progress_handler(db->Handle(), 1, [](void* z) { return int(++*static_cast<int*>(z) > 20); }, &schritte);
        int zeilen = 1;
        const int nr = fehlerNummer([&] {
            while (r.Weiter())
                ++zeilen;
        });
        sqlite3_progress_handler(db->Handle(), 0, nullptr, nullptr);
        EXPECT_NE(nr, 0) << "the table ended after " << zeilen << " rows without an error";
        EXPECT_LT(zeilen, 30);
        EXPECT_FALSE(r.Weiter());
    }

    // Another station holds the file: 3218 once the lock timeout has passed.
    Workspace ws2;
    DatabasePtr db2 = ws2.OpenDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
    ASSERT_EQ(sqlite3_exec(db2->Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ws.SetLockTimeout(100);
    EXPECT_EQ(fehlerNummer([&] {
                  Vorwaertsleser r(*db, QStringLiteral("SELECT Nr FROM Quelle"));
                  r.Weiter();
              }),
              Fehlernummer::Gesperrt);
    sqlite3_exec(db2->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);

    // Once the database is closed.
    Vorwaertsleser r(*db, QStringLiteral("SELECT Nr FROM Quelle"));
    db->Close();
    EXPECT_EQ(fehlerNummer([&] { r.Weiter(); }), Fehlernummer::ObjektUngueltig);
}

}  // namespace
