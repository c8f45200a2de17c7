#pragma once
// The history of the data directories used last, newest first, in the file "QZBuchDLW.INI" of the
// local settings folder: one folder a line, lines separated by CR LF, no line end after the last,
// written in UTF-8 (a file that is not valid UTF-8 is read as code page 1252). Folders are compared
// exactly: on this system folders that differ in letter case are different folders.
#include <QString>
#include <QStringList>

inline const QString HistorieDateiname = QStringLiteral("QZBuchDLW.INI");

// Programm().LokalesVerzeichnis + "QZBuchDLW.INI".
QString HistorieDateipfad();

// The number of entries the list keeps: the setting "AnzahlHistorieDLW" (default 20; no number
// gives 20, a negative one 0).
int HistorieAnzahlLesen();
// Stores the number.
void HistorieAnzahlSchreiben(int anzahl);

class DatenlaufwerkHistorie {
public:
    // The folders, newest first, each ending in "/"; beside each its status after a check.
    QStringList Ordner;
    QStringList Status;
    // The list was edited (a row deleted or the list cut) and not yet written.
    bool Geändert = false;
    // The number of entries kept (N). With N <= 0 the file is neither read nor written.
    int Anzahl = 20;

    // Reads the first N folders of the file: lines are trimmed, lines shorter than two
    // characters skipped, a "/" appended where missing.
    void Lesen();
    // Puts `ordner` at the top (a listed equal folder moves there) and writes the file with every
    // row (the list is not cut here: the next reading takes the first N).
    void Ergänzen(const QString& ordner);
    // Writes the file.
    void Speichern() const;
    // Deletes row `zeile`.
    void Entfernen(int zeile);
    // Cuts the list to N rows.
    void Kürzen();
    // Fills the status of every row: "Nicht verfügbar" or "Vorhandene Mandanten: " + count.
    void Prüfen();
};

// The number of visible client files in the folder (hidden files do not count).
int MandantenDateienZählen(const QString& ordner);
// The status of a folder in the check.
QString HistorieStatus(const QString& ordner);

// Takes a listed folder as the new data directory: a folder that is not there is reported; else,
// after the question, the switch runs. True when it ran.
bool HistorieOrdnerÜbernehmen(const QString& ordner, DatenlaufwerkHistorie* historie = nullptr, bool interaktiv = true);
