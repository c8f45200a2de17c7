#pragma once
// Inner parts of the database layer shared by its source files: the connection with its statement
// cache and catalogue, raw values, value conversion and error mapping.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include "platform/dao/Dao.h"

namespace dao::detail {

// ----- catalogue ------------------------------------------------------------------------------

struct FeldInfo {
    QString name;
    int16_t typ = dbText;
    int32_t groesse = 0;
    int32_t attribute = 0;
    bool leerErlaubt = false;
    bool pflicht = false;
    QString vorgabe;
};

struct IndexInfo {
    QString name;
    QString sqlName;  // name of the SQLite index
    std::vector<IndexFeld> felder;
    bool eindeutig = false;
    bool primaer = false;
    bool ohneNull = false;
    bool ausKatalog = true;  // false: an SQLite index the catalogue does not know
};

struct TabelleInfo {
    QString name;  // as SQLite stores it
    std::vector<FeldInfo> felder;
    std::vector<IndexInfo> indizes;
    int rowidSpalte = -1;   // column that is the row id (a counter created with the table)
    int feld(const QString& n) const;           // -1 when missing (letter case ignored)
    const IndexInfo* index(const QString& n) const;
};

struct RelationInfo {
    QString name, tabelle, fremdTabelle;
    QStringList felder, fremdFelder;
    int32_t attribute = 0;
};

// ----- raw values -----------------------------------------------------------------------------

// Kilobytes of pages a connection keeps in memory (its page cache).
constexpr int UeblicherSeitenspeicher = 65536;

// A value as SQLite holds it.
struct RohWert {
    int typ = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    QByteArray text;  // UTF-8 (TEXT and BLOB)

