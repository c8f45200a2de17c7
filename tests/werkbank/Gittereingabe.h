#pragma once
// What the tests of typing into grids share: a cell typed and left, a click into a cell, the open
// cell editor, the accounts window in input on account 4930 and its month grid, the modal dialogs
// that windows open, and boxes shown as real windows (EchteBoxen).
#include <QComboBox>
#include <QTimer>
#include <QToolBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Werkbank.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "platform/ui/Testskript.h"

// What a way to a grid needs of the workbench: a modal dialog served by name, the main window and
// a work window opened by its command. A type of its own, shared by every test file (the
// workbench's classes are each file's own), so that the ways registered in any file reach the
// search over all windows.
class Gitterweg {
public:
    virtual bool ImDialog(const QString& name, const std::function<void()>& öffnen, const std::function<void(QDialog&)>& schritte) = 0;
    virtual MDIForm1& Haupt() = 0;
    virtual QMdiSubWindow* Werkfenster(const QString& befehl) = 0;

protected:
    ~Gitterweg() = default;
};

namespace {

// Typed into the focused cell and moved on by Tab.
[[maybe_unused]] void Zelle(const char* text)
{
    Tippen(u(text));
    Taste(Qt::Key_Tab);
}

[[maybe_unused]] void Klicken(QWidget* knopf)
{
    ASSERT_TRUE(knopf && knopf->isVisible() && knopf->isEnabled());
    QTest::mouseClick(knopf, Qt::LeftButton);
    Ereignisse();
}

// A click into a cell of a grid, as the user points at it.
[[maybe_unused]] void ZelleKlicken(TDBGrid& g, int zeile, int spalte)
{
    const QModelIndex i = g.model()->index(zeile, spalte);
    g.scrollTo(i);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.visualRect(i).center());
    Ereignisse();
}

// The open cell editor of a grid, if any.
[[maybe_unused]] QLineEdit* Editor(TDBGrid& g)
{
    return g.EditActive() ? qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex())) : nullptr;
}

class Eingabewerkbank : public Dialogwerkbank, public Gitterweg {
public:
    // Runs `schritte` in the modal dialog named `name` that `öffnen` shows, once it is active with
    // a focused control (a dialog opened from another one included); a dialog still open
    // afterwards is cancelled. False when none showed.
    bool ImDialog(const QString& name, const std::function<void()>& öffnen, const std::function<void(QDialog&)>& schritte) override
    {
        return ImModalen(öffnen, schritte, name);
    }

    // The main window, and a work window opened as the user opens it (see Werkbank::Öffnen).
    MDIForm1& Haupt() override { return *h; }
    QMdiSubWindow* Werkfenster(const QString& befehl) override
    {
        return Öffnen({befehl, [befehl](MDIForm1& m) { m.Befehl(befehl); }});
    }

protected:

    // The first value of a query as an amount; "-" without a row or value.
    QString Betrag(const QString& sql, std::vector<Variant> parameter = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, parameter);
        const QString t = rs->Eof() || rs->Value(0).isNullOrEmpty() ? u("-") : dao::BetragOderNull(rs->Value(0)).toPlainString();
        rs->Close();
        return t;
    }

    // The master-data window of the accounts on account 4930, in input by Enter on its list.
    StammMaske* Konto4930()
    {
        QMdiSubWindow* s = Öffnen({u("StammdatenKonten"), [](MDIForm1& m) { m.Befehl(u("StammdatenKonten")); }});
        auto* m = s ? dynamic_cast<StammMaske*>(s->widget()) : nullptr;
        EXPECT_TRUE(m);
        if (!m)
            return nullptr;
        TDBGrid& g = *m->TDBGrid1;
        const int spalte = g.SpaltenIndex(u("KontoNr"));
        for (long r = 0; r < g.ZeilenAnzahl(); ++r)
            if (g.CellText(spalte, g.ZeilenBookmark(r)).trimmed() == u("4930")) {
                g.setFocus();
                g.SetRow(r);
            }
        Ereignisse();
        Meldungsskript still;
        Taste(Qt::Key_Return);
        EXPECT_TRUE(m->Eingabemodus) << "Enter on the list started no input";
        return m;
    }

    // The page "Jahreswerte" shown and its grid entered on the budget of a month.
    static void Monatsbudget(StammMaske& m, int monat)
    {
        TDBGrid* g = m.TDBGrid2[0];
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(g))
                m.TabOne1->setCurrentIndex(i);
        Ereignisse();
        g->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 8 && g->Col() < 4; ++i)
            Taste(Qt::Key_Right);
        for (int i = 0; i < 14 && g->Row() < monat - 1; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(g->Col(), 4);
        ASSERT_EQ(g->Row(), monat - 1);
    }
};

}  // namespace

