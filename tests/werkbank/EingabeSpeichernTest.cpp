// A value typed is a value saved: in the master-data windows inside the real main window, a value
// typed into a field and saved by F9 (or the "Speichern" tool) without leaving the field reaches
// the database exactly as after a Tab; a value the field refuses stops the save with the field's
// message and saves nothing; closing the window while a value is typed asks about it.
#include <QTabWidget>

#include "Werkbank.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"

namespace {

class EingabeSpeichern : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(u("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, Rechenart, EA, Brutto, "
                       "UStProzent, UStBetrag, Netto, FreieBuchung) VALUES (5, 'Büromaterial', '1200', '4930', '1576', 'B', -1, 119, 19, "
                       "19, 100, 0)"),
                     dao::dbFailOnError);
        db().Execute(u("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungswert, Anschaffungsdatum, AfADauer, "
                       "AfAProzent, AfAArt, Aufteilungsart) VALUES (1, 'Laptop', '1200', '4930', 1000, '2024-01-31', 3, 33.33, 'L', 'V')"),
                     dao::dbFailOnError);
        db().Execute(u("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
                       "VALUES (1, 'Stuhl', 'Bürostuhl', '4930', '2024-03-01', 300)"),
                     dao::dbFailOnError);
        db().Execute(u("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (100, 1, '1576', 19)"), dao::dbFailOnError);
    }

    // The master-data window of a command, its list on the record whose key column shows `schlüssel`.
    StammMaske* Stammdaten(const QString& befehl, const QString& schlüsselfeld, const QString& schlüssel)
    {
        QMdiSubWindow* s = Öffnen({befehl, [befehl](MDIForm1& m) { m.Befehl(befehl); }});
        EXPECT_TRUE(s) << befehl.toStdString();
        auto* m = s ? dynamic_cast<StammMaske*>(s->widget()) : nullptr;
        EXPECT_TRUE(m) << befehl.toStdString();
        if (!m)
            return nullptr;
        if (!schlüsselfeld.isEmpty() && m->TDBGrid1->isVisible()) {
            TDBGrid& g = *m->TDBGrid1;
            const int spalte = g.SpaltenIndex(schlüsselfeld);
            EXPECT_GE(spalte, 0) << schlüsselfeld.toStdString();
            long zeile = -1;
            for (long r = 0; r < g.ZeilenAnzahl() && zeile < 0; ++r)
                if (g.CellText(spalte, g.ZeilenBookmark(r)).trimmed() == schlüssel)
                    zeile = r;
            EXPECT_GE(zeile, 0) << "no row " << schlüssel.toStdString();
            g.setFocus();
            g.SetRow(std::max(0L, zeile));
            Ereignisse();
        }
        return m;
    }

    // "Ändern" by Enter on the list (the client's window has no list: its tool).
    static void Ändern(StammMaske& m)
    {
        Meldungsskript still;
        if (m.TDBGrid1->isVisible() && QApplication::focusWidget() == m.TDBGrid1) {
            Taste(Qt::Key_Return);
        } else if (QAction* a = m.Werkzeug(u("Ändern"))) {
            a->trigger();
            Ereignisse();
        }
    }

    // The page of a control is shown and the control gets the focus, as a click on its label does.
    static void Fokus(StammMaske& m, QWidget* w)
    {
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(w))
                m.TabOne1->setCurrentIndex(i);
        Ereignisse();
        w->setFocus(Qt::OtherFocusReason);
        Ereignisse();
    }

    // The "Speichern" tool (the tool "Neu" during an input) clicked with the mouse; a tool takes
    // no focus.
    static void SpeichernWerkzeug(StammMaske& m)
    {
        QAction* a = m.Werkzeug(u("Neu"));
        ASSERT_TRUE(a && a->isEnabled()) << "no enabled tool \"Neu\"";
        EXPECT_TRUE(a->text().remove(u'&').startsWith(u("Speichern"))) << a->text().toStdString();
        for (QToolButton* t : m.findChildren<QToolButton*>())
            if (t->defaultAction() == a && t->isVisible()) {
                QTest::mouseClick(t, Qt::LeftButton);
                Ereignisse();
                return;
            }
        ADD_FAILURE() << "the tool \"Speichern\" is not shown";
    }

    double Zahl(const QString& sql)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const double d = rs->Eof() || rs->Value(0).isNullOrEmpty() ? -1 : rs->Value(0).toDouble();
        rs->Close();
        return d;
    }

    QString Text(const QString& sql)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const QString t = rs->Eof() ? u("<keine Zeile>") : rs->Value(0).toString();
        rs->Close();
        return t;
    }
};

