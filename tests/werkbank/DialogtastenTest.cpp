// Tab, Ctrl+Tab and Esc in the dialogs, by keys into the focused control of a real main window:
// Tab leaves the chart copy's account grid and reaches every control of the window in its order,
// Ctrl+Tab in a modal dialog never reaches the work windows behind it, the year window's Tab chain
// follows its groups on screen, and Esc leaves a dialog as its close or cancel button does (unless
// the window closes only through its own buttons), or takes back the edit of a grid cell.
#include <iostream>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <QTabWidget>
#include <QTableWidget>

#include "Werkbank.h"
#include "masterdata/fenster/StammMaske.h"
#include "reports/fenster/HistorieEinstellungen.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "tax/fenster/ElsterDialoge.h"
#include "platform/controls/Gruppen.h"
#include "yearend/Kontenplaene.h"

namespace {

// The control that has the focus, by its name (a cell editor by its grid's name).
QString Fokusname()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return u("(keiner)");
}

class Dialogtasten : public Dialogwerkbank {};

}  // namespace

// "Konten kopieren" with chart 04 chosen: Tab runs from the chart list into the account grid, and
// from its last cell (reached by Ctrl+End) on to the search field, the action list, "Importieren"
// and "Schließen"; Shift+Tab from the grid's first cell goes back to the chart list; Ctrl+Tab
// leaves the grid, which has no pages. Ctrl+Tab and Ctrl+Shift+Tab never switch the work windows
// behind the dialog.
TEST_F(Dialogtasten, ChartCopyTabLeavesTheGridAndCtrlTabStaysInTheDialog)
{
    // The delivered chart 04, written into a share folder of the test's own.
    const QString share = dir.path() + u("share/");
    ASSERT_TRUE(QDir().mkpath(share));
    KontenplandateiErzeugen({QStringLiteral(QZBUCH_SHARE_QUELLE) + u("kontenplaene/kontenplan04.csv")}, share + u("KontenQZBuch.MDB"));
    qputenv("QZBUCH_SHARE", share.toUtf8());

    ASSERT_TRUE(Öffnen({u("StammdatenMandantenAllgemein"), [](MDIForm1& m) { m.Befehl(u("StammdatenMandantenAllgemein")); }}));
    QMdiSubWindow* s = Öffnen({u("StammdatenKonten"), [](MDIForm1& m) { m.Befehl(u("StammdatenKonten")); }});
    ASSERT_TRUE(s);
    auto* konten = dynamic_cast<StammMaske*>(s->widget());
    ASSERT_TRUE(konten);
    ASSERT_EQ(h->mdiArea()->activeSubWindow(), s);
    const QString titel = s->windowTitle();

    bool gelaufen = false;
    const bool gezeigt = ImModalen(
        [&] {
            QAction* import = nullptr;
            for (QAction* a : konten->Band->actions())
                if (a->objectName() == u("Import"))
                    import = a;
            ASSERT_TRUE(import && import->isEnabled());
            import->trigger();
        },
        [&](QDialog& d) {
            gelaufen = true;
            EXPECT_EQ(d.objectName(), u("KopieKontenrahmen"));
            auto* liste = d.findChild<QListWidget*>(u("List1"));
            auto* grid = d.findChild<TDBGrid*>(u("TDBGrid1"));
            ASSERT_TRUE(liste && grid);
            ASSERT_EQ(Fokusname().toStdString(), "List1");
            // Chart 04 chosen by keys.
            for (int i = 0; i < liste->count() && !(liste->currentItem() && liste->currentItem()->text().contains(u("04"))); ++i)
                Taste(Qt::Key_Down);
            ASSERT_TRUE(liste->currentItem() && liste->currentItem()->text().contains(u("04")));
            ASSERT_GT(grid->ZeilenAnzahl(), 100);

            // Tab: into the grid, Ctrl+End to its last cell, then on through the window.
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname().toStdString(), "TDBGrid1");
            Taste(Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(grid->currentIndex().row(), grid->model()->rowCount() - 1);
            QStringList weg;
            for (int i = 0; i < 5; ++i) {
                Taste(Qt::Key_Tab);
                weg << Fokusname();
            }
            EXPECT_EQ(weg.join(u", ").toStdString(), "Volltextsuche, Combo2, Command1(1), Command1(0), List1");
            testutil::Bildschirmfoto(&d, u("dialogtasten_kontenkopie"));

            // Shift+Tab from the grid's first cell goes back to the chart list.
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname().toStdString(), "TDBGrid1");
            Taste(Qt::Key_Home, Qt::ControlModifier);
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Fokusname().toStdString(), "List1");

            // Ctrl+Tab leaves the grid from any cell, forwards and backwards; the work windows
            // behind the dialog stay as they were.
            Taste(Qt::Key_Tab);
            Taste(Qt::Key_Down);
            ASSERT_EQ(Fokusname().toStdString(), "TDBGrid1");
            Taste(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(Fokusname().toStdString(), "Volltextsuche");
            EXPECT_EQ(h->mdiArea()->activeSubWindow(), s) << "Ctrl+Tab switched the work window behind the dialog";
            Taste(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(Fokusname().toStdString(), "TDBGrid1");
            Taste(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(Fokusname().toStdString(), "List1");
            EXPECT_EQ(h->mdiArea()->activeSubWindow(), s) << "Ctrl+Shift+Tab switched the work window behind the dialog";
            EXPECT_EQ(s->windowTitle(), titel);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.isActiveWindow());

            // Esc does nothing in this window: it closes through its own buttons.
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible()) << "Esc closed the chart copy";
        });
    EXPECT_TRUE(gezeigt && gelaufen);
    EXPECT_EQ(h->mdiArea()->activeSubWindow(), s);
}

