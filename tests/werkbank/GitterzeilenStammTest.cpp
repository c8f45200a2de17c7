// The detail grids of the master data (depreciation plan and value changes of an asset, account
// budgets of a cost centre, recurring days and split lines of a template), the carry-forward table
// of the closing assistant and the EÜR form of the GuV window, typed as a bookkeeper types them in
// the real main window: values down a column (each left by Down, or by Enter where it goes down)
// and across a row (Tab or Enter) are all stored by the window's save; a cell the grid cannot read
// gives one message, keeps its text and stops the save or close. The edges of the master-data
// window's grids: a row in edit when a button or key of the window changes or redraws the rows, a
// grid that shows another account, year or record, the cells that take no input, a refused cell of
// the new row left by every key, and every close over a refused cell.
#include <QCheckBox>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include "Gittereingabe.h"
#include "base/Format.h"
#include "platform/controls/Eingabefelder.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "platform/ui/Testskript.h"
#include "yearend/Saldentabelle.h"
#include "yearend/fenster/AbschlussAssistent.h"

namespace {

[[maybe_unused]] const bool afaPlan = GitterGeprüft("StammdatenAnlagegüter:TDBGrid2(3)");
[[maybe_unused]] const bool wertänderungen = GitterGeprüft("StammdatenAnlagegüter:TDBGrid2(4)");
[[maybe_unused]] const bool kontenbudgets = GitterGeprüft("StammdatenKostenstellen:TDBGrid2(5)");
[[maybe_unused]] const bool dauerbuchungen = GitterGeprüft("StammdatenVorlagen:TDBGrid2(1)");
[[maybe_unused]] const bool splittzeilen = GitterGeprüft("StammdatenVorlagen:TDBGrid2(2)");
[[maybe_unused]] const bool saldenvortrag = GitterGeprüft("AbschlussAssistent:TDBGrid1");
[[maybe_unused]] const bool eürFormular = GitterGeprüft("AuswertenGuV:TDBGrid1(5)");

class GitterzeilenStamm : public Eingabewerkbank {
protected:
    void SetUp() override
    {
        Eingabewerkbank::SetUp();
        if (HasFatalFailure())
            return;
        // An asset of 1 000,00 over five years from 2024, and three value changes of 2024.
        AnlagenkontenAnlegen();
        AnlageAnlegen(1, "Regal", Date::fromYmd(2024, 1, 10), 1000, 800,
                      {{2024, 200, 800}, {2025, 200, 600}, {2026, 200, 400}, {2027, 200, 200}, {2028, 200, 0}});
        for (const auto& [nr, datum, wert, afa] : {std::tuple{1, 2, 100.0, 10.0}, std::tuple{2, 3, 50.0, 5.0}, std::tuple{3, 4, 20.0, 2.0}})
            db().Execute(u("INSERT INTO AnlageWertänderungen (AnlageNr, Nr, Datum, Bemerkung, Anschaffungswert, AfAWert) "
                           "VALUES (1, ?, ?, 'Zubehör', ?, ?)"),
                         dao::dbFailOnError, {Variant(int32_t(nr)), Variant(Date::fromYmd(2024, datum, 1)), Variant(wert), Variant(afa)});
        // A template due on the 15th of January to March, with three split lines.
        VorlageAnlegen(5, "Wartung", true, "4930", "1576", 119, 100, 19, {1, 2, 3});
        for (const auto& [zeile, konto, text, soll, haben] :
             {std::tuple{1, "4930", "Material", 100.0, 0.0}, std::tuple{2, "1576", "Vorsteuer", 19.0, 0.0}, std::tuple{3, "1200", "Bank", 0.0, 119.0}})
            db().Execute(u("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Buchungstext, Soll, Haben) VALUES (5, ?, ?, ?, ?, ?)"),
                         dao::dbFailOnError,
                         {Variant(int16_t(zeile)), Variant(u(konto)), Variant(u(text)), soll ? Variant(soll) : Variant::null(),
                          haben ? Variant(haben) : Variant::null()});
        // Cost centre 10 with the budgets of three accounts.
        for (const auto& [konto, budget] : {std::pair{"4210", 100.0}, std::pair{"4930", 200.0}, std::pair{"8300", 300.0}})
            testutil::ZeileEinfügen(db(), u("KostenstellenKontenBudget"),
                                    {{u("Kostenstelle"), Ks(10)}, {u("KontoNr"), Variant(u(konto))}, {u("Budget"), Variant(budget)}});
    }

    // The master-data window of a command in input on the record whose key column shows
    // `schlüssel`, by Enter on its list.
    StammMaske* Stammsatz(const char* befehl, const char* schlüsselfeld, const char* schlüssel)
    {
        QMdiSubWindow* s = Werkfenster(u(befehl));
        auto* m = s ? dynamic_cast<StammMaske*>(s->widget()) : nullptr;
        EXPECT_TRUE(m) << befehl;
        if (!m)
            return nullptr;
        return Ändern(*m, schlüsselfeld, schlüssel) ? m : nullptr;
    }

    // The record whose key column shows `schlüssel` chosen in the list and changed by Enter.
    static bool Ändern(StammMaske& m, const char* schlüsselfeld, const char* schlüssel)
    {
        TDBGrid& g = *m.TDBGrid1;
        const int spalte = g.SpaltenIndex(u(schlüsselfeld));
        long zeile = -1;
        for (long r = 0; r < g.ZeilenAnzahl() && zeile < 0; ++r)
            if (g.CellText(spalte, g.ZeilenBookmark(r)).trimmed() == u(schlüssel))
                zeile = r;
        EXPECT_GE(zeile, 0) << "no record " << schlüssel;
        g.setFocus();
        g.SetRow(std::max(0L, zeile));
        Ereignisse();
        Meldungsskript still;
        Taste(Qt::Key_Return);
        EXPECT_TRUE(m.Eingabemodus) << "Enter on the list started no input";
        return m.Eingabemodus;
    }

    // The page of a grid shown as a click on its tab shows it, and the focus brought into the grid
    // by Tab from the page's first control: where the cursor stands is where the window put it.
    static void PerTabInsGitter(StammMaske& m, TDBGrid& g)
    {
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(&g))
                m.TabOne1->setCurrentIndex(i);
        Ereignisse();
        m.TabOne1->setFocus(Qt::MouseFocusReason);
        Ereignisse();
        for (int i = 0; i < 30 && QApplication::focusWidget() != &g; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &g) << "Tab did not reach the grid";
    }

