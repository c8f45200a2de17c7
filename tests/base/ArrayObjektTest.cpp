#include <gtest/gtest.h>

#include "base/ArrayObjekt.h"

namespace {

TEST(ArrayObjektTest, BoundsCellsAndRows)
{
    ArrayObjekt a(1, 3, 0, 2);
    EXPECT_EQ(a.LowerBound(1), 1);
    EXPECT_EQ(a.UpperBound(1), 3);
    EXPECT_EQ(a.UpperBound(2), 2);
    a.SetValue(2, 1, Variant(QStringLiteral("b")));
    a.SetValue(0, 1, Variant(QStringLiteral("außen")));
    a.SetValue(2, 3, Variant(QStringLiteral("außen")));
    EXPECT_EQ(a.Value(2, 1).toString(), QStringLiteral("b"));
    EXPECT_TRUE(a.Value(0, 1).isEmpty());
    EXPECT_TRUE(a.Value(2, 3).isEmpty());
    a.InsertRows(2);
    EXPECT_EQ(a.UpperBound(1), 4);
    EXPECT_EQ(a.Value(3, 1).toString(), QStringLiteral("b"));
    a.DeleteRows(1, 2);
    EXPECT_EQ(a.UpperBound(1), 2);
    EXPECT_EQ(a.Value(1, 1).toString(), QStringLiteral("b"));
    EXPECT_EQ(a.AppendRow(), 3);
    a.ReDim(1, 0, 0, 4);
    EXPECT_EQ(a.Count(1), 0);
    EXPECT_EQ(a.UpperBound(1), 0);
    EXPECT_EQ(a.DefaultColumnType(4), Arraytyp::String);
}

TEST(ArrayObjektTest, LoadsRowsAsGetRowsGivesThem)
{
    ArrayObjekt a(1, 0, 0, 1);
    a.LoadRows({{Variant(int32_t(1)), Variant(int32_t(2))}, {Variant(QStringLiteral("x")), Variant(QStringLiteral("y"))}}, 1);
    ASSERT_EQ(a.UpperBound(1), 2);
    EXPECT_EQ(a.Value(2, 0).toLong(), 2);
    EXPECT_EQ(a.Value(2, 1).toString(), QStringLiteral("y"));
}

TEST(ArrayObjektTest, QuickSortIsStableAndUsesTheColumnType)
{
    // Column 0: amount texts that sort wrongly as text; column 1 the row each value started in.
    ArrayObjekt a(1, 6, 0, 1);
    const QStringList werte{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("-2,5"), QStringLiteral("10"),
                            QString(), QStringLiteral("100")};
    for (int z = 1; z <= 6; ++z) {
        if (!werte[z - 1].isEmpty())
            a.SetValue(z, 0, Variant(werte[z - 1]));
        a.SetValue(z, 1, Variant(int32_t(z)));
    }
    struct Fall { int16_t typ; int16_t ordnung; std::vector<int> zeilen; };
    const Fall fälle[] = {
        {Arraytyp::Currency, ArrayAufsteigend, {5, 3, 2, 1, 4, 6}},
        {Arraytyp::Currency, ArrayAbsteigend, {6, 1, 4, 2, 3, 5}},
        {Arraytyp::String, ArrayAufsteigend, {5, 3, 1, 4, 6, 2}},
    };
    for (const Fall& f : fälle) {
        ArrayObjekt b = a;
        b.QuickSort(b.LowerBound(1), b.UpperBound(1), 0, f.ordnung, f.typ);
        std::vector<int> ist;
        for (int z = 1; z <= 6; ++z)
            ist.push_back(b.Value(z, 1).toLong());
        EXPECT_EQ(ist, f.zeilen) << "type " << f.typ << " order " << f.ordnung;
    }
}

TEST(ArrayObjektTest, FindGivesTheRowOrOneBelowTheLowerBound)
{
    ArrayObjekt a(1, 4, 0, 0);
    a.SetDefaultColumnType(0, Arraytyp::Date);
    a.SetValue(2, 0, Variant(Date::fromYmd(2024, 3, 31)));
    a.SetValue(4, 0, Variant(QStringLiteral("31.03.2024")));
    EXPECT_EQ(a.Find(1, 0, Variant(Date::fromYmd(2024, 3, 31))), 2);
    EXPECT_EQ(a.Find(3, 0, Variant(Date::fromYmd(2024, 3, 31))), 4) << "a date text is the same date";
    EXPECT_EQ(a.Find(1, 0, Variant(Date::fromYmd(2024, 4, 1))), 0);
}

}  // namespace
