// The user's own statements with Esc as their cancel key.
#include <chrono>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/Benutzerabfrage.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

// Gives each test a database with the numbers 1 to 20. Joining the table with itself n times
// yields 20^n rows, so the length of a statement is set by the number of joins.
class BenutzerabfrageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("Abfrage.mdb")));
        auto td = db->CreateTableDef(QStringLiteral("Werte"));
        td->AppendField(dao::Field(QStringLiteral("Nr"), dao::dbLong));
        db->AppendTableDef(td);
        for (int i = 1; i <= 20; ++i)
            db->Execute(QStringLiteral("INSERT INTO Werte (Nr) VALUES (?)"), dao::dbFailOnError, {Variant(int32_t(i))});
    }

    // Members are destroyed in reverse order: the database goes first, then the workspace, and the
    // folder is removed last.
    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
};

TEST_F(BenutzerabfrageTest, EscEndsTheStatementWithItsMessage)
{
    QWidget fenster;
    // Queued before the statement starts, so the statement itself must look at pending events to
    // notice it. The event queue owns the event.
    QCoreApplication::postEvent(&fenster, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const auto anfang = std::chrono::steady_clock::now();
    {
        Testskript s({vbOK});
        // Six joins make 20^6 = 64 million combinations, enough work for the key to interrupt.
        EXPECT_EQ(BenutzerabfrageÖffnen(*db, QStringLiteral("SELECT Count(*) FROM Werte AS a, Werte AS b, Werte AS c, Werte AS d,"
                                                            " Werte AS e, Werte AS f"),
                                        {QStringLiteral("Werte")}),
                  nullptr);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Die Abfrage konnte nicht ausgeführt werden!\r\rNr: 3059\r")))
            << s.texte()[0].toStdString();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(10));
    EXPECT_FALSE(dao::BenutzerabfrageGrenzen().Abbrechen) << "the check is removed afterwards";

    // Without Esc the statement runs to its end.
    Testskript keineMeldung;
    dao::RecordsetPtr rs = BenutzerabfrageÖffnen(*db, QStringLiteral("SELECT Count(*) FROM Werte AS a, Werte AS b"),
                                                 {QStringLiteral("Werte")});
    ASSERT_TRUE(rs);
    // Two joins give 20 * 20 = 400.
    EXPECT_EQ(rs->Value(0).toLong(), 400);
}

} // namespace