    // A tool of the window's band clicked.
    static void Werkzeug(StammMaske& m, const QString& name)
    {
        QAction* a = m.Werkzeug(name);
        ASSERT_TRUE(a && a->isVisible() && a->isEnabled()) << name.toStdString();
        auto* knopf = qobject_cast<QToolButton*>(m.Band->widgetForAction(a));
        ASSERT_TRUE(knopf);
        QTest::mouseClick(knopf, Qt::LeftButton);
        Ereignisse();
    }

    // The page of a detail grid shown and the cursor put on a row and a column by keys, as the user
    // goes there: Ctrl+Home, Right and Down.
    static void Gitterzelle(StammMaske& m, TDBGrid& g, long zeile, const char* feld)
    {
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(&g))
                m.TabOne1->setCurrentIndex(i);
        Ereignisse();
        g.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_Home, Qt::ControlModifier);
        const int spalte = g.SpaltenIndex(u(feld));
        ASSERT_GE(spalte, 0) << feld;
        for (int i = 0; i < 12 && g.Col() != spalte; ++i)
            Taste(Qt::Key_Right);
        for (int i = 0; i < 12 && g.Row() < zeile; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(g.Col(), spalte) << feld;
        ASSERT_EQ(g.Row(), zeile);
        ASSERT_EQ(QApplication::focusWidget(), &g);
    }

    // F9 ends the input with the record saved; `antworten` answer its questions.
    static void Speichern(StammMaske& m, std::vector<int> antworten = {})
    {
        {
            Testskript s(std::move(antworten));
            Taste(Qt::Key_F9);
        }
        EXPECT_FALSE(m.Eingabemodus) << "F9 did not save";
    }

    static void Schließen(StammMaske& m)
    {
        Meldungsskript still;
        delete m.parentWidget();
        Ereignisse();
    }

    QStringList Beträge(const QString& sql)
    {
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList zeile;
            for (int i = 0; i < rs->FieldCount(); ++i)
                zeile << (rs->Value(i).isNullOrEmpty() ? u("-") : rs->Value(i).toString());
            l << zeile.join(u";");
        }
        rs->Close();
        return l;
    }
};

// The depreciation plan of asset 1 ("Ändern" by Enter, page "AfA-Tabelle"): amounts typed down the
// column "AfA-Betrag" from 2024, and across the row of 2027 with Enter between them ("AfA-Betrag",
// "Gebucht"; Enter moves on as Tab does, to the amount of 2028); "12,3x" for 2028 and F9 give one message and keep the input; the
// correction typed over it, F9 (the plan is not adjusted: "Nein") stores every amount as typed.
TEST_F(GitterzeilenStamm, DepreciationAmountsTypedDownThePlanAreStored)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[3];
    ASSERT_EQ(g.ZeilenAnzahl(), 5);
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Wert"));
    SpalteHinab(g, {u("150,25"), u("175,50"), u("180,75")});
    ZeileEntlang(g, {u("120,40"), u("Nein")}, Qt::Key_Return);
    ASSERT_EQ(g.Row(), 4);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Wert")));
    Abgelehnt(g, u("12,3x"), [] { Taste(Qt::Key_F9); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_TRUE(m->Eingabemodus);
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_afa_abgelehnt"));
    Tippen(u("90,10"));
    Speichern(*m, {vbNo});
    EXPECT_EQ(Beträge(u("SELECT Jahr, Wert, Status FROM AFATabellen WHERE AnlageNr = 1 ORDER BY Jahr")),
              (QStringList{u("2024;150,25;Falsch"), u("2025;175,5;Falsch"), u("2026;180,75;Falsch"), u("2027;120,4;Falsch"),
                           u("2028;90,1;Falsch")}));
    Schließen(*m);
}

// The value changes of asset 1: "Zu/Ab Wert" typed down the three changes; a new change typed
// across its row with Enter between the values (Nr, Datum, Bemerkung, both amounts), taken as Enter
// leaves its last cell as Tab would; Tab on to the date of the next one, "31.02.2024" and F9: one message,
// the text stays; Esc drops that row, and F9 stores the four changes with their cents.
TEST_F(GitterzeilenStamm, ValueChangesTypedDownAndAcrossAreStored)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[4];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Anschaffungswert"));
    SpalteHinab(g, {u("110,11"), u("55,55"), u("22,22")});
    ASSERT_EQ(g.AddNewMode(), 1) << "Down from the last change did not reach the new row";
    while (g.Col() != g.SpaltenIndex(u("Nr")) && g.Col() > 0)
        Taste(Qt::Key_Left);
    for (int i = 0; i < 4 && g.Col() != g.SpaltenIndex(u("Nr")); ++i)
        Taste(Qt::Key_Right);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Nr")));
    ZeileEntlang(g, {u("4"), u("01.05.2024"), u("Aufruestung"), u("150,25"), u("12,50")}, Qt::Key_Return);
    EXPECT_EQ(g.AddNewMode(), 1) << "Enter past the last cell did not go on to the next new row";
    for (int i = 0; i < 8 && g.Col() < g.SpaltenIndex(u("Datum")); ++i)
        Taste(Qt::Key_Tab);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Datum")));
    Abgelehnt(g, u("31.02.2024"), [] { Taste(Qt::Key_F9); }, u("Sie haben kein gültiges Datum eingegeben!"));
    EXPECT_TRUE(m->Eingabemodus);
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_wertaenderungen_abgelehnt"));
    Taste(Qt::Key_Escape);
    Taste(Qt::Key_Escape);
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT Nr, Bemerkung, Anschaffungswert, AfAWert FROM AnlageWertänderungen WHERE AnlageNr = 1 ORDER BY Nr")),
              (QStringList{u("1;Zubehör;110,11;10"), u("2;Zubehör;55,55;5"), u("3;Zubehör;22,22;2"), u("4;Aufruestung;150,25;12,5")}));
    dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Datum FROM AnlageWertänderungen WHERE AnlageNr = 1 AND Nr = 4"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(Format(rs->Value(0), u("dd.mm.yyyy")), u("01.05.2024"));
    Schließen(*m);
}

