/*
 * Runs the main window: it turns a layout of bands and tools into menus, tool bars and status
 * panels, and sends clicks on them to Befehl under the tool's name. The layout is the lasting
 * model and the Qt objects are rebuilt from it, so changes of state are written to both. The
 * constructor builds from the design layout; MDIForm_Load then takes in the saved one, rebuilds
 * and applies fonts, pictures and menu mode. An application-wide event filter handles the special
 * keys. Closing first closes the work windows, then saves, and may run a backup.
 */
#include "shell/MDIForm1.h"
#include "shell/Arbeitsrahmen.h"
#include "platform/ui/fenster/Bilder.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QProxyStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "base/Programm.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/ReportDrucken.h"
#include "ui/Fensterregister.h"

namespace {

// The tool bars of the main window: buttons only as wide as picture or caption (which carries a
// space on either side), so that every tool of the delivered bar fits a window 960 pixels wide.
class KnappeWerkzeuge : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType art, const QStyleOption* option, const QSize& inhalt, const QWidget* w) const override
    {
        QSize g = QProxyStyle::sizeFromContents(art, option, inhalt, w);
        // Replaces the width the base style worked out, padding included: contents 40 pixels wide
        // give a button of 42. The height stays that of the base style.
        if (art == CT_ToolButton)
            g.setWidth(inhalt.width() + 2);   // the caption brings a space on either side
        return g;
    }
};
MDIForm1* g_instanz = nullptr;

// An empty name or a size of zero or less keeps the value of `vorgabe`, so an unset font falls
// back part by part.
QFont schriftAus(const Schriftangabe& s, const QFont& vorgabe)
{
    QFont f = vorgabe;
    if (!s.Name.isEmpty())
        f.setFamily(s.Name);
    if (s.Groesse > 0)
        f.setPointSizeF(s.Groesse);
    return f;
}
} // namespace

Statusfeld::Statusfeld(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    // With margins and indent at zero, text width plus frame is the full width needed;
    // StatuszeileAktualisieren sets the panel's width by that sum.
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
}

// The own tool tip is saved only on the change from off to on. Hilfe calls this after every new
// text, and by then the tip may be the full text put there by tippAnpassen, which must not be
// taken for the own one.
void Statusfeld::KürzenSetzen(bool an)
{
    if (an && !kürzen_)
        eigenerTipp_ = toolTip();
    kürzen_ = an;
    updateGeometry();
    tippAnpassen();
}

// A shortened field can shrink to the width of the ellipsis. With the label's own minimum, a long
// help text would hold the main window at that width.
QSize Statusfeld::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    if (kürzen_)
        s.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * frameWidth());
    return s;
}

void Statusfeld::paintEvent(QPaintEvent* ev)
{
    if (!kürzen_)
        return QLabel::paintEvent(ev);
    // Only the drawing is shortened; text() keeps the whole text, which the tool tip and Hilfe()
    // rely on.
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void Statusfeld::resizeEvent(QResizeEvent* ev)
{
    QLabel::resizeEvent(ev);
    tippAnpassen();
}

void Statusfeld::tippAnpassen()
{
    if (!kürzen_)
        return;
    // Compares the full text with the room inside the frame. This depends on text and width, so it
    // is called after a resize and through KürzenSetzen after a new text.
    const bool gekürzt = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
    setToolTip(gekürzt ? text() : eigenerTipp_);
}

void Statusfeld::mouseReleaseEvent(QMouseEvent* ev)
{
    QLabel::mouseReleaseEvent(ev);
    // The object name is the tool's name from the layout, so it can be passed on as a command.
    Q_EMIT geklickt(objectName());
}

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)), layout_(Entwurfslayout())
{
    g_instanz = this;
    HauptfensterdienstInstallieren(this);
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(Programmtitel());
    // The program's own picture, never the toolkit's: the frame, every window without a picture
    // of its own and the corner of the menu bar of a maximised work window.
    setWindowIcon(Programmbild());
    QApplication::setWindowIcon(windowIcon());
    mdi_->setObjectName(QStringLiteral("MDIArea"));
    mdi_->setActivationOrder(QMdiArea::CreationOrder);
    // A work window larger than the area (a small screen, the default size of the frame) is
    // reached through scroll bars: no control is only there after enlarging the frame.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    statusBar()->setObjectName(QStringLiteral("msb"));
    // Installed on the application, so that eventFilter also sees keys meant for child widgets and
    // menus. The destructor takes it out again.
    qApp->installEventFilter(this);
    // Both callbacks capture this window; the destructor replaces them with empty ones, or they
    // would call into a destroyed object.
    StatustextZielSetzen([this](const QString& t) { Hilfe(t); });
    StatuszeileZielSetzen([this](bool ok, const QString& suchname) { StatuszeileAktualisieren(ok, suchname); });
    PopupGrafikverzeichnisSetzen(Programm().Grafikverzeichnis);
    LayoutErgänzen(layout_);
    MenüsAufbauen();
    // Ctrl+F6 steps through the work windows.
    auto* nächstes = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    nächstes->setObjectName(QStringLiteral("Nächstes Fenster"));
    connect(nächstes, &QShortcut::activated, this, [this] { Befehl(QStringLiteral("Nächstes Fenster")); });
    // A work window that comes to the front shows its own status text (its controls set it as
    // they take the focus): no tool's hint and no pressed look stays from the command that opened
    // another window.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
        // Qt also sends this signal with null when no work window is active any more.
        if (!s || RahmenGeschlossen(s))
            return;
        statusBar()->clearMessage();
        for (QToolBar* t : leisten_)
            for (QToolButton* b : t->findChildren<QToolButton*>())
                if (b->isDown())
                    b->setDown(false);
    });
}

