#pragma once
// The database engine of QZ-Buch: an object model of workspace, database, table definitions,
// fields, indexes, relations and recordsets over SQLite.
//
// Storage: Boolean as -1/0, Date as ISO text ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"), Currency as
// REAL rounded to four decimals (read back as an exact Currency), Text with its size enforced.
// The definition of every field (type code, size, attributes, required, allow zero length, default
// value) is kept in a catalogue table of the layer, so it reads back exactly as defined.
// Every text column uses the collation JETTEXT: comparisons and unique indexes ignore letter case.
//
// Errors are thrown as dao::Fehler with the engine's error number (see Fehlernummer).
//
// Object lifetimes: Workspace::OpenDatabase hands out a shared database; recordsets and table
// definitions keep the connection alive but become invalid (error 3420) when the database is closed.
// Not thread-safe: one thread uses a workspace and everything opened in it.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/Variant.h"

struct sqlite3;

namespace dao {

// ----- constants ------------------------------------------------------------------------------

// Field type codes.
inline constexpr int16_t dbBoolean = 1;
inline constexpr int16_t dbInteger = 3;
inline constexpr int16_t dbLong = 4;
inline constexpr int16_t dbCurrency = 5;
inline constexpr int16_t dbSingle = 6;
inline constexpr int16_t dbDouble = 7;
inline constexpr int16_t dbDate = 8;
inline constexpr int16_t dbText = 10;
inline constexpr int16_t dbMemo = 12;

// Field attributes.
inline constexpr int32_t dbFixedField = 1;
inline constexpr int32_t dbVariableField = 2;
inline constexpr int32_t dbAutoIncrField = 16;   // counter: the engine numbers new rows (Long only)
inline constexpr int32_t dbUpdatableField = 32;
// Attribute of an index field: descending order.
inline constexpr int32_t dbDescending = 1;

// Relation attributes.
inline constexpr int32_t dbRelationUnique = 1;
inline constexpr int32_t dbRelationDontEnforce = 2;
inline constexpr int32_t dbRelationUpdateCascade = 256;
inline constexpr int32_t dbRelationDeleteCascade = 4096;

// Options of Execute and OpenRecordset.
inline constexpr int dbDenyWrite = 1;
inline constexpr int dbReadOnly = 4;
inline constexpr int dbAppendOnly = 8;
inline constexpr int dbFailOnError = 128;   // Execute: a failing row fails (and undoes) the statement
inline constexpr int dbSeeChanges = 512;

// Kinds of recordset.
enum class RecordsetTyp { Table = 1, Dynaset = 2, Snapshot = 4, ForwardOnly = 8 };
// OpenRecordset without a kind: Table for a table name, Dynaset for a statement.
inline constexpr int dbOpenDefault = 0;

// EditMode of a recordset.
inline constexpr int dbEditNone = 0;
inline constexpr int dbEditInProgress = 1;
inline constexpr int dbEditAdd = 2;

// Error numbers the layer raises.
namespace Fehlernummer {
inline constexpr int Allgemein = 3000;               // engine error without a number of its own
inline constexpr int UngueltigesArgument = 3001;
inline constexpr int TabelleExistiert = 3010;        // table already exists
inline constexpr int ObjektNichtGefunden = 3011;     // object (table, index) not found
inline constexpr int ObjektExistiert = 3012;         // index/relation of that name already exists
inline constexpr int KeinAktuellerIndex = 3019;      // Seek without Index
inline constexpr int UpdateOhneEdit = 3020;          // Update without Edit/AddNew
inline constexpr int KeinAktuellerDatensatz = 3021;  // no current record
inline constexpr int DoppelterSchluessel = 3022;     // duplicate value in a unique index
inline constexpr int DateiNichtGefunden = 3024;
inline constexpr int KeineTransaktion = 3034;        // commit or rollback without a transaction
inline constexpr int NurLesen = 3027;                // database or object is read-only
inline constexpr int DateiInBenutzung = 3045;        // file opened exclusively by someone else
inline constexpr int DateiGesperrt = 3050;
inline constexpr int DateiNichtOeffenbar = 3051;
inline constexpr int Beschaedigt = 3049;             // damaged or not a database of this engine
inline constexpr int ZuWenigParameter = 3061;
inline constexpr int AusdruckZuKomplex = 3072;
inline constexpr int SyntaxfehlerAusdruck = 3075;
inline constexpr int TabelleFehlt = 3078;            // table or query not found
inline constexpr int KeineGueltigeTextmarke = 3159;
inline constexpr int FeldZuKlein = 3163;             // text longer than the field's size
inline constexpr int FeldNichtAktualisierbar = 3164;
inline constexpr int DatensatzGeloescht = 3167;
inline constexpr int FeldMehrfachDefiniert = 3191;
inline constexpr int GeaendertVonAnderem = 3197;     // row changed by another process since read
inline constexpr int VerknuepfteDatensaetze = 3200;  // delete/change refused: related records exist
inline constexpr int VerknuepfterDatensatzFehlt = 3201;  // related record required
inline constexpr int DatenbankExistiert = 3204;
inline constexpr int Gesperrt = 3218;                // locked by another process (busy timeout)
inline constexpr int UngueltigeOperation = 3219;
inline constexpr int NichtUnterstuetzt = 3251;
inline constexpr int ElementNichtGefunden = 3265;    // item not found in this collection
inline constexpr int FeldErforderlich = 3314;        // required field is Null
inline constexpr int LeereZeichenfolge = 3315;       // zero-length text not allowed
inline constexpr int NumerischerUeberlauf = 3349;
inline constexpr int ObjektUngueltig = 3420;         // object closed / no longer set
inline constexpr int TypenUnvertraeglich = 3464;     // value of another type than the field's
inline constexpr int TypKonvertierung = 3421;        // data type conversion error
}  // namespace Fehlernummer

// ----- error ----------------------------------------------------------------------------------

// An error of the database engine: its error number (3022 duplicate key, …) and a German text.
class Fehler : public std::exception {
public:
    Fehler(int nummer, QString beschreibung);
    // The error with the standard text of its number (FehlerText).
    explicit Fehler(int nummer);
    const char* what() const noexcept override { return text_.constData(); }

