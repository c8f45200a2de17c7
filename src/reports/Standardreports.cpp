#include "reports/Standardreports.h"

#include <QDir>
#include <QFile>

#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"

int StandardreportsBereitstellen(const QString& quelle)
{
    const QString von = quelle.isEmpty() ? Installationsverzeichnis() + QStringLiteral("Report/") : quelle;
    const QString nach = Programm().ReportVerzeichnis;
    if (nach.isEmpty() || !QDir(von).exists())
        return 0;
    QDir().mkpath(nach);
    const QStringList vorhanden = QDir(nach).entryList(QDir::Files);
    int kopiert = 0;
    for (const QString& datei : QDir(von).entryList(QDir::Files)) {
        // Files come from Windows too: a project counts as present whatever its letter case.
        if (vorhanden.contains(datei, Qt::CaseInsensitive))
            continue;
        if (QFile::copy(von + datei, nach + datei)) {
            QFile::setPermissions(nach + datei, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            ++kopiert;
        }
    }
    return kopiert;
}
