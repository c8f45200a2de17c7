// The exchange rates ("Optionen > Währungsangaben"), the carry-forward table of the closing
// assistant and the EÜR form of the GuV window at the edges of their grids, typed by keys in the
// real main window: a refused cell of a new row keeps the row, the text and the focus whatever key
// or click comes next, and nothing is stored; every action that draws a grid anew takes the row or
// cell being typed first or stops with its one message; a grid that shows another year or other
// rows starts on its first cell that takes input; cells that take no input are passed by Tab and
// tell the user when typed on; every way to close a window stops over a refused cell.
#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "Gittereingabe.h"
#include "platform/ui/Meldungen.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "ui/GridAllgemein.h"
#include "yearend/Saldentabelle.h"
#include "yearend/fenster/AbschlussAssistent.h"

namespace {

class KurseAbschlussKanten : public Eingabewerkbank {
protected:
    void SetUp() override
    {
        Eingabewerkbank::SetUp();
        // The print preview of "Kurse ausdrucken" is set up and not shown.
        vorschau_ = TabellenVorschauSetzen([](QPrintPreviewDialog&, QPrinter&) {});
    }
    void TearDown() override
    {
        TabellenVorschauSetzen(vorschau_);
        Eingabewerkbank::TearDown();
    }

    long Anzahl(const QString& sql)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const long n = rs->Eof() ? 0 : rs->Value(0).toLong();
        rs->Close();
        return n;
    }

    // The exchange rates as the options menu opens them, the grid focused on the new row's first
    // cell (Ctrl+End, Home), `schritte` run inside.
    void Kurse(const std::function<void(QDialog&, TDBGrid&)>& schritte)
    {
        EXPECT_TRUE(ImDialog(u("Währungsangaben"), [&] { h->Befehl(u("OptionenWährungsangaben")); }, [&](QDialog& d) {
            auto* g = d.findChild<TDBGrid*>(u("TDBGrid1"));
            ASSERT_TRUE(g);
            g->setFocus(Qt::OtherFocusReason);
            Ereignisse();
            Taste(Qt::Key_End, Qt::ControlModifier);
            Taste(Qt::Key_Home);
            ASSERT_EQ(g->AddNewMode(), 1) << "Ctrl+End did not reach the new row";
            schritte(d, *g);
        }));
    }

private:
    TabellenVorschau vorschau_;
};

}  // namespace

// ----- exchange rates ----------------------------------------------------------------------------

