#include <gtest/gtest.h>

#include "base/ArrayObjekt.h"
#include "base/ArrayObjektSortierung.h"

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

TEST(ArrayObjektTest, SortBySeveralColumnsDecidesByTheFirstKeyThatDiffers)
{
    // Columns: 0 date, 1 receipt number as text, 2 amount, 3 the row each row started in.
    struct Zeile { int monat; const char* beleg; const char* betrag; };   // month 0: no date
    const Zeile zeilen[] = {{3, "9", "10"}, {3, "10", "5"}, {2, "B", "7"}, {0, "1", "3"}, {3, "9", "20"}, {2, "b", "7"}};
    ArrayObjekt a(1, 6, 0, 3);
    a.SetColumnTypes({Arraytyp::Date, Arraytyp::String, Arraytyp::Currency, Arraytyp::Long});
    for (int z = 1; z <= 6; ++z) {
        const Zeile& r = zeilen[z - 1];
        if (r.monat > 0)
            a.SetValue(z, 0, Variant(Date::fromYmd(2024, r.monat, 1)));
        a.SetValue(z, 1, Variant(QString::fromUtf8(r.beleg)));
        a.SetValue(z, 2, Variant(QString::fromUtf8(r.betrag)));
        a.SetValue(z, 3, Variant(int32_t(z)));
    }
    constexpr int16_t auf = ArrayAufsteigend, ab = ArrayAbsteigend;
    struct Fall {
        const char* name;
        int von, bis;
        std::vector<Sortierschlüssel> schlüssel;
        std::vector<int> zeilen;
    };
    const Fall fälle[] = {
        // Empty dates first; "B" and "b" are equal and keep their order; "10" before "9" as text.
        {"date, receipt", 1, 6, {{0, auf, Arraytyp::Date}, {1, auf, Arraytyp::String}}, {4, 3, 6, 2, 1, 5}},
        {"date, receipt, amount down", 1, 6,
         {{0, auf, Arraytyp::Date}, {1, auf, Arraytyp::String}, {2, ab, Arraytyp::Currency}}, {4, 3, 6, 2, 5, 1}},
        {"date down, amount", 1, 6, {{0, ab, Arraytyp::Date}, {2, auf, Arraytyp::Currency}}, {2, 1, 5, 3, 6, 4}},
        {"amount by the column's type; an unknown column left out", 1, 6, {{99, auf, Arraytyp::Long}, {2, auf, 0}},
         {4, 2, 3, 6, 1, 5}},
        {"rows 2 to 5 only", 2, 5, {{2, auf, Arraytyp::Currency}}, {1, 4, 2, 3, 5, 6}},
        {"amount as text", 1, 6, {{2, auf, Arraytyp::String}}, {1, 5, 4, 2, 3, 6}},
    };
    for (const Fall& f : fälle) {
        ArrayObjekt b = a;
        ArraySortieren(b, f.von, f.bis, f.schlüssel);
        std::vector<int> ist;
        for (int z = 1; z <= 6; ++z) {
            ist.push_back(int(b.Value(z, 3).toLong()));
            // Every cell moved with its row.
            const Zeile& r = zeilen[ist.back() - 1];
            EXPECT_EQ(b.Value(z, 1).toString(), QString::fromUtf8(r.beleg)) << f.name;
            EXPECT_EQ(b.Value(z, 0).isNullOrEmpty(), r.monat == 0) << f.name;
        }
        EXPECT_EQ(ist, f.zeilen) << f.name;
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
