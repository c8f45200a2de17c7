#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testutil {

TempDir::TempDir() : dir_(QDir::tempPath() + "/qzbuch-test-XXXXXX") {}

QString TempDir::path() const { return dir_.path() + "/"; }

QString fixture(const QString& name)
{
    return qEnvironmentVariable("QZ_TEST_FIXTURES") + "/" + name;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testutil
