// Deleting the current booking year: its bookings, split lines and monthly totals.
#include "posting/Jahresloeschung.h"

#include "core/Jahreswerte.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/PruefungIntern.h"
#include "platform/dao/Transaktion.h"

using namespace pruefung;

// The checks come first and leave without deleting: no open database, a failed count, locked
// bookings or a No from the user. The deletion itself then runs in one transaction, and both exits
// after it take back the hourglass and the status text.
void BuchungsjahrLoeschen()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    const int16_t jahr = m.AktuellesBuchungsjahr;
    dao::Database& db = *m.MandantDatenbank;
    // The first and the last day of the fiscal year, a booking with a time of day included.
    Date erster, letzter;
    GeschäftsjahrGrenzen(jahr, erster, letzter);
    const QString imJahr = TageBedingung(QStringLiteral("Belegdatum"), erster, letzter);

    // Locked bookings are kept by every path: a year that holds any is not deleted.
    int32_t festgeschrieben = 0;
    // Two marks count as locked, a lock date or batch -1; one such booking is enough to stop the
    // deletion.
    try {
        dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal WHERE ") + imJahr
                                                    + QStringLiteral(" AND (Festschreibungsdatum IS NOT NULL OR StapelNr = -1)"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        festgeschrieben = rs->Eof() ? 0 : rs->Value(0).toLong();
        rs->Close();
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Löschen des Buchungsjahres!") + QStringLiteral("\r\r") + Fehlerzeilen(f)
                   + QStringLiteral("\r\r") + QStringLiteral("Es wurde nichts gelöscht."),
               vbExclamation, QStringLiteral("Buchungsjahr löschen"));
        return;
    }
    if (festgeschrieben > 0) {
        MsgBox(QStringLiteral("Das Buchungsjahr ") + QString::number(jahr) + QStringLiteral(" enthält ")
                   + QString::number(festgeschrieben)
                   + (festgeschrieben == 1 ? QStringLiteral(" festgeschriebene Buchung.") : QStringLiteral(" festgeschriebene Buchungen."))
                   + QStringLiteral("\r\r") + QStringLiteral("Festgeschriebene Buchungen dürfen nicht gelöscht werden.")
                   + QStringLiteral("\r") + QStringLiteral("Es wurde nichts gelöscht."),
               vbExclamation, QStringLiteral("Buchungsjahr löschen"));
        return;
    }

    // The second button, No, is the default, so that pressing Enter by reflex deletes nothing.
    if (MsgBox(QStringLiteral("Möchten Sie\r\r") + QStringLiteral("das aktuelle Buchungsjahr: ") + QString::number(jahr)
                   + QStringLiteral("\r") + QStringLiteral("beim aktuellen Mandanten: ") + QString::number(m.AktuellerMandant)
                   + QStringLiteral("\r\r") + QStringLiteral("jetzt löschen?"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Buchungsjahr löschen"))
        != vbYes)
        return;
    Sanduhr(true);
    Statustext(QStringLiteral("Bitte warten! Das Jahr wird gelöscht..."));
    // Runs before the transaction begins, so the rollback below does not cover it.
    ZeitraumSetzen(0);
    dao::Workspace& ws = ArbeitsbereichHolen();
    const std::vector<Variant> zeitraum;

    QString monateNull;
    QStringList werte{QStringLiteral("ABSoll"), QStringLiteral("ABHaben"), QStringLiteral("Budget")};
    // Builds "Monat01Soll = 0, Monat01Haben = 0, Monat02Soll = 0, ..." for the SET clause and adds
    // BudgetMonat01 to BudgetMonat12 to the fields that keep a row alive.
    for (int16_t mon = 1; mon <= 12; ++mon) {
        monateNull += (mon > 1 ? QStringLiteral(", ") : QString()) + MonatSollFeld(mon) + QStringLiteral(" = 0, ")
                      + MonatHabenFeld(mon) + QStringLiteral(" = 0");
        werte << QStringLiteral("BudgetMonat%1").arg(int(mon), 2, 10, QLatin1Char('0'));
    }
    // NULL is turned into 0 in each test. Otherwise a row with empty fields could make the whole
    // condition NULL, its negation too, and neither the UPDATE nor the DELETE below would reach
    // it.
    QStringList gefüllt;
    for (const QString& f : werte)
        gefüllt << QStringLiteral("IIF(ISNULL(%1), 0, %1) <> 0").arg(f);
    const QString behalten = QStringLiteral("(") + gefüllt.join(QStringLiteral(" OR ")) + QStringLiteral(")");

    dao::Transaktion transaktion(ws);
    try {
        AktionProtokollieren(QStringLiteral("Buchungsjahr löschen"), QStringLiteral("Jahr: ") + QString::number(jahr));
        // Each booking once into the history, then the lines and the bookings.
        {
            // Runs before the deletes, because the history entries are written from the current
            // row of this recordset.
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE ") + imJahr
                                                        + QStringLiteral(" ORDER BY Belegdatum, LfdNr"),
                                                    dao::RecordsetTyp::Dynaset, 0, zeitraum);
            while (!rs->Eof()) {
                JournalHistorieSchreiben({Variant()}, *rs, true, {}, false);
                rs->MoveNext();
            }
            rs->Close();
        }
        // The split lines go first: the subquery finds them through Journal, so once the bookings
        // are gone it would match none and the lines would be left behind.
        db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE ") + imJahr
                       + QStringLiteral(")"),
                   dao::dbFailOnError, zeitraum);
        db.Execute(QStringLiteral("DELETE FROM Journal WHERE ") + imJahr, dao::dbFailOnError, zeitraum);
        // The year's monthly totals; opening balances and budgets keep their rows.
        db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + monateNull + QStringLiteral(" WHERE Buchungsjahr = ? AND ") + behalten,
                   dao::dbFailOnError, {Variant(jahr)});
        db.Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE Buchungsjahr = ? AND NOT ") + behalten, dao::dbFailOnError,
                   {Variant(jahr)});
        transaktion.Commit();
    } catch (const dao::Fehler& f) {
        // Rolled back before the message, so that no transaction stays open while it is shown.
        transaktion.Rollback();
        Sanduhr(false);
        Statustext(QString());
        MsgBox(QStringLiteral("Fehler beim Löschen des Buchungsjahres!") + QStringLiteral("\r\r") + Fehlerzeilen(f)
               + QStringLiteral("\r\r") + QStringLiteral("Es wurde nichts gelöscht."));
        return;
    }
    // Reached only after the commit; a failed deletion leaves this set as it was.
    m.AbgeglicheneJahre.erase(jahr);
    Sanduhr(false);
    Statustext(QString());
}