namespace {

// The controls of the year window in the order Tab reaches them: the year group top to bottom
// ("Schließen" at its foot), the month locks month by month with their two buttons, then the
// locking of one month.
QStringList JahresfensterReihenfolge()
{
    QStringList r{u("Commask(1)"), u("Commask(2)")};
    for (int i = 0; i < 5; ++i)
        r << u("Check1(%1)").arg(i);
    r << u("Commask(4)") << u("Commask(0)");
    for (int i = 0; i < 12; ++i)
        r << u("Monat(%1)").arg(i);
    r << u("Commask(5)") << u("Commask(6)") << u("Combo1") << u("Option1") << u("Commask(3)");
    return r;
}

}  // namespace

// "Buchungsjahr einstellen / Monatsabschluss" with a month of open bookings chosen: Tab from
// "Schließen" reaches every enabled button and field once, group by group in their order on
// screen, "Festschreiben (GoBD)" included; Shift+Tab runs the same way back.
TEST_F(Dialogtasten, TheYearWindowsTabChainFollowsItsGroups)
{
    const bool gezeigt = ImModalen([&] { h->Befehl(u("BuchenBuchungsjahr")); }, [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), u("BuchungsjahrWechsel"));
        auto* monat = d.findChild<QComboBox*>(u("Combo1"));
        auto* festschreiben = d.findChild<QPushButton*>(u("Commask(3)"));
        ASSERT_TRUE(monat && festschreiben);
        monat->setFocus();
        Ereignisse();
        for (int i = 0; i < 12 && !festschreiben->isEnabled(); ++i)
            Taste(Qt::Key_Down);
        ASSERT_TRUE(festschreiben->isEnabled()) << "no month with open bookings";
        d.findChild<QPushButton*>(u("Commask(0)"))->setFocus();
        Ereignisse();
        ASSERT_EQ(Fokusname().toStdString(), "Commask(0)");

        // What Tab must reach: the enabled, shown controls, the chosen option of the two.
        QStringList erwartet;
        for (const QString& name : JahresfensterReihenfolge()) {
            QWidget* w = nullptr;
            if (name == u"Option1") {
                for (QRadioButton* o : d.findChildren<QRadioButton*>())
                    if (o->objectName().startsWith(name) && o->isChecked())
                        w = o;
            } else {
                w = d.findChild<QWidget*>(name);
            }
            ASSERT_TRUE(w) << name.toStdString();
            if (w->isVisible() && w->isEnabled())
                erwartet << w->objectName();
        }
        ASSERT_TRUE(erwartet.contains(u("Commask(3)")));
        const qsizetype start = erwartet.indexOf(u("Commask(0)"));
        const QStringList vorwärts = erwartet.mid(start + 1) + erwartet.mid(0, start + 1);
        QStringList weg;
        for (qsizetype i = 0; i < erwartet.size(); ++i) {
            Taste(Qt::Key_Tab);
            weg << Fokusname();
        }
        EXPECT_EQ(weg.join(u", ").toStdString(), vorwärts.join(u", ").toStdString());
        testutil::Bildschirmfoto(&d, u("dialogtasten_jahresfenster"));

        QStringList rückwärts = erwartet.mid(0, start) ;
        std::reverse(rückwärts.begin(), rückwärts.end());
        QStringList hinten = erwartet.mid(start);
        std::reverse(hinten.begin(), hinten.end());
        rückwärts += hinten;
        weg.clear();
        for (qsizetype i = 0; i < erwartet.size(); ++i) {
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            weg << Fokusname();
        }
        EXPECT_EQ(weg.join(u", ").toStdString(), rückwärts.join(u", ").toStdString());
    });
    EXPECT_TRUE(gezeigt);
}

