// The ledger SQL builders, run on a client database: rows and columns, not the SQL text.
#include "BuchenTestHilfe.h"
#include "posting/Kontenabfragen.h"

namespace {

// Executes the SQL built by the ledger query functions on a small client database and compares the
// rows that come back. SetUp writes three bookings: an income with VAT, an expense without VAT and
// a split booking with two lines. Zeilen runs a statement and collects the requested columns,
// while Konto and Werte add accounts and yearly values for the balance lists. The builders return
// statements without a condition or an order, so the tests append WHERE, GROUP BY and ORDER BY
// themselves. Amounts are read through Betrag, which turns null or empty into zero; where null
// itself matters, isNull is checked separately.
Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

}  // namespace

class KontenabfragenTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        // 1: income 119/100/19; 2: expense 50 on 4400 from 1200 without VAT; 3: split with two lines.
        Schreiben({1, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "1776", Euro(119), Euro(100), Euro(19)});
        // The flag true marks an expense, which swaps the sides: 4400 is debited and 1200
        // credited, although 1200 is still the outgoing account.
        Schreiben({2, Date::fromYmd(2024, 4, 2), true, "1200", "4400", nullptr, Euro(50), Euro(50), Currency()});
        // The header of the split booking carries an amount of 9 and account 1000 on both sides.
        // Neither may show up in the results, since the lines alone count.
        Schreiben({3, Date::fromYmd(2024, 4, 20), false, "1000", "1000", nullptr, Euro(9), Euro(9), Currency(), true});
        Zeile(3, 1, "1200", Euro(30.5), Currency());
        Zeile(3, 2, "4400", Currency(), Euro(30.5));
        // Gives the headers a text of their own, so that the tests can tell a header text ("Kopf
        // 3") from a line text ("Zeile 1").
        db().Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'Kopf ' & LfdNr"), dao::dbFailOnError);
    }

    // Rows of a statement ordered as given, each a map of the asked columns.
    std::vector<std::map<QString, Variant>> Zeilen(const QString& sql, const QStringList& spalten)
    {
        std::vector<std::map<QString, Variant>> ergebnis;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        // Rows are collected in the order of the statement; a test that indexes them needs an
        // ORDER BY or a single row.
        while (!rs->Eof()) {
            std::map<QString, Variant> z;
            // Only the requested columns get into the map, so at() on any other name throws
            // instead of returning an empty value.
            for (const QString& s : spalten)
                z[s] = rs->Value(s);
            ergebnis.push_back(z);
            rs->MoveNext();
        }
        rs->Close();
        return ergebnis;
    }

    // Creates an account with the fixed VAT code 81, which the balance list later shows as
    // USt-Kennziffer. A null art is stored as a database null.
    void Konto(const char* nr, const char* art, const char* auswertung, const char* seite)
    {
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Auswertungsart, Auswertungsseite,"
                                    " KennzifferUSt) VALUES (?, ?, ?, ?, ?, 81)"),
                     dao::dbFailOnError,
                     {Variant(QString::fromUtf8(nr)), Variant(QStringLiteral("Konto ") + QString::fromUtf8(nr)),
                      art ? Variant(QString::fromUtf8(art)) : Variant::null(), Variant(QString::fromUtf8(auswertung)),
                      Variant(QString::fromUtf8(seite))});
    }

    // Inserts the bare row first and then sets the wanted columns with an UPDATE, so a test names
    // just the months it needs. The assignment is spliced into the statement as SQL text, while
    // account and year are bound as parameters.
    void Werte(const char* konto, int16_t jahr, const QString& zuweisung)
    {
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES (?, ?)"), dao::dbFailOnError,
                     {Variant(QString::fromUtf8(konto)), Variant(jahr)});
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET ") + zuweisung + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"),
                     dao::dbFailOnError, {Variant(QString::fromUtf8(konto)), Variant(jahr)});
    }
};

