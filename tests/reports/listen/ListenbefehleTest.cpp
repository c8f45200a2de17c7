// The list commands of the list window offscreen: the chart handed to the chart window, the
// account sheet with the list's months, the account proof of the BWA, the master-data masks placed
// by key, the export dialog with the e-balance panel, the voucher print of the marked bookings and
// the VAT reminder, each through the window register; the BWA's outline and plan-figure buttons and
// the reset of the recurring bookings.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "../evaluation/AuswertungTestHilfe.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "reports/Reportauswahl.h"
#include "reports/charts/Grafikdaten.h"
#include "reports/fenster/DateiExport.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "reports/outlines/BWAEditor.h"
#include "core/Einstellungen.h"
#include "ImDialog.h"
#include "Testtrigger.h"
#include "ui/Datensatzziel.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"
#include "testutil.h"

namespace {

// A stand-in of a master-data mask: records where it was asked to go.
class Maskenattrappe : public QWidget, public Datensatzziel {
public:
    // Set by a test to imitate a mask in the middle of an input. The flag only answers
    // EingabeLäuft; AufSchlüsselSetzen would still record a key, so an empty Schlüssel shows that
    // the caller asked first and held back.
    bool Eingabe = false;
    // The keys in the order they arrived, so a test can check both the target and how often the
    // mask was moved.
    QStringList Schlüssel;
    bool EingabeLäuft() const override { return Eingabe; }
    bool AufSchlüsselSetzen(const Variant& s) override
    {
        // Stored as text, so a numeric key 7 and an account key 0800 can be compared in the same
        // list, the latter with its leading zero.
        Schlüssel << s.toString();
        return true;
    }
};

// A main window that brings an open window of the same form and kind to the front, as the frame
// does, instead of making another.
class Wiederfindedienst : public Hauptfensterdienst {
public:
    // QPointer turns null when its widget is destroyed. Entries are not removed from the vector,
    // so whoever walks it has to test each one before use.
    std::vector<QPointer<QWidget>> offen;
    QWidget* FensterÖffnen(const Fensteraufruf& a) override
    {
        // Reuse needs a living window, a call that asks for NachArt, the same form and the same
        // Daten as text. Two StammMaske calls with Daten 1 and 4 therefore get two windows, while
        // a second call with 1 gets the first window back.
        for (const QPointer<QWidget>& w : offen)
            if (w && a.Suche == Wiederfinden::NachArt && w->property("Form").toString() == a.Form
                && w->property("Daten").toString() == a.Daten.toString())
                return w;
        const Fensterfabrik f = Fensterfabrik_(a.Form);
        // A form without a registered factory gives a null window, which is returned as it is and
        // not added to the open windows.
        QWidget* w = f ? f(a) : nullptr;
        if (w) {
            // These two dynamic properties are what the search above compares. Without them a
            // later call could not recognise the window and would make another.
            w->setProperty("Form", a.Form);
            w->setProperty("Daten", a.Daten);
            w->show();
            offen.emplace_back(w);
        }
        return w;
    }
    QMdiArea* MdiBereich() const override { return nullptr; }
    QMdiSubWindow* Arbeitsfenster(QWidget*) override { return nullptr; }
    void StatustextSetzen(const QString& t) override { status = t; }
    QString StatustextLesen() const override { return status; }
    QWidget* Fenster() override { return nullptr; }
    QString status;
};

// Opens real list windows on the client data of the evaluation environment and collects the calls
// that reach the registered forms, so a test can check what a command hands over without building
// the target window.
class Listenbefehle : public AuswertungUmgebung {
protected:
    std::unique_ptr<StammTabellen> Öffnen(int16_t art)
    {
        // The list number has to be given through Daten before the window is shown. Processing the
        // pending events afterwards lets the window settle before a test reads its grid. The
        // caller owns the window, which is destroyed with the pointer at the end of the scope.
        auto f = std::make_unique<StammTabellen>();
        f->Daten(art);
        f->resize(1100, 650);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Registers a form that records its calls; a dialog closes itself at once.
    void Aufzeichnen(const QString& form, bool dialog = false)
    {
        // The factory writes into the fixture's vector through this, while dialog is captured by
        // value because the parameter is gone when the factory runs.
        FensterfabrikRegistrieren(form, [this, dialog](const Fensteraufruf& a) -> QWidget* {
            // The call is copied because it comes in as a reference, and the tests read it after
            // the command has returned.
            aufrufe.push_back(a);
            if (!dialog)
                return new QWidget;
            auto* d = new QDialog;
            // A zero timer fires only once an event loop runs, so accept takes effect inside the
            // dialog's own modal loop. Called directly here it would come before that loop starts,
            // and the loop would then wait for a user. With d as context the timer lapses if the
            // dialog is destroyed first.
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
    }

    // One entry for each window asked for, in call order and across all forms recorded with
    // Aufzeichnen.
    std::vector<Fensteraufruf> aufrufe;
};

TEST_F(Listenbefehle, ChartOfTheAnnualTurnoverGoesToTheChartWindow)
{
    Aufzeichnen(QStringLiteral("Grafik1"));
    auto f = Öffnen(702);
    // The current column decides what is charted: column 4 holds the change in per cent and gives
    // a single series, column 1 gives the three series of columns 1 to 3.
    f->TDBGrid2->SetCol(4);
    // Testskript answers message boxes with the values it is given and lists those shown in
    // gezeigt(). Without answers it stands for a command that is expected to need none.
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Grafik"));
    f->TDBGrid2->SetCol(1);
    f->ActiveBar21_ToolClick(QStringLiteral("Grafik"));
    ASSERT_EQ(aufrufe.size(), 2u);   // a new chart window each time
    const Diagrammdaten prozent = DiagrammdatenAusAufruf(aufrufe[0].Daten);
    EXPECT_EQ(prozent.SpeicherTitelText, QStringLiteral("Jahresumsatzvergleich"));
    EXPECT_FALSE(prozent.MitWertAuswahlAnzeige);
    ASSERT_EQ(prozent.Zeilen(), 1);
    // One column for each month. Index 0 of a row holds the label of the series, so the values
    // start at 1.
    EXPECT_EQ(prozent.Spalten(), 12);
    EXPECT_EQ(prozent.Beschriftung(1, 0), u("Änderung in %"));
    const Diagrammdaten drei = DiagrammdatenAusAufruf(aufrufe[1].Daten);
    EXPECT_EQ(drei.Zeilen(), 3);
    EXPECT_EQ(drei.Beschriftung(1, 0), f->TDBGrid2->Columns(1).Caption);
    // The selection text is one string split by semicolons: "Alle" first, then the captions of the
    // three series in column order.
    EXPECT_EQ(drei.WertAuswahlTexte, QStringLiteral("Alle;") + f->TDBGrid2->Columns(1).Caption + u';' + f->TDBGrid2->Columns(2).Caption + u';'
                                         + f->TDBGrid2->Columns(3).Caption);
    // January's value of this year as the list computed it.
    EXPECT_EQ(drei.Zahl(1, 1).value_or(-1), f->Ergebnis().Auswertungsdaten.Value(1, 1).toDouble());
    f->close();
}

TEST_F(Listenbefehle, AccountSheetTakesTheListsMonths)
{
    // The arguments of one request for an account sheet, kept by value so that they can be checked
    // after the command.
    struct Aufruf {
        QString konto;
        int16_t jahr, von, bis;
    };
    std::vector<Aufruf> blätter;
    // The setter hands back the opener it replaces. The new one writes into the local vector by
    // reference, so the old one has to be put back before this test ends.
    auto vorher = KontoblattÖffnerSetzen([&](const QString& k, int16_t j, int16_t v, int16_t b) { blätter.push_back({k, j, v, b}); });
    auto f = Öffnen(705);
    ASSERT_GT(f->TDBGrid2->ZeilenAnzahl(), 0);
    f->TDBGrid2->SetRow(0);
    // Read before the command, because the period change further down may fill the grid anew.
    const QString konto = f->TDBGrid2->CellValue(1, 0).toString();
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    // The boxes count from 0 and the months from 1: index 2 is March and index 4 is May, which
    // arrive below as 3 and 5.
    f->Combo1[0]->setCurrentIndex(2);
    f->Combo1[1]->setCurrentIndex(4);
    QApplication::processEvents();
    // The row is chosen again after the period change, so the second command starts from a defined
    // row as the first did.
    f->TDBGrid2->SetRow(0);
    f->ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    ASSERT_EQ(blätter.size(), 2u);
    EXPECT_EQ(blätter[0].konto, konto);
    EXPECT_EQ(blätter[0].jahr, 2024);
    EXPECT_EQ(blätter[0].von, 0);   // January to December: the whole year
    EXPECT_EQ(blätter[0].bis, 0);
    EXPECT_EQ(blätter[1].von, 3);
    EXPECT_EQ(blätter[1].bis, 5);
    f->close();
    // The account list opens the whole year.
    blätter.clear();
    // No row is selected here, so the command takes the one the list opens on, account 0800.
    auto k = Öffnen(401);
    k->ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    ASSERT_EQ(blätter.size(), 1u);
    EXPECT_EQ(blätter[0].konto, QStringLiteral("0800"));
    EXPECT_EQ(blätter[0].von, 0);
    k->close();
    // Ends the use of the lambda that refers to blätter before that vector goes out of scope.
    KontoblattÖffnerSetzen(std::move(vorher));
}

TEST_F(Listenbefehle, BwaAccountProofAsksItsReportAndShowsTheNormalBwaAgain)
{
    QStringList titel;
    // Takes the place of the print dialog: it notes the frame title, which carries the report
    // name, and cancels, so the command ends without printing.
    auto dialog = DruckdialogSetzen([&](Druckdialogzustand& z) {
        titel << z.Rahmentitel;
        z.Abbruch = true;
    });
    auto f = Öffnen(705);
    f->Check1[2]->click();
    QApplication::processEvents();
    // Row count and first cell before any proof are the yardstick for the comparison at the end.
    const long zeilen = f->TDBGrid2->ZeilenAnzahl();
    const QString erste = f->TDBGrid2->CellValue(0, 0).toString();
    ASSERT_GT(zeilen, 0);
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("KontenNachweis"));
    // The option picks the report: with 0 the proof asks for BWAKNZ, with 1 for BWAKNP.
    f->SSDBOptSet1[1]->SetValue(1);
    QApplication::processEvents();
    f->ActiveBar21_ToolClick(QStringLiteral("KontenNachweis"));
    ASSERT_EQ(titel.size(), 2);
    EXPECT_TRUE(titel[0].contains(QStringLiteral("BWAKNZ*."))) << titel[0].toStdString();
    EXPECT_TRUE(titel[1].contains(QStringLiteral("BWAKNP*."))) << titel[1].toStdString();
    EXPECT_TRUE(f->Check1[2]->isChecked());
    EXPECT_GT(f->TDBGrid2->ZeilenAnzahl(), 0);
    // The yardstick was read before the option was switched to 1, so it has to go back to 0 before
    // rows can be compared.
    f->SSDBOptSet1[1]->SetValue(0);
    QApplication::processEvents();
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), zeilen);
    EXPECT_EQ(f->TDBGrid2->CellValue(0, 0).toString(), erste);
    f->close();
    DruckdialogSetzen(std::move(dialog));
}

TEST_F(Listenbefehle, AccountMaskOpensOnTheAssetsAccountAndLeavesAnInputAlone)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // One row that carries both keys: the account command must use Ausgangskonto 0800, the asset
    // command must use Nr 7.
    db.Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto) VALUES (7, 'PC', 'Rechner', '0800')"));
    std::vector<Maskenattrappe*> masken;
    FensterfabrikRegistrieren(QStringLiteral("StammMaske"), [&](const Fensteraufruf& a) -> QWidget* {
        aufrufe.push_back(a);
        auto* m = new Maskenattrappe;
        // Evaluated before push_back, so a size of 2 means that two masks exist and this is the
        // third.
        m->Eingabe = masken.size() == 2;   // the third mask takes input
        masken.push_back(m);
        return m;
    });
    auto f = Öffnen(403);
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 1);
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Kontenmaske"));
    f->ActiveBar21_ToolClick(QStringLiteral("Anlagenmaske"));
    f->ActiveBar21_ToolClick(QStringLiteral("Kontenmaske"));
    // Three commands give three masks although the first and third ask for the same kind, since
    // reuse is the matter of the main window service and not of the register.
    ASSERT_EQ(masken.size(), 3u);
    // Daten tells the kind of master data, 1 for accounts and 4 for assets. Both go to the same
    // form, so only this value and the title tell the masks apart.
    EXPECT_EQ(aufrufe[0].Daten.toInt(), 1);
    EXPECT_EQ(aufrufe[0].Titel, QStringLiteral("Konten"));
    EXPECT_EQ(masken[0]->Schlüssel, QStringList{QStringLiteral("0800")});
    EXPECT_EQ(aufrufe[1].Daten.toInt(), 4);
    EXPECT_EQ(aufrufe[1].Titel, QStringLiteral("Anlagen"));
    EXPECT_EQ(masken[1]->Schlüssel, QStringList{QStringLiteral("7")});
    EXPECT_TRUE(masken[2]->Schlüssel.isEmpty());
    for (Maskenattrappe* m : masken)
        m->close();
    f->close();
}