// The ways to grids that take input only after a step of the user (a file read, a button of
// another window): each runs its steps in the workbench, hands every window it reaches, by its form
// name, to `zeigen`, which looks for editable grids in it, and leaves no window open.
using Gitterzugang = std::function<void(Gitterweg&, const std::function<void(QWidget&, const QString&)>& zeigen)>;

inline std::vector<std::pair<QString, Gitterzugang>>& GitterZugänge()
{
    static std::vector<std::pair<QString, Gitterzugang>> liste;
    return liste;
}

inline bool GitterZugangMelden(const char* name, Gitterzugang zugang)
{
    GitterZugänge().emplace_back(QString::fromUtf8(name), std::move(zugang));
    return true;
}

// The editable grids that a test of this program types into, by "<window>:<grid>": each test of a
// grid names it here (GitterGeprüft), and the search over all windows finds every other one.
inline QStringList& GeprüfteGitter()
{
    static QStringList liste;
    return liste;
}

inline bool GitterGeprüft(const char* schlüssel)
{
    GeprüfteGitter() << QString::fromUtf8(schlüssel);
    return true;
}

namespace {

// Values typed down a column, from the cell the cursor is on, each left by `taste`: Down, or Enter
// in a grid whose only column that takes input is this one (Enter moves on as Tab does, which is
// down there). The cursor goes one row down in the same column each time, the grid or the next
// cell's editor (its text selected, so that what is typed next replaces it) holding the focus, so
// that the next value goes into the next row.
[[maybe_unused]] void SpalteHinab(TDBGrid& g, const QStringList& werte, Qt::Key taste = Qt::Key_Down)
{
    for (const QString& w : werte) {
        SCOPED_TRACE(w.toStdString());
        const long zeile = g.Row();
        const int spalte = g.Col();
        Tippen(w);
        ASSERT_TRUE(Editor(g)) << "typing opened no cell editor";
        Taste(taste);
        EXPECT_EQ(g.Row(), zeile + 1) << "the key did not go on to the next row";
        EXPECT_EQ(g.Col(), spalte) << "the key left the column";
        if (QLineEdit* e = Editor(g)) {
            EXPECT_NE(taste, Qt::Key_Down) << "Down opened the next cell";
            EXPECT_EQ(e->selectedText(), e->text());
            EXPECT_EQ(QApplication::focusWidget(), e);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), &g);
        }
    }
}

// Whether a cell to type into follows the cell (zeile, spalte) in reading order (the new row
// after the last one left out).
[[maybe_unused]] bool TippbareZelleDanach(const TDBGrid& g, long zeile, int spalte)
{
    const long zeilen = g.ZeilenAnzahl() - (g.AllowAddNew && g.Array() ? 1 : 0);
    for (long z = zeile; z < zeilen; ++z)
        for (int c = 0; c < g.SpaltenAnzahl(); ++c)
            if ((z > zeile || g.Order(c) > g.Order(spalte)) && g.ZelleTippbar(z, c))
                return true;
    return false;
}

// Values typed across a row, each left by `taste` (Tab, or Enter, which moves on as Tab does): the
// cursor goes on to a cell to type into further right in the same row (past the last one, to the
// next row; past the grid's last, out of the grid).
[[maybe_unused]] void ZeileEntlang(TDBGrid& g, const QStringList& werte, Qt::Key taste = Qt::Key_Tab)
{
    for (const QString& w : werte) {
        SCOPED_TRACE(w.toStdString());
        const long zeile = g.Row();
        const int spalte = g.Col();
        Tippen(w);
        ASSERT_TRUE(Editor(g)) << "typing opened no cell editor";
        const bool letzte = !TippbareZelleDanach(g, zeile, spalte);
        Taste(taste);
        QWidget* fokus = QApplication::focusWidget();
        if (letzte && fokus != &g && !g.isAncestorOf(fokus))
            continue;
        EXPECT_TRUE(g.Row() > zeile || (g.Row() == zeile && g.Order(g.Col()) > g.Order(spalte)))
            << "the key went back to row " << g.Row() << ", column " << g.Col();
        EXPECT_TRUE(g.ZelleTippbar(g.Row(), g.Col())) << "the key stopped on a cell that takes no input: column " << g.Col();
    }
}