// Needs no database: these are checks on the text, for field names, unknown arguments and the
// month range.
TEST(KontenabfragenText, ColumnNamesAndUnknownArguments)
{
    // The month is padded to two digits, 3 becoming 03, to match the column names of Kontenwerte.
    EXPECT_EQ(MonatSollFeld(3), QStringLiteral("Monat03Soll"));
    EXPECT_EQ(MonatHabenFeld(12), QStringLiteral("Monat12Haben"));
    EXPECT_EQ(MonatHabenNullSQL(12), QStringLiteral("(IIF(ISNULL(Monat12Haben), 0, Monat12Haben))"));
    // An unknown kind of query gives an empty string, not a partial statement.
    EXPECT_TRUE(JournalAbfrageSQL(5, QStringLiteral("1200")).isEmpty());
    // The column name is case-sensitive: "Vorsaldo" is accepted further down, "vorsaldo" is not.
    // "Saldo" exists as a column of the lists but not as a single expression.
    EXPECT_TRUE(SaldoFeldSQL(1, 12, false, QStringLiteral("vorsaldo")).isEmpty());
    EXPECT_TRUE(SaldoFeldSQL(1, 12, false, QStringLiteral("Saldo")).isEmpty());
    // These kinds ignore the account number, so two different numbers have to give the same
    // statement.
    for (int16_t art : {0, 1, 2, 7001})
        EXPECT_EQ(JournalAbfrageSQL(art, QStringLiteral("1200")), JournalAbfrageSQL(art, QStringLiteral("9999"))) << art;
    // A month range of one month has one term per side.
    const QString eins = KontenSaldenSQL(4, 4, false, 0, false);
    // The searched text is the tail of the null guard around one month field. Counting it once
    // shows that the sum for months 4 to 4 has a single term, and the two checks after it that no
    // neighbouring month slips in.
    EXPECT_EQ(eins.count(QStringLiteral("Monat04Soll), 0, Monat04Soll))")), 1);
    EXPECT_FALSE(eins.contains(QStringLiteral("Monat05")));
    EXPECT_FALSE(eins.contains(QStringLiteral("Monat03")));
}

// Three bookings give four rows: one each for the two plain ones and one for each line of the
// split booking, whose header gets no row of its own.
TEST_F(KontenabfragenTest, JournalViewGivesOneRowPerBookingOrSplitLine)
{
    const QStringList spalten{"Journal.LfdNr", "Sollbetrag", "Habenbetrag", "SollKto", "HabenKto",
                              "BuchungText", "UmsatzsteuerKto", "UmsatzsteuerBetrag"};
    const auto z = Zeilen(JournalAbfrageSQL(Journalabfrage::Journalansicht) +
                              QStringLiteral(" ORDER BY Journal.LfdNr, Splittbuchungen.LfdZeile"),
                          spalten);
    ASSERT_EQ(z.size(), 4u);
    // Compares one row with its expected values. Amounts pass through Betrag, so a null VAT amount
    // and a zero one are both accepted here.
    auto prüfen = [&](size_t i, int nr, double soll, double haben, const char* sk, const char* hk, const char* text,
                      const char* ustKto, double ust) {
        // Adds the row index to failure messages, since all calls report the same lines of the
        // lambda.
        SCOPED_TRACE(i);
        EXPECT_EQ(z[i].at("Journal.LfdNr").toLong(), nr);
        EXPECT_EQ(Betrag(z[i].at("Sollbetrag")), Euro(soll));
        EXPECT_EQ(Betrag(z[i].at("Habenbetrag")), Euro(haben));
        EXPECT_EQ(z[i].at("SollKto").toString(), QString::fromUtf8(sk));
        EXPECT_EQ(z[i].at("HabenKto").toString(), QString::fromUtf8(hk));
        EXPECT_EQ(z[i].at("BuchungText").toString(), QString::fromUtf8(text));
        EXPECT_EQ(z[i].at("UmsatzsteuerKto").toString(), QString::fromUtf8(ustKto));
        EXPECT_EQ(Betrag(z[i].at("UmsatzsteuerBetrag")), Euro(ust));
    };
    // Income: the outgoing account is debited with the gross 119 and the contra account credited
    // with the net 100; the missing 19 stands in the VAT columns.
    prüfen(0, 1, 119, 100, "1200", "8400", "Kopf 1", "1776", 19);
    prüfen(1, 2, 50, 50, "4400", "1200", "Kopf 2", "", 0);
    // A split line names its account only on the side that carries the amount, and shows its own
    // text instead of "Kopf 3".
    prüfen(2, 3, 30.5, 0, "1200", "", "Zeile 1", "", 0);
    prüfen(3, 3, 0, 30.5, "", "4400", "Zeile 2", "", 0);

    EXPECT_EQ(Zeilen(JournalAbfrageSQL(Journalabfrage::MitSplittzeilen), {"Journal.LfdNr"}).size(), 4u);
    // Without the join to the split lines there is one row per booking, hence 3 rather than 4.
    EXPECT_EQ(Zeilen(JournalAbfrageSQL(Journalabfrage::AlleBuchungen), {"LfdNr"}).size(), 3u);
}

