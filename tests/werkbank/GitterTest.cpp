// Grids in the Tab chain, by keys into the focused control of a real main window: a list to read
// or choose from is one stop (Tab and Shift+Tab leave it from any row and from its filter bar, the
// arrow keys move inside it), a grid whose cells are edited is walked cell by cell, and Ctrl+Tab
// leaves a grid wherever it turns no page, and a grid that keeps Tab for its cells everywhere.
// The trial balance brings its last account into view above its totals.
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "Werkbank.h"
#include "core/Kontenwerte.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "yearend/Kontenplaene.h"

namespace {

// The control that has the focus, by its name (a cell editor or a filter cell by its grid's name).
std::string Fokusname()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QHeaderView*>(w) || w->objectName().isEmpty() || w->objectName().startsWith(u("Filter")))
            continue;
        return w->objectName().toStdString();
    }
    return "(keiner)";
}

// Cells of the grid can be edited: the grid allows it, and a shown column is open.
bool Bearbeitbar(const TDBGrid& g)
{
    bool offen = false;
    for (int c = 0; c < g.SpaltenAnzahl(); ++c)
        offen = offen || (g.Columns(c).Visible && !g.Columns(c).Locked && g.Columns(c).AllowFocus);
    return g.AllowUpdate && offen;
}

void Tab() { Taste(Qt::Key_Tab); }
void ShiftTab() { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }
void StrgTab() { Taste(Qt::Key_Tab, Qt::ControlModifier); }
void StrgShiftTab() { Taste(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }

class Gitter : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The dialogs of these tests are shown on purpose; the tests close them themselves.
        if (wächter)
            wächter->stop();
    }

    // Runs `schritte` inside the modal dialog that `öffnen` opens, once it is active; a dialog
    // still open afterwards is cancelled. False when no dialog showed.
    bool ImDialog(const std::function<void()>& öffnen, const std::function<void(QDialog&)>& schritte)
    {
        bool gelaufen = false;
        QTimer::singleShot(0, [&] {
            QPointer<QDialog> d;
            const bool bereit = QTest::qWaitFor([&] {
                d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return d && d->isActiveWindow() && QApplication::focusWidget();
            }, 60000);
            gelaufen = true;
            if (!bereit || !d) {
                ADD_FAILURE() << "no dialog became active";
                return;
            }
            Ereignisse();
            schritte(*d);
            if (d && QApplication::activeModalWidget() == d) {
                Meldungsskript still;
                d->done(QDialog::Rejected);
            }
        });
        öffnen();
        Ereignisse();
        return gelaufen;
    }

    // A dialog of the register, made by its factory as its command makes it and shown over the
    // main window; `schritte` runs while it is open and active. False when it showed no dialog.
    bool ImRegisterdialog(const QString& form, const std::function<void(QDialog&)>& schritte)
    {
        Fensterfabrik fabrik = Fensterfabrik_(form);
        EXPECT_TRUE(fabrik) << form.toStdString();
        QWidget* w = nullptr;
        if (fabrik) {
            Meldungsskript still;
            w = fabrik(Fensteraufruf(form, QVariant(), QString(), h));
        }
        std::unique_ptr<QDialog> d(qobject_cast<QDialog*>(w));
        if (!d) {
            delete w;
            return false;
        }
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get(), 60000)) << form.toStdString();
        Ereignisse();
        schritte(*d);
        Meldungsskript still;
        d.reset();
        Ereignisse();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        Ereignisse();
        return true;
    }

    // A work window opened by its command; `schritte` runs in it, then it closes.
    bool ImArbeitsfenster(const QString& befehl, const std::function<void(QWidget&)>& schritte)
    {
        QMdiSubWindow* s = Öffnen({befehl, [befehl](MDIForm1& m) { m.Befehl(befehl); }});
        if (!s)
            return false;
        schritte(*s->widget());
        Meldungsskript still;
        s->close();
        Ereignisse();
        return true;
    }

    // "Konten kopieren", from the accounts window's import tool, with chart 04 chosen.
    bool InDerKontenkopie(const std::function<void(QDialog&)>& schritte)
    {
        const QString share = dir.path() + u("share/");
        EXPECT_TRUE(QDir().mkpath(share));
        KontenplandateiErzeugen({QStringLiteral(QZBUCH_SHARE_QUELLE) + u("kontenplaene/kontenplan04.csv")}, share + u("KontenQZBuch.MDB"));
        qputenv("QZBUCH_SHARE", share.toUtf8());
        QMdiSubWindow* s = Öffnen({u("StammdatenKonten"), [](MDIForm1& m) { m.Befehl(u("StammdatenKonten")); }});
        if (!s)
            return false;
        QAction* import = nullptr;
        for (QAction* a : s->widget()->findChildren<QAction*>())
            if (a->objectName() == u("Import") && a->isEnabled())
                import = a;
        EXPECT_TRUE(import);
        if (!import)
            return false;
        return ImDialog([&] { import->trigger(); }, [&](QDialog& d) {
            auto* liste = d.findChild<QListWidget*>(u("List1"));
            ASSERT_TRUE(liste);
            liste->setFocus();
            Ereignisse();
            for (int i = 0; i < liste->count() && !(liste->currentItem() && liste->currentItem()->text().contains(u("04"))); ++i)
                Taste(Qt::Key_Down);
            schritte(d);
        });
    }

    // The e-invoice window of a new booking, an invoice of two VAT rates read into its assistant.
    bool InDerERechnung(const std::function<void(QDialog&)>& schritte)
    {
        const QString rg = dir.path() + u("cii_zwei_saetze.xml");
        EXPECT_TRUE(QFile::copy(testutil::fixture(u("erechnung/cii_zwei_saetze.xml")), rg));
        BelegDokuExtERg::DateiwahlSetzen([rg](const QString&, const QString&, const QString&, const QString&) { return rg; });
        const bool gezeigt = ImDialog(
            [&] {
                Fensteraufruf a{u("BelegDokuExtERg"), QVariantMap{{u("Datei"), QString()}, {u("Neu"), true}, {u("EditErlaubt"), true}},
                                QString(), h};
                a.Suche = Wiederfinden::Nie;
                FensterÖffnen(a);
            },
            [&](QDialog& d) {
                auto* wählen = d.findChild<QPushButton*>(u("Command1(5)"));
                ASSERT_TRUE(wählen);
                wählen->setFocus();
                Ereignisse();
                {
                    Meldungsskript still;
                    Taste(Qt::Key_Space);
                }
                schritte(d);
            });
        BelegDokuExtERg::DateiwahlSetzen({});
        return gezeigt;
    }
};

