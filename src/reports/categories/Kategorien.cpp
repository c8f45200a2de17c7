/*
 * Reads and changes the report categories and their account assignments in the client database.
 * The reading functions turn snapshot rows into plain structs. The writing functions each open one
 * transaction, commit as their last step, and turn a dao::Fehler into a message and false.
 * KategorieNr in Kategoriekonto links the two sides: 0 marks an assignment not yet stored, and a
 * number from 1 up marks a stored row. VerfügbareKategoriekonten fills that mark with 0, and
 * KategorieSpeichern decides by it what to insert.
 */
#include "reports/categories/Kategorien.h"

#include <QSet>

#include "base/Variant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"

namespace {

const QString SpeicherFehler = QStringLiteral("Fehler beim Speichern der Kategorien-Definition!");

// A Null column becomes an empty string, so the structs built here carry no Null on to their
// readers.
QString Text(const Variant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Binds the number as a 32-bit integer; a larger long would be cut by the cast.
Variant Zahl(long n)
{
    return Variant(int32_t(n));
}

} // namespace

// The comparison is exact, case included: "ga" gives an empty text just as an unknown code does.
QString KategorieArtText(const QString& art)
{
    if (art == QLatin1String("GA"))
        return QStringLiteral("GuV / Aufwand");
    if (art == QLatin1String("GE"))
        return QStringLiteral("GuV / Erlös");
    if (art == QLatin1String("BP"))
        return QStringLiteral("Bilanz / Passiva");
    if (art == QLatin1String("BA"))
        return QStringLiteral("Bilanz / Aktiva");
    return {};
}

// LfdNr breaks ties between equal positions, so the order stays the same from one read to the
// next. NeueKategorieposition depends on this order.
std::vector<Kategorie> KategorienLesen(dao::Database& db, const QString& art)
{
    std::vector<Kategorie> liste;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT LfdNr, Text, Art, Position FROM KategorienDefinition WHERE Art = ? ORDER BY Position ASC, LfdNr ASC"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(art)});
    for (; !rs->Eof(); rs->MoveNext())
        liste.push_back({rs->Value(0).toLong(), Text(rs->Value(1)), Text(rs->Value(2)), rs->Value(3).toLong()});
    rs->Close();
    return liste;
}

// The outer query runs over Konten, so an assignment whose account is missing there does not
// appear. Each row carries the category number, which marks it as stored.
std::vector<Kategoriekonto> KategorieKontenLesen(dao::Database& db, long kategorieNr)
{
    std::vector<Kategoriekonto> liste;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr IN (SELECT KontoNr FROM KategorienKontoNr"
                       " WHERE KategorieNr = ?) ORDER BY KontoNr ASC"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Zahl(kategorieNr)});
    for (; !rs->Eof(); rs->MoveNext())
        liste.push_back({Text(rs->Value(0)), Text(rs->Value(1)), kategorieNr});
    rs->Close();
    return liste;
}

// Looks at the last element only and takes no maximum, so the list must hold one kind in ascending
// position, as KategorienLesen returns it. Positions 1, 2, 5 give 6; the gap at 3 is not filled.
long NeueKategorieposition(const std::vector<Kategorie>& liste)
{
    return liste.empty() ? 1 : liste.back().Position + 1;
}

// Each row receives the position held in the other struct; nothing is read again from the table.
// With a = number 7 at position 2 and b = number 9 at position 3, row 9 gets 2 and row 7 gets 3.
bool KategorienTauschen(dao::Database& db, const Kategorie& a, const Kategorie& b, QString& meldung)
{
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        db.Execute(QStringLiteral("UPDATE KategorienDefinition SET Position = ? WHERE LfdNr = ?"), dao::dbFailOnError,
                   {Zahl(a.Position), Zahl(b.LfdNr)});
        db.Execute(QStringLiteral("UPDATE KategorienDefinition SET Position = ? WHERE LfdNr = ?"), dao::dbFailOnError,
                   {Zahl(b.Position), Zahl(a.LfdNr)});
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Verschieben der Kategorie!\r") + dao::Fehlerzeilen(f);
        return false;
    }
}

