// Window helpers of the main window: finding an open window again, closing all windows,
// opening master-data and list windows, the font of the work windows.
#include <cmath>
#include <map>

#include <QApplication>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "shell/Arbeitsrahmen.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"
#include "ui/Schriftwahl.h"

namespace {
const QString wird_geladen = QStringLiteral("Bitte warten! Programmteil wird geladen...");
}

// Takes the open frames first, in creation order, then the registered forms. The search before the
// second push keeps a form that also sits in a frame, or was registered twice, from being listed
// twice. Forms destroyed meanwhile read as null and are skipped.
std::vector<QWidget*> MDIForm1::GeladeneFenster() const
{
    std::vector<QWidget*> liste;
    for (QMdiSubWindow* s : offeneRahmen())
        if (s->widget())
            liste.push_back(s->widget());
    for (const QPointer<QWidget>& f : formen_)
        if (f && std::find(liste.begin(), liste.end(), f.data()) == liste.end())
            liste.push_back(f.data());
    return liste;
}

// Entries of destroyed windows are dropped before the new one is added, so the list does not grow
// with every window opened and closed. Duplicates are not checked here; GeladeneFenster filters
// them.
void MDIForm1::FormRegistrieren(QWidget* form)
{
    formen_.erase(std::remove_if(formen_.begin(), formen_.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
                  formen_.end());
    formen_.emplace_back(form);
}

// Returns the first match in the order of GeladeneFenster, or null. With both `art` and `titel`
// empty the form name alone decides. A window without the property "Form" is known by its object
// name.
QWidget* MDIForm1::offenesFenster(const QString& formName, const QString& titel, const QString& art) const
{
    for (QWidget* w : GeladeneFenster()) {
        const QString form = w->property("Form").toString().isEmpty() ? w->objectName() : w->property("Form").toString();
        if (form != formName)
            continue;
        // A window of a kind is found by its kind, so that a title that is part of another
        // window's caption ("Anlagen" in "Anlagenliste") never brings back the wrong window.
        if (!art.isEmpty()) {
            if (w->property("Daten").toString() != art)
                continue;
        } else if (!titel.isEmpty() && !w->windowTitle().contains(titel, Qt::CaseInsensitive)) {
            continue;
        }
        return w;
    }
    return nullptr;
}

// A framed window is activated through the MDI area, a free one as a window of its own. The focus
// is set last, when the window is shown and active.
void MDIForm1::nachVorn(QWidget* gefunden)
{
    if (auto* s = qobject_cast<QMdiSubWindow*>(gefunden->parentWidget())) {
        // A minimised frame comes back maximised or in normal size as the program setting says,
        // not as it was before it was minimised.
        if (s->isMinimized()) {
            if (Programm().ArbeitsfensterMaximiert)
                s->showMaximized();
            else
                s->showNormal();
        }
        if (s->isHidden())
            s->show();
        mdi_->setActiveSubWindow(s);
    } else {
        if (gefunden->isMinimized())
            gefunden->showNormal();
        gefunden->show();
        gefunden->activateWindow();
    }
    gefunden->setFocus();
}

// False tells the caller that no such window is open; nothing is created here. Wait cursor and
// status text are put back in either case.
bool MDIForm1::FensterAktivieren(const QString& formName, const QString& titel, const QString& art)
{
    Sanduhr(true);
    Hilfe(wird_geladen);
    QWidget* gefunden = offenesFenster(formName, titel, art);
    if (gefunden)
        nachVorn(gefunden);
    Sanduhr(false);
    Hilfe(QString());
    return gefunden != nullptr;
}

// Tries an open window first, then the factory registered for the form. Null comes back when there
// is no factory, which is reported to the user, or when the factory itself yields no window.
QWidget* MDIForm1::FensterÖffnen(const Fensteraufruf& aufruf)
{
    QWidget* offen = nullptr;
    switch (aufruf.Suche) {
    case Wiederfinden::NachArt:
        offen = offenesFenster(aufruf.Form, aufruf.Titel, aufruf.Daten.toString());
        break;
    case Wiederfinden::NachTitel:
        offen = offenesFenster(aufruf.Form, aufruf.Titel, QString());
        break;
    // `offen` stays null, so the call goes on to the factory even if a like window is open.
    case Wiederfinden::Nie:
        break;
    }
    if (offen) {
        nachVorn(offen);
        Hilfe(QString());
        return offen;
    }
    const Fensterfabrik f = Fensterfabrik_(aufruf.Form);
    if (!f) {
        Sanduhr(false);
        Hilfe(QString());
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
        return nullptr;
    }
    Hilfe(wird_geladen);
    Sanduhr(true);
    // The request is const, so a copy takes the missing main window before the factory sees it.
    Fensteraufruf a = aufruf;
    if (!a.Hauptfenster)
        a.Hauptfenster = this;
    QWidget* w = f(a);
    if (w) {
        // These two properties are what offenesFenster compares later. Without them the window
        // would be found only by its object name, and never by its kind.
        w->setProperty("Form", aufruf.Form);
        w->setProperty("Daten", aufruf.Daten);
        Arbeitsfenster(w);
    }
    Sanduhr(false);
    Hilfe(QString());
    return w;
}

// A negative `recht` skips the check of the right. True without a question when nothing is loaded;
// false when the right is missing, the user declines or a window refuses to close.
bool MDIForm1::AlleFensterSchließen(int32_t recht)
{
    if (recht >= 0 && !BenutzerrechtPrüfen(recht))
        return false;
    if (GeladeneFenster().empty())
        return true;
    if (MsgBox(QStringLiteral("Die aktuelle Aktion kann nur durchgeführt werden,\rwenn alle Fenster geschlossen sind!\r\r"
                              "Sollen alle Fenster jetzt geschlossen werden?"),
               vbYesNo | vbQuestion)
        != vbYes)
        return false;
    return alleSchließen();
}

// The list is fetched anew each round, because closing one window may take others with it. The
// first refusal ends the loop with false; windows closed until then stay closed.
bool MDIForm1::alleSchließen()
{
    for (;;) {
        const std::vector<QWidget*> geladen = GeladeneFenster();
        if (geladen.empty())
            break;
        // close() may already destroy the objects, so both are held by QPointer: a deleted one
        // reads as null and deleting null does nothing. Deleting a frame takes its child window
        // along, so the second delete only acts on a window that outlived its frame.
        QPointer<QWidget> w = geladen.front();
        auto* rahmen = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QPointer<QWidget> ziel = rahmen ? static_cast<QWidget*>(rahmen) : w.data();
        if (!ziel->close())
            return false;
        // The frame and its window go at once, so that the next round cannot find them again.
        delete ziel.data();
        if (w)
            delete w.data();
    }
    QCoreApplication::processEvents();
    return true;
}

// The creation order decides the numbers in the window list and the order in which windows are
// searched and closed.
QList<QMdiSubWindow*> MDIForm1::offeneRahmen() const
{
    QList<QMdiSubWindow*> liste;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!RahmenGeschlossen(s))
            liste << s;
    return liste;
}

