#pragma once
// Shared by the fuzz targets: a property check that stops the run with a clear message (libFuzzer
// then keeps the input as a finding), and a private folder per process for targets that write files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QString>

#define FUZZ_PRUEFEN(bedingung, ...)                                                              \
    do {                                                                                          \
        if (!(bedingung)) {                                                                       \
            std::fprintf(stderr, "Eigenschaft verletzt (%s:%d): %s\n", __FILE__, __LINE__, #bedingung); \
            std::fprintf(stderr, "  %s\n", QString(__VA_ARGS__).toUtf8().constData());           \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

#include <QStringList>

namespace fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of this process below the temporary folder, made on first use and removed at exit.
const QString& Arbeitsordner();
// The names in the work folder, hidden ones included, sorted: what an input left behind.
QStringList ArbeitsordnerInhalt();

} // namespace fuzz
