#pragma once
// Further operations of the ZIP layer for the backup: adding files to an existing archive,
// checking an archive, repairing it, and taking single entries out of it. An archive is never
// changed in place: a new file is written beside it and put in its place only when complete.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/zip/Zip.h"

namespace Zip {

enum : int {
    FehlerAbgebrochen = 1010,      // the caller asked to stop
    FehlerUngueltigerEintrag = 1011,   // an entry cannot be read back (checksum, data)
};

// Progress of a long operation: share done (0..1). Returning false stops the operation.
using Fortschritt = std::function<bool(double anteil)>;

// A file added: its name in the archive, its size and its compressed size.
struct Gepackt {
    QString Name;
    int64_t Groesse = 0;
    int64_t Komprimiert = 0;
};

// Adds the files to the archive (created when missing), keeping its other entries and replacing
// an entry of the same name. The old archive stays untouched until the new one is complete; on
// any error or a stop it is left as it was. `gepackt` receives the files added.
Ergebnis Hinzufuegen(const QString& archiv, const std::vector<Quelle>& dateien, const Fortschritt& fortschritt = {},
                     std::vector<Gepackt>* gepackt = nullptr);

// Checks the archive's structure and reads every entry to its end, so that each checksum is
// verified. Stops at the first fault.
Ergebnis Pruefen(const QString& archiv, const Fortschritt& fortschritt = {});

// Copies every entry that can be read whole into a new archive, which takes the old one's place;
// the old archive is kept as archiv + ".bak". `verloren` receives the names of entries that
// could not be saved. An archive whose entries cannot be found at all is left unchanged.
Ergebnis Reparieren(const QString& archiv, QStringList* verloren = nullptr);

// Writes a new archive `auszug` that holds only the named entries of `archiv`, copied without
// unpacking them. Missing names are an error (ZIP_ER_NOENT).
Ergebnis Auszug(const QString& archiv, const QStringList& namen, const QString& auszug);

} // namespace Zip
