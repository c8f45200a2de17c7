#pragma once
// The inner recordset: either a keyset of row ids of one table (rows read when they become
// current) or, for statements whose rows have no single source row, the rows themselves. Its
// phases: opening (DaoRecordsetOeffnen.cpp), reading (DaoRecordsetLesen.cpp), writing
// (DaoRecordsetSchreiben.cpp), seeking and finding (DaoRecordsetSuchen.cpp); the public recordset
// over it in DaoRecordset.cpp.
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "platform/dao/DaoIntern.h"

namespace dao::detail {

// A bookmark: the row id (keyset mode) or the position, as 8 bytes; markeLesen refuses anything else.
inline QByteArray marke(int64_t wert)
{
    QByteArray b(8, Qt::Uninitialized);
    std::memcpy(b.data(), &wert, 8);
    return b;
}

inline bool markeLesen(const QByteArray& b, int64_t* wert)
{
    if (b.size() != 8) return false;
    std::memcpy(wert, b.constData(), 8);
    return true;
}

// Hash of a name with letter case folded and brackets left out, as names are compared.
inline size_t namensHash(QStringView name)
{
    size_t h = 1469598103934665603ULL;
    for (QChar c : name) {
        if (c == QLatin1Char('[') || c == QLatin1Char(']')) continue;
        h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ULL;
    }
    return h;
}

struct RecordsetQuelle {
    QString name;        // as the caller gave it
    QString sql;         // SQLite SQL
    QString tabelle;     // set for a table name
    RecordsetTyp typ = RecordsetTyp::Dynaset;
    std::vector<Variant> params;
    bool nurLesen = false;
    bool ganzLesen = false;  // every row read when the recordset opens (no later statements)
    bool vorwaerts = false;  // forward-only: a statement's rows are stepped as the caller moves on
};

// Rows of a statement held in memory, compactly: one small cell per value, texts in one buffer.
class Zeilenspeicher {
public:
    explicit Zeilenspeicher(int spalten) : spalten_(spalten) {}
    void zeileAnfuegen(sqlite3_stmt* st);
    long anzahl() const { return spalten_ > 0 ? long(zellen_.size() / size_t(spalten_)) : 0; }
    RohWert wert(long zeile, int spalte) const;
    int typ(long zeile, int spalte) const { return zelle(zeile, spalte).typ; }
    void binden(long zeile, int spalte, sqlite3_stmt* st, int parameter) const;

private:
    struct Zelle {
        int64_t wert;      // integer, the bits of a real, or the offset of a text
        uint32_t laenge;   // bytes of a text or blob
        uint8_t typ;       // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    };
    const Zelle& zelle(long zeile, int spalte) const { return zellen_[size_t(zeile) * size_t(spalten_) + size_t(spalte)]; }
    int spalten_;
    std::vector<Zelle> zellen_;
    std::vector<char> text_;
};

class RecordsetImpl {
public:
    RecordsetImpl(std::shared_ptr<Verbindung> v, RecordsetQuelle q);
    RecordsetImpl(const RecordsetImpl& vorlage, int);  // clone
    ~RecordsetImpl();

    void schliessen();
    void pruefeOffen() const;

    // Navigation.
    long anzahl();
    bool bof();
    bool eof();
    void bewegeErste();
    void bewegeLetzte();
    void bewegeNaechste();
    void bewegeVorige();
    void bewege(long n);
    long position();
    void setzePosition(long p);
    QByteArray textmarke();
    void setzeTextmarke(const QByteArray& b);
    QString sucheNachTabellen(const QString& ausdruck) const;
    void suche(const QString& kriterium, int art);  // 0 first, 1 last, 2 next, 3 previous
    void setzeIndex(const QString& name);
    void seek(const QString& op, const std::vector<Variant>& schluessel);

    // Values and editing.
    Variant wert(int spalte);
    std::vector<Variant> spaltenwerte(int spalte);
    void setzeWert(int spalte, const Variant& v);
    void bearbeiten();
    void neu();
    void aktualisieren();
    void abbrechen();
    void loeschen();
    void neuAbfragen();
    int spalteVon(const QString& name) const;  // -1 when missing
    // The connection's update hook: a row of `tabelle` was written.
    void zeileGeaendert(const QByteArray& tabelle, int64_t id)
    {
        if (aktuellGeladen && aktuellRowid == id && qstricmp(tabelle.constData(), basisUtf8.constData()) == 0)
            aktuellVeraltet = true;
    }
    void keysPruefenOeffentlich() { keysPruefen(true); }

