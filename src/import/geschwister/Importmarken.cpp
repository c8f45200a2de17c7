/*
 * Keeps a record in the open client's database of which source rows have been marked, in the table
 * Importmarken. Marks are written, read and deleted by source kind, file, table and key. File and
 * key go through Quellidentität and Markenschlüssel first, so a caller comparing its own keys with
 * the set read here must pass them through Markenschlüssel too. Reading and deleting take a
 * missing table as "no marks", while setting a mark creates it. Without an open client these
 * functions throw.
 */
#include "import/geschwister/Importmarken.h"

#include <QFileInfo>

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace {

const QString Tabelle = QStringLiteral("Importmarken");

dao::Database& Mandant()
{
    auto& m = OffenerMandant();
    if (!m.MandantDatenbank)
        throw dao::Fehler(3420, QStringLiteral("Es ist kein Mandant geöffnet."));
    return *m.MandantDatenbank;
}

void TabelleSicherstellen(dao::Database& db)
{
    if (db.FindTableDef(Tabelle))
        return;
    auto td = db.CreateTableDef(Tabelle);
    td->AppendField(dao::Field(QStringLiteral("Quellart"), dao::dbInteger));
    dao::Field datei(QStringLiteral("Quelldatei"), dao::dbText, 255);
    td->AppendField(datei);
    td->AppendField(dao::Field(QStringLiteral("Tabelle"), dao::dbText, 64));
    td->AppendField(dao::Field(QStringLiteral("Schlüssel"), dao::dbText, 64));
    td->AppendField(dao::Field(QStringLiteral("Zeit"), dao::dbDate));
    dao::Index ix = td->CreateIndex(QStringLiteral("PrimaryKey"));
    // Unique over all four fields together: key 12 may be marked once for each table of each file,
    // but not twice for the same one.
    ix.SetFields(QStringLiteral("+Quellart;+Quelldatei;+Tabelle;+Schlüssel"));
    ix.Primary = true;
    td->AppendIndex(ix);
    db.AppendTableDef(td);
}

}  // namespace

void ImportmarkenTabelleSicherstellen()
{
    TabelleSicherstellen(Mandant());
}

QString Quellidentität(const QString& pfad)
{
    const QFileInfo f(pfad);
    // Empty when the file does not exist; the absolute path then stands in, with symbolic links
    // left unresolved.
    const QString k = f.canonicalFilePath();
    return k.isEmpty() ? f.absoluteFilePath() : k;
}

QString Markenschlüssel(const Variant& schlüssel)
{
    if (schlüssel.isNumber()) {
        const double d = schlüssel.toDouble();
        // Whole numbers lose their numeric type, so 12 as an integer, 12.0 as a double and the
        // text " 12 " share the mark "12". A number such as 12.5 falls through to its text form.
        if (d == double(int64_t(d)))
            return QString::number(int64_t(d));
    }
    return schlüssel.toString().trimmed();
}

QSet<QString> ImportmarkenLesen(int16_t art, const QString& datei, const QString& tabelle)
{
    QSet<QString> marken;
    dao::Database& db = Mandant();
    if (!db.FindTableDef(Tabelle))
        return marken;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT [Schlüssel] FROM Importmarken WHERE Quellart = ? AND Quelldatei = ? AND Tabelle = ?"),
                               dao::RecordsetTyp::Snapshot, 0, {Variant(art), Variant(Quellidentität(datei)), Variant(tabelle)});
    for (; !rs->Eof(); rs->MoveNext())
        marken.insert(rs->Value(0).toString());
    return marken;
}

void ImportmarkeSetzen(int16_t art, const QString& datei, const QString& tabelle, const Variant& schlüssel)
{
    dao::Database& db = Mandant();
    TabelleSicherstellen(db);
    const QString k = Markenschlüssel(schlüssel);
    // A row without a key could not be told from other such rows, so it is refused.
    if (k.isEmpty())
        throw dao::Fehler(3058, QStringLiteral("Der Datensatz hat keinen Schlüssel."));
    const std::vector<Variant> p{Variant(art), Variant(Quellidentität(datei)), Variant(tabelle), Variant(k)};
    // Deleting first lets a row be marked again: the insert would otherwise break the primary key.
    // The new mark carries the current time.
    db.Execute(QStringLiteral("DELETE FROM Importmarken WHERE Quellart = ? AND Quelldatei = ? AND Tabelle = ? AND [Schlüssel] = ?"),
               dao::dbFailOnError, p);
    std::vector<Variant> q = p;
    q.push_back(Variant(Jetzt()));
    db.Execute(QStringLiteral("INSERT INTO Importmarken (Quellart, Quelldatei, Tabelle, [Schlüssel], Zeit) VALUES (?, ?, ?, ?, ?)"),
               dao::dbFailOnError, q);
}

void ImportmarkenLöschen(int16_t art, const QString& datei, const QString& tabelle, const std::vector<Variant>& schlüssel)
{
    dao::Database& db = Mandant();
    if (!db.FindTableDef(Tabelle))
        return;
    // Resolved once, as the file is the same for every key. A key that has no mark deletes nothing
    // and is no error.
    const QString id = Quellidentität(datei);
    for (const Variant& s : schlüssel)
        db.Execute(QStringLiteral("DELETE FROM Importmarken WHERE Quellart = ? AND Quelldatei = ? AND Tabelle = ? AND [Schlüssel] = ?"),
                   dao::dbFailOnError, {Variant(art), Variant(id), Variant(tabelle), Variant(Markenschlüssel(s))});
}
