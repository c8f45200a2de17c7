#pragma once
// The rules of the backup behind its windows: the product a caller stands for, the table of file
// masks with their categories, the archive names of the sets, the copy names of repeated backups,
// the preselection of the file list and the matching of archive entries to their folders.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Hilfsroutinen.h"

namespace comdlg {

struct QZCOMDLG_EXPORT Produkt {
    QString Mandantmaske;           // "QZBU", or empty
    bool MandantNrAnzeigen = true;  // the caller numbers its clients
};
// The product named in the caller's application name ("QZ-Buch für Windows" → "QZBU").
QZCOMDLG_EXPORT Produkt ProduktErkennen(const QString& anwendung);

struct QZCOMDLG_EXPORT Maskenzeile {
    QString Verzeichnis;   // ending in "/"
    QString Muster;
    QString Kategorie;     // label, or label "|" name pattern
};

struct QZCOMDLG_EXPORT Maskentabelle {
    std::vector<Maskenzeile> Zeilen;   // row 0 the main file, rows 1..n the masks
    QString Beispielarchiv;            // example archive name for the tip
    QString Altversionshinweis;        // note on older versions for the tip
};
// Row 0 from the main file, rows 1..n from the ";"-separated masks.
QZCOMDLG_EXPORT Maskentabelle MaskentabelleBauen(const QString& hauptDatei, const QString& sicherungsMaske,
                                                 const QString& reportVerzeichnis, bool mandantNrAnzeigen);

// Sets: 0 "Alles", 1 the main set, 2 "Zusatzdaten", 3 none.
QZCOMDLG_EXPORT QString ArchivDateiname(const QString& zipDateiname, int satz, const QString& hauptsatzname);
// The mask rows a backup list of the set is built from.
QZCOMDLG_EXPORT std::vector<int> MaskenzeilenDesSatzes(int satz, int letzteZeile);

// "QZBU001.MDB", 2 → "QZBU001_(Kopie_2).MDB" (the last four characters are the extension).
QZCOMDLG_EXPORT QString Kopiename(const QString& name, int k);
// The name under which a file goes into an archive that already holds `vorhanden` (upper-case
// names): the name itself when free, else the first free copy name.
QZCOMDLG_EXPORT QString FreierEintragsname(const QString& name, const QStringList& vorhanden);
// The file an archive entry restores: a copy name gives the plain name.
QZCOMDLG_EXPORT QString Zielname(const QString& eintrag);
QZCOMDLG_EXPORT bool IstKopie(const QString& eintrag);
// Stem of a file's versions: upper case, without extension, without the copy mark.
QZCOMDLG_EXPORT QString Versionsstamm(const QString& name);

// Gives a listed archive entry its mask row: columns 4 to 6 of the row (left empty without one).
QZCOMDLG_EXPORT void EintragZuordnen(DateilisteZeile& zeile, const Maskentabelle& tabelle);

// Preselections.
enum Vorbelegung : int { VorbelegungAlle = 0, VorbelegungAktuell = 1, VorbelegungAlleMandanten = 2,
                         VorbelegungZusatz = 3, VorbelegungKeine = 4 };
// Sets column 0 from the preselection. In a restore list that holds copies only the newest
// version of each file stays selected.
QZCOMDLG_EXPORT void VorauswahlSetzen(Dateiliste& liste, int vorbelegung, bool nurGeändert, bool sichern,
                                      const QString& hauptMuster);
// After the user ticked row r of a restore list with copies: every other version of the same
// file is unticked (same mask row, same extension, same stem).
QZCOMDLG_EXPORT void AndereVersionenAbwählen(Dateiliste& liste, size_t r);
QZCOMDLG_EXPORT bool KopienVorhanden(const Dateiliste& liste);
// Sorts by mask row, then by name.
QZCOMDLG_EXPORT void DateilisteSortieren(Dateiliste& liste);

} // namespace comdlg
