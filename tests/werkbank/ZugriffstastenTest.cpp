// One access key per letter in every window of the register: the letters a window shows underlined
// (its labels' fields, its buttons and options, its frames, the pages of its tab controls), the keys
// of the tools of its band (those locked until something is marked too) and, for a work window in
// the MDI area, the menus of the main window, which Alt with a letter opens from any work window
// and which keep their letters. Two of them on one letter fail the window, unless they stand on
// different pages of one tab control (never shown at once) and neither is a button that acts when
// pressed. A work window is checked as it opens and in its input modes (the tools "Neu" and
// "Ändern" by their keys), a dialog as its command or window opens it.
#include <algorithm>
#include <iostream>

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>

#include "Werkbank.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Optionen.h"
#include "platform/ui/fenster/Popup.h"

namespace {

// The letter of a caption's access key, or a null character.
QChar Zugriff(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            ++i;
        }
    return {};
}

// Shown now or on its page of a tab control (a page whose tab is shown): hidden by nothing else
// between it and its window.
bool Gezeigt(const QWidget* w, const QWidget* fenster)
{
    for (const QWidget* p = w; p && p != fenster; p = p->parentWidget()) {
        const auto* stapel = qobject_cast<const QStackedWidget*>(p->parentWidget());
        const auto* reiter = stapel ? qobject_cast<const QTabWidget*>(stapel->parentWidget()) : nullptr;
        if (reiter) {
            if (!reiter->isTabVisible(reiter->indexOf(const_cast<QWidget*>(p))))
                return false;
        } else if (p->isHidden()) {
            return false;
        }
    }
    return true;
}

