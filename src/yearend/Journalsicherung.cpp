// Journal backup and restore.
#include "yearend/Journalsicherung.h"

#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/Dateien.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Reorganisation.h"

namespace {

// Copies journal bookings with their split lines into a backup file and brings them back under new
// running numbers. A selection becomes one condition with bound values that serves both preview
// and backup; JournalSichern splits it into copy pieces, fills a working file, compares its row
// counts with the expected ones and puts it in the target's place. JournalRücksichern reads the
// file and tests the locks before it changes the client, then deletes if asked, inserts and posts
// again in one transaction. Both need an open client and return true only when the whole run
// succeeded.
const QString CR = QStringLiteral("\r");
// Running numbers above this are kept apart and never continued.
constexpr int32_t HöchsteLfdNr = 2000000000;
// Running numbers bound into one copy statement.
constexpr size_t NummernJeAnweisung = 500;

// The two tables handed to OpenUserRecordset along with a query that contains the user's own
// conditions.
const QStringList Journaltabellen{QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")};

// Names columns of both tables, so it fits only a query that has Journal and Splittbuchungen in
// its FROM. LfdNr separates bookings of the same date, which keeps the split lines of one booking
// together.
QString Sortierung()
{
    return QStringLiteral("Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
}

// `aktion` and `pfad` form the first half of a sentence that ends with "ist ein Fehler
// aufgetreten!". An action therefore has to be a phrase such as "Beim Öffnen der Sicherungsdatei:
// ".
void Fehlermeldung(const QString& aktion, const QString& pfad, int nummer, const QString& text)
{
    MsgBox(aktion + CR + pfad + CR + QStringLiteral("ist ein Fehler aufgetreten!") + CR + CR + dao::Fehlerzeilen(nummer, text),
           vbOKOnly);
}

void Fehlermeldung(const QString& aktion, const QString& pfad, const dao::Fehler& f)
{
    Fehlermeldung(aktion, pfad, f.Nummer, f.Beschreibung);
}

// Null, empty and values that cannot be read as a truth value all count as false.
bool Wahr(const Variant& v)
{
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

// The running numbers the user's own conditions select, in order.
std::vector<int32_t> GewählteNummern(dao::Database& db, const Auswahlbedingung& b)
{
    // The join lets the user's conditions name columns of the split lines as well. It yields one
    // row per split line, so DISTINCT is needed: a booking with three matching lines would
    // otherwise give its number three times and be bound three times in the copy.
    dao::RecordsetPtr rs = db.OpenUserRecordset(
        QStringLiteral("SELECT DISTINCT Journal.LfdNr FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr")
            + (b.Sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + b.Sql) + QStringLiteral(" ORDER BY Journal.LfdNr"),
        Journaltabellen, b.Parameter);
    std::vector<int32_t> nummern;
    for (const Variant& v : rs->Spaltenwerte(0))
        nummern.push_back(v.toLong());
    rs->Close();
    return nummern;
}

// One copy of a table in pieces, each a FROM … WHERE … clause over the client's table with its
// values. `auswahl` selects the bookings; `nummern`, when given, replaces it by the bound running
// numbers (in groups). Split lines follow their bookings: those whose booking the condition selects.
struct Kopierteil {
    // Starts with a blank and FROM, so that the same text can follow both the count and the copy
    // statement. `Werte` must hold the values in the order of the question marks in it.
    QString Auswahl;
    std::vector<Variant> Werte;
};

std::vector<Kopierteil> Kopierteile(const QString& tabelle, const Auswahlbedingung& auswahl, const std::vector<int32_t>* nummern)
{
    // The condition is written for Journal in both cases. For the split lines it moves into a
    // subquery, where the Journal columns it names are known; an empty condition leaves the
    // subquery without WHERE and takes the lines of every booking.
    const bool journal = tabelle == u"Journal";
    auto teil = [&](const QString& bedingung, const std::vector<Variant>& werte) {
        const QString wo = journal ? bedingung
                                   : QStringLiteral("Splittbuchungen.LfdNr IN (SELECT Journal.LfdNr FROM Journal")
                                         + (bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bedingung) + u')';
        return Kopierteil{(journal ? QStringLiteral(" FROM Journal") : QStringLiteral(" FROM Splittbuchungen"))
                              + (wo.isEmpty() ? QString() : QStringLiteral(" WHERE ") + wo),
                          werte};
    };
    std::vector<Kopierteil> teile;
    if (!nummern) {
        teile.push_back(teil(auswahl.Sql, auswahl.Parameter));
    } else if (nummern->empty()) {
        // The user's conditions matched nothing. An empty IN list is avoided, yet one piece must
        // remain: without it Kopieren would run no statement and a new backup file would lack the
        // table.
        teile.push_back(teil(QStringLiteral("Journal.LfdNr IS NULL"), {}));
    } else {
        // With 1200 numbers this gives three pieces of 500, 500 and 200. Each number falls into
        // exactly one piece, so the counts of the pieces can be added and no booking is copied
        // twice.
        for (size_t i = 0; i < nummern->size(); i += NummernJeAnweisung) {
            const size_t n = std::min(NummernJeAnweisung, nummern->size() - i);
            std::vector<Variant> werte;
            QStringList fragen;
            for (size_t k = 0; k < n; ++k) {
                werte.emplace_back((*nummern)[i + k]);
                fragen << QStringLiteral("?");
            }
            teile.push_back(teil(QStringLiteral("Journal.LfdNr IN (") + fragen.join(u',') + u')', werte));
        }
    }
    return teile;
}

// One copy of a table into the file: made anew by the first statement when `erstellen`,
// appended otherwise.
void Kopieren(dao::Database& db, const QString& tabelle, const QString& datei, bool erstellen, const std::vector<Kopierteil>& teile)
{
    const QString ziel = tabelle + QStringLiteral(" IN ") + SQLText(datei);
    const QString felder = tabelle == u"Journal" ? QStringLiteral("*") : QStringLiteral("Splittbuchungen.*");
    // SELECT INTO makes the table and may run once per table; after the first piece `neu` is false
    // and the others append to what it made. `teile` must therefore not be empty when a table is
    // to be created, which Kopierteile ensures.
    bool neu = erstellen;
    for (const Kopierteil& t : teile) {
        if (neu)
            db.Execute(QStringLiteral("SELECT ") + felder + QStringLiteral(" INTO ") + ziel + t.Auswahl, dao::dbFailOnError, t.Werte);
        else
            db.Execute(QStringLiteral("INSERT INTO ") + ziel + QStringLiteral(" SELECT ") + felder + t.Auswahl, dao::dbFailOnError, t.Werte);
        neu = false;
    }
}

// How many rows the copy of a table takes from the client.
long Zeilenzahl(dao::Database& db, const std::vector<Kopierteil>& teile)
{
    // Has to run on the same pieces and in the same transaction as Kopieren. Then a booking
    // removed after its number was chosen is missing from the count as well as from the copy, and
    // the later comparison still fits.
    long n = 0;
    for (const Kopierteil& t : teile) {
        dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Count(*)") + t.Auswahl, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, t.Werte);
        n += rs->Value(0).toLong();
        rs->Close();
    }
    return n;
}

// The rows of a table of a backup file; -1 when the file lacks the table.
long Tabellenzeilen(dao::Database& datei, const QString& tabelle)
{
    // Asking for the table first keeps a missing table (-1) apart from an empty one (0), which is
    // a valid backup.
    if (!datei.FindTableDef(tabelle))
        return -1;
    dao::RecordsetPtr rs = datei.OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + tabelle, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    const long n = rs->Value(0).toLong();
    rs->Close();
    return n;
}

// A working file that goes with its journal unless it was put in place.
struct Arbeitsdatei {
    // Empty means that nothing is to be removed. JournalSichern clears it once the file has taken
    // the target's place; until then each return from there deletes the working file.
    QString Pfad;
    ~Arbeitsdatei()
    {
        if (Pfad.isEmpty())
            return;
        QFile::remove(Pfad);
        QFile::remove(Pfad + QStringLiteral("-journal"));
    }
};

// Waits until the system has written the file's data to the disk. fsync works on a descriptor
// opened for reading, so the file is not changed; a file that cannot be opened counts as a
// failure.
bool Synchronisieren(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The names of a table's fields.
QStringList Feldnamen(dao::Database& db, const QString& tabelle)
{
    QStringList namen;
    const dao::TableDefPtr def = db.TableDefs(tabelle);   // keeps the definition alive while its fields are read
    for (const dao::Field& f : def->Fields())
        namen << f.Name();
    return namen;
}

// The names of a recordset's columns.
QStringList Spaltennamen(dao::Recordset& rs)
{
    QStringList namen;
    for (int i = 0; i < rs.FieldCount(); ++i)
        namen << rs.Fields(i).Name();
    // The order is that of the recordset's columns. JournalRücksichern stores the values of a
    // split line in this order and later finds them by position.
    return namen;
}

// The fields of the client's table that the file's table has too (letter case ignored), in the
// client's order, without LfdNr.
QStringList GemeinsameFelder(const QStringList& mandant, const QStringList& datei)
{
    QStringList gemeinsam;
    // LfdNr is left out because a restored booking gets a new number, which Einfügeanweisung puts
    // in front by itself. A field known to one side only is dropped, so a backup with other fields
    // can still be read; the client's own extra fields are then not named in the insert.
    for (const QString& n : mandant)
        if (n.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) != 0 && datei.contains(n, Qt::CaseInsensitive))
            gemeinsam << n;
    return gemeinsam;
}

// LfdNr is the first parameter and the fields follow in the given order, so the caller must bind
// the new number first. For Journal with the fields Belegdatum and Belegnummer the result is
// INSERT INTO Journal ([LfdNr], [Belegdatum], [Belegnummer]) VALUES (?, ?, ?). The brackets allow
// field names that are not plain identifiers.
QString Einfügeanweisung(const QString& tabelle, const QStringList& felder)
{
    QStringList namen{QStringLiteral("[LfdNr]")}, fragen{QStringLiteral("?")};
    for (const QString& f : felder) {
        namen << u'[' + f + u']';
        fragen << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + namen.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
           + fragen.join(QStringLiteral(", ")) + u')';
}

}  // namespace

// Each part gets its own brackets, so an OR inside one cannot reach across the AND to the next: "A
// OR B" and "C" become (A OR B) AND (C). The values are appended in the same step, which keeps
// them in the order of the question marks. An empty part adds neither text nor values.
void BedingungAnfügen(Auswahlbedingung& b, const QString& teil, const std::vector<Variant>& werte)
{
    if (teil.isEmpty())
        return;
    if (!b.Sql.isEmpty())
        b.Sql += QStringLiteral(" AND ");
    b.Sql += u'(' + teil + u')';
    b.Parameter.insert(b.Parameter.end(), werte.begin(), werte.end());
}

// Reads one number or a range, split at the first hyphen. "100" asks for equality, "100-200" for
// both bounds inclusive, "100-" for 100 and above, "-200" for up to 200; a lone hyphen adds
// nothing. The bounds are bound as text and not written into the statement.
void BelegnummernbedingungAnfügen(Auswahlbedingung& b, const QString& eingabe, bool aktiv)
{
    const QString text = eingabe.trimmed();
    if (!aktiv || text.isEmpty())
        return;
    const int strich = text.indexOf(u'-');
    if (strich < 0) {
        BedingungAnfügen(b, QStringLiteral("Belegnummer = ?"), {Variant(text)});
        return;
    }
    const QString von = text.left(strich).trimmed();
    const QString bis = text.mid(strich + 1).trimmed();
    if (!von.isEmpty() && !bis.isEmpty())
        BedingungAnfügen(b, QStringLiteral("Belegnummer BETWEEN ? AND ?"), {Variant(von), Variant(bis)});
    else if (!von.isEmpty())
        BedingungAnfügen(b, QStringLiteral("Belegnummer >= ?"), {Variant(von)});
    else if (!bis.isEmpty())
        BedingungAnfügen(b, QStringLiteral("Belegnummer <= ?"), {Variant(bis)});
}

// Either side may be missing and then leaves the range open there; a value that is not a date is
// passed over in the same way. An end of 31.12.2023 becomes "before 01.01.2024", so a booking of
// 31.12. at 15:30 is still inside.
void DatumsbedingungAnfügen(Auswahlbedingung& b, const Variant& von, const Variant& bis)
{
    bool ok = false;
    if (!von.isNullOrEmpty()) {
        const Date d = von.toDate(&ok);
        if (ok)
            BedingungAnfügen(b, QStringLiteral("Belegdatum >= ?"), {Variant(d.dateOnly())});
    }
    if (!bis.isNullOrEmpty()) {
        const Date d = bis.toDate(&ok);
        if (ok)   // the whole last day, whatever time a booking carries
            BedingungAnfügen(b, QStringLiteral("Belegdatum < ?"), {Variant(d.dateOnly().addDays(1))});
    }
}

// Joins the filled parts with AND. A search condition or a search template also sets
// MitBenutzerSQL, which sends the preview through OpenUserRecordset and makes the backup select
// running numbers first. The other parts are fixed texts of this code with bound values and need
// neither.
Auswahlbedingung AuswahlbedingungBilden(const Sicherungsauswahl& a)
{
    Auswahlbedingung b;
    // Asks for negative numbers, which the numbering from 1 upwards does not give out. The other
    // parts are still added, but joined by AND they can only narrow this further.
    if (a.NichtsAuswählen)
        BedingungAnfügen(b, QStringLiteral("Journal.LfdNr < 0"));
    if (!a.Suchbedingung.trimmed().isEmpty()) {
        BedingungAnfügen(b, a.Suchbedingung, a.Suchwerte);
        b.MitBenutzerSQL = true;
    }
    if (!a.Suchvorlage.trimmed().isEmpty()) {
        BedingungAnfügen(b, a.Suchvorlage);
        b.MitBenutzerSQL = true;
    }
    BelegnummernbedingungAnfügen(b, a.NrVonBis, a.NrAktiv);
    DatumsbedingungAnfügen(b, a.VonDatum, a.BisDatum);
    return b;
}

// Appends its own WHERE and ORDER BY, so the journal view's text must end before either of them.
QString VorschauSQL(const Auswahlbedingung& b)
{
    return JournalAbfrageSQL(Journalabfrage::Journalansicht) + (b.Sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + b.Sql)
           + QStringLiteral(" ORDER BY ") + Sortierung();
}

// The same text opens in one of two ways: conditions typed by the user go through the call that is
// given the permitted tables, the others into a plain read-only snapshot.
std::shared_ptr<dao::Recordset> VorschauÖffnen(dao::Database& db, const Auswahlbedingung& b)
{
    if (b.MitBenutzerSQL)
        return db.OpenUserRecordset(VorschauSQL(b), Journaltabellen, b.Parameter);
    return db.OpenRecordset(VorschauSQL(b), dao::RecordsetTyp::Snapshot, dao::dbReadOnly, b.Parameter);
}

// Makes the name end in .MDB, ignoring letter case. "JOUR" becomes "JOUR.MDB", "jour.mdb" stays,
// and "jour.old" becomes "jour.old.MDB". When the only dot is in a folder name, the first test is
// passed over and the second one adds the ending.
QString SicherungsdateiNormalisieren(const QString& pfad)
{
    QString p = pfad;
    if (!p.contains(u'.'))
        p += QStringLiteral(".MDB");
    if (!p.right(4).toUpper().endsWith(QStringLiteral(".MDB")))
        p += QStringLiteral(".MDB");
    return p;
}

QString StandardSicherungsdatei()
{
    // No separator is added, so the data directory has to end with one.
    return Programm().Datenverzeichnis + QStringLiteral("JOUR0001.MDB");
}

// Goes through five stages: reserve a working name, create or copy the file there, copy the two
// tables in one transaction, check the result, replace the target. `pfad` itself is written only
// by the last stage. An error in an earlier stage is shown through `fehler`, and `arbeit` removes
// the working file on the way out.
bool JournalSichern(const QString& pfad, bool neu, const Auswahlbedingung& auswahl)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return false;
    dao::Database& db = *m.MandantDatenbank;
    dao::Workspace& ws = ArbeitsbereichHolen();
    Sanduhr(true);
    // Returns false so that an error branch can report and leave in one statement. The hourglass
    // is switched off before the message box waits for the user.
    auto fehler = [&](const QString& aktion, const dao::Fehler& f) {
        Sanduhr(false);
        Statustext(QString());
        Fehlermeldung(aktion, pfad, f);
        return false;
    };
    const QFileInfo ziel(pfad);
    // A target that does not exist yet is treated as new even if the caller asked to append.
    const bool erstellen = neu || !ziel.exists();
    // The new backup is written beside the file under a name of its own, checked whole, and only
    // then put in the file's place in one step: until then the earlier backup stays as it was, and
    // a run that is interrupted (even by a crash) leaves it so. Working files of ended runs go.
    VeralteteTempdateienEntfernen(ziel.absolutePath() + u'/');
    Arbeitsdatei arbeit;
    {
        QTemporaryFile t(ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".sicherung-") + Laufkennung()
                         + QStringLiteral("-XXXXXX"));
        // The temporary file must outlive its object, because `arbeit` takes over the removal as
        // soon as it has the name.
        t.setAutoRemove(false);
        if (!t.open())
            return fehler(QStringLiteral("Bei der Erstellung der Sicherungsdatei: "),
                          dao::Fehler(3043, QStringLiteral("Im Ordner der Sicherungsdatei kann keine Datei angelegt werden.")));
        arbeit.Pfad = t.fileName();
    }
    // The temporary file served to find a free name. It is removed so that the database can be
    // created, or the earlier backup copied, under that name.
    QFile::remove(arbeit.Pfad);
    long vorher = 0;   // the bookings and split lines the earlier backup holds, when appending
    long vorherSplitt = 0;
    if (erstellen) {
        Statustext(QStringLiteral("Sicherungsdatei wird erzeugt! Bitte warten..."));
        try {
            ws.CreateDatabase(arbeit.Pfad, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"))->Close();
        } catch (const dao::Fehler& f) {
            return fehler(QStringLiteral("Bei der Erstellung der Sicherungsdatei: "), f);
        }
    } else {
        try {
            // Appending works on a copy of the earlier backup. Its two counts are taken before new
            // rows arrive, since the check below needs them as the starting point.
            dao::BackupDatabase(pfad, arbeit.Pfad, ws.LockTimeout());
            dao::DatabasePtr alt = ws.OpenDatabase(arbeit.Pfad, false, true);
            vorher = Tabellenzeilen(*alt, QStringLiteral("Journal"));
            vorherSplitt = Tabellenzeilen(*alt, QStringLiteral("Splittbuchungen"));
            alt->Close();
            // A file without one of the two tables is not a journal backup that can be extended;
            // the run ends before the copy.
            if (vorher < 0 || vorherSplitt < 0)
                throw dao::Fehler(dao::Fehlernummer::TabelleFehlt);
        } catch (const dao::Fehler& f) {
            return fehler(QStringLiteral("Bei der Sicherung der Journalbuchungen in: "), f);
        }
    }
    // The user's own conditions choose the running numbers; the copies take those as values.
    std::vector<int32_t> nummern;
    bool mitNummern = false;
    // Conditions without user text skip this step and go into the copy statements directly. With
    // user text an empty result is valid too, which is why `mitNummern` and not the size of the
    // list tells Kopierteile what to use.
    if (auswahl.MitBenutzerSQL) {
        try {
            nummern = GewählteNummern(db, auswahl);
            mitNummern = true;
        } catch (const dao::Fehler& f) {
            return fehler(QStringLiteral("Bei der Sicherung der Journalbuchungen in: "), f);
        }
    }
    // Both copies read one state of the client: another station's booking comes whole or not at all.
    long journal = 0, splitt = 0;
    {
        std::optional<dao::Transaktion> t;
        const std::pair<const char*, const char*> schritte[] = {
            {"Journal", "Journalbuchungen werden gesichert! Bitte warten..."},
            {"Splittbuchungen", "Splittbuchungen werden gesichert! Bitte warten..."}};
        for (const auto& [name, status] : schritte) {
            const QString tabelle = QString::fromUtf8(name);
            Statustext(QString::fromUtf8(status));
            try {
                // Begun inside the try, so that a transaction that cannot be started is reported
                // like a failed copy. The second table finds it open and joins it.
                if (!t)
                    t.emplace(ws);
                const std::vector<Kopierteil> teile = Kopierteile(tabelle, auswahl, mitNummern ? &nummern : nullptr);
                (tabelle == u"Journal" ? journal : splitt) = Zeilenzahl(db, teile);
                Kopieren(db, tabelle, arbeit.Pfad, erstellen, teile);
                // Splittbuchungen is the last step of the list; a commit before it would let
                // another station change the bookings between the two copies.
                if (tabelle == u"Splittbuchungen")
                    t->Commit();
            } catch (const dao::Fehler& f) {
                // Ends the transaction before the message appears; otherwise it would stay open
                // until the user closes the box.
                t.reset();
                return fehler(tabelle == u"Journal" ? QStringLiteral("Bei der Sicherung der Journalbuchungen in: ")
                                                    : QStringLiteral("Bei der Sicherung der Splittbuchungen in: "),
                              f);
            }
        }
    }
    // The check: the file is whole and holds every booking and split line it should.
    Statustext(QStringLiteral("Sicherungsdatei wird geprüft! Bitte warten..."));
    try {
        // A statement without the file lets the client's connection go of it.
        db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal WHERE LfdNr IS NULL"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly)
            ->Close();
        dao::CheckDatabase(arbeit.Pfad);
        dao::DatabasePtr neuDatei = ws.OpenDatabase(arbeit.Pfad, false, true);
        const long j = Tabellenzeilen(*neuDatei, QStringLiteral("Journal"));
        const long s = Tabellenzeilen(*neuDatei, QStringLiteral("Splittbuchungen"));
        neuDatei->Close();
        // Both tables must match exactly. If the earlier backup held 1200 bookings and 300 were
        // counted in the client, the file must now hold 1500; 1499 or 1501 is refused. For a new
        // file the starting values are 0.
        if (j != vorher + journal || s != vorherSplitt + splitt)
            throw dao::Fehler(dao::Fehlernummer::Beschaedigt,
                              QStringLiteral("Die neue Sicherung ist unvollständig (Buchungen %1 statt %2, Splittzeilen %3 statt %4).")
                                  .arg(j)
                                  .arg(vorher + journal)
                                  .arg(s)
                                  .arg(vorherSplitt + splitt));
        // Flushed before the replacement: otherwise a power failure shortly afterwards could leave
        // the new name pointing to data that had not reached the disk, with the earlier backup
        // already gone.
        if (!Synchronisieren(arbeit.Pfad))
            throw dao::Fehler(3043, QStringLiteral("Die neue Sicherung konnte nicht auf den Datenträger geschrieben werden."));
    } catch (const dao::Fehler& f) {
        return fehler(QStringLiteral("Bei der Prüfung der Sicherungsdatei: "), f);
    }
    try {
        dao::ReplaceDatabase(pfad, arbeit.Pfad);
        // Cleared only after the replacement succeeded. If that throws, the path is still set and
        // the working file is removed.
        arbeit.Pfad.clear();
    } catch (const dao::Fehler& f) {
        return fehler(QStringLiteral("Beim Ersetzen der Sicherungsdatei: "), f);
    }
    Sanduhr(false);
    Statustext(QString());
    MsgBox(QStringLiteral("Die Journalsicherung ist beendet!"), vbOKOnly);
    return true;
}

// Works in three parts: load the file's rows for the period, refuse the deletion if something in
// the period is locked, then change the client in one transaction. Without `löschen` the lock test
// is skipped and the rows are added to what the journal already holds.
bool JournalRücksichern(const QString& pfad, bool löschen, const Variant& vonWert, const Variant& bisWert)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return false;
    bool ok1 = false, ok2 = false;
    // An empty date leaves its flag false, so the test below refuses missing and unreadable dates
    // alike. Equal dates are allowed and mean a single day.
    const Date von = vonWert.isNullOrEmpty() ? Date() : vonWert.toDate(&ok1).dateOnly();
    const Date bis = bisWert.isNullOrEmpty() ? Date() : bisWert.toDate(&ok2).dateOnly();
    if (!ok1 || !ok2 || bis < von) {
        MsgBox(QStringLiteral("Bitte geben Sie das Von- und Bis-Datum der Rücksicherung ein!"), vbOKOnly | vbExclamation);
        return false;
    }
    const QString frage = löschen ? QStringLiteral("Achtung! Bei dieser Rücksicherung werden bestehende Daten") + CR
                                        + QStringLiteral("aus dem Journal vom: ") + von.toGerman() + QStringLiteral(" bis: ")
                                        + bis.toGerman() + QStringLiteral(" gelöscht!") + CR + CR
                                        + QStringLiteral("Rücksicherung jetzt durchführen?")
                                  : QStringLiteral("Achtung! Bei dieser Rücksicherung werden die Daten") + CR
                                        + QStringLiteral("aus der Sicherungsdatei dem Journal hinzugefügt!") + CR + CR
                                        + QStringLiteral("Rücksicherung jetzt durchführen?");
    // The No button is the default, so pressing Enter does not start the restore.
    if (MsgBox(frage, vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Journal-RückSicherung")) != vbYes)
        return false;

    dao::Database& db = *m.MandantDatenbank;
    dao::Workspace& ws = ArbeitsbereichHolen();
    // The same condition picks the rows of the file and the rows to delete in the client, so the
    // days emptied are the days refilled.
    const QString bereich = TageBedingung(QStringLiteral("Belegdatum"), von, bis);
    Sanduhr(true);
    Statustext(QStringLiteral("Sicherungsdatei wird geöffnet! Bitte warten..."));
    // The file must be readable with both tables before anything is changed.
    dao::DatabasePtr datei;
    dao::RecordsetPtr buchungen;
    std::map<int32_t, std::vector<std::vector<Variant>>> zeilen;   // split lines by the file's number
    QStringList dateiJournal, dateiSplitt;
    try {
        if (!QFileInfo::exists(pfad))
            throw dao::Fehler(dao::Fehlernummer::DateiNichtGefunden);
        datei = ws.OpenDatabase(pfad, false, true);
        if (!datei->FindTableDef(QStringLiteral("Journal")) || !datei->FindTableDef(QStringLiteral("Splittbuchungen")))
            throw dao::Fehler(dao::Fehlernummer::TabelleFehlt);
        buchungen = datei->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE ") + bereich, dao::RecordsetTyp::Snapshot,
                                         dao::dbReadOnly);
        // Takes the lines through their bookings, since the date condition applies to Journal. The
        // ordering hands them over, and later inserts them, by line number within a booking.
        dao::RecordsetPtr sz = datei->OpenRecordset(
            QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE ") + bereich
                + QStringLiteral(") ORDER BY LfdNr, LfdZeile"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        dateiJournal = Spaltennamen(*buchungen);
        dateiSplitt = Spaltennamen(*sz);
        std::map<int32_t, std::set<int32_t>> gesehen;
        for (; !sz->Eof(); sz->MoveNext()) {
            const int32_t nr = sz->Value(QStringLiteral("LfdNr")).toLong();
            const int32_t zeile = sz->Value(QStringLiteral("LfdZeile")).toLong();
            if (!gesehen[nr].insert(zeile).second)
                continue;   // a line stored twice in the file is taken once
            std::vector<Variant> werte;
            // Stores the whole row in the order of `dateiSplitt`, because the fields shared with
            // the client are worked out later.
            for (const QString& f : dateiSplitt)
                werte.push_back(sz->Value(f));
            zeilen[nr].push_back(std::move(werte));
        }
        sz->Close();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        Statustext(QString());
        Fehlermeldung(QStringLiteral("Beim Öffnen der Sicherungsdatei: "), pfad, f);
        return false;
    }

    if (löschen) {
        // Locked bookings and locked months are never deleted.
        MonatssperrenLaden();
        QStringList gesperrteMonate;
        QString monatsbedingung;
        // Starts on the first of the month, so a month that is only touched counts too: 15.03. to
        // 10.05. tests March, April and May.
        for (Date d = Date::serial(von.year(), von.month(), 1); d <= bis; d = d.addMonths(1)) {
            // The loaded month locks belong to the open fiscal year. Bookings of months outside it
            // are tested by their own locking marks in the query below.
            if (d < m.GeschäftsjahrVon || d > m.GeschäftsjahrBis)
                continue;
            if (!m.Monatssperren[size_t(GeschäftsmonatErmitteln(int16_t(d.month())))])
                continue;
            gesperrteMonate << ZeitraumText(GeschäftsmonatErmitteln(int16_t(d.month())), true);
            // Covers the month from its first to its last day: one month on and one day back gives
            // 31.03. for March and 28.02. or 29.02. for February. The leading OR fits because the
            // text is appended inside the bracket that already holds the two marks.
            monatsbedingung += QStringLiteral(" OR ") + TageBedingung(QStringLiteral("Belegdatum"), d, d.addMonths(1).addDays(-1));
        }
        long gesperrt = 0;
        try {
            // The bracket ties the alternatives to the period: a booking counts if it lies in the
            // period and has a locking date, has batch number -1, or falls into a closed month.
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal WHERE ") + bereich
                                                        + QStringLiteral(" AND (IsDate(Festschreibungsdatum) OR StapelNr = -1")
                                                        + monatsbedingung + u')',
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            gesperrt = rs->Value(0).toLong();
        } catch (const dao::Fehler& f) {
            Sanduhr(false);
            Statustext(QString());
            MsgBox(QStringLiteral("Fehler beim Prüfen der festgeschriebenen Buchungen!") + CR + CR + dao::Fehlerzeilen(f), vbOKOnly);
            return false;
        }
        // A closed month is enough to refuse, even if it holds no bookings, because the restore
        // would put bookings into it.
        if (gesperrt > 0 || !gesperrteMonate.isEmpty()) {
            Sanduhr(false);
            Statustext(QString());
            QString text = QStringLiteral("Die Rücksicherung mit Löschung ist nicht möglich!") + CR + CR + QStringLiteral("Im Zeitraum vom: ")
                           + von.toGerman() + QStringLiteral(" bis: ") + bis.toGerman() + QStringLiteral(" sind ") + QString::number(gesperrt)
                           + QStringLiteral(" festgeschriebene Buchungen oder Buchungen abgeschlossener Monate vorhanden.");
            if (!gesperrteMonate.isEmpty())
                text += CR + QStringLiteral("Abgeschlossene Monate: ") + gesperrteMonate.join(QStringLiteral(", "));
            text += CR + CR + QStringLiteral("Es wurden keine Daten geändert.");
            MsgBox(text, vbOKOnly | vbExclamation);
            return false;
        }
    }

    try {
        // Everything that changes the client from here on hangs on this transaction. A throw
        // destroys `t` without a commit, before the handler below tells the user that nothing was
        // changed.
        dao::Transaktion t(ws);
        if (löschen) {
            Statustext(QStringLiteral("Journaldaten werden gelöscht! Bitte warten..."));
            AktionProtokollieren(QStringLiteral("Journalrücksicherung mit Löschung"),
                                 QStringLiteral("Von: ") + von.toGerman() + QStringLiteral(" Bis: ") + bis.toGerman());
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE ") + bereich, dao::RecordsetTyp::Dynaset);
            // The history is taken from the rows themselves and so has to be written while they
            // still exist. One row that cannot be recorded ends the restore.
            for (; !rs->Eof(); rs->MoveNext())
                if (!JournalHistorieSchreiben({Variant()}, *rs, true, {}, false))
                    throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Die Buchungshistorie konnte nicht geschrieben werden."));
            rs->Close();
            // The split lines go first, because they are found through their bookings; with the
            // Journal rows already gone the subquery would be empty and the lines would remain.
            db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE ") + bereich + u')',
                       dao::dbFailOnError);
            db.Execute(QStringLiteral("DELETE FROM Journal WHERE ") + bereich, dao::dbFailOnError);
        }
        Statustext(QStringLiteral("Daten werden zurückgesichert! Bitte warten..."));
        // Comparing the field lists at run time lets a backup with a different set of fields be
        // restored.
        const QStringList journalFelder = GemeinsameFelder(Feldnamen(db, QStringLiteral("Journal")), dateiJournal);
        const QStringList splittFelder = GemeinsameFelder(Feldnamen(db, QStringLiteral("Splittbuchungen")), dateiSplitt);
        std::vector<int> splittIndex;   // position of each common split field in the file's row
        for (const QString& f : splittFelder)
            for (int i = 0; i < dateiSplitt.size(); ++i)
                if (dateiSplitt[i].compare(f, Qt::CaseInsensitive) == 0) {
                    // One position is added for each shared field, in the order of `splittFelder`,
                    // which is also the order of the parameters in the insert. The break takes the
                    // first match and keeps both lists equally long.
                    splittIndex.push_back(i);
                    break;
                }
        dao::QueryDefPtr journalEinfügen = db.CreateQueryDef(Einfügeanweisung(QStringLiteral("Journal"), journalFelder));
        dao::QueryDefPtr splittEinfügen = db.CreateQueryDef(Einfügeanweisung(QStringLiteral("Splittbuchungen"), splittFelder));
        // Stays 1 when the journal holds no usable number. Otherwise it follows the highest number
        // up to the limit: with 5, 812 and 2000000007 in the table the next one is 813. It is read
        // after the deletion, so the removed rows do not count.
        int32_t nächste = 1;
        {
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM Journal WHERE LfdNr <= ?"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(HöchsteLfdNr)});
            if (!rs->Eof() && !rs->Value(0).isNullOrEmpty())
                nächste = rs->Value(0).toLong() + 1;
        }
        for (; !buchungen->Eof(); buchungen->MoveNext()) {
            // Tested before the number is used: 2000000000 can still be given out, the next one
            // ends the restore and undoes it.
            if (nächste > HöchsteLfdNr)
                throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
            const int32_t neu = nächste++;
            std::vector<Variant> werte{Variant(neu)};
            for (const QString& f : journalFelder)
                werte.push_back(buchungen->Value(f));
            journalEinfügen->Execute(werte);
            // The booking's own flag decides whether split lines are looked up; without it, lines
            // the file may hold under that number are not inserted.
            if (!Wahr(buchungen->Value(QStringLiteral("Splittbuchung"))))
                continue;
            const auto it = zeilen.find(buchungen->Value(QStringLiteral("LfdNr")).toLong());
            // A booking marked as split but without lines in the file is restored alone; this is
            // not treated as an error.
            if (it == zeilen.end())
                continue;
            for (const std::vector<Variant>& zeile : it->second) {
                // The new booking number replaces the file's number in each line, which keeps the
                // lines attached to their booking after the renumbering.
                std::vector<Variant> sw{Variant(neu)};
                for (int i : splittIndex)
                    sw.push_back(zeile[size_t(i)]);
                splittEinfügen->Execute(sw);
            }
        }
        // The current booking year is posted again in the same transaction: a restore that is
        // interrupted (even by a crash) never leaves account values that disagree with the journal.
        if (!BuchungsReorganisation(false, false))
            throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Die Konten konnten nicht neu verbucht werden."));
        t.Commit();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        Statustext(QString());
        MsgBox(QStringLiteral("Bei der Rücksicherung ist ein Fehler aufgetreten!") + CR + CR + dao::Fehlerzeilen(f) + CR + CR
                   + QStringLiteral("Es wurden keine Daten geändert."),
               vbOKOnly);
        return false;
    }
    // The recordset is closed before the file it reads from. On the error paths both are released
    // when their pointers go out of scope.
    buchungen->Close();
    datei->Close();
    Sanduhr(false);
    Statustext(QString());
    MsgBox(QStringLiteral("Die Journalrücksicherung ist beendet!"), vbOKOnly);
    return true;
}