// A list to read or choose from in its window.
struct Liste {
    const char* Fenster;
    const char* Gitter;
    const char* Davor;    // the control before it in the Tab chain ("": one that changes with the
                          // rows shown, from which Tab comes back)
    const char* Danach;   // and the one after it
    int Zeilen;           // rows the arrow keys move down inside it
    const char* Reiter;   // the window's tab control, whose page Ctrl+Tab turns from the list; "" for none
    const char* Foto;     // the screenshot taken once the list has been left by Tab and entered again
};

// The focus is on the control before the list.
void Davor(QWidget& g, const Liste& l, const std::string& wie)
{
    if (*l.Davor) {
        EXPECT_EQ(Fokusname(), l.Davor) << wie;
        return;
    }
    QWidget* fokus = QApplication::focusWidget();
    EXPECT_TRUE(fokus && fokus != &g && !g.isAncestorOf(fokus)) << wie << ": the focus stayed in the list";
    Tab();
    EXPECT_EQ(Fokusname(), l.Gitter) << wie << ": Tab does not come back";
    ShiftTab();
}

// The list is one stop: reached from the control after it by Shift+Tab, moved inside by Down,
// left by Tab and Shift+Tab from the row reached, and from its filter bar (reached by Up from the
// top row). Ctrl+Tab leaves it where the window has no page to turn, else turns the page.
void EinHalt(QWidget& fenster, const Liste& l, QWidget* foto)
{
    SCOPED_TRACE(l.Fenster);
    auto* v = fenster.findChild<QAbstractItemView*>(l.Gitter);
    auto* g = qobject_cast<TDBGrid*>(v);
    auto* danach = fenster.findChild<QWidget*>(l.Danach);
    ASSERT_TRUE(v && danach);
    ASSERT_TRUE(v->isVisible());
    ASSERT_FALSE(g ? Bearbeitbar(*g) : v->editTriggers() != QAbstractItemView::NoEditTriggers) << "a list whose cells are edited";
    const int zeilen = v->model()->rowCount();
    ASSERT_GE(zeilen, l.Zeilen + (l.Zeilen > 0 ? 1 : 0));
    danach->setFocus(Qt::TabFocusReason);
    Ereignisse();
    ASSERT_EQ(Fokusname(), l.Danach);

    ShiftTab();
    ASSERT_EQ(Fokusname(), l.Gitter) << "Shift+Tab from " << l.Danach;
    Taste(Qt::Key_Home, Qt::ControlModifier);
    const int oben = v->currentIndex().row();
    for (int i = 0; i < l.Zeilen; ++i)
        Taste(Qt::Key_Down);
    EXPECT_EQ(v->currentIndex().row(), oben + l.Zeilen) << "Down moves inside the list";
    EXPECT_EQ(Fokusname(), l.Gitter);
    const int spalte = v->currentIndex().column();
    Tab();
    EXPECT_EQ(Fokusname(), l.Danach) << "Tab from row " << oben + l.Zeilen;
    ShiftTab();
    EXPECT_EQ(Fokusname(), l.Gitter) << "Shift+Tab back";
    EXPECT_EQ(v->currentIndex().row(), oben + l.Zeilen);
    EXPECT_EQ(v->currentIndex().column(), spalte);
    testutil::Bildschirmfoto(foto, u(l.Foto));
    ShiftTab();
    Davor(*v, l, "Shift+Tab from row " + std::to_string(oben + l.Zeilen));

    if (g && g->FilterBar() && zeilen > 0) {
        for (const bool rückwärts : {false, true}) {
            danach->setFocus(Qt::TabFocusReason);
            Ereignisse();
            ShiftTab();
            Taste(Qt::Key_Home, Qt::ControlModifier);
            Taste(Qt::Key_Up);
            EXPECT_TRUE(g->FilterBarHatFokus()) << "Up from the top row goes into the filter bar";
            if (rückwärts) {
                ShiftTab();
                Davor(*g, l, "Shift+Tab from the filter bar");
            } else {
                Tab();
                EXPECT_EQ(Fokusname(), l.Danach) << "Tab from the filter bar";
            }
        }
    }

    danach->setFocus(Qt::TabFocusReason);
    Ereignisse();
    ShiftTab();
    ASSERT_EQ(Fokusname(), l.Gitter);
    auto* reiter = *l.Reiter ? fenster.findChild<QTabWidget*>(u(l.Reiter)) : nullptr;
    const int seite = reiter ? reiter->currentIndex() : -1;
    StrgTab();
    if (reiter) {
        EXPECT_NE(reiter->currentIndex(), seite) << "Ctrl+Tab turns the page";
    } else {
        EXPECT_EQ(Fokusname(), l.Danach) << "Ctrl+Tab where no page turns";
        ShiftTab();
        ASSERT_EQ(Fokusname(), l.Gitter);
        StrgShiftTab();
        Davor(*v, l, "Ctrl+Shift+Tab where no page turns");
    }
}

} // namespace

