#pragma once
// A small ZIP layer over libzip: pack files into an archive, list an archive, extract it into a
// folder. Packing writes a temporary file beside the archive and renames it only when the
// archive is complete, so a failed packing never leaves a partial archive behind. Extraction
// refuses an archive whose entry names would leave the target folder.
#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Zip {

// Error numbers of this layer beside libzip's own (ZIP_ER_*, 1..32).
enum : int {
    FehlerUnsichererPfad = 1001,   // an entry name is absolute or climbs out of the target
    FehlerSchreiben = 1002,        // a target file or folder could not be written
    FehlerUmbenennen = 1003,       // the finished archive could not be put in place
    FehlerKeineDateien = 1004,     // nothing to pack
    FehlerZuGross = 1005,          // the unpacked entries exceed the limit or the free space
    FehlerBeschaedigt = 1006,      // an entry holds more data than the archive says
};

// Largest total unpacked size Entpacken accepts unless the caller gives another limit.
inline constexpr int64_t StandardEntpackgrenze = int64_t(4) << 30;   // 4 GiB
// Space an extraction leaves free on the target's file system, whatever the limit.
inline constexpr int64_t Entpackreserve = int64_t(64) << 20;         // 64 MiB
// An entry that unpacks to more than this many times its packed size is refused ...
inline constexpr int64_t HoechstesPackverhaeltnis = 200;
// ... unless it unpacks to less than this.
inline constexpr int64_t KleinsterVerdaechtigerEintrag = int64_t(1) << 20;   // 1 MiB

// Result of an operation: Nummer 0 means success.
struct Ergebnis {
    int Nummer = 0;
    QString Text;
    bool ok() const { return Nummer == 0; }
};

// A file to pack: its path on disk and its name inside the archive ("/" separates folders).
struct Quelle {
    QString Pfad;
    QString Name;
};

struct Eintrag {
    QString Name;          // as stored, "/" separated; folders end in "/"
    int64_t Groesse = 0;   // uncompressed size in bytes
    QDateTime Geaendert;
    bool Ordner = false;
};

// Packs the files into a new archive at `archiv`, replacing an existing file of that name only
// when the new archive is complete. Entry names are stored in UTF-8.
Ergebnis Packen(const QString& archiv, const std::vector<Quelle>& dateien);
// Packs one file under its own file name.
Ergebnis DateiPacken(const QString& archiv, const QString& datei);

// Lists the entries of an archive.
Ergebnis Auflisten(const QString& archiv, std::vector<Eintrag>& eintraege);

// Extracts every entry below `zielordner` (created when missing). Before anything is written,
// not even a folder, the whole archive is checked: an absolute name, a drive letter, a ".." step,
// a folder or file on the way that already exists as a link resolving outside the target, or a
// name that is a file and a folder at once refuses it (FehlerUnsichererPfad); so does a total
// unpacked size above `grenze` or above the free space of the target's file system less
// Entpackreserve, and an entry of 1 MiB or more whose stated sizes say it unpacks to more than
// 200 times its packed size (FehlerZuGross). While writing, the bytes actually unpacked are
// counted against the same limits: an entry that yields more data than its stated size stops the
// extraction (FehlerBeschaedigt). Each file is written completely or not at all. `geschrieben`
// receives the paths of the files written.
Ergebnis Entpacken(const QString& archiv, const QString& zielordner,
                   QStringList* geschrieben = nullptr, int64_t grenze = StandardEntpackgrenze);

// The relative path an entry name stands for below a target folder, or an empty text when the
// name is unsafe (absolute, drive letter, "..", empty). Backslashes count as separators.
QString SichererEintragspfad(const QString& eintragsname);

} // namespace Zip
