// The time of a table's last committed change (Aenderungszeiten): stamped by the commit
// with the program clock, undone with the transaction, kept in the file.
#include <gtest/gtest.h>

#include "DaoTestHilfe.h"
#include "base/Uhr.h"
#include "platform/dao/Aenderungszeiten.h"
#include "platform/dao/Transaktion.h"
#include "testutil.h"

namespace {

using namespace dao;

struct Zeitumgebung {
    testutil::TempDir dir;
    std::shared_ptr<Workspace> ws = std::make_shared<Workspace>();
    DatabasePtr db;

    Zeitumgebung()
    {
        db = ws->CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        for (const char* name : {"Journal", "Kontenwerte"}) {
            TableDefPtr t = db->CreateTableDef(QString::fromLatin1(name));
            t->AppendField(daotest::feld(QStringLiteral("Nr"), dbLong));
            t->AppendField(daotest::feld(QStringLiteral("Text"), dbText, 20));
            db->AppendTableDef(t);
        }
    }

    // The stamp of a table; Null when it has none.
    Variant Zeit(const QString& tabelle)
    {
        const auto zeiten = Aenderungszeiten(*db);
        const auto it = zeiten.find(tabelle.toLower());
        return it == zeiten.end() ? Variant::null() : Variant(*it);
    }
};

const Date T1 = Date::fromYmdHms(2025, 3, 15, 9, 0, 0);
const Date T2 = Date::fromYmdHms(2025, 3, 15, 9, 30, 5);
const Date T3 = Date::fromYmdHms(2025, 3, 16, 17, 45, 59);

TEST(Aenderungszeit, CommitStempeltNurGeschriebeneTabellenRollbackNichts)
{
    Zeitumgebung u;
    // Made, never written: no time.
    EXPECT_TRUE(u.Zeit(QStringLiteral("Journal")).isNull());
    EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());

    {
        FesteUhr uhr(T1);
        u.db->Execute(QStringLiteral("INSERT INTO Journal (Nr, Text) VALUES (1, 'a')"), dbFailOnError);
    }
    EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T1);
    EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());

    {
        // Both tables written, then undone: nothing changes, also not the stamp of Journal.
        FesteUhr uhr(T2);
        Transaktion t(*u.ws);
        u.db->Execute(QStringLiteral("INSERT INTO Kontenwerte (Nr) VALUES (7)"), dbFailOnError);
        u.db->Execute(QStringLiteral("UPDATE Journal SET Text = 'b'"), dbFailOnError);
    }
    EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T1);
    EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());

    {
        // Many rows of two tables in turns, nested: one stamp each at the outer commit.
        FesteUhr uhr(T3);
        Transaktion t(*u.ws);
        for (int i = 0; i < 50; ++i) {
            Transaktion innen(*u.ws);
            u.db->Execute(QStringLiteral("INSERT INTO Kontenwerte (Nr) VALUES (?)"), dbFailOnError, {Variant(int32_t(i))});
            u.db->Execute(QStringLiteral("UPDATE Journal SET Text = ?"), dbFailOnError, {Variant(QString::number(i))});
            innen.Commit();
        }
        // Not yet committed: no stamp yet.
        EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());
        EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T1);
        t.Commit();
    }
    EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T3);
    EXPECT_EQ(u.Zeit(QStringLiteral("Kontenwerte")).toDate(), T3);

    // A deletion is a change; a statement that changes no row is none.
    {
        FesteUhr uhr(T1);
        u.db->Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE Nr = 3"), dbFailOnError);
        u.db->Execute(QStringLiteral("DELETE FROM Journal WHERE Nr = 999"), dbFailOnError);
    }
    EXPECT_EQ(u.Zeit(QStringLiteral("Kontenwerte")).toDate(), T1);
    EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T3);

    // The stamps live in the file, where another connection reads them, and their table is no
    // table of the client.
    u.db->Close();
    DatabasePtr wieder = u.ws->OpenDatabase(u.dir.file(QStringLiteral("QZBU001.MDB")));
    EXPECT_EQ(Aenderungszeiten(*wieder).value(QStringLiteral("journal")), T3);
    for (const TableDefPtr& t : wieder->TableDefs())
        EXPECT_FALSE(t->Name().startsWith(QStringLiteral("QZSys"))) << t->Name().toStdString();
}

TEST(Aenderungszeit, FeldaenderungStempeltDieTabelleSelbstAbschaltbar)
{
    Zeitumgebung u;
    u.db->Execute(QStringLiteral("INSERT INTO Journal (Nr, Text) VALUES (1, 'a')"), dbFailOnError);
    {
        FesteUhr uhr(T2);
        u.db->TableDefs(QStringLiteral("Journal"))->AlterField(QStringLiteral("Text"), dbText, 40);
    }
    EXPECT_EQ(u.Zeit(QStringLiteral("Journal")).toDate(), T2);
    EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());

    AenderungszeitenAufzeichnen(false);
    {
        FesteUhr uhr(T3);
        u.db->Execute(QStringLiteral("INSERT INTO Kontenwerte (Nr) VALUES (1)"), dbFailOnError);
    }
    AenderungszeitenAufzeichnen(true);
    EXPECT_TRUE(u.Zeit(QStringLiteral("Kontenwerte")).isNull());
}

}  // namespace
