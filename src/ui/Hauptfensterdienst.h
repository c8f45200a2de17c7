#pragma once
// What a work window may ask of the main window: open another work window by its form's name,
// the MDI area a new child goes into, the status text, the main window as the parent of a dialog.
// The main window implements it and installs itself when it is made; windows include only this
// header, never the main window's own. Without a main window (tests of a single window) the
// helpers below still work: a window to open shows the notice of a part still to come.
#include <QString>

#include "ui/Fensterregister.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class Hauptfensterdienst {
public:
    virtual ~Hauptfensterdienst() = default;

    // Opens the work window of `aufruf.Form`: an open one found by `aufruf.Suche` comes to the
    // front; otherwise the registered factory makes one, which is marked with the properties
    // "Form" and "Daten" and shown inside the frame. A form nobody registered shows the notice of
    // a part still to come. Returns the window, or nullptr when none was opened.
    virtual QWidget* FensterÖffnen(const Fensteraufruf& aufruf) = 0;
    // The MDI area of the frame.
    virtual QMdiArea* MdiBereich() const = 0;
    // Shows a window made by the caller modeless inside the frame and gives it the focus.
    virtual QMdiSubWindow* Arbeitsfenster(QWidget* fenster) = 0;
    // The status text of the main window ("&" removed; empty shows "Bereit").
    virtual void StatustextSetzen(const QString& text) = 0;
    virtual QString StatustextLesen() const = 0;
    // The main window itself, as the parent of dialogs.
    virtual QWidget* Fenster() = 0;
    // The client's fields of the status bar (number, main currency, booking year, search name)
    // after the open client's record was changed; `geöffnet` false empties them.
    virtual void StatuszeileAktualisieren(bool geöffnet, const QString& suchname)
    {
        (void)geöffnet;
        (void)suchname;
    }
};

// A work window that cannot close at once because a run of its own must stop first ignores the
// close, stops the run and closes itself once the run has returned. Meanwhile it is marked with
// SchließenNachLaufSetzen(fenster, true): a main window asked to close then waits for it and ends
// the program after it, instead of taking the refusal as the user's "keep it open".
void SchließenNachLaufSetzen(QWidget* fenster, bool an);
bool SchließtNachLauf(const QWidget* fenster);

// The installed main window, or nullptr.
Hauptfensterdienst* HauptfensterdienstHolen();
// Installs the main window (nullptr removes it). Returns the one installed before.
Hauptfensterdienst* HauptfensterdienstInstallieren(Hauptfensterdienst* dienst);

// Opens a work window through the installed main window; without one, a registered factory's
// window is shown on its own and an unregistered form shows the notice of a part still to come.
QWidget* FensterÖffnen(const Fensteraufruf& aufruf);
// The name the notice of a part still to come gives for a call.
QString ProgrammteilName(const Fensteraufruf& aufruf);
