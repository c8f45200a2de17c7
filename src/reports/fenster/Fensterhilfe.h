#pragma once
// What the windows of report output share: F1 opens the help file at the window's help context,
// and the focus on a control shows its status text in the main window's status bar.
#include <map>

#include <QString>

class QWidget;

// Help contexts of the windows.
namespace Hilfekontext {
inline constexpr int DruckLL = 2401;
inline constexpr int OptionenPDF = 2402;
inline constexpr int HistorieEinstellungen = 2403;
inline constexpr int DateiExport = 2404;
inline constexpr int ExportSpalten = 2405;
inline constexpr int EURZuweisungen = 710;
inline constexpr int EURPruefen = 711;
}  // namespace Hilfekontext

// F1 anywhere in the window opens the help file at `kontext` (kept as the window's property
// "HelpContextID").
void HilfetasteEinrichten(QWidget* fenster, int kontext);

// Every named child control of the window shows, when it gets the focus, its text from `texte`,
// else its tool tip (on one line); the status text is cleared when the window closes.
void StatustexteEinrichten(QWidget* fenster, const std::map<QWidget*, QString>& texte = {});
