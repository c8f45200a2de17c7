#pragma once
// The additional files of the program on the pages "3-Speicherorte" and "2-Menü / Layout" of the
// general options: the four storage locations with their folder choice, the copy of their files
// into a new folder and the reset to the program directory; the saved tool bars of the work
// windows; the reset of table and report printing.
//
// File names are matched without regard to letter case, since the files often come from other
// systems.
#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

// One storage location: its name, the file masks of its copy (patterns separated by blanks; a
// pattern without a wildcard names one file) and its key of section "AlleMandanten".
struct Speicherortangabe {
    QString Name;
    QString Maske;
    QString Schlüssel;
};
const std::array<Speicherortangabe, 4>& Speicherorte();

// The caption of a location panel: the folder, or "Alt: " + old CR "Neu: " + new while the
// chosen folder differs from the old one.
QString SpeicherortBeschriftung(const QString& alt, const QString& neu);

// The result of a folder choice for location i, given the folder the dialog confirmed (nothing
// after a cancel): the new folder with a closing "/" when it differs (letter case disregarded)
// from the one in force at load, else nothing (the earlier choice stays).
std::optional<QString> SpeicherortGewählt(const QString& alt, const std::optional<QString>& gewählt);

// The folder dialog for location i: prompt "Alte Einstellung: " + alt, title "Speicherort " +
// name + " wählen", start folder alt. Installed by the windows; without it no folder is chosen.
using Ordnerwahl = std::function<std::optional<QString>(const QString& hinweis, const QString& titel, const QString& start)>;
void OrdnerwahlSetzen(Ordnerwahl wahl);
std::optional<QString> OrdnerWählen(int i, const QString& alt);

// The copy of location i's files from `alt` into `neu` after the question ("Ja" needed). Every
// ordinary file of `alt` that matches a pattern of the mask is copied, an existing target being
// replaced. A file whose source and target are the same file is left alone (copying it onto
// itself could empty it). The message names the number of copies made and lists the files that
// could not be copied. Returns the number of copies made (-1 after "Nein").
struct Kopierergebnis {
    int Kopiert = 0;
    int Übersprungen = 0;          // source and target the same file
    QStringList Fehlgeschlagen;    // file names
};
// The pairs (source, target) the copy of location i would take, in mask order.
std::vector<std::pair<QString, QString>> SpeicherortDateien(int i, const QString& alt, const QString& neu);
std::optional<Kopierergebnis> SpeicherortKopieren(int i, const QString& alt, const QString& neu);

// The question of "Alle Speicherorte auf das Programm-Verzeichnis einstellen"; true for "Ja".
bool SpeicherorteZurücksetzenFragen();

// ---- saved tool bars and print settings ----

// The names of the saved tool bars in `verzeichnis` ("Menu" + name + ".cb2", any letter case),
// sorted.
QStringList GespeicherteSymbolleisten(const QString& verzeichnis);
// Deletes the tool bar of the name after the question; true when it was deleted.
bool SymbolleisteLöschen(const QString& verzeichnis, const QString& name);
// Deletes every saved tool bar after the question; true when files were deleted and none failed.
bool AlleSymbolleistenLöschen(const QString& verzeichnis);
// The selection after the entry at `index` was removed from a list that now has `anzahl` entries:
// the same position, else the new last entry, -1 for an empty list.
int AuswahlNachLöschen(int index, int anzahl);

// The question before deleting one table layout or all of them ("Ja" needed).
bool TabellenlayoutLöschenFragen(const QString& name);
bool AlleTabellenlayoutsLöschenFragen();
// Deletes the layout file GlobalesVerzeichnis + "QZBuchTabellenLayout.GRD"; true when it was there
// and is gone.
bool TabellenlayoutdateiLöschen();

// "Grundwerte Tabellendruck": after the question the key "TabellenDruckSeitenaufbau" is emptied.
bool TabellendruckGrundwerte();
// "Grundwerte Reportdruck": after the question the file-dialog sketches (*.LBV, *.CRV, *.LSV) of
// the report folder and the printer files (*.LBP, *.CRP, *.LSP) of the printer folder in force
// are deleted; the report engine keeps a project's printer file beside the project, so those of
// the report folder go as well. Returns the number of files deleted (-1 after "Nein").
int ReportdruckGrundwerte();
