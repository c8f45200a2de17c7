// The plan figures of the accounts and of the cost centres ("Stammdaten > Konten-Budget",
// "Kostenstellen-Budget") and the BWA's plan figures at the edges of their grids, typed by keys in
// the real main window: Tab goes from plan figure to plan figure past the read-only actual values
// and every figure of a row typed across is stored; every action that draws the grid anew (a year,
// the comparison years, the account choice, F4, the buttons) takes the figure being typed first or
// stops with its one message, and a grid that then shows another year starts on its first figure;
// every way to close the window stops over a figure the grid cannot read.
#include <QCheckBox>
#include <QPrintPreviewDialog>

#include "Gittereingabe.h"
#include "Testtrigger.h"
#include "core/Einstellungen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "reports/planning/Planwerte.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "ui/GridAllgemein.h"

namespace {

struct Planfall {
    const char* befehl;
    const char* abfrage;   // the stored plan figure of a key and a year
    bool konten;
};

const Planfall Planfälle[] = {
    {"StammdatenKonten-Budget", "SELECT Budget FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?", true},
    {"KostenstellenBudget", "SELECT Budget FROM KostenstellenPlanzahlen WHERE Kostenstelle = ? AND Jahr = ?", false},
};

class PlanzahlenKanten : public Eingabewerkbank {
protected:
    void SetUp() override
    {
        Eingabewerkbank::SetUp();
        // The print preview of "Drucken" is set up and not shown.
        vorschau_ = TabellenVorschauSetzen([this](QPrintPreviewDialog&, QPrinter&) { ++drucke; });
    }
    void TearDown() override
    {
        TabellenVorschauSetzen(vorschau_);
        Eingabewerkbank::TearDown();
    }

    // The stored plan figure as text with its cents ("-" without one).
    std::string Plan(const Planfall& f, const Variant& schlüssel, int16_t jahr)
    {
        return Betrag(u(f.abfrage), {schlüssel, Variant(jahr)}).toStdString();
    }

    // The plan figures window as its command opens it, `schritte` run inside it once it is active
    // with the grid focused.
    void Planfenster(const Planfall& f, const std::function<void(QDialog&, TDBGrid&)>& schritte)
    {
        EXPECT_TRUE(ImDialog(u("Planzahlen"), [&] { h->Befehl(u(f.befehl)); }, [&](QDialog& p) {
            auto* g = p.findChild<TDBGrid*>(u("TDBGrid1"));
            ASSERT_TRUE(g);
            ASSERT_GE(g->ZeilenAnzahl(), 2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == g; }, 60000)) << "the grid has not the focus";
            schritte(p, *g);
        })) << f.befehl;
    }

    static int16_t Jahr(const TDBGrid& g, int k) { return PlanspaltenJahr(g.Columns(Planspalte::Plan(k)).Caption); }

    int drucke = 0;   // prints set up

private:
    TabellenVorschau vorschau_;
};

}  // namespace