// The running number and the asset's number of the value changes take no typing (the table counts
// the one, the record gives the other): on a change and on the new row, reached by the arrow keys
// or a click, typing opens no editor, the user hears it and the status bar says why; Tab from the
// last cell of a change goes on to the next one's "Nr", passing them; F9 stores every change under
// the asset's own number as it was.
TEST_F(GitterzeilenStamm, TheKeyColumnsOfTheValueChangesTakeNoTyping)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[4];
    for (const char* feld : {"AnlageNr", "LfdNr"})
        for (long zeile : {0L, 3L}) {
            SCOPED_TRACE(std::string(feld) + " " + std::to_string(zeile));
            ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, zeile, feld));
            EXPECT_FALSE(g.ZelleTippbar(zeile, g.Col()));
            Statustext(QString());
            Tippen(u("7"));
            EXPECT_FALSE(Editor(g)) << "a key column opened an editor";
            EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
            EXPECT_EQ(QApplication::focusWidget(), &g);
            EXPECT_EQ(g.AddNewMode() == 2, false) << "the key typed started a new change";
        }
    ZelleKlicken(g, 1, g.SpaltenIndex(u("AnlageNr")));
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("AnlageNr")));
    Statustext(QString());
    Tippen(u("9"));
    EXPECT_FALSE(Editor(g));
    EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_wertaenderungen_schluessel"));
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "AfAWert"));
    Taste(Qt::Key_Tab);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), g.SpaltenIndex(u("Nr"))) << "Tab stopped on a key column";
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT AnlageNr, Nr, Anschaffungswert FROM AnlageWertänderungen ORDER BY Nr")),
              (QStringList{u("1;1;100"), u("1;2;50"), u("1;3;20")}));
    Schließen(*m);
}

// The account budgets of cost centre 10: budgets typed down the three accounts; a new account typed
// across its row with Enter between the values (Konto, Budget); "12,3x" over the first budget and F9
// give one message; the budget typed again, F9 stores all four budgets and their total as the cost
// centre's budget.
TEST_F(GitterzeilenStamm, AccountBudgetsOfACostCentreAreStored)
{
    StammMaske* m = Stammsatz("StammdatenKostenstellen", "Kostenstelle", "10");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[5];
    ASSERT_EQ(g.ZeilenAnzahl(), 4);   // three accounts and the new row
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Budget"));
    SpalteHinab(g, {u("111,11"), u("222,22"), u("333,33")});
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("KontoNr")));
    ZeileEntlang(g, {u("8400"), u("444,44")}, Qt::Key_Return);
    EXPECT_EQ(g.Row(), 4) << "Enter past the budget did not go on to the next new row";
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Budget"));
    Abgelehnt(g, u("12,3x"), [] { Taste(Qt::Key_F9); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_TRUE(m->Eingabemodus);
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_kontenbudget_abgelehnt"));
    Tippen(u("111,11"));
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT KontoNr, Budget FROM KostenstellenKontenBudget WHERE Kostenstelle = 10 ORDER BY KontoNr")),
              (QStringList{u("4210;111,11"), u("4930;222,22"), u("8300;333,33"), u("8400;444,44")}));
    EXPECT_EQ(Betrag(u("SELECT Budget FROM Kostenstellen WHERE Kostenstelle = 10")), u("1111.1"));
    Schließen(*m);
}

// The recurring days of template 5 (page "Dauerbuchung"): days typed down the three months; a new
// month typed across its row with Enter between the values (Monat, Tag, Gebucht); a day the grid
// cannot read ("1x") and F9: one message, the text stays; corrected, F9 stores every day.
TEST_F(GitterzeilenStamm, RecurringDaysOfATemplateAreStored)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[1];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Tag"));
    SpalteHinab(g, {u("16"), u("17"), u("18")});
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Monat")));
    ZeileEntlang(g, {u("4"), u("19"), u("Nein")}, Qt::Key_Return);
    EXPECT_EQ(g.Row(), 4) << "Enter past the last cell did not go on to the next new row";
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 1, "Tag"));
    Abgelehnt(g, u("1x"), [] { Taste(Qt::Key_F9); });
    EXPECT_TRUE(m->Eingabemodus);
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_dauerbuchung_abgelehnt"));
    Tippen(u("17"));
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT Monat, Tag, Status FROM Dauerbuchungen WHERE VorlagenNr = 5 ORDER BY Monat")),
              (QStringList{u("1;16;Falsch"), u("2;17;Falsch"), u("3;18;Falsch"), u("4;19;Falsch")}));
    Schließen(*m);
}

// The split lines of template 5 (page "Splittbuchung"): debit amounts typed down the three lines
// (the credit of a line goes, a line carries one side); a new line typed across its row with Enter
// between the values (Konto, Kosten, Buchungstext, Soll) and taken by Enter in "Haben"; "12,3x" as a
// debit and F9 give one message; corrected, F9 stores every line with its cents.
TEST_F(GitterzeilenStamm, SplitLinesOfATemplateAreStored)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[2];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Soll"));
    SpalteHinab(g, {u("80,40"), u("15,28"), u("95,68")});
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("KontoNr")));
    ZeileEntlang(g, {u("4210"), u("20"), u("Miete anteilig"), u("45,67")}, Qt::Key_Return);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Haben")));
    Taste(Qt::Key_Return);
    EXPECT_EQ(g.Row(), 4) << "Enter past the last cell did not go on to the next new row";
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 1, "Soll"));
    Abgelehnt(g, u("12,3x"), [] { Taste(Qt::Key_F9); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_TRUE(m->Eingabemodus);
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_splittzeilen_abgelehnt"));
    Tippen(u("15,28"));
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT LfdZeile, KontoNr, Kostenstelle, Buchungstext, Soll, Haben FROM Splittvorlagen WHERE VorlagenNr = 5 "
                        "ORDER BY LfdZeile")),
              (QStringList{u("1;4930;-;Material;80,4;-"), u("2;1576;-;Vorsteuer;15,28;-"), u("3;1200;-;Bank;95,68;-"),
                           u("4;4210;20;Miete anteilig;45,67;-")}));
    Schließen(*m);
}

