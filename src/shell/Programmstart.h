#pragma once
// The start of the program: single instance, directories, options, the main window, the data
// directory, the client to open, the update question.
#include <QString>
#include <QStringList>

// German for Qt's own dialogs and controls: the German locale (month and day names, number
// signs) and Qt's German translations (buttons such as "Abbrechen"). Once per run; false when the
// translations are not installed (the program still runs, those texts stay English).
bool DeutscheOberflächeEinrichten();

// The whole start with the program's arguments (without the program name). True when the
// program runs on with its main window, false when it ended during the start.
bool Main(const QStringList& argumente);

// Step 1: refuses a second running instance of the same installation (a lock file in the user's
// settings folder) with "Das Programm QZ-Buch ist bereits aktiviert!". The lock is held until
// EinzelinstanzFreigeben or the end of the process.
bool EinzelinstanzSichern();
void EinzelinstanzFreigeben();

// Every step after the single-instance test, with the command line as one text.
bool Startablauf(const QString& befehlszeile);

// The web update of the dialog library; until it is there a notice says so.
void WebUpdateStarten();
