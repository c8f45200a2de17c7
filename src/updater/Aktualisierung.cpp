/*
 * Carries out one update run from an argument text. AufrufLesen turns the text into up to three
 * file names; Ausfuehren waits for the program's lock to go and then chooses the path by the
 * download's name: ".e32" replaces the program file, ".exe" starts an installer. Both paths work
 * on a copy, check it against the .sig file beside the download, and delete the download once it
 * has been used or its signature has failed. If the update step fails, the program named by Prog
 * is still started, unless an installer took over.
 */
#include "updater/Aktualisierung.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "platform/http/Signatur.h"
#include "platform/ui/Meldungen.h"

namespace updater {

namespace {

const QString Titel = QStringLiteral("QZ-Updater");

bool EinfacherName(const QString& name)
{
    // The names are appended to folder paths, so no separator may get in: "/" is outside the
    // character class. The first character must be a letter or digit, which shuts out hidden
    // names; the whole is at most 121 characters. ".." is refused even inside a name such as
    // "a..b".
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._ -]{0,120}$"));
    return re.match(name).hasMatch() && !name.contains(QStringLiteral("..")) && !name.contains(u'\\');
}

QString Fehlerschwanz(int nummer)
{
    // Tail for the message boxes, with "\r" as line break. ENOENT, 2 on Linux, gives "Nr: 2" and
    // the system's text for it on the next line.
    return QStringLiteral("\rNr: ") + QString::number(nummer) + QStringLiteral("\rBeschreibung: ") + QString::fromLocal8Bit(std::strerror(nummer));
}

int Meldung(const QString& text, int flags = vbOKOnly)
{
    return MsgBox(text, flags, Titel);
}

// True while the program holds its single-instance lock.
bool ProgrammLaeuft(const QString& sperrdatei)
{
    if (sperrdatei.isEmpty())
        return false;
    QLockFile sperre(sperrdatei);
    // 0 switches off the age test, so the lock of a program that has been open for hours is not
    // taken for a leftover. A lock whose process has died is still recognised by its process
    // number.
    sperre.setStaleLockTime(0);
    // One attempt without waiting. Getting the lock proves that nobody holds it, and it is given
    // back at once so that the program can take it when it starts.
    if (sperre.tryLock(0)) {
        sperre.unlock();
        return false;
    }
    // Only a lock held by another process counts as running. If the lock file cannot be created,
    // for example because its folder is missing, the answer is false.
    return sperre.error() == QLockFile::LockFailedError;
}

bool Signiert(const QString& datei, const QString& signatur, const Umgebung& u)
{
    return Http::SignaturPruefen(datei, signatur, u.Schluessel);
}

// Waits up to `ms` for the program to end (its lock released); true while it still runs.
bool NochAktiv(const Umgebung& u, int ms)
{
    QElapsedTimer uhr;
    uhr.start();
    while (ProgrammLaeuft(u.Sperrdatei)) {
        // The lock is tested before the clock, so even with 0 ms there is one real test.
        if (uhr.elapsed() >= ms)
            return true;
        QThread::msleep(20);
    }
    return false;
}

void SignaturUngueltig(const QString& datei)
{
    // The signature goes with the file, so that a later run finds neither the rejected download
    // nor a .sig that belongs to nothing.
    QFile::remove(datei);
    QFile::remove(datei + QStringLiteral(".sig"));
    Meldung(QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht."), vbExclamation);
}

// Folders of installers started by earlier runs, once they are older than a day.
void AlteInstallerordnerEntfernen(const QString& updateordner)
{
    const QDateTime grenze = QDateTime::currentDateTimeUtc().addDays(-1);
    // Hidden is needed because the folder names begin with a dot; NoSymLinks keeps links out of
    // the recursive removal. The pattern must match the template used for the temporary folder in
    // Ausfuehren.
    const QFileInfoList alte = QDir(updateordner).entryInfoList({QStringLiteral(".qzinstaller-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : alte)
        if (f.lastModified().toUTC() < grenze)
            QDir(f.filePath()).removeRecursively();
}

} // namespace

Aufruf AufrufLesen(const QString& argumenttext)
{
    Aufruf a;
    if (argumenttext.trimmed().isEmpty())
        return a;
    // "/Prog:qz /Download:qz.e32" splits into an empty part, "Prog:qz" and "Download:qz.e32";
    // parts without a known key are skipped. Blanks inside a value survive, since only "/"
    // separates.
    for (const QString& roh : argumenttext.split(u'/')) {
        const QString teil = roh.trimmed();
        QString* ziel = nullptr;
        int länge = 0;
        // The order of the tests does not matter for ProgBackup: "ProgBackup:" does not contain
        // "Prog:", because the colon comes later.
        if (teil.contains(QStringLiteral("Prog:"), Qt::CaseInsensitive)) {
            ziel = &a.Prog;
            länge = 5;
        } else if (teil.contains(QStringLiteral("Download:"), Qt::CaseInsensitive)) {
            ziel = &a.Download;
            länge = 9;
        } else if (teil.contains(QStringLiteral("ProgBackup:"), Qt::CaseInsensitive)) {
            ziel = &a.ProgBackup;
            länge = 11;
        }
        if (!ziel)
            continue;
        const QString wert = teil.mid(länge).trimmed();
        *ziel = EinfacherName(wert) ? wert : QString();
    }
    return a;
}

Ergebnis Ausfuehren(const Aufruf& a, const Umgebung& u)
{
    Ergebnis e;
    // A download without a program name ends the run here, before any waiting. With both names
    // empty the run goes on but finds nothing to replace or start.
    if (a.Prog.isEmpty() && !a.Download.isEmpty()) {
        Meldung(QStringLiteral("Aufruffehler! Das Hilfsprogramm QZ-Updater.Exe wird nur für interne Hilfszwecke zum Umkopieren von Anwendungsprogrammen verwendet."));
        return e;
    }
    // Wait for the program to end: it holds its lock while it runs, and it is just closing.
    while (NochAktiv(u, u.WarteMs)) {
        if (Meldung(QStringLiteral("Die Programmdatei ") + a.Prog + QStringLiteral(" ist noch aktiviert. Möchten Sie auf das Programmende warten?"),
                    vbYesNo | vbExclamation | vbDefaultButton2)
            != vbYes)
            return e;   // the program still runs: nothing is replaced and nothing started beside it
        QThread::msleep(static_cast<unsigned long>(u.PauseMs));
    }

    // Stays set when the replacement fails, so the user gets the program back; only a started
    // installer clears it.
    QString starten = a.Prog;
    const QString alt = u.Programmordner + a.Prog;
    const QString neu = u.Updateordner + a.Download;
    if (a.Download.contains(QStringLiteral(".e32"), Qt::CaseInsensitive) && !a.Prog.isEmpty()) {
        if (!QFileInfo(neu).isFile()) {
            Meldung(QStringLiteral("Fehler beim Umbenennen der heruntergeladenen Programmdatei!") + Fehlerschwanz(ENOENT));
        } else if (!QFileInfo(u.Programmordner).isWritable()) {
            // The folder's permission matters, not the file's: linking and renaming change entries
            // of the folder.
            Meldung(QStringLiteral("Der Programmordner ") + u.Programmordner
                    + QStringLiteral(" ist schreibgeschützt. Die Programmdatei wurde nicht ersetzt.\rBitte lassen Sie das Update von einem Benutzer mit Schreibrecht auf diesen Ordner durchführen."));
        } else {
            // Stays true when there is no old program file, since then there is nothing to back
            // up.
            bool gesichert = true;
            if (QFileInfo::exists(alt)) {
                if (a.ProgBackup.isEmpty()) {
                    gesichert = false;
                    Meldung(QStringLiteral("Fehler beim Umbenennen der alten Programmdatei in eine Sicherungsdatei!") + Fehlerschwanz(EINVAL));
                } else {
                    // The backup is a hard link, a second name for the old file. The later rename
                    // points the program name to the new file, while the backup name still leads
                    // to the old contents.
                    const QString sicherung = u.Programmordner + a.ProgBackup;
                    QFile::remove(sicherung);
                    // The old file keeps its place until the new one replaces it in one step.
                    if (::link(QFile::encodeName(alt).constData(), QFile::encodeName(sicherung).constData()) != 0) {
                        // errno is saved first, because building the message may call functions
                        // that overwrite it.
                        const int fehler = errno;
                        gesichert = false;
                        Meldung(QStringLiteral("Fehler beim Umbenennen der alten Programmdatei in eine Sicherungsdatei!") + Fehlerschwanz(fehler));
                    }
                }
            }
            if (gesichert) {
                // The copy beside the program is what gets checked and then put in place.
                const QString temp = alt + QStringLiteral(".neu");
                // QFile::copy does not overwrite, so a leftover of an interrupted run would make
                // the copy fail.
                QFile::remove(temp);
                int fehler = 0;
                bool falsch = false;
                // Each step runs only if the one before succeeded, and the rename comes last, so
                // an unchecked file never gets the program's name. The copy lies in the same
                // folder, which lets the rename replace the old file in one step. Only the rename
                // yields a real errno; EIO and EPERM are chosen here.
                if (!QFile::copy(neu, temp))
                    fehler = EIO;
                else if (!Signiert(temp, neu + QStringLiteral(".sig"), u))
                    falsch = true;
                else if (!QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                                          | QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
                    fehler = EPERM;
                else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(alt).constData()) != 0)
                    fehler = errno;
                if (falsch) {
                    QFile::remove(temp);
                    SignaturUngueltig(neu);
                } else if (fehler != 0) {
                    // Here the download is kept, so the update can be tried again; a bad signature
                    // deletes it.
                    QFile::remove(temp);
                    Meldung(QStringLiteral("Fehler beim Umbenennen der heruntergeladenen Programmdatei!") + Fehlerschwanz(fehler));
                } else {
                    e.Ersetzt = true;
                    QFile::remove(neu);
                    QFile::remove(neu + QStringLiteral(".sig"));
                }
            }
        }
    } else if (a.Download.contains(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        if (QFileInfo(neu).isFile()) {
            // The installer runs from a copy in a folder of this run alone: the copy is checked
            // and the copy is started, so a file swapped in the update folder after the check
            // never runs.
            AlteInstallerordnerEntfernen(u.Updateordner);
            // Qt replaces the XXXXXX with random characters and creates the folder for this user
            // alone.
            QTemporaryDir ordner(u.Updateordner + QStringLiteral(".qzinstaller-XXXXXX"));
            // On every failure below, the folder and the copy vanish when this object goes out of
            // scope.
            ordner.setAutoRemove(true);
            const QString kopie = ordner.isValid() ? ordner.filePath(a.Download) : QString();
            if (kopie.isEmpty() || !QFile::copy(neu, kopie)) {
                Meldung(QStringLiteral("Fehler beim Umbenennen der heruntergeladenen Programmdatei!") + Fehlerschwanz(EIO));
            } else if (!Signiert(kopie, neu + QStringLiteral(".sig"), u)) {
                SignaturUngueltig(neu);
            } else if (QFile::setPermissions(kopie, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && u.Starten && u.Starten(kopie)) {
                ordner.setAutoRemove(false);   // the installer runs on from there
                e.InstallerGestartet = true;
                // The installer takes over, so the program must not be started beside it.
                starten.clear();
                QFile::remove(neu);
                QFile::remove(neu + QStringLiteral(".sig"));
            }
        }
    }
    // Starten is tested first because calling an empty std::function throws. Gestartet is filled
    // only when the start reported success.
    if (!starten.isEmpty() && QFileInfo(u.Programmordner + starten).isFile() && u.Starten && u.Starten(u.Programmordner + starten))
        e.Gestartet = u.Programmordner + starten;
    return e;
}

} // namespace updater