// The closing assistant as the year window opens it ("Jahreswechsel", "Abschluss-Assistent
// verwenden", "Erhöhen auf: 2025"), on all balance accounts and with its other actions off: new
// opening balances typed down the column "AB neu"; "12,3x" and "Aktionen
// durchführen" give one message and no run; the fourth typed over it, the run carries the four
// balances into 2025, a debit as ABSoll and a credit as ABHaben.
TEST_F(GitterzeilenStamm, OpeningBalancesTypedIntoTheClosingAssistantAreCarriedForward)
{
    QStringList konten;
    bool gelaufen = false;
    EXPECT_TRUE(ImDialog(u("BuchungsjahrWechsel"), [&] { h->Befehl(u("Buchungsjahr")); }, [&](QDialog& b) {
        auto* mitAssistent = b.findChild<QCheckBox*>(u("Check1(4)"));
        auto* erhöhen = b.findChild<QPushButton*>(u("Commask(1)"));
        ASSERT_TRUE(mitAssistent && erhöhen);
        if (!mitAssistent->isChecked())
            Klicken(mitAssistent);
        ASSERT_TRUE(mitAssistent->isChecked());
        EXPECT_TRUE(ImDialog(u("AbschlussAssistent"), [&] { Klicken(erhöhen); }, [&](QDialog& d) {
            auto& a = dynamic_cast<AbschlussAssistent&>(d);
            for (int i = 0; i < 3; ++i)
                if (a.Check1[size_t(i)]->isChecked())
                    Klicken(a.Check1[size_t(i)]);
            Klicken(a.Option1[1]);
            TDBGrid& g = *a.TDBGrid1;
            ASSERT_GE(g.ZeilenAnzahl(), 4);
            for (long r = 0; r < 4; ++r)
                konten << g.CellText(Saldenspalte::KontoNr, g.ZeilenBookmark(r)).trimmed();
            ZelleKlicken(g, 0, Saldenspalte::ABNeu);
            ASSERT_EQ(QApplication::focusWidget(), &g);
            SpalteHinab(g, {u("1.234,56"), u("-78,90"), u("45,05")});
            Abgelehnt(g, u("12,3x"), [&] { Klicken(a.Commask[1]); }, u("Sie haben keine gültige Zahl eingegeben!"));
            testutil::Bildschirmfoto(&d, u("gitterzeilenstamm_abschluss_abgelehnt"));
            Tippen(u("-0,99"));
            Testskript s({vbYes, vbOK});
            Klicken(a.Commask[1]);
            EXPECT_FALSE(d.isVisible()) << "the run did not end the assistant";
            gelaufen = true;
        }));
    }));
    ASSERT_TRUE(gelaufen);
    ASSERT_EQ(konten.size(), 4);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    const QString ab = u("SELECT %1 FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = 2025");
    const struct {
        const char* feld;
        const char* betrag;
    } erwartet[] = {{"ABSoll", "1234.56"}, {"ABHaben", "78.9"}, {"ABSoll", "45.05"}, {"ABHaben", "0.99"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(konten[i].toStdString());
        EXPECT_EQ(Betrag(ab.arg(u(erwartet[i].feld)), {Variant(konten[i])}), u(erwartet[i].betrag));
    }
}

// The EÜR page of "Auswerten > Gewinn u. Verlust": amounts typed down three hand-entered lines of
// one column, and across a line with both columns hand-entered, with Enter between them (Enter
// moves on as Tab does);
// "12,3x" and the tool "Schließen" give one message and the window stays; the amount typed over it,
// "Schließen" closes, and the client's setting of the year holds every amount as typed.
TEST_F(GitterzeilenStamm, HandEnteredLinesOfTheEURFormAreStored)
{
    QPointer<QMdiSubWindow> rahmen = Werkfenster(u("AuswertenGuV"));
    auto* w = rahmen ? dynamic_cast<GuvBilanz*>(rahmen->widget()) : nullptr;
    ASSERT_TRUE(w);
    w->C1Tab1->setCurrentIndex(3);
    Ereignisse();
    TDBGrid& g = *w->TDBGrid1[5];
    const ArrayObjekt& t = w->EURZeilentabelle;
    const int jahr = w->Auswertungsjahr;
    ASSERT_GT(g.ZeilenAnzahl(), 10);
    const int unten = t.LowerBound(1);
    // Three lines one below the other whose value column takes typed amounts, and a line whose
    // two columns both do.
    int erste = -1, wertspalte = 0, beide = -1;
    for (int s : {2, 1})
        for (int z = unten; z + 3 <= t.UpperBound(1) && erste < 0; ++z)
            if (EURZelleManuell(t, z, s) && EURZelleManuell(t, z + 1, s) && EURZelleManuell(t, z + 2, s)) {
                erste = z;
                wertspalte = s;
            }
    for (int z = unten; z < t.UpperBound(1) && beide < 0; ++z)
        if (EURZelleManuell(t, z, 1) && EURZelleManuell(t, z, 2) && (z < erste || z > erste + 3))
            beide = z;
    ASSERT_GE(erste, 0) << "no three hand-entered lines";
    const int gitterspalte = 1 + wertspalte;
    ZelleKlicken(g, erste - unten, gitterspalte);
    ASSERT_EQ(QApplication::focusWidget(), &g);
    SpalteHinab(g, {u("1.234,56"), u("78,90"), u("45,05")});
    QStringList erwartet{u("%1;%2;1234,56").arg(erste).arg(wertspalte), u("%1;%2;78,9").arg(erste + 1).arg(wertspalte),
                         u("%1;%2;45,05").arg(erste + 2).arg(wertspalte)};
    if (beide >= 0) {
        ZelleKlicken(g, beide - unten, 2);
        ZeileEntlang(g, {u("11,11"), u("22,22")}, Qt::Key_Return);
        erwartet << u("%1;1;11,11").arg(beide) << u("%1;2;22,22").arg(beide);
    }
    ZelleKlicken(g, erste + 1 - unten, gitterspalte);
    auto schließen = [&] {
        for (QToolButton* b : w->ActiveBar21->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->objectName() == u("Schließen") && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                Ereignisse();
                return;
            }
        ADD_FAILURE() << "no tool \"Schließen\"";
    };
    Abgelehnt(g, u("12,3x"), schließen, u("Sie haben keine gültige Zahl eingegeben!"));
    testutil::Bildschirmfoto(h, u("gitterzeilenstamm_eur_abgelehnt"));
    Tippen(u("78,91"));
    erwartet[1] = u("%1;%2;78,91").arg(erste + 1).arg(wertspalte);
    {
        Testskript s;
        schließen();
    }
    EXPECT_FALSE(rahmen) << "the window stayed";
    QStringList gespeichert = EURManuellLesen(jahr).split(u'|', Qt::SkipEmptyParts);
    for (const QString& e : erwartet)
        EXPECT_TRUE(gespeichert.contains(e)) << e.toStdString() << " in " << gespeichert.join(u"|").toStdString();
}

// ----- the edges: a row in edit under a button, another record, locked cells, a refused new row --

// The recurring days of template 5 (15th of January to March) in input, page "2-Dauerbuchung": in
// the new row "6", Tab, "15", Enter (the row stays in edit), then "Jahreswerte automatisch
// erzeugen" answered "Ja" and F9. The row is taken before the button writes the missing months:
// June counts as a month with a row, April is added with the others, and every month is stored
// once, June on the 15th as typed.
TEST_F(GitterzeilenStamm, YearValuesOfATemplateTakeTheRowBeingTypedFirst)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[1];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 3, "Monat"));
    ASSERT_EQ(g.AddNewMode(), 1);
    Tippen(u("6"));
    Taste(Qt::Key_Tab);
    Tippen(u("15"));
    Taste(Qt::Key_Return);
    ASSERT_TRUE(g.DataChanged()) << "Enter wrote the row: the case needs it in edit";
    {
        Testskript s({vbYes});
        Klicken(m->Command1[5]);
        EXPECT_EQ(s.texte(), QStringList{u("Möchten Sie Jahreswerte für die Angaben\rzur Dauerbuchung eintragen lassen?")});
    }
    EXPECT_FALSE(g.DataChanged());
    EXPECT_EQ(g.ZeilenAnzahl(), 13) << "twelve months and the new row";
    testutil::Bildschirmfoto(h, u("gitterkanten_dauerbuchung_jahreswerte"));
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT Monat, Tag FROM Dauerbuchungen WHERE VorlagenNr = 5 ORDER BY Monat, Tag")),
              (QStringList{u("1;15"), u("2;15"), u("3;15"), u("4;1"), u("5;1"), u("6;15"), u("7;1"), u("8;1"), u("9;1"), u("10;1"),
                           u("11;1"), u("12;1")}));
    Schließen(*m);
}

