/*
 * Presets the font dialog with the caller's name and size and writes both back only on
 * confirmation; a function in g_skript answers instead.
 */
#include "ui/Schriftwahl.h"

#include <cmath>

#include "comdlg/Dialoge.h"

namespace {
std::function<bool(QString&, int&)> g_skript;
}

// Halves go to the even neighbour only under the default floating-point rounding mode.
int SchriftgrößeGerundet(double größe) { return int(std::nearbyint(größe)); }

void SchriftwahlSkriptSetzen(std::function<bool(QString&, int&)> skript) { g_skript = std::move(skript); }

bool SchriftWählen(QWidget* eltern, QString& name, int& größe)
{
    if (g_skript)
        return g_skript(name, größe);
    comdlg::FontViewDLG dialog;
    dialog.setFontName(name);
    dialog.setFontSize(größe);
    dialog.setOwner(eltern);
    if (!dialog.Show())
        return false;
    name = dialog.FontName();
    größe = dialog.FontSize();
    return true;
}
