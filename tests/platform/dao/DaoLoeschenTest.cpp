// Deleting a database file: refused while any connection has it open, journal removed with it.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "testutil.h"

// Takes one path through three states in order, each needing the one before: open, closed with a
// journal beside it, and already deleted.
TEST(DatenbankLoeschen, OnlyWhenNoConnectionHasItOpen)
{
    testutil::TempDir dir;
    const QString pfad = dir.file(QStringLiteral("QZBU007.MDB"));
    dao::Workspace ws;
    auto db = ws.CreateDatabase(pfad);
    db->Execute(QStringLiteral("CREATE TABLE T (A LONG)"));
    try {
        dao::DeleteDatabase(pfad);
        // Reached only when nothing was thrown; without it a deletion that succeeds would skip the
        // catch and pass unnoticed.
        ADD_FAILURE() << "deleted while open";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, dao::Fehlernummer::DateiInBenutzung);
    }
    EXPECT_TRUE(QFile::exists(pfad));
    db->Close();

    // Made by hand so that the check for its absence below has something to prove.
    ASSERT_TRUE(testutil::writeFile(pfad + QStringLiteral("-journal"), QByteArray()));
    dao::DeleteDatabase(pfad);
    EXPECT_FALSE(QFile::exists(pfad));
    EXPECT_FALSE(QFile::exists(pfad + QStringLiteral("-journal")));

    try {
        dao::DeleteDatabase(pfad);
        ADD_FAILURE() << "a missing file";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, dao::Fehlernummer::DateiNichtGefunden);
    }
}
