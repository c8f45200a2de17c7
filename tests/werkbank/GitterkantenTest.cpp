// The edges of every editable grid of the program, found by the same search over all windows as
// Gitterzeilen.EveryEditableGridOfTheProgramIsTested and reached again as the search reached it:
// the cursor arrives on a cell that takes input and Tab goes from such cell to such cell, and Enter
// goes where Tab goes; typing on a cell that takes none is reported, never swallowed; a refused cell
// left by Enter gives one real box; a refused cell of the new row stays with its row, text and focus
// whatever key or click comes next; and no way to close the window passes over a refused cell.
#include <algorithm>

#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>

#include "Gittereingabe.h"
#include "platform/controls/Seitenwahl.h"
#include "platform/ui/Testskript.h"
#include "ui/Prueftabelle.h"

namespace {

using Prüfung = std::function<void(QWidget& fenster, QAbstractItemView& gitter)>;

// A grid the search found: "<form>:<grid>" and the way to reach it again with a check.
struct Gitterfund {
    QString schlüssel;
    std::function<void(const Prüfung&)> erreichen;
};

const QString Gesperrtmeldung = u("In diese Zelle kann nichts eingegeben werden.");

// The editable grid of the window named as the search named it.
QAbstractItemView* GitterIn(QWidget& fenster, const QString& form, const QString& schlüssel)
{
    for (auto* v : fenster.findChildren<QAbstractItemView*>())
        if (form + u(":") + v->objectName() == schlüssel && EditierbareGitter(fenster, form).contains(schlüssel))
            return v;
    return nullptr;
}

// Whether a cell takes input: typed into, or ticked in a checked table.
bool NimmtEingabe(QAbstractItemView& v, const QModelIndex& i)
{
    if (auto* g = qobject_cast<TDBGrid*>(&v))
        return g->ZelleTippbar(i.row(), i.column());
    if (auto* t = dynamic_cast<Prüftabelle*>(&v))
        return t->ZelleNimmtEingabe(i);
    return i.isValid() && (i.flags() & Qt::ItemIsEditable);
}

// The pages that hold the grid become current, so that it shows.
void SeiteZeigen(QWidget& v)
{
    SeitenZeigen(&v);
    Ereignisse();
}

bool FokusIn(QWidget& v)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == &v || v.isAncestorOf(f));
}

