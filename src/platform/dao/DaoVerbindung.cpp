// The connection: statement cache, translation, catalogue and the changes of the schema.
#include <algorithm>
#include <cstring>
#include <iterator>

#include <QFileInfo>

#include "platform/dao/DaoIntern.h"
#include "platform/dao/DaoRecordsetIntern.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/JetSql.h"

namespace dao::detail {

namespace N = Fehlernummer;

// ----- catalogue lookups ----------------------------------------------------------------------

int TabelleInfo::feld(const QString& n) const
{
    for (size_t i = 0; i < felder.size(); ++i)
        if (gleicherName(felder[i].name, n)) return int(i);
    return -1;
}

const IndexInfo* TabelleInfo::index(const QString& n) const
{
    for (const auto& ix : indizes)
        if (gleicherName(ix.name, n)) return &ix;
    return nullptr;
}

// ----- statements -----------------------------------------------------------------------------

Verbindung::~Verbindung()
{
    schliessen();
}

void Verbindung::pruefeOffen() const
{
    if (!db) wirf(N::ObjektUngueltig);
}

// Order matters: recordsets and statements go before the file, and an open transaction is rolled
// back, so work not committed is lost on closing. A second call finds db null and returns, which
// lets the destructor follow an explicit close.
void Verbindung::schliessen()
{
    if (!db) return;
    recordsetsSchliessen();
    ruhendeVerwerfen();
    leseTransaktion = false;
    for (auto* st : std::as_const(anweisungen)) sqlite3_finalize(st);
    anweisungen.clear();
    // The command objects are not deleted here, only their statements. st becomes null because the
    // destructor of Befehlsdaten finalizes it once more, which SQLite ignores for a null pointer.
    for (Befehlsdaten* b : befehle) {
        sqlite3_finalize(b->st);
        b->st = nullptr;
    }
    befehle.clear();
    for (auto& e : ebenenAnweisungen)
        for (sqlite3_stmt* st : e) sqlite3_finalize(st);
    ebenenAnweisungen.clear();
    aggregiert.clear();
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
    abmelden(*this);
    transBasis = 0;
    transTiefe = 0;
}

// Compiles exactly one statement and gives it to the caller, who must finalize it or put it into a
// cache. The persistent flag tells SQLite that the statement will be kept for long.
sqlite3_stmt* anweisungVorbereiten(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        sqliteFehler(db, rc, sql);
    }
    if (!st) wirf(N::SyntaxfehlerAusdruck, sql);
    // rest points behind the first statement: "SELECT 1;" leaves nothing and "SELECT 1; ;" leaves
    // one semicolon, both accepted, while "SELECT 1; SELECT 2" ends in error 3142 rather than
    // losing the second statement in silence.
    if (rest && QByteArray(rest).trimmed().size() > 0 && QByteArray(rest).trimmed() != ";") {
        sqlite3_finalize(st);
        throw Fehler(3142, QStringLiteral("Zeichen nach dem Ende der SQL-Anweisung gefunden. (") + sql + QLatin1Char(')'));
    }
    return st;
}

sqlite3_stmt* Verbindung::vorbereiten(const QString& sql)
{
    pruefeOffen();
    if (auto* st = anweisungen.value(sql)) return st;
    sqlite3_stmt* st = anweisungVorbereiten(db, sql);
    anweisungen.insert(sql, st);
    return st;
}

// Each level n has its own savepoint and up to three statements, prepared at first use and then
// kept: n = 2 gives "SAVEPOINT qz_ebene2", "RELEASE qz_ebene2" and "ROLLBACK TO qz_ebene2". The
// order of the texts in muster must match the values of Ebene, which index them.
void Verbindung::ebene(Ebene art, int n)
{
    pruefeOffen();
    if (n < 0) wirf(N::UngueltigesArgument, QString::number(n));
    if (size_t(n) >= ebenenAnweisungen.size()) ebenenAnweisungen.resize(size_t(n) + 1, {nullptr, nullptr, nullptr});
    sqlite3_stmt*& st = ebenenAnweisungen[size_t(n)][size_t(art)];
    static const char* const muster[3] = {"SAVEPOINT qz_ebene%1", "RELEASE qz_ebene%1", "ROLLBACK TO qz_ebene%1"};
    if (!st) {
        const QByteArray u = QString::fromLatin1(muster[size_t(art)]).arg(n).toUtf8();
        const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            sqliteFehler(db, rc, QString::fromUtf8(u));
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) sqliteFehler(db, rc, QString::fromLatin1(muster[size_t(art)]).arg(n));
}

void Verbindung::zeileGeaendert(const char* tabelle, int64_t rowid)
{
    // Counting must not allocate: this runs for every row a statement writes.
    const QByteArray name = QByteArray::fromRawData(tabelle, qsizetype(std::strlen(tabelle)));
    // generation counts the changes per table. The lookup borrows the caller's buffer; a new entry
    // gets a copy of its own, since the hash outlives that buffer.
    auto it = generation.find(name);
    if (it != generation.end()) ++it.value();
    else generation.insert(QByteArray(tabelle), 1);
    for (RecordsetImpl* rs : recordsets) rs->zeileGeaendert(name, rowid);
}

Befehlsdaten::~Befehlsdaten()
{
    if (v) v->befehle.erase(this);
    sqlite3_finalize(st);
}

void Verbindung::ausfuehren(const QString& sql)
{
    pruefeOffen();
    char* fehler = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &fehler);
    sqlite3_free(fehler);
    if (rc != SQLITE_OK) sqliteFehler(db, rc, sql);
}

// param[0] binds to the first placeholder, as SQLite counts from 1. The rows a statement returns
// are passed over, but it is stepped to the end, because its work is complete only then.
void Verbindung::einzelnAusfuehren(const QString& sql, const std::vector<RohWert>& param)
{
    sqlite3_stmt* st = vorbereiten(sql);
    Zuruecksetzen z(st);
    for (size_t i = 0; i < param.size(); ++i) param[i].binden(st, int(i) + 1);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) sqliteFehler(db, rc, sql);
}

// Reads the first column of the first row. No row gives 0, and so does a Null, so the caller
// cannot tell these from a stored 0.
int64_t Verbindung::ganzzahl(const QString& sql, const std::vector<RohWert>& param)
{
    sqlite3_stmt* st = vorbereiten(sql);
    Zuruecksetzen z(st);
    for (size_t i = 0; i < param.size(); ++i) param[i].binden(st, int(i) + 1);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return sqlite3_column_int64(st, 0);
    if (rc != SQLITE_DONE) sqliteFehler(db, rc, sql);
    return 0;
}

bool Verbindung::inTransaktion() const
{
    return db && !sqlite3_get_autocommit(db);
}