void MDIForm1::StammdatenLaden(int16_t index, const QString& mSuche, int32_t benutzerNr)
{
    if (!BenutzerrechtPrüfen(benutzerNr))
        return;
    FensterÖffnen(Fensteraufruf{QStringLiteral("StammMaske"), index, mSuche, this});
}

void MDIForm1::AuswertungsfensterÖffnen(int16_t listentyp, int32_t recht, const QString& titel)
{
    if (!BenutzerrechtPrüfen(recht))
        return;
    Fensteraufruf aufruf{QStringLiteral("StammTabellen"), listentyp, titel, this};
    // Without a title every call makes a list of its own.
    if (titel.isEmpty()) {
        aufruf.Suche = Wiederfinden::Nie;
        static const std::map<int, QString> namen = {
            {705, QStringLiteral("BWA")}, {706, QStringLiteral("Summen- und Saldenliste")},
            {707, QStringLiteral("Kontenaufteilung")}, {709, QStringLiteral("Budget")},
            {411, QStringLiteral("GuV-Jahresverlauf")}, {710, QStringLiteral("Umsatzsteuer-Voranmeldung")},
            {711, QStringLiteral("UStVA-Jahresübersicht")}};
        // The name is for the message when no factory exists: 705 gives "BWA", a number not in the
        // map, say 800, gives "Auswertung 800".
        const auto it = namen.find(listentyp);
        aufruf.Programmteil = it == namen.end() ? QStringLiteral("Auswertung %1").arg(listentyp) : it->second;
    }
    FensterÖffnen(aufruf);
}

// Name and size are edited in local copies, so a cancelled dialog leaves the program's font as it
// was.
void MDIForm1::SchriftartEinstellen()
{
    Schriftangabe& s = Programm().Programmschrift;
    QString name = s.Name;
    int größe = SchriftgrößeGerundet(s.Groesse);
    if (SchriftWählen(this, name, größe)) {
        s.Name = name;
        s.Groesse = größe;
    }
}

void MDIForm1::SystemmenüEinrichten(QMdiSubWindow* s)
{
    QMenu* menü = s ? s->systemMenu() : nullptr;
    if (!menü)
        return;
    // The texts are set at each showing. The frame is the context object, so the connection ends
    // with it.
    connect(menü, &QMenu::aboutToShow, s, [this, s, menü] {
        // The entries come in the order restore, move, size, minimise, maximise, stay on top,
        // a separator and close.
        const QList<QAction*> einträge = menü->actions();
        // `knopf` counts the entries without separators and without "Nächstes Fenster": 0 to 4
        // take these texts, 5 is hidden, and a later one is taken as close.
        const char* texte[] = {"Wiederherstellen", "Verschieben", "Größe ändern", "Minimieren", "Maximieren"};
        int knopf = 0;
        QAction* schließen = nullptr;
        QAction* nächstes = nullptr;
        for (QAction* a : einträge) {
            // Left from an earlier showing. It must not be counted, or the positions would shift,
            // and it is deleted below before a new one is added.
            if (a->objectName() == u"NaechstesFenster") {
                nächstes = a;
                continue;
            }
            if (a->isSeparator())
                continue;
            if (knopf < 5)
                a->setText(QString::fromUtf8(texte[knopf]));
            else if (knopf == 5)
                a->setVisible(false);   // "stay on top" is no entry of this menu
            else
                schließen = a;
            ++knopf;
        }
        if (schließen) {
            schließen->setText(QStringLiteral("Schließen"));
            schließen->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
        }
        // "Nächstes Fenster" belongs to the menu only while another work window is loaded.
        delete nächstes;
        // The count includes this frame's own window, so two means one other.
        if (GeladeneFenster().size() >= 2) {
            QAction* a = menü->addAction(QStringLiteral("Nächstes Fenster"));
            a->setObjectName(QStringLiteral("NaechstesFenster"));
            a->setShortcut(QKeySequence(QStringLiteral("Ctrl+F6")));
            connect(a, &QAction::triggered, this, [this] { mdi_->activateNextSubWindow(); });
        }
    });
}