QLineEdit* OffenerEditor(QAbstractItemView& v)
{
    QWidget* w = v.currentIndex().isValid() ? v.indexWidget(v.currentIndex()) : nullptr;
    if (!w || !w->isVisible())
        return nullptr;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void ZelleSetzen(QAbstractItemView& v, int zeile, int spalte)
{
    v.setFocus(Qt::OtherFocusReason);
    Ereignisse();
    if (auto* g = qobject_cast<TDBGrid*>(&v)) {
        g->SetRow(zeile);
        g->SetCol(spalte);
    } else {
        v.setCurrentIndex(v.model()->index(zeile, spalte));
    }
    Ereignisse();
}

// Drops what was typed into the current cell and row (Esc in the editor, then on the row).
void Verwerfen(QAbstractItemView& v)
{
    auto* g = qobject_cast<TDBGrid*>(&v);
    for (int i = 0; i < 2 && (OffenerEditor(v) || (g && g->DataChanged())); ++i) {
        if (QWidget* f = QApplication::focusWidget()) {
            QTest::keyClick(f, Qt::Key_Escape);
            Ereignisse();
        }
    }
}

// A text the cell (zeile, spalte) refuses, found by typing candidates and taking them by Enter;
// empty when it takes them all. What was typed is dropped again.
QString AbgelehnterText(QAbstractItemView& v, int zeile, int spalte,
                        std::initializer_list<const char*> kandidaten = {"9x9", "31.02.2024", "a|b~c"})
{
    for (const char* kandidat : kandidaten) {
        ZelleSetzen(v, zeile, spalte);
        if (!FokusIn(v) || !NimmtEingabe(v, v.currentIndex()))
            return {};
        Meldungsskript still;
        Tippen(u(kandidat));
        if (!OffenerEditor(v)) {
            Verwerfen(v);
            continue;
        }
        Taste(Qt::Key_Return);
        const bool abgelehnt = !still.gezeigt().empty() && OffenerEditor(v) && OffenerEditor(v)->text() == u(kandidat);
        Verwerfen(v);
        if (abgelehnt)
            return u(kandidat);
    }
    return {};
}

class Gitterkanten : public Eingabewerkbank {
protected:
    // Beside the books of every window test: an asset with its depreciation plan (its amounts take
    // input in "Ändern"), and the balance accounts carried forward by their balance (the closing
    // assistant's table shows them).
    void SetUp() override
    {
        Eingabewerkbank::SetUp();
        if (HasFatalFailure())
            return;
        AnlagenkontenAnlegen();
        AnlageAnlegen(1, "Regal", Date::fromYmd(2024, 1, 10), 1000, 800,
                      {{2024, 200, 800}, {2025, 200, 600}, {2026, 200, 400}, {2027, 200, 200}, {2028, 200, 0}});
        db().Execute(u("UPDATE Konten SET Saldierung = True WHERE Kontoart = 'B'"), dao::dbFailOnError);
    }

    // Every editable grid of the program, with the way to reach it again.
    std::vector<Gitterfund> AlleGitter()
    {
        std::vector<Gitterfund> funde;
        QStringList bekannt;
        const auto aufnehmen = [&](const QStringList& schlüssel, const std::function<void(const QString&, const Prüfung&)>& weg) {
            for (const QString& s : schlüssel)
                if (!bekannt.contains(s)) {
                    bekannt << s;
                    funde.push_back({s, [weg, s](const Prüfung& p) { weg(s, p); }});
                }
        };
        const QStringList werkzeuge{u("Ändern"), u("Neu")};
        for (const Arbeitsaufruf& a : Arbeitsfenster()) {
            QPointer<QMdiSubWindow> s = Öffnen(a);
            if (!s)
                continue;
            for (int schritt = 0; schritt <= werkzeuge.size() && s; ++schritt) {
                if (schritt > 0)
                    EingabeBeginnen(*s->widget(), werkzeuge[schritt - 1]);
                if (!s)
                    break;
                aufnehmen(EditierbareGitter(*s->widget(), a.Name), [this, a, schritt, werkzeuge](const QString& schlüssel, const Prüfung& p) {
                    QPointer<QMdiSubWindow> r = Öffnen(a);
                    ASSERT_TRUE(r) << schlüssel.toStdString();
                    for (int i = 0; i < schritt && r; ++i)
                        EingabeBeginnen(*r->widget(), werkzeuge[i]);
                    ASSERT_TRUE(r) << schlüssel.toStdString();
                    QAbstractItemView* v = GitterIn(*r->widget(), a.Name, schlüssel);
                    EXPECT_TRUE(v) << schlüssel.toStdString() << " not found again";
                    if (v)
                        p(*r->widget(), *v);
                    Meldungsskript still;
                    delete r.data();
                    Ereignisse();
                });
            }
            Meldungsskript still;
            delete s.data();
            Ereignisse();
        }
        for (const QString& form : Dialoge) {
            QStringList gefunden;
            ImRegisterdialog(form, Aufrufdaten(form), [&](QPointer<QDialog> d) {
                if (d)
                    gefunden = EditierbareGitter(*d, form);
            });
            aufnehmen(gefunden, [this, form](const QString& schlüssel, const Prüfung& p) {
                ImRegisterdialog(form, Aufrufdaten(form), [&](QPointer<QDialog> d) {
                    QAbstractItemView* v = d ? GitterIn(*d, form, schlüssel) : nullptr;
                    EXPECT_TRUE(v) << schlüssel.toStdString() << " not found again";
                    if (v)
                        p(*d, *v);
                });
            });
        }
        for (const auto& [name, zugang] : GitterZugänge()) {
            QStringList gefunden;
            zugang(*this, [&](QWidget& w, const QString& form) { gefunden << EditierbareGitter(w, form); });
            Ereignisse();
            const Gitterzugang z = zugang;
            aufnehmen(gefunden, [this, z](const QString& schlüssel, const Prüfung& p) {
                z(*this, [&](QWidget& w, const QString& form) {
                    if (QAbstractItemView* v = GitterIn(w, form, schlüssel))
                        p(w, *v);
                });
                Ereignisse();
            });
        }
        EXPECT_GE(funde.size(), 20u);
        return funde;
    }
};

}  // namespace

