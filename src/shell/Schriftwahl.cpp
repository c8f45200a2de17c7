/*
 * Asks for a font family and point size, either through the Qt font dialog or through an installed
 * callback that replaces it.
 */
#include "shell/Schriftwahl.h"

#include <cmath>

#include <QFontDialog>

namespace {
std::function<bool(QString&, int&)> g_skript;
}

// In the default rounding mode halves go to the even number: 8.5 gives 8, 9.5 gives 10.
int SchriftgrößeGerundet(double größe) { return int(std::nearbyint(größe)); }

// An empty function brings the dialog back.
void SchriftwahlSkriptSetzen(std::function<bool(QString&, int&)> skript) { g_skript = std::move(skript); }

bool SchriftWählen(QWidget* eltern, QString& name, int& größe)
{
    if (g_skript)
        return g_skript(name, größe);
    QFont vorgabe(name);
    if (größe > 0)
        vorgabe.setPointSize(größe);
    QFontDialog dialog(vorgabe, eltern);
    dialog.setObjectName(QStringLiteral("FontViewDLG"));
    dialog.setWindowTitle(QStringLiteral("Schriftart"));
    // Cancelling leaves both of the caller's values untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.selectedFont().family();
    größe = dialog.selectedFont().pointSize();
    return true;
}
