// The GuV/Bilanz window, driven offscreen through its named controls and tools over the books of
// the evaluation client (see Auswertungsmandant.h).
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "AbschlussTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "reports/Reportauswahl.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/fenster/EURSeite.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "testutil.h"
#include "ui/Fensterregister.h"

namespace {

// Opens the window as GuV or Bilanz and works it through its tabs, combo boxes, keys and tools,
// then reads grids, result fields and public counters. Much of it turns on two members:
// TabBerechnet marks the pages whose figures are current, and Berechnungen counts computations, so
// a test can tell a page that was reused from one computed again. Message boxes, popup menus, the
// export dialog, the chart window and the print job are answered or recorded by scripts and hooks,
// which have to be set before the action that reaches them.
class GuvBilanzFenster : public AbschlussUmgebung {
protected:
    void TearDown() override
    {
        // The hook may hold references to locals of a test that has ended, so it is dropped before
        // the next test can export.
        GuvBilanz::ExportdialogSetzen({});
        FensterregisterLeeren();
        AbschlussUmgebung::TearDown();
    }

    // The kind is set before loading. The caller owns the window, so it can still be asked for its
    // state after it was closed. The size is the starting point of the font test, which returns to
    // 1150 x 720.
    std::unique_ptr<GuvBilanz> Öffnen(bool guv)
    {
        auto f = std::make_unique<GuvBilanz>();
        f->Daten(guv);
        f->Laden();
        f->resize(1150, 720);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // A tool that does not exist counts as disabled.
    static bool Aktiv(GuvBilanz& f, const char* werkzeug)
    {
        QAction* a = f.Werkzeug(u(werkzeug));
        return a && a->isEnabled();
    }

    // Gives the text as displayed, for example "1.000,00", not the value. Rows count from 0 and
    // are turned into the bookmark CellText takes.
    static QString Zelle(TDBGrid& g, int spalte, int zeile)
    {
        return g.CellText(spalte, g.ZeilenBookmark(zeile));
    }
};

TEST_F(GuvBilanzFenster, ErsteGuVUndBilanzMitIhrenVorgaben)
{
    Testskript s;
    auto guv = Öffnen(true);
    EXPECT_TRUE(guv->Check1[3]->isChecked());
    EXPECT_FALSE(guv->Check1[0]->isChecked());
    EXPECT_EQ(guv->Hochzählfolge->currentText(), u("1, A, I"));
    EXPECT_TRUE(guv->Check1[2]->isHidden());
    EXPECT_EQ(guv->windowTitle(), u("Gewinn- u. Verlustrechnung 2024"));
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(guv->C1Tab1->isTabVisible(t)) << t;
    // The month overview is computed at once.
    EXPECT_EQ(Zelle(*guv->TDBGrid1[0], 1, 0), u("1.000,00"));
    // Rows 0 to 11 are the months, so the sum stands in row 12.
    EXPECT_EQ(Zelle(*guv->TDBGrid1[0], 0, 12), u("Summe"));
    auto bilanz = Öffnen(false);
    EXPECT_TRUE(bilanz->Check1[0]->isChecked());
    EXPECT_EQ(bilanz->Hochzählfolge->currentText(), u("A, I, 1"));
    EXPECT_FALSE(bilanz->Check1[2]->isHidden());
    int sichtbar = 0;
    for (int t = 0; t < bilanz->C1Tab1->count(); ++t)
        sichtbar += bilanz->C1Tab1->isTabVisible(t) ? 1 : 0;
    EXPECT_EQ(sichtbar, 3);
    // The options are kept per kind when the window closes.
    guv->Check1[1]->setChecked(true);
    guv->close();
    bilanz->close();
    // Both windows were open together and just the GuV's box was changed, so "1" here and "0" for
    // the Bilanz show that neither overwrites the other. The default "x" would reveal a key that
    // was never written.
    EXPECT_EQ(IniLesen(QString(), u("GuV"), u("OhneNullUnterdrückung"), u("x")), u("1"));
    EXPECT_EQ(IniLesen(QString(), u("Bilanz"), u("OhneNullUnterdrückung"), u("x")), u("0"));
    EXPECT_EQ(IniLesen(QString(), u("Bilanz"), u("MitABWert"), u("x")), u("1"));
}

TEST_F(GuvBilanzFenster, WerkzeugeUndNachweistippJeSeite)
{
    Testskript s;
    auto f = Öffnen(true);
    // The pages are visited out of order, so the state of a tool cannot simply be left over from
    // its neighbour. The row of page 1 stands last because the checks after the loop read that
    // page. A null text means that the page has no proof and its tip is not compared.
    const struct {
        int seite;
        bool grafik, nachweis;
        const char* thema;
    } fälle[] = {{2, false, true, "die aktuelle Gliederung"}, {0, true, false, nullptr}, {3, false, true, "das EÜR-Formular"},
                 {4, true, true, "die Kategorien-Auswertung"}, {1, true, false, nullptr}};
    for (const auto& c : fälle) {
        f->C1Tab1->setCurrentIndex(c.seite);
        QApplication::processEvents();
        EXPECT_EQ(Aktiv(*f, "Grafik"), c.grafik) << c.seite;
        EXPECT_EQ(Aktiv(*f, "KontenNachweis"), c.nachweis) << c.seite;
        if (c.thema) {
            EXPECT_EQ(f->Werkzeug(u("KontenNachweis"))->toolTip(), u("Kontennachweis für ") + u(c.thema) + u(" ausgeben"));
        }
    }
    // Page 1 shows the sides and the results.
    EXPECT_EQ(f->TDBGrid1[1]->Caption(), u("Aufwand"));
    EXPECT_EQ(f->TDBGrid1[2]->Caption(), u("Erlös"));
    // Field 1 holds the result of the year and field 0 that of the previous year. With the
    // 1.700,00 in the revenue footer below, 1.100,00 leaves 600,00 of expense.
    EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Euro(1100));
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Euro(300));
    EXPECT_EQ(f->TDBGrid1[2]->Columns(2).FooterText, u("1.700,00"));
    // Back to a computed page: no new computation.
    const int vorher = f->Berechnungen;
    // The loop has computed both pages and no option has changed since, so going back and forth
    // must leave the counter alone.
    f->C1Tab1->setCurrentIndex(0);
    f->C1Tab1->setCurrentIndex(1);
    EXPECT_EQ(f->Berechnungen, vorher);
    // A Bilanz charts on pages 0 and 1 only.
    auto b = Öffnen(false);
    for (int seite : {0, 1, 2}) {
        b->C1Tab1->setCurrentIndex(seite);
        EXPECT_EQ(Aktiv(*b, "Grafik"), seite != 2) << seite;
    }
}

