// Every editable grid of the program takes what a bookkeeper types, row after row, in the real
// main window: a key that leaves a cell takes it and moves where the key says (a grid that redraws
// after taking a cell keeps the cursor where the key put it); values typed down a column and across
// a row are all stored by the window's save; a cell the grid cannot read gives one message, keeps
// its editor and text, and stops the save or close. The search over all windows finds every
// editable grid, and each is tested here or in a test of its own window (GitterGeprüft).
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTableWidget>
#include <QToolBar>

#include "Gittereingabe.h"
#include "base/Format.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "platform/ui/Testskript.h"
#include "reports/planning/Planwerte.h"

namespace {

// Editable grids whose values nothing stores, each with what it is for.
const std::map<QString, const char*> OhneSpeicher = {
};

class Gitterzeilen : public Eingabewerkbank {
protected:
    double Zahl(const QString& sql, std::vector<Variant> parameter = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, parameter);
        const double d = rs->Eof() || rs->Value(0).isNullOrEmpty() ? -1 : rs->Value(0).toDouble();
        rs->Close();
        return d;
    }
};

[[maybe_unused]] const bool monatsgitter = GitterGeprüft("StammdatenKonten:TDBGrid2(0)");
[[maybe_unused]] const bool planzahlen = GitterGeprüft("Planzahlen:TDBGrid1");
[[maybe_unused]] const bool kostenstellenplan = GitterGeprüft("KostenstellenBudget:TDBGrid1");

// The plan figures of the cost centres: the same window as those of the accounts, opened by its
// own command.
[[maybe_unused]] const bool kostenstellenplanZugang = GitterZugangMelden("KostenstellenBudget", [](Gitterweg& w, const auto& zeigen) {
    w.ImDialog(u("Planzahlen"), [&] { w.Haupt().Befehl(u("KostenstellenBudget")); }, [&](QDialog& d) { zeigen(d, u("KostenstellenBudget")); });
});

// The booking table takes input once a finance account is chosen and "Neu" is pressed.
[[maybe_unused]] const bool buchungstabelleZugang = GitterZugangMelden("BuchenTabelle", [](Gitterweg& w, const auto& zeigen) {
    QPointer<QMdiSubWindow> s = w.Werkfenster(u("BuchenTabelle"));
    auto* f = s ? dynamic_cast<BuchungsTabelle*>(s->widget()) : nullptr;
    ASSERT_TRUE(f);
    f->Finanzkonto->setCurrentIndex(f->Finanzkonto->findData(u("1200")));
    Ereignisse();
    {
        Meldungsskript still;
        f->ToolClick(u("Neu"));
        Ereignisse();
    }
    zeigen(*f, u("BuchenTabelle"));
    Meldungsskript still;
    delete s.data();
    Ereignisse();
});
[[maybe_unused]] const bool kurse = GitterGeprüft("Währungsangaben:TDBGrid1");
[[maybe_unused]] const bool buchungstabelle = GitterGeprüft("BuchenTabelle:TDBGrid1");

}  // namespace

// Every work window of the main window's commands and every dialog of the register, opened as
// its command opens it, also after its tools "Neu" and "Ändern": each grid that takes typed values
// is tested, or named with the reason why it stores nothing.
TEST_F(Gitterzeilen, EveryEditableGridOfTheProgramIsTested)
{
    QStringList gefunden;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        SCOPED_TRACE(a.Name.toStdString());
        QPointer<QMdiSubWindow> s = Öffnen(a);
        if (!s)
            continue;
        QWidget& fenster = *s->widget();
        const QString form = a.Name;
        gefunden << EditierbareGitter(fenster, form);
        for (const QString& werkzeug : {u("Ändern"), u("Neu")}) {
            EingabeBeginnen(fenster, werkzeug);
            if (!s)
                break;
            gefunden << EditierbareGitter(fenster, form);
        }
        Meldungsskript still;
        delete s.data();
        Ereignisse();
    }
    for (const QString& form : Dialoge)
        ImRegisterdialog(form, Aufrufdaten(form), [&](QPointer<QDialog> d) {
            if (d)
                gefunden << EditierbareGitter(*d, form);
        });
    for (const auto& [name, zugang] : GitterZugänge()) {
        SCOPED_TRACE(name.toStdString());
        zugang(*this, [&](QWidget& w, const QString& form) { gefunden << EditierbareGitter(w, form); });
        Ereignisse();
    }
    gefunden.removeDuplicates();
    gefunden.sort();
    std::cout << "editable grids: " << gefunden.join(u", ").toStdString() << std::endl;
    QStringList offen;
    for (const QString& g : gefunden)
        if (!GeprüfteGitter().contains(g) && !OhneSpeicher.count(g))
            offen << g;
    EXPECT_TRUE(offen.isEmpty()) << "grids without a test: " << offen.join(u", ").toStdString();
    for (const QString& g : GeprüfteGitter())
        EXPECT_TRUE(gefunden.contains(g)) << "a test names a grid that the search did not find: " << g.toStdString();
    EXPECT_GE(gefunden.size(), 10);
}

