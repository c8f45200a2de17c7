#pragma once
// The Qt windows behind MsgBox, InputBox and the busy cursor of platform/ui/Meldungen.h.
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "platform/ui/Meldungen.h"

class QAbstractButton;
class QMessageBox;

// Installs the Qt windows as the display of the message front. Called once by the program's
// main and by the test main, after the application object exists. On a screenless platform
// (offscreen, minimal) the display reports no screen, so boxes are reported, never shown. It also
// installs the activation given back by every modal window (platform/ui/fenster/Aktivierung.h).
void MeldungsfensterInstallieren();

// True when windows can be shown: a widget application on a platform with a screen.
bool BildschirmVorhanden();

// The real box behind MsgBox, built but not shown: its buttons with their answer codes, the
// preselected button and the one Escape presses. MsgBox shows it modally.
struct Meldungsfenster {
    std::unique_ptr<QMessageBox> box;
    std::vector<std::pair<QAbstractButton*, int>> knöpfe;
    int abbruch = vbOK;
    Meldungsfenster();
    Meldungsfenster(Meldungsfenster&&) noexcept;
    ~Meldungsfenster();
    // The answer code of the button pressed, or `abbruch` when the box was closed otherwise.
    int antwort() const;
};
Meldungsfenster MeldungsfensterBauen(const QString& text, int flags, const QString& titel);