MDIForm1::~MDIForm1()
{
    qApp->removeEventFilter(this);
    // Only what still points to this window is withdrawn, so that the registration of another
    // instance made later is kept.
    if (HauptfensterdienstHolen() == this)
        HauptfensterdienstInstallieren(nullptr);
    if (g_instanz == this) {
        g_instanz = nullptr;
        StatustextZielSetzen({});
        StatuszeileZielSetzen({});
    }
}

MDIForm1* MDIForm1::Instanz() { return g_instanz; }

// ---------------------------------------------------------------------------------------------
// Building the menus from the layout

QAction* MDIForm1::aktionBauen(const Werkzeug& w, const Band& band, QObject* eltern)
{
    // Object name and "Band" together are the key by which Werkzeugaktion finds the action later.
    // Both must match the layout, or changes of state no longer reach the action.
    auto* a = new QAction(eltern);
    a->setObjectName(w.Name);
    a->setProperty("Band", band.Name);
    a->setProperty("Id", w.Id);
    a->setProperty("Symbol", w.Symbol);
    // A separator needs no text, shortcut or command, so it returns before these are set.
    if (w.Art == Werkzeugart::Trenner) {
        a->setSeparator(true);
        return a;
    }
    a->setText(w.Beschriftung);
    a->setToolTip(w.Beschreibung.isEmpty() ? OhneUnd(w.Beschriftung) : w.Beschreibung);
    a->setStatusTip(w.Beschreibung);
    a->setWhatsThis(w.Beschreibung);
    a->setVisible(w.Sichtbar);
    a->setEnabled(w.Aktiv);
    // Qt ignores setChecked on an action that is not checkable. Tools whose mark is switched later
    // are therefore named here, as they may be unmarked when they are built.
    if (w.Markiert || w.Name == u"OptionenBelegorientiert" || w.Name.startsWith(u"mpText") || w.Name == u"mpklein"
        || w.Name == u"mpgross" || w.Name == u"OptionenMenupersonalisiert") {
        a->setCheckable(true);
        a->setChecked(w.Markiert);
    }
    if (!w.Tastenkürzel.isEmpty()) {
        a->setShortcut(QKeySequence(w.Tastenkürzel, QKeySequence::PortableText));
        // The shortcut works in any window of the program, not only while the main window is
        // active.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    const QString name = w.Name;
    // Qt has already toggled the mark when triggered arrives, so toggling it again restores the
    // old state: off becomes on by the click, off again here, and on only if the command sets it.
    connect(a, &QAction::triggered, this, [this, name, a] {
        // A check mark follows the state the command sets, not the click.
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
        Befehl(name);
    });
    return a;
}

// Calls itself for sub-bands. Menus of the menu bar start at depth 1 and sub-menus are made only
// below depth 4, which ends the descent even when bands name each other in a circle. At the limit,
// or when the sub-band does not exist, the tool becomes a plain action.
void MDIForm1::menüBauen(QMenu* menü, const Band& band, int tiefe)
{
    menüs_[band.Name] = menü;
    // Each opening starts folded again; an expansion lasts only while the menu is shown.
    connect(menü, &QMenu::aboutToShow, this, [this, menü] {
        menü->setProperty("Erweitert", false);
        menüPersonalisieren(menü);
    });
    menü->setObjectName(band.Name);
    menü->setToolTipsVisible(true);
    for (const Werkzeug& w : band.Werkzeuge) {
        if (w.Art == Werkzeugart::Fensterliste) {
            // Stays in the menu as a separator in the place of the tool. The window entries are
            // added at each opening, after the personalising, because this connection is made
            // later.
            QAction* platz = aktionBauen(w, band, menü);
            platz->setSeparator(true);
            menü->addAction(platz);
            connect(menü, &QMenu::aboutToShow, this, [this, menü] { fensterlisteFüllen(menü); });
            continue;
        }
        if (!w.Unterband.isEmpty() && tiefe < 4) {
            const Band* unter = layout_.BandSuchen(w.Unterband);
            if (unter) {
                auto* u = new QMenu(OhneUnd(w.Beschriftung).isEmpty() ? unter->Beschriftung : w.Beschriftung, menü);
                menüBauen(u, *unter, tiefe + 1);
                QAction* a = u->menuAction();
                // The action belongs to the sub-menu and did not come from aktionBauen, so it gets
                // the same keys here for Werkzeugaktion to find it.
                a->setObjectName(w.Name);
                a->setProperty("Band", band.Name);
                a->setProperty("Id", w.Id);
                a->setProperty("Symbol", w.Symbol);
                a->setStatusTip(w.Beschreibung);
                a->setVisible(w.Sichtbar);
                a->setEnabled(w.Aktiv);
                menü->addAction(a);
                continue;
            }
        }
        menü->addAction(aktionBauen(w, band, menü));
    }
}

// Shows a tool when the layout has it visible and one of these holds: full menus are on, it has
// been used at least once, or it opens a sub-menu. A tool with a count of 0 is hidden, one with a
// count of 1 is shown.
void MDIForm1::menüPersonalisieren(QMenu* menü)
{
    for (QAction* a : menü->actions())
        if (a->property("Erweitern").toBool()) {
            // The entry from the last pass goes first, so that repeated calls do not stack it. It
            // is deleted later because this may run inside the signal of that very entry.
            menü->removeAction(a);
            a->deleteLater();
        }
    const bool alle = layout_.PersonalisierteMenüs == 0 || menü->property("Erweitert").toBool();
    bool verborgen = false;
    for (QAction* a : menü->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty() || a->property("Fensterlisteneintrag").toBool())
            continue;
        // The layout is asked, not the action: an earlier pass may have hidden the action, and it
        // would then never come back.
        bool sichtbar = true;
        if (const Band* b = layout_.BandSuchen(a->property("Band").toString()))
            if (const Werkzeug* w = b->WerkzeugSuchen(a->objectName()))
                sichtbar = w->Sichtbar;
        const auto n = nutzung_.find(a->objectName());
        const bool genutzt = n != nutzung_.end() && n->second > 0;
        const bool zeigen = sichtbar && (alle || genutzt || a->menu() != nullptr);
        // Counts only tools hidden for lack of use. Those the layout hides do not call for the
        // entry "Alle Befehle anzeigen".
        verborgen = verborgen || (sichtbar && !zeigen);
        a->setVisible(zeigen);
    }
    if (!verborgen)
        return;
    QAction* mehr = menü->addAction(QStringLiteral("Alle Befehle anzeigen"));
    mehr->setObjectName(QStringLiteral("MenueErweitern"));
    mehr->setProperty("Erweitern", true);
    auto erweitern = [this, menü] {
        menü->setProperty("Erweitert", true);
        menüPersonalisieren(menü);
    };
    // Resting on the entry is enough to expand the menu while it is open.
    connect(mehr, &QAction::hovered, menü, erweitern);
    connect(mehr, &QAction::triggered, menü, [menü, erweitern] {
        erweitern();
        menü->popup(menü->pos());
    });
    if (layout_.VollständigNachVerzögerung)
        QTimer::singleShot(3000, menü, [menü, erweitern] {
            if (menü->isVisible())
                erweitern();
        });
}