// A month budget typed and left by a click into the next month's budget: the click takes the cell
// and the cursor stands where the user pointed, also when taking the month redraws the grid.
TEST_F(Gitterzeilen, AClickIntoTheNextMonthTakesTheTypedBudget)
{
    StammMaske* m = Konto4930();
    ASSERT_TRUE(m);
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
    TDBGrid* g = m->TDBGrid2[0];
    for (const char* wert : {"10,10", "20,20", "30,30"}) {
        SCOPED_TRACE(wert);
        const long zeile = g->Row();
        Tippen(u(wert));
        ASSERT_TRUE(Editor(*g));
        ZelleKlicken(*g, int(zeile + 1), 4);
        EXPECT_EQ(g->Row(), zeile + 1);
        EXPECT_EQ(g->Col(), 4);
        EXPECT_FALSE(Editor(*g));
    }
    {
        Testskript s;
        Taste(Qt::Key_F9);
    }
    const QString monat = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024");
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("01"))), 10.1);
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("02"))), 20.2);
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("03"))), 30.3);
}

// The month budgets of an account typed down the year grid (page "2-Jahreswerte", column
// "Budget"), each left by Down, or by Enter, which moves on as Tab does (down the grid's only
// column that takes input): taking a month redraws the grid, which keeps the cursor in the next
// month's budget, and F9 stores all three months.
TEST_F(Gitterzeilen, MonthBudgetsTypedDownTheYearGridAreAllStored)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Down");
        StammMaske* m = Konto4930();
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
        TDBGrid* g = m->TDBGrid2[0];
        const QStringList werte = enter ? QStringList{u("12,34"), u("56,78"), u("90,12")} : QStringList{u("11"), u("22"), u("33,05")};
        const std::vector<double> erwartet = enter ? std::vector<double>{12.34, 56.78, 90.12} : std::vector<double>{11, 22, 33.05};
        SpalteHinab(*g, werte, enter ? Qt::Key_Return : Qt::Key_Down);
        testutil::Bildschirmfoto(h, enter ? u("gitterzeilen_monate_enter") : u("gitterzeilen_monate_down"));
        {
            Testskript s;
            Taste(Qt::Key_F9);
        }
        EXPECT_FALSE(m->Eingabemodus);
        const QString monat = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024");
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(Zahl(monat.arg(i + 1, 2, 10, QLatin1Char('0'))), erwartet[size_t(i)]) << "month " << i + 1;
        Meldungsskript still;
        delete m->parentWidget();
        Ereignisse();
    }
}