    // ohneKopie: the text is not copied and stays valid until the statement steps on.
    static RohWert aus(sqlite3_stmt* st, int spalte, bool ohneKopie = false);
    // The same into this value, keeping the text buffer it holds alone (rows read one after the other).
    void einlesen(sqlite3_stmt* st, int spalte);
    // ohneKopie: SQLite reads the text where it is; the value must outlive the statement's run
    // and the bindings be cleared before it goes (Zuruecksetzen does).
    void binden(sqlite3_stmt* st, int parameter, bool ohneKopie = false) const;
    bool gleich(const RohWert& o) const;
};

// Value conversion between the Variant of the program and the storage of a field type.
// Throws 3163 (text too long), 3421 (no conversion), 3349 (overflow).
RohWert speicherWert(const FeldInfo& f, const Variant& v);
// The same into `ziel`: an ASCII text is copied into the buffer `ziel` already holds alone, so
// that a field set row after row needs no new buffer. On an error `ziel` is left as it was.
void speicherWertNach(const FeldInfo& f, const Variant& v, RohWert& ziel);
Variant leseWert(const FeldInfo& f, const RohWert& r);
// Value of a computed column, by its storage class.
Variant leseFreienWert(const RohWert& r);
// A parameter without field: by the Variant's own type.
RohWert parameterWert(const Variant& v);
// Default value expression → SQL text for the table definition (empty: none) and → value.
QString vorgabeSql(const QString& ausdruck);
Variant vorgabeWert(const FeldInfo& f);
// True when the default is a function of the date or the time ("Date()", "Now()").
bool vorgabeVonDerUhr(const FeldInfo& f);
// The value of a default of the clock now: the day only, or the day and the time.
Variant uhrVorgabeWert(bool nurDerTag);
// Whether a default of the clock gives the day only.
bool uhrVorgabeNurTag(const FeldInfo& f);
// Declared SQL type of a field type, and the type code of a declared SQL type.
QString deklarierterTyp(const FeldInfo& f);
FeldInfo feldAusDeklaration(const QString& name, const QString& deklTyp);
int32_t speicherGroesse(int16_t typ);

// The CHECK constraints of a column of this type ("qz3464 Feld": only values of the type;
// "qz3349 Feld": within its range); empty for texts.
QString typregeln(const FeldInfo& f);
// The form of the column rules written today; files of earlier versions hold forms 1 to 3, which
// are rewritten to this one when the file is opened for writing. Forms 1 to 3 mean the same as
// this one, except that they let a date column take a text that is no calendar date.
inline constexpr int RegelnFassung = 4;
// All CHECK constraints of a column in the given form ("qz3163 Feld": the length of a text, then
// typregeln), as the column's definition holds them.
QString spaltenRegeln(const FeldInfo& f, int fassung);

QString quote(const QString& bezeichner);   // "name" with doubled quotes
QString literal(const QString& text);       // 'text' with doubled quotes
bool gleicherName(const QString& a, const QString& b);

// ----- errors ---------------------------------------------------------------------------------

// Throws the Fehler matching an SQLite result code and the connection's message.
[[noreturn]] void sqliteFehler(sqlite3* db, int rc, const QString& sql = {});
[[noreturn]] void wirf(int nummer, const QString& zusatz = {});

// ----- statements -----------------------------------------------------------------------------

// Resets a cached statement when it leaves scope.
class Zuruecksetzen {
public:
    explicit Zuruecksetzen(sqlite3_stmt* st) : st_(st) {}
    ~Zuruecksetzen() { if (st_) { sqlite3_reset(st_); sqlite3_clear_bindings(st_); } }
    Zuruecksetzen(const Zuruecksetzen&) = delete;
    Zuruecksetzen& operator=(const Zuruecksetzen&) = delete;

private:
    sqlite3_stmt* st_;
};

// Prepares one statement of the engine's own dialect to be kept (SQLITE_PREPARE_PERSISTENT); the
// caller finalizes it. An error of the engine throws its Fehler, an empty text 3075, text after
// the statement's end 3142.
sqlite3_stmt* anweisungVorbereiten(sqlite3* db, const QString& sql);

class RecordsetImpl;
struct Verbindung;

// The prepared statement of a QueryDef; the connection finalizes it when it closes.
struct Befehlsdaten {
    std::shared_ptr<Verbindung> v;
    sqlite3_stmt* st = nullptr;
    QString sql;          // as the caller gave it
    QStringList dateien;  // files the statement reads (IN 'file')
    long betroffen = 0;
    ~Befehlsdaten();
};

// ----- connection -----------------------------------------------------------------------------

struct Verbindung : std::enable_shared_from_this<Verbindung> {
    ~Verbindung();

    sqlite3* db = nullptr;
    QString pfad;
    bool nurLesen = false;
    bool exklusiv = false;
    int sperrWartezeit = 5000;
    // Marked as present on the file (see anmelden); device and inode of the file.
    bool angemeldet = false;
    std::pair<uint64_t, uint64_t> anwesenheit{0, 0};

    // Workspace transaction levels this connection takes part in: its BEGIN was at level
    // transBasis (0 = none); each deeper level is a savepoint.
    int transBasis = 0;
    int transTiefe = 0;

    long betroffen = 0;  // RecordsAffected of the last Execute

    // Statement cache (SQLite SQL → prepared statement) and translation cache (Jet → SQLite).
    QHash<QString, sqlite3_stmt*> anweisungen;
    struct Uebersetzt {
        QString sql;
        QStringList dateien;
        bool auswahl = false;
    };
    QHash<QString, Uebersetzt> uebersetzungen;
    // What Execute makes of a statement, by its text, without and with dbFailOnError.
    struct Ausfuehrung {
        QString text;       // SQLite SQL
        QString ausweich;   // the same with OR IGNORE, run when rows break a rule (without dbFailOnError)
        QString erstes;     // first keyword
        bool alsTabelle = false;  // CREATE TABLE … AS SELECT
        QString schema, tabelle, auswahl;
    };
    QHash<QString, Ausfuehrung> ausfuehrungen[2];

    // Catalogue, loaded on demand; keyed by the lower-case table name.
    std::map<QString, TabelleInfo> katalog;
    std::vector<RelationInfo> relationen;
    bool katalogGeladen = false;
    int64_t schemaVersion = -1;