// Every editable grid: the cursor arriving by Tab stands on a cell that takes input, Tab goes on
// from such cell to such cell, and typing on a cell that takes none opens no editor, changes
// nothing and is reported in the status bar.
TEST_F(Gitterkanten, EveryGridStartsAndTabsOnCellsThatTakeInputAndReportsKeysOnOthers)
{
    QStringList ohneGesperrte, ohneEingabe, gesperrteGitter;
    for (const Gitterfund& f : AlleGitter()) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        f.erreichen([&](QWidget&, QAbstractItemView& v) {
            SeiteZeigen(v);
            ASSERT_TRUE(v.isVisible());
            if (!v.isEnabled()) {
                gesperrteGitter << f.schlüssel;
                return;
            }
            const QAbstractItemModel* m = v.model();
            bool eingabe = false;
            for (int r = 0; r < std::min(m->rowCount(), 30) && !eingabe; ++r)
                for (int c = 0; c < m->columnCount() && !eingabe; ++c)
                    eingabe = NimmtEingabe(v, m->index(r, c));
            if (!eingabe) {
                ohneEingabe << f.schlüssel;
                return;
            }
            Meldungsskript still;
            v.setFocus(Qt::TabFocusReason);
            Ereignisse();
            ASSERT_TRUE(FokusIn(v)) << "the grid took no focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none") << (v.isEnabled() ? "" : " (disabled)") << (v.isActiveWindow() ? "" : " (window not active)") << int(v.focusPolicy());
            EXPECT_TRUE(NimmtEingabe(v, v.currentIndex()))
                << "the cursor arrived on row " << v.currentIndex().row() << ", column " << v.currentIndex().column();
            for (int i = 0; i < 12 && FokusIn(v) && !OffenerEditor(v); ++i) {
                Taste(Qt::Key_Tab);
                if (FokusIn(v) && !OffenerEditor(v)) {
                    EXPECT_TRUE(NimmtEingabe(v, v.currentIndex()))
                        << "Tab stopped on row " << v.currentIndex().row() << ", column " << v.currentIndex().column();
                }
            }
            // A cell that takes no input, shown in the current row (a window may keep the cursor in
            // the row it takes input in) or in one of the first rows.
            QModelIndex gesperrt;
            std::vector<int> zeilen{v.currentIndex().row()};
            for (int r = 0; r < std::min(m->rowCount(), 30); ++r)
                zeilen.push_back(r);
            for (int r : zeilen)
                for (int c = 0; c < m->columnCount() && !gesperrt.isValid() && r >= 0; ++c) {
                    const QModelIndex i = m->index(r, c);
                    auto* tabelle = qobject_cast<QTableView*>(&v);
                    if (tabelle && (tabelle->isColumnHidden(c) || tabelle->isRowHidden(r)))
                        continue;
                    // A cell that holds a control of its own (a list to choose from) takes input there.
                    if (!NimmtEingabe(v, i) && !(i.flags() & Qt::ItemIsUserCheckable) && !v.indexWidget(i) && v.visualRect(i).width() > 4)
                        gesperrt = i;
                }
            if (!gesperrt.isValid()) {
                ohneGesperrte << f.schlüssel;
                return;
            }
            const QString vorher = gesperrt.data().toString();
            v.scrollTo(gesperrt);
            QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, v.visualRect(gesperrt).center());
            Ereignisse();
            ASSERT_EQ(v.currentIndex(), gesperrt) << "the click did not reach the cell";
            Statustext(QString());
            Tippen(u("7"));
            EXPECT_FALSE(OffenerEditor(v)) << "a cell that takes no input opened an editor";
            EXPECT_EQ(LetzterStatustext(), Gesperrtmeldung) << "the keys went nowhere unseen";
            EXPECT_EQ(gesperrt.data().toString(), vorher);
            Verwerfen(v);
        });
    }
    std::cout << "grids whose first rows hold no cell without input: " << ohneGesperrte.join(u", ").toStdString() << std::endl
              << "grids without a row to type into as the window opens: " << ohneEingabe.join(u", ").toStdString() << std::endl
              << "grids disabled as the window opens: " << gesperrteGitter.join(u", ").toStdString() << std::endl;
}