TEST_F(Listenbefehle, AnOpenMaskOfTheKindIsReusedAndPlacedOnTheNewRow)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    db.Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto) VALUES (7, 'PC', 'Rechner', '0800')"));
    db.Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto) VALUES (8, 'Kfz', 'Wagen', '0320')"));
    std::vector<Maskenattrappe*> masken;
    FensterfabrikRegistrieren(QStringLiteral("StammMaske"), [&](const Fensteraufruf&) -> QWidget* {
        masken.push_back(new Maskenattrappe);
        // Closing such a mask also destroys it, so the raw pointers in masken may be used only up
        // to the closing loop at the end.
        masken.back()->setAttribute(Qt::WA_DeleteOnClose);
        return masken.back();
    });
    Wiederfindedienst dienst;
    // The service is a local object. The previous one is kept here and installed again before
    // dienst is destroyed.
    Hauptfensterdienst* vorher = HauptfensterdienstInstallieren(&dienst);
    auto f = Öffnen(403);
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
    // Looked up by name, so the test does not depend on the column order of the list.
    const int spalte = f->TDBGrid1->SpaltenIndex(QStringLiteral("Ausgangskonto"));
    ASSERT_GE(spalte, 0);
    QStringList erwartet;
    Testskript s;
    for (long zeile : {0L, 1L}) {
        f->TDBGrid1->SetRow(zeile);
        // The expected keys are taken from the grid row by row, because the test does not presume
        // which of the two assets comes first.
        erwartet << f->TDBGrid1->CellValue(spalte, zeile).toString();
        f->ActiveBar21_ToolClick(QStringLiteral("Kontenmaske"));
    }
    // One account mask, moved to the account of each row in turn; the asset mask is another kind.
    ASSERT_EQ(masken.size(), 1u);
    EXPECT_EQ(masken[0]->Schlüssel, erwartet);
    // Guards the comparison above: the rows must really carry two different accounts, or a mask
    // that stayed on its first key could pass.
    EXPECT_EQ(QSet<QString>(erwartet.begin(), erwartet.end()), (QSet<QString>{QStringLiteral("0800"), QStringLiteral("0320")}));
    f->ActiveBar21_ToolClick(QStringLiteral("Anlagenmaske"));
    ASSERT_EQ(masken.size(), 2u);
    EXPECT_EQ(masken[1]->Schlüssel.size(), 1);
    // The pointer is tested because a window may already be gone. The masks are closed while the
    // service that holds them is still installed.
    for (const QPointer<QWidget>& w : dienst.offen)
        if (w)
            w->close();
    HauptfensterdienstInstallieren(vorher);
    f->close();
}