bool InLeiste(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

// An access key of a window: its letter, the caption that shows it, what kind of control holds it
// and the control (none for a main menu).
struct Zugriffseintrag {
    QChar Buchstabe;
    QString Text;
    QString Art;
    const QWidget* Ort = nullptr;
    bool Frei = true;   // in force now (its control enabled); else locked in the window's present mode
};

QString Beschreibung(const Zugriffseintrag& e)
{
    QString name = e.Ort ? e.Ort->objectName() : QString();
    return e.Art + u(" \"") + e.Text + u("\"") + (name.isEmpty() ? QString() : u(" (") + name + u(")"));
}

// The page of the tab control `stapel` that holds `w`.
const QWidget* SeiteIn(const QWidget* w, const QWidget* stapel)
{
    while (w->parentWidget() != stapel)
        w = w->parentWidget();
    return w;
}

// Two keys of one window are in force at once unless they stand on different pages of one tab
// control.
bool ZugleichGezeigt(const QWidget* a, const QWidget* b)
{
    if (!a || !b)
        return true;
    for (const QWidget* p = a; p; p = p->parentWidget()) {
        if (p != b && !p->isAncestorOf(b))
            continue;
        // `p` is the nearest control holding both: the pages of a tab control exclude each other.
        if (!qobject_cast<const QStackedWidget*>(p) || p == a || p == b)
            return true;
        return SeiteIn(a, p) == SeiteIn(b, p);
    }
    return true;
}

// A button that is pressed (not an option or a check box that only takes the focus first).
bool Druckknopf(const Zugriffseintrag& e)
{
    const auto* b = e.Art == u"Knopf" ? qobject_cast<const QAbstractButton*>(e.Ort) : nullptr;
    return b && !b->isCheckable();
}

// A button on one page of a tab control and a key of another page of it: the user who knows the
// letter from the other page ("&Text" on the first) must not press the button ("Seiten&tausch" on
// the second), which acts at once.
bool KnopfAufAndererSeite(const Zugriffseintrag& a, const Zugriffseintrag& b)
{
    return (Druckknopf(a) || Druckknopf(b)) && a.Ort && b.Ort && !ZugleichGezeigt(a.Ort, b.Ort);
}

// Every access key of the window as it stands; with `hauptmenü` the menus of the main window too.
QList<Zugriffseintrag> Zugriffstasten(QWidget* fenster, QMenuBar* hauptmenü)
{
    QList<Zugriffseintrag> liste;
    // A key is in force where its control can be used: a label's field, a button, a frame or a
    // page that is enabled. A locked one is listed too: it shows its letter and takes it in
    // another mode of the window.
    auto dazu = [&](const QString& text, const QString& art, const QWidget* w, bool frei) {
        const QChar z = Zugriff(text);
        if (!z.isNull() && Gezeigt(w, fenster))
            liste.append({z, text, art, w, frei});
    };
    if (hauptmenü)
        for (QAction* a : hauptmenü->actions())
            if (a->isVisible() && a->isEnabled() && !Zugriff(a->text()).isNull())
                liste.append({Zugriff(a->text()), a->text(), u("Hauptmenü"), nullptr});
    for (QLabel* l : fenster->findChildren<QLabel*>())
        if (l->buddy())
            dazu(l->text(), u("Feld"), l, l->buddy()->isEnabled());
    for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>())
        if (!InLeiste(b))
            dazu(b->text(), u("Knopf"), b, b->isEnabled());
    for (QGroupBox* g : fenster->findChildren<QGroupBox*>())
        dazu(g->title(), u("Rahmen"), g, g->isEnabled());
    for (QTabBar* r : fenster->findChildren<QTabBar*>())
        for (int i = 0; i < r->count(); ++i)
            if (r->isTabVisible(i))
                dazu(r->tabText(i), u("Seite"), r, r->isEnabled() && r->isTabEnabled(i));
    // The tools of the window's bands whose key is Alt with a letter.
    for (QToolBar* b : fenster->findChildren<QToolBar*>()) {
        if (!Gezeigt(b, fenster))
            continue;
        // A tool locked now (nothing marked yet) takes its key once it is free: it is listed, as a
        // locked field is.
        for (QAction* a : b->actions()) {
            if (!a->isVisible())
                continue;
            for (const QKeySequence& k : a->shortcuts()) {
                if (k.count() != 1 || k[0].keyboardModifiers() != Qt::AltModifier)
                    continue;
                const int taste = k[0].key();
                if ((taste >= Qt::Key_A && taste <= Qt::Key_Z) || (taste >= Qt::Key_0 && taste <= Qt::Key_9))
                    liste.append({QChar(taste), a->text() + u(" <") + k.toString(QKeySequence::NativeText) + u(">"), u("Werkzeug"), b,
                                  a->isEnabled()});
            }
        }
    }
    return liste;
}

// Two keys of the window that the user meets as one letter: both in force at once, or a button
// and a key of another page of its tab control.
bool Kollision(const Zugriffseintrag& a, const Zugriffseintrag& b)
{
    return a.Buchstabe == b.Buchstabe && a.Ort != b.Ort && (ZugleichGezeigt(a.Ort, b.Ort) || KnopfAufAndererSeite(a, b));
}

// The letters of the caption that no other key beside it holds: where its key may go.
QString FreieBuchstaben(const QList<Zugriffseintrag>& liste, qsizetype i)
{
    QString frei;
    for (const QChar c : QString(liste[i].Text).section(u(" <"), 0, 0).remove(u'&').toUpper()) {
        if (!(c >= u'A' && c <= u'Z') || frei.contains(c))
            continue;
        bool belegt = false;
        for (qsizetype j = 0; j < liste.size() && !belegt; ++j) {
            Zugriffseintrag probe = liste[i];
            probe.Buchstabe = c;
            belegt = j != i && Kollision(probe, liste[j]);
        }
        if (!belegt)
            frei += c;
    }
    return frei;
}

