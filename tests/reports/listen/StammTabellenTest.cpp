// The list window offscreen, through its named controls and tools: every list type on the
// evaluation client (caption, help id, tools, rows, a picture each), the options it keeps between
// sessions, the first-activation rules, a failing statement and the batch column of the journal.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "../evaluation/AuswertungTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Fensterregister.h"
#include "ui/Nachschlagen.h"
#include "ui/Rechner.h"
#include "ui/clsGrid.h"

namespace {

class Listenfenster : public AuswertungUmgebung {
protected:
    std::unique_ptr<StammTabellen> Öffnen(int16_t art)
    {
        auto f = std::make_unique<StammTabellen>();
        f->Daten(art);
        f->resize(1100, 650);
        f->show();
        QApplication::processEvents();
        return f;
    }

    static QStringList Werkzeuge(StammTabellen& f)
    {
        QStringList namen;
        for (QAction* a : f.Band->actions())
            namen << (a->isSeparator() ? QString() : a->objectName());
        return namen;
    }

    static long Zeilen(TDBGrid* g) { return g->ZeilenAnzahl(); }
};

TEST_F(Listenfenster, EveryListTypeOpensWithItsCaptionHelpToolsAndRows)
{
    // Record lists: caption and whether the evaluation client has rows for them. Computed lists
    // take caption and rows from their computation.
    struct Fall {
        int16_t art;
        const char* titel;
        bool zeilen;
    };
    const Fall fälle[] = {
        {401, "Konten-Liste", true},   {402, "Vorlagen-Liste", false},  {403, "Anlagen-Liste", false},
        {404, "Journal-Liste", true},  {405, "EG-Liste", false},        {706, "Summen- u. Saldenliste 2024", true},
        {707, "Kontenaufteilung 2024", true}, {801, "Hochzählautomatik", true}, {806, "Stapelbuchungen", false},
        {807, "GWG-Liste", false},     {7002, "Buchungshistorie 2024", false},
    };
    for (const Listentyp& typ : Listentypen()) {
        const int16_t art = typ.Code;
        SCOPED_TRACE(art);
        Testskript s;
        auto f = Öffnen(art);
        const Fall* fall = nullptr;
        for (const Fall& x : fälle)
            if (x.art == art)
                fall = &x;
        ASSERT_EQ(fall == nullptr, typ.Berechnet);
        TDBGrid* grid = typ.Berechnet ? f->TDBGrid2 : f->TDBGrid1;
        const bool zeilen = fall ? fall->zeilen : f->Ergebnis().Auswertungsdaten.Count(1) > 0 && f->Ergebnis().Auswertungsdaten.UpperBound(1) > 0;
        if (fall) {
            EXPECT_EQ(f->windowTitle(), u(fall->titel));
        } else {
            EXPECT_EQ(f->windowTitle(), f->Ergebnis().Caption.isEmpty() ? u(typ.Listenname) : f->Ergebnis().Caption);
            EXPECT_EQ(Zeilen(grid), long(f->Ergebnis().Auswertungsdaten.Count(1)));
        }
        EXPECT_EQ(f->HelpContextID(), typ.Hilfe);
        QStringList erwartet;
        for (const QString& e : Werkzeugtext(art).split(u'|'))
            erwartet << e.section(u';', 0, 0);
        EXPECT_EQ(Werkzeuge(*f), erwartet);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE((typ.Berechnet ? f->TDBGrid1 : f->TDBGrid2)->isVisible());
        if (fall) {
            EXPECT_EQ(Zeilen(grid) > 0, zeilen);
        }
        // Tools follow the rows; "Schließen" stays.
        if (QAction* d = f->Werkzeug(QStringLiteral("Drucken"))) {
            EXPECT_EQ(d->isEnabled(), zeilen);
        }
        EXPECT_TRUE(f->Werkzeug(QString::fromUtf8("Schließen"))->isEnabled());
        testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_%1").arg(art));
        f->close();
    }
}

TEST_F(Listenfenster, TheLastColumnOfAComputedListShowsItsHeadingWhole)
{
    for (int16_t art : {int16_t(705), int16_t(709)}) {
        SCOPED_TRACE(art);
        auto f = Öffnen(art);
        TDBGrid* g = f->TDBGrid2;
        int letzte = -1;
        for (int k = 0; k < g->SpaltenAnzahl(); ++k)
            if (g->Columns(k).Visible)
                letzte = k;
        ASSERT_GE(letzte, 0);
        const QString kopf = g->Columns(letzte).Caption;
        ASSERT_FALSE(kopf.isEmpty());
        EXPECT_GE(twips::ZuPixel(g->Columns(letzte).Width), g->fontMetrics().horizontalAdvance(kopf) + 8) << kopf.toStdString();
        f->close();
    }
}

TEST_F(Listenfenster, ClosingStoresTheKeptOptions)
{
    {
        auto f = Öffnen(705);
        f->Combo1[0]->setCurrentIndex(3);
        f->Combo1[1]->setCurrentIndex(5);
        f->close();
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung705")), QStringLiteral("4,6"));
    {
        auto f = Öffnen(705);
        EXPECT_EQ(f->Combo1[0]->currentIndex(), 3);
        EXPECT_EQ(f->Combo1[1]->currentIndex(), 5);
        f->close();
    }
    // The account split stored as "USt-Kennziffer" opens as 708 and stores under 707.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("Kontenaufteilung"), QStringLiteral("1")));
    {
        auto f = Öffnen(707);
        EXPECT_EQ(f->Zustand().Listenart, 708);
        EXPECT_EQ(f->SSDBOptSet1[0]->Value(), 1);
        EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("KontenaufteilungUSt"));
        EXPECT_EQ(f->HelpContextID(), 260);
        EXPECT_EQ(Zeilen(f->TDBGrid1), 2);   // 1576 and 1776
        f->Combo1[0]->setCurrentIndex(1);
        f->close();
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung707")), QStringLiteral("2,12"));
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("KontenAuswertung708")).isEmpty());
    // The print form of the UStVA under its key with a "|" in it; the year comes back as "Jahr ".
    {
        auto f = Öffnen(710);
        f->SSDBOptSet1[0]->SetValue(2);
        f->Combo1[0]->setCurrentIndex(16);
        f->close();
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("Ausdruck|KontenlistenUStVAAusdruck")), QStringLiteral("2"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung710")), QStringLiteral("1,12"));
    {
        auto f = Öffnen(710);
        EXPECT_EQ(f->Combo1[0]->currentText(), QStringLiteral("Jahr "));
        EXPECT_EQ(f->SSDBOptSet1[0]->Value(), 2);
        f->Combo1[0]->setCurrentIndex(13);
        f->close();
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung710")), QStringLiteral("4,6"));
    // The account kind of the yearly turnover in QZBUCH.INI, section = caption.
    {
        auto f = Öffnen(702);
        f->Combo1[0]->setCurrentIndex(1);
        f->close();
    }
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("Jahresumsatz"), QStringLiteral("Kontoart"), QString()), QStringLiteral("1"));
    auto f = Öffnen(702);
    EXPECT_EQ(f->Combo1[0]->currentIndex(), 1);
}

