// The plan figures window: the layout of the plan array (plan year, comparison years and the
// hidden plan value of the year before), plan values stored in the year of their column, the
// monthly budgets, the global change through the window, and the cost-centre mode.
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "reports/planning/Planwerte.h"
#include "reports/planning/fenster/Budgetwerte.h"
#include "reports/planning/fenster/Planzahlen.h"
#include "testutil.h"
#include "ui/GridAllgemein.h"

namespace {

// Drives the plan window on a database and compares what its grid and array show, which messages
// appear, and what the tables hold afterwards. A typical test writes rows with Kontenwerte or
// plain SQL, opens the window with Öffnen, acts through Eingeben, clicks or key events, and reads
// back with Gespeichert or a recordset. Zeile finds a row by its shown key, and its index serves
// as the grid row too. Printing and the budget dialog are reached through hooks that are set
// globally and have to be cleared again, and message boxes are answered by Testskript.
Currency B(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

// The booking year is 2024 throughout, so the plan year is 2025, and columns 2 and 3 of a freshly
// opened window hold its plan and actual value.
class PlanzahlenFenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // Four accounts that separate the filters: 4100 (A) and 8400 (E) are listed in either
        // case, 4990 only while hidden accounts are shown, and 1200 of kind B in neither.
        for (const auto& [nr, name, art, aus] : {std::tuple{"4100", "Löhne", "A", false}, std::tuple{"8400", "Erlöse 19 %", "E", false},
                                                std::tuple{"4990", "Altlasten", "A", true}, std::tuple{"1200", "Bank", "B", false}})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Ausblenden) VALUES (?, ?, ?, ?)"),
                         dao::dbFailOnError,
                         {Variant(QString::fromUtf8(nr)), Variant(QString::fromUtf8(name)), Variant(QString::fromUtf8(art)), Variant(aus)});
    }

    // A Kontenwerte row: yearly budget ("" leaves it Null), debit and credit of January.
    void Kontenwerte(const char* konto, int jahr, const char* budget, const char* soll = "0", const char* haben = "0")
    {
        // The debit is bound twice, for January and for July, so 300 with a credit of 50 makes 300
        // + 300 − 50 = 550 for the year. An actual value taken from January alone would show up as
        // 250.
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Budget, Monat01Soll, Monat01Haben, Monat07Soll) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(QString::fromLatin1(konto)), Variant(int16_t(jahr)), *budget ? Variant(B(budget)) : Variant::null(),
                      Variant(B(soll)), Variant(B(haben)), Variant(B(soll))});
    }

    // "Budget|BudgetMonat01|…|BudgetMonat12" of a row, Null as "-"; empty without a row.
    QString Gespeichert(const QString& konto, int jahr)
    {
        // Budget first, then the months in order, so the part before the first bar is the yearly
        // budget; tests that want only that take section 0.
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

    // The window as the main window opens it, shown (the first showing builds the columns).
    std::unique_ptr<Planzahlen> Öffnen(bool kostenstellen = false)
    {
        auto w = std::make_unique<Planzahlen>();
        w->Daten(QFont(), kostenstellen, 2024);
        w->resize(1100, 600);
        w->show();
        // The year's values are filled once the show has returned; the grid then has the focus.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->focusWidget() == w->TDBGrid1; }, 60000));
        return w;
    }

    // Compares with the key as the row shows it and returns its index in the array, which the
    // tests also use as the grid row; -1 when no row has that key.
    static int Zeile(const Planzahlen& w, const QString& schlüssel)
    {
        const ArrayObjekt& a = w.Planwerte();
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            if (a.Value(r, 0).toString() == schlüssel)
                return r;
        return -1;
    }

    // Types a text into a cell of the grid as a user does, and commits it.
    static void Eingeben(Planzahlen& w, int zeile, int spalte, const QString& text)
    {
        TDBGrid& g = *w.TDBGrid1;
        g.setFocus();
        g.SetRow(zeile);
        g.SetCol(spalte);
        // The cell has to be current and in edit mode first; only then does indexWidget return its
        // line edit.
        g.SetEditActive(true);
        auto* e = qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex()));
        // This ends only the helper, not the calling test, which goes on with its own checks.
        ASSERT_NE(e, nullptr);
        e->setText(text);
        // Return commits the text; the events handled afterwards let work queued by the commit
        // finish before the caller reads the table.
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PlanzahlenFenster, PlanArrayHoldsPlanAndActualOfEachYearAndTheHiddenYearBefore)
{
    // 4100: 2025 plan 1 000, 2024 plan 900 with January 300 debit / 50 credit and July 300 debit,
    // 2023 plan 800, 2022 plan 700. 8400 has only a 2024 row with an empty budget.
    Kontenwerte("4100", 2025, "1000");
    Kontenwerte("4100", 2024, "900", "300", "50");
    Kontenwerte("4100", 2023, "800");
    Kontenwerte("4100", 2022, "700");
    Kontenwerte("8400", 2024, "", "0", "1200");

    struct Fall {
        int vergleichsjahre;
        bool nurAktive;
        int spalten;
        std::vector<const char*> konten;
    };
    // Five columns are key, name, one pair of plan and actual, and the hidden plan value; each
    // comparison year adds a pair, so two of them make 2 + 3 × 2 + 1 = 9.
    for (const Fall& f : {Fall{0, false, 5, {"4100", "4990", "8400"}}, Fall{2, true, 9, {"4100", "8400"}}}) {
        ArrayObjekt a;
        QString meldung;
        ASSERT_TRUE(PlanzeilenLaden(a, false, f.nurAktive, meldung)) << meldung.toStdString();
        PlanjahreFüllen(a, false, 2025, f.vergleichsjahre);
        ASSERT_EQ(a.Count(1), int(f.konten.size()));
        EXPECT_EQ(a.Count(2), f.spalten);
        for (size_t i = 0; i < f.konten.size(); ++i)
            EXPECT_EQ(a.Value(int(i), Planspalte::Schlüssel).toString(), QString::fromLatin1(f.konten[i])) << "only A and E accounts, by number";
        EXPECT_EQ(a.Value(0, Planspalte::Name).toString(), QStringLiteral("Löhne"));
        EXPECT_EQ(a.Value(0, Planspalte::Plan(0)).toCurrency(), B("1000"));
        EXPECT_EQ(a.Value(0, 4).toCurrency(), B("900")) << "column 4 always holds the year before the plan year";
        // The hidden column follows the last pair: column 4 with the 2024 value when nothing is
        // compared, column 8 with the 2022 value when 2024 and 2023 are.
        EXPECT_EQ(a.Value(0, Planspalte::Verborgen(f.vergleichsjahre)).toCurrency(), f.vergleichsjahre == 0 ? B("900") : B("700"));
        // 8400 has the highest number and so is the last row in both cases, at index 2 or 1.
        const int erlöse = int(f.konten.size()) - 1;
        EXPECT_EQ(a.Value(erlöse, Planspalte::Plan(0)).toCurrency(), Currency()) << "no row: 0";
        if (f.vergleichsjahre == 2) {
            EXPECT_EQ(a.Value(0, Planspalte::Ist(1)).toCurrency(), B("550")) << "debit minus credit of the twelve months";
            EXPECT_EQ(a.Value(0, Planspalte::Plan(2)).toCurrency(), B("800"));
            // Only credit was booked, so debit minus credit is 0 − 1200: income shows as a
            // negative actual value.
            EXPECT_EQ(a.Value(erlöse, Planspalte::Ist(1)).toCurrency(), B("-1200"));
            EXPECT_EQ(a.Value(erlöse, Planspalte::Plan(1)).toCurrency(), Currency()) << "an empty budget counts 0";
        }
    }
    // The year is read back from the heading itself, line break included; a heading without one
    // gives 0.
    EXPECT_EQ(PlanspaltenJahr(QStringLiteral("Planwert \r\n2023")), 2023);
    EXPECT_EQ(PlanspaltenJahr(QStringLiteral("Bezeichnung")), 0);
}

