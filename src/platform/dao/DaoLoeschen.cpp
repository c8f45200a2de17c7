// Deleting a database file: only when no connection anywhere has it open.
#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoIntern.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

void DeleteDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        wirf(N::DateiNichtGefunden, path);
    // Held until the file is gone: no other station can open it in between.
    AlleinigerZugriff allein(path);
    QFile datei(path);
    if (!datei.remove())
        throw Fehler(N::Allgemein, QStringLiteral("Die Datei konnte nicht gelöscht werden (%1): %2").arg(datei.errorString(), path));
    // The journal of an interrupted write belongs to the file and goes with it.
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace dao
