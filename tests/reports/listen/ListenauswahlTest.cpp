// The selection of the record lists: conditions of the option lists, the balance lists, the batch
// list and the history, ranges and dates as bound values, the stored sort, the groupings of the
// journal lists and the order of the statement's parts, each run against the evaluation client.
#include <set>

#include "../evaluation/AuswertungTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/listen/Listenauswahl.h"
#include "reports/listen/Listentypen.h"
#include "posting/Kontenabfragen.h"

namespace {

// Builds list statements from a window state plus panel options and runs them against the
// evaluation client, comparing both the SQL text and the rows it returns. A test takes a fresh
// state from Neu, changes options or state fields, and calls ListenauswahlBilden, which writes
// conditions, grouping, sort and the finished statement back into the same state;
// ListenabfrageÖffnen then opens it. Spalte and Menge do both steps at once, so the state's texts
// can be checked after them. Inputs such as Geladen, NeuAufbau or a stored sort must be set before
// the build, which reads them. The final test fills a state by hand and needs no database.
class Listenauswahl : public AuswertungUmgebung {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base set-up only leaves that function, so the check that
        // follows has to stop this one before it uses the database.
        AuswertungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        // Receipt numbers R001 … R009 by booking number.
        db().Execute(QStringLiteral("UPDATE Journal SET Belegnummer = 'R00' & LfdNr"), dao::dbFailOnError);
    }

    // The state of a new window of the type as its set-up leaves it (panel defaults of the load).
    Listenzustand Neu(int16_t art)
    {
        Listenzustand z;
        ListeDaten(z, art);
        // The quote marks the range field as text. The range test clears it when it points the
        // range at the numeric Journal.LfdNr.
        z.NrBegrenzer = QStringLiteral("'");
        // The number and date ranges of the options apply to the fields named here. A test may
        // replace them after this call, but must do so before the build.
        if (art == 404 || art == 405 || art == 801 || art == 806) {
            z.NrVonBisFeld = QStringLiteral("Belegnummer");
            z.VonBisDatumFeld = QStringLiteral("Belegdatum");
        }
        return z;
    }

    // The values of one field of every row of the list's statement.
    std::vector<QString> Spalte(Listenzustand& z, const ListeOptionen& o, const QString& feld)
    {
        // The statement is rebuilt on each call, so a test can change the options or the state
        // between two calls and read the new selection. Rows come back in statement order with
        // duplicates kept.
        ListenauswahlBilden(z, o);
        std::vector<QString> werte;
        dao::RecordsetPtr rs = ListenabfrageÖffnen(z);
        while (!rs->Eof()) {
            const Variant v = rs->Fields(feld).Value();
            // NULL gets a text of its own, so that an expected value can tell it from an empty
            // string.
            werte.push_back(v.isNull() ? QStringLiteral("<null>") : v.toString());
            rs->MoveNext();
        }
        return werte;
    }

    // For tests where order and repetition do not matter: a booking with split lines comes back
    // once per line, but stands in the set once.
    std::set<QString> Menge(Listenzustand& z, const ListeOptionen& o, const QString& feld)
    {
        const auto w = Spalte(z, o, feld);
        return {w.begin(), w.end()};
    }

    // Both ends are given as days. The journal statement compares with >= and <, so the upper
    // value is bound as the following day and 31 December still counts in full.
    static ListeOptionen Jahr2024()
    {
        ListeOptionen o;
        o.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
        return o;
    }
};

using S = std::set<QString>;