// Old entries are known by their property and removed before the list is written anew. The "&"
// makes the number the key of the entry: the first frame appears as "&1" followed by its title.
void MDIForm1::fensterlisteFüllen(QMenu* menü)
{
    for (QAction* a : menü->actions())
        if (a->property("Fensterlisteneintrag").toBool())
            menü->removeAction(a), a->deleteLater();
    int nr = 1;
    for (QMdiSubWindow* s : offeneRahmen()) {
        QAction* a = menü->addAction(QStringLiteral("&%1 %2").arg(nr++).arg(s->windowTitle()));
        a->setProperty("Fensterlisteneintrag", true);
        a->setCheckable(true);
        a->setChecked(s == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, s] {
            // A minimised frame is restored first, otherwise it would become active as a mere
            // title bar.
            if (s->isMinimized())
                s->showNormal();
            mdi_->setActiveSubWindow(s);
        });
    }
}

// May run again at any time: it takes down the old objects, builds the bands in the order of the
// layout and restores the bar positions at the end. Pointers to actions, menus or panels from
// before the call must not be used afterwards.
void MDIForm1::MenüsAufbauen()
{
    // Everything from an earlier build goes; the layout is the only source. The old menus and
    // bars may be inside a click being handled, so they lose their names at once and go later.
    auto entnennen = [](QObject* o) {
        // Until the delayed deletion happens the old objects are still children of the window.
        // Without names and bands, Werkzeugaktion cannot return one of them in place of its
        // successor.
        o->setObjectName(QString());
        for (QAction* a : o->findChildren<QAction*>()) {
            a->setObjectName(QString());
            a->setProperty("Band", QVariant());
        }
    };
    menuBar()->clear();
    // Only menus that belong directly to the window are deleted here; a sub-menu is a child of its
    // parent menu and goes with it. Its actions lose their names too, as the search goes through
    // all levels.
    for (auto& [name, m] : menüs_)
        if (m && m->parent() == this) {
            entnennen(m);
            m->deleteLater();
        }
    menüs_.clear();
    for (QToolBar* t : leisten_) {
        entnennen(t);
        removeToolBar(t);
        t->hide();
        t->deleteLater();
    }
    leisten_.clear();
    for (auto& [name, p] : panels_) {
        // removeWidget only takes the panel out of the bar and does not delete it, hence the
        // hiding and deletion after it.
        statusBar()->removeWidget(p);
        p->hide();
        p->deleteLater();
    }
    panels_.clear();
    menuBar()->setObjectName(QStringLiteral("Menu Bar"));

    for (const Band& band : layout_.Bänder) {
        switch (band.Art) {
        case Bandart::Menüleiste:
            for (const Werkzeug& w : band.Werkzeuge) {
                const Band* unter = layout_.BandSuchen(w.Unterband);
                if (!unter) {
                    menuBar()->addAction(aktionBauen(w, band, menuBar()));
                    continue;
                }
                auto* m = new QMenu(w.Beschriftung, this);
                menüBauen(m, *unter, 1);
                QAction* a = m->menuAction();
                a->setObjectName(w.Name);
                a->setProperty("Band", band.Name);
                a->setProperty("Id", w.Id);
                a->setVisible(w.Sichtbar);
                menuBar()->addAction(a);
            }
            break;
        case Bandart::Symbolleiste: {
            // A widget does not own the style set on it. The narrow style is therefore made a
            // child of the bar and goes away together with it.
            auto* t = new QToolBar(band.Beschriftung, this);
            t->setObjectName(band.Name);
            (new KnappeWerkzeuge(QApplication::style()->name()))->setParent(t);
            for (const Werkzeug& w : band.Werkzeuge)
                t->addAction(aktionBauen(w, band, t));
            addToolBar(Qt::TopToolBarArea, t);
            t->setVisible(band.Sichtbar);
            leisten_.push_back(t);
            break;
        }
        case Bandart::Statuszeile:
            for (const Werkzeug& w : band.Werkzeuge) {
                auto* p = new Statusfeld(w.Name, statusBar());
                p->setToolTip(w.Beschreibung);
                p->setProperty("Id", w.Id);
                p->setVisible(w.Sichtbar);
                // The help text takes the free room on the left and is shortened when that is too
                // small; the other panels are permanent ones on the right. Its text comes from
                // `hilfstext_`, so it survives a rebuild.
                if (w.Name == u"Hilfstext") {
                    p->setText(hilfstext_);
                    p->KürzenSetzen(true);
                    statusBar()->addWidget(p, 1);
                } else {
                    p->setText(w.Name == u"Datum" ? Heute().toQDate().toString(QStringLiteral("dd.MM.yyyy")) : w.Beschriftung);
                    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                    statusBar()->addPermanentWidget(p);
                }
                connect(p, &Statusfeld::geklickt, this, [this](const QString& n) { Befehl(n); });
                panels_[w.Name] = p;
            }
            statusBar()->setVisible(band.Sichtbar);
            break;
        case Bandart::Popup:
            // Popups not reached from the menu bar (the display popups, the window list) are
            // built on their own, so that they can be shown from the tool-bar area.
            if (!menüs_.count(band.Name)) {
                auto* m = new QMenu(band.Beschriftung, this);
                menüBauen(m, band, 1);
            }
            break;
        }
    }
    // Qt matches the saved state to the bars by object name, so all bars must exist and be named
    // before this. The state may also change the visibility set above.
    if (!layout_.Fensterzustand.isEmpty())
        restoreState(layout_.Fensterzustand);
}

