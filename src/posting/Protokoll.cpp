/*
 * Appends one timestamped row to the open client's action log, or does nothing when no database is
 * open.
 */
#include "posting/Protokoll.h"

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

void AktionsprotokollEintragen(const QString& aktion, const QString& hinweis)
{
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    try {
        // Texts over 255 characters are logged by their first 255.
        db->Execute(QStringLiteral("INSERT INTO Aktionsprotokoll (Aktionsdatum, Aktion, Hinweis) VALUES (?, ?, ?)"),
                    dao::dbFailOnError, {Variant(Jetzt()), Variant(aktion.left(255)), Variant(hinweis.left(255))});
    } catch (const dao::Fehler&) {
    }
}