    int Nummer;
    QString Beschreibung;

private:
    QByteArray text_;
};

// The standard text of an error number ("Datensatz nicht vorhanden." for 3021, …).
QString FehlerText(int nummer);

// The lines that show an error in a message: "Nr: 3022" and, after the separator (a line break
// unless given), "Beschreibung: …".
QString Fehlerzeilen(int nummer, const QString& beschreibung, const QString& trenner = QStringLiteral("\r"));
QString Fehlerzeilen(const Fehler& f, const QString& trenner = QStringLiteral("\r"));

class Database;
class QueryDef;
class Recordset;
class TableDef;
class Workspace;
using DatabasePtr = std::shared_ptr<Database>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using TableDefPtr = std::shared_ptr<TableDef>;
using QueryDefPtr = std::shared_ptr<QueryDef>;

namespace detail {
struct Verbindung;     // the open SQLite connection and its caches
struct Befehlsdaten;   // the prepared statement of a QueryDef
class RecordsetImpl;
}

// ----- field ----------------------------------------------------------------------------------

// A field: free-standing (made by the caller or CreateField), part of a table definition, of an
// index or a relation, or a column of a recordset. On a field of an appended table definition the
// properties AllowZeroLength, Required and DefaultValue are written to the catalogue at once;
// Name, Type, Size and Attributes are fixed after appending (3219). Value and SetValue work on
// recordset columns only; a recordset's field object is valid while its recordset is open.
class Field {
public:
    Field() = default;
    explicit Field(const QString& name, int16_t type = 0, int32_t size = 0, int32_t attributes = 0);

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    int16_t Type() const { return typ_; }
    void SetType(int16_t type);
    // Characters for Text; for the other types the storage size in bytes (1 Boolean, 2 Integer,
    // 4 Long, 8 Currency, 4 Single, 8 Double, 8 Date, 0 Memo).
    int32_t Size() const;
    void SetSize(int32_t size);
    int32_t Attributes() const { return attribute_; }
    void SetAttributes(int32_t attributes);
    bool AllowZeroLength() const { return leerErlaubt_; }
    void SetAllowZeroLength(bool allow);
    bool Required() const { return pflicht_; }
    void SetRequired(bool required);
    // Expression text as the schema code writes it: "0", "\"abc\"", "Date()", "Now()", empty for none.
    const QString& DefaultValue() const { return vorgabe_; }
    void SetDefaultValue(const QString& expression);
    int16_t OrdinalPosition() const { return ordinal_; }
    void SetOrdinalPosition(int16_t position) { ordinal_ = position; }
    // Table and field a recordset column comes from (empty for a computed column).
    const QString& SourceTable() const { return quellTabelle_; }
    const QString& SourceField() const { return quellFeld_; }
    // The matching field of the foreign table (relation fields only).
    const QString& ForeignName() const { return fremdName_; }
    void SetForeignName(const QString& name) { fremdName_ = name; }

