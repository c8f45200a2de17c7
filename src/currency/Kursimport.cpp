/*
 * Copies exchange rates from another client's database file into the open one, leaving out rows
 * that are already there. KurseImportieren handles the dialogue: it turns the typed number into a
 * path, checks the file and its password, then calls KurseAusDateiImportieren and reports the
 * counts. That function does the work in SQL within one transaction, with the source file
 * addressed directly in the statement, so no row passes through this code. Database errors leave
 * it as exceptions, and the dialogue turns them into messages.
 */
#include "currency/Kursimport.h"

#include <cmath>

#include "base/Variant.h"
#include "core/Dateien.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

// Jet text literal: the apostrophe doubled. The layer binds the file to its attachment as a value.
QString textLiteral(const QString& text)
{
    // A folder named O'x would otherwise end the literal early; it is written as 'O''x'.
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Equal in every field, empty equal to empty; codes compared trimmed and in capitals.
QString gleich(const QString& feld, bool code = false)
{
    // The alias w stands for the stored table and q for the source. NULL = NULL is not true in
    // SQL, so without the IS NULL pair a rate with an open Von or Bis would be added again on each
    // import.
    const QString a = code ? QStringLiteral("UCase(Trim(w.%1))").arg(feld) : QStringLiteral("w.%1").arg(feld);
    const QString b = code ? QStringLiteral("UCase(Trim(q.%1))").arg(feld) : QStringLiteral("q.%1").arg(feld);
    return QStringLiteral("((%1 IS NULL AND %2 IS NULL) OR %1 = %2)").arg(a, b);
}

// A correlated subquery: q is defined only by the surrounding INSERT, so this text cannot run
// alone. LfdNr is not compared, as it differs between files for the same rate.
QString gleicheZeile()
{
    return QStringLiteral("SELECT w.LfdNr FROM Wechselkurse AS w WHERE ") + gleich(QStringLiteral("Einheit")) +
           QStringLiteral(" AND ") + gleich(QStringLiteral("Währung"), true) + QStringLiteral(" AND ") +
           gleich(QStringLiteral("Kurs")) + QStringLiteral(" AND ") + gleich(QStringLiteral("Hauptwährung"), true) +
           QStringLiteral(" AND ") + gleich(QStringLiteral("Von")) + QStringLiteral(" AND ") + gleich(QStringLiteral("Bis")) +
           QStringLiteral(" AND ") + gleich(QStringLiteral("Nachkommastellen"));
}

} // namespace

int64_t KursimportNummer(const QString& antwort)
{
    // Val reads only the leading number, so "12abc" gives 12. The limit keeps the value well
    // inside what llround can return; halves round away from zero, 12.5 to 13.
    const double d = Val(antwort);
    if (!std::isfinite(d) || std::fabs(d) > 1e12)
        return 0;
    return std::llround(d);
}

QString KursimportPfad(const QString& antwort, const QString& datenverzeichnis)
{
    const int64_t n = KursimportNummer(antwort);
    // The sign is set aside so that padding counts digits only: 7 becomes "007", −7 becomes
    // "-007", and 1234 stays as it is.
    QString ziffern = QString::number(n < 0 ? -n : n).rightJustified(3, u'0');
    if (n < 0)
        ziffern.prepend(u'-');
    return DateiImOrdnerFinden(datenverzeichnis + QStringLiteral("QZBU") + ziffern + QStringLiteral(".MDB"));
}

