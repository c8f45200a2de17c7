// The monthly budget dialog: the caller's total stands until a month changes, then the total is
// the sum of the months that are not empty; the values go back only through Rückwerte.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "platform/controls/Eingabefelder.h"
#include "reports/planning/fenster/Budgetwerte.h"
#include "testutil.h"

namespace {

Currency B(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

class BudgetwerteFenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES ('4100', 'Löhne')"));
    }
};

} // namespace

TEST_F(BudgetwerteFenster, TotalFollowsTheMonthsOnlyOnceShownAndValuesGoBackWhenSaved)
{
    // No Kontenwerte row: every month 0, the total the caller's 1 200.
    Budgetwerte d;
    d.Daten(QFont(), QStringLiteral("4100"), QStringLiteral("Löhne"), B("1200"), 2025);
    EXPECT_EQ(d.C1Elastic2->title(), QStringLiteral("4100 Löhne"));
    EXPECT_EQ(d.Beschriftung[0]->text(), QStringLiteral("Gesamtbudget für 2025"));
    EXPECT_EQ(d.Beschriftung[1]->text(), QStringLiteral("Januar"));
    EXPECT_EQ(d.Beschriftung[12]->text(), QStringLiteral("Dezember"));
    d.show();
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("1200"));

    // A month typed: the total becomes the sum of the months.
    d.TDBNumber1[1]->setText(QStringLiteral("100"));
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("100"));
    d.TDBNumber1[2]->setText(QStringLiteral("250,50"));
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("350.5"));
    // An emptied month leaves the sum and keeps the caller's element.
    d.TDBNumber1[3]->clear();
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("350.5"));
    testutil::Bildschirmfoto(&d, QStringLiteral("Budgetwerte"));

    std::array<Currency, 13> werte{};
    werte[3] = B("7");
    EXPECT_TRUE(d.Rückwerte(werte)) << "not saved yet: cancelled";
    d.Command1[1]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Rückwerte(werte));
    EXPECT_EQ(werte[0], B("350.5"));
    EXPECT_EQ(werte[1], B("100"));
    EXPECT_EQ(werte[2], B("250.5"));
    EXPECT_EQ(werte[3], B("7"));
    EXPECT_EQ(werte[4], Currency());
}

TEST_F(BudgetwerteFenster, StoredMonthsShowAndTheCallersTotalStaysUntilAChange)
{
    QString felder = QStringLiteral("KontoNr, Buchungsjahr, Budget"), fragen = QStringLiteral("'4100', 2025, 1000");
    for (int m = 1; m <= 12; ++m) {
        felder += QStringLiteral(", BudgetMonat%1").arg(m, 2, 10, QLatin1Char('0'));
        fragen += QStringLiteral(", 100");
    }
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (%1) VALUES (%2)").arg(felder, fragen));
    Budgetwerte d;
    d.Daten(QFont(), QStringLiteral("4100"), QStringLiteral("Löhne"), B("1000"), 2025);
    d.show();
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("1000"));
    EXPECT_EQ(d.TDBNumber1[7]->Value().toCurrency(), B("100"));
    d.TDBNumber1[1]->setText(QStringLiteral("200"));
    EXPECT_EQ(d.TDBNumber1[0]->Value().toCurrency(), B("1300"));
    // A total typed after the last month change stays as typed.
    d.TDBNumber1[0]->setText(QStringLiteral("999"));
    std::array<Currency, 13> werte{};
    // Esc cancels: the values can still be read, the answer is "cancelled".
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.Rückwerte(werte));
    EXPECT_EQ(werte[0], B("999"));
}
