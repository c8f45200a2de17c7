// The rights lists: lengths by program number and the texts of the bookkeeping program's list
// against a golden copy.
#include <gtest/gtest.h>

#include "testutil.h"
#include "users/Rechtelisten.h"

TEST(Rechtelisten, TexteWieDieGoldeneKopie)
{
    QString text;
    for (int n = 1; n <= RechtelistenLänge(1); ++n)
        text += QString::number(n) + u'\t' + Rechtename(1, n) + u'\n';
    testutil::MitGoldenVergleichen(text, QStringLiteral("benutzer/rechteliste1.txt"));
}

TEST(Rechtelisten, LängenUndNamenJeProgramm)
{
    struct Fall {
        int16_t programm;
        int länge;
        bool mitNamen;
    };
    const Fall fälle[] = {{-1, 0, false}, {0, 0, false}, {1, 136, true}, {2, 76, false},
                          {3, 99, false}, {4, 99, false}, {5, 0, false}, {1000, 0, false}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.programm);
        EXPECT_EQ(RechtelistenLänge(f.programm), f.länge);
        EXPECT_EQ(!Rechtename(f.programm, 1).isEmpty(), f.mitNamen);
        EXPECT_TRUE(Rechtename(f.programm, 0).isEmpty());
        EXPECT_TRUE(Rechtename(f.programm, -5).isEmpty());
        EXPECT_TRUE(Rechtename(f.programm, f.länge + 1).isEmpty());
    }
    // The program's 106 rights end with the voucher print; the open-item entries follow them.
    EXPECT_EQ(Rechtename(1, 1), QStringLiteral("Buchen / Bearbeiten"));
    EXPECT_EQ(Rechtename(1, 2), QStringLiteral("Buchen / Tabelle"));
    EXPECT_EQ(Rechtename(1, 106), QStringLiteral("Allgemein / Belegdruck"));
    EXPECT_EQ(Rechtename(1, 107), QStringLiteral("OP / Personenkonten"));
    EXPECT_EQ(Rechtename(1, 136), QStringLiteral("OP / OP-Umsatzlisten"));
}