// The letters that two keys of the window share, each pair named with the letters of the one
// to move that are still free. A main menu keeps its letter: Alt with it opens the menu from every
// work window, and a tool of the window's band with the same key would take it away (the user
// who knows "&Buchen" from every other window would print a receipt). A tool's key counts as
// every other key of the window.
QStringList Doppelte(const QList<Zugriffseintrag>& liste)
{
    QStringList doppelt;
    for (qsizetype i = 0; i < liste.size(); ++i)
        for (qsizetype j = i + 1; j < liste.size(); ++j) {
            const Zugriffseintrag &a = liste[i], &b = liste[j];
            if (!Kollision(a, b))
                continue;
            // A tool and a control locked while the tool is shown (the fields of a mask in view
            // mode) never hold the key at once: in input mode the tools are away.
            if ((a.Art == u"Werkzeug" && !b.Frei) || (b.Art == u"Werkzeug" && !a.Frei))
                continue;
            const bool hauptA = a.Art == u"Hauptmenü", hauptB = b.Art == u"Hauptmenü";
            const qsizetype weichen = hauptB && !hauptA ? i : j;
            doppelt << u("Alt+") + QString(a.Buchstabe) + u(": ") + Beschreibung(a) + u(" / ") + Beschreibung(b) + u(" (frei bei ")
                           + liste[weichen].Text + u(": ") + FreieBuchstaben(liste, weichen) + u(")");
        }
    return doppelt;
}

// Prints the window's own keys for the record; returns how many there are.
int Verzeichnen(const QString& wo, const QList<Zugriffseintrag>& liste)
{
    QStringList t;
    for (const Zugriffseintrag& e : liste)
        if (e.Art != u("Hauptmenü"))
            t << QString(e.Buchstabe) + u'=' + e.Text;
    std::cout << wo.toStdString() << ": " << t.join(u", ").toStdString() << '\n';
    return int(t.size());
}

class Zugriffstasten_ : public Dialogwerkbank {};

} // namespace

// Every work window of the register, with the main menu beside it: as it opens and in its input
// modes. The booking mask's options, the list windows' panels, the master-data pages and the
// tools of each band share no letter with one another or with "Buchen", "Auswerten",
// "Stammdaten" and "Optionen".
TEST_F(Zugriffstasten_, EveryLetterIsOneAccessKeyInEveryWorkWindow)
{
    int fenster = 0, eingaben = 0, tasten = 0;
    for (const Arbeitsaufruf& a : Arbeitsfenster())
        for (const char* weg : {"", "Neu", "Ändern"}) {
            const bool eingabe = *weg;
            QMdiSubWindow* s = Öffnen(a);
            if (!s)
                break;
            QString name = a.Name;
            bool prüfen = !eingabe;
            if (eingabe) {
                // The input mode, by the key of its tool, in the window as it opened.
                QAction* werkzeug = nullptr;
                for (QToolBar* b : s->widget()->findChildren<QToolBar*>())
                    for (QAction* w : b->actions())
                        if (!werkzeug && w->objectName() == u(weg) && b->isVisible() && w->isVisible() && w->isEnabled()
                            && !w->shortcut().isEmpty())
                            werkzeug = w;
                if (werkzeug) {
                    Meldungsskript still;
                    const QKeyCombination k = werkzeug->shortcut()[0];
                    QWidget* fokus = QApplication::focusWidget();
                    QTest::keyClick(fokus ? fokus : s->widget(), k.key(), k.keyboardModifiers());
                    Ereignisse();
                    prüfen = h->mdiArea()->activeSubWindow() == s && !QApplication::activeModalWidget();
                    name += u(" (") + werkzeug->objectName() + u(")");
                }
            }
            if (prüfen) {
                fenster += !eingabe;
                eingaben += eingabe;
                const QList<Zugriffseintrag> liste = Zugriffstasten(s->widget(), h->menuBar());
                EXPECT_EQ(std::count_if(liste.begin(), liste.end(), [](const Zugriffseintrag& e) { return e.Art == u"Hauptmenü"; }), 4)
                    << "the main menu's Buchen, Auswerten, Stammdaten and Optionen";
                tasten += Verzeichnen(name, liste);
                const QStringList doppelt = Doppelte(liste);
                EXPECT_TRUE(doppelt.isEmpty()) << name.toStdString() << ":\n  " << doppelt.join(u("\n  ")).toStdString();
            }
            Meldungsskript still;
            delete s;
            Ereignisse();
        }
    EXPECT_GE(fenster, 30);
    EXPECT_GE(eingaben, 3);
    EXPECT_GE(tasten, 300);
}