TEST_F(Listenfenster, OfficialFormForcesTheVatNumberGrouping)
{
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("EGJournalAmtlichesFormular"), QStringLiteral("1")));
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontenAuswertung405"), QStringLiteral("13")));
    auto f = Öffnen(405);
    EXPECT_TRUE(f->Check1[0]->isChecked());
    EXPECT_EQ(f->Combo1[1]->currentIndex(), 1);
    EXPECT_FALSE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Combo1[0]->currentIndex(), 13);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("EG-Journal-Gruppierung1"));
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("ZMAmtlichesFormular"));
    // First quarter 2024: ATU1 with the January booking only.
    ASSERT_EQ(Zeilen(f->TDBGrid1), 1);
    f->Combo1[0]->setCurrentIndex(0);
    EXPECT_EQ(Zeilen(f->TDBGrid1), 1);
    testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_405_AmtlichesFormular"));
    f->close();
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung405")), QStringLiteral("0"));
}

TEST_F(Listenfenster, FailingStatementShowsTheMessageAndNoRows)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Filtervorlagen"),
                            {{QStringLiteral("Suchname"), Variant(QStringLiteral("Nur Bank"))},
                             {QStringLiteral("SQLBefehl"), Variant(QStringLiteral("Ausgangskonto = '1200'"))},
                             {QStringLiteral("Tabelle"), Variant(QStringLiteral("Journal"))}});
    testutil::ZeileEinfügen(db(), QStringLiteral("Filtervorlagen"),
                            {{QStringLiteral("Suchname"), Variant(QStringLiteral("Fremd"))},
                             {QStringLiteral("SQLBefehl"), Variant(QStringLiteral("Belegnummer IN (SELECT Wert FROM Einstellungen)"))},
                             {QStringLiteral("Tabelle"), Variant(QStringLiteral("Journal"))}});
    auto f = Öffnen(404);
    ASSERT_EQ(f->NrSuchvorlage->count(), 3);
    EXPECT_EQ(f->NrSuchvorlage->itemText(0), QStringLiteral("Keine Suchanfrage ausgewählt"));
    const long alle = Zeilen(f->TDBGrid1);
    EXPECT_EQ(alle, 8);   // the six bookings of 2024, one of them with three lines
    // The stored template runs as the user's statement over the journal.
    f->NrSuchvorlage->setCurrentIndex(2);
    emit f->NrSuchvorlage->activated(2);
    EXPECT_EQ(Zeilen(f->TDBGrid1), alle);
    {
        Testskript s({vbOK});
        f->NrSuchvorlage->setCurrentIndex(1);
        emit f->NrSuchvorlage->activated(1);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        const QString text = s.gezeigt()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler beim Ermitteln der Daten!\rNr: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\rBeschreibung: ")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r") + f->Zustand().AbfrageSQL));
    }
    EXPECT_EQ(Zeilen(f->TDBGrid1), 0);
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Drucken"))->isEnabled());
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    // Delete clears the choice and the rows come back.
    f->NrSuchvorlage->setFocus();
    QTest::keyClick(f->NrSuchvorlage, Qt::Key_Delete);
    EXPECT_EQ(f->NrSuchvorlage->currentIndex(), 0);
    EXPECT_EQ(Zeilen(f->TDBGrid1), alle);
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Drucken"))->isEnabled());
}