// The flag falls first, so a nested call returns at once. A COMMIT that fails is followed by
// ROLLBACK: if the transaction stayed open, the next Schreibvorgang would take it for a caller's
// transaction and only set a savepoint in it.
void Verbindung::leseTransaktionBeenden()
{
    if (!leseTransaktion) return;
    leseTransaktion = false;
    vorlaeufeBeenden();
    if (db && !sqlite3_get_autocommit(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (db) sqlite3_exec(db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

sqlite3_stmt* Verbindung::ruhendeNehmen(const QString& sql)
{
    auto it = ruhend.find(sql);
    if (it == ruhend.end()) return nullptr;
    sqlite3_stmt* st = it.value();
    ruhend.erase(it);
    return st;
}

// Takes ownership of the statement. Old parameter values are cleared, so the next user starts with
// none bound. With the connection closed or 300 statements at rest it is finalized instead, which
// keeps the store bounded.
void Verbindung::ruhendAblegen(const QString& sql, sqlite3_stmt* st)
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!db || ruhend.size() >= 300) {
        sqlite3_finalize(st);
        return;
    }
    ruhend.insert(sql, st);
}

void Verbindung::ruhendeVerwerfen()
{
    for (sqlite3_stmt* st : std::as_const(ruhend)) sqlite3_finalize(st);
    ruhend.clear();
}

// ----- writes ---------------------------------------------------------------------------------

Schreibvorgang::Schreibvorgang(Verbindung& v, bool einzeln) : v_(v)
{
    // The read transaction must end before inTransaktion is asked, or this write would become a
    // savepoint inside it and would not be committed by abschliessen.
    v_.pruefeOffen();
    if (v_.nurLesen) wirf(N::NurLesen);
    v_.leseTransaktionBeenden();
    // Three cases: a single statement inside a transaction needs no frame; several steps inside
    // one get a savepoint; outside one, BEGIN IMMEDIATE takes the write lock now, so that a lock
    // held elsewhere shows before the first change and not halfway.
    if (v_.inTransaktion()) {
        if (einzeln) {
            fertig_ = true;  // nothing to end: the statement itself is all or nothing
            return;
        }
        // The name is the same at every depth. SQLite means the innermost savepoint of a name, so
        // nested objects (indexAnlegen inside tabelleAnlegen) match up as long as they end in
        // reverse order, which their scopes give.
        v_.einzelnAusfuehren(QStringLiteral("SAVEPOINT qz_schritt"));
    } else {
        v_.einzelnAusfuehren(QStringLiteral("BEGIN IMMEDIATE"));
        eigeneTransaktion_ = true;
    }
}

// Without this call the destructor undoes the work, so it has to be reached on the successful
// path.
void Schreibvorgang::abschliessen()
{
    if (fertig_) return;
    if (eigeneTransaktion_) {
        v_.aenderungenStempeln();
        const int rc = sqlite3_exec(v_.db, "COMMIT", nullptr, nullptr, nullptr);
        // fertig_ stays false when COMMIT fails, for instance on a busy file, and the destructor
        // then rolls the transaction back.
        if (rc != SQLITE_OK) {
            const int nr = rc;
            sqliteFehler(v_.db, nr, QStringLiteral("COMMIT"));
        }
    } else {
        v_.einzelnAusfuehren(QStringLiteral("RELEASE qz_schritt"));
    }
    fertig_ = true;
}

Schreibvorgang::~Schreibvorgang()
{
    if (fertig_ || !v_.db) return;
    if (eigeneTransaktion_) {
        if (!sqlite3_get_autocommit(v_.db)) sqlite3_exec(v_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        v_.notizenVerwerfen();
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint standing, hence the RELEASE; the
        // transaction around it goes on.
        sqlite3_exec(v_.db, "ROLLBACK TO qz_schritt; RELEASE qz_schritt", nullptr, nullptr, nullptr);
    }
    // Rows that were written and undone did not pass the update hook as removed, and definitions
    // read inside the undone work are void.
    for (auto it = v_.generation.begin(); it != v_.generation.end(); ++it) ++it.value();
    v_.katalogVerwerfen();
}

// ----- translation ----------------------------------------------------------------------------

const Verbindung::Uebersetzt& Verbindung::uebersetzen(const QString& jetSql)
{
    // Translations are kept by their exact Jet text. The result is a reference into that store, or
    // into letzte, and a later call may clear or overwrite it: copy it if another translation
    // comes in between.
    auto it = uebersetzungen.find(jetSql);
    if (it != uebersetzungen.end()) return it.value();
    JetUebersetzung j = JetSqlUebersetzen(db, jetSql);
    Uebersetzt u{j.sql, j.angehaengteDateien, j.istAuswahl};
    // TRANSFORM reads its columns from the data; it is translated again each time.
    if (erstesSchluesselwort(jetSql) == QLatin1String("TRANSFORM")) {
        static thread_local Uebersetzt letzte;
        letzte = u;
        return letzte;
    }
    // The store is emptied as a whole once it has grown past 2000 texts; what is still needed is
    // translated again.
    if (uebersetzungen.size() > 2000) uebersetzungen.clear();
    return uebersetzungen.insert(jetSql, u).value();
}

QString Verbindung::ausdruckUebersetzen(const QString& jetAusdruck)
{
    return JetAusdruckUebersetzen(jetAusdruck);
}

// The position in dateien decides the schema name. With A and B attached as ext0 and ext1, a call
// with A and C leaves ext0 alone, detaches B and attaches C as ext1.
void Verbindung::anhaengen(const QStringList& dateien)
{
    for (int i = 0; i < dateien.size(); ++i) {
        const QString schema = QStringLiteral("ext%1").arg(i);
        const QString pfad = QFileInfo(dateien[i]).absoluteFilePath();
        if (i < angehaengt.size() && angehaengt[i] == pfad) continue;
        if (i < angehaengt.size() && !angehaengt[i].isEmpty()) {
            ausfuehren(QStringLiteral("DETACH DATABASE ") + schema);
            angehaengt[i].clear();
        }
        // Checked before ATTACH, as SQLite could otherwise create an empty file under a mistyped
        // path. Since the slot was cleared after DETACH, an error here leaves no false entry in
        // angehaengt.
        if (!QFileInfo::exists(pfad)) wirf(N::DateiNichtGefunden, dateien[i]);
        if (!IsDatabaseFile(pfad)) wirf(N::Beschaedigt, dateien[i]);
        einzelnAusfuehren(QStringLiteral("ATTACH DATABASE ? AS ") + schema, {[&] {
                              RohWert r;
                              r.typ = SQLITE_TEXT;
                              r.text = pfad.toUtf8();
                              return r;
                          }()});
        while (angehaengt.size() <= i) angehaengt.append(QString());
        angehaengt[i] = pfad;
        // Inside a transaction SQLite keeps the safety level as it is; it may not be changed
        // there, and the file then takes part in the transaction with the engine's default.
        if (!inTransaktion() || ganzzahl(QStringLiteral("PRAGMA %1.synchronous").arg(schema)) < 2)
            ausfuehren(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
        // SQLite commits a transaction over several files as one unit only with a rollback
        // journal, not with WAL.
        ausfuehren(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    }
    // Files of earlier statements are let go, so that a table name the client file lacks never
    // reads another file in silence. Inside a transaction, or while a recordset still reads the
    // file, SQLite keeps it; it is let go with a later statement.
    for (int i = int(dateien.size()); i < angehaengt.size(); ++i) {
        if (angehaengt[i].isEmpty()) continue;
        // Called without ausfuehren because a refusal is expected here: the entry then keeps its
        // path, and the next call tries again.
        const QByteArray detach = QStringLiteral("DETACH DATABASE ext%1").arg(i).toUtf8();
        if (sqlite3_exec(db, detach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            angehaengt[i].clear();
    }
}

// ----- catalogue ------------------------------------------------------------------------------

void Verbindung::katalogVerwerfen()
{
    // Only the flag falls. katalog and relationen keep their content, and pointers into them stay
    // valid, until the next katalogPruefen clears both. tabelle() calls that, so code that writes
    // and looks up again must first copy the names it needs.
    katalogGeladen = false;
}

// Needed before the first write into a QZSys table and called inside the caller's write. Three
// tables found is the usual case and ends here; if one or two are missing, IF NOT EXISTS adds just
// those. An empty schema means main.
void Verbindung::katalogTabellenAnlegen(const QString& schema)
{
    const QString s = schema.isEmpty() ? QStringLiteral("main") : schema;
    if (ganzzahl(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name IN "
                                "('QZSysFelder','QZSysIndizes','QZSysRelationen')").arg(s)) == 3)
        return;
    ausfuehren(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1.QZSysFelder(Tabelle TEXT NOT NULL, Feld TEXT NOT NULL, Position INTEGER NOT NULL,"
        " Typ INTEGER NOT NULL, Groesse INTEGER NOT NULL, Attribute INTEGER NOT NULL, LeerErlaubt INTEGER NOT NULL,"
        " Pflicht INTEGER NOT NULL, Vorgabe TEXT NOT NULL DEFAULT '', PRIMARY KEY(Tabelle, Feld));"
        "CREATE TABLE IF NOT EXISTS %1.QZSysIndizes(Tabelle TEXT NOT NULL, Name TEXT NOT NULL, SqlName TEXT NOT NULL,"
        " Felder TEXT NOT NULL, Eindeutig INTEGER NOT NULL, Primaer INTEGER NOT NULL, OhneNull INTEGER NOT NULL,"
        " PRIMARY KEY(Tabelle, Name));"
        "CREATE TABLE IF NOT EXISTS %1.QZSysRelationen(Name TEXT NOT NULL PRIMARY KEY, Tabelle TEXT NOT NULL,"
        " FremdTabelle TEXT NOT NULL, Felder TEXT NOT NULL, FremdFelder TEXT NOT NULL, Attribute INTEGER NOT NULL);").arg(s));
}

// Loads tables, fields, indexes and relations in one go. SQLite raises schema_version when the
// schema changes, also through another connection, so an equal number together with katalogGeladen
// means that nothing needs reading. A new load clears both collections and ends the life of every
// TabelleInfo pointer given out before.
void Verbindung::katalogPruefen()
{
    pruefeOffen();
    const int64_t sv = ganzzahl(QStringLiteral("PRAGMA schema_version"));
    if (katalogGeladen && sv == schemaVersion) return;
    if (sv != schemaVersion) ruhendeVerwerfen();
    katalog.clear();
    relationen.clear();
    const bool mitKatalog =
        ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='QZSysFelder'")) > 0;

    QStringList namen;
    {
        const QString sql = QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
            " AND name NOT LIKE 'QZSys%' ORDER BY rowid");
        sqlite3_stmt* st = vorbereiten(sql);
        Zuruecksetzen z(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            namen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) sqliteFehler(db, rc, sql);
    }
    // Catalogue rows by table and field (lower case).
    QHash<QString, FeldInfo> felder;
    std::vector<std::pair<QString, IndexInfo>> indizes;
    if (mitKatalog) {
        const QString sql = QStringLiteral(
            "SELECT Tabelle, Feld, Typ, Groesse, Attribute, LeerErlaubt, Pflicht, Vorgabe FROM QZSysFelder");
        sqlite3_stmt* st = vorbereiten(sql);
        Zuruecksetzen z(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            FeldInfo f;
            const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            f.typ = int16_t(sqlite3_column_int(st, 2));
            f.groesse = sqlite3_column_int(st, 3);
            f.attribute = sqlite3_column_int(st, 4);
            f.leerErlaubt = sqlite3_column_int(st, 5) != 0;
            f.pflicht = sqlite3_column_int(st, 6) != 0;
            f.vorgabe = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 7)));
            // The character \x01 keeps the two names apart: without it table "ab" with field "c"
            // and table "a" with field "bc" would share one key. Both parts are in lower case, as
            // in the lookup below.
            felder.insert(t.toLower() + QLatin1Char('\x01') + f.name.toLower(), f);
        }
        const QString sqlI = QStringLiteral(
            "SELECT Tabelle, Name, SqlName, Felder, Eindeutig, Primaer, OhneNull FROM QZSysIndizes ORDER BY rowid");
        sqlite3_stmt* si = vorbereiten(sqlI);
        Zuruecksetzen zi(si);
        while (sqlite3_step(si) == SQLITE_ROW) {
            IndexInfo ix;
            const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(si, 0)));
            ix.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(si, 1)));
            ix.sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(si, 2)));
            Index tmp;
            tmp.SetFields(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(si, 3))));
            ix.felder = tmp.FieldList();
            ix.eindeutig = sqlite3_column_int(si, 4) != 0;
            ix.primaer = sqlite3_column_int(si, 5) != 0;
            ix.ohneNull = sqlite3_column_int(si, 6) != 0;
            indizes.emplace_back(t.toLower(), ix);
        }
        const QString sqlR = QStringLiteral(
            "SELECT Name, Tabelle, FremdTabelle, Felder, FremdFelder, Attribute FROM QZSysRelationen ORDER BY rowid");
        sqlite3_stmt* sr = vorbereiten(sqlR);
        Zuruecksetzen zr(sr);
        while (sqlite3_step(sr) == SQLITE_ROW) {
            RelationInfo r;
            auto spalte = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sr, i))); };
            r.name = spalte(0);
            r.tabelle = spalte(1);
            r.fremdTabelle = spalte(2);
            r.felder = spalte(3).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            r.fremdFelder = spalte(4).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            r.attribute = sqlite3_column_int(sr, 5);
            relationen.push_back(r);
        }
    }

    // SQLite's own table definition leads, and the catalogue row only adds what it knows. A row
    // whose column is gone is ignored; a column without a row gets its type from the declaration.
    // The order of t.felder is that of table_info.
    for (const QString& name : std::as_const(namen)) {
        TabelleInfo t;
        t.name = name;
        const QString sql = QStringLiteral("PRAGMA table_info(") + quote(name) + QLatin1Char(')');
        sqlite3_stmt* st = vorbereiten(sql);
        {
            Zuruecksetzen z(st);
            int pkSpalten = 0, pkSpalte = -1;
            QString pkTyp;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString spalte = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                const QString dekl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
                const int pk = sqlite3_column_int(st, 5);
                if (pk > 0) {
                    ++pkSpalten;
                    pkSpalte = int(t.felder.size());
                    pkTyp = dekl;
                }
                auto it = felder.constFind(name.toLower() + QLatin1Char('\x01') + spalte.toLower());
                if (it != felder.constEnd()) {
                    FeldInfo f = it.value();
                    f.name = spalte;
                    t.felder.push_back(f);
                } else {
                    t.felder.push_back(feldAusDeklaration(spalte, dekl));
                }
            }
            // Follows SQLite's rule: a column stands for the rowid only if it is the sole primary
            // key and declared exactly INTEGER, so INT or a key over two columns leaves
            // rowidSpalte at its initial value.
            if (pkSpalten == 1 && pkTyp.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                t.rowidSpalte = pkSpalte;
        }
        // Taken out of the cache, as its text holds the table name and would add an entry per
        // table. The block above has to end first, because z still uses the statement.
        sqlite3_finalize(st);
        anweisungen.remove(sql);
        const QString key = name.toLower();
        for (const auto& [tab, ix] : indizes)
            if (tab == key) t.indizes.push_back(ix);
        // SQLite indexes the catalogue does not know (made by SQL statements).
        const QString sqlL = QStringLiteral("PRAGMA index_list(") + quote(name) + QLatin1Char(')');
        sqlite3_stmt* sl = vorbereiten(sqlL);
        std::vector<std::pair<QString, bool>> fremde;
        {
            Zuruecksetzen z(sl);
            // Column 1 of index_list is the name, column 2 the unique flag. The catalogue's
            // SqlName decides what is known. Indexes that SQLite made itself for a PRIMARY KEY or
            // UNIQUE clause turn up here as well.
            while (sqlite3_step(sl) == SQLITE_ROW) {
                const QString ixName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sl, 1)));
                const bool eindeutig = sqlite3_column_int(sl, 2) != 0;
                bool bekannt = false;
                for (const auto& ix : t.indizes)
                    if (ix.sqlName == ixName) bekannt = true;
                if (!bekannt) fremde.emplace_back(ixName, eindeutig);
            }
        }
        sqlite3_finalize(sl);
        anweisungen.remove(sqlL);
        for (const auto& [ixName, eindeutig] : fremde) {
            IndexInfo ix;
            ix.name = ixName;
            ix.sqlName = ixName;
            ix.eindeutig = eindeutig;
            ix.ausKatalog = false;
            const QString sqlX = QStringLiteral("PRAGMA index_xinfo(") + quote(ixName) + QLatin1Char(')');
            sqlite3_stmt* sx = vorbereiten(sqlX);
            {
                Zuruecksetzen z(sx);
                while (sqlite3_step(sx) == SQLITE_ROW) {
                    // Column 5 is 0 for columns that SQLite appends to an index on its own, such
                    // as the rowid. Column 1 is negative for the rowid and for an expression,
                    // which have no field name to list.
                    if (sqlite3_column_int(sx, 5) == 0 || sqlite3_column_int(sx, 1) < 0) continue;  // key columns only
                    ix.felder.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sx, 2))),
                                         sqlite3_column_int(sx, 3) != 0});
                }
            }
            sqlite3_finalize(sx);
            anweisungen.remove(sqlX);
            t.indizes.push_back(ix);
        }
        katalog[key] = std::move(t);
    }
    // sv was read at the start, so a schema change made during the load leaves a different number
    // and the next call loads again. An exception on the way skips both lines, so a half-filled
    // catalogue is not taken for a complete one.
    schemaVersion = sv;
    katalogGeladen = true;
}

