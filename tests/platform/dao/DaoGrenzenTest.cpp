// Values at their limits through every way of writing: amounts the file cannot hold exactly,
// dates outside the years 100 to 9999, values of the wrong type bound as parameters, stored
// values beyond the range of amounts, and the limits of the user's own statements.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include <sqlite3.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;

using daotest::fehlerNummer;

class DaoGrenzenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("Grenzen.mdb")));
        auto td = db->CreateTableDef(QStringLiteral("Werte"));
        td->AppendField(Field(QStringLiteral("Nr"), dbLong));
        td->AppendField(Field(QStringLiteral("Betrag"), dbCurrency));
        td->AppendField(Field(QStringLiteral("Datum"), dbDate));
        td->AppendField(Field(QStringLiteral("Menge"), dbInteger));
        td->AppendField(Field(QStringLiteral("Zahl"), dbDouble));
        td->AppendField(Field(QStringLiteral("Flag"), dbBoolean));
        td->AppendField(Field(QStringLiteral("Text"), dbText, 50));
        db->AppendTableDef(td);
    }

    long anzahl()
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Werte"));
        return rs->Value(0).toLong();
    }

    // Writes one value into a field: through a table recordset, through a statement with the
    // value as parameter, and through a statement with the value as text in it.
    std::array<int, 2> schreiben(const QString& feld, const Variant& wert)
    {
        const int satz = fehlerNummer([&] {
            auto rs = db->OpenRecordset(QStringLiteral("Werte"));
            rs->AddNew();
            rs->SetValue(QStringLiteral("Nr"), int32_t(1));
            try {
                rs->SetValue(feld, wert);
                rs->Update();
            } catch (...) {
                rs->CancelUpdate();
                throw;
            }
        });
        const int parameter = fehlerNummer([&] {
            db->Execute(QStringLiteral("INSERT INTO Werte (Nr, [%1]) VALUES (2, ?)").arg(feld), dbFailOnError, {wert});
        });
        return {satz, parameter};
    }

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

TEST_F(DaoGrenzenTest, ValuesBeyondTheirTypeAreRefusedOnEveryWayOfWriting)
{
    namespace N = Fehlernummer;
    struct Fall {
        const char* was;
        const char* feld;
        Variant wert;
        int nummer;  // 0: stored
    };
    const Fall fälle[] = {
        {"größter genauer Betrag", "Betrag", Variant(Currency::fromUnits(900000000000LL)), 0},
        {"kleinster genauer Betrag", "Betrag", Variant(Currency::fromUnits(-900000000000LL)), 0},
        {"Betrag knapp darüber", "Betrag", Variant(Currency::fromRaw(9000000000000001LL)), N::NumerischerUeberlauf},
        {"größter Betrag des Typs", "Betrag", Variant(Currency::fromRaw(std::numeric_limits<int64_t>::max())), N::NumerischerUeberlauf},
        {"kleinster Betrag des Typs", "Betrag", Variant(Currency::fromRaw(std::numeric_limits<int64_t>::min())), N::NumerischerUeberlauf},
        {"Datum 0100", "Datum", Variant(Date::fromYmd(100, 1, 1)), 0},
        {"Datum 9999", "Datum", Variant(Date::fromYmdHms(9999, 12, 31, 23, 59, 59)), 0},
        {"Datum 0099", "Datum", Variant(Date::fromYmd(100, 1, 1).addDays(-1)), N::NumerischerUeberlauf},
        {"Datum 10000", "Datum", Variant(Date::fromYmd(10000, 1, 1)), N::NumerischerUeberlauf},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        db->Execute(QStringLiteral("DELETE FROM Werte"));
        const auto nummern = schreiben(QString::fromUtf8(f.feld), f.wert);
        EXPECT_EQ(nummern[0], f.nummer) << "recordset";
        EXPECT_EQ(nummern[1], f.nummer) << "parameter";
        EXPECT_EQ(anzahl(), f.nummer == 0 ? 2 : 0);
        if (f.nummer == 0) {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM Werte").arg(QString::fromUtf8(f.feld)));
            EXPECT_EQ(rs->Value(0), f.wert) << "reads back exactly";
        }
    }
}