    // Value of the recordset column in the current record (or the edit buffer).
    Variant Value() const;
    void SetValue(const Variant& value);

private:
    friend class TableDef;
    friend class Database;
    friend class Recordset;
    friend class detail::RecordsetImpl;
    friend struct detail::Verbindung;
    void pruefeUnveraendert() const;
    void speichereEigenschaft() const;

    QString name_;
    int16_t typ_ = 0;
    int32_t groesse_ = 0;
    int32_t attribute_ = 0;
    bool leerErlaubt_ = false;
    bool pflicht_ = false;
    QString vorgabe_;
    int16_t ordinal_ = 0;
    QString quellTabelle_, quellFeld_, fremdName_;
    // Set when the field belongs to an appended table definition.
    std::shared_ptr<detail::Verbindung> verbindung_;
    QString tabelle_;
    // Set when the field is a recordset column.
    detail::RecordsetImpl* rs_ = nullptr;
    int spalte_ = -1;
};

// ----- index ----------------------------------------------------------------------------------

struct IndexFeld {
    QString Name;
    bool Descending = false;
};

class Index {
public:
    Index() = default;
    explicit Index(const QString& name) : Name(name) {}

    QString Name;
    bool Unique = false;
    bool Primary = false;   // a primary index is also unique and its fields required
    bool IgnoreNulls = false;

    // The field list as text, each field with its sort sign: "+KontoNr;+Buchungsjahr",
    // "-Datum", a name without sign is ascending.
    QString Fields() const;
    void SetFields(const QString& text);
    const std::vector<IndexFeld>& FieldList() const { return felder_; }
    void AppendField(const QString& name, bool descending = false);
    bool ContainsField(const QString& name) const;  // letter case ignored

private:
    std::vector<IndexFeld> felder_;
};

// ----- relation -------------------------------------------------------------------------------

class Relation {
public:
    Relation() = default;
    Relation(const QString& name, const QString& table, const QString& foreignTable, int32_t attributes = 0)
        : Name(name), Table(table), ForeignTable(foreignTable), Attributes(attributes) {}

    QString Name;
    QString Table;          // the primary table (the "one" side)
    QString ForeignTable;   // the table whose rows refer to it
    int32_t Attributes = 0; // dbRelationUpdateCascade, dbRelationDeleteCascade, dbRelationDontEnforce
    std::vector<Field> Fields;  // Name in Table, ForeignName in ForeignTable

    void AppendField(const QString& name, const QString& foreignName);
};

// ----- table definition -----------------------------------------------------------------------

// A table's definition. Made free-standing (constructor or Database::CreateTableDef), filled with
// fields and indexes and appended with Database::AppendTableDef; or read from the database
// (Database::TableDefs), where AppendField/AppendIndex/DeleteIndex change the table at once.
class TableDef {
public:
    explicit TableDef(const QString& name = {});

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    bool IsAppended() const { return verbindung_ != nullptr; }

