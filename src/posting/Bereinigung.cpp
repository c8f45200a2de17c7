// Compaction of the open client, clean-up of orphan rows, the check of the split lines and the
// checks of the journal's currency fields, account numbers and running numbers.
#include "posting/Bereinigung.h"

#include <optional>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "core/Dateien.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Reparatur.h"
#include "core/Waehrung.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenpflege.h"
#include "posting/PruefungIntern.h"
#include "platform/dao/Transaktion.h"

using namespace pruefung;

namespace {

// Lets the window handle waiting events during long work. Event handlers can run inside this call,
// so callers must be in a state that tolerates it.
void Nachrichten()
{
    QCoreApplication::processEvents();
}

// Switches Sanduhr off while the message is open and on again afterwards, whatever its state was
// before. A caller that reports an error through here must therefore switch it off itself at its
// end.
void FehlerMelden(const QString& text, const dao::Fehler& f)
{
    Sanduhr(false);
    MsgBox(text + QStringLiteral("\r\r") + Fehlerzeilen(f));
    Sanduhr(true);
}

// Runs one statement in a transaction of its own; on failure the message, a rollback and false.
bool InTransaktion(dao::Database& db, const QString& sql, const std::vector<Variant>& params, const QString& meldung)
{
    // Inside a Lauf this is a nested level: the rollback below undoes this statement alone and the
    // steps around it stay in force. An empty meldung makes a failure silent, leaving only the
    // return value to tell of it.
    dao::Workspace& ws = ArbeitsbereichHolen();
    dao::Transaktion transaktion(ws);
    try {
        db.Execute(sql, dao::dbFailOnError, params);
        transaktion.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        transaktion.Rollback();
        if (!meldung.isEmpty())
            FehlerMelden(meldung, f);
        return false;
    }
}

// One run of a clean-up as a single write transaction. Begin waits for other stations' locks up
// to the lock timeout; a failure to begin or to commit is reported and leaves the file as it was.
// The caller's own transaction levels are never ended here.
class Lauf {
public:
    Lauf(dao::Workspace& ws, QString meldung) : meldung_(std::move(meldung))
    {
        // An exception here leaves transaktion_ empty, so begonnen() answers false. The
        // constructor itself does not throw for a dao::Fehler, which is why each user has to ask
        // begonnen() before doing any work.
        try {
            transaktion_.emplace(ws);
        } catch (const dao::Fehler& f) {
            FehlerMelden(meldung_, f);
        }
    }

    bool begonnen() const { return transaktion_ && transaktion_->Offen(); }

    bool abschließen()
    {
        if (!begonnen())
            return false;
        try {
            transaktion_->Commit();
            return true;
        } catch (const dao::Fehler& f) {
            // Ends the transaction before the message appears. Otherwise its locks would be held
            // for as long as the user leaves the message open.
            transaktion_.reset();
            FehlerMelden(meldung_ + QStringLiteral("\r\rEs wurde nichts geändert."), f);
            return false;
        }
    }

private:
    QString meldung_;
    std::optional<dao::Transaktion> transaktion_;   // rolls back on every way out unless committed
};

// Collects the first column of a query as numbers; values that do not convert are skipped. The
// list is complete and the recordset closed before the caller goes on, so callers can delete or
// renumber the same rows while walking the result.
std::vector<int32_t> Nummern(dao::Database& db, const QString& sql, const std::vector<Variant>& params = {})
{
    std::vector<int32_t> n;
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, params);
    while (!rs->Eof()) {
        bool ok = false;
        const int32_t v = rs->Value(0).toLong(&ok);
        if (ok)
            n.push_back(v);
        rs->MoveNext();
    }
    rs->Close();
    return n;
}

QString NummernText(const std::vector<int32_t>& nummern)
{
    QStringList t;
    for (int32_t n : nummern)
        t << QString::number(n);
    return t.join(QStringLiteral(", "));
}

// Amount of a booking by its kind of calculation: gross for "B", "U" and none, net otherwise.
QString BuchungsbetragSQL()
{
    return QStringLiteral("IIF(ISNULL(Rechenart) OR Rechenart = '' OR Rechenart = 'B' OR Rechenart = 'U', Brutto, Netto)");
}