// Opened with two comparison years, the cursor stands on the plan figure of the plan year in the
// first row; four figures typed across by Tab fill the three plan years of the first row and the
// plan year of the second (Tab never stops on an actual value), Shift+Tab goes back by the plan
// figures, and every figure is stored with its cents under its key and year.
TEST_F(PlanzahlenKanten, ARowTypedAcrossTheYearsByTabStoresEveryFigure)
{
    EinstellungSchreiben(u("PlanzahlenVergleichsjahre"), u("2"));
    for (const Planfall& fall : Planfälle) {
        SCOPED_TRACE(fall.befehl);
        QList<Variant> schlüssel;
        std::array<int16_t, 3> jahre{};
        Planfenster(fall, [&](QDialog& p, TDBGrid& g) {
            EXPECT_EQ(g.Row(), 0);
            EXPECT_EQ(g.Col(), Planspalte::Plan(0)) << "the cursor did not start on the first plan figure";
            for (int k = 0; k < 3; ++k) {
                jahre[size_t(k)] = Jahr(g, k);
                EXPECT_TRUE(g.Columns(Planspalte::Ist(k)).Locked) << "the actual value of year " << jahre[size_t(k)] << " takes input";
            }
            ASSERT_EQ(jahre[0] - jahre[2], 2);
            for (long r = 0; r < 2; ++r)
                schlüssel << g.CellValue(Planspalte::Schlüssel, r);
            {
                Testskript s;
                ZeileEntlang(g, {u("1.111,11"), u("222,22"), u("33,03"), u("4,44")});
            }
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(g.Col(), Planspalte::Plan(1));
            Taste(Qt::Key_Backtab);
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(g.Col(), Planspalte::Plan(0));
            Taste(Qt::Key_Backtab);
            EXPECT_EQ(g.Row(), 0);
            EXPECT_EQ(g.Col(), Planspalte::Plan(2));
            testutil::Bildschirmfoto(&p, u("planzahlen_tab_") + u(fall.befehl));
            Testskript s;
            Klicken(p.findChild<QPushButton*>(u("Command1(0)")));
            EXPECT_FALSE(p.isVisible());
        });
        ASSERT_EQ(schlüssel.size(), 2);
        EXPECT_EQ(Plan(fall, schlüssel[0], jahre[0]), "1111.11");
        EXPECT_EQ(Plan(fall, schlüssel[0], jahre[1]), "222.22");
        EXPECT_EQ(Plan(fall, schlüssel[0], jahre[2]), "33.03");
        EXPECT_EQ(Plan(fall, schlüssel[1], jahre[0]), "4.44");
    }
}

