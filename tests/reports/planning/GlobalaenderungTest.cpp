// The global change of the plan figures of a year: amounts worked out by hand, the months and the
// yearly value kept in step, and a run that the database refuses changes nothing.
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "platform/dao/Betrag.h"
#include "reports/planning/Globaländerung.h"

namespace {

// Checks the global plan change against hand-worked amounts, first its arithmetic alone and then
// whole runs on a database. A database test writes rows with Zeile, names the rows to change to
// PlanwerteGlobalÄndern as a list of Planzeile entries, and reads the result back through Werte as
// one string of year and months. The run also writes new amounts into the Wert of the entries it
// is given, so a list can be checked or passed on to a later run. Amounts are written with a
// decimal point and must parse, because B dereferences the result at once.
Currency B(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

class Globalaenderung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the helper only leaves the helper; this wrapper also ends SetUp,
        // and the test body is then not run without an open client.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    }

    // A Kontenwerte row with a yearly budget and monthly budgets ("" leaves a month Null).
    void Zeile(const QString& konto, int jahr, const char* budget, const std::vector<const char*>& monate)
    {
        // Column names, question marks and values grow side by side, so the nth value belongs to
        // the nth column. With {"100", "", "200"} the statement names BudgetMonat01 and
        // BudgetMonat03 and binds five values.
        QString felder = QStringLiteral("KontoNr, Buchungsjahr, Budget"), fragen = QStringLiteral("?, ?, ?");
        std::vector<Variant> werte{Variant(konto), Variant(int16_t(jahr)), Variant(B(budget))};
        // A list shorter than twelve leaves the remaining months out of the statement, so {} makes
        // a row with a yearly value only.
        for (size_t m = 0; m < monate.size(); ++m) {
            if (!*monate[m])
                continue;
            felder += QStringLiteral(", BudgetMonat%1").arg(int(m + 1), 2, 10, QLatin1Char('0'));
            fragen += QStringLiteral(", ?");
            werte.push_back(Variant(B(monate[m])));
        }
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (%1) VALUES (%2)").arg(felder, fragen), dao::dbFailOnError, werte);
    }

    // "Budget|Monat01|…|Monat12" of a row, Null months as "-"; empty when there is no row.
    QString Werte(const QString& konto, int jahr)
    {
        // Budget comes first and the months follow in order, so index 0 is the year and index m is
        // month m when the row is read.
        QString sql = QStringLiteral("SELECT Budget");
        for (int m = 1; m <= 12; ++m)
            sql += QStringLiteral(", BudgetMonat%1").arg(m, 2, 10, QLatin1Char('0'));
        dao::RecordsetPtr rs = db().OpenRecordset(sql + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                                  dao::RecordsetTyp::Snapshot, 0, {Variant(konto), Variant(int16_t(jahr))});
        QStringList teile;
        if (!rs->Eof())
            for (int i = 0; i < 13; ++i)
                teile << (rs->Value(i).isNullOrEmpty() ? QStringLiteral("-") : dao::BetragOderNull(rs->Value(i)).toPlainString());
        rs->Close();
        return teile.join(u'|');
    }

    static QString Zwölf(const char* wert)
    {
        QStringList l;
        for (int i = 0; i < 12; ++i)
            l << QString::fromLatin1(wert);
        return l.join(u'|');
    }
};

} // namespace

TEST(Planaenderungsart, OptionAndInputsGiveTheKindAndExactRounding)
{
    EXPECT_EQ(PlanänderungsartErmitteln(0, B("5"), Currency()), Planänderungsart::Löschen);
    EXPECT_EQ(PlanänderungsartErmitteln(1, B("10"), B("100")), Planänderungsart::ErhöhenProzent) << "the percentage wins";
    EXPECT_EQ(PlanänderungsartErmitteln(2, Currency(), B("100")), Planänderungsart::VermindernBetrag);
    // Raising with neither percentage nor amount gives -1, while an option outside the known ones,
    // such as 7, gives -2.
    EXPECT_EQ(PlanänderungsartErmitteln(1, Currency(), Currency()), -1);
    EXPECT_EQ(PlanänderungsartErmitteln(3, Currency(), Currency()), Planänderungsart::Vorjahresübertrag);
    EXPECT_EQ(PlanänderungsartErmitteln(7, Currency(), Currency()), -2);

    struct Fall {
        const char *wert, *prozent;
        bool erhöhen;
        int stellen;
        const char* erwartet;
    };
    // Worked through: 1000 lowered by 150 % is 1000 − 1500 = −500, so a result may change its
    // sign; 333 lowered by 33.3333 % is 222.000111, which is 222 without decimals.
    const Fall prozente[] = {
        {"1000", "150", false, 2, "-500"},
        {"1200", "10", true, 2, "1320"},
        // 0.99 + 0.99 × 0.5 % = 0.99495: exactly, it rounds down; through four decimals (0.9950) it would not.
        {"0.99", "0.5", true, 2, "0.99"},
        {"0.01", "50", true, 2, "0.02"},     // 0.015 half away from zero
        {"-0.01", "50", true, 2, "-0.02"},
        {"333", "33.3333", false, 0, "222"},
    };
    for (const Fall& f : prozente)
        EXPECT_EQ(PlanwertMitProzent(B(f.wert), B(f.prozent), f.erhöhen, f.stellen), B(f.erwartet)) << f.wert << " " << f.prozent;
    // The amount is split into the given number of parts before it is applied: 50 − 100 / 12 =
    // 41.666…, which is 41.67 with two decimals and 42 with none; 200 + 120 / 12 = 210.
    EXPECT_EQ(PlanwertMitBetrag(B("50"), B("100"), 12, false, 2), B("41.67"));
    EXPECT_EQ(PlanwertMitBetrag(B("50"), B("100"), 12, false, 0), B("42"));
    EXPECT_EQ(PlanwertMitBetrag(B("200"), B("120"), 12, true, 2), B("210"));
}