// Every editable grid: Enter moves on as Tab does. From each of the first cells that Tab stops at,
// Enter goes where Tab goes (the cell, an editor open there or not, the focus in the grid or past
// it) with as many messages as Tab gives: from the cell without an editor, and from the cell typed
// into (its own text typed again, which it takes as it is). In a grid whose Tab leaves it or its
// row, Enter goes on to the next cell that takes input all the same.
TEST_F(Gitterkanten, EnterMovesOnFromEveryCellOfEveryGridWhereTabGoes)
{
    struct Stand {
        bool gültig = false;
        int zeile = -1, spalte = -1;
        bool imGitter = false, editor = false;
        int boxen = 0;
    };
    QStringList geprüft, ohneStart;
    for (const Gitterfund& f : AlleGitter()) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        f.erreichen([&](QWidget&, QAbstractItemView& v) {
            SeiteZeigen(v);
            if (!v.isEnabled())
                return;
            v.setFocus(Qt::TabFocusReason);
            Ereignisse();
            if (!FokusIn(v) || !NimmtEingabe(v, v.currentIndex())) {
                ohneStart << f.schlüssel;
                return;
            }
            // The state after `taste` from the cell (zeile, spalte), typed into first with `text`.
            const auto nach = [&](int zeile, int spalte, const QString& text, Qt::Key taste) {
                Stand st;
                ZelleSetzen(v, zeile, spalte);
                if (v.currentIndex().row() != zeile || v.currentIndex().column() != spalte)
                    return st;
                if (!text.isEmpty()) {
                    Meldungsskript still;
                    Tippen(text);
                    if (!OffenerEditor(v) || OffenerEditor(v)->text() != text)
                        return st;
                }
                Meldungsskript s;
                Taste(taste);
                st.gültig = true;
                st.zeile = v.currentIndex().row();
                st.spalte = v.currentIndex().column();
                st.imGitter = FokusIn(v);
                st.editor = OffenerEditor(v) != nullptr;
                st.boxen = int(s.gezeigt().size());
                return st;
            };
            geprüft << f.schlüssel;
            for (int schritt = 0; schritt < 4; ++schritt) {
                const int zeile = v.currentIndex().row(), spalte = v.currentIndex().column();
                SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(zeile).arg(spalte).toStdString());
                QString eigen = v.model()->index(zeile, spalte).data().toString();
                // QTest types only the keys of its own table: a text with other characters is not
                // typed again.
                if (std::any_of(eigen.cbegin(), eigen.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() > 126; }))
                    eigen.clear();
                Stand enter;
                // Typed into first, then without an editor: the last Enter leaves no editor behind
                // for the next step.
                for (const bool getippt : {true, false}) {
                    const QString text = getippt ? eigen : QString();
                    if (getippt && eigen.isEmpty())
                        continue;
                    SCOPED_TRACE(getippt ? "typed into" : "without an editor");
                    const Stand tab = nach(zeile, spalte, text, Qt::Key_Tab);
                    if (!tab.gültig)
                        continue;
                    enter = nach(zeile, spalte, text, Qt::Key_Return);
                    ASSERT_TRUE(enter.gültig);
                    // A grid whose Tab leaves it or its row: Enter still goes on to the next cell
                    // that takes input, in the row or the rows below.
                    if (auto* g = qobject_cast<TDBGrid*>(&v); g && g->TabAction != 2) {
                        if (enter.imGitter) {
                            EXPECT_TRUE(enter.zeile > zeile || (enter.zeile == zeile && g->Order(enter.spalte) > g->Order(spalte)))
                                << "Enter went back to row " << enter.zeile << ", column " << enter.spalte;
                            EXPECT_TRUE(g->ZelleTippbar(enter.zeile, enter.spalte)) << "Enter stopped on a cell that takes no input";
                        } else {
                            EXPECT_FALSE(TippbareZelleDanach(*g, zeile, spalte)) << "Enter left the grid before its last cell";
                        }
                        continue;
                    }
                    EXPECT_EQ(enter.imGitter, tab.imGitter) << "Enter and Tab left the grid differently";
                    if (tab.imGitter) {
                        EXPECT_EQ(enter.zeile, tab.zeile) << "Tab went to row " << tab.zeile << ", column " << tab.spalte;
                        EXPECT_EQ(enter.spalte, tab.spalte) << "Tab went to row " << tab.zeile << ", column " << tab.spalte;
                        EXPECT_EQ(enter.editor, tab.editor);
                    }
                    EXPECT_EQ(enter.boxen, tab.boxen);
                }
                if (!enter.gültig || !enter.imGitter || !NimmtEingabe(v, v.currentIndex()))
                    break;
            }
        });
    }
    std::cout << "grids tested: " << geprüft.join(u", ").toStdString() << std::endl
              << "grids without a cell to start on: " << ohneStart.join(u", ").toStdString() << std::endl;
    EXPECT_GE(geprüft.size(), 15);
}

