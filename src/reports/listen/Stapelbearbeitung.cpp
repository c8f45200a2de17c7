// Marking the rows of the renumbering list, renumbering the marked bookings, closing and taking
// back the bookings of the batch list.
#include <algorithm>
#include <set>

#include "base/Uhr.h"
#include "booking/Neubuchung.h"
#include "core/Belegkreise.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "reports/listen/Listenbuchungen.h"
#include "reports/listen/ListenbuchungenIntern.h"

namespace {

QString Titel(const QString& fenstertitel)
{
    return MeldungsTitel(QString()) + QStringLiteral(" / ") + fenstertitel;
}

// Why a booking may not be changed: its lock date, its closed batch, its closed month. Empty when
// it may.
struct Buchungsstand {
    // When this is false the other two flags were never read and stay false, so a missing booking
    // has to be tested for separately.
    bool Vorhanden = false;
    bool Festgeschrieben = false;
    bool MonatGesperrt = false;
};

// Reads the current row and does not move the recordset, which lets it serve both the lookup of
// one booking and the loop over a block. The recordset must supply StapelNr, Festschreibungsdatum
// and Belegdatum.
Buchungsstand StandLesen(dao::Recordset& rs)
{
    Buchungsstand s;
    s.Vorhanden = !rs.Eof();
    if (!s.Vorhanden)
        return s;
    const Variant stapel = rs.Value(QStringLiteral("StapelNr"));
    bool ok = false;
    const long nr = stapel.isNullOrEmpty() ? 0 : stapel.toLong(&ok);
    // Either sign is enough: a lock date, or a negative batch number such as the -1 that
    // StapelBearbeiten writes on closing. An empty batch number counts as 0 and does not lock.
    s.Festgeschrieben = !rs.Value(QStringLiteral("Festschreibungsdatum")).isNullOrEmpty() || (ok && nr < 0);
    const Variant datum = rs.Value(QStringLiteral("Belegdatum"));
    const Date d = datum.isNullOrEmpty() ? Date() : datum.toDate(&ok);
    s.MonatGesperrt = !datum.isNullOrEmpty() && ok && ListenmonatGesperrt(d);
    return s;
}

const QString StandSql =
    QStringLiteral("SELECT LfdNr, StapelNr, Festschreibungsdatum, Belegdatum FROM Journal WHERE LfdNr = ?");

}  // namespace

// Walks the recordset to its end and hands over one bookmark per row, so the caller should pass a
// clone if its own current row must stay put. Returns the number of rows marked, including when
// the user stops early.
long AlleZeilenMarkieren(dao::Recordset& rs, const std::function<void(const QByteArray&)>& markieren,
                         const std::function<void()>& ereignisse)
{
    long anzahl = 0;
    // Bof and Eof together mean an empty recordset, on which MoveFirst would raise an error.
    if (rs.Bof() && rs.Eof())
        return 0;
    rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        markieren(rs.Bookmark());
        ++anzahl;
        // Fires after rows 1, 501, 1001 and so on, so the window reacts from the first row onward
        // without paying for event handling on each one.
        if (ereignisse && anzahl % 500 == 1)
            ereignisse();
        // Asked after 10000, 20000 and further full ten thousands. Any answer but yes ends the
        // loop, and the marks made so far remain.
        if (anzahl % 10000 == 0
            && MsgBox(QStringLiteral("Es sind bereits ") + QString::number(anzahl)
                          + QStringLiteral(" Datensätze markiert. Soll weiter markiert werden?"),
                      vbYesNo | vbQuestion)
                   != vbYes)
            break;
    }
    return anzahl;
}