TEST_F(GuvBilanzFenster, ZeitraumZiehtDenVonMonatMitEinerBerechnung)
{
    Testskript s;
    auto f = Öffnen(true);
    f->C1Tab1->setCurrentIndex(1);
    // Index 2 is March, as the lists count from 0 and AuswertungBisMonat from 1. Events are
    // processed before the counter is read, so the computation of this step is not counted with
    // the next one.
    f->Zeitraum[1]->setCurrentIndex(2);
    QApplication::processEvents();
    const int vorher = f->Berechnungen;
    f->Zeitraum[0]->setCurrentIndex(5);
    QApplication::processEvents();
    // June as first month would lie after March as last month, so the first month is drawn back to
    // March, index 2.
    EXPECT_EQ(f->Zeitraum[0]->currentIndex(), 2);
    // The first month's list changes twice here, to June and then back to March. A handler that
    // computed on each change would count two.
    EXPECT_EQ(f->Berechnungen, vorher + 1);
    EXPECT_FALSE(f->Check1[0]->isEnabled());
    EXPECT_EQ(f->AuswertungVonMonat, 3);
    EXPECT_EQ(f->AuswertungBisMonat, 3);
    // March alone: 8300 300 and 8400 200 earned, nothing spent.
    EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Euro(500));
}