// Every grid with a new row after the last one: a text one of its cells refuses, typed into the new
// row, then each way to leave it (Down, Up, Tab, Shift+Tab, Enter, Page Down, a click into another
// row, F9):
// one message at most (none where the way moves nowhere), and the new row, the cell, the text
// (selected) and the focus stay; nothing is added to the rows.
TEST_F(Gitterkanten, ARefusedCellOfEveryNewRowStaysForEveryKeyAndClick)
{
    struct Weg {
        const char* name;
        bool bewegt;   // leaves the cell where there is somewhere to go (then its message is due)
        std::function<void(TDBGrid&)> tun;
    };
    const Weg wege[] = {
        {"Down", true, [](TDBGrid&) { Taste(Qt::Key_Down); }},
        {"Up", true, [](TDBGrid&) { Taste(Qt::Key_Up); }},
        {"Tab", true, [](TDBGrid&) { Taste(Qt::Key_Tab); }},
        {"Shift+Tab", true, [](TDBGrid&) { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", true, [](TDBGrid&) { Taste(Qt::Key_Return); }},
        {"Page Down", true, [](TDBGrid&) { Taste(Qt::Key_PageDown); }},
        {"a click into the first row", true, [](TDBGrid& g) { ZelleKlicken(g, 0, std::max(0, g.Col())); }},
        {"F9", false, [](TDBGrid&) { Taste(Qt::Key_F9); }},
    };
    QStringList geprüft, ohneAblehnung;
    for (const Gitterfund& f : AlleGitter()) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        f.erreichen([&](QWidget& fenster, QAbstractItemView& v) {
            auto* g = qobject_cast<TDBGrid*>(&v);
            if (!g || !g->AllowAddNew || !g->Array())
                return;
            SeiteZeigen(v);
            const int neu = int(g->ZeilenAnzahl()) - 1;
            int spalte = -1;
            QString text;
            for (int c = 0; c < g->SpaltenAnzahl() && text.isEmpty(); ++c)
                if (g->ZelleTippbar(neu, c) && !(text = AbgelehnterText(v, neu, c)).isEmpty())
                    spalte = c;
            if (text.isEmpty()) {
                ohneAblehnung << f.schlüssel;
                return;
            }
            geprüft << f.schlüssel;
            QPointer<QWidget> w = &fenster;
            for (const Weg& weg : wege) {
                SCOPED_TRACE(weg.name);
                if (neu == 0 && (u(weg.name) == u("Up") || u(weg.name).startsWith(u("a click"))))
                    continue;   // nowhere above the new row
                ZelleSetzen(v, neu, spalte);
                const int zeilen = g->Array()->Count(1);
                Tippen(text);
                ASSERT_TRUE(OffenerEditor(v));
                Meldungsskript s({vbOK});
                weg.tun(*g);
                ASSERT_TRUE(w && w->isVisible()) << "the window closed over the refused cell";
                EXPECT_LE(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
                if (weg.bewegt) {
                    EXPECT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
                }
                EXPECT_EQ(g->Row(), neu);
                EXPECT_EQ(g->Col(), spalte);
                QLineEdit* e = OffenerEditor(v);
                ASSERT_TRUE(e) << "the refused cell lost its editor";
                EXPECT_EQ(e->text(), text);
                EXPECT_EQ(QApplication::focusWidget(), e);
                // Refused, the text is selected for the correction; a key that did nothing (F9
                // where the window has no save key) leaves the caret as it was.
                if (!s.gezeigt().empty()) {
                    EXPECT_EQ(e->selectedText(), text);
                }
                EXPECT_EQ(g->Array()->Count(1), zeilen) << "the row was taken without the refused value";
                Verwerfen(v);
            }
        });
    }
    std::cout << "new rows tested: " << geprüft.join(u", ").toStdString() << std::endl
              << "new rows that refuse none of the texts tried: " << ohneAblehnung.join(u", ").toStdString() << std::endl;
    EXPECT_GE(geprüft.size(), 3);
}

// Every editable grid with a text one of its cells refuses, typed into that cell, then each way to
// close its window: the close box of the frame (as the window manager closes it), Ctrl+F4, Esc and
// the buttons and tools that close it or cancel it. The window stays open; each way gives one
// message at most, and the cell keeps its editor with the text selected (Esc may instead drop the
// cell's edit, as it does in any cell, and "Abbruch" of an input in a work window the input).
TEST_F(Gitterkanten, NoWayToCloseAWindowPassesOverARefusedCell)
{
    // The refused cell of each grid, found once.
    struct Ablehnung {
        int zeile = -1, spalte = -1;
        QString text;
    };
    std::vector<std::pair<Gitterfund, Ablehnung>> liste;
    QStringList ohneAblehnung;
    for (const Gitterfund& f : AlleGitter()) {
        Ablehnung a;
        f.erreichen([&](QWidget&, QAbstractItemView& v) {
            SeiteZeigen(v);
            const QAbstractItemModel* m = v.model();
            for (int r = 0; r < std::min(m->rowCount(), 3) && a.text.isEmpty(); ++r)
                for (int c = 0; c < m->columnCount() && a.text.isEmpty(); ++c)
                    if (NimmtEingabe(v, m->index(r, c)) && !(a.text = AbgelehnterText(v, r, c)).isEmpty()) {
                        a.zeile = r;
                        a.spalte = c;
                    }
        });
        if (a.text.isEmpty())
            ohneAblehnung << f.schlüssel;
        else
            liste.emplace_back(f, a);
    }
    // Esc in a cell drops the cell's edit, as it does in any cell; "Abbruch" of an input in a work
    // window throws the input away on purpose. Both may leave no editor, but never close the window
    // or give more than the cell's one message.
    struct Schließweg {
        QString name;
        bool verwirft = false;
    };
    const auto wegeVon = [](QWidget& fenster) {
        std::vector<Schließweg> wege{{u("close box")}, {u("Esc"), true}};
        if (qobject_cast<QMdiSubWindow*>(fenster.parentWidget()))
            wege.push_back({u("Ctrl+F4")});
        const bool werkfenster = qobject_cast<QMdiSubWindow*>(fenster.parentWidget());
        const auto abbruch = [werkfenster](const QString& text) { return werkfenster && (text == u"Abbruch" || text == u"Abbrechen"); };
        QStringList werkzeugtexte;
        for (QToolBar* band : fenster.findChildren<QToolBar*>())
            for (QAction* a : band->actions())
                if (a->isVisible() && a->isEnabled() && QStringList{u("Schließen"), u("Ende"), u("Abbruch")}.contains(a->objectName())) {
                    wege.push_back({u("tool ") + a->objectName(), abbruch(a->text().remove(u'&').trimmed())});
                    werkzeugtexte << a->text().remove(u'&').trimmed();
                }
        for (QAbstractButton* b : fenster.findChildren<QAbstractButton*>()) {
            const QString t = b->text().remove(u'&').trimmed();
            // A tool's own button is that tool.
            if (b->isVisible() && b->isEnabled() && !werkzeugtexte.contains(t)
                && QStringList{u("OK"), u("Schließen"), u("Abbrechen"), u("Abbruch"), u("Ende")}.contains(t))
                wege.push_back({u("button ") + t, abbruch(t)});
        }
        return wege;
    };
    for (const auto& [f, a] : liste) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        std::vector<Schließweg> wege;
        f.erreichen([&](QWidget& fenster, QAbstractItemView&) { wege = wegeVon(fenster); });
        for (const Schließweg& weg : wege) {
            SCOPED_TRACE(weg.name.toStdString());
            f.erreichen([&](QWidget& fenster, QAbstractItemView& v) {
                SeiteZeigen(v);
                ZelleSetzen(v, a.zeile, a.spalte);
                Tippen(a.text);
                ASSERT_TRUE(OffenerEditor(v));
                QPointer<QWidget> w = &fenster;
                QWidget* rahmen = qobject_cast<QMdiSubWindow*>(fenster.parentWidget()) ? fenster.parentWidget() : &fenster;
                Meldungsskript s({vbOK});
                if (weg.name == u"close box") {
                    rahmen->close();
                } else if (weg.name == u"Esc") {
                    Taste(Qt::Key_Escape);
                } else if (weg.name == u"Ctrl+F4") {
                    Taste(Qt::Key_F4, Qt::ControlModifier);
                } else if (weg.name.startsWith(u"button ")) {
                    for (QAbstractButton* b : fenster.findChildren<QAbstractButton*>())
                        if (b->isVisible() && b->text().remove(u'&').trimmed() == weg.name.mid(7)) {
                            QTest::mouseClick(b, Qt::LeftButton);
                            break;
                        }
                } else {
                    for (QToolBar* band : fenster.findChildren<QToolBar*>())
                        for (QAction* t : band->actions())
                            if (t->objectName() == weg.name.mid(5) && t->isVisible())
                                if (QWidget* k = band->widgetForAction(t)) {
                                    QTest::mouseClick(k, Qt::LeftButton);
                                    break;
                                }
                }
                Ereignisse();
                ASSERT_TRUE(w && w->isVisible()) << "the window closed over the refused cell";
                EXPECT_LE(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
                QLineEdit* e = OffenerEditor(v);
                if (weg.verwirft && !e)
                    return;   // the cell's edit, or the input, was dropped on purpose
                if (!weg.verwirft) {
                    EXPECT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
                }
                ASSERT_TRUE(e) << "the refused cell lost its editor";
                EXPECT_EQ(e->text(), a.text);
                // The focus is in the editor: its line, or the list whose line it is.
                QWidget* fokus = QApplication::focusWidget();
                EXPECT_TRUE(fokus && (fokus == e || fokus == v.indexWidget(v.currentIndex()))) << (fokus ? fokus->metaObject()->className() : "none");
                EXPECT_EQ(e->selectedText(), a.text);
                Verwerfen(v);
            });
        }
    }
    std::cout << "grids that refuse none of the texts tried: " << ohneAblehnung.join(u", ").toStdString() << std::endl;
    EXPECT_GE(liste.size(), 10u);
}

// Every editable grid with a text one of its first cells refuses: the text typed and left by Enter,
// with the user's real boxes (which take the focus from the cell as they show): exactly one box, not
// one of the cell and another of its field or of the focus the box took; the cell keeps its editor
// with the text selected and the focus, so that the next keys go into it and not into a second box.
TEST_F(Gitterkanten, ARefusedCellLeftByEnterGivesOneRealBoxInEveryGrid)
{
    QStringList geprüft, ohneAblehnung;
    for (const Gitterfund& f : AlleGitter()) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        f.erreichen([&](QWidget&, QAbstractItemView& v) {
            SeiteZeigen(v);
            int zeile = -1, spalte = -1;
            QString text;
            const QAbstractItemModel* m = v.model();
            for (int r = 0; r < std::min(m->rowCount(), 3) && text.isEmpty(); ++r)
                for (int c = 0; c < m->columnCount() && text.isEmpty(); ++c)
                    if (NimmtEingabe(v, m->index(r, c)) && !(text = AbgelehnterText(v, r, c)).isEmpty()) {
                        zeile = r;
                        spalte = c;
                    }
            if (text.isEmpty()) {
                ohneAblehnung << f.schlüssel;
                return;
            }
            geprüft << f.schlüssel;
            ZelleSetzen(v, zeile, spalte);
            // The cell the window put the cursor on (the booking table keeps it in its row in input).
            zeile = v.currentIndex().row();
            spalte = v.currentIndex().column();
            Tippen(text);
            ASSERT_TRUE(OffenerEditor(v));
            {
                EchteBoxen boxen(true);
                Taste(Qt::Key_Return);
                Ereignisse();
                EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            }
            EXPECT_EQ(v.currentIndex().row(), zeile);
            EXPECT_EQ(v.currentIndex().column(), spalte);
            QLineEdit* e = OffenerEditor(v);
            ASSERT_TRUE(e) << "the refused cell lost its editor";
            EXPECT_EQ(e->text(), text);
            EXPECT_EQ(e->selectedText(), text);
            QWidget* fokus = QApplication::focusWidget();
            EXPECT_TRUE(fokus && (fokus == e || fokus == v.indexWidget(v.currentIndex()))) << (fokus ? fokus->metaObject()->className() : "none");
            Verwerfen(v);
        });
    }
    std::cout << "grids tested: " << geprüft.join(u", ").toStdString() << std::endl
              << "grids that refuse none of the texts tried: " << ohneAblehnung.join(u", ").toStdString() << std::endl;
    EXPECT_GE(geprüft.size(), 10);
}

// Every editable grid on a page of a tab control, with a text one of its first cells refuses typed
// into that cell, then a click on the tab of each other page, each page's access key (Alt+1 …),
// Ctrl+Tab, Ctrl+Shift+Tab and the wheel over the tabs, each twice, with the user's real boxes:
// exactly one box each time, no page of the window turns, and the cell keeps its editor with the
// text selected and the focus, so that the next keys go into it.
TEST_F(Gitterkanten, ARefusedCellOnAPageStaysForEveryTabClickAndPageKey)
{
    QStringList geprüft, ohneAblehnung;
    for (const Gitterfund& f : AlleGitter()) {
        SCOPED_TRACE(f.schlüssel.toStdString());
        f.erreichen([&](QWidget& fenster, QAbstractItemView& v) {
            QTabWidget* reiter = nullptr;
            for (QWidget* w = v.parentWidget(); w && w != &fenster && !reiter; w = w->parentWidget())
                reiter = qobject_cast<QTabWidget*>(w);
            if (!reiter)
                return;
            SeiteZeigen(v);
            int zeile = -1, spalte = -1;
            QString text;
            const QAbstractItemModel* m = v.model();
            for (int r = 0; r < std::min(m->rowCount(), 3) && text.isEmpty(); ++r)
                for (int c = 0; c < m->columnCount() && text.isEmpty(); ++c)
                    // A rule of the statement import's word list cannot hold "=".
                    if (NimmtEingabe(v, m->index(r, c)) && !(text = AbgelehnterText(v, r, c, {"9x9", "31.02.2024", "a|b~c", "a=b"})).isEmpty()) {
                        zeile = r;
                        spalte = c;
                    }
            if (text.isEmpty()) {
                ohneAblehnung << f.schlüssel;
                return;
            }
            geprüft << f.schlüssel;
            QTabBar* leiste = reiter->tabBar();
            QWidget* oben = fenster.window();
            struct Weg {
                QString name;
                std::function<void()> tun;
            };
            std::vector<Weg> wege;
            for (int i = 0; i < reiter->count(); ++i) {
                if (i == reiter->currentIndex() || !reiter->isTabEnabled(i) || !reiter->isTabVisible(i))
                    continue;
                wege.push_back({u("a click on \"") + reiter->tabText(i) + u("\""), [oben, leiste, i] {
                                    // As the user clicks: through the window, so that a control the
                                    // press gives the focus to takes it first.
                                    const QPoint punkt = leiste->mapTo(oben, leiste->tabRect(i).center());
                                    QTest::mouseClick(oben->windowHandle(), Qt::LeftButton, Qt::NoModifier, punkt);
                                }});
                const QKeySequence taste = QKeySequence::mnemonic(reiter->tabText(i));
                if (!taste.isEmpty())
                    wege.push_back({taste.toString(), [taste] { Taste(taste[0].key(), taste[0].keyboardModifiers()); }});
            }
            wege.push_back({u("Ctrl+Tab"), [] { Taste(Qt::Key_Tab, Qt::ControlModifier); }});
            wege.push_back({u("Ctrl+Shift+Tab"), [] { Taste(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }});
            // The wheel over the tabs, towards another page that can be chosen.
            int davor = -1, danach = -1;
            for (int i = 0; i < reiter->count(); ++i)
                if (reiter->isTabEnabled(i) && reiter->isTabVisible(i)) {
                    if (i < reiter->currentIndex())
                        davor = i;
                    else if (i > reiter->currentIndex() && danach < 0)
                        danach = i;
                }
            if (davor >= 0 || danach >= 0)
                wege.push_back({u("the wheel over the tabs"), [leiste, zurück = davor >= 0] {
                                    const QPoint mitte = leiste->rect().center();
                                    QWheelEvent rad(mitte, leiste->mapToGlobal(mitte), QPoint(), QPoint(0, zurück ? 120 : -120), Qt::NoButton,
                                                    Qt::NoModifier, Qt::NoScrollPhase, false);
                                    QApplication::sendEvent(leiste, &rad);
                                }});
            const QList<QTabWidget*> alleReiter = fenster.findChildren<QTabWidget*>();
            for (const Weg& weg : wege) {
                SCOPED_TRACE(weg.name.toStdString());
                ZelleSetzen(v, zeile, spalte);
                Tippen(text);
                ASSERT_TRUE(OffenerEditor(v));
                std::vector<int> seiten;
                for (QTabWidget* t : alleReiter)
                    seiten.push_back(t->currentIndex());
                QSignalSpy gewechselt(reiter, &QTabWidget::currentChanged);
                // The same click or key once more over the cell still refused: its box again, one.
                for (const char* mal : {"first", "again"}) {
                    SCOPED_TRACE(mal);
                    EchteBoxen boxen(true);
                    weg.tun();
                    Ereignisse();
                    EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
                }
                if (f.schlüssel == u"ImportKontoauszug:TDBGrid2" && weg.name.startsWith(u"a click"))
                    testutil::Bildschirmfoto(&fenster, u("gitterkanten_wortliste_reiterklick_abgelehnt"));
                EXPECT_EQ(gewechselt.count(), 0) << "the page turned over the refused cell";
                for (qsizetype i = 0; i < alleReiter.size(); ++i) {
                    EXPECT_EQ(alleReiter[i]->currentIndex(), seiten[size_t(i)]) << alleReiter[i]->objectName().toStdString();
                }
                ASSERT_TRUE(v.isVisible()) << "the page of the grid is no longer shown";
                EXPECT_EQ(v.currentIndex().row(), zeile);
                EXPECT_EQ(v.currentIndex().column(), spalte);
                QLineEdit* e = OffenerEditor(v);
                ASSERT_TRUE(e) << "the refused cell lost its editor";
                EXPECT_EQ(e->text(), text);
                EXPECT_EQ(e->selectedText(), text);
                QWidget* fokus = QApplication::focusWidget();
                EXPECT_TRUE(fokus && (fokus == e || fokus == v.indexWidget(v.currentIndex())))
                    << "the focus is on " << (fokus ? fokus->metaObject()->className() : "nothing");
                Verwerfen(v);
            }
        });
    }
    std::cout << "grids on pages tested: " << geprüft.join(u", ").toStdString() << std::endl
              << "grids on pages that refuse none of the texts tried: " << ohneAblehnung.join(u", ").toStdString() << std::endl;
    EXPECT_GE(geprüft.size(), 6);
}