TEST_F(KontenabfragenTest, HistoryViewReadsNullAmountsAsZero)
{
    // Gross is an explicit null and the VAT amount is not given at all, so both have to come out
    // of the query as zero.
    db().Execute(QStringLiteral("INSERT INTO JournalHistorie (LfdNrHistorie, LfdNr, EA, Splittbuchung, Brutto, Netto,"
                                " Ausgangskonto, Gegenkonto, Buchungstext) VALUES (10, 1, False, False, Null, 5, '1200', '8400', 'alt')"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO JournalHistorie (LfdNrHistorie, LfdNr, EA, Splittbuchung, Buchungstext)"
                                " VALUES (11, 3, False, True, 'kopf')"),
                 dao::dbFailOnError);
    // LfdNr in this table holds the history number 11 of the header, not the booking number 3.
    // Joining on the booking number would lose the line.
    db().Execute(QStringLiteral("INSERT INTO SplittbuchungenHistorie (LfdNr, LfdZeile, KontoNr, Soll, Haben, Buchungstext)"
                                " VALUES (11, 1, '4400', Null, 7, 'hz')"),
                 dao::dbFailOnError);
    const auto z = Zeilen(JournalAbfrageSQL(Journalabfrage::Historienansicht) +
                              QStringLiteral(" ORDER BY JournalHistorie.LfdNrHistorie"),
                          {"Sollbetrag", "Habenbetrag", "BuchungText", "UmsatzsteuerBetrag", "HabenKto"});
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(Betrag(z[0].at("Sollbetrag")), Currency());
    // Betrag would hide a null by reading it as zero, so this check is what proves that the query
    // itself supplies the 0.
    EXPECT_FALSE(z[0].at("Sollbetrag").isNull());
    EXPECT_EQ(Betrag(z[0].at("Habenbetrag")), Euro(5));
    EXPECT_FALSE(z[0].at("UmsatzsteuerBetrag").isNull());
    EXPECT_EQ(z[0].at("BuchungText").toString(), QStringLiteral("alt"));
    EXPECT_FALSE(z[1].at("Sollbetrag").isNull());
    EXPECT_EQ(Betrag(z[1].at("Habenbetrag")), Euro(7));
    // For a split booking the text comes from the line ("hz"), not from the header ("kopf").
    EXPECT_EQ(z[1].at("BuchungText").toString(), QStringLiteral("hz"));
    EXPECT_EQ(z[1].at("HabenKto").toString(), QStringLiteral("4400"));
}

