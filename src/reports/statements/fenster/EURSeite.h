#pragma once
// The EÜR page of the GuV window: the business data and the yearly statements, the form grid
// (grid 5) with its locked and coloured cells, hand-entered values stored after every edit and the
// totals at once, the context menu "Tabellen-Funktionen", and the assignment dialog behind
// "Kontenzuweisungen ändern". It attaches to every GuV window through the window's form-page hook.
#include <functional>

class ArrayObjekt;
class GuvBilanz;
class QWidget;

// Attaches the EÜR page (called once by the program at start).
void EURSeiteInstallieren();

// The assignment dialog as the page opens it: owner, line table, line and column under the cursor.
// Shows EURZuweisungen modally unless replaced (tests); returns the one set before.
using EURZuweisungsdialog = std::function<void(QWidget* eltern, const ArrayObjekt& zeilen, int zeile, int spalte)>;
EURZuweisungsdialog EURZuweisungsdialogSetzen(EURZuweisungsdialog dialog);

// The values and footers of the page after the form was computed or a value typed (the window
// calls it through the hook; public for the tests).
void EURFusszeileSetzen(GuvBilanz& fenster);