// Each list of these windows is one stop of the window's Tab chain, in a work window and in a
// dialog, with a filter bar and without, empty or full.
TEST_F(Gitter, AListToReadOrChooseFromIsOneStopOfTheTabChain)
{
    EXPECT_TRUE(ImArbeitsfenster(u("AuswertenKontoblatt"), [&](QWidget& f) {
        // Before the accounts come the record navigators, whose buttons follow the rows shown.
        EinHalt(f, {"Kontoblatt, accounts", "TDBGrid1", "", "Zeitraum", 3, "", "gitter_kontoblatt"}, h);
    }));
    // The pre-return's list, empty here, after the tool band; "Zeitraum" comes right after it.
    EXPECT_TRUE(ImArbeitsfenster(u("AuswertenUStVA"), [&](QWidget& f) {
        EinHalt(f, {"UStVA", "TDBGrid2", "mitb", "Combo1(0)", 0, "", "gitter_ustva"}, h);
    }));
    EXPECT_TRUE(InDerKontenkopie([&](QDialog& d) {
        EinHalt(d, {"Konten kopieren", "TDBGrid1", "List1", "Volltextsuche", 5, "", "gitter_kontenkopie"}, &d);
    }));
    // The VAT lines of the e-invoice: one stop between the copy options above them and the
    // assignments beside them; the window has pages, which Ctrl+Tab turns from there.
    EXPECT_TRUE(InDerERechnung([&](QDialog& d) {
        EinHalt(d, {"E-Rechnung", "TDBGrid1(2)", "Check1(1)", "TDBGrid1(1)", 1, "C1Tab1", "gitter_erechnung"}, &d);
    }));
}

