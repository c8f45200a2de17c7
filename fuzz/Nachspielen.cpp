// Plain program that runs a fuzz target over its seed corpus (files or folders given as
// arguments), so that the targets are built and checked with every normal build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    QStringList dateien;
    for (int i = 1; i < argc; ++i) {
        const QString pfad = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(pfad).isDir()) {
            QDirIterator it(pfad, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                dateien << it.next();
        } else {
            dateien << pfad;
        }
    }
    std::sort(dateien.begin(), dateien.end());
    if (dateien.isEmpty()) {
        std::fprintf(stderr, "Keine Eingaben gefunden.\n");
        return 1;
    }
    for (const QString& d : std::as_const(dateien)) {
        QFile f(d);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Nicht lesbar: %s\n", qPrintable(d));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld Eingaben ohne Befund.\n", static_cast<long long>(dateien.size()));
    return 0;
}