// The same choice as BuchungsbetragSQL, made for a row already read. Both must name the same kinds
// of calculation, or the amount written by an UPDATE in JournalDatenPruefen would be reported as
// wrong by the comparison that follows it.
bool IstBruttobuchung(const Variant& rechenart)
{
    if (rechenart.isNullOrEmpty())
        return true;
    const QString r = rechenart.toString();
    return r.isEmpty() || r.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
           || r.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Condition for a booking that is not locked: it has no Festschreibungsdatum and its StapelNr is
// not -1. Without a date, StapelNr 7 or NULL counts as unlocked and -1 as locked; with a date the
// booking is locked whatever its StapelNr. The ISNULL tests give NULL fields a definite answer, so
// that NOT in front selects exactly the locked bookings. The outer parentheses are needed because
// callers put NOT or AND before the text.
QString NichtFestgeschriebenSQL()
{
    return QStringLiteral("(ISNULL(Festschreibungsdatum) AND (ISNULL(StapelNr) OR StapelNr <> -1))");
}

namespace pruefung {

// Writes the history while the booking's row still exists, then deletes the split lines and the
// row. It opens no transaction of its own: a failing statement throws, and the caller must roll
// back, or a history entry could remain for a booking that was not deleted. When the row is
// already gone, no history is written but the deletions still run.
void BuchungLöschenMitHistorie(dao::Database& db, int32_t lfdNr)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"),
                                            dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
    if (!rs->Eof())
        JournalHistorieSchreiben({Variant()}, *rs, true, {}, false);
    rs->Close();
    db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdNr)});
    db.Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdNr)});
}

}  // namespace pruefung

// ----- compaction -----------------------------------------------------------------------------

void MandantDatenbankKomprimieren()
{
    if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Mandanten-Datenbank komprimieren?") + QStringLiteral("\r")
                   + QStringLiteral("Eine Datensicherung sollte vorher erstellt worden sein!"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Datenbank komprimieren"))
        != vbYes)
        return;
    Sanduhr(true);
    Mandantstatus& m = OffenerMandant();
    // Settled before MandantSchließen, so the name does not depend on what closing leaves in m.
    // Without a stored file name it is built from the client number padded to three digits: client
    // 7 gives QZBU007.MDB.
    const QString dateiname = m.MandantDateiname.isEmpty()
                                  ? QStringLiteral("QZBU%1.MDB").arg(m.AktuellerMandant, 3, 10, QLatin1Char('0'))
                                  : m.MandantDateiname;
    MandantSchließen();
    GliederungsDatenbankReparieren();
    DatenbankReparieren(dateiname, false, false, true);
    // The clean-up and the split check work on the open client database, so they run only if
    // DatenbankAktualisieren reports success. The clean-up goes first, so the split check sees the
    // journal without the unfinished bookings removed there.
    if (DatenbankAktualisieren()) {
        Sanduhr(true);
        DatenbankBereinigen();
        SplittbuchungenPruefen();
    }
    Sanduhr(false);
    Statustext(QString());
}

void MandantenDatenbankenReparieren()
{
    if (MsgBox(QStringLiteral("Möchten Sie alle Mandanten-Datenbanken reparieren?"), vbYesNo | vbQuestion | vbDefaultButton2,
               QStringLiteral("Datenbanken reparieren"))
        != vbYes)
        return;
    Sanduhr(true);
    Mandantstatus& m = OffenerMandant();
    // Remembered before closing, because the open database is the only sign that a client has to
    // be opened again at the end.
    const bool warOffen = m.MandantDatenbank != nullptr;
    MandantSchließen();
    // Names of 10 characters or fewer are passed over. A name such as QZBU007.MDB has 11 and is
    // repaired.
    for (const QString& name : MandantDateienListen(Programm().Datenverzeichnis))
        if (name.size() > 10)
            DatenbankReparieren(name, true, false, false);
    if (warOffen)
        DatenbankAktualisieren();
    Programm().MandantenListeVeraltet = true;
    Sanduhr(false);
    Statustext(QString());
}

// ----- clean-up -------------------------------------------------------------------------------

