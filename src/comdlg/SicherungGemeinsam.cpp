/*
 * Carries the backup and restore windows through their shared steps, keeping no state between
 * calls. The stored backup folder is read from the settings, and a newly chosen one is handed back
 * only after a trial write into it has worked. Safety copies and archive checks work in temporary
 * files or folders first, so a failed step leaves the existing copy and the archive as they were.
 * Errors thrown while copying or checking a database are caught here and come back as a message or
 * as a list of entry names. The last functions only put together the texts for the user.
 */
#include "comdlg/SicherungGemeinsam.h"

#include <cstdio>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "comdlg/Hilfsroutinen.h"
#include "comdlg/mBrowseDialog.h"
#include "platform/dao/Dao.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"
#include "platform/zip/Zip.h"

namespace comdlg {

QString SicherungsordnerLesen(const QString& anwendung, const QString& abschnitt, const QString& iniDatei,
                              const QString& vorgabe)
{
    // The separator is appended before the test, so an archive path arrives as ".ZIP/" and five
    // characters are compared. "/sich/QZBuchSicherungAlles.ZIP/" loses its last character again
    // through chopped(1), and its folder "/sich/" remains.
    QString ordner = PfadMitBackslash(IniWertLesen(anwendung, abschnitt, QStringLiteral("SicherungsLaufwerk"), vorgabe, iniDatei));
    const QString ende = ordner.right(5).toUpper();
    if (ende == QStringLiteral(".ZIP/") || ende == QStringLiteral(".ZIP\\"))
        ordner = PfadMitBackslash(VerzeichnisAusPfad(ordner.chopped(1), QString()));
    return ordner;
}

namespace {

// Whether a file can be written in the folder (tried, not guessed from its permissions).
bool Beschreibbar(const QString& ordner)
{
    // The X's are replaced by characters that make the name unique, so no existing file is
    // touched. The probe is deleted when the object goes out of scope, whichever result is
    // returned.
    QTemporaryFile probe(PfadMitBackslash(ordner) + QStringLiteral(".qzprobe-XXXXXX"));
    return probe.open();
}

} // namespace

std::optional<QString> SicherungsordnerWählen(QWidget* owner, const QString& aktuell)
{
    // The chooser opens on the folder set; one that does not exist yet (the default before the
    // first backup) is created, else the nearest folder above it that exists is shown.
    QString start = aktuell;
    if (!start.isEmpty() && !QDir(start).exists() && !QDir().mkpath(start)) {
        QDir d(start);
        while (!d.exists() && d.cdUp()) {
        }
        // If no existing folder was reached, the chooser gets an empty start instead of a path
        // that is not there.
        start = d.exists() ? d.absolutePath() : QString();
    }
    mBrowseDialog dlg;
    dlg.setBrowseStartDir(start);
    dlg.setBrowseMitNeu(true);
    dlg.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Sicherungslaufwerk/Verzeichnis aus\r\nAlte Einstellung: ") + aktuell,
                       QStringLiteral("Sicherungslaufwerk einstellen"), owner);
    if (!dlg.Show())
        return std::nullopt;
    QString ordner = dlg.ReturnPath();
    if (ordner.right(4).toUpper() == QStringLiteral(".ZIP"))
        ordner = VerzeichnisAusPfad(ordner, QString());
    ordner = PfadMitBackslash(ordner);
    if (!Beschreibbar(ordner)) {
        MsgBox(QStringLiteral("In den Ordner ") + ordner + QStringLiteral(" kann nicht geschrieben werden.\r"
                                                                          "Bitte wählen Sie einen anderen Ordner für die Datensicherung.\r\r"
                                                                          "Die bisherige Einstellung bleibt: ") + aktuell,
               vbExclamation, QStringLiteral("Sicherungslaufwerk einstellen"));
        // A folder that cannot be written gives the same empty result as a cancel, so the caller
        // has one case to handle for keeping the old setting.
        return std::nullopt;
    }
    return ordner;
}

