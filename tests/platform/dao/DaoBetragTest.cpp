// Amounts through the database layer: a million random amounts written, read back and summed
// in SQL must match the exact integer arithmetic.
#include <gtest/gtest.h>

#include <random>

#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

using namespace dao;

// Writes a million amounts through a recordset while adding up the same raw integers in memory,
// then compares the SQL total, the totals per Konto and finally each stored row with them. Both
// sides are compared as integers of ten-thousandths, so a deviation of a single unit fails the
// test.
TEST(DaoBetrag, MillionBetraegeGenauGespeichertUndSummiert)
{
    testutil::TempDir dir;
    Workspace ws;
    auto db = ws.CreateDatabase(dir.file(QStringLiteral("Betraege.mdb")));
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    td->AppendField(Field(QStringLiteral("Konto"), dbInteger));
    td->AppendField(Field(QStringLiteral("Brutto"), dbCurrency));
    db->AppendTableDef(td);

    constexpr int Anzahl = 1000000;
    constexpr int Konten = 7;
    std::mt19937_64 zufall(20240229);
    std::uniform_int_distribution<int64_t> verteilung(-99999999999LL, 99999999999LL);  // ±9.999.999,9999
    std::vector<int64_t> roh(Anzahl);
    // Values that binary floating point cannot hold exactly, and the largest amounts of the range.
    const int64_t besondere[] = {1, -1, 1000, 2000, 3000, 5, 99999999999LL, -99999999999LL, 123456789012345LL, -123456789012345LL};
    // The ten fixed values take the first ten places. The largest pair cancels out in the overall
    // sum, but i = 8 and i = 9 fall to Konto 1 and 2, so the grouped sums still carry them.
    for (int i = 0; i < Anzahl; ++i) roh[size_t(i)] = i < 10 ? besondere[i] : verteilung(zufall);

    std::vector<__int128> summeJeKonto(Konten, 0);
    __int128 summe = 0;
    ws.BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("Journal"));
    for (int i = 0; i < Anzahl; ++i) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("Konto"), int16_t(i % Konten));
        rs->SetValue(QStringLiteral("Brutto"), Currency::fromRaw(roh[size_t(i)]));
        rs->Update();
        summe += roh[size_t(i)];
        summeJeKonto[size_t(i % Konten)] += roh[size_t(i)];
    }
    ws.CommitTrans();

    auto s = db->OpenRecordset(QStringLiteral("SELECT Sum(Brutto) AS Summe, Count(*) AS Anzahl FROM Journal"));
    EXPECT_EQ(s->Value(QStringLiteral("Anzahl")).toLong(), Anzahl);
    EXPECT_EQ(s->Fields(QStringLiteral("Summe")).Type(), dbCurrency);
    // The cast loses nothing: a million amounts below 10^11 stay near 10^17 at most, well within
    // int64_t.
    EXPECT_EQ(s->Value(QStringLiteral("Summe")), Variant(Currency::fromRaw(int64_t(summe))));

    // The loop takes row k for Konto k, which needs the ORDER BY.
    auto g = db->OpenRecordset(QStringLiteral("SELECT Konto, Sum(Brutto) AS Summe FROM Journal GROUP BY Konto ORDER BY Konto"));
    for (int k = 0; k < Konten; ++k) {
        ASSERT_FALSE(g->Eof());
        EXPECT_EQ(g->Value(0).toLong(), k);
        EXPECT_EQ(g->Value(1), Variant(Currency::fromRaw(int64_t(summeJeKonto[size_t(k)])))) << "Konto " << k;
        g->MoveNext();
    }

    // Every amount reads back as the Currency that was written.
    rs->MoveFirst();
    int abweichungen = 0;
    // Expects the rows in the order they were written, as roh is compared by position.
    for (int i = 0; i < Anzahl; ++i, rs->MoveNext()) {
        const Variant v = rs->Value(1);
        // The type is checked first, so a value that came back as another type counts as a
        // deviation without being converted.
        if (v.type() != Variant::Type::Currency || v.toCurrency().raw() != roh[size_t(i)]) ++abweichungen;
    }
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(abweichungen, 0);
}

}  // namespace