struct Eingabefall {
    const char* name;
    const char* befehl;
    const char* schlüsselfeld;
    const char* schlüssel;
    const char* feld;       // the control typed into
    const char* eingabe;
    bool werkzeug;          // saved by the tool instead of F9
    std::vector<int> antworten;   // boxes the save asks
    const char* sql;        // reads the value saved
    double erwartet;
};

class EingabeSpeichernFälle : public EingabeSpeichern, public ::testing::WithParamInterface<Eingabefall> {};

TEST_P(EingabeSpeichernFälle, TheTypedValueIsSavedWithoutLeavingTheField)
{
    const Eingabefall& f = GetParam();
    StammMaske* m = Stammdaten(u(f.befehl), u(f.schlüsselfeld), u(f.schlüssel));
    ASSERT_TRUE(m);
    Ändern(*m);
    ASSERT_TRUE(m->Eingabemodus) << "\"Ändern\" started no input";
    auto* feld = m->findChild<TDBFeld*>(u(f.feld));
    ASSERT_TRUE(feld) << f.feld;
    Fokus(*m, feld);
    ASSERT_EQ(QApplication::focusWidget(), feld);
    Tippen(u(f.eingabe));
    ASSERT_EQ(QApplication::focusWidget(), feld) << "typing left the field";
    testutil::Bildschirmfoto(h, u("eingabespeichern_") + u(f.name));
    {
        Testskript skript(f.antworten);
        if (f.werkzeug)
            SpeichernWerkzeug(*m);
        else
            Taste(Qt::Key_F9);
    }
    EXPECT_FALSE(m->Eingabemodus) << "the save did not end the input";
    EXPECT_DOUBLE_EQ(Zahl(u(f.sql)), f.erwartet) << f.sql;
    Meldungsskript still;
    delete m->parentWidget();
    Ereignisse();
}

const Eingabefall eingabefälle[] = {
    {"KontoABSoll", "StammdatenKonten", "KontoNr", "4930", "ABWert(0)", "18000,5", false, {},
     "SELECT ABSoll FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024", 18000.5},
    {"KontoABHabenWerkzeug", "StammdatenKonten", "KontoNr", "4930", "ABWert(1)", "1234,56", true, {},
     "SELECT ABHaben FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024", 1234.56},
    {"KontoBudget", "StammdatenKonten", "KontoNr", "4930", "Budget", "2400", false, {},
     "SELECT Budget FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024", 2400},
    {"KontoKennziffer", "StammdatenKonten", "KontoNr", "4930", "TDBNumber1(2)", "42", false, {},
     "SELECT Kennziffer FROM Konten WHERE KontoNr = '4930'", 42},
    // The template's Brutto reaches Netto and USt through the handler of leaving the field.
    {"VorlageBruttoNetto", "StammdatenVorlagen", "Nr", "5", "TDBNumber1(5)", "238", false, {},
     "SELECT Netto FROM Buchungsvorlagen WHERE Nr = 5", 200},
    {"VorlageBruttoUSt", "StammdatenVorlagen", "Nr", "5", "TDBNumber1(5)", "238", false, {},
     "SELECT UStBetrag FROM Buchungsvorlagen WHERE Nr = 5", 38},
    {"AnlageAnschaffungswert", "StammdatenAnlagegüter", "Nr", "1", "TDBNumber1(18)", "1500,25", false, {vbNo},
     "SELECT Anschaffungswert FROM Anlagen WHERE Nr = 1", 1500.25},
    {"GWGAnschaffungswert", "GWGBearbeiten", "Nr", "1", "TDBNumber1(32)", "450,9", false, {},
     "SELECT Anschaffungswert FROM GWG WHERE Nr = 1", 450.9},
    {"UStKuerzelProzent", "StammdatenUStKürzel", "Nr", "1", "TDBNumber1(12)", "7", false, {},
     "SELECT UStProzent FROM UStKuerzel WHERE Nr = 1", 7},
    {"KostenstelleBudget", "StammdatenKostenstellen", "Kostenstelle", "10", "TDBNumber1(30)", "5000", false, {},
     "SELECT Budget FROM Kostenstellen WHERE Kostenstelle = 10", 5000},
    {"MandantErstesBuchungsjahr", "StammdatenMandantenAllgemein", "", "", "TDBNumber1(15)", "2020", false, {},
     "SELECT ErstesBuchungsjahr FROM Mandant", 2020},
};

INSTANTIATE_TEST_SUITE_P(Stammdaten, EingabeSpeichernFälle, ::testing::ValuesIn(eingabefälle),
                         [](const ::testing::TestParamInfo<Eingabefall>& i) { return std::string(i.param.name); });