// A figure typed into the second row and not left, then an action that draws the grid anew: the
// figure is stored under its row and year before, and a grid that then shows another year (or
// other rows) starts on the first plan figure. "7x" typed in its place and the same action: one
// message, the text stays selected in its cell, and the action does not happen.
TEST_F(PlanzahlenKanten, EveryActionThatDrawsTheGridAnewTakesTheFigureFirst)
{
    struct Aktion {
        const char* name;
        bool nurKonten;
        // The step that leaves the cell (a click, a key), and what the user does after it.
        std::function<void(QDialog&, TDBGrid&)> anstoßen;
        std::function<void(QDialog&, TDBGrid&)> fortsetzen;
        // The grid shows another year or other rows afterwards.
        bool anderes;
        // The action had no effect: true when what it changes is still as before.
        std::function<bool(QDialog&, TDBGrid&, int16_t jahr)> unterblieben;
        // The answers to the boxes of the action taken.
        std::vector<int> antworten;
    };
    const auto feld = [](QDialog& p, const char* name) { return p.findChild<QWidget*>(u(name)); };
    const auto feldEingabe = [](const QString& text) {
        return [text](QDialog&, TDBGrid&) {
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(text);
            Taste(Qt::Key_Return);
        };
    };
    const Aktion aktionen[] = {
        {"Startjahr", false, [&](QDialog& p, TDBGrid&) { Klicken(feld(p, "TDBNumber2")); }, feldEingabe(u("2027")), true,
         [](QDialog&, TDBGrid& g, int16_t jahr) { return Jahr(g, 0) == jahr; }, {}},
        {"Vergleichsjahre", false, [&](QDialog& p, TDBGrid&) { Klicken(feld(p, "TDBNumber1")); }, feldEingabe(u("2")), true,
         [](QDialog&, TDBGrid& g, int16_t) { return g.SpaltenIndex(u("Plan2")) < 0; }, {}},
        {"NurAktiveKonten", true, [&](QDialog& p, TDBGrid&) { Klicken(feld(p, "NurAktiveKonten")); }, {}, true,
         [&](QDialog& p, TDBGrid&, int16_t) { return !static_cast<QCheckBox*>(feld(p, "NurAktiveKonten"))->isChecked(); }, {}},
        {"F4", true, [](QDialog&, TDBGrid&) {}, {}, false, [](QDialog&, TDBGrid&, int16_t) { return true; }, {}},
        // With no percentage and no amount the global change asks for one.
        {"GlobalesÄndern", false, [&](QDialog& p, TDBGrid&) { Klicken(feld(p, "Command1(2)")); }, {}, false,
         [](QDialog&, TDBGrid&, int16_t) { return true; }, {vbOK}},
        {"Drucken", false, [&](QDialog& p, TDBGrid&) { Klicken(feld(p, "Command1(1)")); }, {}, false,
         [&](QDialog&, TDBGrid&, int16_t) { return drucke == 0; }, {}},
    };
    for (const Planfall& fall : Planfälle)
        for (const Aktion& a : aktionen) {
            if (a.nurKonten && !fall.konten)
                continue;
            SCOPED_TRACE(std::string(fall.befehl) + " " + a.name);
            Variant schlüssel;
            int16_t jahr = 0;
            QString wert = u("%1,25").arg(100 + int(&a - aktionen));
            EinstellungSchreiben(u("PlanzahlenVergleichsjahre"), u("1"));
            drucke = 0;
            Planfenster(fall, [&](QDialog& p, TDBGrid& g) {
                jahr = Jahr(g, 0);
                Taste(Qt::Key_Down);
                ASSERT_EQ(g.Row(), 1);
                ASSERT_EQ(g.Col(), Planspalte::Plan(0));
                schlüssel = g.CellValue(Planspalte::Schlüssel, 1);
                const auto auslösen = [&] {
                    if (std::string(a.name) == "F4")
                        Taste(Qt::Key_F4);
                    else
                        a.anstoßen(p, g);
                };
                Abgelehnt(g, u("7x"), auslösen, u("Sie haben keine gültige Zahl eingegeben!"));
                EXPECT_TRUE(a.unterblieben(p, g, jahr)) << "the action went on over the refused figure";
                testutil::Bildschirmfoto(&p, u("planzahlen_abgelehnt_") + u(a.name));
                // The figure corrected, the action again: the figure is taken first.
                Taste(Qt::Key_A, Qt::ControlModifier);
                Tippen(wert);
                ASSERT_TRUE(Editor(g));
                if (std::string(a.name) == "F4") {
                    QString jahreswert;
                    EXPECT_TRUE(ImDialog(u("Budgetwerte"), [] { Taste(Qt::Key_F4); }, [&](QDialog& b) {
                        jahreswert = b.findChild<QLineEdit*>(u("TDBNumber1(0)"))->text();
                        Testskript s;
                        b.reject();
                    }));
                    EXPECT_TRUE(jahreswert.startsWith(wert)) << jahreswert.toStdString();
                } else {
                    Testskript s(a.antworten);
                    a.anstoßen(p, g);
                    if (a.fortsetzen)
                        a.fortsetzen(p, g);
                }
                Ereignisse();
                EXPECT_FALSE(Editor(g));
                if (a.anderes || std::string(a.name) == "Drucken") {
                    EXPECT_FALSE(a.unterblieben(p, g, jahr)) << "the action did not happen";
                }
                if (a.anderes) {
                    EXPECT_EQ(g.Row(), 0) << "the grid of another year did not start on its first figure";
                    EXPECT_EQ(g.Col(), Planspalte::Plan(0));
                }
                Meldungsskript still;
                p.close();
            });
            EXPECT_EQ(Plan(fall, schlüssel, jahr), QString(wert).replace(u',', u'.').toStdString()) << "the figure typed was not stored";
        }
}

