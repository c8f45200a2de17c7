#pragma once
// Small helpers for tests: a temporary folder that is removed afterwards, fixture paths.
#include <QString>
#include <QTemporaryDir>

namespace testutil {

// A fresh temporary directory, removed when the object goes out of scope. path() ends in "/".
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// Path of a file under tests/fixtures.
QString fixture(const QString& name);

// Writes bytes to a file (creating folders); returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace testutil