// A value the grid refuses in the new row of the recurring days ("14" as a month) and of the split
// lines ("9x" as an amount), then each key and click that leaves a cell, a button of the page, F9:
// one message each time, the row stays the new row with the cell, its text selected and the focus,
// and nothing goes into the rows. The text corrected, F9 stores the row as typed.
TEST_F(GitterzeilenStamm, ARefusedCellOfANewTemplateRowKeepsTheRowByEveryKey)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    struct Weg {
        const char* name;
        std::function<void(TDBGrid&)> gehen;
    };
    const auto taste = [](Qt::Key t) { return [t](TDBGrid&) { Taste(t); }; };
    const std::vector<Weg> wege = {{"Down", taste(Qt::Key_Down)},
                                   {"Up", taste(Qt::Key_Up)},
                                   {"Tab", taste(Qt::Key_Tab)},
                                   {"Shift+Tab", [](TDBGrid&) { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
                                   {"Enter", taste(Qt::Key_Return)},
                                   {"PageUp", taste(Qt::Key_PageUp)},
                                   {"F9", taste(Qt::Key_F9)},
                                   {"a click into the first row", [](TDBGrid& g) { ZelleKlicken(g, 0, 1); }}};
    const auto prüfen = [&](TDBGrid& g, int grid, const QString& text, const QString& meldung, std::vector<Weg> auchMit = {}) {
        auchMit.insert(auchMit.begin(), wege.begin(), wege.end());
        for (const Weg& w : auchMit) {
            SCOPED_TRACE(w.name);
            Abgelehnt(g, text, [&] { w.gehen(g); }, meldung);
            EXPECT_EQ(g.Row(), 3) << "the new row was left";
            EXPECT_EQ(m->Detailentwürfe[size_t(grid)].Zeilen.Count(1), 3) << "the row went into the rows without its value";
            EXPECT_TRUE(m->Eingabemodus);
        }
    };
    {
        SCOPED_TRACE("recurring days");
        TDBGrid& g = *m->TDBGrid2[1];
        ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 3, "Monat"));
        prüfen(g, 1, u("14"), u("Sie haben keinen gültigen Wert eingegeben!"),
               {{"Jahreswerte automatisch erzeugen", [m](TDBGrid&) { QTest::mouseClick(m->Command1[5], Qt::LeftButton); }}});
        testutil::Bildschirmfoto(h, u("gitterkanten_dauerbuchung_neu_abgelehnt"));
        ZeileEntlang(g, {u("4"), u("20")});
    }
    {
        SCOPED_TRACE("split lines");
        TDBGrid& g = *m->TDBGrid2[2];
        ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 3, "KontoNr"));
        ZeileEntlang(g, {u("4210"), u("20"), u("Miete")});
        ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Soll")));
        prüfen(g, 2, u("9x"), u("Sie haben keine gültige Zahl eingegeben!"));
        testutil::Bildschirmfoto(h, u("gitterkanten_splittzeile_neu_abgelehnt"));
        Tippen(u("90,50"));
        Taste(Qt::Key_Tab);
        ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Haben")));
        // Enter in the last column takes the new row: a refused amount there keeps it too.
        Abgelehnt(g, u("1x"), [] { Taste(Qt::Key_Return); }, u("Sie haben keine gültige Zahl eingegeben!"));
        EXPECT_EQ(g.Row(), 3);
        EXPECT_EQ(m->Detailentwürfe[2].Zeilen.Count(1), 3);
        Taste(Qt::Key_Backspace);
    }
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT Monat, Tag FROM Dauerbuchungen WHERE VorlagenNr = 5 ORDER BY Monat")),
              (QStringList{u("1;15"), u("2;15"), u("3;15"), u("4;20")}));
    EXPECT_EQ(Beträge(u("SELECT LfdZeile, KontoNr, Kostenstelle, Buchungstext, Soll, Haben FROM Splittvorlagen WHERE VorlagenNr = 5 "
                        "ORDER BY LfdZeile")),
              (QStringList{u("1;4930;-;Material;100;-"), u("2;1576;-;Vorsteuer;19;-"), u("3;1200;-;Bank;-;119"),
                           u("4;4210;20;Miete;90,5;-")}));
    Schließen(*m);
}

