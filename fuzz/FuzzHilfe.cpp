#include "FuzzHilfe.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace fuzz {

const QString& Arbeitsordner()
{
    static QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/qzbuch-fuzz-XXXXXX"));
    static const QString pfad = ordner.path();
    return pfad;
}

} // namespace fuzz
