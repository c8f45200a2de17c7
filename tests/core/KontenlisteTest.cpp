/*
 * Builds account-list SELECT statements from a kind, a sort order and flags, and compares them
 * first as exact text, then by running them on a newly made client database. The text tests depend
 * on the hide filter kept in the open-client state, so their fixture sets it before each test and
 * resets the program state afterwards. The database test has KontenAusblendenPruefen derive that
 * filter instead. The remaining tests cover counting a recordset without losing the position, and
 * the message and state after a failed account-value query.
 */
#include <gtest/gtest.h>

#include "MandantTestHilfe.h"
#include "core/Kontenliste.h"
#include "core/Kontenwerte.h"
#include "core/Mandantenliste.h"
#include "core/Programmstatus.h"

namespace {

// A null Bezeichnung becomes an empty string, because joining a null would make the whole column
// null. The blank at the end belongs to the expected text: WHERE follows it directly.
const QString MitBezeichnung = QStringLiteral(
    "SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS KontoNrBezeichnung FROM Konten ");

class KontenlisteTest : public ::testing::Test {
protected:
    // The filter starts with a blank and AND, so it only fits behind an existing condition.
    void SetUp() override { OffenerMandant().KontenAusblendenFilter = QStringLiteral(" AND (Not Konten.Ausblenden)"); }
    void TearDown() override { testutil::ProgrammzustandZurücksetzen(); }
};

} // namespace

TEST_F(KontenlisteTest, BuildsSelectConditionAndOrderFromTheFlags)
{
    // The flags stand in the order in which the call below passes them. Kind 0 selects B, kind 1
    // selects B, A, E and S, and kind 2 selects V and M.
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
    // The flag alone hides nothing: the text of the filter is what gets appended, and here it is
    // empty.
    OffenerMandant().KontenAusblendenFilter.clear();
    EXPECT_EQ(KontenSqlErstellen(0, "Bezeichnung", "DESC", false, true, true, true),
              "SELECT * FROM Konten WHERE Kontoart IN('B') ORDER BY Bezeichnung DESC");
}

TEST_F(KontenlisteTest, BadKindOrSortGivesNoStatement)
{
    EXPECT_EQ(KontenSqlErstellen(3, "KontoNr", "ASC", false, false, true, false), "");
    // The kind is checked even when all accounts are wanted and no condition would be built from
    // it.
    EXPECT_EQ(KontenSqlErstellen(-1, "KontoNr", "ASC", true, false, false, false), "");
    // Sort field and direction come from stored layouts: nothing but a name and ASC/DESC.
    EXPECT_EQ(KontenSqlErstellen(0, "KontoNr; DROP TABLE Konten", "ASC", false, false, true, false), "");
    // A direction that merely begins with ASC is refused too, so the whole word has to match.
    EXPECT_EQ(KontenSqlErstellen(0, "KontoNr", "ASC, (SELECT 1)", false, false, true, false), "");
    // Without sorting the sort arguments are not used.
    EXPECT_EQ(KontenSqlErstellen(0, "x y", "z", false, true, false, false), "SELECT * FROM Konten WHERE Kontoart IN('B')");
}

using KontenlisteMandant = MandantUmgebung;