TEST_F(GuvBilanzFenster, TastenWirkenEinmal)
{
    Testskript s;
    auto f = Öffnen(true);
    // Visiting the listing first marks it as computed; without that, the cleared mark after F7
    // would prove nothing.
    f->C1Tab1->setCurrentIndex(1);
    f->C1Tab1->setCurrentIndex(0);
    TDBGrid* g = f->TDBGrid1[0];
    g->setFocus();
    QApplication::processEvents();
    // F7 marks the listing only; the page shown stays.
    int vorher = f->Berechnungen;
    QTest::keyClick(g, Qt::Key_F7);
    EXPECT_TRUE(f->KontoListeTauschen);
    EXPECT_FALSE(f->TabBerechnet[1]);
    EXPECT_TRUE(f->TabBerechnet[0]);
    EXPECT_EQ(f->Berechnungen, vorher);
    // Ctrl+R marks all and computes the page shown once.
    QTest::keyClick(g, Qt::Key_R, Qt::ControlModifier);
    // The mark of page 0 was still set, so the computation comes from Ctrl+R itself; a key handled
    // by both grid and window would count two.
    EXPECT_EQ(f->Berechnungen, vorher + 1);
    EXPECT_FALSE(f->TabBerechnet[4]);
    // With the listing shown, F7 swaps its sides exactly once.
    f->C1Tab1->setCurrentIndex(1);
    const QString links = f->TDBGrid1[1]->Caption();
    f->TDBGrid1[1]->setFocus();
    QTest::keyClick(f->TDBGrid1[1], Qt::Key_F7);
    // A swap done twice would restore the old caption, so a different caption means an odd number
    // of swaps. The result stays 1.100,00, as it is revenue less expense whichever side stands
    // left.
    EXPECT_NE(f->TDBGrid1[1]->Caption(), links);
    EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Euro(1100));
    // Esc in a grid closes the window.
    QTest::keyClick(f->TDBGrid1[1], Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(f->isVisible());
}

// A request that arrives while a page is computed runs once after it, never inside it.
TEST_F(GuvBilanzFenster, AnforderungWaehrendDerBerechnungWirdNachgeholt)
{
    Testskript s;
    auto f = Öffnen(true);
    int während = 0;
    // The call is queued before the page changes and waits until events are processed. It clears
    // the marks first, since a request for a page already marked as computed would have nothing to
    // do.
    QMetaObject::invokeMethod(
        f.get(),
        [&] {
            ++während;
            f->TabBerechnet = {};
            f->AnzeigeBerechnen();
        },
        Qt::QueuedConnection);
    const int vorher = f->Berechnungen;
    f->C1Tab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(während, 1);
    // One computation belongs to the page change and one to the queued request. Two rows and
    // 1.100,00 below show that the second run replaced the figures of the first and did not add to
    // them.
    EXPECT_EQ(f->Berechnungen, vorher + 2);
    EXPECT_TRUE(f->TabBerechnet[1]);
    EXPECT_EQ(f->TDBGrid1[1]->ZeilenAnzahl(), 2);
    EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Euro(1100));
}