    // Changes per table (counted by the update hook), for table views that keep a row order.
    QHash<QByteArray, uint64_t> generation;

    std::set<RecordsetImpl*> recordsets;
    std::set<Befehlsdaten*> befehle;
    // The update hook saw a change of `rowid` in `tabelle`: recordsets holding that row read it again.
    void zeileGeaendert(const char* tabelle, int64_t rowid);

    // Nested transaction levels: SAVEPOINT, RELEASE and ROLLBACK TO of level n, prepared once.
    enum class Ebene { Beginnen = 0, Freigeben = 1, Zuruecknehmen = 2 };
    void ebene(Ebene art, int n);
    std::vector<std::array<sqlite3_stmt*, 3>> ebenenAnweisungen;
    // Whether a statement (by its SQLite text) aggregates rows, as EXPLAIN shows it; cached.
    QHash<QString, bool> aggregiert;
    QStringList angehaengt;  // paths attached as ext0, ext1, …

    bool offen() const { return db != nullptr; }
    void pruefeOffen() const;
    void schliessen();

    sqlite3_stmt* vorbereiten(const QString& sql);   // cached; the caller resets it
    void ausfuehren(const QString& sql);              // runs one or more statements, no cache
    void einzelnAusfuehren(const QString& sql, const std::vector<RohWert>& param = {});
    int64_t ganzzahl(const QString& sql, const std::vector<RohWert>& param = {});
    bool inTransaktion() const;

    // A read snapshot of Lesetransaktion is open; writes end it first.
    bool leseTransaktion = false;
    void leseTransaktionBeenden();
    // Recordsets that read forward stop, so that a transaction can end and let go of the file.
    void vorlaeufeBeenden();

    // Statements of closed recordsets, kept by their text for the next recordset of the same
    // statement (reset, without bindings); emptied when the schema changes.
    QMultiHash<QString, sqlite3_stmt*> ruhend;
    sqlite3_stmt* ruhendeNehmen(const QString& sql);
    void ruhendAblegen(const QString& sql, sqlite3_stmt* st);
    void ruhendeVerwerfen();

    // Translation of a Jet statement, cached.
    const Uebersetzt& uebersetzen(const QString& jetSql);
    QString ausdruckUebersetzen(const QString& jetAusdruck);
    // Attaches the files of a translated statement as ext0, ext1, … (detaching others first).
    void anhaengen(const QStringList& dateien);

    // Catalogue.
    void katalogPruefen();             // reloads when the schema changed
    void katalogVerwerfen();
    const TabelleInfo* tabelle(const QString& name);   // nullptr when missing
    const TabelleInfo& tabelleOderFehler(const QString& name);  // 3078
    void katalogTabellenAnlegen(const QString& schema = {});
    uint64_t gen(const QString& tabelle) const { return generation.value(tabelle.toUtf8()); }

    // Schema changes (each atomic).
    void tabelleAnlegen(const TableDef& td);
    void feldAnhaengen(const QString& tabelle, const FeldInfo& f);
    void feldEigenschaftSetzen(const QString& tabelle, const FeldInfo& f);
    void indexAnlegen(const QString& tabelle, const Index& ix);
    void indexLoeschen(const QString& tabelle, const QString& name);
    void tabelleLoeschen(const QString& name);
    void relationAnlegen(const Relation& r);
    void relationLoeschen(const QString& name);

    // Rebuilds the tables whose columns lack the rules of their types (typregeln); a table
    // whose rows break a rule stays as it is. Returns the number of tables rebuilt. Rules of an
    // earlier form are rewritten to today's first (regelnErneuern).
    int typregelnErgaenzen();
    // Rewrites the rules of an earlier form in the stored table definitions to today's form, all
    // tables in one transaction; the rows stay as they are. Returns the number of tables changed.
    int regelnErneuern();
    QString tabellenSql(const QString& name);  // the stored CREATE TABLE text; empty when none

