// Pages of tab controls turned by the user, in every window of the program that has them: a click
// on a tab, a page's access key (Alt+1 …), Ctrl+Tab and Ctrl+Shift+Tab turn the page and put the
// focus onto it (the control the page last had, else its first that takes input), so that the next
// key acts at once; in the master data F9 saves straight after a page change and the keys typed go
// into the page's control, every value read back from the client file. (A refused cell on a page
// stays with one box for every click and key: Gitterkanten.ARefusedCellOnAPageStaysForEveryTabClickAndPageKey.)
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWindow>

#include <optional>

#include "Gittereingabe.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"
#include "ui/Tastenregeln.h"

namespace {

// The focused control by its name (or the name of the nearest named control that holds it).
QString Fokusname()
{
    QWidget* f = QApplication::focusWidget();
    if (qobject_cast<QTabBar*>(f) && f->parentWidget())
        return f->parentWidget()->objectName() + u(" (Reiter)");
    for (QWidget* w = f; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            return w == f ? w->objectName() : QString::fromLatin1(f->metaObject()->className()) + u(" in ") + w->objectName();
    return f ? QString::fromLatin1(f->metaObject()->className()) : u("(keiner)");
}

bool Wählbar(const QTabWidget& t, int i)
{
    return t.isTabEnabled(i) && t.isTabVisible(i);
}

// A control of the page that takes the focus by Tab.
bool Tabstelle(QWidget& seite, QWidget* w)
{
    return w && w != &seite && seite.isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
           && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool Knopf(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    return DrücktAufEnter(w) || (b && !b->isCheckable());
}

// The controls of the shown page, in the order of the focus chain.
QList<QWidget*> Seitenstellen(QWidget& seite)
{
    QList<QWidget*> l;
    for (QWidget* w = seite.nextInFocusChain(); w && w != &seite; w = w->nextInFocusChain())
        if (Tabstelle(seite, w) && !l.contains(w))
            l << w;
    return l;
}

// Where a click on the tab goes in its window, as the user points at it; nothing when the tab lies
// outside the window.
std::optional<QPoint> Reiterpunkt(QTabWidget& t, int i)
{
    QWidget* oben = t.window();
    QTabBar* leiste = t.tabBar();
    const QPoint punkt = leiste->mapTo(oben, leiste->tabRect(i).center());
    if (!oben->rect().contains(punkt))
        return std::nullopt;
    return punkt;
}

// A click on the tab, as the user clicks: through the window, where the press goes first to the
// control under the mouse.
void ReiterKlicken(QTabWidget& t, const QPoint& punkt)
{
    QTest::mouseClick(t.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, punkt);
    Ereignisse();
}

class Seitenwechsel : public Eingabewerkbank {
protected:
    void SetUp() override
    {
        Eingabewerkbank::SetUp();
        if (HasFatalFailure())
            return;
        // A template due on the 15th of January to March, and an asset with its plan.
        VorlageAnlegen(5, "Wartung", true, "4930", "1576", 119, 100, 19, {1, 2, 3});
        AnlagenkontenAnlegen();
        AnlageAnlegen(1, "Regal", Date::fromYmd(2024, 1, 10), 1000, 800,
                      {{2024, 200, 800}, {2025, 200, 600}, {2026, 200, 400}, {2027, 200, 200}, {2028, 200, 0}});
    }

    // Every tab control with pages to choose in the window: each page turned to by a click on its
    // tab, by its access key, by Ctrl+Tab and Ctrl+Shift+Tab, from a control of the page shown (a
    // grid there first: the way users come); afterwards the page is the one chosen and the focus is
    // on one of its controls (the tab bar where it has none), never left behind or nowhere.
    void SeitenPrüfen(QWidget& fenster, const QString& form, QStringList& geprüft, QStringList& wege, QStringList& außerhalb)
    {
        for (QTabWidget* t : fenster.findChildren<QTabWidget*>()) {
            int wählbar = 0;
            for (int i = 0; i < t->count(); ++i)
                wählbar += Wählbar(*t, i) ? 1 : 0;
            if (!t->isVisible() || !t->isEnabled() || wählbar < 2)
                continue;
            const QString name = form + u(":") + t->objectName();
            SCOPED_TRACE(name.toStdString());
            geprüft << name;
            QPointer<QTabWidget> reiter(t);
            // From a control of the page shown: its grid first, else its first control; with
            // `ohneGitter` one that is no grid (Ctrl+Tab leaves a grid for the next control).
            const auto vorbereiten = [&](bool ohneGitter) {
                QWidget* seite = reiter->currentWidget();
                const QList<QWidget*> stellen = Seitenstellen(*seite);
                QWidget* start = nullptr;
                for (QWidget* w : stellen)
                    if (!ohneGitter && qobject_cast<QAbstractItemView*>(w) && !start)
                        start = w;
                for (QWidget* w : stellen)
                    if (!start && !Knopf(w) && !(ohneGitter && qobject_cast<QAbstractItemView*>(w)))
                        start = w;
                if (start) {
                    start->setFocus(Qt::OtherFocusReason);
                    Ereignisse();
                }
                return start != nullptr || !ohneGitter;
            };
            // A click leaves the focus on a control beside the pages where it stood; otherwise it goes
            // onto the new page.
            const auto schritt = [&](const QString& weg, int ziel, const std::function<void()>& tun) {
                SCOPED_TRACE(weg.toStdString());
                Meldungsskript still;
                QPointer<QWidget> vorher = QApplication::focusWidget();
                const bool bleibt = weg == u"click" && vorher && vorher->isVisible() && !reiter->isAncestorOf(vorher);
                tun();
                ASSERT_TRUE(reiter) << "the window closed";
                EXPECT_EQ(reiter->currentIndex(), ziel) << "the page did not turn";
                QWidget* seite = reiter->currentWidget();
                QWidget* fokus = QApplication::focusWidget();
                if (bleibt) {
                    EXPECT_EQ(fokus, vorher.data()) << "the focus is on " << Fokusname().toStdString();
                } else if (!Seitenstellen(*seite).isEmpty()) {
                    EXPECT_TRUE(fokus && seite->isAncestorOf(fokus) && fokus->isVisible() && fokus->isEnabled())
                        << "the focus is on " << Fokusname().toStdString() << ", not on the page";
                } else {
                    EXPECT_EQ(fokus, reiter->tabBar()) << "the focus is on " << Fokusname().toStdString();
                }
                wege << name + u(" ") + weg + u(" → \"") + reiter->tabText(ziel).remove(u'&') + u("\": ") + Fokusname();
            };
            // A click on each other tab, then each page's key.
            for (int i = 0; i < t->count() && reiter; ++i) {
                if (!Wählbar(*reiter, i) || i == reiter->currentIndex())
                    continue;
                const std::optional<QPoint> punkt = Reiterpunkt(*reiter, i);
                if (!punkt) {
                    außerhalb << name + u(" \"") + reiter->tabText(i) + u("\"");
                    continue;
                }
                vorbereiten(false);
                schritt(u("click"), i, [&] { ReiterKlicken(*reiter, *punkt); });
            }
            for (int i = 0; i < t->count() && reiter; ++i) {
                const QKeySequence taste = QKeySequence::mnemonic(reiter->tabText(i));
                if (!Wählbar(*reiter, i) || i == reiter->currentIndex() || taste.isEmpty())
                    continue;
                vorbereiten(false);
                schritt(taste.toString(), i, [&] { Taste(taste[0].key(), taste[0].keyboardModifiers()); });
            }
            for (const bool vorwärts : {true, false}) {
                if (!reiter || !vorbereiten(true))
                    continue;
                int ziel = reiter->currentIndex();
                do
                    ziel = (ziel + (vorwärts ? 1 : reiter->count() - 1)) % reiter->count();
                while (!Wählbar(*reiter, ziel));
                schritt(vorwärts ? u("Ctrl+Tab") : u("Ctrl+Shift+Tab"), ziel, [vorwärts] {
                    Taste(vorwärts ? Qt::Key_Tab : Qt::Key_Backtab, vorwärts ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
                });
            }
        }
    }

    // The master-data window of a command in input on the record whose key column shows `schlüssel`,
    // by Enter on its list.
    StammMaske* Stammsatz(const char* befehl, const char* schlüsselfeld, const char* schlüssel)
    {
        QMdiSubWindow* s = Werkfenster(u(befehl));
        auto* m = s ? dynamic_cast<StammMaske*>(s->widget()) : nullptr;
        EXPECT_TRUE(m) << befehl;
        if (!m)
            return nullptr;
        return Ändern(*m, schlüsselfeld, schlüssel) ? m : nullptr;
    }

    static bool Ändern(StammMaske& m, const char* schlüsselfeld, const char* schlüssel)
    {
        TDBGrid& g = *m.TDBGrid1;
        const int spalte = g.SpaltenIndex(u(schlüsselfeld));
        for (long r = 0; r < g.ZeilenAnzahl(); ++r)
            if (g.CellText(spalte, g.ZeilenBookmark(r)).trimmed() == u(schlüssel)) {
                g.setFocus();
                g.SetRow(r);
            }
        Ereignisse();
        Meldungsskript still;
        Taste(Qt::Key_Return);
        EXPECT_TRUE(m.Eingabemodus) << "Enter on the list started no input";
        return m.Eingabemodus;
    }
};

}  // namespace

// Every window of the program with pages, found through the register as the user opens it (every
// work window, in its input too, every dialog, and the windows reached after a step): each page is
// turned to by a click on its tab, by its key, by Ctrl+Tab and Ctrl+Shift+Tab, and the focus lands
// on the new page each time (the list of where it went is printed).
TEST_F(Seitenwechsel, EveryPageOfEveryWindowTakesTheFocusWhenTurnedTo)
{
    QStringList geprüft, wege, außerhalb;
    for (const Arbeitsaufruf& a : Arbeitsfenster()) {
        SCOPED_TRACE(a.Name.toStdString());
        QPointer<QMdiSubWindow> s = Öffnen(a);
        if (!s)
            continue;
        SeitenPrüfen(*s->widget(), a.Name, geprüft, wege, außerhalb);
        if (s) {
            EingabeBeginnen(*s->widget(), u("Ändern"));
            if (s)
                SeitenPrüfen(*s->widget(), a.Name + u(" (Ändern)"), geprüft, wege, außerhalb);
        }
        Meldungsskript still;
        delete s.data();
        Ereignisse();
    }
    for (const QString& form : Dialoge) {
        SCOPED_TRACE(form.toStdString());
        ImRegisterdialog(form, Aufrufdaten(form), [&](QPointer<QDialog> d) {
            if (d)
                SeitenPrüfen(*d, form, geprüft, wege, außerhalb);
        });
    }
    for (const auto& [name, zugang] : GitterZugänge()) {
        SCOPED_TRACE(name.toStdString());
        zugang(*this, [&](QWidget& w, const QString& form) { SeitenPrüfen(w, form + u(" (") + name + u(")"), geprüft, wege, außerhalb); });
        Ereignisse();
    }
    std::cout << "tab controls tested: " << geprüft.join(u", ").toStdString() << std::endl
              << "where the focus went:" << std::endl
              << wege.join(u"\n").toStdString() << std::endl
              << "tabs outside their window at 1024x768: " << außerhalb.join(u", ").toStdString() << std::endl;
    for (const char* erwartet : {"StammdatenKonten (Ändern):TabOne1", "StammdatenVorlagen (Ändern):TabOne1",
                                 "StammdatenAnlagegüter (Ändern):TabOne1", "ImportKontoauszug (ImportKontoauszug):C1Tab1",
                                 "BuchungsOptionen:VideoSoftIndexTab1", "BuchenBearbeiten:TabOne1"})
        EXPECT_TRUE(geprüft.contains(u(erwartet))) << erwartet;
    EXPECT_GE(geprüft.size(), 15);
}

// The master data with a grid on their second page, typed as a bookkeeper types them with the page
// changed between by a click and by a key: the accounts ("2-Jahreswerte": the budget of January),
// the templates ("2-Dauerbuchung": the day of January) and the assets ("2-AfA-Tabelle/…": the amount
// of 2024). In input on the record, the grid's page shown by a click on its tab (the focus on the
// page), the cell reached by keys and a value typed into it; a click on "1-Allgemeines": the focus
// on a field of that page, and F9 at once stores the value. In input again, Alt+2: the focus is back
// on the grid (the control the page last had), where the arrow keys and the next value typed act at
// once (no Tab first); Alt+1 and F9 store it. Each value read back from the client file with its cents.
TEST_F(Seitenwechsel, F9AndTypedKeysActAtOnceAfterAPageChangeInTheMasterData)
{
    struct Fall {
        const char* name;
        const char* befehl;
        const char* schlüsselfeld;
        const char* schlüssel;
        int gitter;
        const char* spalte;   // by its field; empty: the column of the month budget, 4
        const char* erster;
        const char* zweiter;
        const char* abfrage;
        const char* erstGespeichert;
        const char* dannGespeichert;
        std::vector<int> antworten;   // the questions of the save
    };
    const Fall fälle[] = {
        {"account 4930, budget of January", "StammdatenKonten", "KontoNr", "4930", 0, "", "123,45", "67,89",
         "SELECT BudgetMonat01 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024", "123.45", "67.89", {}},
        {"template 5, day of January", "StammdatenVorlagen", "Nr", "5", 1, "Tag", "16", "17",
         "SELECT Tag FROM Dauerbuchungen WHERE VorlagenNr = 5 AND Monat = 1", "16", "17", {}},
        {"asset 1, depreciation of 2024", "StammdatenAnlagegüter", "Nr", "1", 3, "Wert", "150,25", "175,55",
         "SELECT Wert FROM AFATabellen WHERE AnlageNr = 1 AND Jahr = 2024", "150.25", "175.55", {vbNo}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        StammMaske* m = Stammsatz(fall.befehl, fall.schlüsselfeld, fall.schlüssel);
        ASSERT_TRUE(m);
        QTabWidget& reiter = *m->TabOne1;
        TDBGrid& g = *m->TDBGrid2[size_t(fall.gitter)];
        int seite = -1;
        for (int i = 0; i < reiter.count(); ++i)
            if (reiter.widget(i)->isAncestorOf(&g))
                seite = i;
        ASSERT_EQ(seite, 1);
        ASSERT_EQ(reiter.currentIndex(), 0);
        const auto fokusAufSeite = [&](int i) {
            QWidget* f = QApplication::focusWidget();
            return f && f != reiter.widget(i) && reiter.widget(i)->isAncestorOf(f) && f->isVisible() && f->isEnabled();
        };
        // The grid's page by a click on its tab: the focus on that page.
        std::optional<QPoint> punkt = Reiterpunkt(reiter, 1);
        ASSERT_TRUE(punkt);
        ReiterKlicken(reiter, *punkt);
        ASSERT_EQ(reiter.currentIndex(), 1);
        EXPECT_TRUE(fokusAufSeite(1)) << "after the click the focus is on " << Fokusname().toStdString();
        std::cout << fall.name << ": a click on \"" << reiter.tabText(1).toStdString() << "\" → " << Fokusname().toStdString() << std::endl;
        // Into the grid by Tab, to the cell by keys.
        for (int i = 0; i < 30 && QApplication::focusWidget() != &g; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &g) << "Tab did not reach the grid";
        Taste(Qt::Key_Home, Qt::ControlModifier);
        const int spalte = *fall.spalte ? g.SpaltenIndex(u(fall.spalte)) : 4;
        for (int i = 0; i < 12 && g.Col() != spalte; ++i)
            Taste(Qt::Key_Right);
        ASSERT_EQ(g.Col(), spalte);
        ASSERT_EQ(g.Row(), 0);
        Tippen(u(fall.erster));
        ASSERT_TRUE(Editor(g));
        // A click on "1-Allgemeines", then F9 at once.
        punkt = Reiterpunkt(reiter, 0);
        ASSERT_TRUE(punkt);
        {
            Testskript s;
            ReiterKlicken(reiter, *punkt);
        }
        ASSERT_EQ(reiter.currentIndex(), 0);
        EXPECT_TRUE(fokusAufSeite(0)) << "after the click the focus is on " << Fokusname().toStdString();
        EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no field took the focus: " << Fokusname().toStdString();
        std::cout << fall.name << ": a click on \"" << reiter.tabText(0).toStdString() << "\" → " << Fokusname().toStdString() << std::endl;
        {
            Testskript s(fall.antworten);
            Taste(Qt::Key_F9);
        }
        EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
        EXPECT_EQ(Betrag(u(fall.abfrage)), u(fall.erstGespeichert));
        // In input again: Alt+2 brings the focus back to the grid, where the value goes at once.
        ASSERT_TRUE(Ändern(*m, fall.schlüsselfeld, fall.schlüssel));
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(reiter.currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), &g) << "after Alt+2 the focus is on " << Fokusname().toStdString();
        std::cout << fall.name << ": Alt+2 → " << Fokusname().toStdString() << ", row " << g.Row() << ", column " << g.Col() << std::endl;
        ASSERT_EQ(g.Row(), 0);
        // The keys reach the grid at once: Right to the column (where it is not the first that takes
        // input), and the value.
        for (int i = 0; i < 12 && g.Col() != spalte; ++i)
            Taste(Qt::Key_Right);
        ASSERT_EQ(g.Col(), spalte);
        Tippen(u(fall.zweiter));
        ASSERT_TRUE(Editor(g)) << "the value typed did not open the cell";
        EXPECT_EQ(Editor(g)->text(), u(fall.zweiter));
        if (fall.gitter == 3)
            testutil::Bildschirmfoto(h, u("seitenwechsel_anlage_afa_nach_alt2"));
        {
            Testskript s;
            Taste(Qt::Key_1, Qt::AltModifier);
        }
        ASSERT_EQ(reiter.currentIndex(), 0);
        EXPECT_TRUE(fokusAufSeite(0)) << "after Alt+1 the focus is on " << Fokusname().toStdString();
        std::cout << fall.name << ": Alt+1 → " << Fokusname().toStdString() << std::endl;
        {
            Testskript s(fall.antworten);
            Taste(Qt::Key_F9);
        }
        EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
        EXPECT_EQ(Betrag(u(fall.abfrage)), u(fall.dannGespeichert));
        Meldungsskript still;
        delete m->parentWidget();
        Ereignisse();
    }
}

// A field typed on a page is taken as leaving it takes it before the page turns: the asset's
// "Abgangsdatum" with a day that does not exist ("31.02.2024"), then a click on the tab of the plan
// and Alt+2, each with the user's real boxes: one box each, the page stays, the field keeps the
// text selected and the focus. Corrected, Alt+2 turns the page, and F9 stores the date.
TEST_F(Seitenwechsel, ARefusedFieldKeepsItsPageForAClickAndAPageKey)
{
    StammMaske* m = Stammsatz("StammdatenAnlagegüter", "Nr", "1");
    ASSERT_TRUE(m);
    QTabWidget& reiter = *m->TabOne1;
    auto* feld = m->findChild<TDBDate*>(u("TDBDate1(1)"));
    ASSERT_TRUE(feld && feld->isVisible() && feld->isEnabled());
    feld->setFocus(Qt::OtherFocusReason);
    Ereignisse();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(feld));
    Tippen(u("31.02.2024"));
    const std::optional<QPoint> punkt = Reiterpunkt(reiter, 1);
    ASSERT_TRUE(punkt);
    const std::pair<const char*, std::function<void()>> wege[] = {
        {"a click on the plan's tab", [&] { ReiterKlicken(reiter, *punkt); }},
        {"Alt+2", [] { Taste(Qt::Key_2, Qt::AltModifier); }},
    };
    for (const auto& [name, tun] : wege) {
        SCOPED_TRACE(name);
        {
            EchteBoxen boxen(true);
            tun();
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
        }
        EXPECT_EQ(reiter.currentIndex(), 0) << "the page turned over the refused date";
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(feld)) << "the focus is on " << Fokusname().toStdString();
        EXPECT_EQ(feld->text(), u("31.02.2024"));
        EXPECT_EQ(feld->selectedText(), u("31.02.2024"));
    }
    testutil::Bildschirmfoto(h, u("seitenwechsel_abgangsdatum_abgelehnt"));
    Tippen(u("28.02.2024"));
    {
        Testskript s;
        Taste(Qt::Key_2, Qt::AltModifier);
    }
    EXPECT_EQ(reiter.currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(m->TDBGrid2[3])) << "the focus is on " << Fokusname().toStdString();
    {
        Testskript s({vbNo});
        Taste(Qt::Key_F9);
    }
    EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
    dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Abgangsdatum FROM Anlagen WHERE Nr = 1"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toDate().toGerman(), u("28.02.2024"));
    rs->Close();
    Meldungsskript still;
    delete m->parentWidget();
    Ereignisse();
}