    // Fields in their order. Fields(name) throws 3265 when missing; FindField returns nullptr.
    std::vector<Field>& Fields() { return felder_; }
    const std::vector<Field>& Fields() const { return felder_; }
    Field& Fields(const QString& name);
    Field* FindField(const QString& name);
    Field CreateField(const QString& name, int16_t type = 0, int32_t size = 0) const;
    // Appends a field; on an appended table it is added to the table at once (after its last field).
    void AppendField(const Field& field);

    std::vector<Index>& Indexes() { return indizes_; }
    const std::vector<Index>& Indexes() const { return indizes_; }
    Index& Indexes(const QString& name);      // 3265 when missing
    Index* FindIndex(const QString& name);
    Index CreateIndex(const QString& name) const { return Index(name); }
    // Appends an index; on an appended table it is built at once (3022 when rows break uniqueness).
    void AppendIndex(const Index& index);
    void DeleteIndex(const QString& name);

    // Changes type and size of a field of an appended table (the field-length change of the
    // options): rows are converted, numbers to text without ".0"; 3163 when a text no longer fits,
    // 3421 when a text is no number; on any error nothing changes.
    void AlterField(const QString& name, int16_t type, int32_t size);

    // Rows in the table (appended tables only).
    long RecordCount() const;

private:
    friend class Database;
    friend struct detail::Verbindung;
    QString name_;
    std::vector<Field> felder_;
    std::vector<Index> indizes_;
    std::shared_ptr<detail::Verbindung> verbindung_;
};

// ----- recordset ------------------------------------------------------------------------------

// A set of rows with a current record. Kinds:
//  - Table: all rows of one table in the order of its current Index (row order without one);
//    Seek finds rows by the index. Always sees the table's current rows.
//  - Dynaset: the rows of a statement, updatable when it reads one table without grouping; other
//    processes' changes to those rows are seen when a row becomes current. Rows added through it
//    come last; rows others add are seen after Requery.
//  - Snapshot: read-only. Over one table it reads its rows like a dynaset; a join or a grouping
//    is read whole when it opens.
//  - ForwardOnly over a statement: read-only, read once from the first row to the last. Inside a
//    Lesetransaktion no row is held: the rows are read as MoveNext reaches them (memory stays the
//    same for any number of rows); when the snapshot ends first, the rows not yet passed are read
//    then, as they were in it. Outside one, all rows are read when it opens. MovePrevious, MoveLast,
//    Move back, AbsolutePosition set, bookmarks, Find… and Clone give 3219; MoveFirst only while
//    the first row is current; RecordCount counts the rows passed so far and the current one (all
//    rows once they have been read).
// Computed columns that sum or subtract amounts ("Sum(Brutto)", "Soll - Haben") are Currency;
// other computed columns take the type of their first value.
// Update refuses (3197) when the row no longer holds the values that were read when it became
// current: another process or another recordset changed it.
// RecordCount is exact at once (ForwardOnly: see there). Bookmarks are byte strings, valid for the recordset and its clones.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetTyp Type() const;
    bool Updatable() const;
    // The table name or statement the recordset was opened with.
    QString Name() const;

    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);
    long RecordCount() const;
    // 0-based position of the current record, -1 when there is none.
    long AbsolutePosition() const;
    void SetAbsolutePosition(long position);

    QByteArray Bookmark() const;                 // 3021 without a current record
    void SetBookmark(const QByteArray& bookmark);  // 3159 for an unknown bookmark
    bool Bookmarkable() const { return true; }
    RecordsetPtr Clone() const;

    // Criteria as a Jet expression: "KontoNr = '1800'", "LfdNr > 40 AND EA = True".
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const;

    // Table kind only: the current index by name (3265 for an unknown name).
    QString Index() const;
    void SetIndex(const QString& name);
    // op: "=", "<", "<=", ">=", ">". Fewer keys than index fields compare the leading fields.
    // "=", ">=" and ">" find the first row in index order, "<" and "<=" the last.
    void Seek(const QString& op, const std::vector<Variant>& keys);

    void Edit();
    void AddNew();
    // Writes the edit buffer. 3020 without Edit/AddNew, 3022 duplicate key, 3197 when another
    // process changed the row since it was read (nothing written), 3163 etc. as the fields demand.
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const;
    // Bookmark of the row last added or changed.
    QByteArray LastModified() const;

    int FieldCount() const;
    Field& Fields(int index);                // 3265 out of range
    Field& Fields(const QString& name);      // "Feld", or "Tabelle.Feld"; 3265 when missing
    Field* FindField(const QString& name);
    // Shorthands for Fields(name).Value() / SetValue.
    Variant Value(const QString& name) const;
    void SetValue(const QString& name, const Variant& value);
    Variant Value(int index) const;
    // The values of one field in every row, in the recordset's order, read in one pass of the
    // statement instead of row by row (a list over a large join included). A row deleted since
    // reads Null. The current row and an edit in progress stay as they are. 3265 out of range.
    std::vector<Variant> Spaltenwerte(int index);

    // Up to `rows` records from the current one on, as [field][row]; moves past them.
    std::vector<std::vector<Variant>> GetRows(long rows);

    // Runs the statement again; the first record becomes current.
    void Requery();
    void Close();
    bool IsOpen() const;

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> impl);
    std::unique_ptr<detail::RecordsetImpl> d_;
};