// The assignments of the form cover its whole year, whatever months another page left.
TEST_F(GuvBilanzFenster, ZuweisungenMitDemMonatsbereichDesFormulars)
{
    // Both callbacks note the month range they find in the window at the time of the call.
    std::vector<std::pair<int, int>> bereiche;
    int berechnet = 0;
    Formularseite seite;
    seite.ZuweisungenÄndern = [&](GuvBilanz& g) { bereiche.emplace_back(g.AuswertungVonMonat, g.AuswertungBisMonat); };
    seite.Berechnen = [&](GuvBilanz& g) {
        ++berechnet;
        bereiche.emplace_back(g.AuswertungVonMonat, g.AuswertungBisMonat);
    };
    const Formularseite vorher = FormularseiteAnschließen(seite);
    Testskript s;
    auto f = Öffnen(true);
    f->C1Tab1->setCurrentIndex(1);
    // The listing is left at March to May, a range the form must not take over.
    f->Zeitraum[1]->setCurrentIndex(4);
    f->Zeitraum[0]->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(f->AuswertungVonMonat, 3);
    // Drops whatever was noted while the window was opened and the period set.
    bereiche.clear();
    f->Command1_Click(0);
    // Two entries and one computation mean one call of each callback, both with months 1 to 12 in
    // place of 3 to 5.
    EXPECT_EQ(bereiche, (std::vector<std::pair<int, int>>{{1, 12}, {1, 12}}));
    EXPECT_EQ(berechnet, 1);
    // The callbacks refer to locals of this test, so the earlier page has to be back before they
    // go out of scope. The checks above are EXPECTs, which do not return early, so this line is
    // reached.
    FormularseiteAnschließen(vorher);
}

TEST_F(GuvBilanzFenster, HilfeUndEingabetaste)
{
    Testskript s;
    auto f = Öffnen(true);
    // The count is compared with its value before the key, so earlier help calls do not matter.
    const int hilfen = HilfeAufrufe();
    f->TDBGrid1[0]->setFocus();
    QTest::keyClick(f->TDBGrid1[0], Qt::Key_F1);
    EXPECT_EQ(HilfeAufrufe(), hilfen + 1);
    EXPECT_EQ(LetzterHilfekontext(), 220);
    f->Zeitraum[0]->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->Zeitraum[0], Qt::Key_Return);
    // Return moves on from the list like a field of a form and leaves the chosen month, index 0,
    // as it was.
    EXPECT_FALSE(f->Zeitraum[0]->hasFocus());
    EXPECT_EQ(f->Zeitraum[0]->currentIndex(), 0);
}

