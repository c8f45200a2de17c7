/*
 * Keeps one folder per process and lists its names, for comparison before and after an input.
 */
#include "FuzzHilfe.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace fuzz {

const QString& Arbeitsordner()
{
    static QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/qzbuch-fuzz-XXXXXX"));
    // Static, because callers receive a reference to it.
    static const QString pfad = ordner.path();
    return pfad;
}

QStringList ArbeitsordnerInhalt()
{
    QStringList d = QDir(Arbeitsordner()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    d.sort();
    return d;
}

} // namespace fuzz
