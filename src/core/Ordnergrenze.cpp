#include "core/Ordnergrenze.h"

#include <QFileInfo>

bool FührtAusDemOrdner(const QString& pfad, const QString& ordner)
{
    const QFileInfo info(pfad);
    const QString echt = info.canonicalFilePath();
    if (echt.isEmpty())
        return info.isSymLink();   // a dangling link leads nowhere inside; a missing path nowhere at all
    QString grenze = QFileInfo(ordner).canonicalFilePath();
    if (grenze.isEmpty())
        return true;
    if (!grenze.endsWith(u'/'))
        grenze += u'/';
    return !echt.startsWith(grenze);
}