// The same tool name can occur in more than one band, so the band is compared as well. Entries of
// the window list are never returned; without a match the result is null.
QAction* MDIForm1::Werkzeugaktion(const QString& band, const QString& name) const
{
    QList<QAction*> alle = findChildren<QAction*>(name);
    for (QAction* a : alle)
        if (a->property("Band").toString() == band && !a->property("Fensterlisteneintrag").toBool())
            return a;
    return nullptr;
}

Statusfeld* MDIForm1::Statuspanel(const QString& name) const
{
    const auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}

QToolBar* MDIForm1::Symbolleiste(const QString& band) const
{
    for (QToolBar* t : leisten_)
        if (t->objectName() == band)
            return t;
    return nullptr;
}

QMenu* MDIForm1::Bandmenü(const QString& band) const
{
    const auto it = menüs_.find(band);
    return it == menüs_.end() ? nullptr : it->second;
}

QMenu* MDIForm1::createPopupMenu()
{
    // The right-click menu of the tool-bar area: the bars, then caption display, icon size and
    // the text change of a tool bar.
    QMenu* m = QMainWindow::createPopupMenu();
    if (!m)
        m = new QMenu(this);
    m->setObjectName(QStringLiteral("SysCustomize"));
    m->addSeparator();
    // The menu built from the layout is only hung in here. addMenu does not take ownership, so it
    // outlives this right-click menu and can be used again.
    if (QMenu* text = Bandmenü(QStringLiteral("mpAnpassenText"))) {
        QAction* a = m->addMenu(text);
        a->setText(QStringLiteral("Textanzeige"));
        a->setObjectName(QStringLiteral("Textanzeige"));
    }
    if (QMenu* größe = Bandmenü(QStringLiteral("mpAnpassenGröße"))) {
        QAction* a = m->addMenu(größe);
        a->setText(QStringLiteral("Symbolgröße"));
        a->setObjectName(QStringLiteral("Symbolgröße"));
    }
    QAction* anpassen = m->addAction(QStringLiteral("Anpassen.."));
    anpassen->setObjectName(QStringLiteral("Anpassen"));
    connect(anpassen, &QAction::triggered, this, [this] { MenüAnpassen(); });
    QAction* texte = m->addAction(QStringLiteral("Texte ändern..."));
    texte->setObjectName(QStringLiteral("mTextanpassen"));
    connect(texte, &QAction::triggered, this, [this] { Befehl(QStringLiteral("mTextanpassen")); });
    return m;
}

// ---------------------------------------------------------------------------------------------
// Status text, popup menus, keys