// The split lines' own actions pressed with a line in edit: Ctrl+Down moves the first line, whose
// text was just typed, one place down; F6 over an amount being typed in a line whose text was
// just typed puts the amount above in its place. F9 stores both as they stand in the grid. A new template then shows its
// grids from their first cells.
TEST_F(GitterzeilenStamm, TheSplitLinesActionsTakeTheLineInEditFirst)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[2];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Buchungstext"));
    Tippen(u("Werkstoff"));
    // Taken by Enter, which moves on to "Soll" as Tab does; a click back on the text: the line in
    // edit, no cell in its editor.
    Taste(Qt::Key_Return);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Soll")));
    ZelleKlicken(g, 0, g.SpaltenIndex(u("Buchungstext")));
    ASSERT_FALSE(Editor(g));
    ASSERT_TRUE(g.DataChanged());
    Taste(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 1) << "the line did not move down";
    EXPECT_EQ(g.Col(), g.SpaltenIndex(u("Buchungstext")));
    // Row 2 ("Bank"): a text typed and left by Tab to "Soll", "5" typed, F6 puts the amount above.
    Taste(Qt::Key_Down);
    Tippen(u("Kasse"));
    Taste(Qt::Key_Tab);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Soll")));
    ASSERT_TRUE(g.DataChanged());
    Tippen(u("5"));
    ASSERT_TRUE(Editor(g));
    Taste(Qt::Key_F6);
    EXPECT_FALSE(Editor(g));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), g.SpaltenIndex(u("Soll")));
    testutil::Bildschirmfoto(h, u("gitterkanten_splittzeilen_aktionen"));
    Speichern(*m);
    EXPECT_EQ(Beträge(u("SELECT LfdZeile, KontoNr, Buchungstext, Soll, Haben FROM Splittvorlagen WHERE VorlagenNr = 5 ORDER BY LfdZeile")),
              (QStringList{u("1;1576;Vorsteuer;19;-"), u("2;4930;Werkstoff;100;-"), u("3;1200;Kasse;100;-")}));
    // "Neu": the grids of the new template start on their first cells, not where 5's input ended.
    {
        Meldungsskript still;
        ASSERT_NO_FATAL_FAILURE(Werkzeug(*m, u("Neu")));
    }
    ASSERT_TRUE(m->Eingabemodus && m->Neueingabe);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), g.SpaltenIndex(u("KontoNr")));
    EXPECT_EQ(m->TDBGrid2[1]->Row(), 0);
    EXPECT_EQ(m->TDBGrid2[1]->Col(), m->TDBGrid2[1]->SpaltenIndex(u("Monat")));
    {
        Meldungsskript still;
        ASSERT_NO_FATAL_FAILURE(Werkzeug(*m, u("Schließen")));
    }
    Schließen(*m);
}

// The depreciation plan of asset 1 ("Ändern"): the cursor starts on the first amount (the asset's
// number is no place to type), reached by Tab from the page. A refused amount stops "AfA-Tabelle
// neu erzeugen" with its one message; an amount typed and taken by Enter (which moves on in its row)
// stays in edit, "Restwerte neu berechnen" takes it before the plan is written, the cursor stays
// where Enter put it, and F9 stores it.
TEST_F(GitterzeilenStamm, TheDepreciationPlanStartsOnItsFirstAmountAndItsButtonsTakeTheRow)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[3];
    ASSERT_NO_FATAL_FAILURE(PerTabInsGitter(*m, g));
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), g.SpaltenIndex(u("Wert"))) << "the plan starts on column " << g.Col();
    SpalteHinab(g, {u("210")});
    // A refused amount stops the button with the one message.
    Abgelehnt(g, u("19x"), [m] { QTest::mouseClick(m->Command1[7], Qt::LeftButton); }, u("Sie haben keine gültige Zahl eingegeben!"));
    Tippen(u("190,50"));
    Taste(Qt::Key_Return);
    ASSERT_TRUE(g.DataChanged());
    const int spalte = g.Col();
    EXPECT_NE(spalte, g.SpaltenIndex(u("Wert"))) << "Enter did not move on";
    {
        Testskript s;
        Klicken(m->Command1[6]);
    }
    EXPECT_FALSE(g.DataChanged());
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), spalte);
    testutil::Bildschirmfoto(h, u("gitterkanten_afa_restwerte"));
    Speichern(*m);
    const QStringList plan = Beträge(u("SELECT Jahr, Wert FROM AFATabellen WHERE AnlageNr = 1 ORDER BY Jahr"));
    ASSERT_GE(plan.size(), 2);
    EXPECT_EQ(plan[0], u("2024;210"));
    EXPECT_EQ(plan[1], u("2025;190,5"));
    Schließen(*m);
}

