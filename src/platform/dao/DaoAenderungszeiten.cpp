// The time of each table's last committed change. The update hook notes the tables a write
// transaction touches; the outermost commit stamps them with the program clock in the catalogue
// table QZSysAenderungen (one row per table), so that the work per row stays one comparison and
// the work per transaction one statement per table whose stamp changes.
#include "base/Uhr.h"
#include "platform/dao/Aenderungszeiten.h"
#include "platform/dao/DaoIntern.h"

namespace dao {

using namespace detail;

namespace {

// A table being rebuilt (a change of a field) is filled under this prefix and renamed afterwards:
// the change counts for the table itself.
constexpr char Umbau[] = "qz_neu_";

}  // namespace

void AenderungszeitenAufzeichnen(bool an)
{
    Verbindung::zeitenAufzeichnen = an;
}

bool AenderungszeitenWerdenAufgezeichnet()
{
    return Verbindung::zeitenAufzeichnen;
}

namespace detail {

void Verbindung::tabelleNeuNotieren(const char* datenbank, const char* tabelle)
{
    zuletztNotiert.assign(tabelle);
    if (std::strcmp(datenbank, "main") != 0 || std::strncmp(tabelle, "QZSys", 5) == 0) return;
    if (std::strncmp(tabelle, Umbau, sizeof Umbau - 1) == 0) tabelle += sizeof Umbau - 1;
    for (const QByteArray& t : notierteTabellen)
        if (t == tabelle) return;
    notierteTabellen.emplace_back(tabelle);
}

void Verbindung::aenderungenStempeln()
{
    std::vector<QByteArray> tabellen;
    tabellen.swap(notierteTabellen);
    zuletztNotiert.clear();
    if (tabellen.empty() || !zeitenAufzeichnen || nurLesen) return;
    const QByteArray zeit = Jetzt().toIso().toUtf8();
    for (const QByteArray& t : tabellen) {
        const auto it = gestempelt.constFind(t);
        if (it != gestempelt.cend() && it.value() == zeit) continue;   // the row holds this time already
        // The first stamp of the connection makes the table in files that lack it.
        if (gestempelt.isEmpty())
            ausfuehren(QStringLiteral("CREATE TABLE IF NOT EXISTS main.QZSysAenderungen"
                                      "(Tabelle TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, Zeit TEXT NOT NULL)"));
        RohWert name, wert;
        name.typ = wert.typ = SQLITE_TEXT;
        name.text = t;
        wert.text = zeit;
        // The row is changed in place: its key stays, so the key's index is only read.
        einzelnAusfuehren(QStringLiteral("UPDATE main.QZSysAenderungen SET Zeit = ? WHERE Tabelle = ?"), {wert, name});
        if (sqlite3_changes(db) == 0)
            einzelnAusfuehren(QStringLiteral("INSERT INTO main.QZSysAenderungen (Tabelle, Zeit) VALUES (?, ?)"), {name, wert});
        gestempelt.insert(t, zeit);
    }
    zuletztNotiert.clear();
}

void Verbindung::notizenVerwerfen()
{
    notierteTabellen.clear();
    zuletztNotiert.clear();
    // What the undone transaction stamped is undone too.
    gestempelt.clear();
}

}  // namespace detail

QHash<QString, Date> Aenderungszeiten(Database& db)
{
    QHash<QString, Date> zeiten;
    RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(QStringLiteral("SELECT Tabelle, Zeit FROM QZSysAenderungen"), RecordsetTyp::ForwardOnly);
    } catch (const Fehler& f) {
        if (f.Nummer == Fehlernummer::TabelleFehlt) return zeiten;   // a file not written since it records them
        throw;
    }
    for (; !rs->Eof(); rs->MoveNext())
        if (const auto zeit = Date::fromIso(rs->Value(1).toString()))
            zeiten.insert(rs->Value(0).toString().toLower(), *zeit);
    return zeiten;
}

}  // namespace dao