void MDIForm1::Hilfe(const QString& text)
{
    // An empty text puts back the start text, or "Bereit" if there is none. `hilfstext_` keeps the
    // result even without a panel, so that one built later can show it. The repaint is immediate
    // because a caller may start long work without returning to the event loop.
    QString t = OhneUnd(text);
    if (t.isEmpty())
        t = starttext_.isEmpty() ? QStringLiteral("Bereit") : starttext_;
    hilfstext_ = t;
    if (Statusfeld* p = Statuspanel(QStringLiteral("Hilfstext"))) {
        p->setText(t);
        p->KürzenSetzen(true);
        p->repaint();
    }
}

QString MDIForm1::Hilfe() const
{
    if (const Statusfeld* p = Statuspanel(QStringLiteral("Hilfstext")))
        return p->text();
    return hilfstext_;
}

int MDIForm1::PopupAuswahl(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm, const QString& popupTitel,
                           int xWert, int yWert)
{
    // The leading "::" picks the free function; without it the method would call itself.
    return ::PopupAuswahl(menuTexte, mitIconCheck, aufrufForm, popupTitel, xWert, yWert);
}

// Shift+F1 is left alone because it is the shortcut of "Direkthilfe". True means that the key is
// used up.
bool MDIForm1::tasteBehandeln(QKeyEvent* ev)
{
    const Qt::KeyboardModifiers m = ev->modifiers();
    if (ev->key() == Qt::Key_F12 && (m & Qt::ControlModifier) && (m & Qt::ShiftModifier)) {
        MenülayoutZurücksetzen();
        if (mdi_->activeSubWindow() == nullptr)
            setFocus();
        return true;
    }
    if (ev->key() == Qt::Key_F1 && !(m & Qt::ShiftModifier)) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Inhalt, 0);
        return true;
    }
    return false;
}