// A text the cell cannot read, typed into the cell the cursor is on, and then `aktion` (a key that
// leaves the cell, a save or a close): one message that names the text; the window stays open,
// the cursor stays in the cell, whose editor keeps the text selected and the focus, so that what is
// typed next replaces it.
[[maybe_unused]] void Abgelehnt(TDBGrid& g, const QString& text, const std::function<void()>& aktion, const QString& meldung = {})
{
    SCOPED_TRACE(text.toStdString());
    const long zeile = g.Row();
    const int spalte = g.Col();
    Tippen(text);
    ASSERT_TRUE(Editor(g)) << "typing opened no cell editor";
    QPointer<QWidget> fenster = g.window();
    Testskript s({vbOK});
    aktion();
    Ereignisse();
    ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
    const QString t = s.gezeigt()[0].text;
    EXPECT_TRUE(t.contains(u("Ihre Eingabe: ") + text)) << t.toStdString();
    if (!meldung.isEmpty()) {
        EXPECT_TRUE(t.startsWith(meldung)) << t.toStdString();
    }
    ASSERT_TRUE(fenster && fenster->isVisible()) << "the window closed over the refused cell";
    EXPECT_EQ(g.Row(), zeile);
    EXPECT_EQ(g.Col(), spalte);
    QLineEdit* e = Editor(g);
    ASSERT_TRUE(e) << "the refused cell lost its editor";
    EXPECT_EQ(e->text(), text);
    EXPECT_EQ(QApplication::focusWidget(), e);
    EXPECT_EQ(e->selectedText(), text);
}

