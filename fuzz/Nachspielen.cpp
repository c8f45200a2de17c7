// Plain program that runs a fuzz target over its seed corpus (files or folders given as
// arguments), so that the targets are built and checked with every normal build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QDirIterator>
#include <QElapsedTimer>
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
    std::vector<QByteArray> eingaben;
    for (const QString& d : std::as_const(dateien)) {
        QFile f(d);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Nicht lesbar: %s\n", qPrintable(d));
            return 1;
        }
        eingaben.push_back(f.readAll());
    }
    // QZ_FUZZ_SEKUNDEN=n: the seeds again and again for n seconds, with the executions per second
    // (the rate a fuzzing run starts from).
    const double sekunden = qEnvironmentVariableIsSet("QZ_FUZZ_SEKUNDEN") ? qEnvironmentVariable("QZ_FUZZ_SEKUNDEN").toDouble() : 0;
    QElapsedTimer uhr;
    uhr.start();
    long long ausführungen = 0;
    do {
        for (const QByteArray& bytes : eingaben) {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++ausführungen;
        }
    } while (uhr.elapsed() < sekunden * 1000);
    if (sekunden > 0)
        std::printf("%lld Ausführungen in %.1f s: %.0f je Sekunde.\n", ausführungen, double(uhr.elapsed()) / 1000,
                    double(ausführungen) * 1000 / double(std::max<qint64>(uhr.elapsed(), 1)));
    std::printf("%lld Eingaben ohne Befund.\n", static_cast<long long>(dateien.size()));
    return 0;
}