bool KategorieLöschen(dao::Database& db, long kategorieNr, QString& meldung)
{
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The assignments go first, so none refers at any moment to a definition that is already
        // gone.
        db.Execute(QStringLiteral("DELETE FROM KategorienKontoNr WHERE KategorieNr = ?"), dao::dbFailOnError, {Zahl(kategorieNr)});
        db.Execute(QStringLiteral("DELETE FROM KategorienDefinition WHERE LfdNr = ?"), dao::dbFailOnError, {Zahl(kategorieNr)});
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Löschen der Kategorie!\r") + dao::Fehlerzeilen(f);
        return false;
    }
}

std::vector<Kategoriekonto> VerfügbareKategoriekonten(dao::Database& db, bool inaktiveAusblenden, bool nachArt,
                                                       const QString& art, const QStringList& vergeben,
                                                       const QStringList& zurückgegeben)
{
    // The set ends up holding every account that must not be offered. Stored 4100 and 4200, given
    // back 4100, and 4300 on the right list leave 4200 and 4300 in it.
    QSet<QString> belegt;
    {
        dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT KontoNr FROM KategorienKontoNr"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            belegt.insert(Text(rs->Value(0)));
        rs->Close();
    }
    // The order of these two loops matters: an account that stands in both lists must end up
    // blocked, so the removal comes before the insertion.
    for (const QString& k : zurückgegeben)
        belegt.remove(k);
    for (const QString& k : vergeben)
        belegt.insert(k);

    // Conditions and bound values grow side by side. The placeholders are filled by position, so a
    // new condition with a "?" must push its value at the same place.
    QStringList bedingungen;
    std::vector<Variant> werte;
    // Null counts as not hidden; without the second test such accounts would drop out of the list.
    if (inaktiveAusblenden)
        bedingungen << QStringLiteral("(Ausblenden = False OR Ausblenden IS NULL)");
    if (nachArt) {
        bedingungen << QStringLiteral("(Auswertungsart & Auswertungsseite = ?)");
        werte.push_back(Variant(art));
    }
    QString sql = QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten");
    if (!bedingungen.isEmpty())
        sql += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY KontoNr ASC");
    std::vector<Kategoriekonto> liste;
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString nr = Text(rs->Value(0));
        if (!belegt.contains(nr))
            liste.push_back({nr, Text(rs->Value(1)), 0});
    }
    rs->Close();
    return liste;
}

bool KategorieSpeichern(dao::Database& db, Kategoriezuweisung& z, QString& meldung)
{
    // The number is worked on in a local copy and reaches z only after the commit. After a failed
    // save of a new category z.LfdNr is still below 1, so a second attempt inserts again.
    long nr = z.LfdNr;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        if (nr < 1) {
            db.Execute(QStringLiteral("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"),
                       dao::dbFailOnError, {Variant(z.Text), Variant(z.Art), Zahl(z.Position)});
            // The new row's number is taken as the highest one, read inside the same transaction
            // straight after the insert. This rests on LfdNr rising with each new row.
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM KategorienDefinition"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            nr = rs->Eof() ? 0 : rs->Value(0).toLong();
            rs->Close();
        } else {
            db.Execute(QStringLiteral("UPDATE KategorienDefinition SET Text = ? WHERE LfdNr = ?"), dao::dbFailOnError,
                       {Variant(z.Text), Zahl(nr)});
            // An update that matches no row raises no error by itself. Throwing here leads into
            // the same catch as a database error and skips the commit.
            if (db.RecordsAffected() == 0)
                throw dao::Fehler(3021, QStringLiteral("Die Kategorie ist nicht mehr vorhanden."));
        }
        // Deletes by the category number kept in the row, not by nr.
        for (const Kategoriekonto& k : z.Entfernt)
            db.Execute(QStringLiteral("DELETE FROM KategorienKontoNr WHERE KategorieNr = ? AND KontoNr = ?"),
                       dao::dbFailOnError, {Zahl(k.KategorieNr), Variant(k.KontoNr)});
        // Rows with a category number are already stored and are passed over; inserting them again
        // would double the assignment.
        for (const Kategoriekonto& k : z.Zugewiesen)
            if (k.KategorieNr < 1)
                db.Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"),
                           dao::dbFailOnError, {Zahl(nr), Variant(k.KontoNr)});
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = SpeicherFehler + u'\r' + dao::Fehlerzeilen(f);
        return false;
    }
    z.LfdNr = nr;
    return true;
}