std::vector<int32_t> DatenbankBereinigen()
{
    std::vector<int32_t> behalten;
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        return behalten;
    dao::Workspace& ws = ArbeitsbereichHolen();
    // The clean-up is one write transaction: other stations wait for it, and an interrupted run
    // leaves the file as it was. Each step nests in it and undoes only itself when it fails.
    Lauf lauf(ws, QStringLiteral("Die Datenbank kann nicht bereinigt werden!"));
    // Lauf has already shown the message, so the caller just gets an empty list, the same as
    // without an open database.
    if (!lauf.begonnen())
        return behalten;

    // Step 1: unfinished new bookings, each recorded in the history before it goes. Locked ones
    // stay and are reported to the caller.
    Statustext(QStringLiteral("Bitte warten! Aus dem Journal werden nicht abgeschlossene Neubuchungen gelöscht..."));
    dao::Transaktion transaktion(ws);
    // All unfinished bookings go in one nested transaction: if one of them cannot be recorded or
    // deleted, all of them stay, and the later steps still run.
    try {
        const std::vector<int32_t> neu =
            Nummern(*db, QStringLiteral("SELECT LfdNr FROM Journal WHERE Neubuchung = TRUE AND ") + NichtFestgeschriebenSQL());
        for (int32_t n : neu)
            BuchungLöschenMitHistorie(*db, n);
        transaktion.Commit();
    } catch (const dao::Fehler& f) {
        transaktion.Rollback();
        FehlerMelden(QStringLiteral("Fehler beim Löschen von nicht abschlossenen Neubuchungen!"), f);
    }
    // Read again after the deletion instead of being worked out from it, so the list shows what
    // Journal really still holds at this point. If the query fails, the list stays empty and the
    // clean-up continues.
    try {
        behalten = Nummern(*db, QStringLiteral("SELECT LfdNr FROM Journal WHERE Neubuchung = TRUE ORDER BY LfdNr"));
    } catch (const dao::Fehler&) {
    }
    if (!behalten.empty())
        AktionProtokollieren(QStringLiteral("Datenbank bereinigen"),
                             QStringLiteral("Festgeschriebene nicht abgeschlossene Neubuchungen nicht gelöscht (LfdNr): ")
                                 + NummernText(behalten));

    Statustext(QStringLiteral("Bitte warten! Kontenwerte und Konten werden geprüft..."));
    // Account values of an account missing from Konten hold opening balances and budgets that no
    // rebuild restores: the account is created again instead of its values being deleted.
    try {
        const long angelegt = FehlkontenAnlegen();
        if (angelegt > 0) {
            // The state is saved and put back here, unlike in FehlerMelden, because this message
            // is no error and should leave Sanduhr as it found it.
            const bool sanduhr = SanduhrAktiv();
            Sanduhr(false);
            MsgBox(FehlkontenMeldung(angelegt));
            Sanduhr(sanduhr);
        }
    } catch (const dao::Fehler& f) {
        FehlerMelden(QStringLiteral("Fehler beim Anlegen fehlender Konten für vorhandene Kontenwerte!"), f);
    }

    Statustext(QStringLiteral("Bitte warten! Kostenstellenbezogene Kontenbudgetwerte werden geprüft..."));
    InTransaktion(*db,
                  QStringLiteral("DELETE FROM Kostenstellenkontenbudget WHERE Kostenstelle NOT IN (SELECT Kostenstelle FROM Kostenstellen)"),
                  {},
                  QStringLiteral("Fehler beim Löschen von Kostenstellenbezogenen Kontenbudgetwerte für nicht vorhandene Kostenstellen!"));
    // A failed commit undoes all the steps together. The list was gathered inside that
    // transaction, so it is emptied instead of being handed on.
    if (!lauf.abschließen())
        behalten.clear();
    return behalten;
}

// ----- split lines ----------------------------------------------------------------------------

