/*
 * Fills gaps in Kontenwerte for one booking year: a snapshot query finds the accounts without a
 * row, a loop appends them in one transaction, and the year is marked as done in the open client's
 * state only if nothing failed.
 */
#include "core/Kontenwerte.h"

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

void KontenwerteAbgleichen(int16_t buchungsjahr)
{
    Mandantstatus& m = OffenerMandant();
    if (m.AbgeglicheneJahre.count(buchungsjahr))
        return;
    const dao::DatabasePtr db = m.MandantDatenbank;
    if (!db)
        return;

    const QString vorher = LetzterStatustext();
    Statustext(QStringLiteral("Bitte warten! Kontenwerte werden überprüft..."));

    // With accounts 1000, 1200 and 1400 in Konten and a 2024 row only for 1000, the query for 2024
    // yields 1200 and 1400.
    dao::RecordsetPtr fehlende;
    try {
        fehlende = db->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE")
                                         + QStringLiteral(" KontoNr NOT IN(SELECT KontoNr FROM Kontenwerte WHERE")
                                         + QStringLiteral(" Buchungsjahr = ") + QString::number(buchungsjahr)
                                         + QStringLiteral(")"),
                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Kontenabgleich der Kontenwerte!") + QStringLiteral("\r\r")
               + dao::Fehlerzeilen(f));
        Statustext(vorher);
        return;
    }

    bool vollständig = true;
    dao::Workspace& ws = ArbeitsbereichHolen();
    try {
        // The client's shared table view is used while it is open; otherwise a local one is opened
        // and not stored in the client state.
        dao::RecordsetPtr kw = m.KontenwerteTabelle;
        if (!kw || !kw->IsOpen())
            kw = db->OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table);
        // One transaction for all rows: a thousand accounts are written at once, not one by one.
        dao::Transaktion transaktion(ws);
        while (!fehlende->Eof()) {
            try {
                kw->AddNew();
                kw->SetValue(QStringLiteral("KontoNr"), fehlende->Value(0));
                kw->SetValue(QStringLiteral("Buchungsjahr"), Variant(buchungsjahr));
                kw->Update();
            } catch (const dao::Fehler&) {
                // One failed row doesn't stop the others, but it keeps the year unmarked, so the
                // next call queries again.
                vollständig = false;
                try {
                    // Drops the half-filled new record before the next AddNew; an error here is
                    // ignored so that the loop goes on.
                    kw->CancelUpdate();
                } catch (const dao::Fehler&) {
                }
            }
            // Advances after a failed row too, otherwise the loop would retry the same account
            // forever.
            fehlende->MoveNext();
        }
        transaktion.Commit();
    } catch (const dao::Fehler&) {
        vollständig = false;
    }
    fehlende->Close();
    if (vollständig)
        m.AbgeglicheneJahre.insert(buchungsjahr);
    Statustext(vorher);
}