TEST_F(PlanzahlenFenster, ColumnsFollowStartAndComparisonYearsAndSettingsAreKept)
{
    // Settings are written before the window is opened so that it starts with them: no comparison
    // year, and hidden accounts left out.
    EinstellungSchreiben(QStringLiteral("PlanzahlenVergleichsjahre"), QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("PlanzahlenNurAktiveKonten"), QStringLiteral("1"));
    Kontenwerte("4100", 2024, "900");
    {
        // The window lives only in this block, so the settings are read after it has been closed
        // and destroyed.
        auto w = Öffnen();
        EXPECT_EQ(w->Planjahr(), 2025) << "the year after the booking year";
        EXPECT_EQ(w->TDBNumber2->Value().toInt16(), 2025);
        EXPECT_TRUE(w->NurAktiveKonten->isChecked());
        TDBGrid& g = *w->TDBGrid1;
        // The grid has four columns while the array has five; the hidden value of 2024 is reached
        // only through Planwerte().
        ASSERT_EQ(g.SpaltenAnzahl(), 4);
        EXPECT_EQ(w->Tabellentitel->text(), QStringLiteral("Vorhandene Erlös- und Aufwandskonten"));
        // Two panes: key and name, then the values of the years.
        TDBGrid& allgemein = *w->TDBGrid1Allgemein;
        EXPECT_EQ(allgemein.Caption(), QStringLiteral("Allgemeine Angaben"));
        EXPECT_EQ(g.Caption(), QStringLiteral("Kontenjahreswerte"));
        ASSERT_EQ(allgemein.SpaltenAnzahl(), 2);
        EXPECT_EQ(allgemein.Columns(0).Caption, QStringLiteral("Konto\r\nNr"));
        EXPECT_TRUE(allgemein.Columns(1).Visible);
        EXPECT_FALSE(g.Columns(0).Visible);
        EXPECT_FALSE(g.Columns(1).Visible);
        EXPECT_TRUE(g.Columns(2).Visible);
        EXPECT_EQ(g.Columns(0).Caption, QStringLiteral("Konto\r\nNr"));
        g.SetRow(1);
        EXPECT_EQ(allgemein.Row(), 1) << "both panes keep one current row";
        g.SetRow(0);

        // The print holds key and name beside the values under the table's caption; the panes stay.
        bool gedruckt = false;
        TabellenVorschauSetzen([&](QPrintPreviewDialog&, QPrinter&) {
            gedruckt = true;
            EXPECT_TRUE(g.Columns(0).Visible && g.Columns(1).Visible);
            EXPECT_EQ(g.Caption(), QStringLiteral("Vorhandene Erlös- und Aufwandskonten"));
        });
        w->Command1[1]->click();
        // The hook captures local variables by reference and must not outlive them.
        TabellenVorschauSetzen({});
        // Without this check a print that never reached the hook would pass, since the
        // expectations inside it would not run.
        EXPECT_TRUE(gedruckt);
        EXPECT_FALSE(g.Columns(0).Visible);
        EXPECT_EQ(g.Caption(), QStringLiteral("Kontenjahreswerte"));
        EXPECT_EQ(g.Columns(2).Caption, QStringLiteral("Planwert \r\n2025"));
        EXPECT_EQ(g.Columns(3).Caption, QStringLiteral("Ist-Wert \r\n2025"));
        EXPECT_TRUE(g.Columns(3).Locked);
        EXPECT_FALSE(g.Columns(2).Locked);
        EXPECT_EQ(w->Planwerte().Value(0, 4).toCurrency(), B("900"));
        EXPECT_EQ(w->SSDBOptSet1->title(), QStringLiteral("Globales Ändern für: 2025"));
        EXPECT_EQ(w->Planwerte().Count(1), 2) << "the hidden account is left out";

        // Start year 2030 with two comparison years: every pair relabelled, values filled anew.
        w->TDBNumber2->setText(QStringLiteral("2030"));
        // setText alone does not emit editingFinished, so the signal that follows a user's input
        // is sent by hand.
        emit w->TDBNumber2->editingFinished();
        w->TDBNumber1->setText(QStringLiteral("2"));
        emit w->TDBNumber1->editingFinished();
        ASSERT_EQ(g.SpaltenAnzahl(), 8);
        // Pairs start at column 2 for 2030, 4 for 2029 and 6 for 2028.
        EXPECT_EQ(g.Columns(6).Caption, QStringLiteral("Planwert \r\n2028"));
        EXPECT_EQ(w->SSDBOptSet1->title(), QStringLiteral("Globales Ändern für: 2030"));
        // Column 4 now belongs to 2029, which has no row, so the 900 of 2024 must be gone.
        EXPECT_EQ(w->Planwerte().Value(0, 4).toCurrency(), Currency());

        // The check box shows the hidden accounts again.
        w->NurAktiveKonten->click();
        EXPECT_EQ(w->Planwerte().Count(1), 3);

        // Percentage and amount: at most one differs from 0.
        w->TDBNumber3[0]->setText(QStringLiteral("5"));
        // textEdited is emitted for typing, not for setText, so it is sent by hand here too.
        emit w->TDBNumber3[0]->textEdited(QStringLiteral("5"));
        w->TDBNumber3[1]->setText(QStringLiteral("100"));
        emit w->TDBNumber3[1]->textEdited(QStringLiteral("100"));
        // Entering the amount of 100 has reset the percentage of 5.
        EXPECT_EQ(w->TDBNumber3[0]->Value().toDouble(), 0.0);
        w->TDBNumber3[1]->setText(QStringLiteral("0"));
        emit w->TDBNumber3[1]->textEdited(QStringLiteral("0"));
        EXPECT_EQ(w->TDBNumber3[1]->Value().toDouble(), 0.0);
        w->VorhandeneWerte->setChecked(true);
        w->Command1[0]->click();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PlanzahlenVergleichsjahre")), QStringLiteral("2"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PlanzahlenNurAktiveKonten")), QStringLiteral("0"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PlanzahlenVorhandeneWerte")), QStringLiteral("1"));
    // The default "leer" comes back because the window in account mode does not write the cost
    // centres' setting.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PlanzahlenVorhandeneWerteKostenstellen"), QStringLiteral("leer")), QStringLiteral("leer"));
}