// ----- database -------------------------------------------------------------------------------

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Path of the file.
    QString Name() const;
    bool IsOpen() const;
    bool ReadOnly() const;
    bool Exclusive() const;

    // Runs one Jet statement that returns no rows. Parameters are bound to the "?" in order.
    // Without dbFailOnError rows that break a key or field rule are skipped and the others written.
    void Execute(const QString& sql, int options = 0, const std::vector<Variant>& params = {});
    long RecordsAffected() const;

    // A statement that returns no rows (INSERT, UPDATE, DELETE), translated and prepared once, to be
    // run many times with new parameters. Errors of the statement's text are raised here.
    QueryDefPtr CreateQueryDef(const QString& sql);

    // A table name (Table kind by default) or a Jet SELECT statement (Dynaset by default).
    // 3078 for an unknown table.
    RecordsetPtr OpenRecordset(const QString& source, int type = dbOpenDefault, int options = 0,
                               const std::vector<Variant>& params = {});
    RecordsetPtr OpenRecordset(const QString& source, RecordsetTyp type, int options = 0,
                               const std::vector<Variant>& params = {});

    // A statement whose text comes from the user (saved conditions, filter rows): it must be one
    // SELECT that reads only the tables in `allowedTables` (never "Einstellungen") and calls only
    // the dialect's functions; anything else is refused with an error before it runs. The
    // recordset is read-only.
    RecordsetPtr OpenUserRecordset(const QString& sql, const QStringList& allowedTables,
                                   const std::vector<Variant>& params = {});

    // Gives every table the rules of its fields' types inside the file itself, so that every
    // way of writing (statements with parameters included) refuses a value of the wrong type
    // (3464) or beyond the type's range (3349): numbers (Boolean, Integer, Long, Single, Double,
    // Currency) only as numbers, Integer, Long and Boolean within their ranges, amounts within
    // ±900 000 000 000, dates only as dates of the years 100 to 9999. Tables made by this layer
    // have the rules from the start; a table of an older file is rebuilt once with them. A table
    // holding a value that breaks a rule keeps its rows and stays without the rules. Returns the
    // number of tables rebuilt.
    int TypregelnErgaenzen();

    // Table definitions (the layer's own catalogue tables are not listed). Names are compared
    // without regard to letter case. TableDefs(name) throws 3265 when missing.
    std::vector<TableDefPtr> TableDefs();
    TableDefPtr TableDefs(const QString& name);
    TableDefPtr FindTableDef(const QString& name);
    TableDefPtr CreateTableDef(const QString& name) const;
    // Creates the table with its fields and indexes (3010 when it exists, 3191 for a field twice).
    void AppendTableDef(const TableDefPtr& tableDef);
    void DeleteTableDef(const QString& name);

    std::vector<Relation> Relations();
    Relation* FindRelation(const QString& name);  // valid until the next change of relations
    Relation CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                            int32_t attributes = 0) const;
    // Appends a relation; with referential integrity (no dbRelationDontEnforce) existing rows
    // without a matching primary row refuse it (3201).
    void AppendRelation(const Relation& relation);
    void DeleteRelation(const QString& name);

    // Makes every Yes/No field of the file's tables hold True or False only: a table whose Yes/No
    // field still allows Null (made before that rule) is built anew, its Nulls becoming False.
    // Returns the number of tables built anew; a file whose tables all keep the rule is not written.
    int JaNeinFelderFestlegen();

    // The file's pages kept in memory: at most `kilobytes` from now on, or with 0 the connection's
    // usual 64 MB again. A bulk run that writes more than that keeps its memory bounded: the pages
    // beyond are written into the file before the commit, still inside the transaction.
    void Seitenspeicher(int kilobytes);

    void Close();
    // The SQLite connection, for the dialect's helpers. Valid while the database is open.
    sqlite3* Handle() const;