// A plan figure the file refuses to store (another station holds the row): its message, and the
// grid shows what the file holds; drawn again for the same year, it keeps the cursor where Down
// put it, so that the next figure typed goes into the next row.
TEST_F(PlanzahlenKanten, AFigureTheFileRefusesKeepsTheCursorWhereTheKeyPutIt)
{
    const Planfall& fall = Planfälle[0];
    QList<Variant> schlüssel;
    int16_t jahr = 0;
    Planfenster(fall, [&](QDialog& p, TDBGrid& g) {
        jahr = Jahr(g, 0);
        for (long r = 0; r < 3; ++r)
            schlüssel << g.CellValue(Planspalte::Schlüssel, r);
        Taste(Qt::Key_Down);
        {
            testutil::Schreibsperre sperre(db(), u("Kontenwerte"), testutil::Einfügen | testutil::Ändern,
                                           u("NEW.KontoNr = '%1'").arg(schlüssel[1].toString()));
            ASSERT_TRUE(sperre.aktiv());
            Testskript s({vbOK});
            Tippen(u("50,50"));
            Taste(Qt::Key_Down);
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Fehler beim Speichern des Planwertes!"))) << s.gezeigt()[0].text.toStdString();
        }
        EXPECT_EQ(g.Row(), 2) << "the grid drawn again moved the cursor";
        EXPECT_EQ(g.Col(), Planspalte::Plan(0));
        EXPECT_NE(g.CellText(Planspalte::Plan(0), TDBGrid::ArrayBookmark(1)).trimmed(), u("50,50"));
        Testskript s;
        SpalteHinab(g, {u("60,60")});
        Klicken(p.findChild<QPushButton*>(u("Command1(0)")));
        EXPECT_FALSE(p.isVisible());
    });
    ASSERT_EQ(schlüssel.size(), 3);
    EXPECT_EQ(Plan(fall, schlüssel[1], jahr), "-");
    EXPECT_EQ(Plan(fall, schlüssel[2], jahr), "60.6");
}

// Every way to close the plan figures over a figure the grid cannot read (the close box as the
// window manager closes it, "Schließen"): one message, the window stays with the text selected in
// its cell; corrected, the figure is stored as the window closes. Esc in the refused cell drops
// what was typed into it (the cell shows its figure as before) and leaves the window open; Esc
// again, from the grid, closes it.
TEST_F(PlanzahlenKanten, EveryWayToCloseStopsOverARefusedFigure)
{
    struct Schließweg {
        const char* name;
        std::function<void(QDialog&)> schließen;
    };
    const Schließweg wege[] = {
        {"Schließbox", [](QDialog& p) { p.close(); }},
        {"Schließen", [](QDialog& p) { QTest::mouseClick(p.findChild<QPushButton*>(u("Command1(0)")), Qt::LeftButton); }},
    };
    for (const Planfall& fall : Planfälle) {
        for (const Schließweg& weg : wege) {
            SCOPED_TRACE(std::string(fall.befehl) + " " + weg.name);
            Variant schlüssel;
            int16_t jahr = 0;
            Planfenster(fall, [&](QDialog& p, TDBGrid& g) {
                jahr = Jahr(g, 0);
                schlüssel = g.CellValue(Planspalte::Schlüssel, 0);
                Abgelehnt(g, u("12,3x"), [&] { weg.schließen(p); }, u("Sie haben keine gültige Zahl eingegeben!"));
                testutil::Bildschirmfoto(&p, u("planzahlen_schliessen_abgelehnt_") + u(weg.name));
                Tippen(u("12,34"));
                Testskript s;
                weg.schließen(p);
                Ereignisse();
                EXPECT_FALSE(p.isVisible()) << "the window did not close";
            });
            EXPECT_EQ(Plan(fall, schlüssel, jahr), "12.34");
            db().Execute(u(fall.konten ? "UPDATE Kontenwerte SET Budget = Null" : "UPDATE KostenstellenPlanzahlen SET Budget = Null"));
        }
        SCOPED_TRACE(std::string(fall.befehl) + " Esc");
        Variant schlüssel;
        int16_t jahr = 0;
        Planfenster(fall, [&](QDialog& p, TDBGrid& g) {
            jahr = Jahr(g, 0);
            schlüssel = g.CellValue(Planspalte::Schlüssel, 0);
            const QString vorher = g.CellText(Planspalte::Plan(0), g.Bookmark());
            Abgelehnt(g, u("12,3x"), [&] { Taste(Qt::Key_Tab); }, u("Sie haben keine gültige Zahl eingegeben!"));
            {
                Testskript s;
                Taste(Qt::Key_Escape);
            }
            EXPECT_TRUE(p.isVisible()) << "Esc in the cell closed the window";
            EXPECT_FALSE(Editor(g));
            EXPECT_EQ(g.CellText(Planspalte::Plan(0), g.Bookmark()), vorher);
            EXPECT_EQ(QApplication::focusWidget(), &g);
            Testskript s;
            Taste(Qt::Key_Escape);
            EXPECT_FALSE(p.isVisible()) << "Esc from the grid did not close the window";
        });
        EXPECT_EQ(Plan(fall, schlüssel, jahr), "-");
    }
}