TEST_F(GuvBilanzFenster, EscapeInJedemGitterSchliesst)
{
    // Each row pairs a page with a grid on it. The window is opened anew for each, because Esc has
    // closed the one before.
    const struct {
        int seite, gitter;
    } fälle[] = {{0, 0}, {1, 2}, {2, 4}, {4, 7}};
    for (const auto& c : fälle) {
        Testskript s;
        auto f = Öffnen(true);
        f->C1Tab1->setCurrentIndex(c.seite);
        QApplication::processEvents();
        TDBGrid* g = f->TDBGrid1[size_t(c.gitter)];
        g->setFocus();
        QApplication::processEvents();
        QTest::keyClick(g, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(f->isVisible()) << c.gitter;
    }
}

TEST_F(GuvBilanzFenster, KontextmenueBlendetDieSymbolleisteAus)
{
    Testskript s;
    auto f = Öffnen(true);
    // Answer 2 picks the entry that toggles the tool bar and 0 picks nothing. The steps run on one
    // window: hidden, still hidden after a menu without a choice, then shown again.
    const struct {
        int antwort;
        bool sichtbar;
    } schritte[] = {{2, false}, {0, false}, {2, true}};
    for (const auto& c : schritte) {
        // The script must exist before the mouse button is released, since the menu takes its
        // answer from it. Each step has a script of its own, so exactly one menu is counted.
        Popupskript p({c.antwort});
        QTest::mouseRelease(f->C1Elastic1[1], Qt::RightButton);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(f->ActiveBar21->isVisible(), c.sichtbar) << c.antwort;
    }
    Popupskript p({0});
    QTest::mouseRelease(f->C1Elastic1[1], Qt::RightButton);
    ASSERT_EQ(p.gezeigt().size(), 1u);
    // Entry 1 counts from 0 and is the one chosen by answer 2. Its text follows the state: with
    // the bar visible again it offers to hide it.
    EXPECT_EQ(p.gezeigt()[0].einträge.value(1), u("Symbolleiste ausblenden;;;0"));
}

TEST_F(GuvBilanzFenster, GrafikExportUndRechte)
{
    Testskript s;
    Diagrammdaten gezeichnet;
    int grafiken = 0;
    // The factory keeps the data handed to the chart and returns no window, so the figures can be
    // checked without drawing.
    FensterfabrikRegistrieren(u("Grafik1"), [&](const Fensteraufruf& a) -> QWidget* {
        gezeichnet = DiagrammdatenAusAufruf(a.Daten);
        ++grafiken;
        return nullptr;
    });
    auto f = Öffnen(true);
    // The chart takes the column the cursor is in: column 4, the share, and therefore a single
    // series.
    f->TDBGrid1[0]->SetCol(4);
    f->ActiveBar21_ToolClick(u("Grafik"));
    ASSERT_EQ(grafiken, 1);
    ASSERT_EQ(gezeichnet.Spalten(), 1);
    EXPECT_EQ(gezeichnet.Beschriftung(0, 1), u("Prozentanteil"));
    // January has 1.000 of the year's 1.100, a share of 90,909 %.
    EXPECT_NEAR(*gezeichnet.Zahl(1, 1), 100.0 * 1000 / 1100, 1e-3);

    auto b = Öffnen(false);
    b->C1Tab1->setCurrentIndex(1);
    QString kontext;
    int spalten = 0, zeilen = 0;
    GuvBilanz::ExportdialogSetzen([&](const QString& k, const Exportgitter& g, QWidget*) {
        kontext = k;
        spalten = int(g.Überschriften.size());
        // -1 stands for an export without an array and cannot be mistaken for an empty one with 0
        // rows.
        zeilen = g.Array ? g.Array->Count(1) : -1;
    });
    b->ActiveBar21_ToolClick(u("Export"));
    EXPECT_EQ(kontext, u("BILKonten-Auflistung"));
    EXPECT_EQ(zeilen, 4);
    EXPECT_EQ(spalten, b->LetztesKontenfeld + 6);

    // Without the rights the year and the chart change nothing.
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    // All rights are granted and then one is taken away at a time, so a refusal can come only from
    // that one: 99 for the change of year, 100 for the chart.
    m.Benutzerrechte.fill(true);
    for (int recht : {99, 100}) {
        m.Benutzerrechte[size_t(recht)] = false;
        // Answers the one message of the refusal with OK. It lives for one pass, so its count
        // starts at zero for each right.
        Testskript t({vbOK});
        b->ActiveBar21_ToolClick(recht == 99 ? u("Jahr + 1") : u("Grafik"));
        ASSERT_EQ(t.gezeigt().size(), 1u) << recht;
        EXPECT_TRUE(t.gezeigt()[0].text.startsWith(u("Diese Aktion ist über die Benutzerverwaltung")));
        // Given back before the next pass; the change of year after the loop needs right 99 as
        // well.
        m.Benutzerrechte[size_t(recht)] = true;
    }
    EXPECT_EQ(b->Auswertungsjahr, 2024);
    EXPECT_EQ(grafiken, 1);
    // With it the year moves and every page is computed anew.
    b->ActiveBar21_ToolClick(u("Jahr + 1"));
    EXPECT_EQ(b->Auswertungsjahr, 2025);
    EXPECT_EQ(b->windowTitle(), u("Bilanz 2025"));
    // The new year makes the figures of both pages stale, but just the page shown, the listing, is
    // computed at once. Page 0 stays unmarked until it is visited.
    EXPECT_FALSE(b->TabBerechnet[0]);
    EXPECT_TRUE(b->TabBerechnet[1]);
}

TEST_F(GuvBilanzFenster, DoppelklickAufKategorieWeistNurSieNach)
{
    // A second revenue account whose number also starts with 8, so the filter on "KontoNr=8" below
    // can tell one proved category from two.
    KontoAnlegen({"8500", "Provisionen", "E", "G", "E", 0, 0});
    Wert("8500", 2024, 1, Currency(), Euro(100));
    Kategorie("Provisionen", "GE", 1, {"8500"});
    Kategorie("Umsätze", "GE", 2, {"8400"});
    Programm().ReportVerzeichnis = dir.path();
    Programm().DruckmodulVersion = ReportengineVersion;
    DruckParameter() = Druckparameter{};
    // An empty project file is enough here, as the recording job set below takes the print calls
    // in place of a real one.
    ASSERT_TRUE(testutil::writeFile(dir.file(u("KategorienKontennachweis.LST")), QByteArray()));
    auto aufzeichnung = std::make_unique<Reportaufzeichnung>();
    // The ownership moves to the print layer two lines on, so this plain pointer is the way to the
    // recording. It is valid until the former job is put back.
    Reportaufzeichnung* job = aufzeichnung.get();
    auto vorher = DruckjobSetzen(std::move(aufzeichnung));
    auto dialog = DruckdialogSetzen([](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 1;
        // Takes the project the dialog has preselected, or the first one when the selection is
        // negative.
        z.Eintrag = z.Einträge.value(std::max(0, z.Auswahl));
    });
    Testskript s;
    auto f = Öffnen(true);
    f->C1Tab1->setCurrentIndex(4);
    QApplication::processEvents();
    TDBGrid* erlös = f->TDBGrid1[8];
    ASSERT_EQ(erlös->ZeilenAnzahl(), 2);
    // Rows count from 0, so this is the second category, Umsätze with 8400; a proof that always
    // took the first one would show 8500.
    erlös->SetRow(1);
    f->TDBGrid1_DblClick(8);
    const QStringList erste = job->Aufrufe;
    // The recording goes on across prints. Without clearing it, the second list would also hold
    // the calls of the double click.
    job->Aufrufe.clear();
    f->ActiveBar21_ToolClick(u("KontenNachweis"));
    const QStringList zweite = job->Aufrufe;
    // Dialog and job are put back before the checks, which work on the copied lists, as the
    // recording no longer belongs to this test afterwards.
    DruckdialogSetzen(std::move(dialog));
    DruckjobSetzen(std::move(vorher));
    EXPECT_TRUE(erste.contains(u("DefineVariableExt KategorieKontennachweis.Einzelnachweis=Wahr [2000000]"))) << erste.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(erste.filter(u("DefineFieldExt KontoNr=8")), QStringList({u("DefineFieldExt KontoNr=8400 [10000000]")})) << erste.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(zweite.contains(u("DefineVariableExt KategorieKontennachweis.Einzelnachweis=Falsch [2000000]")));
    // Started by the tool, the proof covers both categories, 8500 and 8400. The restriction set by
    // the double click must not last, hence also the -1 below.
    EXPECT_EQ(zweite.filter(u("DefineFieldExt KontoNr=8")).size(), 2);
    EXPECT_EQ(f->NachweisKategorieNr, -1);
    // The array has a slot without a grid, so code that walks through it has to test for null.
    EXPECT_EQ(f->TDBGrid1[9], nullptr);
}

TEST_F(GuvBilanzFenster, Bildschirmfotos)
{
    Testskript s;
    Kategorie("Umsätze", "GE", 1, {"8400", "8300"});
    Kategorie("Raumkosten", "GA", 1, {"4210"});
    {
        // The outline database is closed before its outline is named in the settings and the
        // window is opened.
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        StandardGliederungAnlegen(true, true, u("Standard"), *g);
        g->Close();
        ASSERT_TRUE(EinstellungSchreiben(u("GliederungNameGuV"), u("Standard")));
    }
    // The form page as the program attaches it, with the delivered line texts.
    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    EURSeiteInstallieren();
    auto f = Öffnen(true);
    const char* namen[] = {"GuvBilanz_GuV_0_Schnelluebersicht", "GuvBilanz_GuV_1_Konten", "GuvBilanz_GuV_2_Gliederung",
                           "GuvBilanz_GuV_3_EUR", "GuvBilanz_GuV_4_Kategorien"};
    for (int seite = 0; seite < 5; ++seite) {
        f->C1Tab1->setCurrentIndex(seite);
        QApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u(namen[seite])).isEmpty());
    }
    EXPECT_GT(f->TDBGrid1[7]->ZeilenAnzahl(), 0);
    // The form has as many rows as the year's form has lines, whether they carry amounts or not.
    EXPECT_EQ(f->TDBGrid1[5]->ZeilenAnzahl(), EURZeilenanzahl(2024));
    f->close();
    // The form page and the variable are set in this test alone, and the fixture's TearDown does
    // not undo them, so it is done here after the GuV has closed.
    FormularseiteAnschließen({});
    qunsetenv("QZBUCH_SHARE");
    auto b = Öffnen(false);
    b->C1Tab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(b->TDBGrid1[1]->ZeilenAnzahl(), 2);
    EXPECT_FALSE(testutil::Bildschirmfoto(b.get(), u("GuvBilanz_Bilanz_1_Konten")).isEmpty());
}