TEST_F(Listenfenster, JournalShowsTheBatchAndFollowsItsOptions)
{
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr = 2"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 3"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET Belegnummer = 'R00' & LfdNr"), dao::dbFailOnError);
    auto f = Öffnen(404);
    TDBGrid* g = f->TDBGrid1;
    const int spalte = g->SpaltenIndex(QStringLiteral("StapelNr"));
    ASSERT_GE(spalte, 0);
    QStringList texte;
    for (long r = 0; r < g->ZeilenAnzahl(); ++r)
        texte << g->CellText(spalte, g->ZeilenBookmark(r));
    EXPECT_TRUE(texte.contains(QStringLiteral("Offen(3)")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Zu")));
    // The period list sets the dates; a number range narrows the rows.
    EXPECT_EQ(Zeilen(g), 8);   // 2024: six bookings, one with three lines
    f->Combo1[0]->setCurrentIndex(3);   // March
    EXPECT_EQ(f->VonBisDatum[0]->Value().toDate(), Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(f->VonBisDatum[1]->Value().toDate(), Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(Zeilen(g), 4);
    f->NrVonBis->setFocus();
    f->NrVonBis->setText(QStringLiteral("R004"));
    f->TDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Zeilen(g), 3);
    // A grouping lays the grid out anew and the tool "Belegdruck" stays off in it.
    f->NrVonBis->clear();
    f->Combo1[1]->setCurrentIndex(2);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("Journal-Gruppierung2"));
    EXPECT_GE(g->SpaltenIndex(QStringLiteral("KostenNr")), 0);
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Belegdruck"))->isEnabled());
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_404_Gruppierung2"));
    f->Combo1[1]->setCurrentIndex(0);
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Belegdruck"))->isEnabled());
}

TEST_F(Listenfenster, TrialBalanceWithMonthColumnsAndTheBatchList)
{
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("SusaAnzeige"), QStringLiteral("1")));
    auto f = Öffnen(706);
    EXPECT_TRUE(f->Zustand().SusaMonatswerte);
    TDBGrid* g = f->TDBGrid1;
    const int monat = g->SpaltenIndex(QStringLiteral("MonatswertSoll"));
    ASSERT_GE(monat, 0);
    EXPECT_EQ(g->Columns(monat).Caption, QStringLiteral("Dezember\r\nSoll"));
    // Back to the plain form: the single-month columns go.
    f->SSDBOptSet1[0]->SetValue(0);
    emit f->SSDBOptSet1[0]->Click(0);
    EXPECT_FALSE(f->Zustand().SusaMonatswerte);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("Summen- u. Saldenliste"));
    EXPECT_TRUE(g->SpaltenIndex(QStringLiteral("MonatswertSoll")) < 0 || !g->Columns(g->SpaltenIndex(QStringLiteral("MonatswertSoll"))).Visible);
    f->close();

    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (2, 5)"), dao::dbFailOnError);
    auto b = Öffnen(806);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 0);   // "Kein Stapel": no closed batch
    EXPECT_FALSE(b->Werkzeug(QStringLiteral("Abschluss"))->isEnabled());
    b->Sonderzahlung->SetValue(Variant(3));
    b->SSDBOptSet1[0]->SetValue(2);
    emit b->SSDBOptSet1[0]->Click(2);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 2);
    EXPECT_TRUE(b->Werkzeug(QStringLiteral("Abschluss"))->isEnabled());
    b->SSDBOptSet1[0]->SetValue(1);
    emit b->SSDBOptSet1[0]->Click(1);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 8);
    testutil::Bildschirmfoto(b.get(), QStringLiteral("Liste_806_AlleStapel"));
}