// Every dialog of the register, as each command or window that opens it hands it its data: its
// controls share no letter (the main menu is out of reach while it is open).
TEST_F(Zugriffstasten_, EveryLetterIsOneAccessKeyInEveryDialog)
{
    int dialoge = 0, tasten = 0;
    for (const QString& form : Dialoge)
        for (const QVariant& daten : Dialogdaten(form)) {
            const QString wo = form + u(" ") + daten.toString();
            const bool gezeigt = ImRegisterdialog(form, daten, [&](QPointer<QDialog> d) {
                const QList<Zugriffseintrag> liste = Zugriffstasten(d, nullptr);
                tasten += Verzeichnen(wo, liste);
                const QStringList doppelt = Doppelte(liste);
                EXPECT_TRUE(doppelt.isEmpty()) << wo.toStdString() << ":\n  " << doppelt.join(u("\n  ")).toStdString();
            });
            dialoge += gezeigt;
        }
    EXPECT_GE(dialoge, 20);
    EXPECT_GE(tasten, 20);
}

// The booking mask in input mode in each of its six standard masks (chosen by keys in its menu,
// Ctrl+Shift+K), with each wording of the side options ("Einnahme"/"Ausgabe", "Soll"/"Haben",
// "+ Zugang"/"- Abgang"): the fields each mask shows (cost centre, currency amount, VAT ID, …)
// share no letter with one another, the side options or the main menu.
TEST_F(Zugriffstasten_, EveryLetterIsOneAccessKeyInEveryStandardMaskOfTheBookingMask)
{
    int masken = 0;
    for (const int16_t format : {0, 1, 2}) {
        Optionen().EAFormat = format;
        QMdiSubWindow* s = Öffnen({u("BuchenBearbeiten"), [](MDIForm1& m) { m.Befehl(u("BuchenBearbeiten")); }});
        ASSERT_TRUE(s);
        auto* f = dynamic_cast<Buchungsmaske*>(s->widget());
        ASSERT_TRUE(f);
        for (int maske = 1; maske <= 6; ++maske) {
            const QString wo = u("Standardmaske%1, Seitenformat %2").arg(maske).arg(format);
            SCOPED_TRACE(wo.toStdString());
            f->TDBGrid1->setFocus();
            Ereignisse();
            {
                // The entry of the mask, found in the menu the key opens.
                Popupskript menü({0});
                Taste(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
                ASSERT_EQ(menü.gezeigt().size(), 1u);
                const QStringList einträge = menü.gezeigt().front().einträge;
                int eintrag = 0;
                for (qsizetype i = 0; i < einträge.size(); ++i)
                    if (einträge[i].section(u';', 0, 0) == u("Standardmaske%1").arg(maske))
                        eintrag = int(i) + 1;
                ASSERT_GT(eintrag, 0);
                Popupskript wahl({eintrag});
                Taste(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
                ASSERT_EQ(wahl.gezeigt().size(), 1u);
            }
            {
                Meldungsskript still;
                Taste(Qt::Key_F9);
            }
            ASSERT_TRUE(f->Bearbeitungsmodus);
            ++masken;
            const QList<Zugriffseintrag> liste = Zugriffstasten(f, h->menuBar());
            Verzeichnen(wo, liste);
            const QStringList doppelt = Doppelte(liste);
            EXPECT_TRUE(doppelt.isEmpty()) << wo.toStdString() << ":\n  " << doppelt.join(u("\n  ")).toStdString();
            if (maske == 3 && format == 0)
                testutil::Bildschirmfoto(h, u("zugriffstasten_standardmaske3"));
            Meldungsskript still;
            Taste(Qt::Key_Escape);
            ASSERT_FALSE(f->Bearbeitungsmodus);
        }
        Meldungsskript still;
        delete s;
        Ereignisse();
    }
    EXPECT_EQ(masken, 18);
}
