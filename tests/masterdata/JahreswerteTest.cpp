// The year values of an account: balances, sums, end balance and budget rest; the write of the
// page (zeros stored empty, monthly totals untouched); the budget split; and the page in the
// window with its year step, balance form and split question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "core/Optionen.h"
#include "masterdata/Jahreswerte.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Meldungsfenster.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }
Currency B(int64_t einheiten) { return Currency::fromUnits(einheiten); }

TEST(Jahreswerte, SaldenSummenUndBudgetrest)
{
    Kontenjahr w;
    w.ABSoll = B(100);
    w.Soll[0] = B(3000);
    w.Haben[0] = B(200);
    w.Soll[5] = B(200);
    // Running balances end on the sum's balance; a month's own ignores the opening balance.
    const Jahresanzeige lfd = JahreswerteBerechnen(w, true, QStringLiteral("A"));
    // Running: 100 + 3000 − 200 = 2900 after the first month and 3100 from the sixth month to the
    // last. Month by month: 3000 − 200 = 2800 in the first and 0 in the last, which has no
    // postings.
    EXPECT_EQ(lfd.Saldo[11], lfd.SummeSaldo);
    EXPECT_EQ(lfd.SummeSaldo, B(3100));
    EXPECT_EQ(JahreswerteBerechnen(w, false, QStringLiteral("A")).Saldo[0], B(2800));
    EXPECT_EQ(JahreswerteBerechnen(w, false, QStringLiteral("A")).Saldo[11], B(0));

    struct Fall {
        const char* name;
        int64_t soll, haben, budget;
        const char* art;
        Variant endSoll, endHaben;
        QString text;
        Variant rest;
    };
    // The end balance fills one side at most: 3200 − 200 gives 3000 debit, the mirrored postings
    // 3000 credit. The budget rest is 5000 − 3000 = 2000 for kinds A and E; kind B gets the text
    // without a value. Equal sides leave both cells empty, and without a budget the text is
    // missing too.
    const Fall fälle[] = {
        {"Aufwand", 3200, 200, 5000, "A", Variant(B(3000)), Variant(), QStringLiteral("Budgetrest"), Variant(B(2000))},
        {"Erlös", 200, 3200, 5000, "E", Variant(), Variant(B(3000)), QStringLiteral("Budgetrest"), Variant(B(2000))},
        {"Bestand", 200, 3200, 5000, "B", Variant(), Variant(B(3000)), QStringLiteral("Budgetrest"), Variant()},
        {"ausgeglichen ohne Budget", 700, 700, 0, "A", Variant(), Variant(), QString(), Variant()},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Kontenjahr k;
        k.Soll[2] = B(f.soll);
        k.Haben[3] = B(f.haben);
        k.Budget = B(f.budget);
        const Jahresanzeige a = JahreswerteBerechnen(k, false, QString::fromLatin1(f.art));
        // Emptiness is compared before the amount, because an empty cell and a shown zero are
        // different results here.
        EXPECT_EQ(a.EndsaldoSoll.isEmpty(), f.endSoll.isEmpty());
        EXPECT_EQ(a.EndsaldoHaben.isEmpty(), f.endHaben.isEmpty());
        if (!f.endSoll.isEmpty()) {
            EXPECT_EQ(a.EndsaldoSoll.toCurrency(), f.endSoll.toCurrency());
        }
        if (!f.endHaben.isEmpty()) {
            EXPECT_EQ(a.EndsaldoHaben.toCurrency(), f.endHaben.toCurrency());
        }
        EXPECT_EQ(a.BudgetrestText, f.text);
        EXPECT_EQ(a.Budgetrest.isEmpty(), f.rest.isEmpty());
        if (!f.rest.isEmpty()) {
            EXPECT_EQ(a.Budgetrest.toCurrency(), f.rest.toCurrency());
        }
    }
}