TEST_F(Listenfenster, DoubleClickOpensTheBookingOfTheBookingYearOnly)
{
    std::vector<int> geöffnet;
    FensterfabrikRegistrieren(QStringLiteral("Buchungsmaske"), [&](const Fensteraufruf& a) -> QWidget* {
        geöffnet.push_back(a.Daten.toInt());
        return nullptr;
    });
    auto f = Öffnen(404);
    // All bookings: the free period from 2023 on.
    f->VonBisDatum[0]->SetValue(Variant(Date::fromYmd(2023, 1, 1)));
    f->Combo1[0]->setCurrentIndex(17);
    ASSERT_EQ(Zeilen(f->TDBGrid1), 11);
    const int nummer = f->TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr"));
    ASSERT_GE(nummer, 0);
    for (long r = 0; r < Zeilen(f->TDBGrid1); ++r) {
        const int lfdNr = int(f->TDBGrid1->CellValue(nummer, r).toDouble());
        if (lfdNr != 7 && lfdNr != 1)
            continue;
        f->TDBGrid1->SetRow(r);
        Testskript s(lfdNr == 7 ? std::vector<int>{vbOK} : std::vector<int>{});
        emit f->TDBGrid1->DblClick();
        if (lfdNr == 7) {
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_EQ(s.gezeigt()[0].text, u("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr 2024 erfolgen!"));
        }
    }
    EXPECT_EQ(geöffnet, std::vector<int>{1});
    // Grouped rows open nothing.
    f->Combo1[1]->setCurrentIndex(2);
    f->TDBGrid1->SetRow(0);
    emit f->TDBGrid1->DblClick();
    EXPECT_EQ(geöffnet.size(), 1u);
    FensterregisterLeeren();
}