bool MDIForm1::eventFilter(QObject* obj, QEvent* ev)
{
    // Ctrl+F4 closes the active work window with its frame, wherever the focus is inside it and
    // before the window or a tool of it sees the key.
    if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
        // Qt sends ShortcutOverride before the KeyPress. Both are kept from the focus widget, but
        // only the KeyPress closes, so one stroke closes one window.
        auto* k = static_cast<QKeyEvent*>(ev);
        auto* w = qobject_cast<QWidget*>(obj);
        // Ctrl must be the only one of the three modifiers: Ctrl+Shift+F4 and Ctrl+Alt+F4 pass
        // through.
        if (k->key() == Qt::Key_F4 && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier
            && w && mdi_->isAncestorOf(w)) {
            ev->accept();
            if (ev->type() == QEvent::KeyPress)
                if (QMdiSubWindow* s = mdi_->activeSubWindow(); s && !RahmenGeschlossen(s))
                    s->close();
            return true;
        }
    }
    // The keys that the menus and tool bars handle themselves, wherever the focus is in the frame.
    if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(obj);
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool menütaste = k->key() == Qt::Key_F12 || k->key() == Qt::Key_F1;
        // An open menu is a window of its own, so comparing window() with the main window would
        // miss it; that is why menus are tested by type.
        if (w && menütaste && (w == this || qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMenu*>(w)
                               || qobject_cast<QToolButton*>(w) || w->window() == this)) {
            // F1 inside a work window is left to that window, while Ctrl+Shift+F12 is handled
            // there too.
            const bool inArbeitsfenster = mdi_->isAncestorOf(w) && k->key() == Qt::Key_F1;
            if (!inArbeitsfenster) {
                const Qt::KeyboardModifiers m = k->modifiers();
                const bool unsere = (k->key() == Qt::Key_F12 && (m & Qt::ControlModifier) && (m & Qt::ShiftModifier))
                                    || (k->key() == Qt::Key_F1 && !(m & Qt::ShiftModifier));
                if (ev->type() == QEvent::ShortcutOverride) {
                    if (unsere) {
                        // Accepting the override makes Qt deliver the key as an ordinary KeyPress
                        // instead of looking for a shortcut. That KeyPress comes back to this
                        // filter and is handled below.
                        ev->accept();
                        return false;
                    }
                } else if (unsere && tasteBehandeln(k)) {
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(obj, ev);
}

void MDIForm1::changeEvent(QEvent* ev)
{
    // When the main window becomes active again, a status text left from before gives way to the
    // default text.
    if (ev->type() == QEvent::ActivationChange && isActiveWindow())
        Hilfe(QString());
    QMainWindow::changeEvent(ev);
}

// ---------------------------------------------------------------------------------------------
// Tool-bar set-up, status bar, menu modes

void MDIForm1::ToolbarGrundeinstellung(bool nurIconAnzeige)
{
    // Works on the menus and bars that exist now, so it must run again after each MenüsAufbauen.
    // With `nurIconAnzeige` the shortcut of "Direkthilfe" is left untouched.
    const Programmoptionen& o = Optionen();
    const QFont schrift = schriftAus(Programm().Symbolleistenschrift, QApplication::font());
    menuBar()->setFont(schrift);
    statusBar()->setFont(schrift);
    const QString grafik = Programm().Grafikverzeichnis;
    auto bildLaden = [&grafik](QAction* a, int größe) {
        // The symbol text may hold several parts parted by a null character; only the first names
        // the picture. A tool without one keeps its icon as it is.
        const QString tag = a->property("Symbol").toString().section(QChar(0), 0, 0);
        if (tag.isEmpty())
            return;
        // The user's picture file, in any letter case, else the theme's picture.
        a->setIcon(Bild(grafik, tag, größe));
        a->setProperty("Bilddatei", Bilddatei(grafik, tag, größe));
    };
    for (auto& [name, m] : menüs_) {
        if (!m)
            continue;
        m->setFont(schrift);
        for (QAction* a : m->actions())
            bildLaden(a, 32);
    }
    // The limits match the five entries of `stil` below: a stored 7 is treated as 4 and cannot
    // read past the array.
    const int textanzeige = std::clamp<int>(o.IconHauptToolbarTextanzeige, 0, 4);
    for (QToolBar* t : leisten_) {
        t->setFont(schrift);
        const int größe = o.IconHauptToolbarKlein ? 16 : 32;
        t->setIconSize(QSize(größe, größe));
        auto* knapp = t->findChild<KnappeWerkzeuge*>(QString(), Qt::FindDirectChildrenOnly);
        for (QAction* a : t->actions()) {
            bildLaden(a, größe);
            if (QWidget* knopf = t->widgetForAction(a); knopf && knapp && knopf->style() != knapp)
                knopf->setStyle(knapp);
        }
        // Qt places a caption beside (left/right) or under (above/below) the icon.
        static const Qt::ToolButtonStyle stil[] = {Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon,
                                                   Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextUnderIcon,
                                                   Qt::ToolButtonTextUnderIcon};
        t->setToolButtonStyle(stil[textanzeige]);
        // Qt has one style for 1 and 2 and one for 3 and 4, so the property keeps which of them
        // was chosen.
        t->setProperty("Textposition", textanzeige);
        if (Band* b = layout_.BandSuchen(t->objectName()))
            b->Schliessbar = o.IconFensterLeisteSchliessbar;
        // While the bars are not closable, their entries in the right-click menu are greyed and
        // cannot hide them.
        t->toggleViewAction()->setEnabled(o.IconFensterLeisteSchliessbar);
    }
    if (Band* b = layout_.BandSuchen(QStringLiteral("mpAnpassenText")))
        for (size_t i = 0; i < b->Werkzeuge.size(); ++i) {
            // The position in the band is the option value, so the order of the tools must stay
            // the order of the display modes 0 to 4.
            b->Werkzeuge[i].Markiert = int(i) == textanzeige;
            if (QAction* a = Werkzeugaktion(b->Name, b->Werkzeuge[i].Name))
                a->setChecked(b->Werkzeuge[i].Markiert);
        }
    if (Band* b = layout_.BandSuchen(QStringLiteral("mpAnpassenGröße")))
        for (size_t i = 0; i < b->Werkzeuge.size(); ++i) {
            // The first entry stands for small pictures, the rest for large. With small ones on, i
            // = 0 gives true and i = 1 false; with them off it is the other way round.
            b->Werkzeuge[i].Markiert = (i == 0) == o.IconHauptToolbarKlein;
            if (QAction* a = Werkzeugaktion(b->Name, b->Werkzeuge[i].Name))
                a->setChecked(b->Werkzeuge[i].Markiert);
        }
    if (!nurIconAnzeige) {
        // Set in the layout as well as on the action, so that the shortcut is still there when the
        // menus are built again.
        if (Band* h = layout_.BandSuchen(QStringLiteral("mi?")))
            if (Werkzeug* w = h->WerkzeugSuchen(QStringLiteral("Direkthilfe")))
                w->Tastenkürzel = QStringLiteral("Shift+F1");
        if (QAction* a = Werkzeugaktion(QStringLiteral("mi?"), QStringLiteral("Direkthilfe"))) {
            a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
    }
    if (Band* b = layout_.BandSuchen(QStringLiteral("Optionen")))
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("OptionenMenupersonalisiert"))) {
            w->Markiert = layout_.PersonalisierteMenüs != 0;
            if (QAction* a = Werkzeugaktion(b->Name, w->Name))
                a->setChecked(w->Markiert);
        }
}

// Fills the client panels, or empties them when `geöffnet` is false. Tool marks go to the layout
// and the built action alike, so a rebuild shows the same state.
void MDIForm1::StatuszeileAktualisieren(bool geöffnet, const QString& suchname)
{
    const Mandantstatus& m = OffenerMandant();
    const QString datenbank = geöffnet ? QStringLiteral(" Datenbank: ") + Programm().Datenverzeichnis + m.MandantDateiname : QString();
    const QFontMetrics maß(statusBar()->font());
    auto setzen = [&](const char* name, const QString& text, const QString& tipp) {
        Statusfeld* p = Statuspanel(QString::fromUtf8(name));
        if (!p)
            return;
        p->setText(geöffnet ? text : QString());
        // The width follows the text: 40 pixels of text and a frame of 1 pixel give 42. An emptied
        // panel shrinks to its frame.
        p->setFixedWidth(maß.horizontalAdvance(p->text()) + 2 * p->frameWidth());
        // An empty `tipp` leaves the description from the layout in place.
        if (!tipp.isEmpty())
            p->setToolTip(tipp);
    };
    setzen("AktiverMandant", QStringLiteral("  %1  ").arg(m.AktuellerMandant),
           QStringLiteral("Aktiver Mandant (Wechsel per Mausklick)") + datenbank);
    setzen("Hauptwährung", QStringLiteral(" ") + m.AktuelleHauptwährung + QStringLiteral(" "), QString());
    setzen("Buchungsjahr", QStringLiteral("  %1  ").arg(m.AktuellesBuchungsjahr), QString());
    setzen("MandantSuchname", QStringLiteral(" ") + suchname.trimmed() + QStringLiteral(" "),
           QStringLiteral("Aktiver Mandant-Suchname (Wechsel per Mausklick)") + datenbank);
    if (Band* b = layout_.BandSuchen(QStringLiteral("Optionen"))) {
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("OptionenEuroassistent"))) {
            w->Sichtbar = false;
            if (QAction* a = Werkzeugaktion(b->Name, w->Name))
                a->setVisible(false);
        }
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("OptionenBelegorientiert"))) {
            w->Markiert = m.Belegorientiert;
            if (QAction* a = Werkzeugaktion(b->Name, w->Name))
                a->setChecked(m.Belegorientiert);
        }
    }
}

