// The rules of the field types in files of earlier versions: their tables hold the rules in an
// older wording (one of them makes SQLite build a temporary index for every write of the column).
// Opening such a file for writing rewrites the stored definitions to today's wording once, in one
// transaction, with every row and every error number as before.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sqlite3.h>

#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;

using daotest::fehlerNummer;

// A table definition as the two earlier versions wrote it; `typregel` is the type rule of a
// numeric column in that version's wording, with %1 for the quoted column name.
QString alteDefinition(const QString& tabelle, const QString& typregel)
{
    auto typ = [&](const char* spalte) {
        return QStringLiteral(" CONSTRAINT \"qz3464 %1\" CHECK (").arg(QString::fromUtf8(spalte))
               + typregel.arg(QLatin1Char('"') + QString::fromUtf8(spalte) + QLatin1Char('"')) + QLatin1Char(')');
    };
    return QStringLiteral("CREATE TABLE \"%1\" (\"Nr\" INTEGER").arg(tabelle) + typ("Nr")
           + QStringLiteral(" CONSTRAINT \"qz3349 Nr\" CHECK (\"Nr\" IS NULL OR \"Nr\" BETWEEN -2147483648 AND 2147483647),"
                            " \"Betrag\" CURRENCY REAL")
           + typ("Betrag")
           + QStringLiteral(" CONSTRAINT \"qz3349 Betrag\" CHECK (\"Betrag\" IS NULL OR \"Betrag\" BETWEEN -900000000000 AND 900000000000),"
                            " \"Datum\" DATETIME TEXT CONSTRAINT \"qz3349 Datum\" CHECK (\"Datum\" IS NULL OR typeof(\"Datum\") <> 'text'"
                            " OR \"Datum\" NOT GLOB '*[0-9]-[0-9][0-9]-[0-9][0-9]*' OR (\"Datum\" GLOB '[0-9][0-9][0-9][0-9]-*'"
                            " AND \"Datum\" >= '0100')) CONSTRAINT \"qz3464 Datum\" CHECK (\"Datum\" IS NULL OR (typeof(\"Datum\") = 'text'"
                            " AND \"Datum\" GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*')),"
                            " \"Text\" VARCHAR(10) COLLATE JETTEXT CONSTRAINT \"qz3163 Text\" CHECK (length(\"Text\") <= 10),"
                            " \"Menge\" SMALLINT")
           + typ("Menge")
           + QStringLiteral(" CONSTRAINT \"qz3349 Menge\" CHECK (\"Menge\" IS NULL OR \"Menge\" BETWEEN -32768 AND 32767),"
                            " \"Flag\" BOOLEAN")
           + typ("Flag")
           + QStringLiteral(" CONSTRAINT \"qz3349 Flag\" CHECK (\"Flag\" IS NULL OR \"Flag\" BETWEEN -1 AND 1)"
                            " NOT NULL ON CONFLICT REPLACE DEFAULT 0)");
}

const QString FassungEins = QStringLiteral("typeof(%1) IN ('null', 'integer', 'real')");
const QString FassungZwei = QStringLiteral("typeof(%1) NOT IN ('text', 'blob')");

class DaoRegelnTest : public ::testing::Test {
protected:
    QString datei() const { return dir.file(QStringLiteral("Regeln.mdb")); }

    // The fields of every table of this test, made through the layer (so that its catalogue
    // knows them) and filled with a few rows.
    static void tabelleAnlegen(Database& db, const QString& name)
    {
        auto td = db.CreateTableDef(name);
        td->AppendField(Field(QStringLiteral("Nr"), dbLong));
        td->AppendField(Field(QStringLiteral("Betrag"), dbCurrency));
        td->AppendField(Field(QStringLiteral("Datum"), dbDate));
        td->AppendField(Field(QStringLiteral("Text"), dbText, 10));
        td->AppendField(Field(QStringLiteral("Menge"), dbInteger));
        td->AppendField(Field(QStringLiteral("Flag"), dbBoolean));
        Index pk(QStringLiteral("PrimaryKey"));
        pk.SetFields(QStringLiteral("+Nr"));
        pk.Primary = pk.Unique = true;
        td->AppendIndex(pk);
        db.AppendTableDef(td);
        for (int i = 1; i <= 3; ++i)
            db.Execute(QStringLiteral("INSERT INTO [%1] (Nr, Betrag, Datum, Text, Menge, Flag) VALUES (?, ?, ?, ?, ?, ?)").arg(name),
                       dbFailOnError,
                       {Variant(int32_t(i)), Variant(Currency::fromRaw(i * 123456789LL)), Variant(Date::fromYmd(2024, i, 10 + i)),
                        Variant(QStringLiteral("Zeile %1").arg(i)), Variant(int16_t(-i)), Variant(i % 2 == 1)});
    }

