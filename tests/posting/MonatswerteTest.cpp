// Monthly values of one account, range sums, the account check and the period sums of the
// account sheet.
#include "BuchenTestHilfe.h"
#include "posting/Monatswerte.h"

// Writes yearly values and journal rows for a few accounts and checks what the loading and summing
// functions make of them. MonatswerteLaden fills the shared array Monatswerte, from which
// MonatswerteSaldo and MonatswerteBudget then add up ranges, so their results belong to the last
// load. KontoSummenErmitteln works without that array: it takes the opening balance from
// Kontenwerte and the other sums from the journal, using conditions passed in as SQL text.
class MonatswerteTest : public BuchungsUmgebung {
protected:
    // Inserts the key row first and then applies the assignments to it. The assignments are SQL
    // text placed behind SET, so one call can fill any columns; account and year are bound as
    // parameters.
    void Werte(const char* konto, int16_t jahr, const QString& zuweisung)
    {
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES (?, ?)"), dao::dbFailOnError,
                     {Variant(QString::fromUtf8(konto)), Variant(jahr)});
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET ") + zuweisung + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"),
                     dao::dbFailOnError, {Variant(QString::fromUtf8(konto)), Variant(jahr)});
    }

    // Builds the SQL condition for rows that touch an account. A split booking is matched through
    // its split lines, a plain one through any of its three account columns. Every %1 is replaced
    // by the same number.
    static QString Bedingung(const QString& k)
    {
        return QStringLiteral("((Journal.Splittbuchung AND '%1' = Splittbuchungen.Kontonr) OR"
                              " (NOT Journal.Splittbuchung AND '%1' IN(Ausgangskonto, Gegenkonto, UStkonto)))")
            .arg(k);
    }
};

TEST_F(MonatswerteTest, LoadFillsTheArrayAndEveryLoadStartsFromZero)
{
    Werte("1200", 2024, "ABSoll = 500, ABHaben = 20, Budget = 1200, Monat01Soll = 10.5, Monat03Haben = Null,"
                        " Monat12Haben = 7, BudgetMonat02 = 100");
    // The last argument asks for month budgets. It is false here, so the 100 of BudgetMonat02
    // stays out and Monatswerte[2][2] is 0.
    ASSERT_TRUE(MonatswerteLaden(QStringLiteral("1200"), 2024, false));
    // The first index is 0 for the opening balance and the year's budget, 1 to 12 for the months.
    // The second is 0 for debit, 1 for credit and 2 for budget.
    EXPECT_EQ(Monatswerte[0][0], Euro(500));
    EXPECT_EQ(Monatswerte[0][1], Euro(20));
    EXPECT_EQ(Monatswerte[0][2], Euro(1200)) << "the year's budget is loaded without month budgets too";
    EXPECT_EQ(Monatswerte[1][0], Euro(10.5));
    EXPECT_EQ(Monatswerte[3][1], Currency()) << "Null reads as 0";
    EXPECT_EQ(Monatswerte[2][2], Currency());
    // Debit less credit over all rows: 500 - 20 + 10.5 - 7 = 483.5. With false as the last
    // argument the sign is reversed.
    EXPECT_EQ(MonatswerteSaldo(0, 12, true), Euro(483.5));
    EXPECT_EQ(MonatswerteSaldo(0, 12, false), Euro(-483.5));
    EXPECT_EQ(MonatswerteSaldo(0, 0, true), Euro(480));
    EXPECT_EQ(MonatswerteSaldo(1, 12, true), Euro(3.5));
    // A range whose start lies after its end is empty and gives 0.
    EXPECT_EQ(MonatswerteSaldo(5, 4, true), Currency());
    EXPECT_EQ(MonatswerteSaldo(-3, 20, true), Euro(483.5)) << "rows outside the array add nothing";

    ASSERT_TRUE(MonatswerteLaden(QStringLiteral("1200"), 2024, true));
    EXPECT_EQ(Monatswerte[2][2], Euro(100));
    // Row 0 holds the budget of the whole year and rows 1 to 12 those of the months, so a range
    // from 0 to 12 would mix the two.
    EXPECT_EQ(MonatswerteBudget(0, 0), Euro(1200));
    EXPECT_EQ(MonatswerteBudget(1, 12), Euro(100));

    // There is no row for 2023. The load reports false and also clears the array, otherwise the
    // values of 2024 would be taken for those of 2023.
    EXPECT_FALSE(MonatswerteLaden(QStringLiteral("1200"), 2023, true));
    for (const auto& zeile : Monatswerte)
        for (Currency c : zeile)
            EXPECT_EQ(c, Currency());
    EXPECT_FALSE(MonatswerteLaden(QString(), 2024, true));
}

TEST_F(MonatswerteTest, AccountExistsOnlyForANonEmptyNumberInTheChart)
{
    db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('1800')"), dao::dbFailOnError);
    EXPECT_TRUE(KontoVorhanden(Variant(QStringLiteral("1800"))));
    EXPECT_FALSE(KontoVorhanden(Variant(QStringLiteral("1801"))));
    // Three ways of having no number: an empty text, a database null and a Variant without a
    // value.
    EXPECT_FALSE(KontoVorhanden(Variant(QString())));
    EXPECT_FALSE(KontoVorhanden(Variant::null()));
    EXPECT_FALSE(KontoVorhanden(Variant()));
}

