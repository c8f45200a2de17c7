// The write failures of the test support (tests/common/Testtrigger.h): a Schreibsperre refuses
// exactly the writes it names, with its text, and leaves nothing behind when it goes.
#include <vector>

#include <gtest/gtest.h>

#include "Testtrigger.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "testutil.h"

namespace {

// Null when the statement went through, the error's description otherwise.
QString Fehler(dao::Database& db, const QString& sql)
{
    try {
        db.Execute(sql, dao::dbFailOnError);
        return QString();
    } catch (const dao::Fehler& f) {
        return f.Beschreibung.isEmpty() ? QStringLiteral("Fehler %1").arg(f.Nummer) : f.Beschreibung;
    }
}

const char* const Einfügen = "INSERT INTO T (Nr, Text) VALUES (9, 'neu')";
const char* const Ändern1 = "UPDATE T SET Text = 'x' WHERE Nr = 1";
const char* const Ändern2 = "UPDATE T SET Text = 'x' WHERE Nr = 2";
const char* const Löschen = "DELETE FROM T WHERE Nr = 1";

} // namespace

TEST(Schreibsperre, RefusesTheNamedWritesOnlyAndGoesWithTheObject)
{
    struct Fall {
        const char* name;
        unsigned vorgänge;
        const char* bedingung;
        std::vector<const char*> abgelehnt, erlaubt;
    };
    const Fall fälle[] = {
        {"Einfügen", testutil::Einfügen, "", {Einfügen}, {Ändern1, Löschen}},
        {"Ändern", testutil::Ändern, "", {Ändern1, Ändern2}, {Einfügen, Löschen}},
        {"Löschen", testutil::Löschen, "", {Löschen}, {Einfügen, Ändern1}},
        {"alles", testutil::Einfügen | testutil::Ändern | testutil::Löschen, "", {Einfügen, Ändern1, Löschen}, {}},
        {"Bedingung", testutil::Ändern, "OLD.Nr = 2", {Ändern2}, {Ändern1}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        testutil::TempDir dir;
        dao::Workspace ws;
        dao::DatabasePtr db = ws.CreateDatabase(dir.file(QStringLiteral("sperre.mdb")));
        db->Execute(QStringLiteral("CREATE TABLE T (Nr LONG, Text TEXT(20))"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO T (Nr, Text) VALUES (1, 'a')"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO T (Nr, Text) VALUES (2, 'b')"), dao::dbFailOnError);
        {
            testutil::Schreibsperre sperre(*db, QStringLiteral("T"), f.vorgänge, QString::fromUtf8(f.bedingung),
                                           QStringLiteral("Platte 'voll'"));
            ASSERT_TRUE(sperre.aktiv());
            for (const char* sql : f.abgelehnt) {
                dao::Transaktion t(ws);
                EXPECT_TRUE(Fehler(*db, QString::fromUtf8(sql)).contains(QStringLiteral("Platte 'voll'"))) << sql;
            }
            for (const char* sql : f.erlaubt) {
                dao::Transaktion t(ws);   // rolled back: the rows stay for the next statement
                EXPECT_TRUE(Fehler(*db, QString::fromUtf8(sql)).isNull()) << sql;
            }
        }
        for (const char* sql : f.abgelehnt)
            EXPECT_TRUE(Fehler(*db, QString::fromUtf8(sql)).isNull()) << "still refused after the lock went: " << sql;
        db->Close();
    }
}

TEST(Schreibsperre, LiftedEarlyAndNeverStoredInTheFile)
{
    testutil::TempDir dir;
    const QString pfad = dir.file(QStringLiteral("sperre.mdb"));
    dao::Workspace ws;
    dao::DatabasePtr db = ws.CreateDatabase(pfad);
    db->Execute(QStringLiteral("CREATE TABLE T (Nr LONG)"), dao::dbFailOnError);
    testutil::Schreibsperre sperre(*db, QStringLiteral("T"), testutil::Einfügen);
    ASSERT_TRUE(sperre.aktiv());
    EXPECT_FALSE(Fehler(*db, QStringLiteral("INSERT INTO T (Nr) VALUES (1)")).isNull());

    // Another connection to the file writes freely: the trigger is the test connection's own.
    {
        dao::DatabasePtr andere = ws.OpenDatabase(pfad);
        EXPECT_TRUE(Fehler(*andere, QStringLiteral("INSERT INTO T (Nr) VALUES (2)")).isNull());
        andere->Close();
    }
    sperre.Aufheben();
    EXPECT_FALSE(sperre.aktiv());
    EXPECT_TRUE(Fehler(*db, QStringLiteral("INSERT INTO T (Nr) VALUES (3)")).isNull());
    db->Close();
}
