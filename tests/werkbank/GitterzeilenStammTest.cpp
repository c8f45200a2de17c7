// The detail grids of the master data (depreciation plan and value changes of an asset, account
// budgets of a cost centre, recurring days and split lines of a template), the carry-forward table
// of the closing assistant and the EÜR form of the GuV window, typed as a bookkeeper types them in
// the real main window: values down a column (each left by Down, or taken by Enter and left by
// Down) and across a row (Tab) are all stored by the window's save; a cell the grid cannot read
// gives one message, keeps its text and stops the save or close.
#include <QCheckBox>
#include <QTabWidget>

#include "Gittereingabe.h"
#include "base/Format.h"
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
        TDBGrid& g = *m->TDBGrid1;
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
        EXPECT_TRUE(m->Eingabemodus) << "Enter on the list started no input";
        return m;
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
// column "AfA-Betrag" from 2024, the third taken by Enter, and across the row of 2027 by Tab
// ("AfA-Betrag", "Gebucht"); "12,3x" for 2028 and F9 give one message and keep the input; the
// correction typed over it, F9 (the plan is not adjusted: "Nein") stores every amount as typed.
TEST_F(GitterzeilenStamm, DepreciationAmountsTypedDownThePlanAreStored)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[3];
    ASSERT_EQ(g.ZeilenAnzahl(), 5);
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Wert"));
    SpalteHinab(g, {u("150,25"), u("175,50")});
    SpalteHinab(g, {u("180,75")}, true);
    ZeileEntlang(g, {u("120,40"), u("Nein")});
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

// The value changes of asset 1: "Zu/Ab Wert" typed down the three changes, the last taken by
// Enter; a new change typed across its row by Tab (Nr, Datum, Bemerkung, both amounts), taken as
// Tab leaves its last cell; Tab on to the date of the next one, "31.02.2024" and F9: one message,
// the text stays; Esc drops that row, and F9 stores the four changes with their cents.
TEST_F(GitterzeilenStamm, ValueChangesTypedDownAndAcrossAreStored)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[4];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Anschaffungswert"));
    SpalteHinab(g, {u("110,11"), u("55,55")});
    SpalteHinab(g, {u("22,22")}, true);
    ASSERT_EQ(g.AddNewMode(), 1) << "Down from the last change did not reach the new row";
    while (g.Col() != g.SpaltenIndex(u("Nr")) && g.Col() > 0)
        Taste(Qt::Key_Left);
    for (int i = 0; i < 4 && g.Col() != g.SpaltenIndex(u("Nr")); ++i)
        Taste(Qt::Key_Right);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Nr")));
    ZeileEntlang(g, {u("4"), u("01.05.2024"), u("Aufruestung"), u("150,25"), u("12,50")});
    EXPECT_EQ(g.AddNewMode(), 1) << "Tab past the last cell did not go on to the next new row";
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

// The account budgets of cost centre 10: budgets typed down the three accounts, the last taken by
// Enter; a new account typed across its row (Konto, Budget); "12,3x" over the first budget and F9
// give one message; the budget typed again, F9 stores all four budgets and their total as the cost
// centre's budget.
TEST_F(GitterzeilenStamm, AccountBudgetsOfACostCentreAreStored)
{
    StammMaske* m = Stammsatz("StammdatenKostenstellen", "Kostenstelle", "10");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[5];
    ASSERT_EQ(g.ZeilenAnzahl(), 4);   // three accounts and the new row
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Budget"));
    SpalteHinab(g, {u("111,11"), u("222,22")});
    SpalteHinab(g, {u("333,33")}, true);
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("KontoNr")));
    ZeileEntlang(g, {u("8400"), u("444,44")});
    EXPECT_EQ(g.Row(), 4) << "Tab past the budget did not go on to the next new row";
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

// The recurring days of template 5 (page "Dauerbuchung"): days typed down the three months, the
// last taken by Enter; a new month typed across its row (Monat, Tag, Gebucht); a day the grid
// cannot read ("1x") and F9: one message, the text stays; corrected, F9 stores every day.
TEST_F(GitterzeilenStamm, RecurringDaysOfATemplateAreStored)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[1];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Tag"));
    SpalteHinab(g, {u("16"), u("17")});
    SpalteHinab(g, {u("18")}, true);
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Monat")));
    ZeileEntlang(g, {u("4"), u("19"), u("Nein")});
    EXPECT_EQ(g.Row(), 4) << "Tab past the last cell did not go on to the next new row";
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

// The split lines of template 5 (page "Splittbuchung"): debit amounts typed down the three lines,
// the last taken by Enter (the credit of that line goes, a line carries one side); a new line typed
// across its row (Konto, Kosten, Buchungstext, Soll) and taken by Tab past "Haben"; "12,3x" as a
// debit and F9 give one message; corrected, F9 stores every line with its cents.
TEST_F(GitterzeilenStamm, SplitLinesOfATemplateAreStored)
{
    StammMaske* m = Stammsatz("StammdatenVorlagen", "Nr", "5");
    ASSERT_TRUE(m);
    TDBGrid& g = *m->TDBGrid2[2];
    ASSERT_NO_FATAL_FAILURE(Gitterzelle(*m, g, 0, "Soll"));
    SpalteHinab(g, {u("80,40"), u("15,28")});
    SpalteHinab(g, {u("95,68")}, true);
    ASSERT_EQ(g.AddNewMode(), 1);
    Taste(Qt::Key_Home);
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("KontoNr")));
    ZeileEntlang(g, {u("4210"), u("20"), u("Miete anteilig"), u("45,67")});
    ASSERT_EQ(g.Col(), g.SpaltenIndex(u("Haben")));
    Taste(Qt::Key_Tab);
    EXPECT_EQ(g.Row(), 4) << "Tab past the last cell did not go on to the next new row";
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
// opening balances typed down the column "AB neu", the third taken by Enter; "12,3x" and "Aktionen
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
            SpalteHinab(g, {u("1.234,56"), u("-78,90")});
            SpalteHinab(g, {u("45,05")}, true);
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
// one column, the third taken by Enter, and across a line with both columns hand-entered (Tab);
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
    SpalteHinab(g, {u("1.234,56"), u("78,90")});
    SpalteHinab(g, {u("45,05")}, true);
    QStringList erwartet{u("%1;%2;1234,56").arg(erste).arg(wertspalte), u("%1;%2;78,9").arg(erste + 1).arg(wertspalte),
                         u("%1;%2;45,05").arg(erste + 2).arg(wertspalte)};
    if (beide >= 0) {
        ZelleKlicken(g, beide - unten, 2);
        ZeileEntlang(g, {u("11,11"), u("22,22")});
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

}  // namespace
