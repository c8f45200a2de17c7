#pragma once
// The program's directories on Linux. The program's own folder is read-only, so what is kept
// beside the program elsewhere lives in the user's folders:
//   local settings (QZBUCH.INI, menu layouts)   $XDG_CONFIG_HOME/qzbuch/   (~/.config/qzbuch/)
//   data, and every fallback for the program
//   directory (client databases, reports, …)   $XDG_DATA_HOME/qzbuch/     (~/.local/share/qzbuch/)
//   delivered read-only files (pictures, help)  the installation folder, see Installationsverzeichnis
// Every directory text ends in "/".
#include <QString>

// The folder of the delivered read-only files: $QZBUCH_SHARE when set to an absolute path, else
// InstallationsverzeichnisSuchen for the folder of the running program. Ends in "/".
QString Installationsverzeichnis();
// The first existing of <program folder>/share/qzbuch/ (the program as the build leaves it, its
// delivered files beside it), <program folder>/../share/qzbuch/ (installed under a prefix) and
// <each of $XDG_DATA_DIRS>/qzbuch/; else <program folder>/../share/qzbuch/. Ends in "/".
QString InstallationsverzeichnisSuchen(const QString& programmordner);
// $XDG_CONFIG_HOME/qzbuch/ (an unset, empty or relative value counts as ~/.config).
QString LokalesStandardverzeichnis();
// $XDG_DATA_HOME/qzbuch/ (an unset, empty or relative value counts as ~/.local/share).
QString DatenStandardverzeichnis();

// The directory a settings value names, with a trailing "/", when the value is an absolute path of
// an existing directory; otherwise `standard` with a trailing "/".
QString ZusatzverzeichnisWählen(const QString& wert, const QString& standard);
// Chooses the local settings directory: reads AlleMandanten / "VerzeichnisZusatzdateienLokal"
// from the QZBUCH.INI of the settings folder (LokalesStandardverzeichnis) and sets
// LokalesVerzeichnis to the directory it names, or to the settings folder when it names none
// that exists. That key counts only in the settings folder's file; all later reads and writes
// use the file in the chosen directory.
void LokalesVerzeichnisWählen();

// Sets the directories of Programm() to their defaults and makes sure the two user folders exist:
// Programmverzeichnis, Datenverzeichnis and the report, printer and global directories = the data
// folder; LokalesVerzeichnis = as LokalesVerzeichnisWählen chooses it; Grafikverzeichnis = the installation folder's
// "Grafik/"; Hilfedatei = "QZBuch.CHM" in the installation folder when it exists, else empty.
// The start-up and the program options then replace what the settings file configures.
void StandardverzeichnisseSetzen();