const TabelleInfo* Verbindung::tabelle(const QString& name)
{
    katalogPruefen();
    auto it = katalog.find(name.toLower());
    return it == katalog.end() ? nullptr : &it->second;
}

const TabelleInfo& Verbindung::tabelleOderFehler(const QString& name)
{
    const TabelleInfo* t = tabelle(name);
    if (!t) wirf(N::TabelleFehlt, QLatin1Char('\'') + name + QLatin1Char('\''));
    return *t;
}

// ----- schema changes -------------------------------------------------------------------------

QString Verbindung::spaltenDefinition(const FeldInfo& f, bool alsRowid) const
{
    // The counter column is SQLite's rowid. It gets no rule, since SQLite accepts only integers
    // there; AUTOINCREMENT keeps it from giving a number again after its row is deleted.
    if (alsRowid) return quote(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString s = quote(f.name) + QLatin1Char(' ') + deklarierterTyp(f);
    if (f.typ == dbText || f.typ == dbMemo) s += QStringLiteral(" COLLATE JETTEXT");
    s += spaltenRegeln(f, RegelnFassung);
    const QString vorgabe = vorgabeSql(f.vorgabe);
    if (f.typ == dbBoolean) {
        // A Yes/No field holds True or False, False unless said otherwise; a statement that writes
        // Null into it writes the default instead.
        s += QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT ") + (vorgabe.isEmpty() ? QStringLiteral("0") : vorgabe);
        return s;
    }
    if (!vorgabe.isEmpty()) s += QStringLiteral(" DEFAULT ") + vorgabe;
    return s;
}

namespace {

// The rules of a column's values as the layer has written them: forms 1 to 3 are found in files
// of earlier versions, RegelnFassung is written today. Forms 2 and 3 mean the same as form 1 and
// only cost SQLite less per written row; form 4 also refuses a date that is no calendar date.
QString typregelnInFassung(const FeldInfo& f, int fassung)
{
    // The texts must stay exactly as they are, letter by letter: regelnErneuern finds the rules of
    // earlier forms in the stored definition by comparing this text. A changed rule therefore
    // needs a new form number, not an edit of an old branch.
    const QString c = quote(f.name);
    const QString typName = quote(QStringLiteral("qz3464 ") + f.name), bereichName = quote(QStringLiteral("qz3349 ") + f.name);
    QString bereich;
    switch (f.typ) {
    case dbBoolean: bereich = QStringLiteral("%1 BETWEEN -1 AND 1"); break;
    case dbInteger: bereich = QStringLiteral("%1 BETWEEN -32768 AND 32767"); break;
    case dbLong: bereich = QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647"); break;
    case dbCurrency: bereich = QStringLiteral("%1 BETWEEN -900000000000 AND 900000000000"); break;
    case dbSingle: bereich = QStringLiteral("abs(%1) <= 3.4028234663852886e38"); break;
    case dbDouble: break;
    case dbDate:
        // "yyyy-mm-dd" with or without a time; the year has four digits and is 100 or later. Since
        // form 3 the range rule tests the usual date first, so that the unanchored pattern (which
        // tries every position of the text) only runs for a text that is no such date. Since form 4
        // the date must be one of the calendar ("2024-02-30" and "2024-13-01" are none): month 01
        // to 12, a day from 01 to 28 at once, a later day only when the calendar, counted from the
        // day number, gives the same date back.
        if (fassung < 3)
            return QStringLiteral(" CONSTRAINT %1 CHECK (%3 IS NULL OR typeof(%3) <> 'text' OR %3 NOT GLOB '*[0-9]-[0-9][0-9]-[0-9][0-9]*'"
                                  " OR (%3 GLOB '[0-9][0-9][0-9][0-9]-*' AND %3 >= '0100'))"
                                  " CONSTRAINT %2 CHECK (%3 IS NULL OR (typeof(%3) = 'text'"
                                  " AND %3 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'))")
                .arg(bereichName, typName, c);
        if (fassung == 3)
            return QStringLiteral(" CONSTRAINT %1 CHECK (%3 IS NULL OR typeof(%3) <> 'text'"
                                  " OR (%3 GLOB '[0-9][0-9][0-9][0-9]-*' AND %3 >= '0100')"
                                  " OR %3 NOT GLOB '*[0-9]-[0-9][0-9]-[0-9][0-9]*')"
                                  " CONSTRAINT %2 CHECK (%3 IS NULL OR (typeof(%3) = 'text'"
                                  " AND %3 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'))")
                .arg(bereichName, typName, c);
        // Worked through: "2024-02-30" passes the pattern and the month; its day is above 28,
        // date() gives "2024-03-01", and the type rule refuses it, while "2024-02-29" comes back
        // unchanged. "0099-12-31" fails the range rule, being less than '0100' yet looking like a
        // date. "abc" looks like none, passes the range rule and fails the type rule.
        return QStringLiteral(" CONSTRAINT %1 CHECK (%3 IS NULL OR typeof(%3) <> 'text'"
                              " OR (%3 GLOB '[0-9][0-9][0-9][0-9]-*' AND %3 >= '0100')"
                              " OR %3 NOT GLOB '*[0-9]-[0-9][0-9]-[0-9][0-9]*')"
                              " CONSTRAINT %2 CHECK (%3 IS NULL OR (typeof(%3) = 'text'"
                              " AND %3 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'"
                              " AND substr(%3, 6, 2) BETWEEN '01' AND '12'"
                              " AND (substr(%3, 9, 2) BETWEEN '01' AND '28'"
                              " OR date(substr(%3, 1, 10), '+0 days') IS substr(%3, 1, 10))))")
            .arg(bereichName, typName, c);
    default: return {};
    }
    QString r;
    if (fassung == 1) {
        // A list of three constants: SQLite tests it through a temporary index that every
        // statement writing the column builds anew.
        r = QStringLiteral(" CONSTRAINT %1 CHECK (typeof(%2) IN ('null', 'integer', 'real'))").arg(typName, c);
    } else if (fassung == 2) {
        r = QStringLiteral(" CONSTRAINT %1 CHECK (typeof(%2) NOT IN ('text', 'blob'))").arg(typName, c);
    } else {
        // No text and no blob, without a function call: the column has a numeric affinity, which
        // leaves '' a text, and every number sorts before every text, every text from '' on
        // sorts after it, and a blob after all texts; Null gives Null and passes.
        r = QStringLiteral(" CONSTRAINT %1 CHECK (%2 < '')").arg(typName, c);
    }
    // Null passes. For an Integer field Menge the rule reads: Menge IS NULL OR Menge BETWEEN
    // -32768 AND 32767.
    if (!bereich.isEmpty())
        r += QStringLiteral(" CONSTRAINT %1 CHECK (%2 IS NULL OR ").arg(bereichName, c) + bereich.arg(c) + QLatin1Char(')');
    return r;
}

}  // namespace

// All rules of a column, as spaltenDefinition writes them in today's form and regelnErneuern needs
// them in the earlier ones. A text size of 0 counts as 255. The two length rules agree on Null,
// since a CHECK that gives Null passes.
QString spaltenRegeln(const FeldInfo& f, int fassung)
{
    QString s;
    if (f.typ == dbText) {
        const int groesse = f.groesse > 0 ? f.groesse : 255;
        // Since form 3 a Null is let through before the characters are counted.
        const QString regel = fassung < 3 ? QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                                          : QStringLiteral(" CONSTRAINT %1 CHECK (%2 IS NULL OR length(%2) <= %3)");
        s = regel.arg(quote(QStringLiteral("qz3163 ") + f.name), quote(f.name)).arg(groesse);
    }
    return s + typregelnInFassung(f, fassung);
}

QString typregeln(const FeldInfo& f)
{
    return typregelnInFassung(f, RegelnFassung);
}

QString Verbindung::tabellenSql(const QString& name)
{
    RohWert n;
    n.typ = SQLITE_TEXT;
    n.text = name.toUtf8();
    sqlite3_stmt* st = vorbereiten(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    Zuruecksetzen z(st);
    n.binden(st, 1);
    return sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
}

// Brings the rules of older files up to date in two steps: regelnErneuern rewrites rules of an
// earlier form in place, then tables that lack a type rule are rebuilt. The result counts only the
// rebuilt ones. The table names are gathered first, because a rebuild loads katalog anew and would
// break the loop over it.
int Verbindung::typregelnErgaenzen()
{
    try {
        regelnErneuern();
    } catch (const Fehler&) {
        // Rolled back: the rules of the earlier form stay and are rewritten at a later opening.
    }
    katalogPruefen();
    std::vector<QString> namen;
    for (const auto& eintrag : katalog) {
        const auto& t = eintrag.second;
        const QString sql = tabellenSql(t.name);
        bool fehlt = false;
        for (size_t i = 0; i < t.felder.size() && !fehlt; ++i)
            if (int(i) != t.rowidSpalte && !typregeln(t.felder[i]).isEmpty())
                fehlt = !sql.contains(QStringLiteral("qz3464 ") + t.felder[i].name);
        if (fehlt) namen.push_back(t.name);
    }
    int umgebaut = 0;
    for (const QString& name : namen) {
        // Each table on its own: one whose rows break a rule stays as it is, with every row.
        Schreibvorgang w(*this);
        try {
            tabelleNeuAufbauen(name);
            w.abschliessen();
            ++umgebaut;
        } catch (const Fehler& e) {
            // These two errors are taken to mean that existing rows do not fit the rules. w was
            // not completed, so its destructor undoes the attempt at the end of this turn; any
            // other error ends the whole run.
            if (e.Nummer != N::TypenUnvertraeglich && e.Nummer != N::NumerischerUeberlauf) throw;
        }
        katalogVerwerfen();
    }
    return umgebaut;
}

// Compares each table's stored definition with the texts of earlier forms, writes the new text in
// place and checks the rows. Returns the number of definitions that changed; a file already up to
// date returns 0 before any transaction begins.
int Verbindung::regelnErneuern()
{
    katalogPruefen();
    struct Aenderung {
        QString name, alt, neu;
    };
    std::vector<Aenderung> aenderungen;
    for (const auto& eintrag : katalog) {
        const TabelleInfo& t = eintrag.second;
        const QString alt = tabellenSql(t.name);
        // Only a definition with a rule of an earlier form is looked at field by field.
        static const QLatin1String frueher[] = {QLatin1String("IN ('null', 'integer', 'real'))"),
                                                QLatin1String("NOT IN ('text', 'blob'))"), QLatin1String("CHECK (length("),
                                                QLatin1String("[0-9][0-9]*' OR ("), QLatin1String("-[0-3][0-9]*'))")};
        if (std::none_of(std::begin(frueher), std::end(frueher), [&](QLatin1String f) { return alt.contains(f); })) continue;
        QString neu = alt;
        for (size_t i = 0; i < t.felder.size(); ++i) {
            if (int(i) == t.rowidSpalte) continue;
            const QString heute = spaltenRegeln(t.felder[i], RegelnFassung);
            for (int fassung = 1; fassung < RegelnFassung; ++fassung) {
                const QString frueher = spaltenRegeln(t.felder[i], fassung);
                // replace() acts only if the whole rule of the field, with its name and size,
                // stands in the definition. Where two earlier forms share a text, as with a Text
                // field, the first turn replaces it and the second finds nothing.
                if (!frueher.isEmpty() && frueher != heute) neu.replace(frueher, heute);
            }
        }
        if (neu != alt) aenderungen.push_back({t.name, alt, neu});
    }
    if (aenderungen.empty()) return 0;

    // The rules are only text in the stored definition, and the rows keep to both forms (the check
    // of each table below makes sure of it): the rows and the file's format stay as they are and
    // the definition is rewritten in place (writable schema, a new schema version so that every
    // connection reads it anew), inside one write transaction, so that a crash leaves the file
    // with the old definitions or the new ones.
    auto definitionSchreiben = [this](const QString& name, const QString& sql) {
        // SQLite notices an edit of sqlite_master only through the version number: without raising
        // it, connections would go on checking the old rules. writable_schema is on just for this
        // UPDATE and goes off again in both outcomes.
        const int64_t version = ganzzahl(QStringLiteral("PRAGMA schema_version"));
        ausfuehren(QStringLiteral("PRAGMA writable_schema = ON"));
        try {
            RohWert s, n;
            s.typ = n.typ = SQLITE_TEXT;
            s.text = sql.toUtf8();
            n.text = name.toUtf8();
            einzelnAusfuehren(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"), {s, n});
            ausfuehren(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        } catch (...) {
            // Called directly, so that a second failure cannot replace the exception on its way.
            sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
            throw;
        }
        ausfuehren(QStringLiteral("PRAGMA writable_schema = OFF"));
    };
    // The table as SQLite reads it now: its definition parses and every row keeps to its rules.
    auto tabelleIntakt = [this](const QString& name) {
        // A definition that does not parse already fails in prepare. Otherwise integrity_check
        // also tests the CHECK rules and gives one row "ok" if it finds nothing, so the first row
        // is enough. Prepared outside the cache, as a failure here is an answer and not an error.
        const QString sql = QStringLiteral("PRAGMA integrity_check(") + quote(name) + QLatin1Char(')');
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        const bool ok = sqlite3_step(st) == SQLITE_ROW
                        && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        return ok;
    };
    int geaendert = 0;
    Schreibvorgang w(*this);
    for (const Aenderung& a : aenderungen) {
        definitionSchreiben(a.name, a.neu);
        if (tabelleIntakt(a.name)) {
            ++geaendert;
        } else {
            // A table whose rows break its rules (written while they were not checked) keeps its
            // definition as it was.
            definitionSchreiben(a.name, a.alt);
        }
    }
    w.abschliessen();
    katalogVerwerfen();
    return geaendert;
}

// One row per table and field; INSERT OR REPLACE makes a repeated call an update.
// katalogTabellenAnlegen must have run for the schema, and the caller discards the loaded
// catalogue afterwards, which this method does not do.
void Verbindung::feldZeileSchreiben(const QString& tabelle, const FeldInfo& f, int position, const QString& schema)
{
    std::vector<RohWert> p(9);
    auto txt = [](const QString& s) { RohWert r; r.typ = SQLITE_TEXT; r.text = s.toUtf8(); return r; };
    auto zahl = [](int64_t i) { RohWert r; r.typ = SQLITE_INTEGER; r.i = i; return r; };
    p[0] = txt(tabelle);
    p[1] = txt(f.name);
    p[2] = zahl(position);
    p[3] = zahl(f.typ);
    p[4] = zahl(f.typ == dbText ? (f.groesse > 0 ? f.groesse : 255) : f.groesse);
    p[5] = zahl(f.attribute);
    p[6] = zahl(f.leerErlaubt ? 1 : 0);
    p[7] = zahl(f.pflicht ? 1 : 0);
    p[8] = txt(f.vorgabe);
    einzelnAusfuehren(QStringLiteral("INSERT OR REPLACE INTO %1.QZSysFelder(Tabelle, Feld, Position, Typ, Groesse, Attribute,"
                                     " LeerErlaubt, Pflicht, Vorgabe) VALUES (?,?,?,?,?,?,?,?,?)")
                          .arg(schema.isEmpty() ? QStringLiteral("main") : schema),
                      p);
}

namespace {

bool gueltigerTyp(int16_t t)
{
    switch (t) {
    case dbBoolean: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble: case dbDate:
    case dbText: case dbMemo: return true;
    default: return false;
    }
}

// The size is limited as in TableDef::AppendField, so that a definition filled by hand, where
// SetSize takes any number, stores 1 to 255 for text and 0 otherwise.
FeldInfo feldInfoAus(const Field& f)
{
    FeldInfo i;
    i.name = f.Name();
    i.typ = f.Type();
    i.groesse = f.Type() == dbText ? (f.Size() > 0 ? std::min(f.Size(), 255) : 255) : 0;
    i.attribute = f.Attributes();
    i.leerErlaubt = f.AllowZeroLength();
    i.pflicht = f.Required();
    i.vorgabe = f.DefaultValue();
    return i;
}

void feldPruefen(const FeldInfo& f)
{
    if (f.name.trimmed().isEmpty()) wirf(N::UngueltigesArgument, QStringLiteral("Feld ohne Namen"));
    if (!gueltigerTyp(f.typ)) throw Fehler(3259, QStringLiteral("Ungültiger Felddatentyp (%1) für Feld %2.").arg(f.typ).arg(f.name));
    if ((f.attribute & dbAutoIncrField) && f.typ != dbLong)
        throw Fehler(3259, QStringLiteral("Ein Zählerfeld muss vom Typ Long sein: %1.").arg(f.name));
}

// Counterpart of Index::SetFields, which katalogPruefen uses to read it back: Name ascending and
// Datum descending give "+Name;-Datum".
QString indexFelderText(const std::vector<IndexFeld>& felder)
{
    QStringList t;
    for (const auto& f : felder) t << (f.Descending ? QStringLiteral("-") : QStringLiteral("+")) + f.Name;
    return t.join(QLatin1Char(';'));
}

}  // namespace

// The checks come first, before the write lock is taken. Then table, catalogue rows, triggers and
// indexes are made in one write, so an error in the last index also takes the table back.
void Verbindung::tabelleAnlegen(const TableDef& td)
{
    pruefeOffen();
    const QString name = td.Name().trimmed();
    if (name.isEmpty()) wirf(N::UngueltigesArgument, QStringLiteral("Tabelle ohne Namen"));
    if (name.startsWith(QLatin1String("QZSys"), Qt::CaseInsensitive) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        wirf(N::UngueltigesArgument, QStringLiteral("Reservierter Tabellenname: ") + name);
    if (tabelle(name)) wirf(N::TabelleExistiert, QLatin1Char('\'') + name + QLatin1Char('\''));
    if (td.Fields().empty()) throw Fehler(3264, QStringLiteral("Kein Feld definiert: ") + name);
    std::vector<FeldInfo> felder;
    int rowid = -1;
    for (const auto& f : td.Fields()) {
        FeldInfo fi = feldInfoAus(f);
        feldPruefen(fi);
        for (const auto& g : felder)
            if (gleicherName(g.name, fi.name))
                wirf(N::FeldMehrfachDefiniert, QStringLiteral("Feld %1 in Tabelle %2").arg(fi.name, name));
        // The first counter becomes the rowid column; a further one is filled by a trigger. With
        // counters at positions 0 and 3, rowid is 0 and field 3 gets the trigger.
        if ((fi.attribute & dbAutoIncrField) && rowid < 0) rowid = int(felder.size());
        felder.push_back(fi);
    }
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    QStringList defs;
    for (size_t i = 0; i < felder.size(); ++i) defs << spaltenDefinition(felder[i], int(i) == rowid);
    ausfuehren(QStringLiteral("CREATE TABLE ") + quote(name) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // A table dropped by plain SQL may have left catalogue rows under this name, which would
    // otherwise describe the new table's columns.
    einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysFelder WHERE Tabelle = ?"), {[&] { RohWert r; r.typ = SQLITE_TEXT; r.text = name.toUtf8(); return r; }()});
    einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysIndizes WHERE Tabelle = ?"), {[&] { RohWert r; r.typ = SQLITE_TEXT; r.text = name.toUtf8(); return r; }()});
    for (size_t i = 0; i < felder.size(); ++i) {
        feldZeileSchreiben(name, felder[i], int(i));
        if ((felder[i].attribute & dbAutoIncrField) && int(i) != rowid) zaehlerAusloeserErzeugen(name, felder[i].name);
    }
    // indexAnlegen looks the table up, so the catalogue has to be read again with the rows just
    // written. Each call there opens its own Schreibvorgang, which is a savepoint inside this one.
    katalogVerwerfen();
    for (const auto& ix : td.Indexes()) indexAnlegen(name, ix);
    w.abschliessen();
    katalogVerwerfen();
}

// Acts if a row comes without a number: values 3 and 7 give 8, an empty table gives 1, and a
// number supplied by the statement stays. Unlike AUTOINCREMENT it gives the highest number again
// once that row is deleted.
void Verbindung::zaehlerAusloeserErzeugen(const QString& tab, const QString& feld)
{
    ausfuehren(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                              "UPDATE %2 SET %3 = (SELECT coalesce(max(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                   .arg(quote(QStringLiteral("qzzaehler ") + tab + QLatin1Char(' ') + feld), quote(tab), quote(feld)));
}

void Verbindung::feldAnhaengen(const QString& tab, const FeldInfo& fi)
{
    const TabelleInfo& t = tabelleOderFehler(tab);
    feldPruefen(fi);
    if (t.feld(fi.name) >= 0) wirf(N::FeldMehrfachDefiniert, QStringLiteral("Feld %1 in Tabelle %2").arg(fi.name, t.name));
    // Copied before the write: t points into the catalogue, which the rebuild below loads anew.
    const QString tabName = t.name;
    const int position = int(t.felder.size());
    const std::vector<FeldInfo> bisher = t.felder;
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    FeldInfo ohneVorgabe = fi;
    // SQLite's ADD COLUMN takes no default in parentheses, the form of an expression. Such a
    // default is left out here, stored in the catalogue row, and comes into the definition through
    // the rebuild at the end; the rows already present do not get its value.
    const bool vorgabeKonstant = !vorgabeSql(fi.vorgabe).startsWith(QLatin1Char('('));
    if (!vorgabeKonstant) ohneVorgabe.vorgabe.clear();
    ausfuehren(QStringLiteral("ALTER TABLE ") + quote(tabName) + QStringLiteral(" ADD COLUMN ") + spaltenDefinition(ohneVorgabe, false));
    // A table known only from SQLite gets its catalogue rows now.
    for (size_t i = 0; i < bisher.size(); ++i) feldZeileSchreiben(tabName, bisher[i], int(i));
    feldZeileSchreiben(tabName, fi, position);
    if (fi.attribute & dbAutoIncrField) {
        zaehlerAusloeserErzeugen(tabName, fi.name);
        ausfuehren(QStringLiteral("UPDATE %1 SET %2 = rowid").arg(quote(tabName), quote(fi.name)));
    }
    katalogVerwerfen();
    if (!vorgabeKonstant) tabelleNeuAufbauen(tabName);
    w.abschliessen();
    katalogVerwerfen();
}

// The two flags are changed in the catalogue row alone; the default also stands in SQLite's
// definition, so a change of its SQL form costs a rebuild of the whole table.
void Verbindung::feldEigenschaftSetzen(const QString& tab, const FeldInfo& fi)
{
    const TabelleInfo& t = tabelleOderFehler(tab);
    const int nr = t.feld(fi.name);
    if (nr < 0) wirf(N::ElementNichtGefunden, fi.name);
    const FeldInfo alt = t.felder[size_t(nr)];
    const bool neuerAufbau = vorgabeSql(alt.vorgabe) != vorgabeSql(fi.vorgabe);
    if (alt.leerErlaubt == fi.leerErlaubt && alt.pflicht == fi.pflicht && alt.vorgabe == fi.vorgabe) return;
    const QString tabName = t.name;
    const std::vector<FeldInfo> felder = t.felder;
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    // All fields are written, not just the changed one, so that a table known from SQLite alone
    // has a complete set of rows before the rebuild reads them.
    for (size_t i = 0; i < felder.size(); ++i) {
        FeldInfo f = felder[i];
        if (int(i) == nr) {
            f.leerErlaubt = fi.leerErlaubt;
            f.pflicht = fi.pflicht;
            f.vorgabe = fi.vorgabe;
        }
        feldZeileSchreiben(tabName, f, int(i));
    }
    katalogVerwerfen();
    if (neuerAufbau) tabelleNeuAufbauen(tabName);
    w.abschliessen();
    katalogVerwerfen();
}

void Verbindung::indexAnlegen(const QString& tab, const Index& ix)
{
    const TabelleInfo& t = tabelleOderFehler(tab);
    if (ix.Name.trimmed().isEmpty()) wirf(N::UngueltigesArgument, QStringLiteral("Index ohne Namen"));
    if (t.index(ix.Name)) wirf(N::ObjektExistiert, QStringLiteral("Index %1 in Tabelle %2").arg(ix.Name, t.name));
    if (ix.FieldList().empty()) throw Fehler(3264, QStringLiteral("Der Index %1 hat keine Felder.").arg(ix.Name));
    IndexInfo info;
    info.name = ix.Name;
    info.eindeutig = ix.Unique || ix.Primary;
    info.primaer = ix.Primary;
    info.ohneNull = ix.IgnoreNulls;
    for (const auto& f : ix.FieldList()) {
        const int nr = t.feld(f.Name);
        if (nr < 0) wirf(N::ElementNichtGefunden, QStringLiteral("Feld %1 des Index %2").arg(f.Name, ix.Name));
        info.felder.push_back({t.felder[size_t(nr)].name, f.Descending});
    }
    if (info.primaer)
        for (const auto& andere : t.indizes)
            if (andere.primaer) throw Fehler(3283, QStringLiteral("Ein Primärschlüssel ist bereits vorhanden: ") + andere.name);
    // SQLite names indexes per file; the layer's names are per table.
    QString basis = t.name + QLatin1Char('.') + ix.Name;
    info.sqlName = basis;
    // Index Name on table Kunden becomes Kunden.Name; if any object of the file already has that
    // name, Kunden.Name#2, then #3 and so on. The name found is kept in the catalogue as SqlName.
    for (int n = 2; ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                             {[&] { RohWert r; r.typ = SQLITE_TEXT; r.text = info.sqlName.toUtf8(); return r; }()}) > 0;
         ++n)
        info.sqlName = basis + QLatin1Char('#') + QString::number(n);
    const QString tabName = t.name;
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    QStringList spalten;
    for (const auto& f : info.felder) spalten << quote(f.Name) + (f.Descending ? QStringLiteral(" DESC") : QString());
    // A unique index fails if the rows hold duplicates, and w then takes everything back.
    // IgnoreNulls goes into the catalogue row alone; in SQLite, Nulls in a unique index do not
    // count as equal.
    ausfuehren(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(info.eindeutig ? QStringLiteral("UNIQUE ") : QString(), quote(info.sqlName), quote(tabName),
                        spalten.join(QStringLiteral(", "))));
    auto txt = [](const QString& s) { RohWert r; r.typ = SQLITE_TEXT; r.text = s.toUtf8(); return r; };
    auto zahl = [](int64_t i) { RohWert r; r.typ = SQLITE_INTEGER; r.i = i; return r; };
    einzelnAusfuehren(QStringLiteral("INSERT OR REPLACE INTO QZSysIndizes(Tabelle, Name, SqlName, Felder, Eindeutig, Primaer,"
                                     " OhneNull) VALUES (?,?,?,?,?,?,?)"),
                      {txt(tabName), txt(info.name), txt(info.sqlName), txt(indexFelderText(info.felder)),
                       zahl(info.eindeutig), zahl(info.primaer), zahl(info.ohneNull)});
    w.abschliessen();
    katalogVerwerfen();
}

void Verbindung::indexLoeschen(const QString& tab, const QString& name)
{
    const TabelleInfo& t = tabelleOderFehler(tab);
    const IndexInfo* ix = t.index(name);
    if (!ix) wirf(N::ElementNichtGefunden, QStringLiteral("Index ") + name);
    const QString sqlName = ix->sqlName, ixName = ix->name, tabName = t.name;
    Schreibvorgang w(*this);
    // IF EXISTS lets the catalogue row go even when the index itself was already dropped by SQL.
    ausfuehren(QStringLiteral("DROP INDEX IF EXISTS ") + quote(sqlName));
    auto txt = [](const QString& s) { RohWert r; r.typ = SQLITE_TEXT; r.text = s.toUtf8(); return r; };
    if (ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='QZSysIndizes'")) > 0)
        einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysIndizes WHERE Tabelle = ? AND Name = ?"), {txt(tabName), txt(ixName)});
    w.abschliessen();
    katalogVerwerfen();
}

void Verbindung::tabelleLoeschen(const QString& name)
{
    const TabelleInfo& t = tabelleOderFehler(name);
    const QString tabName = t.name;
    for (const auto& r : relationen)
        if (gleicherName(r.tabelle, tabName) || gleicherName(r.fremdTabelle, tabName))
            throw Fehler(3303, QStringLiteral("Die Tabelle %1 ist Teil der Beziehung %2 und kann nicht gelöscht werden.")
                                   .arg(tabName, r.name));
    Schreibvorgang w(*this);
    // SQLite drops the table's indexes and triggers with it; only the catalogue rows are left to
    // remove.
    ausfuehren(QStringLiteral("DROP TABLE ") + quote(tabName));
    auto txt = [](const QString& s) { RohWert r; r.typ = SQLITE_TEXT; r.text = s.toUtf8(); return r; };
    if (ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='QZSysFelder'")) > 0) {
        einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysFelder WHERE Tabelle = ?"), {txt(tabName)});
        einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysIndizes WHERE Tabelle = ?"), {txt(tabName)});
    }
    w.abschliessen();
    katalogVerwerfen();
}

void Verbindung::indexSqlErzeugen(const TabelleInfo& t, const IndexInfo& ix)
{
    QStringList spalten;
    for (const auto& f : ix.felder) spalten << quote(f.Name) + (f.Descending ? QStringLiteral(" DESC") : QString());
    ausfuehren(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.eindeutig ? QStringLiteral("UNIQUE ") : QString(), quote(ix.sqlName), quote(t.name),
                        spalten.join(QStringLiteral(", "))));
}

// ausdruecke maps a field name to the SQL expression that fills it; a field without an entry is
// copied as it is. The new definition comes from the catalogue rows, so a caller that changes a
// field writes them first. The rules of the new table test each copied row, and one that breaks
// them makes the copy fail, leaving the undoing to the caller's Schreibvorgang.
void Verbindung::tabelleNeuAufbauen(const QString& tab, const QHash<QString, QString>& ausdruecke)
{
    // Table definitions cannot change a column in place: the table is made anew from the
    // catalogue and its rows (with their row ids) are copied over, inside the caller's write.
    katalogVerwerfen();
    const TabelleInfo t = tabelleOderFehler(tab);
    std::vector<RelationInfo> betroffen;
    for (const auto& r : relationen)
        if (gleicherName(r.tabelle, t.name) || gleicherName(r.fremdTabelle, t.name)) betroffen.push_back(r);
    // The relation's triggers on the other table name this one. Between DROP and RENAME it does
    // not exist, and SQLite can refuse a rename while a trigger refers to a missing table. They
    // are made again at the end from the saved relations.
    for (const auto& r : betroffen) relationsAusloeserLoeschen(r);
    const QString neu = QStringLiteral("qz_neu_") + t.name;
    QStringList defs, spalten, werte;
    for (size_t i = 0; i < t.felder.size(); ++i) {
        defs << spaltenDefinition(t.felder[i], int(i) == t.rowidSpalte);
        spalten << quote(t.felder[i].name);
        werte << ausdruecke.value(t.felder[i].name, quote(t.felder[i].name));
    }
    ausfuehren(QStringLiteral("DROP TABLE IF EXISTS ") + quote(neu));
    ausfuehren(QStringLiteral("CREATE TABLE ") + quote(neu) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const QString liste = spalten.join(QStringLiteral(", ")), quelle = werte.join(QStringLiteral(", "));
    // Recordsets find rows by rowid, so the ids must survive the copy. A counter column is the
    // rowid itself and carries it over; without one, rowid is named explicitly.
    if (t.rowidSpalte >= 0)
        ausfuehren(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4").arg(quote(neu), liste, quelle, quote(t.name)));
    else
        ausfuehren(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4").arg(quote(neu), liste, quelle, quote(t.name)));
    // Dropping the old table frees its index names, which are unique in the file, so the indexes
    // can only be made after this. The counter triggers also follow the copy and therefore do not
    // number copied Nulls.
    ausfuehren(QStringLiteral("DROP TABLE ") + quote(t.name));
    ausfuehren(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(neu), quote(t.name)));
    for (const auto& ix : t.indizes) indexSqlErzeugen(t, ix);
    for (size_t i = 0; i < t.felder.size(); ++i)
        if ((t.felder[i].attribute & dbAutoIncrField) && int(i) != t.rowidSpalte) zaehlerAusloeserErzeugen(t.name, t.felder[i].name);
    for (const auto& r : betroffen) relationsAusloeserErzeugen(r);
    katalogVerwerfen();
}

// Finds tables in which a Yes/No column still lacks NOT NULL and rebuilds them with today's column
// definition; their Nulls become 0 on the way. Returns the number of tables rebuilt.
int Verbindung::jaNeinFelderFestlegen()
{
    katalogPruefen();
    QStringList offen;
    for (const auto& [schluessel, t] : katalog) {
        (void)schluessel;
        bool mitJaNein = false;
        for (const auto& f : t.felder) mitJaNein = mitJaNein || f.typ == dbBoolean;
        if (!mitJaNein) continue;
        // Column name → NOT NULL, as SQLite keeps the table's definition.
        QHash<QString, bool> pflicht;
        const QString sql = QStringLiteral("PRAGMA main.table_info(%1)").arg(quote(t.name));
        sqlite3_stmt* st = vorbereiten(sql);
        {
            Zuruecksetzen z(st);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                pflicht.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower(),
                               sqlite3_column_int(st, 3) != 0);
            if (rc != SQLITE_DONE) sqliteFehler(db, rc, sql);
        }
        anweisungen.remove(sql);
        sqlite3_finalize(st);
        // A column missing from the map counts as NOT NULL and asks for no rebuild. One open
        // column is enough, hence the break: each table is listed once.
        for (const auto& f : t.felder)
            if (f.typ == dbBoolean && !pflicht.value(f.name.toLower(), true)) {
                offen << t.name;
                break;
            }
    }
    if (offen.isEmpty()) return 0;
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    for (const QString& name : std::as_const(offen)) {
        katalogVerwerfen();
        const std::vector<FeldInfo> felder = tabelleOderFehler(name).felder;
        // A table known only from SQLite gets its catalogue rows, so that it is built from them.
        for (size_t i = 0; i < felder.size(); ++i) feldZeileSchreiben(name, felder[i], int(i));
        // Without the coalesce, ON CONFLICT REPLACE would put the column's default in place of an
        // old Null, and that default may be True.
        QHash<QString, QString> ausdruecke;
        for (const auto& f : felder)
            if (f.typ == dbBoolean)
                ausdruecke.insert(f.name, QStringLiteral("coalesce(%1, 0)").arg(quote(f.name)));
        tabelleNeuAufbauen(name, ausdruecke);
    }
    w.abschliessen();
    katalogVerwerfen();
    return int(offen.size());
}

// Changes the catalogue row and rebuilds the table with an expression that converts the old
// values. Unusable text is counted before the write begins; a number outside the new type's range
// fails against the rules during the copy, and the write is undone.
void Verbindung::feldAendern(const QString& tab, const QString& feld, int16_t typ, int32_t groesse)
{
    const TabelleInfo t = tabelleOderFehler(tab);
    const int nr = t.feld(feld);
    if (nr < 0) wirf(N::ElementNichtGefunden, QStringLiteral("Feld '%1' in Tabelle '%2'").arg(feld, t.name));
    if (int(nr) == t.rowidSpalte) wirf(N::UngueltigeOperation, QStringLiteral("Ein Zählerfeld bleibt, wie es ist: ") + feld);
    FeldInfo neu = t.felder[size_t(nr)];
    const FeldInfo alt = neu;
    neu.typ = typ;
    neu.groesse = typ == dbText ? (groesse > 0 ? std::min(groesse, 255) : 255) : 0;
    // A field that stops being Long loses the counter attribute, or feldPruefen would refuse it.
    if (typ != dbLong) neu.attribute &= ~dbAutoIncrField;
    if (typ == dbText || typ == dbMemo) neu.leerErlaubt = alt.typ == dbText || alt.typ == dbMemo ? alt.leerErlaubt : true;
    feldPruefen(neu);
    if (neu.typ == alt.typ && neu.groesse == alt.groesse) return;
    const QString c = quote(alt.name), T = quote(t.name);
    const bool alsText = typ == dbText || typ == dbMemo;
    const bool warText = alt.typ == dbText || alt.typ == dbMemo;
    // With a date as target, or from text to text, the column is copied as it is and the rules
    // decide: a text longer than the new size makes the copy fail.
    QString ausdruck = c;
    if (alsText && !warText) {
        // A number becomes the text the program writes for it everywhere (CStr: "2,5", a whole
        // number without decimals, "1E+20"), which the reader of typed numbers reads back as the
        // number it was; SQLite's own text ("1.125") would read as thousands.
        ausdruck = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN typeof(%1) IN ('real', 'integer') THEN CSTR(%1)"
                                  " ELSE CAST(%1 AS TEXT) END").arg(c);
    } else if (!alsText && typ != dbDate) {
        if (warText) {
            // A text becomes the number the reader of typed numbers reads in it ("2,5", "1.234,5").
            const int64_t falsch = ganzzahl(QStringLiteral(
                "SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND trim(%2) <> '' AND NOT ISNUMERIC(trim(%2))").arg(T, c));
            if (falsch > 0)
                wirf(N::TypKonvertierung, QStringLiteral("%1 Werte von %2 sind keine Zahlen.").arg(falsch).arg(alt.name));
            ausdruck = QStringLiteral("CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL ELSE CDBL(trim(%1)) END").arg(c);
        }
        // Examples: "1.234,5" as Currency becomes 1234.5, and 2.34567 becomes 2.3457. For
        // whole-number types round comes before CAST, which would cut 2.7 to 2 instead of giving
        // 3.
        if (typ == dbCurrency) ausdruck = QStringLiteral("round(%1, 4)").arg(ausdruck);
        else if (typ == dbInteger || typ == dbLong || typ == dbBoolean) ausdruck = QStringLiteral("CAST(round(%1) AS INTEGER)").arg(ausdruck);
    }
    std::vector<FeldInfo> felder = t.felder;
    felder[size_t(nr)] = neu;
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    for (size_t i = 0; i < felder.size(); ++i) feldZeileSchreiben(t.name, felder[i], int(i));
    katalogVerwerfen();
    tabelleNeuAufbauen(t.name, {{alt.name, ausdruck}});
    w.abschliessen();
    katalogVerwerfen();
}

// ----- relations ------------------------------------------------------------------------------

void Verbindung::relationsAusloeserLoeschen(const RelationInfo& r)
{
    // ci and cu stand on fremdTabelle for insert and update, pd and pu on tabelle for delete and
    // update. IF EXISTS covers a relation that is not enforced and has none.
    for (const char* s : {"ci", "cu", "pd", "pu"})
        ausfuehren(QStringLiteral("DROP TRIGGER IF EXISTS ") + quote(QStringLiteral("qzrel ") + r.name + QLatin1Char(' ') + QLatin1String(s)));
}

void Verbindung::relationsAusloeserErzeugen(const RelationInfo& r)
{
    if (r.attribute & dbRelationDontEnforce) return;
    const QString P = quote(r.tabelle), C = quote(r.fremdTabelle);
    auto name = [&](const char* s) { return quote(QStringLiteral("qzrel ") + r.name + QLatin1Char(' ') + QLatin1String(s)); };
    QStringList elternPasst, neuNull, kindVonAlt, geaendert, setzeNeu, kindSpalten, elternSpalten;
    for (int i = 0; i < r.felder.size(); ++i) {
        const QString p = quote(r.felder[i]), c = quote(r.fremdFelder[i]);
        elternPasst << QStringLiteral("%1 = NEW.%2").arg(p, c);
        neuNull << QStringLiteral("NEW.%1 IS NULL").arg(c);
        kindVonAlt << QStringLiteral("%1 = OLD.%2").arg(c, p);
        // IS NOT also compares Nulls: from Null to 5 counts as a change and 5 to 5 does not,
        // whereas <> would give Null for the first.
        geaendert << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(p);
        setzeNeu << QStringLiteral("%1 = NEW.%2").arg(c, p);
        kindSpalten << c;
        elternSpalten << p;
    }
    // With Nr in Kunden and KundeNr in Auftraege this reads: NOT (NEW.KundeNr IS NULL) AND NOT
    // EXISTS (SELECT 1 FROM Kunden WHERE Nr = NEW.KundeNr). Several field pairs are joined with
    // AND, the Null tests with OR, so one Null in the key frees the row from the check.
    const QString ohneEltern = QStringLiteral("NOT (%1) AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                                   .arg(neuNull.join(QStringLiteral(" OR ")), P, elternPasst.join(QStringLiteral(" AND ")));
    const QString hatKinder = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(C, kindVonAlt.join(QStringLiteral(" AND ")));
    // RAISE(ABORT) undoes the statement that fired the trigger and leaves the transaction open.
    // The text qz3201 marks a missing parent row, qz3200 below a parent row that still has
    // children.
    ausfuehren(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'qz3201'); END")
                   .arg(name("ci"), C, ohneEltern));
    ausfuehren(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'qz3201'); END")
                   .arg(name("cu"), kindSpalten.join(QStringLiteral(", ")), C, ohneEltern));
    // With cascade the children go after the parent row, and pd triggers on their own table carry
    // the deletion further down; without it BEFORE DELETE refuses as long as a child exists.
    if (r.attribute & dbRelationDeleteCascade)
        ausfuehren(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END")
                       .arg(name("pd"), P, C, kindVonAlt.join(QStringLiteral(" AND "))));
    else
        ausfuehren(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'qz3200'); END")
                       .arg(name("pd"), P, hatKinder));
    // The cascade must run after the update: setting the children fires their cu trigger, which
    // looks for a parent that already has the new key.
    if (r.attribute & dbRelationUpdateCascade)
        ausfuehren(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN UPDATE %5 SET %6 WHERE %7; END")
                       .arg(name("pu"), elternSpalten.join(QStringLiteral(", ")), P, geaendert.join(QStringLiteral(" OR ")), C,
                            setzeNeu.join(QStringLiteral(", ")), kindVonAlt.join(QStringLiteral(" AND "))));
    else
        ausfuehren(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN (%4) AND %5 BEGIN SELECT RAISE(ABORT, 'qz3200'); END")
                       .arg(name("pu"), elternSpalten.join(QStringLiteral(", ")), P, geaendert.join(QStringLiteral(" OR ")), hatKinder));
}

void Verbindung::relationAnlegen(const Relation& rel)
{
    katalogPruefen();
    if (rel.Name.trimmed().isEmpty()) wirf(N::UngueltigesArgument, QStringLiteral("Beziehung ohne Namen"));
    for (const auto& r : relationen)
        if (gleicherName(r.name, rel.Name)) wirf(N::ObjektExistiert, QStringLiteral("Beziehung ") + rel.Name);
    // Both references point into the loaded catalogue. Do not call tabelle() once the write below
    // has changed the schema while they are still in use.
    const TabelleInfo& p = tabelleOderFehler(rel.Table);
    const TabelleInfo& c = tabelleOderFehler(rel.ForeignTable);
    if (rel.Fields.empty()) wirf(N::UngueltigesArgument, QStringLiteral("Beziehung ohne Felder: ") + rel.Name);
    RelationInfo r;
    r.name = rel.Name;
    r.tabelle = p.name;
    r.fremdTabelle = c.name;
    r.attribute = rel.Attributes;
    for (const auto& f : rel.Fields) {
        const int pi = p.feld(f.Name()), ci = c.feld(f.ForeignName());
        if (pi < 0) wirf(N::ElementNichtGefunden, QStringLiteral("Feld %1 in %2").arg(f.Name(), p.name));
        if (ci < 0) wirf(N::ElementNichtGefunden, QStringLiteral("Feld %1 in %2").arg(f.ForeignName(), c.name));
        r.felder << p.felder[size_t(pi)].name;
        r.fremdFelder << c.felder[size_t(ci)].name;
    }
    Schreibvorgang w(*this);
    katalogTabellenAnlegen();
    // Checked inside the write, so no other connection can add orphans between this count and the
    // triggers. Rows with a Null in the key are not counted, as the ci trigger lets them through
    // too.
    if (!(r.attribute & dbRelationDontEnforce)) {
        QStringList passt, nicht;
        for (int i = 0; i < r.felder.size(); ++i) {
            passt << QStringLiteral("p.%1 = c.%2").arg(quote(r.felder[i]), quote(r.fremdFelder[i]));
            nicht << QStringLiteral("c.%1 IS NULL").arg(quote(r.fremdFelder[i]));
        }
        const int64_t waisen = ganzzahl(QStringLiteral("SELECT count(*) FROM %1 AS c WHERE NOT (%2) AND NOT EXISTS "
                                                       "(SELECT 1 FROM %3 AS p WHERE %4)")
                                            .arg(quote(c.name), nicht.join(QStringLiteral(" OR ")), quote(p.name),
                                                 passt.join(QStringLiteral(" AND "))));
        if (waisen > 0)
            wirf(N::VerknuepfterDatensatzFehlt,
                 QStringLiteral("%1 Datensätze in %2 ohne Datensatz in %3.").arg(waisen).arg(c.name, p.name));
    }
    auto txt = [](const QString& s) { RohWert x; x.typ = SQLITE_TEXT; x.text = s.toUtf8(); return x; };
    RohWert attr;
    attr.typ = SQLITE_INTEGER;
    attr.i = r.attribute;
    einzelnAusfuehren(QStringLiteral("INSERT INTO QZSysRelationen(Name, Tabelle, FremdTabelle, Felder, FremdFelder, Attribute)"
                                     " VALUES (?,?,?,?,?,?)"),
                      {txt(r.name), txt(r.tabelle), txt(r.fremdTabelle), txt(r.felder.join(QLatin1Char(';'))),
                       txt(r.fremdFelder.join(QLatin1Char(';'))), attr});
    relationsAusloeserErzeugen(r);
    w.abschliessen();
    katalogVerwerfen();
}

void Verbindung::relationLoeschen(const QString& name)
{
    katalogPruefen();
    const RelationInfo* gefunden = nullptr;
    for (const auto& r : relationen)
        if (gleicherName(r.name, name)) gefunden = &r;
    if (!gefunden) wirf(N::ElementNichtGefunden, QStringLiteral("Beziehung ") + name);
    const RelationInfo r = *gefunden;
    Schreibvorgang w(*this);
    relationsAusloeserLoeschen(r);
    RohWert n;
    n.typ = SQLITE_TEXT;
    n.text = r.name.toUtf8();
    einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysRelationen WHERE Name = ?"), {n});
    w.abschliessen();
    katalogVerwerfen();
}

}  // namespace dao::detail

namespace dao::detail {

// Works in three steps: derive a field from each result column without running the query, create
// the table and fill it with INSERT … SELECT, then settle the type of computed columns from the
// stored values. Returns the number of rows copied. schema names an attached file; empty means
// main.
long Verbindung::tabelleAusAbfrage(const QString& schema, const QString& name, const QString& auswahl,
                                   const std::vector<RohWert>& param)
{
    // SELECT … INTO: the new table gets the definitions of the fields it copies (type, size, text
    // collation and size check), not the bare affinities of CREATE TABLE … AS.
    const QString s = schema.isEmpty() ? QStringLiteral("main") : schema;
    if (ganzzahl(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE").arg(s),
                 {[&] { RohWert r; r.typ = SQLITE_TEXT; r.text = name.toUtf8(); return r; }()}) > 0)
        wirf(N::TabelleExistiert, QLatin1Char('\'') + name + QLatin1Char('\''));
    std::vector<FeldInfo> felder;
    std::vector<char> offen;  // type decided by the first value
    {
        sqlite3_stmt* st = vorbereiten(auswahl);
        const int n = sqlite3_column_count(st);
        QStringList namen;
        for (int i = 0; i < n; ++i) {
            auto text = [&](const char* p) { return p ? QString::fromUtf8(p) : QString(); };
            QString spalte = text(sqlite3_column_name(st, i));
            const QString db = text(sqlite3_column_database_name(st, i));
            const QString tab = text(sqlite3_column_table_name(st, i));
            const QString herkunft = text(sqlite3_column_origin_name(st, i));
            FeldInfo f;
            bool bekannt = false;
            // For a column of a table in main the catalogue knows the full definition; one from an
            // attached file is typed by its declaration. A computed column has no origin name and
            // stays open.
            if (!herkunft.isEmpty() && db == QLatin1String("main")) {
                if (const TabelleInfo* t = tabelle(tab); t && t->feld(herkunft) >= 0) {
                    f = t->felder[size_t(t->feld(herkunft))];
                    bekannt = true;
                }
            }
            if (!bekannt && !herkunft.isEmpty()) {
                f = feldAusDeklaration(herkunft, text(sqlite3_column_decltype(st, i)));
                bekannt = true;
            }
            // The new table takes over type and size, not behaviour: a counter becomes a plain
            // Long, and Required and the default fall away.
            f.attribute &= ~dbAutoIncrField;
            f.pflicht = false;
            f.vorgabe.clear();
            // Column names must be unique in a table: three columns called Name become Name, Name1
            // and Name2.
            for (int k = 1; namen.contains(spalte, Qt::CaseInsensitive); ++k) spalte = text(sqlite3_column_name(st, i)) + QStringLiteral("%1").arg(k);
            namen << spalte;
            f.name = spalte;
            felder.push_back(f);
            offen.push_back(bekannt ? 0 : 1);
        }
    }
    Schreibvorgang w(*this);
    katalogTabellenAnlegen(schema);
    QStringList defs, spalten;
    for (size_t i = 0; i < felder.size(); ++i) {
        // Without a declared type SQLite stores computed values as they are, so typeof below can
        // tell what they were.
        defs << (offen[i] ? quote(felder[i].name) : spaltenDefinition(felder[i], false));
        spalten << quote(felder[i].name);
    }
    const QString ziel = s + QLatin1Char('.') + quote(name);
    ausfuehren(QStringLiteral("CREATE TABLE %1 (%2)").arg(ziel, defs.join(QStringLiteral(", "))));
    // The INSERT part adds no placeholder, so param binds in the same order as for the query
    // alone; values beyond the statement's placeholders are left out.
    sqlite3_stmt* st = vorbereiten(QStringLiteral("INSERT INTO %1 (%2) ").arg(ziel, spalten.join(QStringLiteral(", "))) + auswahl);
    Zuruecksetzen z(st);
    for (size_t i = 0; i < param.size() && int(i) < sqlite3_bind_parameter_count(st); ++i) param[i].binden(st, int(i) + 1);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) sqliteFehler(db, rc, auswahl);
    const long anzahl = long(sqlite3_changes64(db));
    for (size_t i = 0; i < felder.size(); ++i) {
        if (offen[i]) {
            // A computed column: the type of its first value.
            sqlite3_stmt* t = vorbereiten(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE %1 IS NOT NULL LIMIT 1").arg(spalten[int(i)], ziel));
            Zuruecksetzen zt(t);
            const QString art = sqlite3_step(t) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(t, 0))) : QString();
            // integer gives Long and real gives Double; anything else, also a column without a
            // single value, becomes Memo, which then allows empty text.
            felder[i].typ = art == QLatin1String("integer") ? dbLong : art == QLatin1String("real") ? dbDouble : dbMemo;
            felder[i].leerErlaubt = felder[i].typ == dbMemo;
        }
        feldZeileSchreiben(name, felder[i], int(i), s);
    }
    w.abschliessen();
    katalogVerwerfen();
    return anzahl;
}

}  // namespace dao::detail