// A month the year grid cannot read ("2x2"), left by Down, by Tab and by F9: one message, the cursor
// stays in the month with the typed text selected in its editor, and nothing is stored; the text
// corrected over it, the input goes on down the column and F9 stores every month.
TEST_F(Gitterzeilen, ARefusedMonthKeepsItsTextAndTheCursor)
{
    StammMaske* m = Konto4930();
    ASSERT_TRUE(m);
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
    TDBGrid* g = m->TDBGrid2[0];
    SpalteHinab(*g, {u("11")});
    for (const Qt::Key taste : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab, Qt::Key_F9})
        Abgelehnt(*g, u("2x2"), [&] { Taste(taste); }, u("Sie haben keine gültige Zahl eingegeben!"));
    testutil::Bildschirmfoto(h, u("gitterzeilen_monat_abgelehnt"));
    EXPECT_TRUE(m->Eingabemodus);
    SpalteHinab(*g, {u("22"), u("33")});
    {
        Testskript s;
        Taste(Qt::Key_F9);
    }
    EXPECT_FALSE(m->Eingabemodus);
    const QString monat = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024");
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("01"))), 11);
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("02"))), 22);
    EXPECT_DOUBLE_EQ(Zahl(monat.arg(u("03"))), 33);
}

// The plan figures as "Stammdaten > Konten-Budget" and "Kostenstellen-Budget" open them: figures
// typed down the plan column of the first year, left by Down and the last by Enter, are stored
// as typed; "250,5x" gives one message, and neither "Schließen" nor the close box closes the window
// over it: the text stays in its cell.
TEST_F(Gitterzeilen, PlanFiguresTypedDownTheColumnAreStored)
{
    struct Fall {
        const char* befehl;
        const char* abfrage;   // the stored plan figure of a key and a year
    };
    for (const Fall& fall : {Fall{"StammdatenKonten-Budget", "SELECT Budget FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"},
                             Fall{"KostenstellenBudget", "SELECT Budget FROM KostenstellenPlanzahlen WHERE Kostenstelle = ? AND Jahr = ?"}}) {
        SCOPED_TRACE(fall.befehl);
        QList<Variant> schlüssel;
        int16_t jahr = 0;
        const QStringList werte = {u("1.250,50"), u("45,05")};
        EXPECT_TRUE(ImDialog(u("Planzahlen"), [&] { h->Befehl(u(fall.befehl)); }, [&](QDialog& p) {
            auto* g = p.findChild<TDBGrid*>(u("TDBGrid1"));
            ASSERT_TRUE(g);
            ASSERT_GE(g->ZeilenAnzahl(), 2);
            g->setFocus(Qt::OtherFocusReason);
            Ereignisse();
            Taste(Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 12 && g->Col() < Planspalte::Plan(0); ++i)
                Taste(Qt::Key_Right);
            ASSERT_EQ(g->Col(), Planspalte::Plan(0));
            jahr = PlanspaltenJahr(g->Columns(Planspalte::Plan(0)).Caption);
            for (long r = 0; r < 2; ++r)
                schlüssel << g->CellValue(Planspalte::Schlüssel, r);
            SpalteHinab(*g, {werte[0]});
            Tippen(werte[1]);
            Taste(Qt::Key_Return);
            EXPECT_FALSE(g->Row() == 1 && g->Col() == Planspalte::Plan(0)) << "Enter did not move on";
            testutil::Bildschirmfoto(&p, u("gitterzeilen_") + u(fall.befehl));
            auto* schließen = p.findChild<QPushButton*>(u("Command1(0)"));
            ASSERT_TRUE(schließen);
            Abgelehnt(*g, u("250,5x"), [&] { QTest::mouseClick(schließen, Qt::LeftButton); });
            Abgelehnt(*g, u("250,5y"), [&] { p.close(); });
            testutil::Bildschirmfoto(&p, u("gitterzeilen_") + u(fall.befehl) + u("_abgelehnt"));
            Tippen(werte[1]);
            Testskript s;
            p.close();
            Ereignisse();
            EXPECT_FALSE(p.isVisible());
        }));
        ASSERT_EQ(schlüssel.size(), 2);
        EXPECT_DOUBLE_EQ(Zahl(u(fall.abfrage), {schlüssel[0], Variant(jahr)}), 1250.5);
        EXPECT_DOUBLE_EQ(Zahl(u(fall.abfrage), {schlüssel[1], Variant(jahr)}), 45.05);
    }
}

