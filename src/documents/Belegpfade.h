#pragma once
// Where the document of a booking lives. `Journal.BelegDokument` holds a reference: with the fixed
// documents folder on (client setting "BelegDokumentVerzeichnisFixieren") the bare file name of a
// file in the folder "Belege" of the data directory, otherwise the full path as chosen. A
// reference is always read with the setting as it is now, so switching it changes how existing
// references resolve. None of these fails: what cannot be resolved gives an empty text.
#include <QString>

// True while documents are filed in the documents folder.
bool BelegVerzeichnisFixiert();
// The documents folder: data directory + "Belege" (no trailing separator).
QString BelegOrdner();
// Creates the documents folder when the fixed folder is on; an existing folder is no error.
void BelegOrdnerAnlegen();

// The file to open for a stored reference: fixed folder on, the file of that file name in the
// documents folder (whatever directory the reference names); off, the reference unchanged.
QString BelegDateiPfad(const QString& dateiname);
// The reference to store for a chosen file: fixed folder on, its file name alone; off, unchanged.
QString BelegDateiName(const QString& dateiname);
// The folder a file choice starts in: fixed folder on, the documents folder; off, the directory of
// the reference (with its trailing separator), or the data directory for a bare name.
QString BelegVerzeichnis(const QString& dateiname);