    static QString definition(sqlite3* h, const QString& tabelle)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + tabelle.toUtf8() + "'";
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        QString text;
        if (sqlite3_step(st) == SQLITE_ROW) text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return text;
    }

    static void roh(sqlite3* h, const QString& sql)
    {
        ASSERT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
    }

    // Gives a table the stored definition `sql`, as a file of an earlier version holds it.
    static void definitionSetzen(sqlite3* h, const QString& tabelle, const QString& sql)
    {
        roh(h, QStringLiteral("PRAGMA writable_schema = ON"));
        QString s = sql;
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        roh(h, QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE type = 'table' AND name = '%2'").arg(s, tabelle));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr);
        sqlite3_step(st);
        const int64_t version = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        roh(h, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        roh(h, QStringLiteral("PRAGMA writable_schema = OFF"));
    }

    // A file with a table in each earlier wording ("Eins", "Zwei", "Drei") and one made today
    // ("Heute"). The third wording is today's but for the date rule, which let any day from 00 to
    // 39 of any month from 00 to 19 through.
    void alteDateiAnlegen()
    {
        Workspace ws;
        auto db = ws.CreateDatabase(datei());
        for (const char* name : {"Eins", "Zwei", "Drei", "Heute"})
            tabelleAnlegen(*db, QString::fromUtf8(name));
        definitionSetzen(db->Handle(), QStringLiteral("Eins"), alteDefinition(QStringLiteral("Eins"), FassungEins));
        definitionSetzen(db->Handle(), QStringLiteral("Zwei"), alteDefinition(QStringLiteral("Zwei"), FassungZwei));
        QString drei = definition(db->Handle(), QStringLiteral("Drei"));
        const QString kalender = QStringLiteral(" AND substr(\"Datum\", 6, 2) BETWEEN '01' AND '12' AND (substr(\"Datum\", 9, 2)"
                                                " BETWEEN '01' AND '28' OR date(substr(\"Datum\", 1, 10), '+0 days') IS"
                                                " substr(\"Datum\", 1, 10)))");
        ASSERT_TRUE(drei.contains(kalender)) << drei.toStdString();
        definitionSetzen(db->Handle(), QStringLiteral("Drei"), drei.replace(kalender, QStringLiteral(")")));
        db->Close();
    }

    testutil::TempDir dir;
};

// The earlier wordings become today's: the definition reads as that of a table made today, the
// rows stay, every rule gives its error number as before, a date that is no calendar date is
// refused from then on, and a second opening changes nothing.
TEST_F(DaoRegelnTest, EarlierWordingsBecomeTodaysOnceWithRowsAndErrors)
{
    alteDateiAnlegen();
    Workspace ws;
    auto db = ws.OpenDatabase(datei());
    sqlite3* h = db->Handle();
    const QString heute = definition(h, QStringLiteral("Heute"));
    ASSERT_FALSE(heute.contains(QLatin1String("typeof(\"Betrag\")"))) << "a table made today has today's wording";
    ASSERT_TRUE(definition(h, QStringLiteral("Eins")).contains(QLatin1String("IN ('null', 'integer', 'real')")));
    // Before the rewrite the earlier wording stores a day that does not exist.
    roh(h, QStringLiteral("INSERT INTO Drei (Nr, Datum) VALUES (99, '2024-02-30')"));
    roh(h, QStringLiteral("DELETE FROM Drei WHERE Nr = 99"));

    db->TypregelnErgaenzen();
    for (const char* name : {"Eins", "Zwei", "Drei"}) {
        SCOPED_TRACE(name);
        const QString tabelle = QString::fromUtf8(name);
        QString erwartet = heute;
        erwartet.replace(QLatin1String("\"Heute\""), QLatin1Char('"') + tabelle + QLatin1Char('"'));
        EXPECT_EQ(definition(h, tabelle), erwartet);

        auto rs = db->OpenRecordset(QStringLiteral("SELECT Nr, Betrag, Datum, Text, Menge, Flag FROM [%1] ORDER BY Nr").arg(tabelle));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Value(1), Variant(Currency::fromRaw(i * 123456789LL)));
            EXPECT_EQ(rs->Value(2), Variant(Date::fromYmd(2024, i, 10 + i)));
            EXPECT_EQ(rs->Value(3), Variant(QStringLiteral("Zeile %1").arg(i)));
            EXPECT_EQ(rs->Value(4).toLong(), -i);
            EXPECT_EQ(rs->Value(5).toBool(), i % 2 == 1);
            rs->MoveNext();
        }
        EXPECT_TRUE(rs->Eof());
        rs->Close();

        namespace N = Fehlernummer;
        struct Fall {
            const char* spalten;
            std::vector<Variant> werte;
            int nummer;
        };
        const Fall fälle[] = {
            {"Betrag", {Variant(QStringLiteral("abc"))}, N::TypenUnvertraeglich},
            {"Betrag", {Variant(1e30)}, N::NumerischerUeberlauf},
            {"Menge", {Variant(QStringLiteral("viele"))}, N::TypenUnvertraeglich},
            {"Menge", {Variant(int32_t(40000))}, N::NumerischerUeberlauf},
            {"Flag", {Variant(int32_t(5))}, N::NumerischerUeberlauf},
            {"Text", {Variant(QStringLiteral("elf Zeichen"))}, N::FeldZuKlein},
            {"Datum", {Variant(QStringLiteral("gestern"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("0099-12-31"))}, N::NumerischerUeberlauf},
            {"Datum", {Variant(45000.5)}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-02-30"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-13-01"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2023-02-29 10:00:00"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-04-31"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-00-10"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-01-00"))}, N::TypenUnvertraeglich},
            {"Datum", {Variant(QStringLiteral("2024-02-29"))}, 0},
            {"Datum", {Variant(QStringLiteral("2000-02-29 23:59:59"))}, 0},
            {"Datum", {Variant(QStringLiteral("2024-12-31"))}, 0},
            {"Betrag", {Variant(Currency::fromRaw(-5))}, 0},
            {"Text", {Variant()}, 0},
            {"Datum", {Variant(Date::fromYmd(100, 1, 1))}, 0},
        };
        int nr = 100;
        for (const Fall& f : fälle) {
            SCOPED_TRACE(f.spalten);
            const int nummer = fehlerNummer([&] {
                db->Execute(QStringLiteral("INSERT INTO [%1] (Nr, [%2]) VALUES (%3, ?)").arg(tabelle, QString::fromUtf8(f.spalten)).arg(++nr),
                            dbFailOnError, f.werte);
            });
            EXPECT_EQ(nummer, f.nummer);
        }
        // Also a write past the layer, straight through the engine.
        const int rc = sqlite3_exec(h, QStringLiteral("INSERT INTO [%1] (Nr, Datum) VALUES (98, '2024-02-30')").arg(tabelle).toUtf8().constData(),
                                    nullptr, nullptr, nullptr);
        EXPECT_EQ(rc & 0xFF, SQLITE_CONSTRAINT);
    }

    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr);
    sqlite3_step(st);
    const int64_t version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    EXPECT_EQ(db->TypregelnErgaenzen(), 0);
    sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr);
    sqlite3_step(st);
    EXPECT_EQ(sqlite3_column_int64(st, 0), version) << "only once";
    sqlite3_finalize(st);
}