// ----- the BWA's plan figures ----------------------------------------------------------------------

namespace {

class BWAPlanKanten : public PlanzahlenKanten {
protected:
    // "BWA-Planzahlen bearbeiten" as the BWA opens it (Alt+P with "Gliederung" on), `schritte` run
    // inside once it is active.
    void BWAPlan(const std::function<void(BWAPlanzahlen&)>& schritte)
    {
        if (!liste_) {
            QMdiSubWindow* s = Werkfenster(u("AuswertenBWA"));
            liste_ = s ? dynamic_cast<StammTabellen*>(s->widget()) : nullptr;
            ASSERT_TRUE(liste_);
            QCheckBox* gliederung = liste_->Check1[2];
            ASSERT_TRUE(testutil::FokusSetzen(gliederung));
            Taste(Qt::Key_Space);
            ASSERT_TRUE(gliederung->isChecked());
        } else {
            h->activateWindow();
            QApplication::setActiveWindow(h);
            ASSERT_TRUE(QTest::qWaitForWindowActive(h, 60000));
            ASSERT_TRUE(testutil::FokusSetzen(liste_->Check1[2]));
        }
        EXPECT_TRUE(ImDialog(u("BWAPlanzahlen"), [] { Taste(Qt::Key_P, Qt::AltModifier); }, [&](QDialog& d) {
            auto* w = dynamic_cast<BWAPlanzahlen*>(&d);
            ASSERT_TRUE(w);
            ASSERT_GE(w->TDBGrid1->ZeilenAnzahl(), 2);
            schritte(*w);
        })) << "Alt+P opened no plan figures";
    }

    // The stored figures of months 1 to 12 of a line and a year, each with its cents ("-" for none).
    QStringList Monate(int32_t lfdNr, int16_t jahr)
    {
        QStringList l;
        for (int m = 1; m <= 12; ++m)
            l << Betrag(u("SELECT PlanzahlMonat%1 FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?")
                            .arg(m, 2, 10, QLatin1Char('0')),
                        {Variant(lfdNr), Variant(jahr)});
        return l;
    }

    static int32_t LfdNr(const BWAPlanzahlen& w, int zeile)
    {
        const ArrayObjekt& a = w.Planzeilen();
        return a.Value(a.LowerBound(1) + zeile, a.LowerBound(2) + BWAPlanspalte::LfdNr).toLong();
    }

private:
    QPointer<StammTabellen> liste_;
};

}  // namespace

// Opened, the cursor stands in January of the first line with the grid focused; thirteen figures
// typed across by Tab fill the twelve months of the first line and January of the second (Tab
// never stops on the text or the yearly sum), and "Speichern" stores every one with its cents.
TEST_F(BWAPlanKanten, AYearTypedAcrossByTabIsStored)
{
    int32_t erste = 0, zweite = 0;
    int16_t jahr = 0;
    QStringList werte;
    for (int m = 1; m <= 12; ++m)
        werte << u("%1,%2").arg(m * 100).arg(m, 2, 10, QLatin1Char('0'));
    BWAPlan([&](BWAPlanzahlen& w) {
        TDBGrid& g = *w.TDBGrid1;
        jahr = w.Jahr();
        erste = LfdNr(w, 0);
        zweite = LfdNr(w, 1);
        EXPECT_EQ(QApplication::focusWidget(), &g) << "the months have not the focus";
        EXPECT_EQ(g.Row(), 0);
        EXPECT_EQ(g.Col(), BWAPlanspalte::Monat(1));
        {
            Testskript s;
            ZeileEntlang(g, werte + QStringList{u("13,13")});
        }
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), BWAPlanspalte::Monat(2));
        testutil::Bildschirmfoto(&w, u("bwaplan_tab"));
        Testskript s;
        Klicken(w.Command1[1]);
        EXPECT_FALSE(w.Geändert());
        Klicken(w.Command1[0]);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(Monate(erste, jahr).join(u" ").toStdString(),
              "100.01 200.02 300.03 400.04 500.05 600.06 700.07 800.08 900.09 1000.1 1100.11 1200.12");
    EXPECT_EQ(Monate(zweite, jahr).value(0).toStdString(), "13.13");
}