namespace {

// A grid whose cells are edited, on a page of its window.
struct Zellengitter {
    const char* Fenster;
    const char* Gitter;
    const char* Danach;   // the control Ctrl+Tab reaches from it
    const char* Reiter;   // the window's tab control
    int Spalte;           // the column Tab starts from (in the top row)
};

// Tab goes on to the next cell and keeps the focus in the grid; Ctrl+Tab leaves it for the next
// control, from a cell and from a cell in edit, and Ctrl+Shift+Tab for the previous one, and the
// page stays.
void ZelleFürZelle(QWidget& fenster, const Zellengitter& z, QWidget* foto)
{
    SCOPED_TRACE(z.Fenster);
    auto* g = fenster.findChild<TDBGrid*>(u(z.Gitter));
    auto* reiter = fenster.findChild<QTabWidget*>(u(z.Reiter));
    ASSERT_TRUE(g && reiter);
    ASSERT_TRUE(g->isVisible());
    ASSERT_TRUE(Bearbeitbar(*g));
    const int seite = reiter->currentIndex();
    g->setFocus(Qt::TabFocusReason);
    Ereignisse();
    Taste(Qt::Key_Home, Qt::ControlModifier);
    g->SetCol(z.Spalte);
    Ereignisse();
    Tab();
    EXPECT_EQ(Fokusname(), z.Gitter) << "Tab left the grid";
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->Col(), z.Spalte + 1) << "Tab goes on to the next cell";
    testutil::Bildschirmfoto(foto, u("gitter_zellen_") + u(z.Gitter).remove(u'(').remove(u')'));

    StrgTab();
    EXPECT_EQ(Fokusname(), z.Danach) << "Ctrl+Tab from a cell";
    EXPECT_EQ(reiter->currentIndex(), seite) << "Ctrl+Tab turned the page";
    // A grid after it is left backwards from its first cell.
    if (fenster.findChild<TDBGrid*>(u(z.Danach)))
        Taste(Qt::Key_Home, Qt::ControlModifier);
    ShiftTab();
    ASSERT_EQ(Fokusname(), z.Gitter);

    StrgShiftTab();
    QWidget* davor = QApplication::focusWidget();
    EXPECT_TRUE(davor && davor != g && !g->isAncestorOf(davor)) << "Ctrl+Shift+Tab stayed in the grid";
    EXPECT_EQ(reiter->currentIndex(), seite) << "Ctrl+Shift+Tab turned the page";

    // From a cell in edit, the cell taken as it stands.
    g->setFocus(Qt::TabFocusReason);
    Ereignisse();
    Taste(Qt::Key_F2);
    ASSERT_TRUE(g->EditActive()) << "F2 opened no cell";
    StrgTab();
    EXPECT_EQ(Fokusname(), z.Danach) << "Ctrl+Tab from a cell in edit";
    EXPECT_FALSE(g->EditActive());
    EXPECT_EQ(reiter->currentIndex(), seite);
}

} // namespace