class JahreswerteMandant : public MandantUmgebung {
protected:
    // One account with one year is left, so the page test can count on it: opening debit 10,
    // budget 1200, January debit 300, February credit 50.
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        db().Execute(QStringLiteral("DELETE FROM Kontenwerte"));
        db().Execute(S(u"INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Auswertungsart, Auswertungsseite) "
                       u"VALUES ('4930', 'Bürobedarf', 'A', 'G', 'A')"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ABSoll, Budget, Monat01Soll, Monat02Haben) "
                                    "VALUES ('4930', 2024, 10, 1200, 300, 50)"),
                     dao::dbFailOnError);
    }
    // The window works on the client's data, so it goes before the base class tears down its
    // environment.
    void TearDown() override
    {
        fenster.reset();
        MandantUmgebung::TearDown();
    }
    // First column of the first row as text. A missing row returns a marker of its own and cannot
    // be mistaken for an empty field.
    QString text(const QString& sql)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const QString t = rs->Eof() ? QStringLiteral("<keine Zeile>") : rs->Fields(0).Value().toString();
        rs->Close();
        return t;
    }
    std::unique_ptr<StammMaske> fenster;
};

TEST_F(JahreswerteMandant, SpeichernLegtAnUndSpeichertNullenLeer)
{
    std::array<Variant, 12> budgets;
    budgets[0] = Variant(B(100));
    // 2025 has no row yet, so this call must create it. The amounts are opening debit 0, opening
    // credit 25 and budget 0; of the month budgets only January is filled.
    KontenwerteSpeichern(db(), QStringLiteral("4930"), 2025, B(0), B(25), B(0), true, budgets);
    // SQL is asked directly, because KontenwerteLesen returns 0 for an empty field, as the ABSoll
    // check below shows, and would hide whether NULL or 0 was stored.
    EXPECT_EQ(text(QStringLiteral("SELECT IIF(ISNULL(ABSoll), 'leer', ABSoll) FROM Kontenwerte WHERE Buchungsjahr = 2025")), QStringLiteral("leer"));
    EXPECT_EQ(text(QStringLiteral("SELECT ABHaben FROM Kontenwerte WHERE Buchungsjahr = 2025")), QStringLiteral("25"));
    EXPECT_EQ(text(QStringLiteral("SELECT IIF(ISNULL(BudgetMonat02), 'leer', 'voll') FROM Kontenwerte WHERE Buchungsjahr = 2025")),
              QStringLiteral("leer"));
    const Kontenjahr w = KontenwerteLesen(db(), QStringLiteral("4930"), 2025);
    EXPECT_TRUE(w.Vorhanden);
    EXPECT_TRUE(w.ManuellerAB);
    EXPECT_EQ(w.ABSoll, B(0));
    EXPECT_EQ(w.BudgetMonat[0], B(100));
    // The monthly totals of an existing row stay.
    KontenwerteSpeichern(db(), QStringLiteral("4930"), 2024, B(0), B(0), B(0), false, {});
    // The 300 comes from SetUp; the save just before passed zeros and no month budgets, and has no
    // argument for monthly totals.
    EXPECT_EQ(KontenwerteLesen(db(), QStringLiteral("4930"), 2024).Soll[0], B(300));
    EXPECT_FALSE(KontenwerteLesen(db(), QStringLiteral("9999"), 2024).Vorhanden);
}

TEST_F(JahreswerteMandant, BudgetAufteilen)
{
    // Each share is rounded to cents: 1000 / 12 becomes 83.33, and twelve of them make 999.96, so
    // the remaining 0.04 is not spread. −0.06 / 12 is −0.005 and rounds to −0.01.
    const std::array<Currency, 12> a = BudgetAufteilen(B(1000));
    Currency summe;
    for (Currency c : a)
        summe += c;
    EXPECT_EQ(a[0], *Currency::parseDot(QStringLiteral("83.33")));
    EXPECT_EQ(summe, *Currency::parseDot(QStringLiteral("999.96")));
    EXPECT_EQ(BudgetAufteilen(B(1200))[11], B(100));
    EXPECT_EQ(BudgetAufteilen(*Currency::parseDot(QStringLiteral("-0.06")))[0], *Currency::parseDot(QStringLiteral("-0.01")));
}

