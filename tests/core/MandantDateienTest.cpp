/*
 * Checks the mapping between client numbers and file names in both directions, and the search for
 * another client in the data directory. The search test points the program-wide directory at a
 * temporary folder, so it keeps the old value and puts it back at the end.
 */
#include <gtest/gtest.h>

#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "testutil.h"

TEST(MandantDateien, NameHasAtLeastThreeDigits)
{
    EXPECT_EQ(MandantDateinameBilden(5), "QZBU005.MDB");
    EXPECT_EQ(MandantDateinameBilden(7), "QZBU007.MDB");
    EXPECT_EQ(MandantDateinameBilden(0), "QZBU000.MDB");
    EXPECT_EQ(MandantDateinameBilden(1234), "QZBU1234.MDB");
}

TEST(MandantDateien, NumberIsReadOnlyFromDigitNames)
{
    struct Fall {
        const char* name;
        int erwartet;  // -1: not a client file
    };
    const Fall fälle[] = {
        {"QZBU012.MDB", 12}, {"qzbu0042.mdb", 42}, {"QZBU0003.MDB", 3}, {"QZBU32767.MDB", 32767},
        {"QZBU12.MDB", -1},     // two digits only
        {"QZBU32768.MDB", -1},  // beyond the 16-bit range
        {"QZBUABC.MDB", -1}, {"QZBU1E3.MDB", -1}, {"QZBU007.MDB.bak", -1}, {"TempQZBU001.MDB", -1},
        {"QZBU 07.MDB", -1},
    };
    for (const Fall& f : fälle) {
        const auto n = MandantNummerAusDateiname(QString::fromUtf8(f.name));
        // A missing result becomes -1, so both outcomes fit one comparison.
        EXPECT_EQ(n ? int(*n) : -1, f.erwartet) << f.name;
    }
}

TEST(MandantDateien, AndererMandantSuchenSkipsTheGivenNumberAndUnreadableNames)
{
    testutil::TempDir dir;
    const QString vorher = Programm().Datenverzeichnis;
    Programm().Datenverzeichnis = dir.path();

    // The argument goes in as the number to skip and comes back as the number found; -1 skips
    // nobody and also means nothing was found.
    int16_t nr = -1;
    AndererMandantSuchen(nr);
    EXPECT_EQ(nr, -1) << "empty directory";

    for (const char* n : {"QZBU12.MDB", "QZBU40000.MDB", "QZBUXYZ.MDB", "QZBU0003.MDB"})
        ASSERT_TRUE(testutil::writeFile(dir.file(n), "x"));
    nr = 3;
    AndererMandantSuchen(nr);
    EXPECT_EQ(nr, -1) << "QZBU0003.MDB is client 3, the others are no client files";
    nr = -1;
    AndererMandantSuchen(nr);
    EXPECT_EQ(nr, 3);

    // A number beyond the 16-bit range no longer ends the search.
    ASSERT_TRUE(testutil::writeFile(dir.file("QZBU009.MDB"), "x"));
    // Client 3 is skipped and QZBU40000.MDB is still there, so only 9 remains.
    nr = 3;
    AndererMandantSuchen(nr);
    EXPECT_EQ(nr, 9);

    Programm().Datenverzeichnis = vorher;
}