// The year grid of an account: 4210's budgets typed down to April and saved; 8400 changed from the
// list starts on January's budget, also when Tab brings the focus in, and the first figure typed is
// January's. A refused April stops the step to the next year with its message; typed again, the
// step stores April with its year, and the next year starts on January.
TEST_F(GitterzeilenStamm, TheYearGridOfAnotherAccountOrYearStartsOnJanuary)
{
    StammMaske* m = Stammsatz("StammdatenKonten", "KontoNr", "4210");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[0];
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
    SpalteHinab(g, {u("100"), u("200"), u("300")});
    ASSERT_EQ(g.Row(), 3);
    Speichern(*m);
    const QString budget = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?");
    // A month without a budget reads "0".
    const auto monat = [&](const char* konto, int jahr, int m) {
        const QString b = Betrag(budget.arg(m, 2, 10, QLatin1Char('0')), {Variant(u(konto)), Variant(int16_t(jahr))});
        return b == u("-") ? u("0") : b;
    };
    EXPECT_EQ(monat("4210", 2024, 3), u("300"));
    const QString april8400 = monat("8400", 2024, 4);

    ASSERT_TRUE(Ändern(*m, "KontoNr", "8400"));
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 4);
    ASSERT_NO_FATAL_FAILURE(PerTabInsGitter(*m, g));
    EXPECT_EQ(g.Row(), 0) << "the cursor of 4210's input";
    EXPECT_EQ(g.Col(), 4);
    SpalteHinab(g, {u("2000,10")});
    testutil::Bildschirmfoto(h, u("gitterkanten_jahresgitter_naechstes_konto"));
    Speichern(*m);
    EXPECT_EQ(monat("8400", 2024, 1), u("2000.1"));
    EXPECT_EQ(monat("8400", 2024, 4), april8400);

    // The next year with April in edit.
    ASSERT_TRUE(Ändern(*m, "KontoNr", "8400"));
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 3));
    SpalteHinab(g, {u("33")});
    // A refused April stops the step with the one message.
    Abgelehnt(g, u("4x4"), [m] { QTest::mouseClick(m->Command1[1], Qt::LeftButton); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_EQ(m->WerteJahr, 2024);
    Tippen(u("44"));
    ASSERT_TRUE(g.EingabeOffen());
    {
        Testskript s;
        Klicken(m->Command1[1]);
    }
    ASSERT_EQ(m->WerteJahr, 2025);
    EXPECT_EQ(monat("8400", 2024, 3), u("33"));
    EXPECT_EQ(monat("8400", 2024, 4), u("44")) << "April was not stored with its year";
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 4);
    ASSERT_NO_FATAL_FAILURE(PerTabInsGitter(*m, g));
    EXPECT_EQ(g.Row(), 0) << "the cursor of the year before";
    SpalteHinab(g, {u("55")});
    Speichern(*m);
    EXPECT_EQ(monat("8400", 2025, 1), u("55"));
    EXPECT_EQ(monat("8400", 2025, 4), u("0"));
    EXPECT_EQ(monat("8400", 2024, 4), u("44"));
    Schließen(*m);
}

// The year grid's actions pressed with a month budget being typed (still in its editor): each
// takes the month first and F9 stores it. The balance form and a typed opening balance redraw the
// same account, and the cursor stays on the month; the split of the year budget spreads the year's
// total with the month in it.
TEST_F(GitterzeilenStamm, TheYearGridsActionsTakeTheMonthInEditFirst)
{
    struct Aktion {
        const char* name;
        int monat;
        const char* wert;
        std::function<void(StammMaske&)> drücken;
        std::vector<int> antworten;
        std::vector<std::pair<int, const char*>> gespeichert;   // month and budget
        bool cursorBleibt;
    };
    const std::vector<Aktion> aktionen = {
        {"Budget aufteilen", 1, "120", [](StammMaske& m) { Klicken(m.Command1[4]); }, {vbYes}, {{1, "10"}, {7, "10"}, {12, "10"}}, false},
        {"Saldenform", 6, "66", [](StammMaske& m) { Klicken(m.Command1[2]); }, {}, {{6, "66"}}, true},
        {"Anfangsbestand",
         7,
         "77",
         [](StammMaske& m) {
             QTest::mouseClick(m.ABWert[0], Qt::LeftButton);
             Ereignisse();
             Tippen(u("100"));
             Taste(Qt::Key_Tab);
         },
         {},
         {{7, "77"}},
         true},
    };
    for (const Aktion& a : aktionen) {
        SCOPED_TRACE(a.name);
        StammMaske* m = Konto4930();
        ASSERT_TRUE(m);
        TDBGrid& g = *m->TDBGrid2[0];
        ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, a.monat));
        Tippen(u(a.wert));
        ASSERT_TRUE(g.EingabeOffen());
        {
            Testskript s(a.antworten);
            a.drücken(*m);
            EXPECT_EQ(s.offeneAntworten(), 0u);
        }
        EXPECT_FALSE(g.EingabeOffen());
        if (a.cursorBleibt) {
            EXPECT_EQ(g.Row(), a.monat - 1);
            EXPECT_EQ(g.Col(), 4);
        }
        testutil::Bildschirmfoto(h, u("gitterkanten_jahresgitter_monat%1").arg(a.monat));
        Speichern(*m);
        for (const auto& [monat, betrag] : a.gespeichert)
            EXPECT_EQ(Betrag(u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024").arg(monat, 2, 10, QLatin1Char('0'))),
                      u(betrag))
                << "month " << monat;
        Schließen(*m);
    }
}

// The rows "Summe" and "Endsaldo" of the year grid, where a run down the budgets ends, and the
// month names take no input: no editor opens, the user hears it and the status bar says so, and F9
// stores the budgets typed and nothing else.
TEST_F(GitterzeilenStamm, TheTotalsAndMonthNamesOfTheYearGridTakeNoInput)
{
    StammMaske* m = Konto4930();
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[0];
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 12));
    SpalteHinab(g, {u("12,12")});
    for (long zeile : {12L, 13L}) {
        SCOPED_TRACE(zeile);
        ASSERT_EQ(g.Row(), zeile);
        EXPECT_FALSE(g.ZelleTippbar(zeile, 4));
        Statustext(QString());
        Tippen(u("5"));
        EXPECT_FALSE(Editor(g)) << "a total row opened an editor";
        EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
        EXPECT_EQ(QApplication::focusWidget(), &g);
        Taste(Qt::Key_Down);
    }
    ZelleKlicken(g, 2, 0);
    ASSERT_EQ(g.Row(), 2);
    ASSERT_EQ(g.Col(), 0);
    Statustext(QString());
    Tippen(u("7"));
    EXPECT_FALSE(Editor(g)) << "a month name opened an editor";
    EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
    testutil::Bildschirmfoto(h, u("gitterkanten_jahresgitter_gesperrt"));
    Speichern(*m);
    EXPECT_EQ(Betrag(u("SELECT BudgetMonat12 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024")), u("12.12"));
    EXPECT_EQ(Betrag(u("SELECT Budget FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024")), u("12.12"));
    const QString märz = Betrag(u("SELECT BudgetMonat03 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024"));
    EXPECT_TRUE(märz == u("0") || märz == u("-")) << märz.toStdString();
    Schließen(*m);
}