TEST_F(Listenauswahl, ConditionsOfTheOptionListsSelectTheirRows)
{
    struct Fall {
        int16_t art;
        int combo;
        int16_t index;
        const char* bedingung;
        const char* feld;
        S zeilen;
    };
    // Rows and condition text must both match. The last case therefore still proves something: it
    // selects no account, but its condition has to appear in the text.
    const Fall fälle[] = {
        {401, 0, 3, "(Konten.KontoArt = 'E')", "Konten.KontoNr", {"8300", "8400"}},
        {401, 0, 4, "(Konten.KontoArt = 'V')", "Konten.KontoNr", {"1576"}},
        {401, 0, 6, "(Konten.KontoArt = 'S')", "Konten.KontoNr", {"9000"}},
        {401, 1, 1, "(Konten.Auswertungsart + Konten.Auswertungsseite = 'GA')", "Konten.KontoNr", {"4210", "4930"}},
        {401, 1, 5, "(Konten.Auswertungsart + Konten.Auswertungsseite = 'BP')", "Konten.KontoNr", {"0800", "1776"}},
        {401, 1, 7, "(Konten.Kennziffer > 0)", "Konten.KontoNr", {"8300", "8400"}},
        {401, 1, 8, "(Konten.KennzifferUSt > 0)", "Konten.KontoNr", {"1576", "1776"}},
        {401, 1, 10, "(Konten.Ausblenden = True)", "Konten.KontoNr", {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::to_string(f.art) + " Combo1(" + std::to_string(f.combo) + ") " + std::to_string(f.index));
        // A new state per case, because the build writes its results into the state and one case
        // must not see the conditions of another.
        Listenzustand z = Neu(f.art);
        ListeOptionen o;
        o.Combo1[size_t(f.combo)].ListIndex = f.index;
        EXPECT_EQ(Menge(z, o, QString::fromUtf8(f.feld)), f.zeilen);
        // The year condition comes first and the choice is joined to it with AND; for index 3 of
        // the first list this gives "(Kontenwerte.Buchungsjahr = 2024) AND (Konten.KontoArt =
        // 'E')".
        EXPECT_EQ(z.Selektion, QStringLiteral("(Kontenwerte.Buchungsjahr = 2024) AND ") + QString::fromUtf8(f.bedingung));
    }
    // Hidden lists still count at the first refresh, not afterwards; item 0 adds nothing.
    Listenzustand z = Neu(401);
    ListeOptionen o;
    // The false hides the list. Index 3 still narrows the result to 8300 and 8400 while Geladen is
    // false; with Geladen set, the same options return all nine accounts.
    o.Combo1[0] = {3, QString(), false};
    EXPECT_EQ(Menge(z, o, QStringLiteral("Konten.KontoNr")), (S{"8300", "8400"}));
    z.Geladen = true;
    EXPECT_EQ(Menge(z, o, QStringLiteral("Konten.KontoNr")).size(), 9u);
    // Visible again, so that the missing condition is due to item 0 and not to the list being
    // hidden.
    o.Combo1[0] = {0, QString(), true};
    ListenauswahlBilden(z, o);
    EXPECT_EQ(z.Selektion, QStringLiteral("(Kontenwerte.Buchungsjahr = 2024)"));
}

TEST_F(Listenauswahl, TemplateAndAssetListConditions)
{
    // The two templates are opposites in EA and Dauerbuchung, so a condition on either flag picks
    // exactly one of them.
    db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, EA, Dauerbuchung, Brutto, UStKonto) VALUES "
                                "(1, 'Miete', True, True, 500, NULL)"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, EA, Dauerbuchung, Brutto, UStKonto) VALUES "
                                "(2, 'Erlös', False, False, 119, '1776')"),
                 dao::dbFailOnError);
    // Date literals between # signs are read month first, so this is 1 March 2024. The second
    // asset falls on the last day of 2023, which separates the two years at their border.
    db().Execute(QStringLiteral("INSERT INTO GWG (Nr, Suchname, KontoNr, Anschaffungsdatum) VALUES (1, 'Stuhl', '4930', #03-01-2024#)"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO GWG (Nr, Suchname, KontoNr, Anschaffungsdatum) VALUES (2, 'Lampe', '4930', #12-31-2023#)"),
                 dao::dbFailOnError);
    struct Fall {
        int16_t art;
        int combo;
        int16_t index;
        const char* feld;
        S zeilen;
    };
    // Index 1 of the second template list and index 0 of list 807 restrict nothing, so both
    // records are expected there.
    const Fall fälle[] = {
        {402, 0, 1, "Nr", {"2"}},  {402, 0, 2, "Nr", {"1"}}, {402, 0, 3, "Nr", {"1"}},
        {402, 1, 2, "Nr", {"2"}},  {402, 1, 3, "Nr", {"1"}}, {402, 1, 1, "Nr", {"1", "2"}},
        {807, 0, 1, "Nr", {"1"}},  {807, 0, 2, "Nr", {"2"}}, {807, 0, 0, "Nr", {"1", "2"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::to_string(f.art) + " Combo1(" + std::to_string(f.combo) + ") " + std::to_string(f.index));
        Listenzustand z = Neu(f.art);
        ListeOptionen o;
        o.Combo1[size_t(f.combo)].ListIndex = f.index;
        EXPECT_EQ(Menge(z, o, QString::fromUtf8(f.feld)), f.zeilen);
        if (f.art == 807 && f.index > 0) {
            // The year counts back from 2024 with the index: index 1 gives 2024, index 2 gives
            // 2024 - 2 + 1 = 2023. Index 0 chooses no year and is left out of this check.
            EXPECT_EQ(z.Jahr, 2024 - f.index + 1);
        }
    }
    // The asset list's conditions are statements of their own.
    Listenzustand z = Neu(403);
    ListeOptionen o;
    o.Combo1[0].ListIndex = 2;
    o.Combo1[1].ListIndex = 2;
    ListenauswahlBilden(z, o);
    // The whole statement is compared here instead of Selektion, as this list puts its conditions
    // into a complete SELECT.
    EXPECT_EQ(z.AbfrageSQL, QStringLiteral("SELECT * FROM Anlagen WHERE (AfaArt = 'D') AND (Isnull(Abgangsdatum)) ORDER BY Nr ASC"));
    // Only shows that the database accepts the statement; the rows are not looked at.
    EXPECT_NO_THROW(ListenabfrageÖffnen(z));
}

TEST_F(Listenauswahl, BalanceListsWithoutZeroAccountsAndTheirNames)
{
    struct Fall {
        int16_t art;
        int16_t nullkonten;
        bool monate;
        const char* name;
        const char* report;
        S konten;
    };
    const S alle = {"0800", "1200", "1576", "1776", "4210", "4930", "8300", "8400", "9000"};
    // With the check box set, list 706 loses only account 9000. The name in the monthly case ends
    // in a blank, and the comparison is exact, so that blank must stay.
    const Fall fälle[] = {
        {706, 0, false, "Summen- u. Saldenliste", "SuSa", alle},
        {706, 1, false, "Summen- u. Saldenliste", "SuSa", {"0800", "1200", "1576", "1776", "4210", "4930", "8300", "8400"}},
        {706, 0, true, "Summen- u. Saldenliste ", "MonatswertSuSa", alle},
        {707, 0, false, "Kontenaufteilung", "KtoKz", {"8300", "8400"}},
        {708, 1, false, "KontenaufteilungUSt", "KtoUSt", {"1576", "1776"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Listenzustand z = Neu(707);
        // The state starts as type 707 and is set up again for 706. Type 708 keeps the set-up of
        // 707 and differs from it by the Listenart assigned afterwards.
        if (f.art != 707)
            ListeDaten(z, f.art == 708 ? 707 : f.art);
        z.Listenart = f.art;
        z.SusaMonatswerte = f.monate;
        ListeOptionen o;
        o.Check1[0] = f.nullkonten;
        EXPECT_EQ(Menge(z, o, QStringLiteral("Konten.KontoNr")), f.konten);
        EXPECT_EQ(z.Listenname, QString::fromUtf8(f.name));
        EXPECT_EQ(z.Reportname, QString::fromUtf8(f.report));
        // The monthly columns may appear in the statement only when monthly values are asked for,
        // so the check works in both directions.
        EXPECT_EQ(z.AbfrageSQL.contains(QStringLiteral("MonatswertSoll")), f.monate);
    }
    // Months 2 to 3 only: the accounts booked in January and July alone have debits and credits
    // outside them, but their opening balance (Vorsaldo) keeps them.
    Listenzustand z = Neu(706);
    ListeOptionen o;
    o.Check1[0] = 1;
    // The month lists count from zero: index 1 is month 2 and index 2 is month 3, as MonatVon and
    // MonatBis confirm after the build.
    o.Combo1[0].ListIndex = 1;
    o.Combo1[1].ListIndex = 2;
    // Compared with the whole year under the same check box, 4930 drops out in addition to 9000.
    EXPECT_EQ(Menge(z, o, QStringLiteral("Konten.KontoNr")), (S{"0800", "1200", "1576", "1776", "4210", "8300", "8400"}));
    EXPECT_EQ(z.MonatVon, 2);
    EXPECT_EQ(z.MonatBis, 3);
}

TEST_F(Listenauswahl, BatchChoicesListBookingsWithoutBatchAsOpen)
{
    // The updates give the bookings four different states: -1, a real batch number, 0 and NULL.
    // The cases need 0 and NULL side by side to show that both count as no batch.
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 1"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (2, 5)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 0 WHERE LfdNr = 6"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = NULL WHERE LfdNr IN (3, 4, 7, 8, 9)"), dao::dbFailOnError);
    struct Fall {
        int16_t wahl;
        Variant nr;
        S buchungen;
    };
    // Choice 0 finds the booking with -1, choice 1 the other bookings of the year, choice 2 the
    // batch whose number is given. For choice 2, the number 0, no value and a text that is no
    // number all mean open bookings: 6 with 0, and 3 and 4 with NULL. An unused number such as 7
    // gives an empty list and does not fall back to the open ones.
    const Fall fälle[] = {
        {0, Variant(), {"1"}},
        {1, Variant(), {"2", "3", "4", "5", "6"}},
        {2, Variant(3), {"2", "5"}},
        {2, Variant(0), {"3", "4", "6"}},
        {2, Variant(), {"3", "4", "6"}},
        {2, Variant(QStringLiteral("x")), {"3", "4", "6"}},
        {2, Variant(7), {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::to_string(f.wahl) + " " + f.nr.toString().toStdString());
        Listenzustand z = Neu(806);
        // Bookings 7 to 9 have no batch either, but are dated before 2024; the year range keeps
        // them out of the expected sets.
        ListeOptionen o = Jahr2024();
        o.SSDBOptSet1[0] = f.wahl;
        // This list takes the batch number from the option Sonderzahlung.
        o.Sonderzahlung = f.nr;
        EXPECT_EQ(Menge(z, o, QStringLiteral("Journal.LfdNr")), f.buchungen);
        // A comparison with Null is never true in SQL, so a statement containing it would lose the
        // open bookings without an error.
        EXPECT_FALSE(z.AbfrageSQL.contains(QStringLiteral("= Null"), Qt::CaseInsensitive));
    }
}

TEST_F(Listenauswahl, HistoryKindsAndFiscalYearDays)
{
    struct Fall {
        int16_t index;
        const char* name;
        const char* ordnung;
        const char* bedingung;
    };
    const Fall fälle[] = {
        {0, "JournalHistorieÄnderungen", "JournalHistorie.LfdNr ASC, LfdNrHistorie DESC, LfdZeile ASC", " AND (JournalHistorie.LfdNr >0)"},
        {1, "JournalHistorieLöschungen", "LfdNrLöschung ASC, LfdNrHistorie DESC, LfdZeile ASC", " AND (LfdNrLöschung >0)"},
    };
    for (const Fall& f : fälle) {
        Listenzustand z = Neu(7002);
        ListeOptionen o;
        o.Combo1[0].ListIndex = f.index;
        ListenauswahlBilden(z, o);
        EXPECT_EQ(z.Listenname, u(f.name));
        // Each history kind brings its own order and switches it on, without a stored sort; the
        // next check finds that order at the end of the statement.
        EXPECT_TRUE(z.ErwSortierungAktiv);
        EXPECT_TRUE(z.AbfrageSQL.endsWith(QStringLiteral(" ORDER BY ") + u(f.ordnung))) << z.AbfrageSQL.toStdString();
        // The upper limit is the first day after the year with <, so entries with a time on the
        // last day still count. The dates stand here as literals in the text, unlike those of the
        // journal list, which are bound.
        EXPECT_EQ(z.Grundbedingung, QStringLiteral("(Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025#)") + u(f.bedingung));
        EXPECT_NO_THROW(ListenabfrageÖffnen(z));
    }
    // A fiscal year from July: the year 2024 runs from 1 July 2024 to the whole 30 June 2025.
    Geschäftsjahr(7);
    Listenzustand z = Neu(7002);
    ListeOptionen o;
    o.Combo1[0].ListIndex = 0;
    ListenauswahlBilden(z, o);
    // The literals are month first: #07-01-2025# is 1 July 2025, and the < in front of it keeps
    // all of 30 June inside.
    EXPECT_TRUE(z.Grundbedingung.startsWith(QStringLiteral("(Belegdatum >= #07-01-2024# AND Belegdatum < #07-01-2025#)")));
}

TEST_F(Listenauswahl, RangesAndDatesAreBoundAndTheToDateKeepsItsDay)
{
    // A booking with a time on the last day of the range.
    db().Execute(QStringLiteral("UPDATE Journal SET Belegdatum = #12-31-2024 18:30:00# WHERE LfdNr = 6"), dao::dbFailOnError);
    struct Fall {
        const char* nummern;
        Variant von, bis;
        S buchungen;
    };
    const Variant leer;
    // Both ends of a range count. A dash with one side empty leaves that side open, a number
    // without a dash means just that receipt, and a lone dash sets no limit. Setting both dates to
    // 31 December finds booking 6 despite its time of 18:30. The last two texts contain quotes and
    // OR; taken as plain values they equal no receipt number, so no row may appear.
    const Fall fälle[] = {
        {"R002-R004", leer, leer, {"2", "3", "4"}},
        {"R007", leer, leer, {"7"}},
        {"R008-", leer, leer, {"8", "9"}},
        {"-R002", leer, leer, {"1", "2"}},
        {"-", leer, leer, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"", Variant(Date::fromYmd(2024, 7, 1)), leer, {"5", "6"}},
        {"", leer, Variant(Date::fromYmd(2023, 12, 31)), {"7", "8", "9"}},
        {"", Variant(Date::fromYmd(2024, 12, 31)), Variant(Date::fromYmd(2024, 12, 31)), {"6"}},
        {"1' OR '1'='1", leer, leer, {}},
        {"R001' OR Belegnummer <> '", leer, leer, {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.nummern);
        Listenzustand z = Neu(404);
        ListeOptionen o;
        o.NrVonBisEnabled = true;
        o.NrVonBis = u(f.nummern);
        o.VonBisDatum = {f.von, f.bis};
        EXPECT_EQ(Menge(z, o, QStringLiteral("Journal.LfdNr")), f.buchungen);
        // Neither the entered receipt numbers nor a date literal with its # may stand in the
        // statement; both travel as bound values.
        EXPECT_FALSE(z.AbfrageSQL.contains(QStringLiteral("R00"))) << z.AbfrageSQL.toStdString();
        EXPECT_FALSE(z.AbfrageSQL.contains(u'#'));
    }
    // A text that is no number on a numeric field fails when the statement is opened.
    Listenzustand z = Neu(404);
    z.NrVonBisFeld = QStringLiteral("Journal.LfdNr");
    // Without the quote the range is numeric, so the entered text would have to become a number.
    z.NrBegrenzer.clear();
    ListeOptionen o;
    o.NrVonBisEnabled = true;
    o.NrVonBis = QStringLiteral("1' OR '1'='1");
    ListenauswahlBilden(z, o);
    // The build stands outside the try, so the error has to come from opening. If the statement
    // opens after all, ADD_FAILURE records it and the filter bar checks still run.
    try {
        ListenabfrageÖffnen(z);
        ADD_FAILURE() << "opened";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, 3464);
    }
    // The filter bar's values are bound as well.
    Listenzustand g = Neu(404);
    // The text holds one placeholder, and GridFilterWerte has to supply one value for it.
    g.GridFilterText = QStringLiteral("(Belegnummer LIKE ?)");
    g.GridFilterWerte = {Variant(QStringLiteral("1' OR '1'='1*"))};
    EXPECT_TRUE(Menge(g, ListeOptionen(), QStringLiteral("Journal.LfdNr")).empty());
    // The counterpart to the empty result above: the star works as a wildcard in a bound value,
    // and R00* matches all nine receipts.
    g.GridFilterWerte = {Variant(QStringLiteral("R00*"))};
    EXPECT_EQ(Menge(g, ListeOptionen(), QStringLiteral("Journal.LfdNr")).size(), 9u);
}

TEST_F(Listenauswahl, UserConditionsReadOnlyTheListsTables)
{
    struct Fall {
        const char* bedingung;
        bool erlaubt;
    };
    // Splittbuchungen is part of the journal list's own statement and may be read in a sub-query.
    // Konten lies in the same database but is not a table of this list, so it is refused just like
    // Einstellungen.
    const Fall fälle[] = {
        {"Journal.LfdNr IN (SELECT LfdNr FROM Splittbuchungen)", true},
        {"Belegnummer IN (SELECT Wert FROM Einstellungen)", false},
        {"Belegnummer IN (SELECT KontoNr FROM Konten)", false},
    };
    // User conditions reach the statement by two ways, the search text in the state and the
    // template in the options; both must follow the same rule.
    for (bool suche : {false, true})
        for (const Fall& f : fälle) {
            SCOPED_TRACE(std::string(f.bedingung) + (suche ? " search" : " template"));
            Listenzustand z = Neu(404);
            ListeOptionen o;
            (suche ? z.SuchSQL : o.NrSuchvorlage) = u(f.bedingung);
            ListenauswahlBilden(z, o);
            EXPECT_TRUE(z.Benutzerbedingung);
            if (f.erlaubt) {
                // These are rows, not bookings: a split booking is returned once for each of its
                // lines.
                EXPECT_EQ(Spalte(z, o, QStringLiteral("Journal.LfdNr")).size(), 3u);
            } else {
                // The build accepts the condition and only marks it through Benutzerbedingung; the
                // refusal comes when the statement is opened.
                EXPECT_THROW(ListenabfrageÖffnen(z), dao::Fehler);
            }
        }
}

// A stored template is one closed part of the list's conditions: one that would close the
// parentheses around it (and lift the year condition) is refused with 3075 before anything runs;
// a closed one narrows the list as always.
TEST_F(Listenauswahl, AStoredTemplateCanOnlyNarrowTheList)
{
    ListeOptionen o;
    Listenzustand alle = Neu(404);
    const size_t anzahl = Spalte(alle, o, QStringLiteral("Journal.LfdNr")).size();
    // With no rows at all, the comparison at the end would hold without proving anything.
    ASSERT_GT(anzahl, 0u);
    // Put in parentheses, the first text reads (1=1) OR (1=1): balanced as a whole, yet its first
    // bracket closes the one placed around it. The third adds brackets inside quotes and the
    // fourth one inside a comment, so counting brackets alone is not enough.
    for (const char* ausbruch : {"1=1) OR (1=1", "1=1)) OR ((1=1", "')' = ')') OR (1=1", "1=1 /* ) */"}) {
        SCOPED_TRACE(ausbruch);
        Listenzustand z = Neu(404);
        o.NrSuchvorlage = u(ausbruch);
        ListenauswahlBilden(z, o);
        try {
            ListenabfrageÖffnen(z);
            ADD_FAILURE() << "opened: " << z.Selektion.toStdString();
        } catch (const dao::Fehler& f) {
            EXPECT_EQ(f.Nummer, dao::Fehlernummer::SyntaxfehlerAusdruck);
        }
    }
    // The bracket in ')' is text and must not count as a closing one. Both conditions hold for
    // every journal row, so the number of rows has to equal that of the list without a template.
    for (const char* geschlossen : {"(1=1) OR (1=1)", "Journal.LfdNr > 0 OR Belegnummer = ')'"}) {
        SCOPED_TRACE(geschlossen);
        Listenzustand z = Neu(404);
        o.NrSuchvorlage = u(geschlossen);
        EXPECT_EQ(Spalte(z, o, QStringLiteral("Journal.LfdNr")).size(), anzahl);
    }
}

TEST_F(Listenauswahl, StoredSortKeepsOnlyFieldsOfTheList)
{
    struct Fall {
        int16_t art;
        const char* gespeichert;
        bool aktiv;
        const char* ordnung;
    };
    // The first character is the switch, 1 for on and 0 for off; the rest is the order. Entries
    // that are not plain fields of the list are dropped one by one: of the second case only
    // "Belegnummer DESC" remains, and the third loses Konten.KontoNr. A bare "1" leaves the switch
    // on but has no fields, so the list's own order is used.
    const Fall fälle[] = {
        {404, "1Journal.[Belegnummer] DESC, Belegdatum", true, "Journal.[Belegnummer] DESC, Belegdatum"},
        {404, "1Belegnummer DESC, (SELECT Wert FROM Einstellungen) ASC, Unbekannt, Belegnummer; DROP TABLE Journal", true,
         "Belegnummer DESC"},
        {404, "1Journal.LfdNr ASC, Splittbuchungen.LfdZeile DESC, Konten.KontoNr", true,
         "Journal.LfdNr ASC, Splittbuchungen.LfdZeile DESC"},
        {401, "0Konten.Bezeichnung DESC", false, "Konten.KontoNr ASC"},
        {401, "1Konten.Bezeichnung DESC", true, "Konten.Bezeichnung DESC"},
        {401, "1", true, "Konten.KontoNr ASC"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.gespeichert);
        Listenzustand z = Neu(f.art);
        // Written before the build, which reads the setting under a key made from the list's name.
        // Without it the case would test nothing, hence the fatal assertion.
        ASSERT_TRUE(EinstellungSchreiben(SortierungSchlüssel(z.Listenname), u(f.gespeichert), true));
        ListenauswahlBilden(z, ListeOptionen());
        EXPECT_EQ(z.ErwSortierungAktiv, f.aktiv);
        EXPECT_TRUE(z.AbfrageSQL.endsWith(QStringLiteral(" ORDER BY ") + u(f.ordnung))) << z.AbfrageSQL.toStdString();
        EXPECT_NO_THROW(ListenabfrageÖffnen(z));
        // Read once, at the first refresh only.
        z.Geladen = true;
        // The flag is cleared by hand, so a second reading of a stored value that begins with 1
        // would show by turning it on again.
        z.ErwSortierungAktiv = false;
        ListenauswahlBilden(z, ListeOptionen());
        EXPECT_FALSE(z.ErwSortierungAktiv && f.art == 401);
    }
    // The state is written back as it stands.
    Listenzustand z = Neu(404);
    z.ErwSortierung = QStringLiteral("Belegnummer DESC");
    z.ErwSortierungAktiv = false;
    ErweiterteSortierungSpeichern(z);
    // A sort that is switched off keeps its fields behind the leading 0 and is not lost.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("ErweiterteSortierungJournal-Liste"), QString(), true), QStringLiteral("0Belegnummer DESC"));
}

// The pieces of the cost-centre groupings of the journal list, word for word.
const char* const K[] = {
    "",
    "SELECT IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) AS KostenNr,",
    " (SELECT Text FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = IIF(NOT Splittbuchung, Journal.Kostenstelle, "
    "Splittbuchungen.Kostenstelle)) AS Kostenbezeichnung,",
    " (SELECT Kostenstellentext FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = IIF(NOT Splittbuchung, Journal.Kostenstelle, "
    "Splittbuchungen.Kostenstelle)) AS Kostenstellentext,",
    " (SELECT Saldovortrag FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = IIF(NOT Splittbuchung, Journal.Kostenstelle, "
    "Splittbuchungen.Kostenstelle)) AS Saldovortrag,",
    " (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr)) AS "
    "Kontenbezeichnung,",
    " (SELECT Budget FROM KostenstellenKontenBudget WHERE (KostenstellenKontenBudget.Kostenstelle = IIF(NOT Splittbuchung, "
    "Journal.Kostenstelle, Splittbuchungen.Kostenstelle) AND KostenstellenKontenBudget.KontoNr = IIF(NOT Splittbuchung, "
    "Journal.Gegenkonto, Splittbuchungen.KontoNr))) AS KostenstellenKontenBudget,",
    " IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr) AS Kostenkonto, ",
    " Month(Belegdatum) AS Monat, Year(Belegdatum) AS Jahr,",
    " IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr) AS Kostenkonto, ",
    " IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr) AS Kostenkonto,",
    " Belegdatum, Belegnummer, Zusatzinfo,",
    " IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText,",
    " IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll) AS Sollbetrag,",
    " IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben) AS Habenbetrag",
    " Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)) AS Sollbetrag,",
    " Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)) AS Habenbetrag",
    " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr",
};

// Joins pieces of K by index without a separator: each piece brings its own blanks and commas. The
// blanks matter, since the result is compared with GrundSQL character by character; pieces 7 and 9
// end in a blank, piece 10 does not. Indexes must lie within K.
QString Stücke(std::initializer_list<int> nummern)
{
    QString s;
    for (int n : nummern)
        s += QString::fromUtf8(K[n]);
    return s;
}

TEST_F(Listenauswahl, JournalGroupingsAreBuiltFromTheirPieces)
{
    // An unsplit booking counts under its own cost centre, a split one under that of each split
    // line. Grouping and sort repeat this whole expression and do not use the alias KostenNr.
    const QString ks = QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
    const QString kto = QStringLiteral("IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr)");
    struct Fall {
        int16_t index;
        QString grund, gruppierung, ordnung;
    };
    // Groupings 1 to 4 add up amounts with pieces 15 and 16 and need a GROUP BY; 5 and 6 list
    // single entries with pieces 11 to 14 and have none. Groupings 2 and 4 share the same columns
    // and differ only in which of cost centre and account leads.
    const Fall fälle[] = {
        {1, Stücke({1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17}),
         " GROUP BY " + ks + ", " + kto + ", Year(Belegdatum), Month(Belegdatum)",
         ks + " ASC, " + kto + " ASC, Year(Belegdatum) ASC, Month(Belegdatum) ASC"},
        {2, Stücke({1, 2, 3, 4, 5, 6, 9, 15, 16, 17}), " GROUP BY " + ks + ", " + kto, ks + " ASC, " + kto + " ASC"},
        {3, Stücke({1, 2, 3, 4, 8, 15, 16, 17}), " GROUP BY " + ks + ", Year(Belegdatum), Month(Belegdatum)",
         ks + " ASC, Year(Belegdatum) ASC, Month(Belegdatum) ASC"},
        {4, Stücke({1, 2, 3, 4, 5, 6, 9, 15, 16, 17}), " GROUP BY " + kto + ", " + ks, kto + " ASC, " + ks + " ASC"},
        {5, Stücke({1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 17}), "", ks + " ASC, Belegdatum ASC"},
        {6, Stücke({1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 17}), "", ks + " ASC, " + kto + " ASC, Belegdatum ASC"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.index);
        Listenzustand z = Neu(404);
        z.Geladen = true;
        // Together with Geladen this is a window already in use whose layout is to be built anew,
        // as after a change of the grouping.
        z.NeuAufbau = true;
        ListeOptionen o = Jahr2024();
        o.Combo1[1].ListIndex = f.index;
        o.NrVonBisEnabled = true;
        o.NrVonBis = QStringLiteral("R001");   // emptied by the grouping
        ListenauswahlBilden(z, o);
        EXPECT_EQ(z.GrundSQL, f.grund);
        EXPECT_EQ(z.GruppierungSQL, f.gruppierung);
        EXPECT_EQ(z.ErwSortierung, f.ordnung);
        EXPECT_TRUE(z.ErwSortierungAktiv);
        EXPECT_TRUE(z.SortierungGesperrt);
        EXPECT_FALSE(z.SuchenAktiv);
        EXPECT_EQ(z.Listenname, QStringLiteral("Journal-Gruppierung") + QString::number(f.index));
        EXPECT_EQ(z.Reportname, u'G' + QString::number(f.index) + QStringLiteral("Jour"));
        // \2 is an octal escape: one character with code 2 stands before the caption.
        EXPECT_EQ(z.NrVonBisTag, QStringLiteral("\2&Von - Bis Kostenstelle"));
        // The WHERE part has the cost centre and the two date limits only. No placeholder for R001
        // is left, which shows that the number range was dropped.
        EXPECT_EQ(z.AbfrageSQL, f.grund + " WHERE (" + ks + " <> 0) AND (Belegdatum >= ?) AND (Belegdatum < ?)" + f.gruppierung
                                    + " ORDER BY " + f.ordnung);
        EXPECT_NO_THROW(ListenabfrageÖffnen(z));
    }

    // Grouping 2 over 2024: the sums per cost centre and account (split lines without a debit sum to nothing).
    Listenzustand z = Neu(404);
    z.Geladen = z.NeuAufbau = true;
    ListeOptionen o = Jahr2024();
    o.Combo1[1].ListIndex = 2;
    ListenauswahlBilden(z, o);
    std::vector<QString> zeilen;
    dao::RecordsetPtr rs = ListenabfrageÖffnen(z);
    for (; !rs->Eof(); rs->MoveNext())
        zeilen.push_back(rs->Fields(QStringLiteral("KostenNr")).Value().toString() + u'/'
                         + rs->Fields(QStringLiteral("Kostenkonto")).Value().toString() + u'/'
                         + Format(rs->Fields(QStringLiteral("Sollbetrag")).Value(), QStringLiteral("0.00")) + u'/'
                         + Format(rs->Fields(QStringLiteral("Habenbetrag")).Value(), QStringLiteral("0.00")));
    // The double slash for 20/8300 is a debit sum over nothing but NULL, which stays NULL and
    // formats as empty text, where the other rows show 0,00. The rows are compared in order, so
    // the grouping's sort is checked as well.
    EXPECT_EQ(zeilen, (std::vector<QString>{"10/4930/100,00/0,00", "10/8400/0,00/1200,00", "20/4210/500,00/0,00",
                                            "20/8300//100,00", "20/8400/0,00/200,00"}));

    // Back to "(Ohne)": the plain journal again.
    z.NeuAufbau = true;
    o.Combo1[1].ListIndex = 0;
    // The state is the one the grouping has just changed, so this build has to undo its texts, its
    // sort lock and its range field.
    ListenauswahlBilden(z, o);
    EXPECT_EQ(z.Listenname, QStringLiteral("Journal-Liste"));
    EXPECT_EQ(z.GrundSQL, JournalAbfrageSQL(Journalabfrage::Journalansicht));
    EXPECT_TRUE(z.GruppierungSQL.isEmpty());
    EXPECT_TRUE(z.SuchenAktiv);
    EXPECT_FALSE(z.SortierungGesperrt);
    EXPECT_EQ(z.NrVonBisFeld, QStringLiteral("Belegnummer"));
    EXPECT_TRUE(z.AbfrageSQL.endsWith(QStringLiteral(" ORDER BY Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC")));
}

TEST_F(Listenauswahl, BudgetGroupingTakesTheDatesIntoItsSubQueries)
{
    // Grouping 7 sorts by the fields of the budget table, and this entry gives it a row for cost
    // centre 10 and account 8400.
    db().Execute(QStringLiteral("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr, Budget) VALUES (10, '8400', 5000)"),
                 dao::dbFailOnError);
    Listenzustand z = Neu(404);
    z.Geladen = z.NeuAufbau = true;
    ListeOptionen o = Jahr2024();
    o.Combo1[1].ListIndex = 7;
    z.SuchSQL = QStringLiteral("1 = 0");   // cleared by the grouping
    ListenauswahlBilden(z, o);
    EXPECT_TRUE(z.Selektion.isEmpty());
    // The dates stand twice inside the base statement while Selektion is empty, so their values
    // have to be bound with the base statement and not with the conditions.
    EXPECT_EQ(z.GrundSQL.count(QStringLiteral("Belegdatum >= ?")), 2);
    EXPECT_TRUE(z.AbfrageSQL.endsWith(QStringLiteral(" ORDER BY Kostenstellen.Kostenstelle ASC, KostenstellenKontenbudget.KontoNr ASC")));
    // Opens the statement as the last build left it and does not build it again, so each change of
    // the options needs its own ListenauswahlBilden first.
    auto haben = [&] {
        dao::RecordsetPtr rs = ListenabfrageÖffnen(z);
        EXPECT_FALSE(rs->Eof());
        return Format(rs->Fields(QStringLiteral("Habenbetrag")).Value(), QStringLiteral("0.00"));
    };
    // The same credit as in grouping 2 over 2024 for cost centre 10 and account 8400.
    EXPECT_EQ(haben(), QStringLiteral("1200,00"));
    // A later refresh without a new layout takes the new dates as well.
    z.NeuAufbau = false;
    o.VonBisDatum = {Variant(), Variant()};
    ListenauswahlBilden(z, o);
    // Without dates, bookings outside 2024 count too: 500,00 more than the 1200,00 of the year.
    EXPECT_EQ(haben(), QStringLiteral("1700,00"));
}

TEST_F(Listenauswahl, EUListGroupingsByVatNumber)
{
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'FR2' WHERE LfdNr = 2"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'DE3' WHERE LfdNr = 4"), dao::dbFailOnError);   // 300 S, 300 H
    Listenzustand z = Neu(405);
    z.Geladen = z.NeuAufbau = true;
    ListeOptionen o = Jahr2024();
    o.Combo1[1].ListIndex = 1;
    o.Check1[0] = 1;
    // DE3 is missing because booking 4 cancels itself out: 300 - 300 = 0, which is neither >= 1
    // nor <= -1 in the HAVING part.
    EXPECT_EQ(Spalte(z, o, QStringLiteral("UStIdNr")), (std::vector<QString>{"ATU1", "FR2"}));
    EXPECT_EQ(z.Listenname, QStringLiteral("EG-Journal-Gruppierung1"));
    EXPECT_EQ(z.Reportname, QStringLiteral("ZMAmtlichesFormular"));
    // The 22 characters reach just into the AND, which shows that further conditions follow
    // without fixing their wording.
    EXPECT_EQ(z.Selektion.left(22), QStringLiteral("Trim(UStIdNr) <> '' AN"));
    EXPECT_EQ(z.GruppierungSQL,
              QStringLiteral(" GROUP BY UStIdNr Having ((Sum(IIf(Not Splittbuchung, IIf(Not EA, Netto, 0), Haben)) - Sum(IIf(Not "
                             "Splittbuchung, IIf(EA, Netto, 0), Soll))) >= 1) OR ((Sum(IIf(Not Splittbuchung, IIf(Not EA, Netto, 0), "
                             "Haben)) - Sum(IIf(Not Splittbuchung, IIf(EA, Netto, 0), Soll))) <= -1)"));
    z.NeuAufbau = true;
    o.Combo1[1].ListIndex = 2;
    // This grouping lists entries in the order of the VAT numbers ATU1, DE3, FR2. It has no limit
    // on the sum, so booking 4 is back, once for each of its three split lines.
    EXPECT_EQ(Spalte(z, o, QStringLiteral("Journal.LfdNr")), (std::vector<QString>{"1", "6", "4", "4", "4", "2"}));
    EXPECT_EQ(z.Reportname, QStringLiteral("G2EG"));
}

TEST(Listenabfrage, PartsInTheirOrder)
{
    Listenzustand z;
    z.GrundSQL = QStringLiteral("SELECT a FROM t");
    z.Selektion = QStringLiteral("(a > 1)");
    z.GruppierungSQL = QStringLiteral(" GROUP BY a");
    z.SortFeld = QStringLiteral("a");
    z.SortRichtung = QStringLiteral("DESC");
    z.PivotSQL = QStringLiteral(" PIVOT b");
    // PIVOT comes last, even after ORDER BY.
    EXPECT_EQ(ListenabfrageZusammensetzen(z), QStringLiteral("SELECT a FROM t WHERE (a > 1) GROUP BY a ORDER BY a DESC PIVOT b"));
    z.ErwSortierung = QStringLiteral("b ASC, a DESC");
    // The extended sort has a text but is not switched on, so SortFeld and SortRichtung still
    // decide.
    EXPECT_EQ(ListenabfrageZusammensetzen(z), QStringLiteral("SELECT a FROM t WHERE (a > 1) GROUP BY a ORDER BY a DESC PIVOT b"));
    z.ErwSortierungAktiv = true;
    EXPECT_EQ(ListenabfrageZusammensetzen(z), QStringLiteral("SELECT a FROM t WHERE (a > 1) GROUP BY a ORDER BY b ASC, a DESC PIVOT b"));
    z.Selektion.clear();
    z.ErwSortierung.clear();
    z.SortFeld.clear();
    // Empty parts vanish together with their keyword. The extended sort is still switched on here,
    // but with no text and no SortFeld there is no ORDER BY at all.
    EXPECT_EQ(ListenabfrageZusammensetzen(z), QStringLiteral("SELECT a FROM t GROUP BY a PIVOT b"));
    z.GrundSQLWerte = {Variant(1)};
    z.SelektionsWerte = {Variant(2), Variant(3)};
    // Placeholders are filled in the order they stand in the text. The base statement comes before
    // WHERE, so its value 1 must precede the condition values 2 and 3.
    const auto w = Abfragewerte(z);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].toDouble(), 1);
    EXPECT_EQ(w[2].toDouble(), 3);
}

}  // namespace