// The way the user goes: "Ändern" by Enter, Alt+2 to the page "Jahreswerte", Alt+L to "AB Soll",
// the amount typed and F9.
TEST_F(EingabeSpeichern, OpeningBalanceTypedAfterItsAccessKeyIsSavedByF9)
{
    StammMaske* m = Stammdaten(u("StammdatenKonten"), u("KontoNr"), u("4930"));
    ASSERT_TRUE(m);
    Ändern(*m);
    ASSERT_TRUE(m->Eingabemodus);
    Taste(Qt::Key_2, Qt::AltModifier);
    Taste(Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), m->ABWert[0]) << "Alt+L did not reach \"AB Soll\"";
    Tippen(u("18000"));
    {
        Testskript skript;
        Taste(Qt::Key_F9);
    }
    EXPECT_DOUBLE_EQ(Zahl(u("SELECT ABSoll FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024")), 18000);
    EXPECT_EQ(m->ABWert[0]->text(), u("18.000,00"));
    testutil::Bildschirmfoto(h, u("eingabespeichern_ab_soll_f9"));
}

// A month budget still in its cell editor belongs to the save as well.
TEST_F(EingabeSpeichern, MonthBudgetInItsCellEditorIsSavedByF9)
{
    StammMaske* m = Stammdaten(u("StammdatenKonten"), u("KontoNr"), u("4930"));
    ASSERT_TRUE(m);
    Ändern(*m);
    ASSERT_TRUE(m->Eingabemodus);
    TDBGrid* g = m->TDBGrid2[0];
    Fokus(*m, g);
    Taste(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        Taste(Qt::Key_Right);
    ASSERT_EQ(g->Col(), 4);
    Taste(Qt::Key_Down);   // February
    Tippen(u("150,75"));
    ASSERT_TRUE(g->EditActive()) << "typing opened no cell editor";
    {
        Testskript skript;
        Taste(Qt::Key_F9);
    }
    EXPECT_FALSE(m->Eingabemodus);
    EXPECT_DOUBLE_EQ(Zahl(u("SELECT BudgetMonat02 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024")), 150.75);
}

// A date the field refuses stops the save: its message is shown, nothing of the input is saved
// (not the budget typed before it either), and the field keeps the typed text for the correction.
TEST_F(EingabeSpeichern, ARefusedValueStopsTheSaveWithItsMessage)
{
    StammMaske* m = Stammdaten(u("StammdatenKostenstellen"), u("Kostenstelle"), u("10"));
    ASSERT_TRUE(m);
    const double budgetVorher = Zahl(u("SELECT Budget FROM Kostenstellen WHERE Kostenstelle = 10"));
    Ändern(*m);
    ASSERT_TRUE(m->Eingabemodus);
    auto* budget = m->findChild<TDBFeld*>(u("TDBNumber1(30)"));
    auto* start = m->findChild<TDBFeld*>(u("TDBDate1(2)"));
    ASSERT_TRUE(budget && start);
    Fokus(*m, budget);
    Tippen(u("7000"));
    Fokus(*m, start);
    Tippen(u("31.02.2024"));
    Meldungsskript skript({vbOK});
    Taste(Qt::Key_F9);
    ASSERT_EQ(skript.gezeigt().size(), 1u) << skript.texte().join(u" | ").toStdString();
    EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(u("Sie haben kein gültiges Datum eingegeben!"))) << skript.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(m->Eingabemodus) << "the input ended";
    EXPECT_EQ(QApplication::focusWidget(), start);
    EXPECT_EQ(start->text(), u("31.02.2024"));
    EXPECT_DOUBLE_EQ(Zahl(u("SELECT Budget FROM Kostenstellen WHERE Kostenstelle = 10")), budgetVorher);
    testutil::Bildschirmfoto(h, u("eingabespeichern_abgelehnt"));
    Meldungsskript still;
    delete m->parentWidget();
    Ereignisse();
}

// Closing the window while the opening balance is typed asks about the year values, and "Ja"
// saves the value typed.
TEST_F(EingabeSpeichern, ClosingWhileTheOpeningBalanceIsTypedAsksAndSaves)
{
    StammMaske* m = Stammdaten(u("StammdatenKonten"), u("KontoNr"), u("4930"));
    ASSERT_TRUE(m);
    Ändern(*m);
    ASSERT_TRUE(m->Eingabemodus);
    Fokus(*m, m->ABWert[0]);
    Tippen(u("321,09"));
    Testskript skript({vbYes});
    QPointer<QWidget> rahmen = m->parentWidget();
    rahmen->close();
    Ereignisse();
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(u("Die Jahresdaten wurden bearbeitet!"))) << skript.gezeigt()[0].text.toStdString();
    EXPECT_DOUBLE_EQ(Zahl(u("SELECT ABSoll FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024")), 321.09);
}

}  // namespace