namespace {

// What the register's dialogs get from the commands or windows that open them (the first kind a
// command opens, else what the opening window hands over).
// The dialogs in which Esc does nothing: they close through their own buttons (or their close box)
// only.
const QStringList EscOhneWirkung = {
    u("BWAPlanzahlen"),        // the plan figures of a BWA outline: Esc does not close the window
    u("AbschlussAssistent"),   // the closing assistant: Esc has no function
    u("KopieKontenrahmen"),    // the chart copy: no default or cancel button, Esc does nothing
    u("OptionenAllgemeines"),  // the general options: Esc does not close them ("OK" or "Abbruch")
    u("BuchungsjahrWechsel"),  // the year window: it closes only through "Schließen"
};

}  // namespace

// Esc, typed into the control that has the focus when a dialog of the register opens, leaves it,
// unless the dialog closes only through its own buttons.
TEST_F(Dialogtasten, EscLeavesEveryDialogOfTheRegister)
{
    int dialoge = 0;
    QStringList offen, geschlossen;
    for (const QString& form : Dialoge) {
        SCOPED_TRACE(form.toStdString());
        bool zu = false;
        const bool gezeigt = ImRegisterdialog(form, Aufrufdaten(form), [&](QPointer<QDialog> d) {
            Meldungsskript still;
            QWidget* fokus = QApplication::focusWidget();
            QTest::keyClick(fokus ? fokus : d.data(), Qt::Key_Escape);
            Ereignisse();
            zu = !d || !d->isVisible();
        });
        if (!gezeigt)
            continue;
        ++dialoge;
        (zu ? geschlossen : offen) << form;
    }
    std::cout << "closed by Esc: " << geschlossen.join(u", ").toStdString() << "\nopen after Esc: " << offen.join(u", ").toStdString()
              << std::endl;
    QStringList ohneWirkung = EscOhneWirkung;
    ohneWirkung.sort();
    offen.sort();
    EXPECT_EQ(offen.join(u", ").toStdString(), ohneWirkung.join(u", ").toStdString());
    EXPECT_GE(dialoge, 20);
}