// A refused amount in a new split line, then every way to close the window or end its input: the
// close box, Ctrl+F4 and the tool "Abbruch" give the one message and keep the window, the input,
// the cell and its text; Esc in the cell drops what was typed into it (the cell's own Esc) and
// closes nothing. Turning the page away from the refused cell gives its message and brings the page
// back. Corrected, the close box's question saves the line.
TEST_F(GitterzeilenStamm, EveryCloseStopsOverARefusedCell)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    QPointer<QMdiSubWindow> rahmen = qobject_cast<QMdiSubWindow*>(m->parentWidget());
    ASSERT_TRUE(rahmen);
    TDBGrid& g = *m->TDBGrid2[2];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 3, "KontoNr"));
    ZeileEntlang(g, {u("4210"), u("20"), u("Miete")});
    const auto schließfeld = [&] {
        QAction* schließen = nullptr;
        for (QAction* x : rahmen->systemMenu()->actions())
            if (!x->isSeparator())
                schließen = x;
        ASSERT_TRUE(schließen);
        schließen->trigger();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> wege = {
        {"close box", schließfeld},
        {"Ctrl+F4", [] { Taste(Qt::Key_F4, Qt::ControlModifier); }},
        {"Abbruch", [m] { Werkzeug(*m, u("Schließen")); }},
    };
    for (const auto& [name, weg] : wege) {
        SCOPED_TRACE(name);
        Abgelehnt(g, u("9x"), weg, u("Sie haben keine gültige Zahl eingegeben!"));
        ASSERT_TRUE(rahmen);
        EXPECT_TRUE(m->Eingabemodus);
        EXPECT_EQ(m->Detailentwürfe[2].Zeilen.Count(1), 3);
    }
    testutil::Bildschirmfoto(h, u("gitterkanten_schliessen_abgelehnt"));
    {
        Testskript s;
        Taste(Qt::Key_Escape);
        EXPECT_TRUE(s.gezeigt().empty());
    }
    ASSERT_TRUE(rahmen);
    EXPECT_TRUE(m->Eingabemodus);
    EXPECT_FALSE(Editor(g));
    // Typed again and the page turned away: the page comes back with the one message, the cell and
    // its text.
    Abgelehnt(g, u("9y"), [m] { m->TabOne1->setCurrentIndex(0); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_TRUE(m->TabOne1->currentWidget()->isAncestorOf(&g)) << "the page of the refused cell is not shown";
    Tippen(u("90"));
    {
        Testskript s({vbYes});
        schließfeld();
        Ereignisse();
    }
    EXPECT_FALSE(rahmen) << "the window stayed";
    EXPECT_EQ(Beträge(u("SELECT LfdZeile, KontoNr, Buchungstext, Soll FROM Splittvorlagen WHERE VorlagenNr = 5 AND LfdZeile = 4")),
              QStringList{u("4;4210;Miete;90")});
}

}  // namespace

// A refused cell of the master-data window left by a click on the tab of another page, the mouse
// button let go while the box is up, as a user lets it go (press and release come from the window
// system; the release to the window that the box blocks goes nowhere): one message, the page does
// not turn, not even for a moment, and the cell keeps its text selected with the focus; the click
// that met the refused cell goes no further. Corrected, the next click on the tab turns the page.
TEST_F(GitterzeilenStamm, AClickOnAnotherPagesTabOverARefusedCellGoesNoFurther)
{
    struct Fall {
        const char* name;
        std::function<StammMaske*()> öffnen;
        int gitter;
        const char* feld;   // empty: the month budget of January
        const char* falsch;
        const char* richtig;
    };
    const Fall fälle[] = {
        {"month budget of account 4930", [this] { return Konto4930(); }, 0, "", "2x2", "22"},
        {"recurring day of template 5", [this] { return Stammsatz("StammdatenVorlagen", "Nr", "5"); }, 1, "Tag", "1x", "16"},
        {"split line of template 5", [this] { return Stammsatz("StammdatenVorlagen", "Nr", "5"); }, 2, "Soll", "12,3x", "12,30"},
        {"depreciation of asset 1", [this] { return Stammsatz("StammdatenAnlagegüter", "Nr", "1"); }, 3, "Wert", "12,3x", "150,25"},
    };
    QWindow* fenster = h->windowHandle();
    ASSERT_TRUE(fenster);
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        StammMaske* m = fall.öffnen();
        ASSERT_TRUE(m);
        TDBGrid& g = *m->TDBGrid2[size_t(fall.gitter)];
        if (*fall.feld)
            ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, fall.feld));
        else
            ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
        const int seite = m->TabOne1->currentIndex();
        const int andere = seite == 0 ? 1 : 0;
        QTabBar* leiste = m->TabOne1->tabBar();
        const QPoint punkt = leiste->mapTo(h, leiste->tabRect(andere).center());
        Tippen(u(fall.falsch));
        ASSERT_TRUE(Editor(g));
        QSignalSpy gewechselt(m->TabOne1, &QTabWidget::currentChanged);
        {
            EchteBoxen boxen;
            bool losgelassen = false;
            QTimer uhr;
            uhr.setInterval(20);
            QObject::connect(&uhr, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isActiveWindow() || !QApplication::focusWidget())
                    return;
                if (!losgelassen) {
                    // The button let go while the box is up, then the box answered.
                    losgelassen = true;
                    QTest::mouseRelease(fenster, Qt::LeftButton, Qt::NoModifier, punkt);
                    return;
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            uhr.start();
            QTest::mousePress(fenster, Qt::LeftButton, Qt::NoModifier, punkt);
            Ereignisse();
            uhr.stop();
            EXPECT_TRUE(losgelassen) << "no box came up";
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: ") + u(fall.falsch))) << boxen.texte.value(0).toStdString();
        }
        EXPECT_EQ(gewechselt.count(), 0) << "the page turned over the refused cell";
        EXPECT_EQ(m->TabOne1->currentIndex(), seite);
        QLineEdit* e = Editor(g);
        ASSERT_TRUE(e) << "the refused cell lost its editor";
        EXPECT_EQ(e->text(), u(fall.falsch));
        EXPECT_EQ(e->selectedText(), u(fall.falsch));
        EXPECT_EQ(QApplication::focusWidget(), e);
        if (fall.gitter == 3)
            testutil::Bildschirmfoto(h, u("gitterzeilenstamm_reiterklick_abgelehnt"));
        // Corrected, the click turns the page.
        Tippen(u(fall.richtig));
        {
            Testskript s;
            QTest::mouseClick(fenster, Qt::LeftButton, Qt::NoModifier, punkt);
            Ereignisse();
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        EXPECT_EQ(m->TabOne1->currentIndex(), andere) << "the click on the tab did not turn the page";
        Schließen(*m);
    }
}
