#include "core/Sicherheitskopie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QRegularExpression>

#include "base/Programm.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/zip/Zip.h"

namespace {

QString Tagestext(Date tag)
{
    return QString::asprintf("%04d%02d%02d", tag.year(), tag.month(), tag.day());
}

// Path without the extension ".MDB" (any letter case).
QString Basis(const QString& pfad)
{
    return pfad.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive) ? pfad.chopped(4) : pfad;
}

// Whether a file of that name exists in its folder, whatever its letter case.
bool VorhandenOhneGroßKlein(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (fi.exists())
        return true;
    const QStringList namen = fi.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : namen)
        if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString SicherheitskopieName(const QString& datenbankpfad, Date tag)
{
    return Basis(datenbankpfad) + u'_' + Tagestext(tag) + QStringLiteral(".BAK");
}

int SicherheitskopieErstellen(const QString& datenbankpfad, int tage, Date heute)
{
    int nummer = 0;
    const QString kopie = SicherheitskopieName(datenbankpfad, heute);
    const QFileInfo datei(datenbankpfad);
    VeralteteTempdateienEntfernen(datei.absolutePath() + u'/');
    if (!VorhandenOhneGroßKlein(kopie) && datei.isFile()) {
        // Another station may be writing to the file: it is copied as one consistent state
        // through the database engine and checked before it is packed, never packed as it lies.
        QString beschreibung;
        QString stand;
        {
            // Named with this run's mark: a later start removes it once the run has ended.
            QTemporaryFile t(datei.absolutePath() + QStringLiteral("/.") + datei.fileName() + QStringLiteral(".kopie-") + Laufkennung()
                             + QStringLiteral("-XXXXXX"));
            t.setAutoRemove(false);
            if (t.open())
                stand = t.fileName();
        }
        if (stand.isEmpty()) {
            nummer = Zip::FehlerSchreiben;
        } else {
            QFile::remove(stand);
            try {
                dao::BackupDatabase(datei.absoluteFilePath(), stand, ArbeitsbereichHolen().LockTimeout());
                const Zip::Ergebnis r = Zip::Packen(kopie, {Zip::Quelle{stand, datei.fileName()}});
                nummer = r.Nummer;
            } catch (const dao::Fehler& f) {
                nummer = f.Nummer;
                beschreibung = f.Beschreibung;
            }
            QFile::remove(stand);
        }
        if (nummer != 0)
            MsgBox(
                QStringLiteral("Fehler beim Packen der aktuellen Datenbank in die Sicherheitskopie(.BAK). "
                               "Die Datei könnte beschädigt sein.") +
                QStringLiteral("\r\r") + QStringLiteral("Fehler-Nr: ") + QString::number(nummer)
                + (beschreibung.isEmpty() ? QString() : QStringLiteral("\r") + beschreibung));
    }

    if (tage > 0) {
        // Copies of this client: "<name>_" + eight digits + ".BAK"; those that sort before the
        // copy of `tage` days ago are deleted.
        const QFileInfo db(datenbankpfad);
        const QString basisname = QFileInfo(Basis(datenbankpfad)).fileName().toUpper();
        const QString grenze = QFileInfo(SicherheitskopieName(datenbankpfad, heute.addDays(-tage)))
                                   .fileName()
                                   .toUpper();
        const QRegularExpression muster(QStringLiteral("^") + QRegularExpression::escape(basisname) +
                                        QStringLiteral("_[0-9]{8}\\.BAK$"));
        QDir ordner = db.dir();
        const QStringList namen = ordner.entryList(QDir::Files | QDir::Hidden);
        for (const QString& n : namen) {
            const QString gross = n.toUpper();
            if (muster.match(gross).hasMatch() && gross < grenze)
                ordner.remove(n);
        }
    }
    return nummer;
}

void DatenbankSicherheitskopie()
{
    // The file as it is named on disk (files brought from Windows may differ in letter case).
    const QString pfad = DateiImOrdnerFinden(Programm().Datenverzeichnis + OffenerMandant().MandantDateiname);
    SicherheitskopieErstellen(pfad, Programm().SicherheitskopieTage, Heute());
}