void SplittbuchungenPruefen()
{
    Statustext(QStringLiteral("Bitte warten! Die Splittbuchungen werden geprüft..."));
    Sanduhr(true);
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db) {
        Sanduhr(false);
        return;
    }
    // One write transaction around the whole check; the statements and renumberings below nest in
    // it. Each early return before this point and just after it has to switch Sanduhr off, since
    // it was switched on above.
    Lauf lauf(ArbeitsbereichHolen(), QStringLiteral("Die Splittbuchungen können nicht geprüft werden!"));
    if (!lauf.begonnen()) {
        Sanduhr(false);
        return;
    }

    // Lines without a booking, and lines of bookings that are no split bookings (a lock keeps
    // them: those are named in the action log).
    try {
        // Finds split lines whose booking is locked but not marked as a split booking. The
        // deletion below spares exactly these, so the log entry is the only trace of them. A
        // failed query costs only the log entry.
        const std::vector<int32_t> gesperrt = Nummern(
            *db, QStringLiteral("SELECT DISTINCT LfdNr FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal"
                                " WHERE Splittbuchung = FALSE AND NOT ")
                     + NichtFestgeschriebenSQL() + QStringLiteral(") ORDER BY LfdNr"));
        if (!gesperrt.empty())
            AktionProtokollieren(QStringLiteral("Splittbuchungen prüfen"),
                                 QStringLiteral("Splittzeilen festgeschriebener Buchungen nicht gelöscht (LfdNr): ")
                                     + NummernText(gesperrt));
    } catch (const dao::Fehler&) {
    }
    // Two cases in one statement: lines whose LfdNr is missing from Journal, and lines of unlocked
    // bookings that are not split bookings. The empty message text keeps a failure silent, and the
    // check goes on with the lines as they are.
    InTransaktion(*db,
                  QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr NOT IN (SELECT LfdNr FROM Journal)"
                                 " OR LfdNr IN (SELECT LfdNr FROM Journal WHERE Splittbuchung = FALSE AND ")
                      + NichtFestgeschriebenSQL() + QStringLiteral(")"),
                  {}, QString());

    // Line numbers 1, 2, 3 … per booking, in their order. A booking whose lines need new numbers
    // takes them in two passes (first out of the way, then the final numbers), so no number meets
    // one still in use whatever the old numbers were.
    try {
        // Locked bookings keep their line numbers even when these have gaps, so their numbers are
        // collected first to be left out below.
        QSet<int32_t> gesperrt;
        for (int32_t n : Nummern(*db, QStringLiteral("SELECT LfdNr FROM Journal WHERE NOT ") + NichtFestgeschriebenSQL()))
            gesperrt.insert(n);
        std::vector<int32_t> umnummerieren;
        {
            dao::RecordsetPtr rs = db->OpenRecordset(
                QStringLiteral("SELECT LfdNr, LfdZeile FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            bool erste = true;
            int32_t aktuelle = 0;
            int zähler = 0;
            bool markiert = false;
            while (!rs->Eof()) {
                const Variant nr = rs->Value(0), zeile = rs->Value(1);
                const int32_t n = nr.isNullOrEmpty() ? 0 : nr.toLong();
                // A new booking begins and the count starts again. The flag erste is needed
                // because aktuelle starts at 0, which is also the value used for lines without an
                // LfdNr.
                if (erste || n != aktuelle) {
                    aktuelle = n;
                    zähler = 0;
                    markiert = false;
                    erste = false;
                }
                ++zähler;
                if (!markiert && !nr.isNullOrEmpty() && !gesperrt.contains(n)
                    && (zeile.isNullOrEmpty() || zeile.toLong() != zähler)) {
                    umnummerieren.push_back(n);
                    markiert = true;
                }
                rs->MoveNext();
            }
            rs->Close();
        }
        dao::Workspace& ws = ArbeitsbereichHolen();
        for (int32_t n : umnummerieren) {
            // A transaction for each booking: if one cannot be renumbered, it gets its old line
            // numbers back and the loop goes on with the next.
            dao::Transaktion transaktion(ws);
            try {
                dao::RecordsetPtr z = db->OpenRecordset(
                    QStringLiteral("SELECT LfdZeile FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                    dao::RecordsetTyp::Dynaset, 0, {Variant(n)});
                // Three lines become -16385, -16386, -16387 in the first pass and 1, 2, 3 in the
                // second. Both passes must walk the same open recordset: opened again, it would be
                // sorted by the temporary numbers, where -16387 comes first, and the order of the
                // lines would be reversed. The temporary values fit into 16 bits for up to 16384
                // lines, as -16384 - 16384 is -32768.
                for (int durchgang = 0; durchgang < 2; ++durchgang) {
                    int16_t k = 0;
                    z->MoveFirst();
                    while (!z->Eof()) {
                        ++k;
                        z->Edit();
                        z->SetValue(QStringLiteral("LfdZeile"), Variant(int16_t(durchgang == 0 ? -16384 - k : k)));
                        z->Update();
                        z->MoveNext();
                    }
                }
                z->Close();
                transaktion.Commit();
            } catch (const dao::Fehler&) {
                transaktion.Rollback();
            }
        }
    } catch (const dao::Fehler&) {
        // The lines stay as they are when they cannot be read.
    }

    // Gives the currency amount the sign of a negative main amount: Soll -50 with SollW 50 becomes
    // SollW -50. The condition no longer holds afterwards, so a second run changes nothing. The
    // next statement does the same for Haben.
    InTransaktion(*db, QStringLiteral("UPDATE Splittbuchungen SET SollW = -(SollW) WHERE Soll < 0 AND SollW > 0"), {}, QString());
    InTransaktion(*db, QStringLiteral("UPDATE Splittbuchungen SET HabenW = -(HabenW) WHERE Haben < 0 AND HabenW > 0"), {},
                  QString());
    lauf.abschließen();
    Sanduhr(false);
}

// ----- journal checks -------------------------------------------------------------------------

namespace {

// Renumbers the bookings 1, 2, 3 … in their order in one transaction. Locked bookings keep their
// numbers and the others pass over them; split lines and booking history move with their
// booking. Refused when history of a vanished booking holds a number that a booking would take.
void LaufendeNummernNeuVergeben(dao::Database& db)
{
    // A booking's present number and the one it is to get; neu stays 0 until the numbers are
    // handed out.
    struct Buchung {
        int32_t alt = 0;
        int32_t neu = 0;
    };
    std::vector<Buchung> buchungen;
    // vorhanden holds the numbers of all bookings, gesperrt only those of locked ones. The first
    // serves to recognise history without a booking, the second to pass over numbers already taken
    // for good.
    QSet<int32_t> gesperrt, vorhanden;
    {
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT LfdNr, IIF(") + NichtFestgeschriebenSQL() + QStringLiteral(", 0, 1) AS Gesperrt FROM Journal ORDER BY LfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        while (!rs->Eof()) {
            const int32_t n = rs->Value(0).toLong();
            vorhanden.insert(n);
            if (rs->Value(1).toLong() != 0)
                gesperrt.insert(n);
            else
                buchungen.push_back({n, 0});
            rs->MoveNext();
        }
        rs->Close();
    }
    int32_t zähler = 0;
    // Example with bookings 1, 3, 4 and 8, of which 3 is locked: 1 keeps 1, 4 becomes 2, and 8
    // becomes 4 because the count passes over 3. With positive, distinct numbers no booking gets a
    // number higher than its old one.
    for (Buchung& b : buchungen) {
        do
            ++zähler;
        while (gesperrt.contains(zähler));
        b.neu = zähler;
    }
    // Bookings that keep their number need no update and take nobody's place, so they drop out
    // before the history check. The rest stay in ascending order, which the updates below depend
    // on.
    std::erase_if(buchungen, [](const Buchung& b) { return b.alt == b.neu; });
    if (buchungen.empty())
        return;

    // History left by bookings that no longer exist must not be taken over by another booking.
    QSet<int32_t> fremd;
    for (int32_t n : Nummern(db, QStringLiteral("SELECT DISTINCT LfdNr FROM JournalHistorie WHERE NOT ISNULL(LfdNr)")))
        if (!vorhanden.contains(n))
            fremd.insert(n);
    // Checked for all bookings before the first write, so a refusal leaves everything unchanged.
    // In the example above, history under number 2 would stop the run, because booking 4 would
    // take that number and with it a stranger's history.
    for (const Buchung& b : buchungen)
        if (fremd.contains(b.neu)) {
            Sanduhr(false);
            MsgBox(QStringLiteral("Die Buchungen können nicht neu nummeriert werden!") + QStringLiteral("\r\r")
                   + QStringLiteral("Die Buchungshistorie einer nicht mehr vorhandenen Buchung ist unter der LfdNr ")
                   + QString::number(b.neu) + QStringLiteral(" gespeichert."));
            Sanduhr(true);
            return;
        }

    dao::Workspace& ws = ArbeitsbereichHolen();
    dao::Transaktion transaktion(ws);
    try {
        int i = 0;
        // The ascending order keeps each target number free: 4 has moved to 2 before 8 moves to 4.
        // In another order two bookings could briefly share a number, and the next UPDATE would
        // move the split lines and history of both.
        for (const Buchung& b : buchungen) {
            // Parameters in the order of the question marks: new number first, then the old one.
            // All three statements share them, so a booking's lines and history cannot end up
            // under a different number than the booking.
            const std::vector<Variant> p{Variant(b.neu), Variant(b.alt)};
            db.Execute(QStringLiteral("UPDATE Splittbuchungen SET LfdNr = ? WHERE LfdNr = ?"), dao::dbFailOnError, p);
            db.Execute(QStringLiteral("UPDATE JournalHistorie SET LfdNr = ? WHERE LfdNr = ?"), dao::dbFailOnError, p);
            db.Execute(QStringLiteral("UPDATE Journal SET LfdNr = ? WHERE LfdNr = ?"), dao::dbFailOnError, p);
            if (++i % 200 == 0)
                Nachrichten();
        }
        transaktion.Commit();
    } catch (const dao::Fehler& f) {
        // Undoes the renumbering as a whole. Stopping halfway would leave a mixture of old and new
        // numbers.
        transaktion.Rollback();
        FehlerMelden(QStringLiteral("Fehler beim Bearbeiten der LfdNr in den Buchungen im Verlauf der Verbindungsprüfung"), f);
    }
}

}  // namespace

void JournalDatenPruefen()
{
    Mandantstatus& m = OffenerMandant();
    const dao::DatabasePtr db = m.MandantDatenbank;
    if (!db)
        return;
    // Trimmed because the queries compare it with TRIM(Währung) and step 4 compares it with a
    // trimmed text.
    const QString haupt = m.AktuelleHauptwährung.trimmed();
    dao::Workspace& ws = ArbeitsbereichHolen();
    // Matches a missing, empty or blank-only currency. Steps 1 and 2 share it so that both mean
    // the same bookings.
    const QString ohneWährung = QStringLiteral("(ISNULL(Währung) OR TRIM(Währung) = '')");

    // 1. Currency amounts of split lines.
    Statustext(QStringLiteral("Bitte warten! Das Journal wird auf Währungsangaben geprüft..."));
    Nachrichten();
    // Has to come before step 2: that step enters the main currency, and from then on these
    // bookings can no longer be recognised as having had none.
    try {
        db->Execute(QStringLiteral("UPDATE Splittbuchungen SET SollW = Soll, HabenW = Haben WHERE LfdNr IN"
                                   " (SELECT LfdNr FROM Journal WHERE Splittbuchung = TRUE AND ")
                    + ohneWährung + QStringLiteral(")"));
    } catch (const dao::Fehler&) {
    }
    // One missing or zero currency amount is enough for both to be set again. A line with Soll
    // 100, Haben 0, SollW 90 and HabenW 0 therefore becomes 100 and 0; a line that already agrees
    // is written with the same values.
    try {
        db->Execute(QStringLiteral("UPDATE Splittbuchungen SET SollW = Soll, HabenW = Haben WHERE"
                                   " (ISNULL(SollW) OR SollW = 0 OR ISNULL(HabenW) OR HabenW = 0) AND LfdNr IN"
                                   " (SELECT LfdNr FROM Journal WHERE Splittbuchung = TRUE AND TRIM(Währung) = ?)"),
                    0, {Variant(haupt)});
    } catch (const dao::Fehler&) {
    }

    // 2. Bookings without currency get the main currency.
    InTransaktion(*db,
                  QStringLiteral("UPDATE Journal SET Währungsbetrag = ") + BuchungsbetragSQL()
                      + QStringLiteral(", Währungkurs = 1, Währungseinheit = 1, Währungsstellen = -1, Währung = ? WHERE ")
                      + ohneWährung,
                  {Variant(haupt)},
                  QStringLiteral("Fehler beim Einsetzen der Hauptwährungsangaben für Buchungen ohne Währungseintrag!"));

    // 3. Main-currency bookings whose currency amount differs from the booking amount.
    try {
        // The differing bookings are gathered first and changed only after the question, once the
        // recordset is closed. Split bookings and those without a currency amount are left out by
        // the query.
        std::vector<std::pair<int32_t, Currency>> falsch;
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT LfdNr, Rechenart, Brutto, Netto, Währungsbetrag FROM Journal WHERE Splittbuchung = FALSE"
                           " AND TRIM(Währung) = ? AND NOT ISNULL(Währungsbetrag) ORDER BY LfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(haupt)});
        while (!rs->Eof()) {
            // Example: Brutto 119, Netto 100 and a currency amount of 119 agree for kind "B". For
            // a kind that counts net, the same row is listed, with 100 as the amount to enter.
            const Variant betrag = IstBruttobuchung(rs->Value(1)) ? rs->Value(2) : rs->Value(3);
            if (!betrag.isNullOrEmpty() && Betrag(betrag) != Betrag(rs->Value(4)))
                falsch.emplace_back(rs->Value(0).toLong(), Betrag(betrag));
            rs->MoveNext();
        }
        rs->Close();
        if (!falsch.empty()) {
            Sanduhr(false);
            const int antwort = MsgBox(
                QStringLiteral("Achtung! Es wurden ") + QString::number(falsch.size()) + QStringLiteral(" Buchungen mit einem wahrscheinlich\r")
                    + QStringLiteral("falschen Währungsbetrag festgestellt!\r\r")
                    + QStringLiteral("Die Feststellung, um welche Buchungen es sich handelt,\r")
                    + QStringLiteral("kann über die Buchungsprüfung / Einzelprüfung erfolgen.\r\r")
                    + QStringLiteral("Sollen diese Buchungen jetzt korrigiert werden, wobei der\r")
                    + QStringLiteral("Währungsbetrag mit dem Buchungsbetrag eingesetzt wird?"),
                vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Prüfung auf Währungsbeträge"));
            Sanduhr(true);
            if (antwort == vbYes)
                for (const auto& [nr, betrag] : falsch) {
                    // Each booking is corrected on its own, so one that cannot be written is
                    // skipped and the others are still corrected.
                    try {
                        db->Execute(QStringLiteral("UPDATE Journal SET Währungsbetrag = ? WHERE LfdNr = ?"), dao::dbFailOnError,
                                    {Variant(betrag), Variant(nr)});
                    } catch (const dao::Fehler&) {
                    }
                }
        }
    } catch (const dao::Fehler&) {
    }

    // 4. Foreign-currency bookings without an exchange rate. The fix takes the booking into the
    // main currency as a whole: its currency amounts become its main-currency amounts.
    try {
        // What the correction needs from the reading pass: the number, the booking amount that
        // becomes the currency amount, and whether split lines have to follow.
        struct Ohne {
            int32_t nr;
            Currency betrag;
            bool splitt;
        };
        std::vector<Ohne> ohneKurs;
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT LfdNr, Währung, Belegdatum, Rechenart, Brutto, Netto, Splittbuchung FROM Journal"
                           " WHERE NOT ISNULL(Währung) ORDER BY LfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        while (!rs->Eof()) {
            const QString w = rs->Value(1).toString().trimmed();
            // The rate is looked up for the booking's currency and its Belegdatum. Bookings in the
            // main currency need none, and those without a currency have normally received the
            // main currency in step 2.
            if (w != haupt && !WechselkursErmitteln(Variant(w), rs->Value(2)).Gefunden) {
                const Variant betrag = IstBruttobuchung(rs->Value(3)) ? rs->Value(4) : rs->Value(5);
                bool ok = false;
                // A value that cannot be read as yes or no counts as no split booking.
                const bool splitt = rs->Value(6).toBool(&ok) && ok;
                ohneKurs.push_back({rs->Value(0).toLong(), Betrag(betrag), splitt});
            }
            rs->MoveNext();
        }
        rs->Close();
        if (!ohneKurs.empty()) {
            Sanduhr(false);
            const int antwort = MsgBox(
                QStringLiteral("Achtung! Es wurden ") + QString::number(ohneKurs.size()) + QStringLiteral(" Buchungen mit einem fehlenden\r")
                    + QStringLiteral("Wechselkurs für die Währungsbezeichnung festgestellt!\r\r")
                    + QStringLiteral("Die Feststellung, um welche Buchungen es sich handelt,\r")
                    + QStringLiteral("kann über die Buchungsprüfung / Einzelprüfung erfolgen.\r\r")
                    + QStringLiteral("Sollen diese Buchungen jetzt korrigiert werden, wobei die\r")
                    + QStringLiteral("Währungsbezeichnung auf die Hauptwährung eingestellt wird?"),
                vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Prüfung auf Wechselkurse"));
            Sanduhr(true);
            if (antwort == vbYes)
                for (const Ohne& o : ohneKurs) {
                    // The booking and its split lines must change currency together, otherwise the
                    // lines would still carry amounts of the old currency. A failure restores this
                    // one booking, and the loop continues with the next.
                    dao::Transaktion transaktion(ws);
                    try {
                        db->Execute(QStringLiteral("UPDATE Journal SET Währung = ?, Währungseinheit = 1, Währungkurs = 1,"
                                                   " Währungsstellen = -1, Währungsbetrag = ? WHERE LfdNr = ?"),
                                    dao::dbFailOnError, {Variant(haupt), Variant(o.betrag), Variant(o.nr)});
                        if (o.splitt)
                            db->Execute(QStringLiteral("UPDATE Splittbuchungen SET SollW = Soll, HabenW = Haben WHERE LfdNr = ?"),
                                        dao::dbFailOnError, {Variant(o.nr)});
                        transaktion.Commit();
                    } catch (const dao::Fehler&) {
                        transaktion.Rollback();
                    }
                }
        }
    } catch (const dao::Fehler&) {
    }

    // 5. Blanks around account numbers.
    Statustext(QStringLiteral("Bitte warten! Das Journal wird auf nachfolgende Leerzeichen in Kontonummern geprüft..."));
    Nachrichten();
    const QString leerzeichen = QStringLiteral("Fehler beim Entfernen von führenden und nachfolgenden Leerzeichen bei Kontonummern in den");
    // An empty (NULL) account makes its comparison NULL and does not select the row by itself. If
    // another account of the row has blanks, the NULL one stays NULL under TRIM.
    try {
        // Only rows with blanks are written; a length compares blanks that text comparison might not.
        db->Execute(QStringLiteral("UPDATE Journal SET Ausgangskonto = TRIM(Ausgangskonto), Gegenkonto = TRIM(Gegenkonto),"
                                   " USTKonto = TRIM(USTKonto) WHERE LEN(Ausgangskonto) <> LEN(TRIM(Ausgangskonto))"
                                   " OR LEN(Gegenkonto) <> LEN(TRIM(Gegenkonto)) OR LEN(USTKonto) <> LEN(TRIM(USTKonto))"),
                    dao::dbFailOnError);
    } catch (const dao::Fehler& f) {
        FehlerMelden(leerzeichen + QStringLiteral(" Buchungen!"), f);
    }
    // Separate from the journal statement, so a failure there does not keep the split lines from
    // being trimmed.
    try {
        db->Execute(QStringLiteral("UPDATE Splittbuchungen SET KontoNr = TRIM(KontoNr) WHERE LEN(KontoNr) <> LEN(TRIM(KontoNr))"),
                    dao::dbFailOnError);
    } catch (const dao::Fehler& f) {
        FehlerMelden(leerzeichen + QStringLiteral("  Splittbuchungen!"), f);
    }

    // 6. Renumbering on request.
    Sanduhr(false);
    // The second button, No, is preselected, so that merely confirming the dialog does not start
    // the renumbering.
    if (MsgBox(QStringLiteral("Soll die Verbindung Normal- zu Splittbuchungen geprüft werden?\r\n\r\n")
                   + QStringLiteral("Damit ist eine unter Umständen zeitaufwändige komplette\r\n")
                   + QStringLiteral("Neustrukturierung aller Buchungen verbunden."),
               vbYesNo | vbQuestion | vbDefaultButton2)
        == vbYes) {
        Sanduhr(true);
        Statustext(QStringLiteral("Bitte warten! Die Verbindung Normal- zu Splittbuchung wird geprüft..."));
        Nachrichten();
        // LaufendeNummernNeuVergeben reports errors of its updates itself; this catch takes those
        // thrown earlier, while it reads the journal and the history, when nothing has been
        // changed yet.
        try {
            LaufendeNummernNeuVergeben(*db);
        } catch (const dao::Fehler& f) {
            FehlerMelden(QStringLiteral("Fehler beim Bearbeiten der LfdNr in den Buchungen im Verlauf der Verbindungsprüfung"), f);
        }
    }

    Sanduhr(true);
    Statustext(QString());
    Nachrichten();
}
