#pragma once
// Putting a client back to one of its dated safety copies ("<name>_yyyymmdd.BAK", a ZIP archive
// holding the database or a plain copy of it). Nothing of the state the client had is lost: the
// current file is kept as a set-aside file "<name>_yyyymmdd.SIK" (a further one of the same day
// gets "_2", "_3" … before the extension; set-aside files are never deleted), and the file is
// replaced only by a copy that has been made whole and checked beforehand, in one step under the
// file's exclusive lock. On any failure the client file stays as it was.
#include <vector>

#include <QString>

#include "base/Date.h"

struct Sicherheitskopie {
    QString Datei;   // file name without folder
    Date Datum;      // the day in the file name (not the file time)
};

// The dated safety copies of the database file in its folder, newest first by the date in their
// names (names of one day: in name order). Only names "<name>_" + eight digits of a valid date +
// ".BAK" count, in any letter case.
std::vector<Sicherheitskopie> SicherheitskopienListe(const QString& datenbankpfad);

// The list entry of a copy: "Kopie vom: dd.mm.yyyy, Datei: <name>".
QString SicherheitskopieListentext(const Sicherheitskopie& k);

// The first free set-aside name of the day: "…/QZBU001_20250315.SIK", then "…_20250315_2.SIK", …
QString BeiseiteName(const QString& datenbankpfad, Date tag);

// Result of a restore: Meldung empty on success; Beiseite is the set-aside file written.
struct Zurücksetzergebnis {
    QString Meldung;
    QString Beiseite;
    bool ok() const { return Meldung.isEmpty(); }
};

// Puts the closed database file `datenbankpfad` back to the copy `kopie` (a file name in the same
// folder or a full path). A ZIP copy must hold an entry named like the database file; its entry
// names are checked before anything is unpacked, so that none leads out of the folder, and it
// is unpacked into a temporary folder beside the file. A plain copy is copied as one consistent
// state. The result is checked whole as a database; only then is the current file set aside and
// the checked copy put in its place in one step (refused while any connection holds the file).
// Temporary files are removed on every path.
Zurücksetzergebnis SicherheitskopieEinspielen(const QString& datenbankpfad, const QString& kopie, Date heute);

// The question before a restore: "Möchten Sie den Datenstand auf die folgende Sicherheitskopie …".
QString ZurücksetzenFrage(const Sicherheitskopie& k);

// Restores the open client from the copy `datei` (a name from SicherheitskopienListe): closes
// the client, restores the file (today from the program's clock) and opens the client again with
// its own opening (`interaktiv`: password and login as at any change of client), so that year,
// period, month locks and circles are those of the restored file. A failure is shown in a
// message and the client is opened again as it was. True when the copy was put in place.
bool MandantZurücksetzen(const QString& datei, bool interaktiv = true);