// Numbers the bookings in the order of a.LfdNr, inside one transaction for the run and a nested
// one per booking. A locked or missing booking is skipped and a failing update is counted, and
// neither uses up a number. An error outside the single update abandons the whole run.
Hochzählergebnis BelegnummernHochzählen(const Hochzählauftrag& a)
{
    Hochzählergebnis r;
    const QString titel = Titel(a.Fenstertitel);
    if (a.LfdNr.empty()) {
        MsgBox(QStringLiteral("Es sind noch keine Buchungen zum Hochzählen markiert!\r\r"
                              "Bitte erst einzelne Buchungen durch Mausklick auf den\r"
                              "linken Rand markieren oder per 'Markieren ein' alle\r"
                              "angezeigten Buchungen markieren."),
               vbOKOnly | vbExclamation, titel);
        return r;
    }
    const QString start = a.Startbelegnummer.trimmed();
    if (start.isEmpty()) {
        MsgBox(QStringLiteral("Es ist noch keine Startbelegnummer eingegeben!\r\rBitte ergänzen Sie die Eingabe!"),
               vbOKOnly | vbExclamation);
        r.StartnummerFehlt = true;
        return r;
    }
    if (MsgBox(QStringLiteral("Es sind momentan ") + QString::number(a.LfdNr.size())
                   + QStringLiteral(" Buchungen markiert.\r\rSollen diese Buchungen jetzt hochgezählt werden?"),
               vbYesNo | vbQuestion, titel)
        != vbYes)
        return r;
    // Set before the work begins, so it tells that the user confirmed, not that the run succeeded;
    // Ok says that.
    r.Ausgeführt = true;

    Mandantstatus& m = OffenerMandant();
    // The last numbers also live in memory, where no database transaction reaches them. This copy
    // is what the error path puts back.
    const std::vector<QString> kreiseVorher = m.LetzteBelegnummern;
    Sanduhr(true);
    QString nummer = start;
    try {
        dao::Database& db = *m.MandantDatenbank;
        dao::Transaktion t(ArbeitsbereichHolen());
        std::set<int32_t> gesehen;
        for (const int32_t lfdNr : a.LfdNr) {
            // A further line of a split booking: the booking has its number already.
            if (!gesehen.insert(lfdNr).second)
                continue;
            auto rs = db.OpenRecordset(StandSql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
            const Buchungsstand s = StandLesen(*rs);
            // The snapshot is released before the same row is updated.
            rs.reset();
            if (!s.Vorhanden || s.Festgeschrieben || s.MonatGesperrt) {
                ++r.Übersprungen;
                continue;
            }
            // The first booking gets the start number itself; counting up begins with the second.
            // The candidate moves into nummer only after the commit: from 100 with the second of
            // three bookings locked, the first gets 100 and the third 101.
            QString neu = nummer;
            if (r.Nummeriert > 0)
                WertHochzählen(neu);
            try {
                // The inner transaction confines a failed update to its own booking, so the loop
                // can go on with the next.
                dao::Transaktion zeile(ArbeitsbereichHolen());
                db.Execute(QStringLiteral("UPDATE Journal SET Belegnummer = ? WHERE LfdNr = ?"), dao::dbFailOnError,
                           {Variant(neu), Variant(lfdNr)});
                // An update that hits no row raises no error by itself. Throwing sends it to the
                // catch just below, where it counts as Fehlerhaft.
                if (db.RecordsAffected() != 1)
                    throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz);
                zeile.Commit();
            } catch (const dao::Fehler&) {
                ++r.Fehlerhaft;
                continue;
            }
            nummer = neu;
            ++r.Nummeriert;
        }
        // When no booking was numbered, nummer is still the unused start number and must not be
        // stored as the last one given out.
        if (r.Nummeriert > 0 && a.BelegkreisAktualisieren) {
            const int16_t kreis = m.Belegkreislauf < 0 ? int16_t(0) : m.Belegkreislauf;
            // The list grows to reach the index: for range 2 in a list of one entry it is resized
            // to three.
            if (size_t(kreis) >= m.LetzteBelegnummern.size())
                m.LetzteBelegnummern.resize(size_t(kreis) + 1);
            m.LetzteBelegnummern[size_t(kreis)] = nummer;
            // A failure to store is turned into an exception, so the commit of the new numbers is
            // not reached and the error path restores the list.
            if (!Belegkreisläufe(true))
                throw dao::Fehler(dao::Fehlernummer::Allgemein,
                                  QStringLiteral("Der Belegnummern-Kreislauf konnte nicht gespeichert werden."));
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        m.LetzteBelegnummern = kreiseVorher;
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler beim Hochzählen der Belegnummern!\r\r") + dao::Fehlerzeilen(f), vbOKOnly, titel);
        // The count is cleared because none of the numbering was committed; Ok is still false at
        // this point.
        r.Nummeriert = 0;
        return r;
    }
    Sanduhr(false);
    r.Ok = true;
    if (r.Nummeriert > 0) {
        r.LetzteNummer = nummer;
        QString nächste = nummer;
        // Counts on from a copy, so LetzteNummer keeps the number last assigned while the caller
        // gets the following one as a proposal.
        r.NächsteStartnummer = WertHochzählen(nächste);
    }
    if (r.Übersprungen > 0 || r.Fehlerhaft > 0)
        MsgBox(QStringLiteral("Hochgezählte Buchungen: ") + QString::number(r.Nummeriert)
                   + QStringLiteral("\rÜbersprungen (festgeschrieben oder Monat abgeschlossen): ") + QString::number(r.Übersprungen)
                   + QStringLiteral("\rNicht änderbar: ") + QString::number(r.Fehlerhaft),
               vbOKOnly | vbInformation, titel);
    return r;
}

// Closes or takes back the bookings of the batch list as one transaction. Taking back checks for
// locked bookings first and refuses the run if it finds one, whereas closing has its UPDATE pass
// over them. A return before Ausgeführt is set means no booking was changed.
Stapelergebnis StapelBearbeiten(const Stapelauftrag& a)
{
    Stapelergebnis r;
    Mandantstatus& m = OffenerMandant();
    dao::Database& db = *m.MandantDatenbank;

    // The bookings of the list, each once, in the order of its rows.
    std::vector<int32_t> buchungen;
    {
        std::set<int32_t> gesehen;
        for (const int32_t n : a.LfdNr)
            if (n > 0 && gesehen.insert(n).second)
                buchungen.push_back(n);
    }

    // Taking back never touches a locked booking: the run is refused before anything changes.
    if (!a.Abschluss) {
        long gesperrt = 0;
        try {
            // The keys in blocks, each read by one statement.
            const size_t block = 400;
            for (size_t i = 0; i < buchungen.size(); i += block) {
                const size_t ende = std::min(buchungen.size(), i + block);
                std::vector<Variant> werte;
                for (size_t k = i; k < ende; ++k)
                    werte.emplace_back(buchungen[k]);
                // Starts with one "?" and adds one for each further key, so the text holds exactly
                // as many as werte.
                QString fragen = QStringLiteral("?");
                for (size_t k = i + 1; k < ende; ++k)
                    fragen += QStringLiteral(", ?");
                auto rs = db.OpenRecordset(QStringLiteral("SELECT LfdNr, StapelNr, Festschreibungsdatum, Belegdatum FROM Journal "
                                                          "WHERE LfdNr IN (")
                                               + fragen + u')',
                                           dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
                for (; !rs->Eof(); rs->MoveNext()) {
                    const Buchungsstand s = StandLesen(*rs);
                    if (s.Festgeschrieben || s.MonatGesperrt)
                        ++gesperrt;
                }
            }
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler bei der Stapelbearbeitung!\r\r") + dao::Fehlerzeilen(f));
            return r;
        }
        if (gesperrt > 0) {
            MsgBox(QStringLiteral("Unter den angezeigten Buchungen ") + (gesperrt == 1 ? QStringLiteral("ist ") : QStringLiteral("sind "))
                       + QString::number(gesperrt)
                       + QStringLiteral(" festgeschrieben oder in einem abgeschlossenen Monat.\r\r"
                                        "Diese Buchungen können nicht zurückgenommen werden; es wurde nichts gelöscht."),
                   vbOKOnly | vbExclamation, a.Fenstertitel);
            return r;
        }
    }

    const QString aktion = a.Abschluss ? QStringLiteral("Abschluss der angezeigten Buchungen.\r\r"
                                                        "Die Buchungen sind dann nicht mehr änderbar\r"
                                                        "und werden damit aus dem offenen Stapel\r"
                                                        "in den abgeschlossenen Stapel transferiert.")
                                       : QStringLiteral("Löschen der angezeigten Buchungen.\r\r"
                                                        "Die noch nicht abgeschlossenen Buchungen\r"
                                                        "werden damit komplett zurückgenommen und\r"
                                                        "aus dem Buchungsstapel gelöscht.");
    // The number shown is that of the list rows, split lines included, so it can be higher than
    // the count of bookings reported at the end. The default button is the second, No.
    if (MsgBox(QStringLiteral("Soll die Aktion jetzt durchgeführt werden?\rBitte nochmals bestätigen!\r\rAktion: ") + aktion
                   + QStringLiteral("\r\rAnzahl der Buchungen (inkl. Splittzeilen): ") + QString::number(a.LfdNr.size()),
               vbYesNo | vbQuestion | vbDefaultButton2, a.Fenstertitel)
        != vbYes)
        return r;
    r.Ausgeführt = true;
    Statustext(QStringLiteral("Stapelbearbeitung läuft! Bitte warten..."));
    Sanduhr(true);

    // Taken once before the loop, so all bookings closed in this run share one lock date even if
    // it passes midnight.
    const Date heute = Heute();
    bool rückbuchungFehlgeschlagen = false;
    long bearbeitet = 0;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The postings taken back are added up in memory and written when the run commits.
        Kontenwertesammlung sammlung;
        for (const int32_t n : buchungen) {
            if (a.Abschluss) {
                // A booking locked already keeps its lock date.
                db.Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1, Festschreibungsdatum = ? WHERE LfdNr = ? "
                                          "AND Festschreibungsdatum IS NULL AND (StapelNr IS NULL OR StapelNr >= 0)"),
                           dao::dbFailOnError, {Variant(heute), Variant(n)});
                // No row affected means the booking was already locked or is gone. That is not an
                // error here; it is merely left out of the count that goes into the log and the
                // final message.
                if (db.RecordsAffected() == 1)
                    ++bearbeitet;
                continue;
            }
            ++bearbeitet;
            // The first failure ends the loop, and the function then returns before the commit, so
            // a partial take-back is not committed.
            if (!NeubuchungZurücknehmen(n)) {
                rückbuchungFehlgeschlagen = true;
                break;
            }
        }
        if (rückbuchungFehlgeschlagen) {
            Sanduhr(false);
            MsgBox(QStringLiteral("Fehler bei der Rückbuchung der zu entfernenden Buchungen!"));
            // Ok stays false while Ausgeführt is already true, so the window still reloads its
            // rows after a failed run.
            return r;
        }
        // The closing and its log entry are one commit.
        if (a.Abschluss)
            AktionProtokollierenImVorgang(QStringLiteral("Festschreibung durchgeführt beim Stapelabschluss"),
                                          QStringLiteral("Zeitraum: ") + a.DatumVon + QStringLiteral(" - ") + a.DatumBis
                                              + QStringLiteral(" für ") + QString::number(bearbeitet) + QStringLiteral(" Buchungen"));
        t.Commit();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler bei der Stapelbearbeitung!\r\r") + dao::Fehlerzeilen(f));
        return r;
    }
    Sanduhr(false);
    r.Ok = true;
    r.Bearbeitet = bearbeitet;
    MsgBox(QStringLiteral("Es wurden ") + QString::number(bearbeitet) + QStringLiteral(" Buchungen bearbeitet!"),
           vbOKOnly | vbInformation, a.Fenstertitel);
    return r;
}