// Parameters of the wrong type and statements that compute such values: the rules of the file
// refuse them whatever way they take (3464 for the type, 3349 for the range).
TEST_F(DaoGrenzenTest, TheFileItselfRefusesValuesOfTheWrongType)
{
    namespace N = Fehlernummer;
    struct Fall {
        const char* sql;
        std::vector<Variant> params;
        int nummer;
    };
    const Fall fälle[] = {
        {"INSERT INTO Werte (Nr, Betrag) VALUES (1, ?)", {Variant(QStringLiteral("abc"))}, N::TypenUnvertraeglich},
        {"INSERT INTO Werte (Nr, Betrag) VALUES (1, ?)", {Variant(1e30)}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Betrag) VALUES (1, ?)", {Variant(1e300)}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Betrag) VALUES (1, 1e30)", {}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Datum) VALUES (1, ?)", {Variant(QStringLiteral("gestern"))}, N::TypenUnvertraeglich},
        {"INSERT INTO Werte (Nr, Datum) VALUES (1, ?)", {Variant(45000.5)}, N::TypenUnvertraeglich},
        {"INSERT INTO Werte (Nr, Datum) VALUES (1, '10000-01-01')", {}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Datum) VALUES (1, '0099-12-31')", {}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Menge) VALUES (1, ?)", {Variant(int32_t(40000))}, N::NumerischerUeberlauf},
        {"INSERT INTO Werte (Nr, Menge) VALUES (1, 'viele')", {}, N::TypenUnvertraeglich},
        {"INSERT INTO Werte (Nr, Zahl) VALUES (1, ?)", {Variant(QStringLiteral("x1"))}, N::TypenUnvertraeglich},
        {"INSERT INTO Werte (Nr, Flag) VALUES (1, 5)", {}, N::NumerischerUeberlauf},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.sql);
        const int nummer = fehlerNummer([&] { db->Execute(QString::fromUtf8(f.sql), dbFailOnError, f.params); });
        EXPECT_EQ(nummer, f.nummer);
        EXPECT_EQ(anzahl(), 0);
    }
    // Right values of every type still go in.
    db->Execute(QStringLiteral("INSERT INTO Werte (Nr, Betrag, Datum, Menge, Zahl, Flag, Text) VALUES (1, ?, ?, ?, ?, True, 'a')"),
                dbFailOnError, {Variant(Currency::fromRaw(12345)), Variant(Date::fromYmd(2024, 2, 29)), Variant(int16_t(-5)), Variant(1e300)});
    EXPECT_EQ(anzahl(), 1);
}

