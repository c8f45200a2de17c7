#pragma once
// What the two chart windows share: their switches, the context menu of the chart area, the
// keys Esc and F11 and the print of the charts as pictures through the report job.
#include <functional>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QToolBar;
class QWidget;

// A named switch with its text and tool tip, switched on or off.
QCheckBox* GrafikSchalter(QWidget* eltern, const char* name, const char* text, const char* tip, bool an = true);

// The context menu of the chart area: "Drucken" runs the tool "Drucken" through werkzeug,
// "Symbolleiste ausblenden" shows or hides the tool bar.
void GrafikPopupZeigen(QToolBar* leiste, const std::function<void(const QString&)>& werkzeug);

// Esc closes the window, F11 activates the next work window; true when the key was taken.
bool GrafikTasteBehandeln(QWidget* fenster, QKeyEvent* e);

// Prints the pictures through the report chosen for `report` ("Grafik", "EAGraf"), each under its
// variable name, with the client's record and the print date, as often as the report designer is
// called again. `bilder` is asked anew for each pass.
using Grafikbilder = std::vector<std::pair<QString, QImage>>;
void GrafikDrucken(const QString& report, const QString& titel, const std::function<Grafikbilder()>& bilder);