TEST_F(Globalaenderung, RaiseLowerAndDeleteKeepMonthsAndYearInStep)
{
    // Five shapes of row: all months planned, a year without months, six months of 200, a year of
    // 0 without months, and twelve months of 50.
    Zeile(QStringLiteral("4100"), 2025, "1200", std::vector<const char*>(12, "100"));
    Zeile(QStringLiteral("4120"), 2025, "1200", {});
    Zeile(QStringLiteral("4200"), 2025, "1200", {"200", "200", "200", "200", "200", "200"});
    Zeile(QStringLiteral("4300"), 2025, "0", {});
    Zeile(QStringLiteral("4400"), 2025, "600", std::vector<const char*>(12, "50"));

    // Each entry holds the key, the present value and the previous year's value. 4200 and 4400 are
    // left out, so they still have their starting amounts for the next step.
    std::vector<Planzeile> zeilen{{QStringLiteral("4100"), B("1200"), {}}, {QStringLiteral("4120"), B("1200"), {}},
                                  {QStringLiteral("4300"), Currency(), {}}};
    Planänderung plus10{Planänderungsart::ErhöhenProzent, B("10"), {}, false, 2025, false};
    QString meldung;
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), plus10, zeilen, meldung)) << meldung.toStdString();
    EXPECT_EQ(Werte(QStringLiteral("4100"), 2025), QStringLiteral("1320|") + Zwölf("110"));
    EXPECT_EQ(Werte(QStringLiteral("4120"), 2025), QStringLiteral("1320|") + Zwölf("-")) << "months untouched";
    EXPECT_EQ(Werte(QStringLiteral("4300"), 2025), QStringLiteral("0|") + Zwölf("-")) << "a row without value is not taken";
    EXPECT_EQ(zeilen[0].Wert, B("1320"));
    EXPECT_EQ(zeilen[1].Wert, B("1320"));

    // A fixed amount goes to a yearly value once and to each planned month as a twelfth.
    std::vector<Planzeile> betrag{{QStringLiteral("4200"), B("1200"), {}}, {QStringLiteral("4400"), B("600"), {}}};
    Planänderung plus120{Planänderungsart::ErhöhenBetrag, {}, B("120"), false, 2025, false};
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), plus120, betrag, meldung));
    // Only the six planned months receive 120 / 12 = 10, and the year becomes their sum, 6 × 210 =
    // 1260, not 1200 + 120 = 1320.
    EXPECT_EQ(Werte(QStringLiteral("4200"), 2025), QStringLiteral("1260|210|210|210|210|210|210|-|-|-|-|-|-"));
    EXPECT_EQ(betrag[0].Wert, B("1260"));
    betrag = {{QStringLiteral("4400"), B("720"), {}}};
    Planänderung minus220{Planänderungsart::VermindernBetrag, {}, B("220"), false, 2025, false};
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), minus220, betrag, meldung));
    // 60.00 (after +10 a month) − 220 / 12 = 41.6666… → 41.67; twelve of them 500.04.
    EXPECT_EQ(Werte(QStringLiteral("4400"), 2025), QStringLiteral("500.04|") + Zwölf("41.67"));

    // Delete: a yearly value of 0 whose months hold budgets is taken too; the rows stay.
    db().Execute(QStringLiteral("UPDATE Kontenwerte SET Budget = 0 WHERE KontoNr = '4200'"));
    std::vector<Planzeile> alle{{QStringLiteral("4100"), B("1320"), {}}, {QStringLiteral("4200"), Currency(), {}},
                                {QStringLiteral("4300"), Currency(), {}}};
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), {Planänderungsart::Löschen, {}, {}, false, 2025, false}, alle, meldung));
    for (const char* konto : {"4100", "4200", "4300"})
        EXPECT_EQ(Werte(QString::fromLatin1(konto), 2025), QStringLiteral("0|") + Zwölf("-")) << konto;
}