// Follows each booking from the point of view of one account: as outgoing, contra or VAT account,
// or as the account of a split line.
TEST_F(KontenabfragenTest, AccountViewAndSumsCountEachBookingByTheAccountsRole)
{
    // The account is needed twice, in the query and in this condition. Split bookings are picked
    // by the account of the line, plain ones by the three accounts of the header, so the 1000 in
    // the header of booking 3 never matches. QString::arg replaces both places marked %1.
    const QString bedingung = QStringLiteral(
        " WHERE ((Journal.Splittbuchung AND '%1' = Splittbuchungen.Kontonr) OR"
        " (NOT Journal.Splittbuchung AND '%1' IN(Ausgangskonto, Gegenkonto, UStkonto)))");
    const auto z = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontoansicht, QStringLiteral("1200")) + bedingung.arg("1200") +
                              QStringLiteral(" ORDER BY Journal.LfdNr"),
                          {"Journal.LfdNr", "Sollbetrag", "Habenbetrag", "Gegenkonten", "BuchungText"});
    ASSERT_EQ(z.size(), 3u);
    // As outgoing account of an income, 1200 gets the gross amount as debit, and both other
    // accounts are listed as contra accounts.
    EXPECT_EQ(Betrag(z[0].at("Sollbetrag")), Euro(119));
    EXPECT_EQ(Betrag(z[0].at("Habenbetrag")), Currency());
    EXPECT_EQ(z[0].at("Gegenkonten").toString(), QStringLiteral("8400,1776"));
    // The same account in an expense: the 50 moves to the credit side.
    EXPECT_EQ(Betrag(z[1].at("Habenbetrag")), Euro(50));
    EXPECT_EQ(z[1].at("Gegenkonten").toString(), QStringLiteral("4400"));
    EXPECT_EQ(Betrag(z[2].at("Sollbetrag")), Euro(30.5));
    // A split booking has no single contra account, so the query puts this fixed mark in its
    // place.
    EXPECT_EQ(z[2].at("Gegenkonten").toString(), QStringLiteral("SSSS"));
    EXPECT_EQ(z[2].at("BuchungText").toString(), QStringLiteral("Zeile 1"));

    // VAT account: outgoing and contra account listed.
    const auto ust = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontoansicht, QStringLiteral("1776")) + bedingung.arg("1776"),
                            {"Habenbetrag", "Gegenkonten"});
    ASSERT_EQ(ust.size(), 1u);
    // Seen from the VAT account only the tax of 19 counts, neither gross nor net.
    EXPECT_EQ(Betrag(ust[0].at("Habenbetrag")), Euro(19));
    EXPECT_EQ(ust[0].at("Gegenkonten").toString(), QStringLiteral("1200,8400"));

    // Sums; booking 3 names 1000 as both outgoing and contra account, but is a split booking.
    const auto s = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontosummen, QStringLiteral("1200")) + bedingung.arg("1200"),
                          {"Sollbetrag", "Habenbetrag"});
    ASSERT_EQ(s.size(), 1u);
    // 119 from booking 1 plus 30.50 from the split line; the 50 of booking 2 stays apart on the
    // credit side.
    EXPECT_EQ(Betrag(s[0].at("Sollbetrag")), Euro(149.5));
    EXPECT_EQ(Betrag(s[0].at("Habenbetrag")), Euro(50));

    // A plain booking on an account that is outgoing and contra account counts as outgoing only.
    Schreiben({4, Date::fromYmd(2024, 5, 1), false, "1590", "1590", nullptr, Euro(10), Euro(8), Currency()});
    const auto beide = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontosummen, QStringLiteral("1590")) + bedingung.arg("1590"),
                              {"Sollbetrag", "Habenbetrag"});
    // Gross and net differ here on purpose: 10 on the debit side shows the outgoing role, while an
    // 8 on the credit side would mean the booking had been counted a second time as contra
    // account.
    EXPECT_EQ(Betrag(beide[0].at("Sollbetrag")), Euro(10));
    EXPECT_EQ(Betrag(beide[0].at("Habenbetrag")), Currency());

    // Month grouping, as the account sheet groups it.
    const auto monate = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontoansicht, QStringLiteral("1200"), true) +
                                   bedingung.arg("1200") +
                                   QStringLiteral(" GROUP BY Month(Belegdatum), Year(Belegdatum) ORDER BY Month(Belegdatum)"),
                               {"Monat", "Jahr", "Sollbetrag", "Habenbetrag"});
    // March holds booking 1 alone. April joins the expense of 50 and the split line of 30.50 into
    // one row, each on its own side.
    ASSERT_EQ(monate.size(), 2u);
    EXPECT_EQ(monate[0].at("Monat").toString(), QStringLiteral("03"));
    EXPECT_EQ(monate[0].at("Jahr").toLong(), 2024);
    EXPECT_EQ(Betrag(monate[1].at("Sollbetrag")), Euro(30.5));
    EXPECT_EQ(Betrag(monate[1].at("Habenbetrag")), Euro(50));
}