// While it lives, boxes show as the program's real windows (the offscreen platform counts as a
// screen), which take the focus from the cell being typed as a user's box does; with `antworten`
// each box is answered by Enter once it is active, and its text is kept.
class EchteBoxen {
public:
    explicit EchteBoxen(bool antworten = false) : vorher_(MeldungsanzeigeSetzen({}))
    {
        Meldungsanzeige a = vorher_;
        a.bildschirm = [] { return true; };
        a.meldung = [this](const QString& text, int flags, const QString& titel) {
            texte << text;
            return vorher_.meldung(text, flags, titel);
        };
        MeldungsanzeigeSetzen(a);
        if (!antworten)
            return;
        uhr_.setInterval(20);
        QObject::connect(&uhr_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isActiveWindow() && QApplication::focusWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        uhr_.start();
    }
    ~EchteBoxen() { MeldungsanzeigeSetzen(vorher_); }
    EchteBoxen(const EchteBoxen&) = delete;
    EchteBoxen& operator=(const EchteBoxen&) = delete;
    QStringList texte;

private:
    Meldungsanzeige vorher_;
    QTimer uhr_;
};

// ----- plain tables (QTableWidget) -----------------------------------------------------------------

// The open cell editor of a plain table: its line, also the line of a list that can be typed into.
[[maybe_unused]] QLineEdit* Tabelleneditor(QTableWidget& t)
{
    QWidget* w = t.indexWidget(t.currentIndex());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Values typed down a column of a plain table, each left by `taste` (Down, or Enter where this
// column is the table's only one that takes input): the cursor goes one row down in the same
// column, and the table or the next cell's editor (its text selected) keeps the focus.
[[maybe_unused]] void TabelleHinab(QTableWidget& t, const QStringList& werte, Qt::Key taste = Qt::Key_Down)
{
    for (const QString& w : werte) {
        SCOPED_TRACE(w.toStdString());
        const int zeile = t.currentRow();
        const int spalte = t.currentColumn();
        Tippen(w);
        ASSERT_TRUE(Tabelleneditor(t)) << "typing opened no cell editor";
        Taste(taste);
        EXPECT_EQ(t.currentRow(), zeile + 1) << "the key did not go on to the next row";
        EXPECT_EQ(t.currentColumn(), spalte) << "the key left the column";
        if (QLineEdit* e = Tabelleneditor(t)) {
            EXPECT_NE(taste, Qt::Key_Down) << "Down opened the next cell";
            EXPECT_EQ(e->selectedText(), e->text());
        } else {
            EXPECT_EQ(QApplication::focusWidget(), &t);
        }
    }
}

// Values typed across a row of a plain table, each left by `taste` (Tab, or Enter, which moves on
// as Tab does): the cursor goes on to a cell further right (past the last cell, to the next row).
[[maybe_unused]] void TabelleEntlang(QTableWidget& t, const QStringList& werte, Qt::Key taste = Qt::Key_Tab)
{
    for (const QString& w : werte) {
        SCOPED_TRACE(w.toStdString());
        const int zeile = t.currentRow();
        const int spalte = t.currentColumn();
        Tippen(w);
        ASSERT_TRUE(Tabelleneditor(t)) << "typing opened no cell editor";
        Taste(taste);
        // An editor open afterwards is the next cell's, with its text selected for what comes next.
        if (QLineEdit* e = Tabelleneditor(t)) {
            EXPECT_EQ(e->selectedText(), e->text());
        }
        EXPECT_TRUE(t.currentRow() > zeile || (t.currentRow() == zeile && t.currentColumn() > spalte))
            << "the key went back to row " << t.currentRow() << ", column " << t.currentColumn();
    }
}

// A text the cell of a plain table cannot read, then `aktion`: one message naming the text (after
// `genannt`), the window stays open, the cursor stays in the cell, whose editor keeps the text
// selected and the focus.
[[maybe_unused]] void TabelleAbgelehnt(QTableWidget& t, const QString& text, const std::function<void()>& aktion, const QString& meldung = {},
                                       const QString& genannt = u("Ihre Eingabe: "))
{
    SCOPED_TRACE(text.toStdString());
    const int zeile = t.currentRow();
    const int spalte = t.currentColumn();
    Tippen(text);
    ASSERT_TRUE(Tabelleneditor(t)) << "typing opened no cell editor";
    QPointer<QWidget> fenster = t.window();
    Testskript s({vbOK});
    aktion();
    Ereignisse();
    ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
    const QString m = s.gezeigt()[0].text;
    EXPECT_TRUE(m.contains(genannt + text)) << m.toStdString();
    if (!meldung.isEmpty()) {
        EXPECT_TRUE(m.startsWith(meldung)) << m.toStdString();
    }
    ASSERT_TRUE(fenster && fenster->isVisible()) << "the window closed over the refused cell";
    EXPECT_EQ(t.currentRow(), zeile);
    EXPECT_EQ(t.currentColumn(), spalte);
    QLineEdit* e = Tabelleneditor(t);
    ASSERT_TRUE(e) << "the refused cell lost its editor";
    EXPECT_EQ(e->text(), text);
    // The focus is in the editor: its line, or the list whose line it is.
    QWidget* fokus = QApplication::focusWidget();
    EXPECT_TRUE(fokus == e || (fokus && fokus == t.indexWidget(t.currentIndex()))) << (fokus ? fokus->metaObject()->className() : "none");
    EXPECT_EQ(e->selectedText(), text);
}

// ----- the search over all windows ------------------------------------------------------------------

// The editable grids of a window, by "<form>:<grid>": a grid with a cell to type into, and any
// other table whose cells open an editor on a key.
[[maybe_unused]] QStringList EditierbareGitter(QWidget& fenster, const QString& form)
{
    QStringList liste;
    for (auto* v : fenster.findChildren<QAbstractItemView*>()) {
        bool bearbeitbar = false;
        if (auto* g = qobject_cast<TDBGrid*>(v)) {
            bearbeitbar = g->ZellenBearbeitbar();
        } else if (qobject_cast<QTableView*>(v) && v->editTriggers() != QAbstractItemView::NoEditTriggers && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < std::min(m->rowCount(), 50) && !bearbeitbar; ++r)
                for (int c = 0; c < m->columnCount() && !bearbeitbar; ++c)
                    bearbeitbar = m->flags(m->index(r, c)) & Qt::ItemIsEditable;
        }
        if (bearbeitbar)
            liste << form + u(":") + v->objectName();
    }
    return liste;
}

// The tools that start an input in a work window ("Neu", "Ändern"), pressed one after the other:
// some grids take input only then.
[[maybe_unused]] void EingabeBeginnen(QWidget& fenster, const QString& werkzeug)
{
    for (QToolBar* band : fenster.findChildren<QToolBar*>())
        for (QAction* a : band->actions())
            if (a->objectName() == werkzeug && a->isEnabled() && a->isVisible()) {
                // A dialog the tool opens (a choice before the input) is left at once.
                QTimer wache;
                wache.setInterval(50);
                QObject::connect(&wache, &QTimer::timeout, [] {
                    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        d->reject();
                });
                wache.start();
                Meldungsskript still;
                a->trigger();
                Ereignisse();
                return;
            }
}

}  // namespace