TEST_F(Listenbefehle, ExportOfTheTrialBalanceShowsTheEBalancePanelOnce)
{
    // The export window of each list: whether it shows the e-balance panel and the file name it
    // proposes, which names the list's export context.
    std::vector<bool> panel;
    QStringList dateien;
    // Must be called before the command: the export window is modal, so the command does not
    // return until the handler prepared here has closed it.
    auto prüfen = [&](const QString& bild) {
        // The handler waits for a window of type DateiExport. It copies bild, since the parameter
        // is gone when it runs, but refers to panel and dateien, which outlive each command.
        SobaldModal(
            QStringLiteral("the export window"), [](QWidget& w) { return dynamic_cast<DateiExport*>(&w) != nullptr; },
            [&panel, &dateien, bild](QWidget& w) {
                auto& d = dynamic_cast<DateiExport&>(w);
                // Read while the window is open, as the flag is expected to be off again once the
                // window has closed.
                panel.push_back(EBilanzFormateAnzeigen());
                dateien << d.Text1->text();
                if (!bild.isEmpty())
                    testutil::Bildschirmfoto(&d, bild);
                // Rejecting ends the modal loop without starting an export.
                d.reject();
            });
    };
    Testskript s;
    {
        auto f = Öffnen(706);
        prüfen(QStringLiteral("Liste_706_Export"));
        f->ActiveBar21_ToolClick(QStringLiteral("Export"));
        f->close();
    }
    // The flag is shared by all lists, so list 706 must not leave it on for the next export
    // window.
    EXPECT_FALSE(EBilanzFormateAnzeigen());
    {
        auto f = Öffnen(401);
        prüfen(QString());
        f->ActiveBar21_ToolClick(QStringLiteral("Export"));
        f->close();
    }
    // The VAT pre-return before any print has no report name: its rows export as "UStVA".
    db().Execute(QStringLiteral("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr IN ('1776', '8400')"), dao::dbFailOnError);
    {
        auto f = Öffnen(710);
        // The precondition of the fallback name: with a report name set, the proposed file name
        // would not prove the case.
        ASSERT_TRUE(f->Zustand().Reportname.isEmpty());
        prüfen(QString());
        f->ActiveBar21_ToolClick(QStringLiteral("Export"));
        f->close();
    }
    EXPECT_EQ(panel, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(dateien.size(), 3);
    // The proposal is "EXP", the context of the list and ".TXT", so the context SuSa gives
    // EXPSuSa.TXT.
    EXPECT_EQ(dateien[0], QStringLiteral("EXPSuSa.TXT"));
    EXPECT_EQ(dateien[2], QStringLiteral("EXPUStVA.TXT"));
}

TEST_F(Listenbefehle, VoucherPrintAndReminderGoThroughTheRegister)
{
    // Registered as a dialog that closes itself, so a command that runs it modally comes back to
    // the test.
    Aufzeichnen(QStringLiteral("BelegDrucken"), true);
    Aufzeichnen(QStringLiteral("UStVAErinnerung"), true);
    auto f = Öffnen(404);
    // Rows 0, 1 and 2 are all used below, so at least three are needed.
    ASSERT_GT(f->TDBGrid1->ZeilenAnzahl(), 2);
    Testskript s;
    // Without selective print: the current booking only.
    f->TDBGrid1->SetRow(0);
    const QString erste = f->TDBGrid1->CellValue(f->TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr")), 0).toString();
    f->ActiveBar21_ToolClick(QStringLiteral("Belegdruck"));
    // Selective print with rows marked: their numbers in the order they were marked.
    f->SelektivDruck->click();
    f->TDBGrid1->SelBookmarksClear();
    // Row 2 is marked before row 0, so marking order and grid order differ and the test can tell
    // which one is used.
    f->TDBGrid1->SelBookmarksAdd(f->TDBGrid1->ZeilenBookmark(2));
    f->TDBGrid1->SelBookmarksAdd(f->TDBGrid1->ZeilenBookmark(0));
    const int nr = f->TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr"));
    const QString liste = f->TDBGrid1->CellValue(nr, 2).toString() + QStringLiteral(", ") + f->TDBGrid1->CellValue(nr, 0).toString();
    f->ActiveBar21_ToolClick(QStringLiteral("Belegdruck"));
    ASSERT_EQ(aufrufe.size(), 2u);
    // An empty Liste together with a LfdNr means a single booking; the marked bookings travel in
    // Liste instead.
    EXPECT_EQ(aufrufe[0].Daten.toMap().value(QStringLiteral("Liste")).toString(), QString());
    EXPECT_EQ(aufrufe[0].Daten.toMap().value(QStringLiteral("LfdNr")).toString(), erste);
    EXPECT_EQ(aufrufe[1].Daten.toMap().value(QStringLiteral("Liste")).toString(), liste);
    // Selective print with nothing marked: the current booking; the three lines of the split
    // booking 4 marked: its number three times.
    f->TDBGrid1->SelBookmarksClear();
    // Another row than in the first call, so a number left over from there would be noticed.
    f->TDBGrid1->SetRow(1);
    const QString zweite = f->TDBGrid1->CellValue(nr, 1).toString();
    f->ActiveBar21_ToolClick(QStringLiteral("Belegdruck"));
    int splittzeilen = 0;
    // The selection was cleared above and is still empty, so only the lines of booking 4 end up
    // marked.
    for (long r = 0; r < f->TDBGrid1->ZeilenAnzahl(); ++r)
        if (f->TDBGrid1->CellValue(nr, r).toString() == QStringLiteral("4")) {
            f->TDBGrid1->SelBookmarksAdd(f->TDBGrid1->ZeilenBookmark(r));
            ++splittzeilen;
        }
    ASSERT_EQ(splittzeilen, 3);
    f->ActiveBar21_ToolClick(QStringLiteral("Belegdruck"));
    ASSERT_EQ(aufrufe.size(), 4u);
    EXPECT_EQ(aufrufe[2].Daten.toMap().value(QStringLiteral("Liste")).toString(), QString());
    EXPECT_EQ(aufrufe[2].Daten.toMap().value(QStringLiteral("LfdNr")).toString(), zweite);
    // The numbers are passed on once for each marked line, without dropping duplicates.
    EXPECT_EQ(aufrufe[3].Daten.toMap().value(QStringLiteral("Liste")).toString(), QStringLiteral("4, 4, 4"));
    f->close();

    // The vector is shared by both recorded forms, and the voucher calls would spoil the count for
    // the reminder.
    aufrufe.clear();
    auto u = Öffnen(710);
    ASSERT_TRUE(u->Werkzeug(QStringLiteral("Erinnerung")));
    // The tools as a list with rows has them.
    u->WerkzeugeAktivieren(true);
    u->ActiveBar21_ToolClick(QStringLiteral("Erinnerung"));
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].Daten.toInt(), 2024);
    u->close();
}