// In a grid whose cells are edited Tab goes from cell to cell, and Ctrl+Tab is the way out, also
// in a window with pages.
TEST_F(Gitter, CtrlTabLeavesAGridWhoseCellsAreEditedAndTurnsNoPage)
{
    EXPECT_TRUE(ImRegisterdialog(u("Währungsangaben"), [&](QDialog& d) {
        ZelleFürZelle(d, {"Währungsangaben", "TDBGrid1", "Command1(2)", "VideoSoftIndexTab1", 0}, &d);
    }));
    // The assistant of the e-invoice: Tab goes through the columns of a row.
    EXPECT_TRUE(InDerERechnung([&](QDialog& d) {
        ZelleFürZelle(d, {"E-Rechnung, Buchungshilfe", "TDBGrid1(0)", "Command1(6)", "C1Tab1", 1}, &d);
        ZelleFürZelle(d, {"E-Rechnung, Zuweisungen", "TDBGrid1(1)", "TDBGrid1(0)", "C1Tab1", 1}, &d);
    }));
}

// The trial balance of a year with more accounts than its window shows: scrolled to its end by
// keys, the last account stands whole above the totals row, and so it does with the scroll bar
// at its end.
TEST_F(Gitter, TheLastAccountOfTheTrialBalanceIsShownAboveItsTotals)
{
    for (int i = 0; i < 60; ++i)
        KontoAnlegen({QString::number(4500 + i).toUtf8().constData(), "Fremdleistung", "A", "G", "A", 0, 0});
    OffenerMandant().AbgeglicheneJahre.clear();
    KontenwerteAbgleichen(2024);
    for (int i = 0; i < 60; ++i)
        db().Execute(u("UPDATE Kontenwerte SET ABSoll = ? WHERE KontoNr = ? AND Buchungsjahr = 2024"), dao::dbFailOnError,
                     {Variant(Euro(10 + i)), Variant(QString::number(4500 + i))});

    EXPECT_TRUE(ImArbeitsfenster(u("AuswertenSuSa"), [&](QWidget& f) {
        auto* g = f.findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(g && g->isVisible());
        ASSERT_TRUE(g->ColumnFooters()) << "the trial balance shows no totals";
        const long n = g->ZeilenAnzahl();
        ASSERT_GT(n, 60);
        const int zeilenhöhe = g->rowHeight(0);
        ASSERT_GT(n * zeilenhöhe, g->viewport()->height()) << "the list fits its window";
        int konto = -1;
        for (int c = 0; c < g->SpaltenAnzahl() && konto < 0; ++c)
            if (g->Columns(c).DataField.endsWith(u("KontoNr")) && g->Columns(c).Visible)
                konto = c;
        ASSERT_GE(konto, 0);
        const QString letztes = g->CellText(konto, g->ZeilenBookmark(n - 1));

        // The last row stands inside the rows' area, and what lies at its place is its row, not
        // the totals.
        auto ganzZuSehen = [&](const std::string& wie) {
            const QRect r = g->visualRect(g->model()->index(int(n - 1), std::max(0, konto)));
            EXPECT_GE(r.top(), 0) << wie;
            EXPECT_LE(r.bottom(), g->viewport()->height() - 1) << wie;
            const QPoint versatz = g->viewport()->geometry().topLeft();
            for (const QPoint p : {r.topLeft(), r.center(), r.bottomLeft()}) {
                int zeile = -2, spalte = -2;
                g->PunktAbfragen(p + versatz + QPoint(2, 0), zeile, spalte);
                EXPECT_EQ(zeile, n - 1) << wie << ": the last row is covered at y " << p.y();
            }
        };

        g->setFocus(Qt::TabFocusReason);
        Ereignisse();
        Taste(Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(g->Row(), n - 1);
        EXPECT_EQ(g->CellText(konto, g->Bookmark()), letztes);
        ganzZuSehen("Ctrl+End");
        testutil::Bildschirmfoto(h, u("gitter_susa_ende"));

        Taste(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(g->Row(), 0);
        for (int i = 0; i < n + 5; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(g->Row(), n - 1);
        ganzZuSehen("Down to the end");

        Taste(Qt::Key_Home, Qt::ControlModifier);
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        Ereignisse();
        ganzZuSehen("the scroll bar at its end");
    }));
}