// A new rate row ("1", "USD") with a rate the grid cannot read ("0,9x"), left by each key and click
// that leaves a cell (the row is the last, so Page Down goes nowhere; the dialog has no save key):
// one message each time; the row stays the new row being typed, the cursor in its rate with the
// text selected in the editor, which keeps the focus, so that the next key replaces it; nothing is
// stored. Corrected, the row typed to its end is stored with its rate.
TEST_F(KurseAbschlussKanten, ARefusedRateInTheNewRowKeepsRowTextAndFocusOnEveryKey)
{
    const long vorher = Anzahl(u("SELECT Count(*) FROM Wechselkurse"));
    Kurse([&](QDialog& d, TDBGrid& g) {
        const long neu = g.Row();
        ZeileEntlang(g, {u("1"), u("USD")});
        ASSERT_EQ(g.Col(), 2);
        const struct {
            const char* name;
            std::function<void()> weg;
        } wege[] = {
            {"Down", [] { Taste(Qt::Key_Down); }},
            {"Up", [] { Taste(Qt::Key_Up); }},
            {"PageUp", [] { Taste(Qt::Key_PageUp); }},
            {"Tab", [] { Taste(Qt::Key_Tab); }},
            {"Shift+Tab", [] { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"Enter", [] { Taste(Qt::Key_Return); }},
            {"Klick in die erste Zeile", [&] { ZelleKlicken(g, 0, 2); }},
            {"Klick auf Kurse ausdrucken", [&] { QTest::mouseClick(d.findChild<QPushButton*>(u("Command1(3)")), Qt::LeftButton); }},
        };
        for (const auto& w : wege) {
            SCOPED_TRACE(w.name);
            Abgelehnt(g, u("0,9x"), w.weg, u("Sie haben keine gültige Zahl eingegeben!"));
            EXPECT_EQ(g.Row(), neu);
            EXPECT_EQ(g.AddNewMode(), 2) << "the new row is no longer being typed";
            EXPECT_EQ(g.PufferWert(1).toString(), u("USD")) << "the row lost its currency";
            EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Wechselkurse")), vorher) << "something was stored";
        }
        testutil::Bildschirmfoto(&d, u("kanten_kurse_neue_zeile_abgelehnt"));
        {
            Testskript s;
            ZeileEntlang(g, {u("0,91"), u("EUR"), u("01.01.2024"), u("31.12.2024"), u("2")});
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        Testskript s;
        Klicken(d.findChild<QPushButton*>(u("Command1(0)")));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Wechselkurse")), vorher + 1);
    EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'USD'")), u("0.91"));
}

// A new rate row typed to its last cell and not left (the row still in edit), then an action that
// draws the grid anew (the import, answered with no client; the page "Hauptwährung"): the row is
// stored first and shows afterwards. The same with a rate the grid cannot read: one message, the
// action does not happen, the page "Wechselkurse" stays shown, and nothing is stored.
TEST_F(KurseAbschlussKanten, ActionsThatDrawTheRatesAnewTakeTheRowFirst)
{
    const struct {
        const char* name;
        std::function<void(QDialog&)> auslösen;
        std::function<void(Meldungsskript&)> antworten;
    } aktionen[] = {
        {"Kurse importieren", [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(u("Command1(2)")), Qt::LeftButton); },
         [](Meldungsskript& s) { s.eingabeAbbrechen(); }},
        {"Seite Hauptwährung", [](QDialog& d) {
             auto* seiten = d.findChild<QTabWidget*>(u("VideoSoftIndexTab1"));
             QTabBar* leiste = seiten->tabBar();
             QTest::mouseClick(leiste, Qt::LeftButton, Qt::NoModifier, leiste->tabRect(1).center());
         },
         [](Meldungsskript&) {}},
    };
    for (const auto& a : aktionen) {
        SCOPED_TRACE(a.name);
        const QString währung = u(a.name).left(1) == u("K") ? u("CHF") : u("GBP");
        const long vorher = Anzahl(u("SELECT Count(*) FROM Wechselkurse"));
        Kurse([&](QDialog& d, TDBGrid& g) {
            auto* seiten = d.findChild<QTabWidget*>(u("VideoSoftIndexTab1"));
            ZeileEntlang(g, {u("1"), währung});
            Abgelehnt(g, u("0,8x"), [&] { a.auslösen(d); }, u("Sie haben keine gültige Zahl eingegeben!"));
            EXPECT_EQ(seiten->currentIndex(), 0) << "the page changed over the refused rate";
            EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Wechselkurse")), vorher);
            ZeileEntlang(g, {u("0,85"), u("EUR"), u("01.01.2024"), u("31.12.2024")});
            Tippen(u("3"));
            ASSERT_TRUE(Editor(g));
            {
                Meldungsskript s;
                a.antworten(s);
                a.auslösen(d);
                Ereignisse();
                EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u" | ").toStdString();
            }
            EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Wechselkurse")), vorher + 1) << "the row was not stored first";
            if (std::string(a.name) == "Seite Hauptwährung") {
                EXPECT_EQ(seiten->currentIndex(), 1) << "the page did not change once the row was stored";
            }
            seiten->setCurrentIndex(0);
            Ereignisse();
            bool gezeigt = false;
            for (long r = 0; r < g.ZeilenAnzahl(); ++r)
                gezeigt = gezeigt || g.CellValue(1, r).toString() == währung;
            EXPECT_TRUE(gezeigt) << "the stored row does not show";
            Testskript s;
            Klicken(d.findChild<QPushButton*>(u("Command1(0)")));
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = ?"), {Variant(währung)}), u("0.85"));
        EXPECT_EQ(Betrag(u("SELECT Nachkommastellen FROM Wechselkurse WHERE Währung = ?"), {Variant(währung)}), u("3"));
    }
}

// Every way to close the exchange rates over a rate the grid cannot read in a new row ("Schließen",
// the close box as the window manager closes it, a cancel of the dialog): one message, the dialog
// stays open with the text selected in its cell; Esc in the cell drops what was typed into it and
// leaves the dialog open. Corrected, "Schließen" asks for the row and "Ja" stores it.
TEST_F(KurseAbschlussKanten, EveryWayToCloseTheRatesStopsOverARefusedRate)
{
    const struct {
        const char* name;
        std::function<void(QDialog&)> schließen;
    } wege[] = {
        {"Schließen", [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(u("Command1(0)")), Qt::LeftButton); }},
        {"Schließbox", [](QDialog& d) { d.close(); }},
        {"Abbruch", [](QDialog& d) { d.reject(); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.name);
        Kurse([&](QDialog& d, TDBGrid& g) {
            ZeileEntlang(g, {u("1"), u("NOK")});
            Abgelehnt(g, u("0,0x9"), [&] { w.schließen(d); }, u("Sie haben keine gültige Zahl eingegeben!"));
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible()) << "Esc in the cell closed the dialog";
            EXPECT_FALSE(Editor(g));
            ZelleKlicken(g, int(g.Row()), 2);
            ZeileEntlang(g, {u("0,09"), u("EUR"), u("01.01.2024"), u("31.12.2024")});
            Tippen(u("2"));
            Testskript s({vbYes});
            w.schließen(d);
            Ereignisse();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'NOK'")), u("0.09"));
        db().Execute(u("DELETE FROM Wechselkurse WHERE Währung = 'NOK'"));
    }
}

// ----- closing assistant -----------------------------------------------------------------------

// The closing assistant as "Buchungsjahr einstellen" opens it: "12,3x" typed into "AB neu" of the
// first account, then every way to close it (the close box as the window manager closes it, Esc,
// "Abbruch") and each action that builds its table anew (the account choice, the input lock): one
// message, the assistant and the year window stay open, the text stays selected in its cell, the
// choice is as before and the table is not built again. The text corrected, the account choice
// builds the table anew, on its first cell that takes input; "Abbruch" closes the assistant and
// stores nothing.
TEST_F(KurseAbschlussKanten, EveryWayToCloseTheClosingAssistantStopsOverARefusedBalance)
{
    const QString ab = u("SELECT ABSoll FROM Kontenwerte WHERE Buchungsjahr = 2025 AND ABSoll = 12.34");
    bool gelaufen = false;
    EXPECT_TRUE(ImDialog(u("BuchungsjahrWechsel"), [&] { h->Befehl(u("Buchungsjahr")); }, [&](QDialog& b) {
        auto* mitAssistent = b.findChild<QCheckBox*>(u("Check1(4)"));
        auto* erhöhen = b.findChild<QPushButton*>(u("Commask(1)"));
        ASSERT_TRUE(mitAssistent && erhöhen);
        if (!mitAssistent->isChecked())
            Klicken(mitAssistent);
        EXPECT_TRUE(ImDialog(u("AbschlussAssistent"), [&] { Klicken(erhöhen); }, [&](QDialog& d) {
            auto& a = dynamic_cast<AbschlussAssistent&>(d);
            TDBGrid& g = *a.TDBGrid1;
            Klicken(a.Option1[1]);
            ASSERT_GE(g.ZeilenAnzahl(), 2) << "no balance accounts";
            const bool alle = true;
            const struct {
                const char* name;
                std::function<void()> weg;
            } wege[] = {
                {"Schließbox", [&] { d.close(); }},
                {"Abbruch", [&] { QTest::mouseClick(a.Commask[0], Qt::LeftButton); }},
                {"Kontenauswahl", [&] { QTest::mouseClick(a.Option1[alle ? 0 : 1], Qt::LeftButton); }},
                {"Eingabesperre", [&] { QTest::mouseClick(a.Check1[4], Qt::LeftButton); }},
            };
            ZelleKlicken(g, 1, Saldenspalte::ABNeu);
            ASSERT_EQ(QApplication::focusWidget(), &g);
            for (const auto& w : wege) {
                SCOPED_TRACE(w.name);
                const int aufbauten = a.Tabellenaufbauten();
                Abgelehnt(g, u("12,3x"), w.weg, u("Sie haben keine gültige Zahl eingegeben!"));
                EXPECT_TRUE(b.isVisible()) << "the year window closed";
                EXPECT_EQ(a.Option1[1]->isChecked(), alle);
                EXPECT_FALSE(a.Check1[4]->isChecked());
                EXPECT_EQ(a.Tabellenaufbauten(), aufbauten) << "the table was built anew over the refused balance";
            }
            testutil::Bildschirmfoto(&d, u("kanten_abschluss_abgelehnt"));
            // Esc in the cell drops what was typed; the assistant stays.
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(Editor(g));
            // Typed again and the input lock or the other account choice clicked: the balance is
            // taken, and the table would be read anew over it: asked first, "Nein" keeps the typed
            // balance, the lock and the choice as they were.
            Tippen(u("12,34"));
            ASSERT_TRUE(Editor(g));
            const int aufbauten = a.Tabellenaufbauten();
            for (QAbstractButton* knopf : {static_cast<QAbstractButton*>(a.Check1[4]), static_cast<QAbstractButton*>(a.Option1[0])}) {
                SCOPED_TRACE(knopf->objectName().toStdString());
                Testskript s({vbNo});
                Klicken(knopf);
                ASSERT_EQ(s.gezeigt().size(), 1u);
                EXPECT_TRUE(s.gezeigt()[0].text.contains(u("gehen dabei verloren"))) << s.gezeigt()[0].text.toStdString();
                EXPECT_FALSE(a.Check1[4]->isChecked());
                EXPECT_TRUE(a.Option1[1]->isChecked());
                EXPECT_FALSE(a.Option1[0]->isChecked());
                EXPECT_EQ(a.Tabellenaufbauten(), aufbauten);
                EXPECT_EQ(g.CellText(Saldenspalte::ABNeu, g.ZeilenBookmark(1)), u("12,34"));
            }
            // "Ja": the table built anew, without the balance, starts on its first cell that takes
            // input; clicked off again, nothing is typed any more and nothing is asked.
            {
                Testskript s({vbYes});
                Klicken(a.Check1[4]);
                EXPECT_TRUE(a.Check1[4]->isChecked());
                EXPECT_FALSE(Editor(g));
                Klicken(a.Check1[4]);
            }
            EXPECT_EQ(a.Tabellenaufbauten(), aufbauten + 2);
            EXPECT_FALSE(a.Check1[4]->isChecked());
            g.setFocus(Qt::OtherFocusReason);
            Ereignisse();
            EXPECT_EQ(g.Row(), 0);
            EXPECT_EQ(g.Col(), Saldenspalte::Saldierung) << "the table built anew did not start on its first cell";
            Testskript s;
            QTest::mouseClick(a.Commask[0], Qt::LeftButton);
            Ereignisse();
            EXPECT_FALSE(d.isVisible()) << "Abbruch did not close the assistant";
            gelaufen = true;
        }));
        // The year window ends with its assistant, whichever way that closed.
        EXPECT_FALSE(b.isVisible());
    }));
    EXPECT_TRUE(gelaufen);
    EXPECT_EQ(Anzahl(ab), 0) << "the cancelled assistant stored a balance";
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
}

// ----- EÜR form ------------------------------------------------------------------------------

namespace {

class EURKanten : public KurseAbschlussKanten {
protected:
    GuvBilanz* EURSeite()
    {
        rahmen = Werkfenster(u("AuswertenGuV"));
        auto* w = rahmen ? dynamic_cast<GuvBilanz*>(rahmen->widget()) : nullptr;
        EXPECT_TRUE(w);
        if (!w)
            return nullptr;
        w->C1Tab1->setCurrentIndex(3);
        Ereignisse();
        return w;
    }

    // The first cell that takes input in reading order.
    static std::pair<long, int> ErsteTippbare(const TDBGrid& g)
    {
        for (long z = 0; z < g.ZeilenAnzahl(); ++z)
            for (int c = 0; c < g.SpaltenAnzahl(); ++c)
                if (g.ZelleTippbar(z, c))
                    return {z, c};
        return {-1, -1};
    }

    // A line whose two value columns both take typed amounts, and a line that takes none.
    static std::pair<int, int> BeideUndKeine(GuvBilanz& w)
    {
        const ArrayObjekt& t = w.EURZeilentabelle;
        int beide = -1, keine = -1;
        for (int z = t.LowerBound(1); z <= t.UpperBound(1); ++z) {
            if (beide < 0 && EURZelleManuell(t, z, 1) && EURZelleManuell(t, z, 2))
                beide = z - t.LowerBound(1);
            if (keine < 0 && EURSummenzeile(z))
                keine = z - t.LowerBound(1);
        }
        return {beide, keine};
    }

public:
    // A tool of the window's band clicked.
    void Werkzeug(GuvBilanz& w, const char* name)
    {
        for (QToolButton* b : w.ActiveBar21->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->objectName() == u(name) && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                Ereignisse();
                return;
            }
        ADD_FAILURE() << "no tool " << name;
    }

    QPointer<QMdiSubWindow> rahmen;
    bool zuweisungen = false;   // the assignment dialog showed (the action happened)
    bool weiter = false;        // the figure is taken: the action goes on past its first click
};

}  // namespace

// The EÜR form entered by Tab stands on its first cell that takes input; the two value columns of a
// line that takes both are typed across by Tab, which then goes on to the next cell that takes
// input, past lines computed by the program; a click on a computed line and a figure typed there
// open no editor and say so in the status bar. The form keeps every figure typed as it closes.
TEST_F(EURKanten, TabGoesByTheCellsOfTheFormThatTakeInput)
{
    GuvBilanz* w = EURSeite();
    ASSERT_TRUE(w);
    TDBGrid& g = *w->TDBGrid1[5];
    const int jahr = w->Auswertungsjahr;
    const int unten = w->EURZeilentabelle.LowerBound(1);
    const auto [beide, keine] = BeideUndKeine(*w);
    ASSERT_GE(beide, 0) << "no line takes both values";
    ASSERT_GE(keine, 0) << "no computed line";
    g.setFocus(Qt::TabFocusReason);
    Ereignisse();
    const auto [z0, s0] = ErsteTippbare(g);
    EXPECT_EQ(g.Row(), z0);
    EXPECT_EQ(g.Col(), s0) << "the cursor arriving did not stand on the first cell that takes input";
    ZelleKlicken(g, beide, 2);
    ZeileEntlang(g, {u("11,11"), u("22,22")});
    // The next cell that takes input after the line.
    const long dritte = g.Row();
    const int dritteSpalte = g.Col();
    EXPECT_GT(dritte, beide);
    ZeileEntlang(g, {u("33,33")});
    ZelleKlicken(g, keine, 3);
    Tippen(u("5"));
    EXPECT_FALSE(Editor(g)) << "a computed line opened an editor";
    EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
    testutil::Bildschirmfoto(h, u("kanten_eur_gesperrt"));
    {
        Testskript s;
        Werkzeug(*w, "Schließen");
    }
    EXPECT_FALSE(rahmen);
    const QStringList gespeichert = EURManuellLesen(jahr).split(u'|', Qt::SkipEmptyParts);
    const QStringList erwartet{u("%1;1;11,11").arg(beide + unten), u("%1;2;22,22").arg(beide + unten),
                               u("%1;%2;33,33").arg(dritte + unten).arg(dritteSpalte - 1)};
    for (const QString& e : erwartet)
        EXPECT_TRUE(gespeichert.contains(e)) << e.toStdString() << " in " << gespeichert.join(u"|").toStdString();
    for (const QString& e : gespeichert)
        EXPECT_FALSE(e.startsWith(u("%1;").arg(keine + unten))) << "the computed line holds a typed figure: " << e.toStdString();
}

// A figure typed into the form and not left, then an action that draws the form anew ("Jahr + 1",
// "Kontenzuweisungen ändern"): "7x" in its place gives one message, the action does not happen (no
// other year, no dialog) and the text stays selected in its cell; corrected, the figure is stored
// under its year first. The form of the next year starts on its first cell that takes input; the
// same year drawn again after the assignments keeps the cursor.
TEST_F(EURKanten, ActionsThatDrawTheFormAnewTakeTheFigureFirst)
{
    const struct {
        const char* name;
        std::function<void(EURKanten&, GuvBilanz&)> auslösen;
        int jahr;   // the year shown afterwards, from the year before
    } aktionen[] = {
        {"Jahr + 1", [](EURKanten& t, GuvBilanz& w) { t.Werkzeug(w, "Jahr + 1"); }, 1},
        {"Kontenzuweisungen ändern", [](EURKanten& t, GuvBilanz& w) {
             auto* knopf = w.findChild<QPushButton*>(u("Command1(0)"));
             ASSERT_TRUE(knopf);
             t.zuweisungen = t.ImDialog(u("EURZuweisungen"), [&] { QTest::mouseClick(knopf, Qt::LeftButton); }, [](QDialog& d) {
                 Meldungsskript still;
                 d.reject();
             });
         },
         0},
        {"Mit AB-Werten", [](EURKanten&, GuvBilanz& w) {
             QTest::mouseClick(w.findChild<QCheckBox*>(u("Check1(0)")), Qt::LeftButton);
             Ereignisse();
         },
         0},
        // The period's end chosen one month earlier from its list. Over the refused figure the
        // list opens after the message all the same: Esc shuts it.
        {"Zeitraum bis", [](EURKanten& t, GuvBilanz& w) {
             auto* bis = w.findChild<QComboBox*>(u("Zeitraum(1)"));
             QTest::mouseClick(bis, Qt::LeftButton);
             Ereignisse();
             QAbstractItemView* liste = bis->view();
             if (!t.weiter && liste->isVisible()) {
                 QTest::keyClick(liste, Qt::Key_Escape);
                 Ereignisse();
             }
             if (t.weiter && liste->isVisible()) {
                 QTest::keyClick(liste, Qt::Key_Up);
                 QTest::keyClick(liste, Qt::Key_Return);
                 Ereignisse();
             }
             t.zuweisungen = t.zuweisungen || bis->currentIndex() != 11;
         },
         0},
    };
    for (const auto& a : aktionen) {
        SCOPED_TRACE(a.name);
        GuvBilanz* w = EURSeite();
        ASSERT_TRUE(w);
        TDBGrid& g = *w->TDBGrid1[5];
        const int jahr = w->Auswertungsjahr;
        const int unten = w->EURZeilentabelle.LowerBound(1);
        const auto [beide, keine] = BeideUndKeine(*w);
        ASSERT_GE(beide, 0);
        ZelleKlicken(g, beide, 3);
        zuweisungen = false;
        QCheckBox* abWerte = w->findChild<QCheckBox*>(u("Check1(0)"));
        const bool mitAB = abWerte->isChecked();
        const int berechnungen = w->Berechnungen;
        Abgelehnt(g, u("7x"), [&] { a.auslösen(*this, *w); }, u("Sie haben keine gültige Zahl eingegeben!"));
        EXPECT_EQ(w->Auswertungsjahr, jahr) << "the year changed over the refused figure";
        EXPECT_FALSE(zuweisungen) << "the assignments opened over the refused figure";
        EXPECT_EQ(abWerte->isChecked(), mitAB) << "the option changed over the refused figure";
        EXPECT_EQ(w->Berechnungen, berechnungen) << "the form was computed anew over the refused figure";
        Tippen(u("77,07"));
        {
            Testskript s;
            weiter = true;
            a.auslösen(*this, *w);
            weiter = false;
            Ereignisse();
        }
        EXPECT_EQ(w->Auswertungsjahr, jahr + a.jahr);
        EXPECT_FALSE(Editor(g));
        if (a.jahr != 0) {
            const auto [z0, s0] = ErsteTippbare(g);
            EXPECT_EQ(g.Row(), z0) << "the form of the next year did not start on its first cell";
            EXPECT_EQ(g.Col(), s0);
            testutil::Bildschirmfoto(h, u("kanten_eur_naechstes_jahr"));
        } else {
            EXPECT_TRUE(zuweisungen || abWerte->isChecked() != mitAB) << "the action did not happen";
            EXPECT_EQ(g.Row(), beide) << "the form drawn again for the same year moved the cursor";
            EXPECT_EQ(g.Col(), 3);
        }
        EXPECT_TRUE(EURManuellLesen(jahr).split(u'|').contains(u("%1;2;77,07").arg(beide + unten))) << EURManuellLesen(jahr).toStdString();
        if (a.jahr != 0) {
            EXPECT_FALSE(EURManuellLesen(jahr + a.jahr).contains(u("77,07")));
        }
        Meldungsskript still;
        delete rahmen.data();
        Ereignisse();
    }
}

// A click on the list of the period's end over a refused figure gives the figure's message and goes
// no further: the list does not open, the period stays, the pages are not computed anew, and the
// text stays selected in its cell.
TEST_F(EURKanten, APeriodChosenOverARefusedFigureStaysAsItWas)
{
    GuvBilanz* w = EURSeite();
    ASSERT_TRUE(w);
    TDBGrid& g = *w->TDBGrid1[5];
    const auto [beide, keine] = BeideUndKeine(*w);
    ASSERT_GE(beide, 0);
    auto* bis = w->findChild<QComboBox*>(u("Zeitraum(1)"));
    ASSERT_TRUE(bis);
    ASSERT_EQ(bis->currentIndex(), 11);
    ZelleKlicken(g, beide, 3);
    const int berechnungen = w->Berechnungen;
    Abgelehnt(g, u("7x"), [&] { QTest::mouseClick(bis, Qt::LeftButton); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_FALSE(bis->view()->isVisible()) << "the list opened over the refused figure";
    EXPECT_EQ(bis->currentIndex(), 11) << "the period changed over the refused figure";
    EXPECT_EQ(w->Berechnungen, berechnungen) << "the pages were computed anew";
    Taste(Qt::Key_Escape);
    Meldungsskript still;
    delete rahmen.data();
}

// Every way to close the GuV window over a figure of the EÜR form the grid cannot read (the tool
// "Schließen", Ctrl+F4, the close box of its frame): one message, the window stays with the text
// selected in its cell. Esc in the cell drops what was typed there and leaves the window open.
TEST_F(EURKanten, EveryWayToCloseStopsOverARefusedFigure)
{
    GuvBilanz* w = EURSeite();
    ASSERT_TRUE(w);
    TDBGrid& g = *w->TDBGrid1[5];
    const int jahr = w->Auswertungsjahr;
    const int unten = w->EURZeilentabelle.LowerBound(1);
    const auto [beide, keine] = BeideUndKeine(*w);
    ASSERT_GE(beide, 0);
    const struct {
        const char* name;
        std::function<void()> schließen;
    } wege[] = {
        {"Schließen", [&] { Werkzeug(*w, "Schließen"); }},
        {"Strg+F4", [] { Taste(Qt::Key_F4, Qt::ControlModifier); }},
        {"Schließbox", [&] { rahmen->close(); }},
    };
    ZelleKlicken(g, beide, 2);
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.name);
        Abgelehnt(g, u("12,3x"), weg.schließen, u("Sie haben keine gültige Zahl eingegeben!"));
        ASSERT_TRUE(rahmen) << "the window closed";
        EXPECT_TRUE(rahmen->isVisible());
    }
    testutil::Bildschirmfoto(h, u("kanten_eur_schliessen_abgelehnt"));
    {
        Testskript s;
        Taste(Qt::Key_Escape);
    }
    ASSERT_TRUE(rahmen) << "Esc in the cell closed the window";
    EXPECT_FALSE(Editor(g));
    Tippen(u("12,34"));
    {
        Testskript s;
        rahmen->close();
        Ereignisse();
    }
    EXPECT_FALSE(rahmen);
    EXPECT_TRUE(EURManuellLesen(jahr).split(u'|').contains(u("%1;1;12,34").arg(beide + unten))) << EURManuellLesen(jahr).toStdString();
}
