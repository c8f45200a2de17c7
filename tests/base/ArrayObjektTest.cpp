/*
 * Exercises a two-dimensional array of Variant cells with chosen bounds, and the sort of its rows
 * by one or several keys. The tests fill small arrays, change or sort them and compare the cells.
 * The sorting tests store each row's starting number in a spare column, so an expected order is a
 * list of those numbers, and every case sorts a fresh copy. The last test instead follows rows by
 * the identity the array gives them, which must outlive every move.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "base/ArrayObjekt.h"
#include "base/ArrayObjektSortierung.h"

namespace {

TEST(ArrayObjektTest, BoundsCellsAndRows)
{
    // Dimension 1 is the rows, here 1 to 3, and dimension 2 the columns, 0 to 2.
    ArrayObjekt a(1, 3, 0, 2);
    EXPECT_EQ(a.LowerBound(1), 1);
    EXPECT_EQ(a.UpperBound(1), 3);
    EXPECT_EQ(a.UpperBound(2), 2);
    a.SetValue(2, 1, Variant(QStringLiteral("b")));
    // Row 0 and column 3 lie just outside the bounds: writing there has no effect and reading
    // gives an empty value.
    a.SetValue(0, 1, Variant(QStringLiteral("außen")));
    a.SetValue(2, 3, Variant(QStringLiteral("außen")));
    EXPECT_EQ(a.Value(2, 1).toString(), QStringLiteral("b"));
    EXPECT_TRUE(a.Value(0, 1).isEmpty());
    EXPECT_TRUE(a.Value(2, 3).isEmpty());
    // The new row goes in before row 2, so "b" moves from 2 to 3.
    a.InsertRows(2);
    EXPECT_EQ(a.UpperBound(1), 4);
    EXPECT_EQ(a.Value(3, 1).toString(), QStringLiteral("b"));
    // Takes out rows 1 and 2 of four; "b" moves from 3 to 1.
    a.DeleteRows(1, 2);
    EXPECT_EQ(a.UpperBound(1), 2);
    EXPECT_EQ(a.Value(1, 1).toString(), QStringLiteral("b"));
    EXPECT_EQ(a.AppendRow(), 3);
    // An upper bound one below the lower one means no rows, while the columns still exist.
    a.ReDim(1, 0, 0, 4);
    EXPECT_EQ(a.Count(1), 0);
    EXPECT_EQ(a.UpperBound(1), 0);
    EXPECT_EQ(a.DefaultColumnType(4), Arraytyp::String);
}

TEST(ArrayObjektTest, LoadsRowsAsGetRowsGivesThem)
{
    ArrayObjekt a(1, 0, 0, 1);
    // The outer list holds columns and the inner lists their rows: "y", second in the second list,
    // lands in row 2, column 1.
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
        // Row 5 keeps a cell that was never set. It is expected before -2,5 when ascending, so an
        // empty cell does not sort as zero.
        if (!werte[z - 1].isEmpty())
            a.SetValue(z, 0, Variant(werte[z - 1]));
        a.SetValue(z, 1, Variant(int32_t(z)));
    }
    struct Fall { int16_t typ; int16_t ordnung; std::vector<int> zeilen; };
    // Rows 1 and 4 both hold 10 and stay in that order in both directions; a descending sort is
    // therefore not a reversed ascending one.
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
    // The fourth case gives type 0 for the amount and relies on the Currency set here.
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
    // In the second case rows 1 and 5 tie on date and receipt, so the amounts 20 and 10 put 5
    // first. The key on column 99 is skipped without spoiling the next key. Sorting rows 2 to 5
    // leaves rows 1 and 6 in place.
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
            // The starting number leads back to the source row, whose other cells must have come
            // along.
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
    // The column type lets the text in row 4 match a Date value.
    a.SetDefaultColumnType(0, Arraytyp::Date);
    a.SetValue(2, 0, Variant(Date::fromYmd(2024, 3, 31)));
    a.SetValue(4, 0, Variant(QStringLiteral("31.03.2024")));
    EXPECT_EQ(a.Find(1, 0, Variant(Date::fromYmd(2024, 3, 31))), 2);
    // The search starts at row 3 and so passes over the equal date in row 2.
    EXPECT_EQ(a.Find(3, 0, Variant(Date::fromYmd(2024, 3, 31))), 4) << "a date text is the same date";
    // No match gives 0, one below the lower bound 1.
    EXPECT_EQ(a.Find(1, 0, Variant(Date::fromYmd(2024, 4, 1))), 0);
}

// Each row keeps its identity through inserting, deleting and sorting (by one column or several)
// and in a copy; rows made anew get identities no row had before.
TEST(ArrayObjektTest, EveryRowKeepsItsIdentity)
{
    ArrayObjekt a(1, 4, 0, 0);
    for (int z = 1; z <= 4; ++z)
        a.SetValue(z, 0, Variant(int32_t(10 * z)));
    // Finds a row by its content, independently of ZeileVonKennung. The values must be unique, as
    // the first hit wins; 0 stands for not found.
    const auto kennungVon = [](const ArrayObjekt& x, int wert) {
        for (int z = x.LowerBound(1); z <= x.UpperBound(1); ++z)
            if (x.Value(z, 0).toLong() == wert)
                return x.Zeilenkennung(z);
        return uint64_t(0);
    };
    std::map<int, uint64_t> kennung;
    for (int w : {10, 20, 30, 40})
        kennung[w] = kennungVon(a, w);
    EXPECT_EQ(std::set<uint64_t>({kennung[10], kennung[20], kennung[30], kennung[40]}).size(), 4u);
    // The values run 10, 15, 20, 30, 40 after the insertion; deleting row 4 removes 30, and 5 is
    // appended at the end.
    a.InsertRows(2);
    a.SetValue(2, 0, Variant(int32_t(15)));
    a.DeleteRows(4);   // 30
    a.SetValue(a.AppendRow(), 0, Variant(int32_t(5)));
    a.QuickSort(1, a.UpperBound(1), 0, ArrayAbsteigend, Arraytyp::Long);
    // The copy stays descending while a is sorted ascending next, so 20 is in row 2 of the copy
    // and row 4 of a, under one identity.
    const ArrayObjekt kopie = a;
    ArraySortieren(a, 1, a.UpperBound(1), {{0, ArrayAufsteigend, Arraytyp::Long}});
    for (const ArrayObjekt* x : {static_cast<const ArrayObjekt*>(&a), &kopie}) {
        for (int w : {10, 20, 40}) {
            EXPECT_EQ(kennungVon(*x, w), kennung[w]) << w;
            EXPECT_EQ(x->Value(x->ZeileVonKennung(kennung[w]), 0).toLong(), w);
        }
        EXPECT_LT(x->ZeileVonKennung(kennung[30]), x->LowerBound(1)) << "a deleted row's identity is found";
    }
    std::set<uint64_t> alle;
    for (int z = 1; z <= a.UpperBound(1); ++z)
        alle.insert(a.Zeilenkennung(z));
    // A set drops duplicates, so equal sizes prove that the rows holding 15 and 5 got identities
    // of their own too.
    EXPECT_EQ(alle.size(), size_t(a.Count(1)));
    EXPECT_FALSE(alle.count(0));
    // 0 is the answer for a row outside the bounds, which is why no real row may have it.
    EXPECT_EQ(a.Zeilenkennung(0), 0u);
    // The rebuilt rows reuse the numbers 1 and 2; with an old identity they would be mistaken for
    // the rows that stood there before.
    a.ReDim(1, 2, 0, 0);
    for (int z = 1; z <= 2; ++z)
        EXPECT_FALSE(alle.count(a.Zeilenkennung(z))) << "a row built anew took an old identity";
}

}  // namespace