TEST_F(Listenbefehle, ZmExportTakesThePeriodAndTheRowsOfTheEuList)
{
    Aufzeichnen(QStringLiteral("ZMExport"));
    // Only these two bookings get a VAT ID, and the IDs differ, so the official list should show
    // exactly two rows.
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr = 1"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'FR22' WHERE LfdNr = 6"), dao::dbFailOnError);
    auto f = Öffnen(405);
    f->Check1[0]->click();   // "Amtliches Formular": one row per VAT ID
    TDBGrid* g = f->TDBGrid1;
    ASSERT_EQ(g->ZeilenAnzahl(), 2);
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Export"));
    ASSERT_EQ(aufrufe.size(), 1u);
    const QVariantMap d = aufrufe[0].Daten.toMap();
    // The period comes from the two date fields of the list and is passed as ISO text.
    EXPECT_EQ(d.value(QStringLiteral("Von")).toString(), f->VonBisDatum[0]->Value().toDate().toIsoDate());
    EXPECT_EQ(d.value(QStringLiteral("Bis")).toString(), f->VonBisDatum[1]->Value().toDate().toIsoDate());
    // The rows as the grid shows them, amounts as texts with a point.
    const QVariantList zeilen = d.value(QStringLiteral("Zeilen")).toList();
    // Has to hold before the loop, which uses the grid's row number as index into the exported
    // rows.
    ASSERT_EQ(zeilen.size(), g->ZeilenAnzahl());
    for (int r = 0; r < g->ZeilenAnzahl(); ++r) {
        const QVariantMap z = zeilen[r].toMap();
        EXPECT_EQ(z.value(QStringLiteral("UStIdNr")).toString(), g->CellValue(g->SpaltenIndex(QStringLiteral("UStIdNr")), r).toString());
        for (const char* feld : {"Sollbetrag", "Habenbetrag"}) {
            // The grid value is turned into the same text form as the export, so the comparison is
            // exact and does not pass through floating point.
            const Currency wert = g->CellValue(g->SpaltenIndex(QString::fromLatin1(feld)), r).toCurrency();
            EXPECT_EQ(z.value(QString::fromLatin1(feld)).toString(), wert.toDotString()) << feld << " " << r;
        }
    }
    // Every row of the official list carries a turnover.
    for (const QVariant& z : zeilen) {
        const QVariantMap m = z.toMap();
        // parseDot gives an optional, so both results are checked before they are dereferenced. A
        // text it cannot read fails the test there.
        const auto soll = Currency::parseDot(m.value(QStringLiteral("Sollbetrag")).toString());
        const auto haben = Currency::parseDot(m.value(QStringLiteral("Habenbetrag")).toString());
        ASSERT_TRUE(soll && haben);
        EXPECT_NE(*haben - *soll, Currency());
    }
    f->close();
}