TEST_F(PlanzahlenFenster, TypedPlanValuesGoIntoTheYearOfTheirColumn)
{
    // One comparison year gives plan and actual of 2025 in columns 2 and 3 and of 2024 in columns
    // 4 and 5.
    EinstellungSchreiben(QStringLiteral("PlanzahlenVergleichsjahre"), QStringLiteral("1"));
    Kontenwerte("4100", 2024, "900", "300");
    auto w = Öffnen();
    const int r = Zeile(*w, QStringLiteral("4100"));
    ASSERT_GE(r, 0);

    struct Fall {
        int spalte;
        const char* eingabe;
        int jahr;
        const char* gespeichert;   // Budget as stored, "-" for Null
    };
    // The cases build on each other: the last one empties the 950 that the one before it stored.
    const Fall fälle[] = {
        {2, "1234,5678", 2025, "1234.57"},   // rounded to the currency's two decimals; row made
        {4, "950", 2024, "950"},             // a comparison year writes that year
        {4, "", 2024, "-"},                  // emptied: Null
    };
    for (const Fall& f : fälle) {
        Eingeben(*w, r, f.spalte, QString::fromUtf8(f.eingabe));
        EXPECT_EQ(Gespeichert(QStringLiteral("4100"), f.jahr).section(u'|', 0, 0), QString::fromUtf8(f.gespeichert)) << f.eingabe;
    }
    EXPECT_EQ(w->Planwerte().Value(r, 2).toCurrency(), B("1234.57")) << "the grid shows the stored value";
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025), QStringLiteral("1234.57|-|-|-|-|-|-|-|-|-|-|-|-"))
        << "a new row holds only key, year and budget";
    // The actual values stayed as they were.
    EXPECT_EQ(w->Planwerte().Value(r, 5).toCurrency(), B("600"));

    // A text that is no number is refused with the number message, stays in its cell and writes
    // nothing.
    {
        Testskript s({vbOK});
        Eingeben(*w, r, 2, QStringLiteral("viel"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Sie haben keine gültige Zahl eingegeben!"))) << s.texte()[0].toStdString();
    }
    // Eingeben does not hand its editor back, so it is looked up anew; it has to be open still,
    // with the refused text.
    auto* e = qobject_cast<QLineEdit*>(w->TDBGrid1->indexWidget(w->TDBGrid1->currentIndex()));
    ASSERT_TRUE(e && w->TDBGrid1->EditActive());
    EXPECT_EQ(e->text(), QStringLiteral("viel"));
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025).section(u'|', 0, 0), QStringLiteral("1234.57"));
    QTest::keyClick(e, Qt::Key_Escape);   // dropped
    QApplication::processEvents();
    EXPECT_FALSE(w->TDBGrid1->EditActive());
    testutil::Bildschirmfoto(w.get(), QStringLiteral("Planzahlen"));
}