// The exchange rates as the options menu opens them: a row typed across by Tab is stored when it
// is left; a rate the grid cannot read, with the dialog closed over it, gives its one message and
// no question, and the dialog stays open with the text in the cell. A currency code longer than
// five characters and a "Gültig bis" that is no date are refused with one message each.
TEST_F(Gitterzeilen, ExchangeRatesTypedAcrossARowAreStored)
{
    EXPECT_TRUE(ImDialog(u("Währungsangaben"), [&] { h->Befehl(u("OptionenWährungsangaben")); }, [&](QDialog& d) {
        auto* g = d.findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(g);
        g->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_End, Qt::ControlModifier);
        Taste(Qt::Key_Home);
        {
            Testskript s;
            ZeileEntlang(*g, {u("1"), u("USD"), u("0,92"), u("EUR"), u("01.01.2024"), u("31.12.2024"), u("4")});
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        EXPECT_DOUBLE_EQ(Zahl(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'USD'")), 0.92);
        EXPECT_EQ(g->AddNewMode(), 1) << "Tab past the row's last cell did not go on to the new row";
        ZeileEntlang(*g, {u("1")});
        Abgelehnt(*g, u("SCHWEIZ"), [&] { Taste(Qt::Key_Tab); }, u("Ein Währungskürzel hat höchstens 5 Zeichen!"));
        ZeileEntlang(*g, {u("CHF")});
        Abgelehnt(*g, u("0,9x"), [&] { d.close(); }, u("Sie haben keine gültige Zahl eingegeben!"));
        testutil::Bildschirmfoto(&d, u("gitterzeilen_kurse_abgelehnt"));
        ZeileEntlang(*g, {u("0,95"), u("EUR")});
        Abgelehnt(*g, u("1.1.24x"), [&] { Taste(Qt::Key_Tab); }, u("Sie haben kein gültiges Datum eingegeben!"));
        ZeileEntlang(*g, {u("01.01.2024")});
        Abgelehnt(*g, u("kein Ende"), [&] { Taste(Qt::Key_Tab); }, u("Sie haben kein gültiges Datum eingegeben!"));
        Tippen(u("30.06.2024"));
        Taste(Qt::Key_Tab);
        Testskript s({vbYes});
        d.close();
        Ereignisse();
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_DOUBLE_EQ(Zahl(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'CHF'")), 0.95);
    dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Bis FROM Wechselkurse WHERE Währung = 'CHF'"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(Format(rs->Value(0), u("dd.mm.yyyy")), u("30.06.2024"));
}

// A window that goes while the message of its refused cell is up (deleted, as a window closed
// behind the box is, or closed, which releases the cell's editor): the grid ends the taking of its
// cell once the box is answered, and only then do the window and the editor go, so that nothing of
// the grid is used after it is gone (scripts/memcheck-fenster runs this test under memcheck).
TEST_F(Gitterzeilen, AWindowThatGoesWhileItsCellMessageIsUpGoesAfterTheAnswer)
{
    for (const bool schließen : {false, true}) {
        SCOPED_TRACE(schließen ? "closed" : "deleted");
        StammMaske* m = Konto4930();
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
        QPointer<TDBGrid> g = m->TDBGrid2[0];
        QPointer<QWidget> rahmen = m->parentWidget();
        Tippen(u("2x2"));
        QPointer<QLineEdit> editor = Editor(*g);
        ASSERT_TRUE(editor);
        const EchteBoxen echt;
        int boxen = 0;
        bool weg = false;
        QTimer uhr;
        uhr.setInterval(20);
        QObject::connect(&uhr, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (weg) {
                // Each box after the close (the window's own questions, then the cell's) is
                // answered by its default button.
                EXPECT_TRUE(g) << "the window went while its grid was still taking the cell";
                if (QAbstractButton* knopf = box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
                    knopf->click();
                return;
            }
            if (!box->isActiveWindow() || !QApplication::focusWidget())
                return;
            {
                weg = true;
                ++boxen;
                if (schließen) {
                    // Closed as the window manager closes it, after this tick: the close may ask
                    // its own questions, each answered as it comes.
                    QTimer::singleShot(0, rahmen, [&] {
                        rahmen->close();
                        Ereignisse();
                        EXPECT_TRUE(editor) << "the cell's editor went while its cell was being taken";
                    });
                } else {
                    rahmen->deleteLater();
                }
            }
        });
        uhr.start();
        Taste(Qt::Key_Down);
        uhr.stop();
        Ereignisse();
        EXPECT_EQ(boxen, 1);
        EXPECT_FALSE(QApplication::activeModalWidget()) << "a box is still up";
        if (!schließen) {
            EXPECT_FALSE(rahmen) << "the window stayed";
            EXPECT_FALSE(g);
        }
        Meldungsskript still;
        for (QMdiSubWindow* r : Rahmen())
            delete r;
        Ereignisse();
    }
}

// The booking table as "Buchen > Tabelle" opens it, on the cash account: a new row typed across by
// Tab and saved by F9, twice. A date that does not exist ("31.02.2024") typed into the new row's date
// gives one message, not one of the cell and one of its date field, and the cell keeps the text for
// the correction; what is typed next goes into it.
TEST_F(Gitterzeilen, BookingsTypedAcrossTheTableAreStored)
{
    QMdiSubWindow* s = Öffnen({u("BuchenTabelle"), [](MDIForm1& m) { m.Befehl(u("BuchenTabelle")); }});
    auto* f = s ? dynamic_cast<BuchungsTabelle*>(s->widget()) : nullptr;
    ASSERT_TRUE(f);
    f->Finanzkonto->setFocus(Qt::OtherFocusReason);
    Ereignisse();
    for (int i = 0; i < 20 && f->Finanzkonto->currentData().toString() != u("1200"); ++i)
        Taste(Qt::Key_Down);
    ASSERT_EQ(f->Finanzkonto->currentData().toString(), u("1200"));
    const long vorher = long(Zahl(u("SELECT Count(*) FROM Journal")));
    TDBGrid& g = *f->TDBGrid1;
    const auto buchung = [&](const QString& datum, const QString& text, const QString& betrag, bool ablehnen) {
        // F9 on a saved row begins the next one; the first row begins with the tool "Neu".
        if (!f->Eingabemodus) {
            Testskript still;
            f->ToolClick(u("Neu"));
        }
        ASSERT_TRUE(f->Eingabemodus);
        g.setFocus(Qt::OtherFocusReason);
        g.SetCol(f->Spalte(u("Datum")));
        Ereignisse();
        Tippen(u("1"));   // the date's editor opens over the cell
        Taste(Qt::Key_Backspace);
        if (ablehnen) {
            Abgelehnt(g, u("31.02.2024"), [&] { Taste(Qt::Key_Tab); }, u("Sie haben kein gültiges Datum eingegeben!"));
            testutil::Bildschirmfoto(h, u("gitterzeilen_buchungstabelle_abgelehnt"));
        }
        const std::map<QString, QString> zellen = {{u("Datum"), datum}, {u("GegKto"), u("8400")}, {u("Buchungstext"), text}, {u("Einnahme"), betrag}};
        Testskript skript;
        for (int schritt = 0; schritt < 20 && g.Columns(g.Col()).Caption != u("Ausgabe"); ++schritt) {
            const QString spalte = g.Columns(g.Col()).Caption;
            if (const auto it = zellen.find(spalte); it != zellen.end())
                ZeileEntlang(g, {it->second});
            else
                Taste(Qt::Key_Tab);
        }
        ASSERT_EQ(g.Columns(g.Col()).Caption, u("Ausgabe"));
        Taste(Qt::Key_F9);
        EXPECT_TRUE(skript.gezeigt().empty()) << skript.texte().join(u" | ").toStdString();
    };
    buchung(u("15.03.2024"), u("Verkauf Lager"), u("119,50"), true);
    buchung(u("16.03.2024"), u("Verkauf"), u("238,01"), false);
    EXPECT_EQ(long(Zahl(u("SELECT Count(*) FROM Journal"))), vorher + 2);
    for (const auto& [text, datum, brutto] : {std::tuple{"Verkauf Lager", "15.03.2024", 119.5}, std::tuple{"Verkauf", "16.03.2024", 238.01}}) {
        SCOPED_TRACE(text);
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Belegdatum, Brutto FROM Journal WHERE Buchungstext = ?"), dao::RecordsetTyp::Snapshot,
                                                  dao::dbReadOnly, {Variant(u(text))});
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(Format(rs->Value(0), u("dd.mm.yyyy")), u(datum));
        EXPECT_DOUBLE_EQ(rs->Value(1).toDouble(), brutto);
    }
}

// A refused cell with the user's real box, which takes the focus from the cell's editor as it shows:
// the month grid left by Down, the booking table's date left by Tab, the exchange rates closed. One
// box each; afterwards the editor has the focus and the typed text, and the next key replaces it.
TEST_F(Gitterzeilen, ARefusedCellGivesOneRealBoxAndKeepsTheKeys)
{
    struct Fall {
        const char* name;
        std::function<void(const std::function<void(TDBGrid&, const QString&, const std::function<void()>&)>&)> lauf;
    };
    const auto prüfen = [&](TDBGrid& g, const QString& text, const std::function<void()>& aktion) {
        Tippen(text);
        ASSERT_TRUE(Editor(g));
        EchteBoxen boxen(true);
        aktion();
        Ereignisse();
        EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
        EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: ") + text)) << boxen.texte.value(0).toStdString();
        QLineEdit* e = Editor(g);
        ASSERT_TRUE(e) << "the refused cell lost its editor";
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->text(), text);
        Tippen(u("7"));
        EXPECT_EQ(e->text(), u("7")) << "the next key went elsewhere";
    };
    const Fall fälle[] = {
        {"Monatsbudget",
         [&](const auto& prüfe) {
             StammMaske* m = Konto4930();
             ASSERT_TRUE(m);
             ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 1));
             prüfe(*m->TDBGrid2[0], u("2x2"), [] { Taste(Qt::Key_Down); });
             Meldungsskript still;
             delete m->parentWidget();
         }},
        {"Buchungstabelle",
         [&](const auto& prüfe) {
             QMdiSubWindow* s = Öffnen({u("BuchenTabelle"), [](MDIForm1& m) { m.Befehl(u("BuchenTabelle")); }});
             auto* f = s ? dynamic_cast<BuchungsTabelle*>(s->widget()) : nullptr;
             ASSERT_TRUE(f);
             f->Finanzkonto->setCurrentIndex(f->Finanzkonto->findData(u("1200")));
             Ereignisse();
             {
                 Testskript still;
                 f->ToolClick(u("Neu"));
             }
             ASSERT_TRUE(f->Eingabemodus);
             f->TDBGrid1->setFocus(Qt::OtherFocusReason);
             f->TDBGrid1->SetCol(f->Spalte(u("Datum")));
             Ereignisse();
             Tippen(u("1"));
             Taste(Qt::Key_Backspace);
             prüfe(*f->TDBGrid1, u("31.02.2024"), [] { Taste(Qt::Key_Tab); });
             Meldungsskript still;
             delete s;
         }},
        {"Wechselkurse",
         [&](const auto& prüfe) {
             EXPECT_TRUE(ImDialog(u("Währungsangaben"), [&] { h->Befehl(u("OptionenWährungsangaben")); }, [&](QDialog& d) {
                 auto* g = d.findChild<TDBGrid*>(u("TDBGrid1"));
                 ASSERT_TRUE(g);
                 g->setFocus(Qt::OtherFocusReason);
                 Ereignisse();
                 Taste(Qt::Key_End, Qt::ControlModifier);
                 Taste(Qt::Key_Home);
                 ZeileEntlang(*g, {u("1"), u("USD")});
                 prüfe(*g, u("0,9x"), [&] { d.close(); });
                 EXPECT_TRUE(d.isVisible());
                 Testskript nein({vbNo});   // the row typed is not to be saved
                 d.close();
                 Ereignisse();
                 EXPECT_FALSE(d.isVisible());
             }));
         }},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        f.lauf(prüfen);
        Ereignisse();
    }
}