void MDIForm1::MenüEinstellen()
{
    const int modus = Optionen().HauptMenuForm;
    // Mode 0 enables everything. Mode 2 keeps the tools that follow `e` and those that are always
    // on. In any other mode only the latter remain.
    const bool e = modus == 0 || modus == 2;
    const bool alle = modus == 0;
    auto setzen = [this](const QString& band, const QString& name, bool an) {
        if (Band* b = layout_.BandSuchen(band))
            for (Werkzeug& w : b->Werkzeuge)
                if (w.Name == name)
                    w.Aktiv = an;
        if (QAction* a = Werkzeugaktion(band, name))
            a->setEnabled(an);
    };
    auto bandSetzen = [this](const QString& band, const std::function<bool(const QString&)>& regel) {
        Band* b = layout_.BandSuchen(band);
        if (!b)
            return;
        QMenu* m = Bandmenü(band);
        // menüBauen adds one action per tool in the same order, so the index joins the two. Window
        // entries and "Alle Befehle anzeigen" are appended behind and do not shift it; the check
        // of the size guards against a shorter menu.
        for (size_t i = 0; i < b->Werkzeuge.size(); ++i) {
            Werkzeug& w = b->Werkzeuge[i];
            w.Aktiv = regel(w.Name);
            if (m && int(i) < m->actions().size())
                m->actions()[int(i)]->setEnabled(w.Aktiv);
        }
    };
    setzen(QStringLiteral("Buchen"), QStringLiteral("BuchenBuchungsjahr"), e);
    // A disabled label gets no mouse clicks, so the year cannot be changed through the status bar
    // either.
    if (Statusfeld* p = Statuspanel(QStringLiteral("Buchungsjahr")))
        p->setEnabled(e);
    bandSetzen(QStringLiteral("Import"), [e](const QString&) { return e; });
    // The import entry of "Buchen" opens the import popup: it follows the imports.
    setzen(QStringLiteral("Buchen"), QStringLiteral("BuchenImport"), e);
    const QStringList auswertenImmer = {QStringLiteral("AuswertenJournal"), QStringLiteral("AuswertenEGListen"),
                                        QStringLiteral("AuswertenKontoblatt"), QStringLiteral("AuswertenUStVA")};
    const QStringList auswertenE = {QStringLiteral("AuswertenKontenplan"), QStringLiteral("AuswertenVorlagenliste"),
                                    QStringLiteral("AuswertenAnlagenliste")};
    bandSetzen(QStringLiteral("Auswerten"), [&](const QString& n) {
        // The first list that holds the name decides. In mode 2 "AuswertenKontenplan" is on and a
        // tool in neither list is off; in mode 1 both are off, while "AuswertenJournal" stays on.
        return auswertenImmer.contains(n) ? true : auswertenE.contains(n) ? e : alle;
    });
    const QStringList stammE = {QStringLiteral("StammdatenKonten"), QStringLiteral("StammdatenVorlagen"),
                                QStringLiteral("StammdatenKostenstellen"), QStringLiteral("StammdatenUStKürzel"),
                                QStringLiteral("StammdatenAnlagegüter"), QStringLiteral("StammdatenMandantenAllgemein"),
                                QStringLiteral("StammdatenGliederungstexte"), QStringLiteral("StammdatenKonten-Budget")};
    bandSetzen(QStringLiteral("Stammdaten"), [&](const QString& n) {
        // Changing the client stays possible in every mode.
        return n == u"StammdatenMandanten-Wechsel" ? true : stammE.contains(n) ? e : alle;
    });
    const QStringList optionenImmer = {QStringLiteral("OptionenAllgemeines"), QStringLiteral("OptionenBelegorientiert"),
                                       QStringLiteral("OptionenDatensicherung"), QStringLiteral("OptionenJournalsicherung")};
    bandSetzen(QStringLiteral("Optionen"), [&](const QString& n) { return optionenImmer.contains(n) || alle; });
}

void MDIForm1::MenülayoutZurücksetzen()
{
    const QString text = QStringLiteral(
        "Möchten Sie die gespeicherten Daten für das Menüsystem im Hauptmenü inkl. der oberen Symbolleisten löschen?\r\r"
        "Beachten Sie bitte, dass die Umsetzung erst beim nächsten Programmstart erfolgt. Sie sollten also das Programm "
        "nach dem Löschen beenden und dann neu starten.");
    // The second button, No, is the default, so that Enter alone deletes nothing.
    if (MsgBox(text, vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("QZ-Buch -> Menüsystem zurücksetzen")) != vbYes)
        return;
    for (const QString& datei : {MenülayoutDatei(), MenüänderungDatei()})
        if (QFileInfo::exists(datei))
            QFile::remove(datei);
    // Without this MDIForm_Unload would write the current layout back at the end of the program
    // and undo the deletion.
    Programm().OhneMenülayout = true;
}