TEST_F(PlanzahlenFenster, MonthlyBudgetsThroughF4AreStoredOnlyWhenSaved)
{
    Kontenwerte("4100", 2025, "1200");
    auto w = Öffnen();
    const int r = Zeile(*w, QStringLiteral("4100"));
    TDBGrid& g = *w->TDBGrid1;
    g.SetRow(r);
    // The command works on the current cell, here the 2025 plan value of 4100.
    g.SetCol(2);

    // Cancelled: nothing written, the cell keeps its value.
    int gezeigt = 0;
    // The hook stands in for showing the dialog and gets it already filled; a return of 0 goes
    // with cancelling, 1 with saving.
    PlanzahlenDialoganzeigeSetzen([&](QDialog& d) {
        ++gezeigt;
        auto& b = static_cast<Budgetwerte&>(d);
        EXPECT_EQ(b.TDBNumber1[0]->Value().toCurrency(), B("1200"));
        b.TDBNumber1[1]->setText(QStringLiteral("500"));
        b.Command1[0]->click();
        return 0;
    });
    w->MonatsbudgetsBearbeiten();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025), QStringLiteral("1200|-|-|-|-|-|-|-|-|-|-|-|-"));

    // Saved: January and February, the total their sum.
    PlanzahlenDialoganzeigeSetzen([&](QDialog& d) {
        auto& b = static_cast<Budgetwerte&>(d);
        // The total follows the months only once the dialog is shown, so without show() it would
        // stay at 1200 instead of 100 + 250 = 350.
        b.show();
        b.TDBNumber1[1]->setText(QStringLiteral("100"));
        b.TDBNumber1[2]->setText(QStringLiteral("250"));
        b.Command1[1]->click();
        return 1;
    });
    QTest::keyClick(&g, Qt::Key_F4);
    // A month of 0 is stored as Null, so the expected text is written with zeros and each "|0" is
    // then turned into "|-".
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025), QStringLiteral("350|100|250|0|0|0|0|0|0|0|0|0|0").replace(QStringLiteral("|0"), QStringLiteral("|-")));
    EXPECT_EQ(w->Planwerte().Value(r, 2).toCurrency(), B("350"));

    // Saved with everything 0: Null in the budget and every month.
    PlanzahlenDialoganzeigeSetzen([&](QDialog& d) {
        auto& b = static_cast<Budgetwerte&>(d);
        b.show();
        // January and February still hold 100 and 250 from the save before; setting every month to
        // 0 brings the total to 0 as well.
        for (int m = 1; m <= 12; ++m)
            b.TDBNumber1[size_t(m)]->setText(QStringLiteral("0"));
        b.Command1[1]->click();
        return 1;
    });
    w->MonatsbudgetsBearbeiten();
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025), QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|-|-"));
    // Cleared so that later tests get the ordinary display of the dialog again.
    PlanzahlenDialoganzeigeSetzen({});
}