TEST_F(Listenfenster, NewMonthsEmptyTheFilterBarOfTheGridInUse)
{
    auto f = Öffnen(710);
    TDBGrid* g = f->TDBGrid2;
    ASSERT_GT(g->SpaltenAnzahl(), 1);
    g->FilterTextSetzen(1, QStringLiteral("Vor"));
    f->GridNeuSelektArray->FilterGeaendert();
    f->Combo1[0]->setCurrentIndex(2);
    EXPECT_TRUE(f->Zustand().GridFilterText.isEmpty());
    EXPECT_TRUE(g->Columns(1).FilterText.isEmpty());
    EXPECT_EQ(f->Zustand().MonatVon, 3);
    EXPECT_EQ(f->Zustand().MonatBis, 3);
    f->close();

    // The from- and to-month of the trial balance follow each other.
    auto s = Öffnen(706);
    s->Combo1[0]->setCurrentIndex(13);   // 2. quarter
    EXPECT_EQ(s->Combo1[0]->currentIndex(), 3);
    EXPECT_EQ(s->Combo1[1]->currentIndex(), 5);
    s->Combo1[1]->setCurrentIndex(1);    // before the from-month: the from-month follows
    EXPECT_EQ(s->Combo1[0]->currentIndex(), 1);
    EXPECT_EQ(s->Zustand().MonatVon, 2);
    EXPECT_EQ(s->Zustand().MonatBis, 2);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Summen- u. Saldenliste 2024"));
}

TEST_F(Listenfenster, OfficialFormBoxSwitchesTheGroupingAndTheReport)
{
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    auto f = Öffnen(405);
    EXPECT_EQ(Zeilen(f->TDBGrid1), 2);
    f->Check1[0]->click();
    EXPECT_EQ(f->Combo1[1]->currentIndex(), 1);
    EXPECT_FALSE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("ZMAmtlichesFormular"));
    EXPECT_EQ(Zeilen(f->TDBGrid1), 1);
    f->Check1[0]->click();
    EXPECT_TRUE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("G1EG"));
}