private:
    friend class Workspace;
    friend class Lesetransaktion;
    explicit Database(std::shared_ptr<detail::Verbindung> v);
    std::shared_ptr<detail::Verbindung> v_;
};

// One read snapshot for the statements of a long reading run (checks, reorganisation): the file's
// shared lock is taken once instead of once per statement, every statement sees the same state, and
// recordsets read their rows forward in one pass. While it lasts the file's pages are read through
// a memory map of up to 256 MB (they count in the process's resident memory as file pages, not as
// memory of its own, and are unmapped when it ends). Without effect inside a transaction. A write
// through the database or a workspace transaction ends the snapshot first. Other processes read on;
// their writes wait until the snapshot ends.
class Lesetransaktion {
public:
    explicit Lesetransaktion(Database& db);
    ~Lesetransaktion();
    Lesetransaktion(const Lesetransaktion&) = delete;
    Lesetransaktion& operator=(const Lesetransaktion&) = delete;

private:
    std::shared_ptr<detail::Verbindung> v_;
    bool aktiv_ = false;
};

// ----- prepared statement -------------------------------------------------------------------

// A statement of CreateQueryDef. Execute runs it as Database::Execute with dbFailOnError does: all
// or nothing, inside the workspace's transaction when one is open, else as a transaction of its
// own. After its database is closed Execute gives 3420.
class QueryDef {
public:
    ~QueryDef();
    QueryDef(const QueryDef&) = delete;
    QueryDef& operator=(const QueryDef&) = delete;

    // Parameters are bound to the "?" in order (3061 when too few are given).
    void Execute(const std::vector<Variant>& params = {});
    long RecordsAffected() const;
    QString SQL() const;
    bool IsOpen() const;

private:
    friend class Database;
    explicit QueryDef(std::shared_ptr<detail::Befehlsdaten> d);
    std::shared_ptr<detail::Befehlsdaten> d_;
};

// ----- workspace ------------------------------------------------------------------------------

// The workspace: opens and creates databases and holds the transactions that span them.
// BeginTrans/CommitTrans/Rollback nest; an inner CommitTrans only passes its changes on to the
// outer transaction, and an outer Rollback undoes everything, committed inner levels included.
// A transaction takes the write lock of every writable database of the workspace at once (writes
// wait for other processes up to LockTimeout, then 3218). Each file commits on its own: a crash
// between the commits of two files can leave one committed (statements over attached files,
// IN 'file', are atomic across the files). Writes outside a transaction are transactions of
// their own.
// Follows the levels of a workspace's transaction: a bulk writer that holds back some of its
// writes in memory (posting's account values) writes them before the level they belong to commits
// and forgets them when it is rolled back.
class Ebenenbegleiter {
public:
    virtual ~Ebenenbegleiter() = default;
    // Right before level `ebene` commits. What it throws fails the commit; the level stays open.
    virtual void VorFestschreiben(int ebene) = 0;
    // After level `ebene` ended: committed (into the level below it, or into the file) or rolled back.
    virtual void NachEnde(int ebene, bool festgeschrieben) = 0;
};