TEST_F(PlanzahlenFenster, GlobalChangeAsksForTheRightAndConfirmationAndShowsTheNewValues)
{
    Kontenwerte("4100", 2025, "1200");
    Kontenwerte("8400", 2025, "1000");
    auto w = Öffnen();

    // Right 103 refused: only its message, nothing changes.
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    // All rights but 103 are granted, so a refusal can come only from this one.
    m.Benutzerrechte.fill(true);
    m.Benutzerrechte[103] = false;
    {
        Testskript s({vbOK});
        // 1 is raise and 2 is lower, as in PlanänderungsartErmitteln.
        w->SSDBOptSet1->SetValue(1);
        w->TDBNumber3[0]->SetValue(Variant(10.0));
        w->Command1[2]->click();
        // One message only: the right is checked before the confirmation would be asked.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("nicht erlaubt")));
    }
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025).section(u'|', 0, 0), QStringLiteral("1200"));
    // User rights are switched off again, or the runs below would end at the same refusal.
    m.BenutzerverwaltungAktiv = false;

    // Raise without percentage or amount: asked for one.
    w->TDBNumber3[0]->SetValue(Variant(0.0));
    {
        Testskript s({vbOK});
        // The option still stands at raise from the step before.
        w->Command1[2]->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Bitte geben Sie entweder einen Prozentsatz oder\reinen Festwert zum Ändern an."));
    }
    // Cancelled at the confirmation: nothing changes.
    w->TDBNumber3[0]->SetValue(Variant(10.0));
    {
        Testskript s({vbCancel});
        w->Command1[2]->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("QZ-Buch - Planzahlen bearbeiten"));
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Bitte bestätigen Sie die folgende Aktion:\r\rErhöhen aller vorhandenen Budgetwerte um: 10")))
            << s.gezeigt()[0].text.toStdString();
        EXPECT_TRUE(s.gezeigt()[0].text.endsWith(QStringLiteral("Geändert werden die Budgetwerte des Jahres: 2025")));
    }
    EXPECT_EQ(Gespeichert(QStringLiteral("4100"), 2025).section(u'|', 0, 0), QStringLiteral("1200"));
    // Lower by 150 %: negative plan values, written and shown.
    w->SSDBOptSet1->SetValue(2);
    w->TDBNumber3[0]->SetValue(Variant(150.0));
    {
        // The confirmation is accepted this time: 1000 − 1500 = −500 and 1200 − 1800 = −600.
        Testskript s({vbOK});
        w->Command1[2]->click();
    }
    EXPECT_EQ(Gespeichert(QStringLiteral("8400"), 2025).section(u'|', 0, 0), QStringLiteral("-500"));
    // The run refreshes the array, so the window shows what was stored without being opened again.
    EXPECT_EQ(w->Planwerte().Value(Zeile(*w, QStringLiteral("8400")), 2).toCurrency(), B("-500"));
    EXPECT_EQ(w->Planwerte().Value(Zeile(*w, QStringLiteral("4100")), 2).toCurrency(), B("-600"));
    EXPECT_EQ(w->Planwerte().Value(Zeile(*w, QStringLiteral("4990")), 2).toCurrency(), Currency()) << "a row of 0 is not taken";
}

