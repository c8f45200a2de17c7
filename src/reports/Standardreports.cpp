/*
 * Brings the report folder up to the delivered state while leaving edited projects alone.
 * StandardreportsBereitstellen walks the delivered files: a missing one is copied, a present one
 * is hashed with Reportversionskennung and looked up in the table that ReportversionenLesen built
 * from the version list. Only a hit there lets Ersetzen write the new bytes. Failures raise
 * nothing: the file is not counted, and the next call looks at it again.
 */
#include "reports/Standardreports.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"

namespace {

// Set explicitly because QFile::copy carries the source's permissions over; a read-only installed
// file would otherwise give the user a copy that cannot be written.
constexpr QFile::Permissions Rechte = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// An unreadable file gives the same empty array as an empty one, which is why an empty delivered
// file is never written over a user's.
QByteArray Inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the delivered bytes over the user's file in one step: a failure leaves the old file.
bool Ersetzen(const QString& pfad, const QByteArray& inhalt)
{
    QSaveFile f(pfad);
    // Without commit the QSaveFile drops its temporary file when it is destroyed, so an early
    // return changes nothing at the target.
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        return false;
    QFile::setPermissions(pfad, Rechte);
    return true;
}

}  // namespace

QString ReportversionenDatei(const QString& quelle)
{
    // cleanPath removes the trailing "/", so dir() yields the parent: "/x/Report/" leads to
    // "/x/Reportversionen.txt".
    return QFileInfo(QDir::cleanPath(quelle)).dir().filePath(QStringLiteral("Reportversionen.txt"));
}

QByteArray Reportversionskennung(const QByteArray& inhalt)
{
    return QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex();
}

QHash<QString, QSet<QByteArray>> ReportversionenLesen(const QString& datei)
{
    QHash<QString, QSet<QByteArray>> versionen;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return versionen;
    while (!f.atEnd()) {
        const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
        if (zeile.isEmpty() || zeile.startsWith(u'#'))
            continue;
        const qsizetype trenner = zeile.indexOf(QStringLiteral("  "));
        // A SHA-256 in hex has 64 characters, so the first double blank must stand at index 64;
        // other lines are skipped. Later double blanks belong to the file name.
        if (trenner != 64)
            continue;
        const QString name = zeile.mid(trenner + 2).trimmed();
        if (!name.isEmpty())
            versionen[name.toLower()].insert(zeile.left(trenner).toLatin1().toLower());
    }
    return versionen;
}

int StandardreportsBereitstellen(const QString& quelle)
{
    const QString von = quelle.isEmpty() ? Installationsverzeichnis() + QStringLiteral("Report/") : quelle;
    const QString nach = Programm().ReportVerzeichnis;
    if (nach.isEmpty() || !QDir(von).exists())
        return 0;
    QDir().mkpath(nach);
    const QStringList vorhanden = QDir(nach).entryList(QDir::Files);
    const QHash<QString, QSet<QByteArray>> früher = ReportversionenLesen(ReportversionenDatei(von));
    int bereitgestellt = 0;
    for (const QString& datei : QDir(von).entryList(QDir::Files)) {
        // Files come from Windows too: a project counts as present whatever its letter case.
        QString eigene;
        for (const QString& v : vorhanden)
            if (v.compare(datei, Qt::CaseInsensitive) == 0)
                eigene = v;
        if (eigene.isEmpty()) {
            // Folder and name are joined without a separator, so both folder paths have to end in
            // "/".
            if (QFile::copy(von + datei, nach + datei)) {
                QFile::setPermissions(nach + datei, Rechte);
                ++bereitgestellt;
            }
            continue;
        }
        // The user's file under its own name: replaced only while it is, byte for byte, a version
        // the program delivered before.
        const auto versionen = früher.constFind(datei.toLower());
        // A name the version list does not know gives no proof that the file is unchanged, so the
        // user's file stays.
        if (versionen == früher.constEnd())
            continue;
        const QByteArray alt = Inhalt(nach + eigene);
        if (!versionen->contains(Reportversionskennung(alt)))
            continue;
        const QByteArray neu = Inhalt(von + datei);
        if (neu.isEmpty() || neu == alt)
            continue;
        if (Ersetzen(nach + eigene, neu))
            ++bereitgestellt;
    }
    return bereitgestellt;
}
