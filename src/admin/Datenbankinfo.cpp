/*
 * Reads the open client's database for display and clears its protocol tables on request. Each
 * function that needs the database takes it from OffenerMandant() and returns an empty or false
 * result when none is open. Database errors do not leave these functions: the reading ones answer
 * with what they have or with nothing, while the reset reports the error to the user. The reset
 * takes its table names from Protokolltabellen() and records its work in the action log within the
 * same transaction.
 */
#include "admin/Datenbankinfo.h"

#include <sqlite3.h>

#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "platform/dao/Aenderungszeiten.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

std::vector<Tabellenzeile> Tabellenstatistik()
{
    std::vector<Tabellenzeile> zeilen;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return zeilen;
    QHash<QString, Date> zeiten;
    try {
        zeiten = dao::Aenderungszeiten(*db);
    } catch (const dao::Fehler&) {
        // Without the times the rows keep their empty cells.
    }
    // An error while walking the tables ends the list but keeps the rows gathered so far; the
    // inner try confines a failed count to its own row.
    try {
        for (const dao::TableDefPtr& t : db->TableDefs()) {
            Tabellenzeile z;
            z.Tabelle = t->Name();
            // The times are looked up by the name in lower case, so a key in any other spelling
            // would not be found and the cell would stay Null.
            const auto zeit = zeiten.constFind(z.Tabelle.toLower());
            z.ZuletztGeändert = zeit == zeiten.cend() ? Variant::null() : Variant(*zeit);
            try {
                z.Datensätze = t->RecordCount();
            } catch (const dao::Fehler&) {
                // A table that cannot be counted keeps its row with the count 0.
            }
            zeilen.push_back(z);
        }
    } catch (const dao::Fehler&) {
    }
    return zeilen;
}

QString Datenbankbeschriftung()
{
    return QStringLiteral("Datenbank (SQLite ") + QString::fromLatin1(sqlite3_libversion()) + QStringLiteral("): ") +
           Programm().Datenverzeichnis + OffenerMandant().MandantDateiname;
}

std::vector<Protokollzeile> Aktionsprotokollzeilen()
{
    std::vector<Protokollzeile> zeilen;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return zeilen;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Aktionsdatum, Aktion, Hinweis FROM Aktionsprotokoll ORDER BY LfdNr DESC"),
                                    dao::RecordsetTyp::ForwardOnly);
        // Value(0) to Value(2) follow the column order of the SELECT; changing one means changing
        // the other.
        for (; !rs->Eof(); rs->MoveNext())
            zeilen.push_back({rs->Value(0), rs->Value(1).toString(), rs->Value(2).toString()});
    } catch (const dao::Fehler&) {
        // A read that breaks off midway gives an empty list, not a protocol with its older rows
        // missing.
        zeilen.clear();
    }
    return zeilen;
}

const std::vector<QString>& Protokolltabellen()
{
    // These names go unquoted into the DELETE statement, so an entry must be a plain table name.
    static const std::vector<QString> t = {QStringLiteral("ProtokollKonten"), QStringLiteral("ProtokollBuchungsvorlagen"),
                                           QStringLiteral("ProtokollKostenstellen"), QStringLiteral("ProtokollAnlagen"),
                                           QStringLiteral("ProtokollGWG"), QStringLiteral("ProtokollPersonenkonten")};
    return t;
}

bool ProtokolltabellenZurücksetzen()
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return false;
    if (m.BenutzerverwaltungAktiv && !m.AdministratorAngemeldet) {
        MsgBox(QStringLiteral("Die Protokoll-Daten kann nur der Administrator zurücksetzen.\r\r"
                              "Bitte melden Sie sich als Administrator an."),
               vbOKOnly | vbExclamation);
        return false;
    }
    if (MsgBox(QStringLiteral("Möchten Sie die Protokoll-Daten zurücksetzen?\r\r"
                              "Damit werden die aktuell vorhandenen protokollierten\r"
                              "Änderungen und Löschungen komplett gelöscht.\r\r"
                              "Diese Aktion sollte nur nach vorheriger Datensicherung\r"
                              "vorgenommen werden, da ansonsten die bisherigen\r"
                              "Protokollierungen verlorengehen.\r\r"
                              "Bitte bestätigen Sie mit der Auswahl von JA,\r"
                              "oder Sie die brechen mit NEIN jetzt ab."),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return false;
    dao::Database& db = *m.MandantDatenbank;
    try {
        // An error on the way to Commit skips it, which is what lets the message below say that
        // nothing was deleted.
        dao::Transaktion t(ArbeitsbereichHolen());
        QStringList anzahlen;
        for (const QString& tabelle : Protokolltabellen()) {
            // A client file may lack some of these tables; a missing one is passed over and does
            // not appear in the log text.
            if (!db.FindTableDef(tabelle))
                continue;
            db.Execute(QStringLiteral("DELETE * FROM ") + tabelle, dao::dbFailOnError);
            // Read straight after its DELETE, because the count belongs to the last statement
            // executed. The entry reads like "ProtokollKonten: 12".
            anzahlen << tabelle + QStringLiteral(": ") + QString::number(db.RecordsAffected());
        }
        // Logged before Commit, so that the entry and the deletions stand or fall together.
        AktionProtokollierenImVorgang(QStringLiteral("Protokoll-Daten zurückgesetzt"),
                                      QStringLiteral("Gelöschte Einträge: ") + anzahlen.join(QStringLiteral(", ")));
        t.Commit();
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Zurücksetzen der Protokoll-Daten!\r") + dao::Fehlerzeilen(f) +
                   QStringLiteral("\r\rEs wurden keine Protokoll-Daten gelöscht."),
               vbOKOnly | vbCritical);
        return false;
    }
    return true;
}