TEST_F(PlanzahlenFenster, CostCentreModeStoresInTheCostCentrePlanTable)
{
    for (const auto& [nr, text] : {std::pair{1, "Verwaltung"}, std::pair{20, "Vertrieb"}})
        db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, ?)"), dao::dbFailOnError,
                     {Variant(int32_t(nr)), Variant(QString::fromUtf8(text))});
    // A row with a Null budget, unlike no row at all: the window must show it empty, and typing
    // must fill this row.
    db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (20, 2025, NULL)"));
    db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (20, 2024, 400)"));
    // A booking over 119 with 100 net and 19 tax, debited to 4100 for cost centre 20; the actual
    // value below is the net 100, not 119.
    testutil::BuchungSchreiben(db(), {1, Date::fromYmd(2025, 2, 3), true, "4100", "1200", nullptr, Euro(119), Euro(100), Euro(19)},
                               {{QStringLiteral("Kostenstelle"), Variant(int32_t(20))}});
    auto w = Öffnen(true);
    EXPECT_FALSE(w->NurAktiveKonten->isVisibleTo(w.get()));
    EXPECT_EQ(w->Hilfekontext(), 299);
    EXPECT_EQ(w->Tabellentitel->text(), QStringLiteral("Vorhandene Kostenstellen"));
    EXPECT_EQ(w->TDBGrid1->Caption(), QStringLiteral("Kostenstellenjahreswerte"));
    EXPECT_EQ(w->TDBGrid1Allgemein->Columns(0).Caption, QStringLiteral("Kostenstelle"));
    const int r = Zeile(*w, QStringLiteral("20"));
    ASSERT_GE(r, 0);
    EXPECT_TRUE(w->Planwerte().Value(r, 2).isNull()) << "an empty budget stays empty";
    EXPECT_EQ(w->Planwerte().Value(r, 3).toCurrency(), B("100")) << "debit of the cost centre's bookings";
    EXPECT_EQ(w->Planwerte().Value(r, 4).toCurrency(), B("400"));

    Eingeben(*w, r, 2, QStringLiteral("750"));
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Budget FROM KostenstellenPlanzahlen WHERE Kostenstelle = 20 AND Jahr = 2025"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(dao::BetragOderNull(rs->Value(0)), B("750"));
    rs->Close();
    // No monthly budgets for cost centres: F4 opens nothing.
    int gezeigt = 0;
    // Any call would raise the counter, so 0 afterwards proves that no dialog came up.
    PlanzahlenDialoganzeigeSetzen([&](QDialog&) { return ++gezeigt; });
    w->MonatsbudgetsBearbeiten();
    EXPECT_EQ(gezeigt, 0);
    PlanzahlenDialoganzeigeSetzen({});
    testutil::Bildschirmfoto(w.get(), QStringLiteral("Planzahlen_Kostenstellen"));
}