TEST_F(MonatswerteTest, PeriodSumsComeFromTheJournalAndTheOpeningBalanceFromKontenwerte)
{
    Werte("1200", 2024, "ABSoll = 1000, ABHaben = 1");
    // Gross 119 is split into net 100 and tax 19. With false as third value the first account is
    // debited, with true, as in the next booking, it is credited.
    Schreiben({1, Date::fromYmd(2024, 1, 10), false, "1200", "8400", "1776", Euro(119), Euro(100), Euro(19)});
    Schreiben({2, Date::fromYmd(2024, 3, 5), true, "1200", "4400", nullptr, Euro(50), Euro(50), Currency()});
    Schreiben({3, Date::fromYmd(2024, 3, 20), false, "1200", "8400", nullptr, Euro(10), Euro(10), Currency()});
    const QString k = QStringLiteral("1200");
    // Date literals in this SQL put the month first, so #03-01-2024# is 1 March.
    const QString zeitraum = QStringLiteral("Belegdatum BETWEEN #03-01-2024# AND #03-31-2024#");

    Kontosummen s;
    KontoSummenErmitteln(k, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), s, false, Bedingung(k), zeitraum);
    EXPECT_EQ(s.ABSoll, Euro(1000));
    EXPECT_EQ(s.ABHaben, Euro(1));
    // The time before the period runs from 1 January to 29 February and holds only the first
    // booking, with its gross 119.
    EXPECT_EQ(s.VorSoll, Euro(119));
    EXPECT_EQ(s.VorHaben, Currency());
    EXPECT_EQ(s.ZeitraumSoll, Euro(10));
    EXPECT_EQ(s.ZeitraumHaben, Euro(50));

    // Skip flag; a period from the first day of the year has no sums before it.
    KontoSummenErmitteln(k, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 31), s, true, Bedingung(k), zeitraum);
    // The same s is used again, so the 119, 10 and 50 of the first call must be overwritten by
    // zeros. The opening balance is filled in spite of the skip flag.
    EXPECT_EQ(s.ABSoll, Euro(1000));
    EXPECT_EQ(s.VorSoll, Currency());
    EXPECT_EQ(s.ZeitraumSoll, Currency());
    EXPECT_EQ(s.ZeitraumHaben, Currency());

    // No row of Kontenwerte: opening balance 0, journal sums all the same. Invalid SQL: sums 0.
    KontoSummenErmitteln(QStringLiteral("8400"), Date::fromYmd(2024, 2, 1), Date(), s, false, Bedingung("8400"),
                         QStringLiteral("Belegdatum >= #02-01-2024#"));
    EXPECT_EQ(s.ABSoll, Currency());
    // The contra account gets the net amount, 100 and not 119. An empty end date leaves the period
    // open, so the booking of 20 March still counts.
    EXPECT_EQ(s.VorHaben, Euro(100));
    EXPECT_EQ(s.ZeitraumHaben, Euro(10));
    // The open bracket makes the journal queries invalid. The opening balance is read without this
    // condition and still arrives.
    KontoSummenErmitteln(k, Date::fromYmd(2024, 3, 1), Date(), s, false, QStringLiteral("(FALSE"), zeitraum);
    EXPECT_EQ(s.ABSoll, Euro(1000));
    EXPECT_EQ(s.VorSoll, Currency());
    EXPECT_EQ(s.ZeitraumSoll, Currency());
}

TEST_F(MonatswerteTest, DeviatingFiscalYearTakesTheYearAndPrePeriodFromItsStart)
{
    // The fiscal year starts in July, so 1 October 2023 belongs to the year 2023 that began on 1
    // July.
    Geschäftsjahr(7);
    Werte("1200", 2023, "ABSoll = 3");
    // The amounts 1, 2, 4 and 8 show by their sum which bookings were counted. The expected 6 is 2
    // + 4; a 7 would mean that 30 June, the last day of the year before, had slipped in.
    Schreiben({1, Date::fromYmd(2023, 6, 30), false, "1200", "8400", nullptr, Euro(1), Euro(1), Currency()});
    Schreiben({2, Date::fromYmd(2023, 7, 1), false, "1200", "8400", nullptr, Euro(2), Euro(2), Currency()});
    Schreiben({3, Date::fromYmd(2023, 9, 30), false, "1200", "8400", nullptr, Euro(4), Euro(4), Currency()});
    Schreiben({4, Date::fromYmd(2023, 10, 1), false, "1200", "8400", nullptr, Euro(8), Euro(8), Currency()});
    Kontosummen s;
    KontoSummenErmitteln(QStringLiteral("1200"), Date::fromYmd(2023, 10, 1), Date(), s, false, Bedingung("1200"),
                         QStringLiteral("Belegdatum >= #10-01-2023#"));
    EXPECT_EQ(s.ABSoll, Euro(3));
    EXPECT_EQ(s.VorSoll, Euro(6)) << "1 July to 30 September";
    EXPECT_EQ(s.ZeitraumSoll, Euro(8));
}