TEST_F(GuvBilanzFenster, BilderDerSeitenUndDesFensters)
{
    Testskript s;
    // Emptied first, so that a name found at the end was asked for by this window.
    UnbekannteBildnamenLeeren();
    auto f = Öffnen(true);
    for (int seite = 0; seite < 5; ++seite)
        EXPECT_FALSE(f->C1Tab1->tabIcon(seite).isNull()) << seite;
    EXPECT_FALSE(f->windowIcon().isNull());
    // These two buttons show a picture and no text; a missing picture would leave them blank.
    for (int i : {1, 4}) {
        EXPECT_FALSE(f->Command1[size_t(i)]->icon().isNull()) << i;
        EXPECT_TRUE(f->Command1[size_t(i)]->text().isEmpty()) << i;
    }
    EXPECT_TRUE(UnbekannteBildnamen().isEmpty()) << UnbekannteBildnamen().join(u' ').toStdString();
}

// With "Variable Schriftgrößen" the grids, pages and period lists follow the window's height;
// without it every control takes the program font, whatever the size.
TEST_F(GuvBilanzFenster, SchriftenFolgenDerFenstergroesseOderDerProgrammschrift)
{
    Testskript s;
    Programm().Programmschrift = Schriftangabe{u("DejaVu Serif"), 13, false};
    for (const bool variabel : {false, true}) {
        ::Optionen().VariableFontGröße = variabel;
        auto f = Öffnen(true);
        f->C1Tab1->setCurrentIndex(1);
        QApplication::processEvents();
        const double vorher = f->TDBGrid1[1]->font().pointSizeF();
        f->resize(1150, 1100);
        QApplication::processEvents();
        const double nachher = f->TDBGrid1[1]->font().pointSizeF();
        if (variabel) {
            // The height grows from 720 to 1100, about 1.5 times. The check asks for a factor of
            // 1.2, which leaves room for rounding and limits.
            EXPECT_GT(nachher, vorher * 1.2);
            EXPECT_EQ(f->TDBGrid1[1]->horizontalHeader()->font().pointSizeF(), nachher);
            EXPECT_EQ(f->Zeitraum[0]->font().pointSizeF(), nachher);
            EXPECT_EQ(f->C1Elastic1[4]->font().pointSizeF(), nachher);
            f->resize(1150, 720);
            QApplication::processEvents();
            // Back at the first height the first size must return. Scaling the current font at
            // each resize instead of deriving it from the height would let errors add up.
            EXPECT_NEAR(f->TDBGrid1[1]->font().pointSizeF(), vorher, 0.01);
        } else {
            // The program font has 13 points, and the size must be the same before and after the
            // window grew.
            EXPECT_EQ(nachher, 13);
            EXPECT_EQ(vorher, 13);
            EXPECT_EQ(f->TDBGrid1[1]->font().family(), u("DejaVu Serif"));
            EXPECT_EQ(f->Zeitraum[1]->font().family(), u("DejaVu Serif"));
            EXPECT_EQ(f->Check1[3]->font().pointSizeF(), 13);
        }
        f->close();
    }
}

}  // namespace