TEST_F(Listenfenster, CommandsRunOnlyFromEnabledToolsAndWithTheirRights)
{
    std::vector<QString> gelaufen;
    StammTabellen::Befehlshandler() = [&](StammTabellen&, const QString& name) {
        gelaufen.push_back(name);
        return name != QStringLiteral("Jahr - 1") && name != QStringLiteral("Jahr + 1");
    };
    auto f = Öffnen(702);
    // A disabled or hidden tool, a separator and an unknown name do nothing.
    f->Werkzeug(QStringLiteral("Export"))->setEnabled(false);
    f->ActiveBar21_ToolClick(QStringLiteral("Export"));
    f->Werkzeug(QStringLiteral("Drucken"))->setVisible(false);
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    f->ActiveBar21_ToolClick(QString());
    f->ActiveBar21_ToolClick(QStringLiteral("Unbekannt"));
    EXPECT_TRUE(gelaufen.empty());
    // "Jahr - 1": the year before, its columns named by the years.
    f->ActiveBar21_ToolClick(QStringLiteral("Jahr - 1"));
    EXPECT_EQ(f->Zustand().Jahr, 2023);
    EXPECT_EQ(f->TDBGrid2->Columns(1).Caption, QStringLiteral("Jahr 2023"));
    EXPECT_EQ(f->TDBGrid2->Columns(2).Caption, QStringLiteral("Vorjahr 2022"));
    // Without the rights the commands refuse with the rights message and change nothing.
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    m.Benutzerrechte.fill(true);
    for (int recht : {99, 100}) {
        m.Benutzerrechte[size_t(recht)] = false;
        Testskript s({vbOK});
        f->ActiveBar21_ToolClick(recht == 99 ? QStringLiteral("Jahr + 1") : QStringLiteral("Grafik"));
        ASSERT_EQ(s.gezeigt().size(), 1u) << recht;
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Diese Aktion ist über die Benutzerverwaltung")));
        m.Benutzerrechte[size_t(recht)] = true;
    }
    EXPECT_EQ(f->Zustand().Jahr, 2023);
    EXPECT_EQ(gelaufen, (std::vector<QString>{"Jahr - 1"}));
    f->close();
    auto u = Öffnen(710);
    m.Benutzerrechte[101] = false;
    {
        Testskript s;
        u->ActiveBar21_ToolClick(QStringLiteral("Jahr + 1"));   // right 99 is there
        EXPECT_EQ(u->Zustand().Jahr, 2025);
    }
    u->Werkzeug(QStringLiteral("Drucken"))->setEnabled(true);
    {
        Testskript s({vbOK});
        u->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_EQ(gelaufen.size(), 2u);   // "Jahr + 1" of 710 only
    StammTabellen::Befehlshandler() = nullptr;
}

TEST_F(Listenfenster, KeysOpenTheCalculatorTheLookupListAndTheContextMenu)
{
    auto f = Öffnen(401);
    TDBGrid* g = f->TDBGrid1;
    ASSERT_GT(Zeilen(g), 2);
    g->setFocus();

    // F2: the calculator, only to calculate.
    bool rechner = false, übernahme = true;
    QTimer::singleShot(0, [&] {
        if (auto* r = qobject_cast<Rechner*>(QApplication::activeModalWidget())) {
            rechner = true;
            if (auto* knopf = r->findChild<QPushButton*>(QStringLiteral("commask(1)")))
                übernahme = knopf->isEnabled();
            r->reject();
        }
    });
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_TRUE(rechner);
    EXPECT_FALSE(übernahme);
    // The offscreen platform gives the activation back only when asked.
    QApplication::setActiveWindow(f.get());

    // F5: the lookup list over the list's own rows; the grid moves to the row chosen there.
    std::vector<Suchlistenaufruf> aufrufe;
    const QByteArray ziel = g->ZeilenBookmark(2);
    auto vorher = SuchlistenanzeigeSetzen([&](const Suchlistenaufruf& a) {
        aufrufe.push_back(a);
        return ziel;
    });
    g->SetRow(0);
    const QString erste = g->CellValue(g->SpaltenIndex(f->Zustand().Suchfeld), 0).toString();
    QTest::keyClick(g, Qt::Key_F5);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].RecSet, f->Data1);
    EXPECT_EQ(aufrufe[0].SuchFeld, f->Zustand().Suchfeld);
    EXPECT_EQ(aufrufe[0].StammArt, 401);
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, erste);
    EXPECT_EQ(g->Row(), 2);
    // A computed list has no lookup list.
    auto ustva = Öffnen(710);
    QTest::keyClick(ustva->TDBGrid2, Qt::Key_F5);
    EXPECT_EQ(aufrufe.size(), 1u);
    ustva->close();
    SuchlistenanzeigeSetzen(std::move(vorher));
    QApplication::setActiveWindow(f.get());

    // Ctrl+Shift+K and the right mouse button over the panel: the context menu. "Drucken" and
    // "Suchmenü aufrufen" are the tools' commands; the tool bar is hidden and shown again.
    std::vector<QString> befehle;
    StammTabellen::Befehlshandler() = [&](StammTabellen&, const QString& name) {
        befehle.push_back(name);
        return true;
    };
    {
        Popupskript p({1, 2, 4, 4});
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(f->C1Elastic2, Qt::RightButton);
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(f->Band->isHidden());
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(f->Band->isHidden());
        ASSERT_EQ(p.gezeigt().size(), 4u);
        EXPECT_EQ(p.gezeigt()[0].einträge, (QStringList{"Drucken;Drucken", u("Suchmenü aufrufen;Suchen"), "Suche ausschalten",
                                                         "Symbolleiste ausblenden;;;", "", "Abbruch;Ende"}));
        EXPECT_EQ(p.gezeigt()[3].einträge.at(3), QStringLiteral("Symbolleiste ausblenden;;;1"));   // checked while hidden
        EXPECT_TRUE(p.fehler().isEmpty()) << p.fehler().join(u'|').toStdString();
    }
    EXPECT_EQ(befehle, (std::vector<QString>{"Drucken", "Suchen"}));
    // Choosing nothing does nothing.
    {
        Popupskript p({0});
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(p.gezeigt().size(), 1u);
    }
    EXPECT_EQ(befehle.size(), 2u);
    StammTabellen::Befehlshandler() = nullptr;
    f->close();
}

}  // namespace
