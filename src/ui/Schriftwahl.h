#pragma once
// The font choice of the work windows.
#include <functional>

#include <QString>

class QWidget;

// A font size for the font dialog: rounded to a whole number, halves to the even neighbour
// (10.5 → 10, 11.5 → 12).
int SchriftgrößeGerundet(double größe);

// Shows the font dialog preset with name and size; true and the chosen name and size when the
// user confirmed, false (nothing changed) when cancelled. Tests answer through SchriftwahlSkript.
bool SchriftWählen(QWidget* eltern, QString& name, int& größe);

// Answers instead of the dialog (tests): gets the preset name and size, returns whether to accept
// and may change them. An empty function shows the dialog again.
void SchriftwahlSkriptSetzen(std::function<bool(QString& name, int& größe)> skript);