// The accounts window in input mode, on its year page: January's budget typed and taken, then typed
// anew, and Esc takes the cell's edit back (the cell shows the budget taken, the row holds nothing
// typed); the window stays open in its input.
TEST_F(Dialogtasten, EscTakesBackTheCellInEditOfTheYearGrid)
{
    QMdiSubWindow* s = Öffnen({u("StammdatenKonten"), [](MDIForm1& m) { m.Befehl(u("StammdatenKonten")); }});
    ASSERT_TRUE(s);
    auto* konten = dynamic_cast<StammMaske*>(s->widget());
    ASSERT_TRUE(konten);
    konten->TDBGrid1->setFocus();
    Ereignisse();
    {
        Meldungsskript still;
        Taste(Qt::Key_Return);   // "Ändern"
    }
    ASSERT_TRUE(konten->Eingabemodus);
    Taste(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(konten->TabOne1->currentIndex(), 1) << "Ctrl+Tab did not turn to the year page";
    TDBGrid* g = konten->TDBGrid2[0];
    ASSERT_TRUE(g && g->isVisible());
    g->setFocus();
    Ereignisse();
    Taste(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        Taste(Qt::Key_Right);
    ASSERT_EQ(g->Col(), 4);
    ASSERT_EQ(g->Row(), 0);
    // January's budget typed and taken (Down leaves the row), then back on it.
    for (const QChar c : u("100"))
        Taste(Qt::Key(c.unicode()));
    Taste(Qt::Key_Down);
    Taste(Qt::Key_Up);
    while (g->Col() < 4 && !HasFatalFailure())
        Taste(Qt::Key_Right);
    ASSERT_EQ(g->Row(), 0);
    ASSERT_EQ(g->Col(), 4);
    const QString vorher = g->CellText(4, g->ZeilenBookmark(0));
    for (const QChar c : u("250"))
        Taste(Qt::Key(c.unicode()));
    ASSERT_TRUE(g->EditActive()) << "typing opened no cell editor";
    testutil::Bildschirmfoto(h, u("dialogtasten_jahresgrid_eingabe"));
    Taste(Qt::Key_Escape);
    EXPECT_FALSE(g->EditActive()) << "Esc left the cell in edit";
    EXPECT_FALSE(g->DataChanged()) << "the row holds the typed value";
    EXPECT_EQ(g->CellText(4, g->ZeilenBookmark(0)).toStdString(), vorher.toStdString());
    EXPECT_TRUE(konten->Eingabemodus);
    EXPECT_TRUE(h->mdiArea()->subWindowList().contains(s)) << "Esc closed the accounts window";
    testutil::Bildschirmfoto(h, u("dialogtasten_jahresgrid_esc"));
    Meldungsskript still;
    delete s;
    Ereignisse();
}

// The tables of the dialogs, each as the user meets it: shown on its page with a row to read (the
// client's categories and an outline line with accounts; an empty list of a dialog gets two rows).
// A table that is only read is one stop of the Tab chain: from its first cell Tab leaves it for
// the next control and Shift+Tab comes back to the cell it left. A table whose cells the user
// edits keeps Tab for its cells: Tab goes on to the next cell.
TEST_F(Dialogtasten, ReadOnlyTablesAreOneStopOfTheTabChain)
{
    // Two categories of each kind with two accounts each.
    const char* const kategorien[][3] = {{"GA", "4210", "4930"}, {"GE", "8400", "8300"}, {"BP", "0800", "1776"}, {"BA", "1200", "1576"}};
    for (const auto& k : kategorien)
        for (int n = 1; n <= 2; ++n) {
            db().Execute(u("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"), dao::dbFailOnError,
                         {Variant(QStringLiteral("Kategorie %1").arg(n)), Variant(u(k[0])), Variant(int32_t(n))});
            dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Max(LfdNr) FROM KategorienDefinition"), dao::RecordsetTyp::Snapshot);
            const int32_t nr = int32_t(rs->Value(0).toLong());
            rs->Close();
            for (int i = 1; i <= 2; ++i)
                db().Execute(u("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"), dao::dbFailOnError,
                             {Variant(nr), Variant(u(k[i]))});
        }
    // The default outline with accounts on its revenue line.
    ASSERT_NO_FATAL_FAILURE(BWAStandardgliederungSpeichern({{u("Umsatzerlöse"), u("8400,8300")}}));

    // Runs `schritte` in the modal window `öffnen` shows once it is active with a focused control,
    // and closes it afterwards. False when none showed.
    auto modal = [](const std::function<void()>& öffnen, const std::function<void(QWidget&)>& schritte) {
        bool gelaufen = false;
        QTimer wache;
        wache.setInterval(50);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            QPointer<QWidget> w = QApplication::activeModalWidget();
            if (!w || gelaufen)
                return;
            wache.stop();
            gelaufen = true;
            if (QTest::qWaitFor([&] { return !w || (w->isActiveWindow() && QApplication::focusWidget()); }, 60000) && w) {
                Ereignisse();
                schritte(*w);
            } else {
                ADD_FAILURE() << "the window did not become active with a focused control";
            }
            Meldungsskript still;
            if (auto* d = qobject_cast<QDialog*>(w.data()))
                d->done(QDialog::Rejected);
            else if (w)
                w->close();
        });
        wache.start();
        {
            Meldungsskript still;
            öffnen();
        }
        wache.stop();
        Ereignisse();
        return gelaufen;
    };
    // The outline editor, as the BWA list opens it.
    const auto bwa = [] {
        Listenergebnis e;
        BWAAuswerten(false, u("Standard"), e, 2024, 1, true, false, false, false, false, 0);
    };
    const struct Fall {
        const char* fenster;
        std::function<void()> öffnen;
        QStringList lesen, bearbeiten;          // the tables, by name
        std::function<void(QWidget&)> vorher = {};   // steps before the tables
    } fälle[] = {
        {"ImportQZProg", [this] { h->Befehl(u("ImportQZ-Kasse")); }, {u("TDBGrid1")}, {}},
        // The account assignment of the payments, on their own page.
        {"ImportQZProg", [this] { h->Befehl(u("ImportQZ-DTA")); }, {u("TDBGrid1")}, {u("TDBGrid2")}},
        {"ImportKontoauszug", [this] { h->Befehl(u("ImportKontoauszug")); }, {}, {u("TDBGrid2")}},
        {"DatenLWEinstellen", [this] { h->Befehl(u("OptionenDatenlaufwerk")); }, {u("TDBGrid1"), u("TDBGrid2")}, {}},
        {"KategorienBearbeiten",
         [this] {
             // As the GuV window opens its category list.
             std::unique_ptr<QWidget> w(Fensterfabrik_(u("KategorienBearbeiten"))(Fensteraufruf(u("KategorienBearbeiten"), true, QString(), h)));
             if (auto* d = qobject_cast<QDialog*>(w.get()))
                 d->exec();
         },
         {u("TDBGrid1(0)"), u("TDBGrid1(1)")}, {}},
        {"mElsterVersion", [this] { ElsterVersionZeigen(h); }, {u("TDBGrid1")}, {}},
        {"HistorieEinstellungen", [this] { HistorieEinstellungen w(h); w.exec(); }, {u("TDBGrid1")}, {}},
        {"BWAGliederungstexte", bwa, {u("TDBGrid1")}, {}},
        // Changing the revenue line (its second): its account lists take part.
        {"BWAGliederungstexte", bwa, {u("TDBGrid2(0)"), u("TDBGrid2(1)")}, {},
         [](QWidget& w) {
             auto* zeilen = w.findChild<QWidget*>(u("TDBGrid1"));
             ASSERT_TRUE(zeilen && testutil::FokusSetzen(zeilen));
             Taste(Qt::Key_Home, Qt::ControlModifier);
             Taste(Qt::Key_Down);
             Taste(Qt::Key_Return);
         }},
    };
    // Shows the table's page and gives an empty list of the dialog rows to read.
    auto vorbereiten = [](QTableView* t) {
        for (QWidget* w = t; w && !w->isWindow(); w = w->parentWidget())
            for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
                if (auto* seiten = qobject_cast<QTabWidget*>(p); seiten && seiten->indexOf(w) >= 0)
                    seiten->setCurrentWidget(w);
        if (auto* tw = qobject_cast<QTableWidget*>(t); tw && tw->rowCount() == 0) {
            tw->setColumnCount(std::max(tw->columnCount(), 2));
            tw->setRowCount(2);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < tw->columnCount(); ++c)
                    tw->setItem(r, c, new QTableWidgetItem(QStringLiteral("Zeile %1").arg(r + 1)));
        }
        Ereignisse();
    };
    auto imGitter = [](QWidget* t) { return QApplication::focusWidget() && (QApplication::focusWidget() == t || t->isAncestorOf(QApplication::focusWidget())); };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.fenster);
        int geprüft = 0;
        const bool gezeigt = modal(f.öffnen, [&](QWidget& d) {
            EXPECT_EQ(d.objectName(), u(f.fenster));
            if (f.vorher)
                f.vorher(d);
            for (const QString& name : f.lesen + f.bearbeiten) {
                SCOPED_TRACE(name.toStdString());
                const bool lesen = f.lesen.contains(name);
                auto* t = d.findChild<QTableView*>(name);
                ASSERT_TRUE(t);
                vorbereiten(t);
                ASSERT_TRUE(t->isVisible());
                if (!t->model() || t->model()->rowCount() < 1 || t->model()->columnCount() < 2) {
                    ADD_FAILURE() << "no row to read";
                    continue;
                }
                // The first cell of a shown column.
                int spalte = 0;
                while (spalte < t->model()->columnCount() && t->isColumnHidden(spalte))
                    ++spalte;
                ASSERT_TRUE(testutil::FokusSetzen(t));
                t->setCurrentIndex(t->model()->index(0, spalte));
                Ereignisse();
                Taste(Qt::Key_Tab);
                if (!lesen) {
                    EXPECT_TRUE(imGitter(t)) << "Tab left the table that is edited: " << Fokusname().toStdString();
                    EXPECT_NE(t->currentIndex().column(), spalte) << "Tab did not go on to the next cell";
                    ++geprüft;
                    continue;
                }
                EXPECT_FALSE(imGitter(t)) << "Tab stayed in the table (column " << t->currentIndex().column() << ")";
                EXPECT_TRUE(QApplication::focusWidget() && d.isAncestorOf(QApplication::focusWidget())) << Fokusname().toStdString();
                Taste(Qt::Key_Backtab, Qt::ShiftModifier);
                EXPECT_TRUE(imGitter(t)) << "Shift+Tab did not come back: " << Fokusname().toStdString();
                EXPECT_EQ(t->currentIndex().row(), 0);
                EXPECT_EQ(t->currentIndex().column(), spalte);
                ++geprüft;
            }
            testutil::Bildschirmfoto(&d, u("lesetabelle_") + u(f.fenster));
        });
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(geprüft, int(f.lesen.size() + f.bearbeiten.size()));
    }
}