void KästchenLesen(QCheckBox* box, const QString& anwendung, const QString& abschnitt, const QString& schlüssel,
                   const QString& vorgabe, const QString& iniDatei)
{
    bool ok = false;
    // Only the field before the first comma counts: "2,0,1" gives 2 and checks the box, "0"
    // unchecks it, "7" leaves it alone. An empty field is no number for toInt, so a missing key
    // with an empty default unchecks the box.
    const int wert = IniWertLesen(anwendung, abschnitt, schlüssel, vorgabe, iniDatei).split(u',').value(0).trimmed().toInt(&ok);
    if (!ok)
        box->setChecked(false);
    else if (wert >= 0 && wert <= 2)
        box->setChecked(wert != 0);
}

// The label and the bar are children of the panel and are deleted with it; the two pointers handed
// back own nothing and must not outlive the panel.
QWidget* StatusanzeigeBauen(QWidget* eltern, QLabel*& text, QProgressBar*& balken)
{
    auto* anzeige = new QWidget(eltern);
    anzeige->setObjectName(QStringLiteral("StatusAnzeige"));
    auto* layout = new QVBoxLayout(anzeige);
    layout->setContentsMargins(0, 0, 0, 0);
    text = new QLabel(anzeige);
    text->setObjectName(QStringLiteral("StatusText"));
    text->setWordWrap(true);
    balken = new QProgressBar(anzeige);
    balken->setObjectName(QStringLiteral("StatusBalken"));
    balken->setRange(0, 100);
    layout->addWidget(text);
    layout->addWidget(balken);
    anzeige->hide();
    return anzeige;
}

QString Knopfhilfe(int index, const QString& beschriftung)
{
    switch (index) {
    case 0: return QStringLiteral("Aktion abbrechen bzw. Fenster schließen");
    case 1: return beschriftung + QStringLiteral(" durchführen");
    case 2: return QStringLiteral("Sicherungssatz testen");
    case 3: return QStringLiteral("Sicherungssatz versuchen zu reparieren");
    case 4: return QStringLiteral("Sicherungslaufwerk einstellen");
    default: return {};
    }
}

bool SicherheitskopieAnlegen(const QString& datei, const QString& kopie, QString* fehler)
{
    const QFileInfo ziel(kopie);
    // A new file of its own beside the copy, which then replaces the name (a link there is
    // replaced, never followed); an older copy stays until the new one is complete.
    QString temp;
    {
        // Lies in the target's folder so that the later rename stays within one file system.
        // Automatic removal is off because the name must survive this block, whose end closes the
        // file before anything is copied into it.
        QTemporaryFile t(ziel.absolutePath() + QStringLiteral("/.qzkopie-XXXXXX"));
        t.setAutoRemove(false);
        if (t.open())
            temp = t.fileName();
    }
    // Every failure from here on leaves through this helper, so no temporary file stays behind and
    // the caller always gets false together with the text.
    auto scheitern = [&](const QString& text) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        if (fehler)
            *fehler = text;
        return false;
    };
    if (temp.isEmpty())
        return scheitern(QStringLiteral("Die Sicherheitskopie konnte nicht angelegt werden: ") + kopie);
    if (dao::IsDatabaseFile(datei)) {
        // A database as one committed state, whatever other stations write meanwhile.
        QFile::remove(temp);
        try {
            dao::BackupDatabase(datei, temp);
        } catch (const dao::Fehler& e) {
            return scheitern(QStringLiteral("Die Datei konnte nicht kopiert werden: ") + datei + QStringLiteral(" (") + e.Beschreibung + u')');
        }
    } else {
        QFile q(datei);
        QFile z(temp);
        if (!q.open(QIODevice::ReadOnly) || !z.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return scheitern(QStringLiteral("Die Datei konnte nicht kopiert werden: ") + datei);
        char puffer[1 << 16];
        for (;;) {
            const qint64 n = q.read(puffer, sizeof puffer);
            // A negative count is a read error, and a write shorter than the block read counts as
            // a failure too; a truncated copy therefore never reaches the rename.
            if (n < 0 || (n > 0 && z.write(puffer, n) != n))
                return scheitern(QStringLiteral("Die Datei konnte nicht kopiert werden: ") + datei);
            if (n == 0)
                break;
        }
        // QFile buffers its writes, so a full disk may show up only here. This must come before
        // the rename, which gives up the older copy.
        if (!z.flush())
            return scheitern(QStringLiteral("Die Datei konnte nicht kopiert werden: ") + datei);
    }
    // std::rename is used because QFile::rename refuses a target that already exists. Once it
    // succeeds the temporary name is gone, so nothing is left to remove.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel.absoluteFilePath()).constData()) != 0)
        return scheitern(QStringLiteral("Die Sicherheitskopie konnte nicht gespeichert werden: ") + kopie);
    return true;
}

