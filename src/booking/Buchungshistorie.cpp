/*
 * Reads the stored history of one booking from the open client's database: one function builds the
 * statement, another opens it as a read-only snapshot, and a lookup in Journal tells whether there
 * is any history. A closed database or a dao::Fehler ends as nullptr or false, so callers test the
 * result instead of catching.
 */
#include "booking/Buchungshistorie.h"

#include "core/Programmstatus.h"
#include "posting/Kontenabfragen.h"

QString BuchungshistorieSQL(int32_t lfdNr)
{
    // The number stands in the text itself, so BuchungshistorieÖffnen needs no bound values.
    return JournalAbfrageSQL(Journalabfrage::Historienansicht) + QStringLiteral(" WHERE JournalHistorie.LfdNr = ")
           + QString::number(lfdNr) + QStringLiteral(" ORDER BY LfdNrHistorie DESC, Lfdzeile ASC");
}

dao::RecordsetPtr BuchungshistorieÖffnen(int32_t lfdNr)
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return nullptr;
    try {
        return db->OpenRecordset(BuchungshistorieSQL(lfdNr), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

QString BuchungshistorieTitel(int32_t lfdNr)
{
    return QStringLiteral("Buchungshistorie für die Buchung mit LfdNr: ") + QString::number(lfdNr);
}

bool HistorieVorhanden(int32_t lfdNr)
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return false;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT HistorieVorhanden FROM Journal WHERE LfdNr = ?"),
                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
        bool ok = false;
        // False when the booking has no row or its field does not convert.
        return !rs->Eof() && rs->Value(0).toBool(&ok) && ok;
    } catch (const dao::Fehler&) {
        return false;
    }
}