TEST_F(Globalaenderung, TransferCopiesPlannedMonthsAndSumsTheWholeYear)
{
    // 100 + 200 = 300 in 2024 and 50 + 450 = 500 in 2025; the planned months of the two years do
    // not overlap, so it can be seen where each later figure comes from.
    Zeile(QStringLiteral("4100"), 2024, "300", {"100", "", "200"});
    Zeile(QStringLiteral("4100"), 2025, "500", {"", "50", "", "", "", "", "", "", "", "", "", "450"});
    Zeile(QStringLiteral("4120"), 2024, "1000", {});
    Zeile(QStringLiteral("4200"), 2024, "700", {});
    Zeile(QStringLiteral("4200"), 2025, "90", {});
    Zeile(QStringLiteral("4300"), 2024, "0", {});
    Zeile(QStringLiteral("4300"), 2025, "80", {});

    // Keeping the values a year has: only the row without one takes the previous year's.
    std::vector<Planzeile> zeilen{{QStringLiteral("4120"), Currency(), B("1000")},
                                  {QStringLiteral("4200"), B("90"), B("700")},
                                  {QStringLiteral("4300"), B("80"), Currency()}};
    Planänderung übertrag{Planänderungsart::Vorjahresübertrag, {}, {}, true, 2025, false};
    QString meldung;
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), übertrag, zeilen, meldung)) << meldung.toStdString();
    EXPECT_EQ(Werte(QStringLiteral("4120"), 2025), QStringLiteral("1000|") + Zwölf("-")) << "no row for the year: added";
    EXPECT_EQ(Werte(QStringLiteral("4200"), 2025), QStringLiteral("90|") + Zwölf("-"));
    EXPECT_EQ(zeilen[0].Wert, B("1000"));
    EXPECT_EQ(zeilen[1].Wert, B("90"));

    // Overwriting: January and March copied, February and December kept, the year the sum of
    // all twelve months; a previous year of 0 never clears anything.
    zeilen = {{QStringLiteral("4100"), B("500"), B("300")},
              {QStringLiteral("4200"), B("90"), B("700")},
              {QStringLiteral("4300"), B("80"), Currency()}};
    // 4100 was not in the first list, so its 2025 row is still as written above when this run
    // starts.
    übertrag.VorhandeneBehalten = false;
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), übertrag, zeilen, meldung));
    // 100 + 50 + 200 + 450 = 800: the year's own months that the previous year leaves Null count
    // in the sum.
    EXPECT_EQ(Werte(QStringLiteral("4100"), 2025), QStringLiteral("800|100|50|200|-|-|-|-|-|-|-|-|450"));
    EXPECT_EQ(zeilen[0].Wert, B("800"));
    EXPECT_EQ(Werte(QStringLiteral("4200"), 2025), QStringLiteral("700|") + Zwölf("-"));
    EXPECT_EQ(Werte(QStringLiteral("4300"), 2025), QStringLiteral("80|") + Zwölf("-"));
}

TEST_F(Globalaenderung, CostCentresAndARefusedRunChangesNothing)
{
    db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (10, 2025, 500)"));
    // Cost centre 20 has no row for 2025, only a previous value of 300 in the list; the raise
    // passes it by and the transfer adds its row.
    std::vector<Planzeile> stellen{{QStringLiteral("10"), B("500"), {}}, {QStringLiteral("20"), Currency(), B("300")}};
    QString meldung;
    // The last true selects cost centres. The same list serves both runs, and the transfer leaves
    // cost centre 10 at 550 because its entry has no previous value.
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), {Planänderungsart::ErhöhenProzent, B("10"), {}, false, 2025, true}, stellen, meldung));
    ASSERT_TRUE(PlanwerteGlobalÄndern(db(), {Planänderungsart::Vorjahresübertrag, {}, {}, false, 2025, true}, stellen, meldung));
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Kostenstelle, Budget FROM KostenstellenPlanzahlen ORDER BY Kostenstelle"),
                                              dao::RecordsetTyp::Snapshot);
    QStringList l;
    for (; !rs->Eof(); rs->MoveNext())
        l << rs->Value(0).toString() + u'|' + dao::BetragOderNull(rs->Value(1)).toPlainString();
    rs->Close();
    EXPECT_EQ(l, (QStringList{QStringLiteral("10|550"), QStringLiteral("20|300")}));

    // The second account's row is refused: the first one's change is taken back with it.
    Zeile(QStringLiteral("4100"), 2025, "100", {});
    Zeile(QStringLiteral("4200"), 2025, "200", {});
    std::vector<Planzeile> zeilen{{QStringLiteral("4100"), B("100"), {}}, {QStringLiteral("4200"), B("200"), {}}};
    {
        // Changes to 4200 are refused only inside this block. 4100 stands first in the list and
        // would show 150 if its change were not taken back.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern, QStringLiteral("NEW.KontoNr = '4200'"));
        EXPECT_FALSE(PlanwerteGlobalÄndern(db(), {Planänderungsart::ErhöhenProzent, B("50"), {}, false, 2025, false}, zeilen, meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Ändern der Budgetwerte!"))) << meldung.toStdString();
    EXPECT_EQ(Werte(QStringLiteral("4100"), 2025), QStringLiteral("100|") + Zwölf("-"));
    EXPECT_EQ(zeilen[0].Wert, B("100")) << "the rows keep their values too";
}