QStringList DatenbankenPrüfen(const QString& archiv, const QString& ablage)
{
    QStringList beschädigt;
    std::vector<Zip::Eintrag> einträge;
    // An archive that cannot be listed or unpacked is reported under its own file name, as the
    // only item. An empty result therefore means that unpacking worked and no recognised database
    // failed its check.
    if (!Zip::Auflisten(archiv, einträge).ok())
        return {QFileInfo(archiv).fileName()};
    // The folder needs room for the whole unpacked archive. It is deleted with its contents on
    // every way out of the function.
    QTemporaryDir ordner(PfadMitBackslash(ablage.isEmpty() ? QDir::tempPath() : ablage) + QStringLiteral(".qzrueck-XXXXXX"));
    if (!ordner.isValid() || !Zip::Entpacken(archiv, ordner.path()).ok())
        return {QFileInfo(archiv).fileName()};
    for (const Zip::Eintrag& e : einträge) {
        const QString pfad = PfadMitBackslash(ordner.path()) + Zip::SichererEintragspfad(e.Name);
        if (e.Ordner || !dao::IsDatabaseFile(pfad))
            continue;
        try {
            // Damage is signalled by an exception; catching it for each entry lets the loop go on
            // and collect all damaged databases instead of stopping at the first.
            dao::CheckDatabase(pfad);
        } catch (const dao::Fehler&) {
            beschädigt << e.Name;
        }
    }
    return beschädigt;
}

QString Rücksicherungsfrage()
{
    return QStringLiteral("Bei einer Rücksicherung werden grundsätzlich vorhandene Daten\rmit den gesicherten Daten im Sicherungssatz überschrieben.\r\r"
                          "Falls Sie die Rücksicherung irrtümlich gewählt haben sollten,\rkönnen Sie jetzt noch abbrechen.\r\r"
                          "Rücksicherung jetzt durchführen?");
}

QString ZipFehlerfrage(bool rücksicherung, int nummer, const QString& fehlertext)
{
    return QStringLiteral("Ein Fehler ist bei der ") + (rücksicherung ? QStringLiteral("Rück-") : QString())
         + QStringLiteral("Sicherung aufgetreten!\r\rNr: ") + QString::number(nummer) + QStringLiteral("\r") + fehlertext
         + QStringLiteral("\r\rSoll die Aktion abgebrochen werden?");
}

QString Prüfergebnis(bool reparieren, int nummer, bool abgebrochen, const QString& fehlertext)
{
    // An error number wins over a cancel: with a number other than 0 the fault text appears even
    // if the user also stopped the run. Success is reported only for 0 without a cancel.
    if (nummer != 0)
        return (reparieren ? QStringLiteral("Beim Reparieren") : QStringLiteral("Beim Prüfen")) + QStringLiteral(" wurden Fehler festgestellt! \r\r")
             + fehlertext + QStringLiteral("\r\rDie Sicherung sollte erneut erstellt werden.");
    if (abgebrochen)
        return reparieren ? QStringLiteral("Die Reparatur wurde abgebrochen.") : QStringLiteral("Die Prüfung wurde abgebrochen.");
    return reparieren ? QStringLiteral("Das Zip-Archiv wurde erfolgreich repariert und sollte wieder benutzbar sein.")
                      : QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.");
}

} // namespace comdlg