    std::shared_ptr<Verbindung> v;
    RecordsetQuelle q;
    bool offen = true;
    bool aktualisierbar = false;
    std::vector<Field> felder;
    std::vector<FeldInfo> info;
    std::vector<int> basis;       // column of the base table, -1 for computed or foreign columns
    std::vector<char> frei;       // computed column: value by storage class
    QSet<int> betragSpalte;       // computed columns that hold amounts
    QString basisTabelle;         // SQLite name of the table rows come from (keyset mode)
    QByteArray basisUtf8;         // the same in UTF-8, for the update hook
    // The base table's definition as it was when the recordset was opened, and derived lists.
    TabelleInfo basisInfo;
    std::vector<char> primaerFeld;   // per base column: part of the primary index
    std::vector<int> spalteZuBasis;  // per base column: recordset column or -1
    const TabelleInfo& tab();
    // The default of a base column, as a value and as stored: a constant default is worked out
    // once, a default of the date or the time at each use.
    Variant vorgabe(size_t basisFeld);
    RohWert vorgabeRoh(size_t basisFeld);
    bool schluesselModus = false;

    // Keyset mode.
    QString schluesselSql;        // row ids (the last column) in the recordset's order
    QString suchBasisSql;         // the rows with their row id last (qz_rowid; a join: qz_r0…), for
                                  // FindFirst and reading a column whole
    QString suchAlias;            // the name a criteria qualifies the table's fields with
    QString holSql;               // one row by row id (last parameter)
    int holParameter = 0;
    std::vector<int64_t> keys;
    QHash<int64_t, long> posVon;
    bool posVonGueltig = false;
    bool keysGeladen = false;
    uint64_t stand = 0;           // table generation the keys were read at
    int64_t datenVersion = -1;
    int64_t rowid = 0;            // row id of the current record
    bool posUnbekannt = false;    // after Seek: position not looked up yet

    // Table kind: current index.
    bool hatIndex = false;
    IndexInfo index;

    // Rows mode.
    int spaltenZahl = 0;
    std::shared_ptr<Zeilenspeicher> zeilen;

    // Forward-only mode: inside a read snapshot the statement stands on the current row and steps
    // on with MoveNext; no row is held. When the snapshot ends first (or outside one) the rows not
    // yet passed are read into `stromRest`, the first of them at position `stromBasis`.
    bool stromModus = false;
    sqlite3_stmt* strom = nullptr;
    bool stromZeile = false;      // the statement stands on the row at `pos`
    std::shared_ptr<Zeilenspeicher> stromRest;
    long stromBasis = 0;
    std::optional<Fehler> stromFehler;  // a step that failed while the rest was read: raised at its row
    long stromAnzahl() const;     // rows passed so far, the current one included
    void stromStarten();
    void stromAblegen();          // reads the rows not yet passed into `stromRest`
    void stromSchritt();
    void stromNurVorwaerts() const;

    // Join mode: a row of a join is addressed by the row ids of its tables, read in the order of
    // the statement when the recordset opens; its values are read when it becomes current (holSql
    // with one "IS ?" per table). A table without a row in an outer join has KeinRowid.
    static constexpr int64_t KeinRowid = INT64_MIN;
    bool verbundModus = false;
    int verbundBreite = 0;
    std::shared_ptr<const std::vector<int64_t>> verbundKeys;   // shared with clones
    std::vector<QByteArray> verbundTabellen;                    // SQLite names, for the write counters
    long aktuellPos = -1;         // join mode: position of the row in `aktuell`
    uint64_t aktuellStand = 0;    // join mode: write counters of the tables when it was read
    uint64_t verbundStand() const;
    void verbundLaden();
    void verbundZeileHolen(long p);

    // Position: -1 before the first, anzahl() after the last.
    long pos = -1;
    bool undefiniert = false;     // after a failed Seek
    bool geloescht = false;       // the current record was deleted

    // Current row as read. A write of this program's own to the row (an SQL statement, another
    // recordset of the connection) marks it stale, and it is read again when it is next used.
    std::vector<RohWert> aktuell;
    bool aktuellGeladen = false;
    bool aktuellVeraltet = false;
    bool zeileWeg = false;        // the edit began on a row found by Seek that was deleted since
    int64_t aktuellRowid = 0;
    // Columns of the current row the caller has read: Update checks that they still hold what was read.
    std::vector<char> gelesen;