class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Opens an existing database file. A file that is not a database of this engine (text, empty,
    // truncated, damaged pages behind an intact header, another program's database) gives 3049
    // and is left as it is: nothing is written before every page has been checked (once for a
    // file that has not changed since). A missing file gives 3024. Exclusive: no other process
    // can use the file while it is open (3045 when someone else holds it). A crash journal beside
    // the file is rolled back by a writable opening; a read-only opening cannot do that (error).
    DatabasePtr OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false);
    // Creates a new database file (3204 when the file exists). The locale is accepted and ignored.
    DatabasePtr CreateDatabase(const QString& path, const QString& locale = {}, int options = 0);

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionLevel() const;
    // Registers a follower of the levels; it is held weakly and forgotten once it is gone.
    void BegleiterAnmelden(std::weak_ptr<Ebenenbegleiter> begleiter);

    // How long a write waits for another process's lock before it fails with 3218 (milliseconds).
    void SetLockTimeout(int milliseconds);
    int LockTimeout() const;

    // Closes every database opened in this workspace.
    void Close();

private:
    struct Daten;
    std::shared_ptr<Daten> d_;
};

// ----- limits of the user's own statements -----------------------------------------------------

// A statement whose text comes from the user (OpenUserRecordset) runs under these limits: it ends
// with error 3059 and a message after `Millisekunden`, or as soon as `Abbrechen` answers true
// (the windows install a check of the Esc key; it is called every few thousand steps of the
// statement), and no text value in it may grow beyond `TextBytes` bytes (3072).
struct Benutzergrenzen {
    int Millisekunden = 30000;
    int TextBytes = 1000000;
    std::function<bool()> Abbrechen;
};
Benutzergrenzen& BenutzerabfrageGrenzen();

// ----- file operations ------------------------------------------------------------------------

// Checks the file: 3024 when missing, 3049 when it is not a database of this engine or fails the
// integrity check. Rebuilds damaged indexes in a copy and puts the copy in the file's place only
// when it checks clean; a failed repair leaves the file as it was. The file must not be open
// anywhere: 3045 when any connection (of this or another process) has it open.
void RepairDatabase(const QString& path);
// Compacts `source` into the new file `target` (3204 when it exists); the copy is verified
// before the call returns, and `source` is left as it is.
void CompactDatabase(const QString& source, const QString& target, const QString& locale = {});
// Compacts a file in place: into a temporary file in the same folder (`tempPath` when given, which
// must not exist yet; 3204 otherwise), verified, then renamed over the file in one step. The
// file must not be open anywhere else (3045 when any other connection has it open), and it stays
// locked from before the copy is made until it is replaced. On any failure the file stays
// untouched. With `altesTempEntfernen` a leftover file at `tempPath` is deleted instead of
// refused, but only once the file is held alone: while another station holds it (and may be
// writing that very temporary file as its own compaction), nothing is touched.
void CompactDatabaseInPlace(const QString& path, const QString& tempPath = {}, bool altesTempEntfernen = false);
// Copies the file as one consistent state into the new file `target` (3204 when it exists) while
// other stations may go on working with it: a write under way is waited for (up to `wartezeit`
// ms, then 3218), never copied half. The copy is checked whole (3049 when it fails the check);
// on any failure `target` is removed.
void BackupDatabase(const QString& source, const QString& target, int wartezeit = 5000);
// Checks the whole file without writing to it: 3024 when missing, 3049 when it is not a database
// of this engine or fails the integrity check.
void CheckDatabase(const QString& path);
// Puts `replacement` (a file on the same file system) in the place of the database file `path` in one
// step, while no connection anywhere has `path` open (3045 when any connection of this or another
// process has it open, and then nothing changes). The journal of an interrupted write of the old
// file goes first, so that it is never played back into the new file. With `safetyCopy`, the old
// file's last committed state is first written there as a new file (a link at that name is
// replaced, not followed). A missing `path` simply receives the file.
void ReplaceDatabase(const QString& path, const QString& replacement, const QString& safetyCopy = {});
// True when the file starts like a database of this engine (no integrity check).
bool IsDatabaseFile(const QString& path);
// Deletes the file and the journal of an interrupted write beside it. 3024 when the file is
// missing; 3045 when any connection (of this or another process) has it open, and then nothing
// is deleted.
void DeleteDatabase(const QString& path);

}  // namespace dao