// A figure typed into March of the second line and not left, then each action that reads the grid
// anew ("Jahr + 1", "Jahr - 1", Ctrl+Shift+L) or stores it ("Speichern"): "4x" in its place gives
// one message, no question, and the action does not happen; the figure corrected, it is taken first
// (the year change asks for it and "Ja" stores it under its year; the question to delete, answered
// "Nein", leaves it in its cell with the cursor), and a grid of another year starts in January of
// the first line.
TEST_F(BWAPlanKanten, EveryActionThatReadsTheYearAnewTakesTheFigureFirst)
{
    const struct {
        const char* name;
        std::function<void(BWAPlanzahlen&)> auslösen;
        std::vector<int> antworten;   // to the boxes of the action with the figure taken
        int jahr;                     // the year shown afterwards, from the year before
    } aktionen[] = {
        {"Jahr + 1", [](BWAPlanzahlen& w) { QTest::mouseClick(w.Command1[3], Qt::LeftButton); }, {vbYes}, 1},
        {"Jahr - 1", [](BWAPlanzahlen& w) { QTest::mouseClick(w.Command1[2], Qt::LeftButton); }, {vbYes}, -1},
        {"Strg+Umschalt+L", [](BWAPlanzahlen&) { Taste(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); }, {vbNo}, 0},
        {"Speichern", [](BWAPlanzahlen& w) { QTest::mouseClick(w.Command1[1], Qt::LeftButton); }, {}, 0},
    };
    for (const auto& a : aktionen) {
        SCOPED_TRACE(a.name);
        int32_t zeile = 0;
        int16_t jahr = 0;
        const QString wert = u("%1,75").arg(30 + int(&a - aktionen));
        BWAPlan([&](BWAPlanzahlen& w) {
            TDBGrid& g = *w.TDBGrid1;
            jahr = w.Jahr();
            zeile = LfdNr(w, 1);
            Taste(Qt::Key_Down);
            Taste(Qt::Key_Right);
            Taste(Qt::Key_Right);
            ASSERT_EQ(g.Row(), 1);
            ASSERT_EQ(g.Col(), BWAPlanspalte::Monat(3));
            Abgelehnt(g, u("4x"), [&] { a.auslösen(w); }, u("Sie haben keine gültige Zahl eingegeben!"));
            EXPECT_EQ(w.Jahr(), jahr) << "the year changed over the refused figure";
            testutil::Bildschirmfoto(&w, u("bwaplan_abgelehnt_") + u(a.name));
            Tippen(wert);
            {
                Testskript s(a.antworten);
                a.auslösen(w);
                Ereignisse();
            }
            EXPECT_FALSE(Editor(g));
            EXPECT_EQ(w.Jahr(), jahr + a.jahr);
            if (a.jahr != 0) {
                EXPECT_EQ(g.Row(), 0) << "the grid of another year did not start on its first month";
                EXPECT_EQ(g.Col(), BWAPlanspalte::Monat(1));
            } else {
                EXPECT_EQ(g.Row(), 1);
                EXPECT_EQ(g.Col(), BWAPlanspalte::Monat(3));
                if (w.Geändert()) {
                    Testskript s;
                    Klicken(w.Command1[1]);
                }
            }
            Testskript s;
            Klicken(w.Command1[0]);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(Monate(zeile, jahr).value(2).toStdString(), QString(wert).replace(u',', u'.').toStdString());
        db().Execute(u("DELETE FROM PlanzahlenBWAGliederung"));
    }
}

// Every way to close the BWA's plan figures over a figure the grid cannot read (the close box as
// the window manager closes it, "Schließen"): one message and no question, the window stays with
// the text selected in its cell. Esc in the cell drops what was typed there and the window stays
// (Esc does not close it). Corrected, the close box asks for the figures and "Ja" stores them.
TEST_F(BWAPlanKanten, EveryWayToCloseStopsOverARefusedFigure)
{
    int32_t zeile = 0;
    int16_t jahr = 0;
    BWAPlan([&](BWAPlanzahlen& w) {
        TDBGrid& g = *w.TDBGrid1;
        jahr = w.Jahr();
        zeile = LfdNr(w, 0);
        const struct {
            const char* name;
            std::function<void()> schließen;
        } wege[] = {
            {"Schließbox", [&] { w.close(); }},
            {"Schließen", [&] { QTest::mouseClick(w.Command1[0], Qt::LeftButton); }},
        };
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            Abgelehnt(g, u("12,3x"), weg.schließen, u("Sie haben keine gültige Zahl eingegeben!"));
        }
        testutil::Bildschirmfoto(&w, u("bwaplan_schliessen_abgelehnt"));
        {
            Testskript s;
            Taste(Qt::Key_Escape);
        }
        EXPECT_TRUE(w.isVisible()) << "Esc closed the window";
        EXPECT_FALSE(Editor(g));
        EXPECT_EQ(g.CellText(BWAPlanspalte::Monat(1), g.Bookmark()).trimmed(), QString());
        Tippen(u("12,34"));
        Testskript s({vbYes});
        w.close();
        Ereignisse();
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Möchten Sie die Eingabeänderungen speichern?"));
    });
    EXPECT_EQ(Monate(zeile, jahr).value(0).toStdString(), "12.34");
}
// Ctrl+Shift+L over a figure typed and taken by Enter (which moves on to the next month) asks to
// delete the figures of the year; answered "Nein", the figure stays in its cell. Answered "Ja", the
// figures are read anew for the same year: the cursor stays on the month it stood on, and the
// figures are gone from the grid and the file.
TEST_F(BWAPlanKanten, DeletingTheYearsFiguresKeepsTheCursor)
{
    int32_t zeile = 0;
    int16_t jahr = 0;
    BWAPlan([&](BWAPlanzahlen& w) {
        TDBGrid& g = *w.TDBGrid1;
        jahr = w.Jahr();
        zeile = LfdNr(w, 1);
        Taste(Qt::Key_Down);
        Taste(Qt::Key_Right);
        SpalteHinab(g, {u("21,21")});
        {
            Testskript s;
            Klicken(w.Command1[1]);
        }
        ASSERT_EQ(Monate(zeile, jahr).value(1).toStdString(), "21.21");
        ZelleKlicken(g, 1, BWAPlanspalte::Monat(2));
        Tippen(u("22,22"));
        Taste(Qt::Key_Return);
        ASSERT_EQ(g.Col(), BWAPlanspalte::Monat(3)) << "Enter did not move on to the next month";
        {
            Testskript s({vbNo});
            Taste(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Möchten Sie die Planzahlen für das aktuelle Jahr"))) << s.gezeigt()[0].text.toStdString();
        }
        EXPECT_EQ(g.CellText(BWAPlanspalte::Monat(2), g.Bookmark()).trimmed(), u("22,22"));
        {
            Testskript s({vbYes});
            Taste(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        }
        EXPECT_EQ(g.Row(), 1) << "the figures read anew for the same year moved the cursor";
        EXPECT_EQ(g.Col(), BWAPlanspalte::Monat(3));
        EXPECT_EQ(g.CellText(BWAPlanspalte::Monat(2), g.Bookmark()).trimmed(), QString());
        Testskript s;
        Klicken(w.Command1[0]);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(Monate(zeile, jahr).value(1).toStdString(), "-");
}