    // Internal helpers of the schema changes.
    QString spaltenDefinition(const FeldInfo& f, bool alsRowid) const;
    void indexSqlErzeugen(const TabelleInfo& t, const IndexInfo& ix);
    void relationsAusloeserErzeugen(const RelationInfo& r);
    void relationsAusloeserLoeschen(const RelationInfo& r);
    void zaehlerAusloeserErzeugen(const QString& tabelle, const QString& feld);
    // ausdruecke: per column name the SELECT expression that converts the old values.
    void tabelleNeuAufbauen(const QString& tabelle, const QHash<QString, QString>& ausdruecke = {});
    // Builds anew every table whose Yes/No fields still allow Null; returns how many.
    int jaNeinFelderFestlegen();
    // Changes type and size of a field; the rows are converted (3421 when a value does not convert,
    // 3163 when a text does not fit), nothing changes on failure.
    void feldAendern(const QString& tabelle, const QString& feld, int16_t typ, int32_t groesse);
    void feldZeileSchreiben(const QString& tabelle, const FeldInfo& f, int position, const QString& schema = {});
    // SELECT … INTO: creates schema.name with the copied fields' definitions and fills it.
    long tabelleAusAbfrage(const QString& schema, const QString& name, const QString& auswahl,
                           const std::vector<RohWert>& param);

    // A table definition object for a catalogue entry, bound to this connection.
    TableDefPtr alsTableDef(const TabelleInfo& t);

    // Closes every recordset of the connection (they become invalid).
    void recordsetsSchliessen();