TEST_F(KontenlisteMandant, StatementsRunOnAClientDatabase)
{
    Anlegen(1);
    {
        dao::DatabasePtr db = Datei(1);
        // Written through a separate handle that is closed before the client is opened, so the
        // booking is already in the file when the hide filter is determined.
        db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer) VALUES (1, '2024-05-02', '1')",
                    dao::dbFailOnError);
        db->Close();
    }
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // The name is a Variant so that account 1200 can hold a real null. Account 1576 is inserted
    // after 4400, so the ascending result further down cannot come from the insertion order.
    struct Konto { const char* nr; const char* art; Variant bezeichnung; bool ausblenden; };
    const Konto konten[] = {
        {"1000", "B", Variant("Kasse"), false}, {"1200", "B", Variant::null(), false},
        {"1300", "B", Variant("Alt"), true},    {"4400", "E", Variant("Erlöse"), false},
        {"1576", "V", Variant("Vorsteuer"), false},
    };
    for (const Konto& k : konten)
        db.Execute("INSERT INTO Konten (KontoNr, Kontoart, Bezeichnung, Ausblenden) VALUES (?, ?, ?, ?)",
                   dao::dbFailOnError, {Variant(k.nr), Variant(k.art), k.bezeichnung, Variant(k.ausblenden)});
    // The newest booking lies in the open year: hidden accounts are hidden.
    KontenAusblendenPruefen();
    ASSERT_EQ(OffenerMandant().KontenAusblendenFilter, " AND (Not Konten.Ausblenden)");

    // Returns one column of all rows as text, in the order the statement delivers them; a
    // statement without rows gives an empty list.
    auto zeilen = [&](const QString& sql, const char* spalte) {
        QStringList l;
        dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            l << rs->Value(spalte).toString();
        rs->Close();
        return l;
    };
    // 1300 is hidden, and 1200 has no name, so only its number and the joining blank remain.
    EXPECT_EQ(zeilen(KontenSqlErstellen(0, "KontoNr", "ASC", false, false, true, true), "KontoNrBezeichnung"),
              (QStringList{"1000 Kasse", "1200 "}));
    // The filter is still set, but without the flag 1300 comes back.
    EXPECT_EQ(zeilen(KontenSqlErstellen(0, "KontoNr", "DESC", false, true, true, false), "KontoNr"),
              (QStringList{"1300", "1200", "1000"}));
    EXPECT_EQ(zeilen(KontenSqlErstellen(1, "Bezeichnung", "ASC", false, true, true, true), "KontoNr"),
              (QStringList{"1200", "4400", "1000"}));   // no name first, then Erlöse, Kasse
    EXPECT_EQ(zeilen(KontenSqlErstellen(2, "KontoNr", "ASC", false, false, false, true), "KontoNrBezeichnung"),
              (QStringList{"1576 Vorsteuer"}));
    // All accounts, two blanks before ORDER BY: still a valid statement, hidden accounts included.
    EXPECT_EQ(zeilen(KontenSqlErstellen(0, "KontoNr", "ASC", true, true, true, true), "KontoNr"),
              (QStringList{"1000", "1200", "1300", "1576", "4400"}));
}

TEST_F(KontenlisteMandant, RecordCountLeavesTheFirstRecordCurrent)
{
    Anlegen(1);
    dao::DatabasePtr db = Datei(1);
    for (const char* k : {"3000", "1000", "2000"})
        db->Execute("INSERT INTO Konten (KontoNr) VALUES (?)", dao::dbFailOnError, {Variant(k)});
    dao::RecordsetPtr rs = db->OpenRecordset("SELECT KontoNr FROM Konten ORDER BY KontoNr", dao::RecordsetTyp::Dynaset);
    // Starting from the last record shows that the counting itself goes back to the first one.
    rs->MoveLast();
    RecordCountErmitteln(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toString(), "1000");
    rs->Close();

    // An empty recordset has no record to move to; counting must still work and leave it at its
    // end.
    dao::RecordsetPtr leer = db->OpenRecordset("SELECT KontoNr FROM Konten WHERE KontoNr = 'x'", dao::RecordsetTyp::Dynaset);
    RecordCountErmitteln(leer);
    EXPECT_EQ(leer->RecordCount(), 0);
    EXPECT_TRUE(leer->Eof());
    leer->Close();
    // A null recordset is accepted: the test only needs this call to return.
    RecordCountErmitteln(nullptr);
    db->Close();
}

TEST_F(KontenlisteMandant, AccountValueQueryThatFailsIsReportedAndNotRemembered)
{
    // A database without the tables Konten and Kontenwerte.
    dao::DatabasePtr db = ArbeitsbereichHolen().CreateDatabase(dir.file("leer.mdb"));
    OffenerMandant().MandantDatenbank = db;
    // A known text beforehand makes it visible at the end that the status line was restored.
    Statustext("vorher");
    {
        Testskript s({vbOK});
        KontenwerteAbgleichen(2024);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Fehler beim Kontenabgleich der Kontenwerte!\r\rNr: "))
            << s.texte()[0].toStdString();
        EXPECT_TRUE(s.texte()[0].contains("\rBeschreibung: "));
        EXPECT_EQ(s.gezeigt()[0].flags, vbOKOnly);
    }
    // The failed year must not count as reconciled, or its values would be taken as complete.
    EXPECT_TRUE(OffenerMandant().AbgeglicheneJahre.empty());
    EXPECT_EQ(LetzterStatustext(), "vorher") << "the status text is put back";
    // The program state gives up its reference before the file is closed, so it does not keep a
    // closed database.
    OffenerMandant().MandantDatenbank.reset();
    db->Close();
}
