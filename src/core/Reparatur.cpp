#include "core/Reparatur.h"


#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

QString GrößeText(qint64 bytes)
{
    QString ziffern = QString::number(bytes < 0 ? -bytes : bytes);
    for (int i = ziffern.size() - 3; i > 0; i -= 3)
        ziffern.insert(i, QLatin1Char('.'));
    return bytes < 0 ? QStringLiteral("-") + ziffern : ziffern;
}

namespace {

void Fehlermeldung(const QString& kopf, const QString& pfad, const dao::Fehler& f)
{
    Sanduhr(false);
    MsgBox(kopf + QStringLiteral("\r\r") + QStringLiteral("Datenbank: ") + pfad + QStringLiteral("\r")
           + QStringLiteral("Fehler: ") + QString::number(f.Nummer) + QStringLiteral("\r")
           + QStringLiteral("Beschreibung: ") + f.Beschreibung);
}

} // namespace

void DatenbankReparieren(const QString& dateiname, bool reparieren, bool imGlobalenVerzeichnis, bool mitMeldung)
{
    const QString verzeichnis = imGlobalenVerzeichnis ? Programm().GlobalesVerzeichnis : Programm().Datenverzeichnis;
    const QString pfad = DateiImOrdnerFinden(verzeichnis + dateiname);
    const QString ordner = QFileInfo(pfad).absolutePath() + QLatin1Char('/');
    // The open client's file must not be replaced under its open connection.
    if (const auto& offen = OffenerMandant().MandantDatenbank) {
        const QString a = QFileInfo(offen->Name()).canonicalFilePath();
        if (!a.isEmpty() && a == QFileInfo(pfad).canonicalFilePath()) {
            MsgBox(QStringLiteral("Die Datenbank") + QStringLiteral("\r") + pfad + QStringLiteral("\r")
                   + QStringLiteral("ist geöffnet und kann jetzt nicht repariert oder komprimiert werden!"));
            return;
        }
    }
    Sanduhr(true);
    VeralteteTempdateienEntfernen(ordner);
    const qint64 alteGröße = QFileInfo(pfad).size();

    auto ende = [] {
        Sanduhr(false);
        Statustext(QString());
    };

    if (reparieren) {
        Statustext(QStringLiteral("Reparatur von: ") + pfad);
        try {
            dao::RepairDatabase(pfad);
        } catch (const dao::Fehler& f) {
            Fehlermeldung(QStringLiteral("Fehler bei der Reparatur der Datenbank!"), pfad, f);
            ende();
            return;
        }
    }

    const QString temp = ordner + QStringLiteral("Temp") + QFileInfo(pfad).fileName();
    Statustext(QStringLiteral("Komprimierung von: ") + pfad);
    QCoreApplication::processEvents();
    try {
        // The file stays locked from before the copy until the verified copy has taken its
        // place in one step, so that no other station's write is lost under the copy. A
        // leftover temporary file is deleted only under that lock: while another station
        // compacts the client, the file of that name is its copy in the making. A failed
        // compaction removes its own copy.
        dao::CompactDatabaseInPlace(pfad, temp, true);
    } catch (const dao::Fehler& f) {
        Fehlermeldung(QStringLiteral("Fehler beim Komprimieren der Datenbank!"), pfad, f);
        ende();
        return;
    }
    QCoreApplication::processEvents();
    const qint64 neueGröße = QFileInfo(pfad).size();

    if (mitMeldung) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Die Komprimierung wurde erfolgreich beendet!") + QStringLiteral("\r\r")
               + QStringLiteral("Alte Größe: ") + GrößeText(alteGröße) + QStringLiteral(" Bytes") + QStringLiteral("\r")
               + QStringLiteral("Neue Größe: ") + GrößeText(neueGröße) + QStringLiteral(" Bytes"));
    }
    ende();
}

void GliederungsDatenbankReparieren()
{
    const QString pfad = DateiImOrdnerFinden(Programm().GlobalesVerzeichnis + QStringLiteral("GliederungQZBuch.MDB"));
    if (!DateiVorhanden(pfad))
        return;
    DatenbankReparieren(DateinameAusPfad(pfad), false, true, false);
}