    // Time of the last committed change per table (DaoAenderungszeiten.cpp). The update hook
    // notes each table of the main file a write transaction touches, looking further only when
    // the table differs from the last one noted; the outermost commit stamps the noted tables
    // with the program clock in the catalogue table QZSysAenderungen, once per table and
    // transaction; a rollback of the whole transaction forgets them.
    std::vector<QByteArray> notierteTabellen;
    std::string zuletztNotiert;   // a new name reuses its memory (short ones need none): no allocation per row
    QHash<QByteArray, QByteArray> gestempelt;   // stamps this connection wrote, by table
    void tabelleNotieren(const char* datenbank, const char* tabelle)
    {
        if (std::strcmp(tabelle, zuletztNotiert.c_str()) != 0) tabelleNeuNotieren(datenbank, tabelle);
    }
    // Whether the process records the times (AenderungszeitenAufzeichnen); while it does not, the
    // update hook notes nothing.
    static inline std::atomic<bool> zeitenAufzeichnen{true};
    void tabelleNeuNotieren(const char* datenbank, const char* tabelle);
    // Before the COMMIT of the outermost level: writes the stamps of the noted tables.
    void aenderungenStempeln();
    // At the rollback of the outermost level.
    void notizenVerwerfen();
};

// A write: inside a transaction a savepoint, otherwise BEGIN IMMEDIATE … COMMIT, so that a write
// waits for other processes' locks (busy timeout) and is all or nothing.
class Schreibvorgang {
public:
    // einzeln: the write is one statement, atomic by itself inside a transaction.
    explicit Schreibvorgang(Verbindung& v, bool einzeln = false);
    ~Schreibvorgang();
    void abschliessen();
    Schreibvorgang(const Schreibvorgang&) = delete;
    Schreibvorgang& operator=(const Schreibvorgang&) = delete;

private:
    Verbindung& v_;
    bool eigeneTransaktion_ = false;
    bool fertig_ = false;
};

// ----- presence on a file -------------------------------------------------------------------

// How long a statement of `db` waits for another connection's lock before it gives up with
// SQLITE_BUSY (milliseconds; 0: not at all). The lock is tried again every one to two
// milliseconds, so that a station writing continuously in short transactions never keeps another
// waiting much longer than one of its transactions.
void wartezeitSetzen(sqlite3* db, int ms);

// Marks the connection as present on its file for as long as it is open; 3045 when another
// station holds the file alone (compaction, repair) beyond the connection's lock timeout.
void anmelden(Verbindung& v);
void abmelden(Verbindung& v);
// The change counter and page count from the file's header, read through the handle that holds
// the presence lock (so that no other handle is opened and closed); empty when not present.
QByteArray anwesenheitsKopf(const Verbindung& v);

// Holds the file alone for this object's lifetime: 3045 with a clear text when any connection,
// of this process or of another, has it open.
class AlleinigerZugriff {
public:
    explicit AlleinigerZugriff(const QString& pfad);
    ~AlleinigerZugriff();
    AlleinigerZugriff(const AlleinigerZugriff&) = delete;
    AlleinigerZugriff& operator=(const AlleinigerZugriff&) = delete;

private:
    int fd_ = -1;
};

// ----- statement analysis ---------------------------------------------------------------------

// A SELECT over one table of the main file without DISTINCT, grouping, joins or compound parts:
// its rows can be addressed by row id.
struct EinfacheAbfrage {
    bool einfach = false;
    QString tabelle;        // as written
    QString alias;          // name to qualify rowid with
    bool angehaengt = false;  // table in an attached file
    int listeAnfang = 0;    // position after SELECT [ALL]
    int listeEnde = 0;      // position of FROM
    int fromEnde = 0;       // end of the FROM clause (WHERE, ORDER BY, … or end)
    int fromAnfang = 0;     // position after FROM
    int parameterInListe = 0;  // "?" in the select list
    // The select list names only columns of the table ("*", "T.*", "Belegdatum, T.LfdNr") and the
    // order names no column by its number: the row ids in the statement's order can be read
    // without the select list, from an index alone where one serves the conditions and the order.
    bool ohneListe = false;
};
EinfacheAbfrage abfrageAnalysieren(const QString& sql);
// A SELECT over two or more tables of the main file joined by JOIN, INNER JOIN, LEFT [OUTER]
// JOIN or commas (ON conditions without parameters), without DISTINCT, grouping, compound parts,
// sub-queries in FROM or parameters in the select list: each of its rows is addressed by the row
// ids of its tables (a missing row of an outer join by Null).
struct VerbundAbfrage {
    bool passend = false;
    QStringList tabellen;   // as written, in the order of the FROM clause
    QStringList aliase;     // names to qualify rowid with
    int listeAnfang = 0;    // position after SELECT [ALL]
    int listeEnde = 0;      // position of FROM
    int fromAnfang = 0;     // position after FROM
    int fromEnde = 0;       // end of the FROM clause (WHERE, ORDER BY, LIMIT or end)
    // The conditions and the order name no alias of the select list and no column by its number:
    // the row ids can be read without computing the select list.
    bool ohneListe = false;
};
VerbundAbfrage verbundAnalysieren(const QString& sql);
// The expression of the result column `name` in the statement's first select list: the item with
// that alias, or the name itself (SQLite names an unaliased expression by its text).
QString spaltenAusdruck(const QString& sql, const QString& name);
// Every word or bracketed name in the statement (candidates for table names).
QStringList bezeichner(const QString& sql);
// True when an expression computes an amount: among its values it reads at least one Currency
// field (feldTyp gives the type code of a field, 0 when unknown) and uses only sums, signs,
// conditions and the aggregates and functions that keep amounts (SUM, MIN, MAX, FIRST, LAST, ABS,
// IIF, NZ, ROUND, …). The conditions of a CASE (WHEN … THEN) are no values: their fields count
// neither way.
bool betragsAusdruck(const QString& ausdruck, const std::function<int(const QString&, const QString&)>& feldTyp);
// True when the statement begins with one of the keywords (after blanks and comments).
QString erstesSchluesselwort(const QString& sql);
// "CREATE TABLE [schema.]name AS SELECT …": its schema, name and query; false for any other statement.
bool tabelleAusAbfrageLesen(const QString& sql, QString* schema, QString* name, QString* auswahl);

}  // namespace dao::detail