TEST_F(KontenabfragenTest, AccountNumbersAreQuotedAsText)
{
    // Taken as SQL, the quotes would end the literal and leave a condition that is true for each
    // row. Taken as text, it is merely an account number that does not occur.
    const QString k = QStringLiteral("12' OR '1'='1");
    const auto s = Zeilen(JournalAbfrageSQL(Journalabfrage::Kontosummen, k) +
                              QStringLiteral(" WHERE Ausgangskonto = '1200'"),
                          {"Sollbetrag", "Habenbetrag"});
    // A sum without GROUP BY gives one row in any case, so the evidence lies in the null amount,
    // not in the number of rows.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].at("Sollbetrag").isNull()) << "no booking names that account";
}

TEST_F(KontenabfragenTest, BalanceListsOverAccountValues)
{
    Konto("1200", "B", "B", "A");
    Konto("8400", "E", "G", "E");
    Konto("4400", "A", "G", "A");
    // Debits and credits are spread over months before, in and after April, so that each range
    // tested below gives a different result.
    Werte("1200", 2024, "ABSoll = 1000, ABHaben = 100, Monat01Soll = 10, Monat02Haben = 3, Monat04Soll = 119, Monat05Haben = 50,"
                        " BudgetMonat04 = 70, Budget = 900");
    Werte("8400", 2024, "Monat04Haben = 100, BudgetMonat05 = 5");
    // A second year for the same account; a list that lost its year condition would show 1200
    // twice.
    Werte("1200", 2023, "ABSoll = 1");
    const QStringList spalten{"Konto-Nr", "Kontenwerte.KontoNr", "USt-Kennziffer", "Vorsaldo", "Soll", "Haben", "Endsaldo"};
    const auto jahr = Zeilen(KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false) +
                                 QStringLiteral(" WHERE Buchungsjahr = 2024 ORDER BY Konten.KontoNr"),
                             spalten);
    // 4400 exists as an account but has no value row, so it is not listed.
    ASSERT_EQ(jahr.size(), 2u);
    EXPECT_EQ(jahr[0].at("Konto-Nr").toString(), QStringLiteral("1200"));
    EXPECT_EQ(jahr[0].at("USt-Kennziffer").toLong(), 81);
    // Opening debit 1000 less opening credit 100 is 900. The debits 10 and 119 give 129, the
    // credits 3 and 50 give 53, and 900 + 129 - 53 = 976.
    EXPECT_EQ(Betrag(jahr[0].at("Vorsaldo")), Euro(900));
    EXPECT_EQ(Betrag(jahr[0].at("Soll")), Euro(129));
    EXPECT_EQ(Betrag(jahr[0].at("Haben")), Euro(53));
    EXPECT_EQ(Betrag(jahr[0].at("Endsaldo")), Euro(976));
    // Debit counts as positive, so an account with nothing but a credit of 100 ends below zero.
    EXPECT_EQ(Betrag(jahr[1].at("Endsaldo")), Euro(-100));

    // April alone: the months before it belong to the previous balance.
    const auto april = Zeilen(KontenSaldenSQL(4, 4, true, 0, true) + QStringLiteral(" WHERE Buchungsjahr = 2024 AND Konten.KontoNr = '1200'"),
                              {"Vorsaldo", "Soll", "Haben", "MonatswertSoll", "MonatswertHaben", "Saldo"});
    ASSERT_EQ(april.size(), 1u);
    // The opening 900 plus the January debit of 10 less the February credit of 3 is 907. With the
    // 119 of April the balance is 1026; the credit of May lies after the range and is left out.
    EXPECT_EQ(Betrag(april[0].at("Vorsaldo")), Euro(907));
    EXPECT_EQ(Betrag(april[0].at("Soll")), Euro(119));
    EXPECT_EQ(Betrag(april[0].at("MonatswertSoll")), Euro(119));
    EXPECT_EQ(Betrag(april[0].at("Saldo")), Euro(1026));

    // Budget list: a month without budget counts as 0.
    const auto budget = Zeilen(KontenSaldenSQL(4, 5, false, ListenartBudget, false) +
                                   QStringLiteral(" WHERE Buchungsjahr = 2024 ORDER BY Konten.KontoNr"),
                               {"BudgetSumme", "Budget", "Soll"});
    ASSERT_EQ(budget.size(), 2u);
    // The sum covers the budget months 4 and 5, of which 1200 has only April (70) and 8400 only
    // May (5). Budget is the separate yearly column and is passed on as stored.
    EXPECT_EQ(Betrag(budget[0].at("BudgetSumme")), Euro(70));
    EXPECT_EQ(Betrag(budget[0].at("Budget")), Euro(900));
    EXPECT_EQ(Betrag(budget[1].at("BudgetSumme")), Euro(5));
    EXPECT_FALSE(budget[1].at("BudgetSumme").isNull());

    dao::RecordsetPtr ohne = db().OpenRecordset(KontenSaldenSQL(1, 12, false, 0, false), dao::RecordsetTyp::Snapshot);
    // With the switches off these columns are absent altogether, not merely empty, so a caller
    // must not ask for them.
    EXPECT_EQ(ohne->FindField(QStringLiteral("Vorsaldo")), nullptr);
    EXPECT_EQ(ohne->FindField(QStringLiteral("Saldo")), nullptr);
    EXPECT_EQ(ohne->FindField(QStringLiteral("Budget")), nullptr);
    ohne->Close();

    // The single expressions in a condition, as the evaluation list uses them.
    const auto bewegt = Zeilen(QStringLiteral("SELECT KontoNr FROM Kontenwerte WHERE Buchungsjahr = 2024 AND (") +
                                   SaldoFeldSQL(5, 12, false, QStringLiteral("Haben")) + QStringLiteral(" <> 0 OR ") +
                                   SaldoFeldSQL(5, 12, false, QStringLiteral("Vorsaldo")) + QStringLiteral(" <> 0)"),
                               {"KontoNr"});
    // 1200 qualifies through its May credit. 8400 has no credit from May on, but its April credit
    // makes the previous balance -100, so it is found as well.
    ASSERT_EQ(bewegt.size(), 2u);
    const auto nurAb = Zeilen(QStringLiteral("SELECT KontoNr, ") + SaldoFeldSQL(1, 12, false, QStringLiteral("Vorsaldo")) +
                                  QStringLiteral(" AS V FROM Kontenwerte WHERE Buchungsjahr = 2024 AND KontoNr = '1200'"),
                              {"V"});
    // No month precedes January, so the previous balance is just the opening balance: 1000 - 100.
    EXPECT_EQ(Betrag(nurAb[0].at("V")), Euro(900));

    // Account list with balances and code texts; only accounts with a row of the year.
    const auto liste = Zeilen(KontenAbfrageSQL(false) + QStringLiteral(" WHERE Buchungsjahr = 2024 ORDER BY Konten.KontoNr"),
                              {"Konten.KontoNr", "ABSaldo", "Saldo", "KontoartText", "KontoauswertungText"});
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(Betrag(liste[0].at("ABSaldo")), Euro(900));
    // The list always covers the whole year, giving the same 976 as the balance list for months 1
    // to 12.
    EXPECT_EQ(Betrag(liste[0].at("Saldo")), Euro(976));
    EXPECT_EQ(liste[0].at("KontoartText").toString(), QStringLiteral("Bestand"));
    // The text is put together from two codes: B with side A reads "Bilanz-Aktiva", G with side E
    // reads "GuV-Erlös".
    EXPECT_EQ(liste[0].at("KontoauswertungText").toString(), QStringLiteral("Bilanz-Aktiva"));
    EXPECT_EQ(liste[1].at("KontoartText").toString(), QStringLiteral("Erlös"));
    EXPECT_EQ(liste[1].at("KontoauswertungText").toString(), QStringLiteral("GuV-Erlös"));
    EXPECT_EQ(Zeilen(KontenAbfrageSQL(true), {"Buchungsjahr"}).size(), 3u);
}
