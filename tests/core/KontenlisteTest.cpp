#include <gtest/gtest.h>

#include "core/Kontenliste.h"
#include "core/Programmstatus.h"

namespace {

const QString MitBezeichnung = QStringLiteral(
    "SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS KontoNrBezeichnung FROM Konten ");

class KontenlisteTest : public ::testing::Test {
protected:
    void SetUp() override { OffenerMandant().KontenAusblendenFilter = QStringLiteral(" AND (Not Konten.Ausblenden)"); }
    void TearDown() override { OffenerMandant() = Mandantstatus{}; }
};

} // namespace

TEST_F(KontenlisteTest, BuildsSelectConditionAndOrderFromTheFlags)
{
    struct Fall {
        int16_t art;
        bool alle, ohneBezeichnung, sortiert, ausblenden;
        QString erwartet;
    };
    const Fall fälle[] = {
        {0, false, false, true, true,
         MitBezeichnung + "WHERE Kontoart IN('B') AND (Not Konten.Ausblenden) ORDER BY KontoNr ASC"},
        {1, false, true, false, false, "SELECT * FROM Konten WHERE Kontoart IN('B', 'A', 'E', 'S')"},
        {2, false, true, true, false, "SELECT * FROM Konten WHERE Kontoart IN('V', 'M') ORDER BY KontoNr ASC"},
        // All accounts: no condition and never the hide filter; the select part keeps its blank.
        {1, true, false, false, true, MitBezeichnung},
        {2, true, true, true, true, "SELECT * FROM Konten  ORDER BY KontoNr ASC"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(KontenSqlErstellen(f.art, "KontoNr", "ASC", f.alle, f.ohneBezeichnung, f.sortiert, f.ausblenden),
                  f.erwartet);
}

TEST_F(KontenlisteTest, HideFlagWithoutFilterInForceListsHiddenAccounts)
{
    OffenerMandant().KontenAusblendenFilter.clear();
    EXPECT_EQ(KontenSqlErstellen(0, "Bezeichnung", "DESC", false, true, true, true),
              "SELECT * FROM Konten WHERE Kontoart IN('B') ORDER BY Bezeichnung DESC");
}

TEST_F(KontenlisteTest, BadKindOrSortGivesNoStatement)
{
    EXPECT_EQ(KontenSqlErstellen(3, "KontoNr", "ASC", false, false, true, false), "");
    EXPECT_EQ(KontenSqlErstellen(-1, "KontoNr", "ASC", true, false, false, false), "");
    // Sort field and direction come from stored layouts: nothing but a name and ASC/DESC.
    EXPECT_EQ(KontenSqlErstellen(0, "KontoNr; DROP TABLE Konten", "ASC", false, false, true, false), "");
    EXPECT_EQ(KontenSqlErstellen(0, "KontoNr", "ASC, (SELECT 1)", false, false, true, false), "");
    // Without sorting the sort arguments are not used.
    EXPECT_EQ(KontenSqlErstellen(0, "x y", "z", false, true, false, false), "SELECT * FROM Konten WHERE Kontoart IN('B')");
}