Kursimportergebnis KurseAusDateiImportieren(dao::Database& db, const QString& pfad)
{
    Kursimportergebnis e;
    const QString quelle = QStringLiteral("Wechselkurse IN ") + textLiteral(pfad);
    dao::Transaktion t(ArbeitsbereichHolen());
    // The source rows are counted before the insert because the statement itself reports only
    // those added. With 10 rows, 2 of them already stored and 1 repeated, 7 are added and 3 count
    // as skipped.
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + quelle, dao::RecordsetTyp::Snapshot,
                                            dao::dbReadOnly);
    const long alle = rs->Eof() ? 0 : rs->Value(0).toLong();
    rs->Close();
    rs.reset();
    // Rows equal to a stored row, and rows repeated in the source, go in once.
    db.Execute(QStringLiteral("INSERT INTO Wechselkurse (Einheit, Währung, Kurs, Hauptwährung, Von, Bis, Nachkommastellen) "
                              "SELECT DISTINCT q.Einheit, UCase(Trim(q.Währung)), q.Kurs, UCase(Trim(q.Hauptwährung)), q.Von, "
                              "q.Bis, q.Nachkommastellen FROM ") +
                   quelle + QStringLiteral(" AS q WHERE NOT EXISTS (") + gleicheZeile() + QStringLiteral(")"),
               dao::dbFailOnError);
    // Must be read before another statement runs on db, since it refers to the latest Execute.
    e.Hinzugefügt = db.RecordsAffected();
    e.Übersprungen = alle - e.Hinzugefügt;
    t.Commit();
    e.Ausgeführt = true;
    return e;
}

Kursimportergebnis KurseImportieren(dao::Database& db)
{
    Kursimportergebnis e;
    const QString antwort = InputBox(QStringLiteral("Aus welchem Mandanten soll importiert werden?\r"
                                                    "Bitte geben Sie die Mandanten-Nr an.\r\r"
                                                    "Falls dort Kurse vorhanden sind, werden diese dem aktuellen Mandanten hinzugefügt."));
    // Cancelling the box also gives an empty text, so both end without a message.
    if (antwort.trimmed().isEmpty())
        return e;
    const QString pfad = KursimportPfad(antwort, Programm().Datenverzeichnis);
    if (!DateiVorhanden(pfad)) {
        MsgBox(QStringLiteral("Die angegebene Mandant-Nr ist nicht vorhanden!"));
        return e;
    }
    if (KursimportNummer(antwort) == OffenerMandant().AktuellerMandant) {
        MsgBox(QStringLiteral("Die Kurse können nicht aus dem aktuellen Mandanten selbst importiert werden!"));
        return e;
    }
    // The other client's password, as opening that client would ask for it.
    try {
        // Opened shared and read-only, just to fetch the password entry; the import later reaches
        // the file through its own SQL.
        dao::DatabasePtr quelle = ArbeitsbereichHolen().OpenDatabase(pfad, false, true);
        QString passwort;
        {
            dao::RecordsetPtr rs = quelle->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = ?"),
                                                         dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                         {Variant(PasswortSchlüssel(1))});
            // A client without this entry counts as having an empty password.
            passwort = rs->Eof() ? QString() : rs->Value(0).toString();
        }
        quelle->Close();
        if (!PasswortAbfragenGegen(passwort, QStringLiteral("Haupt-Passwort Mandanten-Aktivierung (Mandant ") +
                                                 QString::number(KursimportNummer(antwort)) + u')'))
            return e;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Beim Import der Wechselkurse aus: \r") + pfad + QStringLiteral("\rist ein Fehler aufgetreten!\r\r") +
               dao::Fehlerzeilen(f));
        return e;
    }
    Statustext(QStringLiteral("Wechselkurse werden importiert! Bitte warten..."));
    try {
        e = KurseAusDateiImportieren(db, pfad);
    } catch (const dao::Fehler& f) {
        // Clears the waiting text, which would otherwise remain after the failure. The assignment
        // to e did not take place, so the result still says not executed.
        Statustext(QString());
        MsgBox(QStringLiteral("Beim Import der Wechselkurse aus: \r") + pfad + QStringLiteral("\rist ein Fehler aufgetreten!\r\r") +
               dao::Fehlerzeilen(f));
        return e;
    }
    Statustext(QStringLiteral("Wechselkurse importiert: %1 hinzugefügt, %2 übersprungen.").arg(e.Hinzugefügt).arg(e.Übersprungen));
    return e;
}