// ---------------------------------------------------------------------------------------------
// Load and shutdown

void MDIForm1::MDIForm_Load()
{
    // Default size and place, unless the window is already maximised or minimised. On a free area
    // of 1920 x 1000 it becomes 1152 x 800, with 384 pixels to the left and 100 above.
    if (!isMaximized() && !isMinimized())
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->availableGeometry();
            const int b = r.width() * 60 / 100, h = r.height() * 80 / 100;
            setGeometry(r.x() + (r.width() - b) / 2, r.y() + (r.height() - h) / 2, b, h);
        }
    // The report engine is built in; its major version decides which export parameters it gets.
    Programm().DruckmodulVersion = ReportengineVersion;
    ZeilenabstandEinstellen();
    if (!Programm().OhneMenülayout) {
        // Loaded into a copy, so that a failed load leaves the design layout untouched.
        Menülayout geladen = layout_;
        if (MenülayoutLaden(geladen, nutzung_))
            layout_ = geladen;
    }
    // Must come before the rebuild, which reads `Sichtbar` for the status bar. A text that is no
    // boolean counts as visible.
    if (Band* msb = layout_.BandSuchen(QStringLiteral("msb")))
        msb->Sichtbar = IniTextAlsBoolean(IniLesen(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("AlleMandanten"),
                                                   QStringLiteral("Statuszeile"), QStringLiteral("-1")))
                            .value_or(true);
    // The order matters: the layout is completed before the menus are built from it, and fonts,
    // pictures and enabled states are then set on the finished actions.
    LayoutErgänzen(layout_);
    MenüsAufbauen();
    ToolbarGrundeinstellung(false);
    // The main-menu mode holds from the start, whatever the layout shown says.
    MenüEinstellen();
}

void MDIForm1::MDIForm_Unload()
{
    if (entladen_)
        return;
    // Set before the work starts, so that a second close event arriving meanwhile neither saves
    // nor backs up again.
    entladen_ = true;
    Programmstatus& p = Programm();
    // After a broken-off start neither the client is closed nor are the options written.
    if (!p.StartAbgebrochen) {
        MandantSchließen();
        OptionenSpeichern(this);
    }
    if (!p.OhneMenülayout && !p.MenülayoutNichtSpeichern) {
        layout_.Fensterzustand = saveState();
        // isHidden tells whether the bar itself was switched off; isVisible would also be false
        // when only the main window is not shown.
        if (Band* msb = layout_.BandSuchen(QStringLiteral("msb")))
            msb->Sichtbar = !statusBar()->isHidden();
        MenülayoutSpeichern(layout_, nutzung_);
    }
    // The backup at exit belongs to the backup commands; it runs when they are there.
    if (!Optionen().AutoSichernProgEnde || p.StartAbgebrochen)
        return;
    // If the right 53 is missing or the user refuses, only the backup is dropped; the program
    // still ends.
    if (!AlleFensterSchließen(53))
        return;
    if (Fremdbefehl sichern = Fremdbefehl_(QStringLiteral("DatensicherungProgrammende")))
        sichern();
}

// True only when every open frame has closed. A window that is still running a step does not stop
// the loop, but one the user keeps open does.
bool MDIForm1::arbeitsfensterSchließen()
{
    bool wartet = false;
    for (QMdiSubWindow* s : offeneRahmen()) {
        // close() may destroy the frame, so it is looked at afterwards only through these
        // pointers.
        QPointer<QMdiSubWindow> rahmen(s);
        QPointer<QWidget> fenster(s->widget());
        if (s->close())
            continue;
        if (rahmen && fenster && SchließtNachLauf(fenster)) {
            // It stops its run and closes itself when the run has returned; then the program ends.
            wartet = true;
            // The user may try to close several times during one run; the property keeps the
            // connection from being made twice.
            if (!rahmen->property("beendenVerbunden").toBool()) {
                rahmen->setProperty("beendenVerbunden", true);
                connect(rahmen, &QObject::destroyed, this, [this] {
                    // destroyed arrives while the frame is still being taken down. The timer
                    // delays the new close until control is back in the event loop, and the flag
                    // is tested only then, so a refusal in between counts.
                    QTimer::singleShot(0, this, [this] {
                        if (beendenNachLauf_)
                            close();
                    });
                });
            }
            continue;
        }
        // The user kept a window open: the program goes on.
        beendenNachLauf_ = false;
        return false;
    }
    beendenNachLauf_ = wartet;
    return !wartet;
}

void MDIForm1::closeEvent(QCloseEvent* ev)
{
    // Every work window closes first, as the user would close it; a window that still runs a
    // step keeps everything alive until the step has returned, so that no client is closed and
    // no window destroyed under it.
    if (!entladen_ && !arbeitsfensterSchließen()) {
        // The main window stays open. If a run was the reason, close() is called again once that
        // window is gone.
        ev->ignore();
        return;
    }
    MDIForm_Unload();
    QMainWindow::closeEvent(ev);
}