TEST_F(Listenbefehle, OutlineButtonsOfTheBwaEditTheActiveOutlineAndItsPlanFigures)
{
    Aufzeichnen(QStringLiteral("BWAPlanzahlen"), true);
    // The editor stand-in writes an outline of its own and makes it the active one.
    std::vector<QString> bearbeitet;
    // The previous editor is returned and put back at the end, because this lambda refers to local
    // variables.
    auto editor = BWAEditorInstallieren([&](ArrayObjekt& zeilen, dao::Recordset&, dao::Database& db, const QString& name) {
        bearbeitet.push_back(name);
        // The outline rows must already be loaded when the editor is called.
        EXPECT_GT(zeilen.Count(1), 0);
        testutil::ZeileEinfügen(db, QStringLiteral("BWAGliederungstexte"),
                                {{QStringLiteral("Zeile"), Variant(int32_t(1))}, {QStringLiteral("Zeilentext"), Variant(QStringLiteral("Eigene Überschrift"))},
                                 {QStringLiteral("Zeilenart"), Variant(QStringLiteral("Ü"))}, {QStringLiteral("Gliederungsname"), Variant(QStringLiteral("Kurz"))}});
        // Changes the active outline while the editor is open. The list has to read the setting
        // again afterwards, or it would stay on "Standard".
        EinstellungSchreiben(QStringLiteral("AktiveBWAGliederung"), QStringLiteral("Kurz"));
    });
    auto f = Öffnen(705);
    f->Check1[2]->click();   // "Gliederung"
    QApplication::processEvents();
    ASSERT_TRUE(f->Command1->isVisible());
    ASSERT_TRUE(f->Command2->isVisible());
    EXPECT_EQ(f->Command1->text(), QStringLiteral("G&liederungstexte"));
    // Collects the first column of all rows, computed afresh at each call so it reflects a
    // reloaded grid.
    auto texte = [&] {
        QStringList t;
        for (long r = 0; r < f->TDBGrid2->ZeilenAnzahl(); ++r)
            t << f->TDBGrid2->CellValue(0, r).toString();
        return t;
    };
    // The heading must be absent beforehand, or finding it later would not show that the list had
    // switched outlines.
    ASSERT_FALSE(texte().contains(QStringLiteral("Eigene Überschrift")));

    // Without right 102 the editor stays shut.
    Mandantstatus& m = OffenerMandant();
    // User management is switched on and every right granted, so that the one right taken away is
    // the sole cause of a refusal.
    m.BenutzerverwaltungAktiv = true;
    m.Benutzerrechte.fill(true);
    m.Benutzerrechte[102] = false;
    {
        // The refusal shows one message box, which the script answers with OK.
        Testskript s({vbOK});
        f->Command1->click();
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_TRUE(bearbeitet.empty());
    m.Benutzerrechte[102] = true;

    // With it: the editor on the active outline, then the BWA of the outline active afterwards.
    {
        Testskript s;
        f->Command1->click();
    }
    // The single entry proves two things: the refused click did not reach the editor, and the
    // permitted one passed the outline active at that moment.
    EXPECT_EQ(bearbeitet, std::vector<QString>{QStringLiteral("Standard")});
    EXPECT_EQ(f->Zustand().BWAGliederungsname, QStringLiteral("Kurz"));
    EXPECT_EQ(f->Command1->toolTip(), QStringLiteral("Gliederungstexte bearbeiten Aktive Gliederung: Kurz"));
    EXPECT_TRUE(texte().contains(QStringLiteral("Eigene Überschrift")));

    // "Planzahlen": the plan figures of the year through the register, without right 35 nothing.
    m.Benutzerrechte[35] = false;
    {
        Testskript s({vbOK});
        f->Command2->click();
    }
    EXPECT_TRUE(aufrufe.empty());
    m.Benutzerrechte[35] = true;
    {
        Testskript s;
        f->Command2->click();
    }
    ASSERT_EQ(aufrufe.size(), 1u);
    // The first element of the list handed over is the year shown by the window.
    EXPECT_EQ(aufrufe[0].Daten.toList().value(0).toInt(), f->Zustand().Jahr);
    f->close();

    // On the recurring bookings "Planzahlen" does nothing (no box, no window).
    auto d = Öffnen(802);
    {
        Testskript s;
        d->ActiveBar21_ToolClick(QStringLiteral("Command2"));
        EXPECT_TRUE(s.gezeigt().empty());
    }
    // Still the one call from the BWA above; the count would be 2 if this list had opened the
    // window as well.
    EXPECT_EQ(aufrufe.size(), 1u);
    d->close();
    BWAEditorInstallieren(std::move(editor));
}

TEST_F(Listenbefehle, ResetOfTheRecurringBookingsAsksAndChangesAllOrNone)
{
    // A template marked as recurring. The due dates below refer to it through VorlagenNr 1.
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), Variant(int16_t(1))}, {QStringLiteral("Dauerbuchung"), Variant(true)},
                             {QStringLiteral("Brutto"), Variant(Euro(100))}, {QStringLiteral("Netto"), Variant(Euro(100))},
                             {QStringLiteral("EA"), Variant(true)}, {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                             {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4210"))}, {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                             {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))}});
    // Two of the three due dates count as booked, so the count starts at 2 and both outcomes, all
    // or none, can be told from a partial reset with 1.
    const struct {
        int16_t monat;
        bool gebucht;
    } fällig[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& d : fällig)
        testutil::ZeileEinfügen(db(), QStringLiteral("Dauerbuchungen"),
                                {{QStringLiteral("VorlagenNr"), Variant(int16_t(1))}, {QStringLiteral("Monat"), Variant(d.monat)},
                                 {QStringLiteral("Tag"), Variant(int16_t(1))}, {QStringLiteral("Status"), Variant(d.gebucht)}});
    // Counts in the table and not in the grid, so it shows what was really stored.
    auto gebucht = [&] {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE Status"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        return rs->Value(0).toLong();
    };
    auto f = Öffnen(802);
    ASSERT_TRUE(f->Command1->isVisible());
    EXPECT_EQ(f->Command1->text(), QString::fromUtf8("Gebucht-Status zurücksetzen"));
    // Number of proposals while January and February are booked, compared with the number after
    // the reset.
    const long vorschläge = f->TDBGrid2->ZeilenAnzahl();

    // No: nothing changes.
    {
        Testskript s({vbNo});
        f->Command1->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Dauerbuchungen zurücksetzen"));
        // vbDefaultButton2 makes No the preselected answer, so a hasty Enter does not reset
        // anything.
        EXPECT_EQ(s.gezeigt()[0].flags, vbYesNo + vbQuestion + vbDefaultButton2);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QString::fromUtf8("Sollen die Dauerbuchungen für eine erneute Benutzung")));
    }
    EXPECT_EQ(gebucht(), 2);
    // A refused write of one due date: the message names the error, both stay booked.
    {
        // The lock refuses only the change of February. January alone could be written, so a count
        // that stays at 2 shows that the whole reset was taken back.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Dauerbuchungen"), testutil::Ändern, QStringLiteral("OLD.Monat = 2"));
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbYes, vbOK});
        f->Command1->click();
        // The question comes first and the error message second, hence the answers Yes and OK.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QString::fromUtf8("Bei der Rücksetzung der Dauerbuchungen sind Fehler aufgetreten!\r\rNr: ")));
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("gesperrt")));
    }
    EXPECT_EQ(gebucht(), 2);
    // Yes: every due date is open again and the proposals are computed anew.
    {
        Testskript s({vbYes});
        f->Command1->click();
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_EQ(gebucht(), 0);
    // The reopened due dates are proposed again, so the grid must have more rows than before,
    // without the window being opened anew.
    EXPECT_GT(f->TDBGrid2->ZeilenAnzahl(), vorschläge);
    f->close();
}

}  // namespace