// A plan value typed for a cost centre lands in that cost centre's row, whatever its key: a number
// with decimals, whose row shows it as the program writes numbers ("1,125", not read as 1 125), or
// a text key that reads like a number ("0815", not 815).
TEST_F(PlanzahlenFenster, CostCentreKeysShownInTheRowsFindTheirPlanRows)
{
    const struct Fall {
        const char* name;
        bool alsText;
        Variant schlüssel;     // as the tables store it
        const char* gezeigt;   // as the row shows it
    } fälle[] = {
        {"three decimals", false, Variant(1.125), "1,125"},
        {"one decimal", false, Variant(2.5), "2,5"},
        {"a text key", true, Variant(QStringLiteral("0815")), "0815"},
        {"a text key with a comma", true, Variant(QStringLiteral("1,125")), "1,125"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // The columns are changed to text once, at the first text key, and stay so; the numeric
        // cases therefore have to come first in the list.
        if (f.alsText && !OffenerMandant().KostenstelleAlsText) {
            // The key column has to have one type in all four tables, and KostenstelleAlsText must
            // agree with it.
            for (const char* t : {"Kostenstellen", "KostenstellenPlanzahlen", "Journal", "Splittbuchungen"})
                db().TableDefs(QString::fromLatin1(t))->AlterField(QStringLiteral("Kostenstelle"), dao::dbText, 10);
            OffenerMandant().KostenstelleAlsText = true;
        }
        // Each case starts with both tables empty, so the query below needs no key: the one row it
        // finds must be the one inserted here, updated.
        db().Execute(QStringLiteral("DELETE FROM Kostenstellen"), dao::dbFailOnError);
        db().Execute(QStringLiteral("DELETE FROM KostenstellenPlanzahlen"), dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, 'Stelle')"), dao::dbFailOnError,
                     {f.schlüssel});
        db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (?, 2025, 100)"),
                     dao::dbFailOnError, {f.schlüssel});
        auto w = Öffnen(true);
        // The search uses the shown text, "1,125" for the number 1.125, and so depends on how the
        // row writes its key.
        const int r = Zeile(*w, QString::fromUtf8(f.gezeigt));
        ASSERT_GE(r, 0);
        EXPECT_EQ(w->Planwerte().Value(r, 2).toCurrency(), B("100")) << "the stored plan shows in its row";
        Eingeben(*w, r, 2, QStringLiteral("750"));
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Kostenstelle, Budget FROM KostenstellenPlanzahlen"),
                                                  dao::RecordsetTyp::Snapshot);
        ASSERT_FALSE(rs->Eof());
        // The stored key must still be the original value, 1.125 or the text "0815", not a number
        // read from the shown text.
        EXPECT_EQ(rs->Value(0), f.schlüssel);
        EXPECT_EQ(dao::BetragOderNull(rs->Value(1)), B("750"));
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof()) << "no second row under another key";
        rs->Close();
        testutil::Bildschirmfoto(w.get(), QStringLiteral("Planzahlen_Kostenstelle_") + QString::fromUtf8(f.name).replace(u' ', u'_'));
    }
}

// A window deleted while a cell is still in its editor goes without a word: the editor closes
// after the window's values are gone and writes nothing, and the file stays as it was.
TEST_F(PlanzahlenFenster, AWindowDeletedWithACellInItsEditorGoesQuietly)
{
    auto w = Öffnen();
    const ArrayObjekt& a = w->Planwerte();
    const QString konto = a.Value(a.LowerBound(1), 0).toString();
    const QString vorher = Gespeichert(konto, 2024);
    TDBGrid& g = *w->TDBGrid1;
    g.SetRow(0);
    g.SetCol(2);
    // Typing opens the editor and nothing commits it, which the check of EditActive confirms
    // before the window goes.
    QTest::keyClicks(&g, QStringLiteral("12"));
    ASSERT_TRUE(g.EditActive());
    // No answer is prepared, because no message may come; anything shown would be recorded here.
    Testskript s;
    // Deletes the window with the editor open, so g must not be used from here on; the events
    // handled next run whatever the deletion left queued.
    w.reset();
    QApplication::processEvents();
    EXPECT_TRUE(s.gezeigt().empty());
    EXPECT_EQ(Gespeichert(konto, 2024), vorher);
}