    // Field names: by a case-folded hash of the name (and of "table.field"), made once. A name
    // asked for is remembered as the caller wrote it, with its column (or -1), so that a loop that
    // sets the same fields row after row looks each one up once.
    QMultiHash<size_t, int> namensIndex;
    mutable QHash<QString, int> namensTreffer;
    // Before that, the names asked for last, placed by the address of their characters: a name
    // written as a literal in a loop finds its place again without hashing, and a compare of the
    // characters with the place's own copy confirms it.
    struct Namensplatz {
        QString name;
        int spalte = -1;
    };
    mutable std::array<Namensplatz, 64> namensPlaetze;
    std::vector<int> indexFeldNr;  // per field of the current index: the base table's field

    // Edit buffer.
    int editMode = dbEditNone;
    std::vector<Variant> puffer;
    std::vector<RohWert> pufferRoh;
    std::vector<char> gesetzt;
    bool neuVorlage = false;              // `puffer` holds what a new row shows (AddNew)
    std::vector<int> neuVeraenderlich;    // its fields worked out at each AddNew
    QByteArray zuletzt;
    bool noMatch = false;

    // Statements of this recordset (finalized when it closes).
    QHash<QString, sqlite3_stmt*> eigene;
    QHash<QString, sqlite3_stmt*> verweise;  // short keys for statements in `eigene` (not owned)
    std::vector<char> letzteEinfuegungsSpalten;   // the set columns of the last row added, and
    sqlite3_stmt* letzteEinfuegung = nullptr;     // its statement (in `eigene`, not owned)
    QHash<QByteArray, sqlite3_stmt*> aenderungsAnweisungen;  // by changed and compared columns (not owned)
    QHash<quint64, sqlite3_stmt*> seekAnweisungen;  // by index generation, comparison and Null pattern (not owned)
    quint64 indexNummer = 0;
    sqlite3_stmt* anweisung(const QString& sql);

    // Forward reading of a snapshot inside a transaction: the statement of the keys, stepped row by
    // row beside the position (a row whose id differs is read by its id).
    sqlite3_stmt* vorlauf = nullptr;
    long vorlaufPos = -1;
    bool vorlaufAus = false;      // the statement's order did not match the keys: rows by id
    bool ausVorlauf(int64_t id);
    void vorlaufBeenden();

    // Matches of a criteria text (keyset mode), kept while the table is unchanged.
    QString trefferKriterium;
    uint64_t trefferStand = ~uint64_t(0);
    QSet<int64_t> treffer;

private:
    struct Vorgabe {
        int8_t fest = -1;   // -1 not looked at yet, 0 of the clock, 1 constant
        bool nurTag = false;   // of the clock: the day only
        bool wertDa = false;
        bool rohDa = false;
        Variant wert;
        RohWert roh;
    };
    std::vector<Vorgabe> vorgaben;   // per base column
    bool festeVorgabe(size_t basisFeld);
    int spalteSuchen(const QString& name) const;
    void aufbauen();
    void zeilenLesen(bool mitFeldern);   // rows mode: every row of the statement into `zeilen`
    // Computed columns report the type of their first value; `typ(i)` is the storage class of column i.
    template <typename F>
    void freieTypenSetzen(F&& typ)
    {
        for (int i = 0; i < spaltenZahl; ++i)
            if (frei[size_t(i)] && !betragSpalte.contains(i)) {
                const int t = typ(i);
                const int16_t art = t == SQLITE_INTEGER ? dbLong : t == SQLITE_FLOAT ? dbDouble : dbText;
                info[size_t(i)].typ = art;
                felder[size_t(i)].typ_ = art;
            }
    }
    void spaltenLesen(sqlite3_stmt* st, bool ausKatalogTabelle);
    void keysLaden();
    void keysPruefen(bool auchFremde);
    void posVonBauen();
    void positionErmitteln();
    void zeileLesen();
    void zeileHolen(int64_t id);  // reads the row into `aktuell`
    void namensIndexBauen();
    bool hatAktuelle() const;
    void pruefeAktuelle();
    void bearbeitungVerwerfen() { editMode = dbEditNone; }
    void pruefeSchreibbar() const;
    void bindeParameter(sqlite3_stmt* st, int anzahl, int ab = 1) const;
    void positionAufRowid(int64_t id);
};

}  // namespace dao::detail
