/*
 * Works out where settings, data and delivered files live, from environment variables, the home
 * folder and the program's own folder, and stores the result in the shared state behind
 * Programm(). StandardverzeichnisseSetzen drives this at one go: it creates the two user folders,
 * lets LokalesVerzeichnisWählen consult the settings file, then derives picture and help paths
 * from the installation folder. The search functions beneath it only read the environment and the
 * file system.
 */
#include "core/Verzeichnisse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"

namespace {

// An XDG base directory: the variable when it holds an absolute path, else HOME + the default.
QString XdgVerzeichnis(const char* variable, const QString& vorgabeUnterHome)
{
    const QString wert = qEnvironmentVariable(variable);
    if (!wert.isEmpty() && QDir::isAbsolutePath(wert))
        return PfadMitBackslash(QDir::cleanPath(wert));
    return PfadMitBackslash(QDir::cleanPath(QDir::homePath() + u'/' + vorgabeUnterHome));
}

QString Programmordner()
{
    // applicationDirPath needs an application object; before one exists the current directory
    // stands in for it.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

} // namespace

QString Installationsverzeichnis()
{
    const QString eigenes = qEnvironmentVariable("QZBUCH_SHARE");
    if (!eigenes.isEmpty() && QDir::isAbsolutePath(eigenes))
        return PfadMitBackslash(QDir::cleanPath(eigenes));
    return InstallationsverzeichnisSuchen(Programmordner());
}

QString InstallationsverzeichnisSuchen(const QString& programmordner)
{
    const QString imBuild = PfadMitBackslash(QDir::cleanPath(programmordner + "/share/qzbuch"));
    if (QFileInfo(imBuild).isDir())
        return imBuild;
    // cleanPath resolves the ".." and drops a closing slash, so the slash is put on last:
    // "/opt/qz/bin" gives "/opt/qz/share/qzbuch/".
    const QString nebenProgramm = PfadMitBackslash(QDir::cleanPath(programmordner + "/../share/qzbuch"));
    if (QFileInfo(nebenProgramm).isDir())
        return nebenProgramm;

    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    // Earlier entries win. A relative entry is passed over, since its meaning would change with
    // the current directory.
    for (const QString& d : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(d))
            continue;
        const QString kandidat = PfadMitBackslash(QDir::cleanPath(d + "/qzbuch"));
        if (QFileInfo(kandidat).isDir())
            return kandidat;
    }
    // Nothing was found: this path is returned although it does not exist, so callers cannot rely
    // on the folder being there.
    return nebenProgramm;
}

QString LokalesStandardverzeichnis()
{
    return XdgVerzeichnis("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("qzbuch/");
}

QString DatenStandardverzeichnis()
{
    return XdgVerzeichnis("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("qzbuch/");
}

QString ZusatzverzeichnisWählen(const QString& wert, const QString& standard)
{
    const QString w = wert.trimmed();
    if (!w.isEmpty() && QDir::isAbsolutePath(w) && QFileInfo(w).isDir())
        return PfadMitBackslash(QDir::cleanPath(w));
    return PfadMitBackslash(standard);
}

void LokalesVerzeichnisWählen()
{
    Programmstatus& p = Programm();
    const QString start = LokalesStandardverzeichnis();
    // Must be set before the read, because the settings file is looked up in LokalesVerzeichnis.
    // On a repeated call the file in the previously chosen directory would otherwise be read.
    p.LokalesVerzeichnis = start;
    const QString wert = IniLesen(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("AlleMandanten"),
                                  QStringLiteral("VerzeichnisZusatzdateienLokal"), QString());
    p.LokalesVerzeichnis = ZusatzverzeichnisWählen(wert, start);
}

void StandardverzeichnisseSetzen()
{
    Programmstatus& p = Programm();
    const QString lokal = LokalesStandardverzeichnis();
    const QString daten = DatenStandardverzeichnis();
    const QString installation = Installationsverzeichnis();
    QDir().mkpath(lokal);
    QDir().mkpath(daten);
    // Temporary files a run that was ended by a crash or kill left behind.
    VeralteteTempdateienEntfernen(lokal);
    VeralteteTempdateienEntfernen(daten);

    // May point LokalesVerzeichnis at another directory; the clean-up above has covered only the
    // two default folders.
    LokalesVerzeichnisWählen();
    p.Programmverzeichnis = daten;
    p.Datenverzeichnis = daten;
    p.ReportVerzeichnis = daten;
    p.DruckerVerzeichnis = daten;
    p.GlobalesVerzeichnis = daten;
    p.Grafikverzeichnis = DateiImOrdnerFinden(installation + QStringLiteral("Grafik/"));
    const QString hilfe = DateiImOrdnerFinden(installation + QStringLiteral("QZBuch.CHM"));
    p.Hilfedatei = QFileInfo(hilfe).isFile() ? hilfe : QString();
}
