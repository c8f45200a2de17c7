#pragma once
// The command table of the main window: every command key with its right, its precondition and
// what it opens or runs. Keys are compared exactly (whole text, letter case counts).
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

enum class Vorbedingung {
    Keine,
    Recht,               // BenutzerrechtPrüfen
    RechtOhneFenster,    // AlleFensterSchließen with the right
    OhneFenster,         // AlleFensterSchließen without a right test
};

enum class Befehlsziel {
    Einzelfenster,   // one reused work window of the form
    Stammdaten,      // master-data window of a kind, reused by kind
    Liste,           // list window of a type, reused by type when it has a title
    NeuesFenster,    // a new work window each time
    Behalten,        // the one kept instance, shown modeless
    Dialog,          // a modal dialog
    Fremdbefehl,     // a command of another subsystem without a window here
    Eigen,           // carried out by the main window itself
};

struct Befehlsdefinition {
    QStringList Schlüssel;
    int Recht = -1;                  // -1: none
    Vorbedingung Vor = Vorbedingung::Keine;
    Befehlsziel Ziel = Befehlsziel::Eigen;
    QString Form;                    // the registered form or command
    QVariant Daten;                  // kind, list type, flag …
    QString Titel;                   // reuse title of master-data and list windows
    QString Name;                    // caption of the window, for the notice of a missing part
};

const std::vector<Befehlsdefinition>& Befehlstabelle();
// The row of a key, or nullptr.
const Befehlsdefinition* BefehlSuchen(const QString& schlüssel);