// The rewrite is one transaction: a process that ends before its commit leaves every table in
// the earlier wording, and the next opening brings them all to today's.
TEST_F(DaoRegelnTest, AnEndBeforeTheCommitLeavesTheEarlierWording)
{
    alteDateiAnlegen();
    const QString vorher = [&] {
        Workspace ws;
        auto db = ws.OpenDatabase(datei());
        return definition(db->Handle(), QStringLiteral("Eins")) + definition(db->Handle(), QStringLiteral("Zwei"));
    }();
    const pid_t pid = testutil::kindprozess([&] {
        Workspace ws;
        auto db = ws.OpenDatabase(datei());
        ws.BeginTrans();
        db->TypregelnErgaenzen();
        if (definition(db->Handle(), QStringLiteral("Eins")).contains(QLatin1String("typeof(\"Betrag\")")))
            return 2;  // not rewritten inside the transaction
        raise(SIGKILL);
        return 3;
    });
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testutil::kindWarten(pid), -1) << "ended by the signal inside its transaction";

    Workspace ws;
    auto db = ws.OpenDatabase(datei());
    EXPECT_EQ(definition(db->Handle(), QStringLiteral("Eins")) + definition(db->Handle(), QStringLiteral("Zwei")), vorher);
    db->TypregelnErgaenzen();
    EXPECT_FALSE(definition(db->Handle(), QStringLiteral("Eins")).contains(QLatin1String("typeof(\"Betrag\")")));
    EXPECT_FALSE(definition(db->Handle(), QStringLiteral("Zwei")).contains(QLatin1String("typeof(\"Betrag\")")));
}

// A table whose rows already break its rules (written while the rules were not checked) keeps
// its definition; the other tables are rewritten.
TEST_F(DaoRegelnTest, ATableWhoseRowsBreakItsRulesKeepsItsDefinition)
{
    alteDateiAnlegen();
    Workspace ws;
    auto db = ws.OpenDatabase(datei());
    sqlite3* h = db->Handle();
    roh(h, QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    roh(h, QStringLiteral("INSERT INTO Eins (Nr, Betrag) VALUES (9, 'kein Betrag')"));
    roh(h, QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    const QString eins = definition(h, QStringLiteral("Eins"));
    db->TypregelnErgaenzen();
    EXPECT_EQ(definition(h, QStringLiteral("Eins")), eins);
    EXPECT_FALSE(definition(h, QStringLiteral("Zwei")).contains(QLatin1String("typeof(\"Betrag\")")));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Eins"));
    EXPECT_EQ(rs->Value(0).toLong(), 4);
}

}  // namespace