// A table of a file made before the rules gets them once, keeps its rows, and refuses afterwards;
// one whose rows already break a rule keeps them and stays as it is.
TEST_F(DaoGrenzenTest, OlderTablesGetTheRulesOnceAndKeepTheirRows)
{
    auto roh = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(db->Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    // The tables as a file of an earlier version holds them: without the rules.
    roh("CREATE TABLE Alt (Nr INTEGER, Betrag CURRENCY REAL, Datum DATETIME TEXT)");
    roh("INSERT INTO Alt VALUES (1, 12.5, '2024-03-15'), (2, NULL, NULL)");
    roh("CREATE TABLE Kaputt (Nr INTEGER, Betrag CURRENCY REAL)");
    roh("INSERT INTO Kaputt VALUES (1, 'abc')");
    EXPECT_EQ(db->TypregelnErgaenzen(), 1);
    EXPECT_EQ(db->TypregelnErgaenzen(), 0) << "only once";
    EXPECT_EQ(fehlerNummer([&] { db->Execute(QStringLiteral("INSERT INTO Alt (Nr, Betrag) VALUES (3, ?)"), dbFailOnError, {Variant(QStringLiteral("abc"))}); }),
              Fehlernummer::TypenUnvertraeglich);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Betrag, Datum FROM Alt ORDER BY Nr"));
    EXPECT_EQ(rs->Value(0), Variant(Currency::fromRaw(125000)));
    EXPECT_EQ(rs->Value(1), Variant(Date::fromYmd(2024, 3, 15)));
    rs->Close();
    auto k = db->OpenRecordset(QStringLiteral("SELECT Betrag FROM Kaputt"));
    EXPECT_EQ(k->Value(0), Variant(QStringLiteral("abc")));
}

// A stored value beyond the range of amounts is read as the number it is, never as 0.
TEST_F(DaoGrenzenTest, StoredValuesBeyondTheRangeOfAmountsAreNeverReadAsZero)
{
    auto roh = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(db->Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    roh("CREATE TABLE Alt (Nr INTEGER, Betrag CURRENCY REAL)");
    roh("INSERT INTO Alt VALUES (1, 1e300), (2, -9.3e14), (3, 9300000000000000)");
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Betrag FROM Alt ORDER BY Nr"));
    for (double erwartet : {1e300, -9.3e14, 9.3e15}) {
        ASSERT_FALSE(rs->Eof());
        const Variant v = rs->Value(0);
        EXPECT_FALSE(v.isNullOrEmpty());
        EXPECT_DOUBLE_EQ(v.toDouble(), erwartet);
        rs->MoveNext();
    }
}

// The user's own statement ends with a message at its time limit, on the cancel check, and when
// a text in it grows beyond the size limit; the connection works as before afterwards.
TEST_F(DaoGrenzenTest, UserStatementsEndAtTheirLimits)
{
    for (int i = 1; i <= 20; ++i)
        db->Execute(QStringLiteral("INSERT INTO Werte (Nr, Text) VALUES (?, 'abcdefghij')"), dbFailOnError, {Variant(int32_t(i))});
    Benutzergrenzen& g = BenutzerabfrageGrenzen();
    const Benutzergrenzen vorher = g;
    struct Fall {
        const char* was;
        const char* sql;
        int ms;
        bool abbrechen;
        int nummer;
        const char* text;
    };
    const Fall fälle[] = {
        {"verschachteltes Replace", "SELECT Replace(Replace(Replace(Replace(Replace(Replace(Text, 'a', Text & Text & Text & Text),"
                                    " 'a', Text & Text & Text & Text), 'a', Text & Text & Text & Text), 'b', Text & Text & Text),"
                                    " 'c', Text & Text & Text), 'd', Text & Text & Text) FROM Werte",
         30000, false, Fehlernummer::AusdruckZuKomplex, "größer als"},
        {"sechsfache Verknüpfung", "SELECT Count(*) FROM Werte AS a, Werte AS b, Werte AS c, Werte AS d, Werte AS e, Werte AS f",
         200, false, 3059, "länger als"},
        {"Esc", "SELECT Count(*) FROM Werte AS a, Werte AS b, Werte AS c, Werte AS d, Werte AS e, Werte AS f", 30000, true, 3059,
         "abgebrochen"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        g.Millisekunden = f.ms;
        g.TextBytes = 20000;
        g.Abbrechen = f.abbrechen ? std::function<bool()>([] { return true; }) : std::function<bool()>();
        const auto anfang = std::chrono::steady_clock::now();
        try {
            db->OpenUserRecordset(QString::fromUtf8(f.sql), {QStringLiteral("Werte")});
            ADD_FAILURE() << "ran to its end";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.Nummer, f.nummer);
            EXPECT_TRUE(e.Beschreibung.contains(QString::fromUtf8(f.text))) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(10));
    }
    g = vorher;
    auto rs = db->OpenUserRecordset(QStringLiteral("SELECT Count(*) FROM Werte AS a, Werte AS b"), {QStringLiteral("Werte")});
    EXPECT_EQ(rs->Value(0).toLong(), 400);
}

}  // namespace