TEST_F(JahreswerteMandant, JahresseiteImFenster)
{
    fenster = std::make_unique<StammMaske>();
    StammMaske& m = *fenster;
    m.Daten(1);
    m.resize(1100, 700);
    m.show();
    QApplication::processEvents();
    m.TabOne1->setCurrentIndex(1);
    // The opening balance has its own fields beside the table. In the table column 1 is debit, 2
    // credit, 3 balance and 4 budget.
    EXPECT_EQ(m.ABWert[0]->Value().toCurrency(), B(10));
    EXPECT_EQ(m.JahreswerteTabelle.Value(1, 1).toCurrency(), B(300));
    EXPECT_EQ(m.JahreswerteTabelle.Value(13, 3).toCurrency(), B(260));      // 10 + 300 − 50
    EXPECT_EQ(m.JahreswerteTabelle.Value(14, 1).toCurrency(), B(260));
    EXPECT_EQ(m.JahreswerteTabelle.Value(14, 3).toString(), QStringLiteral("Budgetrest"));
    // Budget 1200 less the end balance 260, since 4930 is an account of kind A.
    EXPECT_EQ(m.JahreswerteTabelle.Value(14, 4).toCurrency(), B(940));

    // The budget split: the question, then twelve month values.
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    {
        // The script answers the question with Yes and keeps the box's text, title and flags for
        // the checks.
        Testskript s({vbYes});
        m.Command1[4]->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, S(u"Budgetwert aufteilen"));
        EXPECT_TRUE(s.texte()[0].startsWith(S(u"Möchten Sie den aktuellen Jahres-Budgetwert von 1.200,00 EUR\r")));
        // The box is built again from the recorded values, just for the picture.
        Meldungsfenster bild = MeldungsfensterBauen(s.texte()[0], s.gezeigt()[0].flags, s.gezeigt()[0].titel);
        bild.box->adjustSize();
        testutil::Bildschirmfoto(bild.box.get(), QStringLiteral("StammMaske_Budgetaufteilung"));
    }
    EXPECT_EQ(m.JahreswerteTabelle.Value(7, 4).toCurrency(), B(100));
    // A typed opening balance, then a year step: the year is written, the next one shown empty.
    m.ABWert[1]->setFocus();
    m.ABWert[1]->selectAll();
    QTest::keyClicks(m.ABWert[1], QStringLiteral("5"));
    // Typing leaves the cursor in the field, so the signal that leaving it would send is emitted
    // by hand. The sum row counts the opening balance in: credit 50 + 5 = 55.
    emit m.ABWert[1]->editingFinished();
    EXPECT_EQ(m.JahreswerteTabelle.Value(13, 2).toCurrency(), B(55));
    // Command1[1] steps forward and Command1[0] back. The year being left must be written before
    // the next is read, or the typed 5 and the split budget would be lost.
    m.Command1[1]->click();
    EXPECT_EQ(m.WerteJahr, 2025);
    EXPECT_EQ(m.TabOne1->tabText(1), S(u"&2-Jahreswerte 2025"));
    EXPECT_EQ(m.ABWert[0]->Value().toCurrency(), B(0));
    EXPECT_TRUE(m.JahreswerteTabelle.Value(14, 1).isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT ABHaben FROM Kontenwerte WHERE Buchungsjahr = 2024")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("SELECT BudgetMonat12 FROM Kontenwerte WHERE Buchungsjahr = 2024")), QStringLiteral("100"));
    // The balance form switches and reads again.
    m.Command1[0]->click();
    const bool vorher = Optionen().KontenSaldoForm;
    m.Command1[2]->click();
    EXPECT_NE(Optionen().KontenSaldoForm, vorher);
    // Both forms are accepted, because the option's starting value is not set here: a running
    // December balance equals the total, a month's own is 0 without postings.
    EXPECT_EQ(m.JahreswerteTabelle.Value(12, 3).toCurrency(),
              Optionen().KontenSaldoForm ? m.JahreswerteTabelle.Value(13, 3).toCurrency() : B(0));
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Konten_Jahreswerte"));
    // Cancelling ends the input before TearDown destroys the window.
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Schließen"));
}

}  // namespace
