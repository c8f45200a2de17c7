// The letter search of data grids: single-letter steps with wrap-around, prefix mode, characters
// that are special in SQL, and an empty recordset.
#include <gtest/gtest.h>

#include "core/Optionen.h"
#include "platform/dao/Dao.h"
#include "ui/FilterBedingung.h"
#include "ui/GridAllgemein.h"
#include "testutil.h"

namespace {

// Builds a fresh journal of seven rows for each test, with the recordset on row 1. LfdNr follows
// the order of the text list, so a returned number names the row found: 2 Miete Januar, 3 Kasse, 4
// miete Februar, 5 Mahnung, 6 O'Neil, 7 Zins.
class Buchstabensuchtest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("suche.mdb")));
        auto td = db->CreateTableDef(QStringLiteral("Journal"));
        td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong));
        td->AppendField(dao::Field(QStringLiteral("Buchungstext"), dao::dbText, 50));
        db->AppendTableDef(td);
        const char* texte[] = {"Anfang", "Miete Januar", "Kasse", "miete Februar", "Mahnung", "O'Neil", "Zins", nullptr};
        for (int i = 0; texte[i]; ++i)
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext) VALUES (?, ?)"), dao::dbFailOnError,
                        {Variant(int32_t(i + 1)), Variant(QString::fromUtf8(texte[i]))});
        rs = db->OpenRecordset(QStringLiteral("SELECT LfdNr, Buchungstext FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
        Optionen().ErweiterteBuchstabensuche = false;
    }
    // The options are process-wide, so the defaults come back after each test.
    void TearDown() override { Optionen() = Programmoptionen{}; }

    // Types the characters and returns the LfdNr of the current record afterwards.
    int tippen(const char* zeichen, const QString& feld = QStringLiteral("Journal.Buchungstext"))
    {
        // puffer carries over from one call to the next, which is how a prefix can build up.
        for (const char* z = zeichen; *z; ++z)
            FilterBedingung(int16_t(static_cast<unsigned char>(*z)), puffer, rs, feld);
        return rs->Value(QStringLiteral("LfdNr")).toLong();
    }

    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
    QString puffer;
};

} // namespace

// In this mode the buffer holds just the last letter, and the search goes on behind the current
// record: M visits 2, 4, 5 and then 2 again. A miss leaves the record alone but empties the
// buffer.
TEST_F(Buchstabensuchtest, SingleLetterStepsThroughTheRecordsAndWraps)
{
    EXPECT_EQ(tippen("M"), 2);
    EXPECT_EQ(puffer, QStringLiteral("M"));
    EXPECT_EQ(tippen("M"), 4) << "letter case does not count";
    EXPECT_EQ(tippen("M"), 5);
    EXPECT_EQ(tippen("M"), 2) << "after the last back to the first";
    EXPECT_EQ(tippen("K"), 3);
    EXPECT_EQ(puffer, QStringLiteral("K"));
    EXPECT_EQ(tippen("X"), 3) << "no value begins with X: the record stays";
    EXPECT_TRUE(puffer.isEmpty());
    EXPECT_EQ(tippen("'"), 3);
    EXPECT_TRUE(puffer.isEmpty());
    EXPECT_EQ(tippen("z", QStringLiteral("Buchungstext")), 7) << "a field name without table";
}

// Ma moves on from Miete Januar to Mahnung, while mie fits rows 2 and 4 and finds the first. A
// miss empties the buffer, so the next key starts a new prefix.
TEST_F(Buchstabensuchtest, PrefixModeAddsUpTheTypedCharacters)
{
    Optionen().ErweiterteBuchstabensuche = true;
    EXPECT_EQ(tippen("M"), 2);
    EXPECT_EQ(tippen("a"), 5);
    EXPECT_EQ(puffer, QStringLiteral("Ma"));
    puffer.clear();
    EXPECT_EQ(tippen("mie"), 2);
    EXPECT_EQ(puffer, QStringLiteral("mie"));
    EXPECT_EQ(tippen("x"), 2) << "Miex: nothing, the Mie record stays";
    EXPECT_TRUE(puffer.isEmpty());
    // Quotes and wildcards are plain characters of the prefix.
    EXPECT_EQ(tippen("O'"), 6);
    EXPECT_EQ(puffer, QStringLiteral("O'"));
    puffer.clear();
    // Read as a wildcard, * would find a match and stay in the buffer; as a plain character it
    // finds nothing.
    EXPECT_EQ(tippen("*"), 6);
    EXPECT_TRUE(puffer.isEmpty());
}

TEST_F(Buchstabensuchtest, EmptyRecordsetAndUnknownFieldDoNothing)
{
    dao::RecordsetPtr leer = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr < 0"), dao::RecordsetTyp::Dynaset);
    // Filled beforehand to show that an empty recordset leaves the buffer untouched, whereas an
    // unknown field empties it.
    puffer = QStringLiteral("K");
    FilterBedingung(int16_t('M'), puffer, leer, QStringLiteral("Buchungstext"));
    EXPECT_EQ(puffer, QStringLiteral("K"));
    EXPECT_EQ(tippen("K", QStringLiteral("Gibtsnicht")), 1);
    EXPECT_TRUE(puffer.isEmpty());
}

TEST_F(Buchstabensuchtest, GridsUseItUnlessAnotherIsInstalled)
{
    ASSERT_TRUE(BuchstabensucheAufruf());
    // Grids reach the search through this replaceable function object; by default it finds the
    // record that FilterBedingung would.
    BuchstabensucheAufruf()(int('K'), puffer, rs, QStringLiteral("Buchungstext"));
    EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 3);
}
