// ZIP extraction of any bytes: nothing is ever written outside the target folder (a link inside
// it points out, another link points at a file outside), every file reported as written lies
// inside it, and the limit on the unpacked size holds.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "FuzzHilfe.h"
#include "platform/zip/Zip.h"

namespace {

constexpr int64_t Grenze = 1 << 20;

struct Umgebung {
    QString archiv, ziel, draussen;
    Umgebung()
    {
        const QString basis = fuzz::Arbeitsordner();
        archiv = basis + QStringLiteral("/a.zip");
        ziel = basis + QStringLiteral("/ziel");
        draussen = basis + QStringLiteral("/draussen");
        QDir().mkpath(draussen);
        QFile f(draussen + QStringLiteral("/datei"));
        if (f.open(QIODevice::WriteOnly))
            f.write("alt");
    }
    // The target with its two links and nothing else.
    void zielAnlegen() const
    {
        QDir(ziel).removeRecursively();
        QDir().mkpath(ziel);
        QFile::link(draussen, ziel + QStringLiteral("/link"));
        QFile::link(draussen + QStringLiteral("/datei"), ziel + QStringLiteral("/dateilink"));
    }
    // Everything below `ordner` (links not followed) with their sizes.
    static QStringList inhalt(const QString& ordner)
    {
        QStringList l;
        QDirIterator it(ordner, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QString p = it.next();
            l << it.fileName() + u':' + QString::number(QFileInfo(p).size());
        }
        l.sort();
        return l;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Umgebung u;
    u.zielAnlegen();
    {
        QFile f(u.archiv);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QStringList geschrieben;
    const Zip::Ergebnis r = Zip::Entpacken(u.archiv, u.ziel, &geschrieben, Grenze);

    FUZZ_PRUEFEN(Umgebung::inhalt(u.draussen) == QStringList{QStringLiteral("datei:3")},
                 QStringLiteral("außerhalb geschrieben: ") + Umgebung::inhalt(u.draussen).join(u' '));
    QFile alt(u.draussen + QStringLiteral("/datei"));
    FUZZ_PRUEFEN(alt.open(QIODevice::ReadOnly) && alt.readAll() == "alt", QStringLiteral("Datei außerhalb verändert"));
    const QStringList basis = Umgebung::inhalt(fuzz::Arbeitsordner());
    FUZZ_PRUEFEN(basis.size() == 3, QStringLiteral("neben dem Ziel geschrieben: ") + basis.join(u' '));
    const QString zielEcht = QFileInfo(u.ziel).canonicalFilePath();
    int64_t summe = 0;
    for (const QString& g : std::as_const(geschrieben)) {
        const QString echt = QFileInfo(g).canonicalFilePath();
        FUZZ_PRUEFEN(echt.startsWith(zielEcht + u'/'), QStringLiteral("außerhalb: ") + g);
        summe += QFileInfo(g).size();
    }
    FUZZ_PRUEFEN(summe <= Grenze, QStringLiteral("Grenze überschritten: ") + QString::number(summe));
    if (!r.ok())
        FUZZ_PRUEFEN(!r.Text.isEmpty(), QStringLiteral("Fehler ") + QString::number(r.Nummer) + QStringLiteral(" ohne Text"));
    return 0;
}
