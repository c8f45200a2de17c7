#pragma once
// The end of an input before a save, an OK or a close: what stands in the control being edited is
// taken exactly as leaving the control would take it, so that a save key or tool never loses a
// typed value, and a value the control refuses stops the save with the control's message.
#include <QString>

class QWidget;
class TDBGrid;

// Ends the input of the control that has the focus inside `fenster`: a number, date or text field,
// or a lookup typed into, is left and entered again (its handlers of leaving run, as after a Tab),
// a grid cell in its editor is taken and its row written. True when everything was taken (also
// when no control of the window has the focus). False when the control refused its value: the user has been told
// why, and the control keeps the focus with what was typed.
bool EingabeAbschließen(QWidget* fenster);

// Before a window closes while a row of its grid is being edited: asks whether the row is to be
// saved. "Ja" takes the row (true, unless its check refuses it), "Nein" drops it (true),
// "Abbrechen" keeps the window open (false). True at once when no row is in edit.
bool OffeneZeileVorDemSchließen(TDBGrid& grid, const QString& titel);
