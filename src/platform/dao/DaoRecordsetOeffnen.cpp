// Recordsets, opening: the rows of a statement in memory, the kind of a recordset (keys of one
// table, a join by the row ids of its tables, rows read whole, forward-only), its fields, its keys
// and Requery.
#include <cstring>

#include "platform/dao/DaoRecordsetIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

namespace {

// SQLite returns a null pointer where a column has no such name, as for the origin of a computed
// column; that becomes an empty text, which spaltenLesen tests for.
QString spaltenText(sqlite3_stmt* st, int i, const char* (*f)(sqlite3_stmt*, int))
{
    const char* p = f(st, i);
    return p ? QString::fromUtf8(p) : QString();
}

// Asks SQLite itself: EXPLAIN lists the steps of the compiled statement, and those of an aggregate
// start with "Agg". The answer is kept by SQL text on the connection, and the whole cache is
// emptied once it passes 2000 entries.
bool enthaeltAggregat(Verbindung& v, const QString& sql)
{
    if (auto it = v.aggregiert.constFind(sql); it != v.aggregiert.constEnd()) return it.value();
    if (v.aggregiert.size() > 2000) v.aggregiert.clear();
    sqlite3_stmt* st = nullptr;
    const QByteArray u = (QStringLiteral("EXPLAIN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(v.db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        // A statement that cannot be prepared counts as an aggregate, so the caller does not use
        // it. aufbauen relies on this when it tries rewritten statements. The answer is not kept.
        return true;
    }
    bool gefunden = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (op && std::strncmp(op, "Agg", 3) == 0) { gefunden = true; break; }
    }
    sqlite3_finalize(st);
    v.aggregiert.insert(sql, gefunden);
    return gefunden;
}

}  // namespace

// ----- rows in memory -------------------------------------------------------------------------

void Zeilenspeicher::zeileAnfuegen(sqlite3_stmt* st)
{
    for (int i = 0; i < spalten_; ++i) {
        // Each value becomes a cell of fixed size. A number sits in wert itself, a double as its
        // bits; Null leaves 0 and is told apart by typ.
        Zelle z{0, 0, uint8_t(sqlite3_column_type(st, i))};
        switch (z.typ) {
        case SQLITE_INTEGER: z.wert = sqlite3_column_int64(st, i); break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, i);
            std::memcpy(&z.wert, &d, sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* p = z.typ == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                                                 : static_cast<const char*>(sqlite3_column_blob(st, i));
            // Asked for after the text or blob was fetched, since fetching can convert the value
            // and change its length.
            z.laenge = uint32_t(sqlite3_column_bytes(st, i));
            // An offset, not a pointer, because text_ moves when it grows. With 10 bytes stored,
            // "abc" gets wert 10 and laenge 3.
            z.wert = int64_t(text_.size());
            if (p) text_.insert(text_.end(), p, p + z.laenge);
            break;
        }
        default: break;
        }
        zellen_.push_back(z);
    }
}

RohWert Zeilenspeicher::wert(long zeile, int spalte) const
{
    const Zelle& z = zelle(zeile, spalte);
    RohWert r;
    r.typ = z.typ;
    switch (z.typ) {
    case SQLITE_INTEGER: r.i = z.wert; break;
    case SQLITE_FLOAT: std::memcpy(&r.d, &z.wert, sizeof r.d); break;
    case SQLITE_TEXT:
    // The bytes are copied, so the value outlives the store. Length 0 gives an empty array that is
    // not null.
    case SQLITE_BLOB: r.text = z.laenge ? QByteArray(text_.data() + z.wert, qsizetype(z.laenge)) : QByteArray(""); break;
    default: break;
    }
    return r;
}

void Zeilenspeicher::binden(long zeile, int spalte, sqlite3_stmt* st, int parameter) const
{
    const Zelle& z = zelle(zeile, spalte);
    switch (z.typ) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, parameter, z.wert); break;
    case SQLITE_FLOAT: {
        double d;
        std::memcpy(&d, &z.wert, sizeof d);
        sqlite3_bind_double(st, parameter, d);
        break;
    }
    // SQLITE_STATIC makes SQLite use the bytes in place. The store must therefore live and stay
    // unchanged until the statement has run or the parameter is bound anew.
    case SQLITE_TEXT:
        // An empty text must stay a text: a null pointer would bind Null.
        sqlite3_bind_text(st, parameter, z.laenge ? text_.data() + z.wert : "", int(z.laenge), SQLITE_STATIC);
        break;
    // A blob of length 0 needs the non-null pointer for the same reason as an empty text.
    case SQLITE_BLOB: sqlite3_bind_blob(st, parameter, z.laenge ? text_.data() + z.wert : "", int(z.laenge), SQLITE_STATIC); break;
    default: sqlite3_bind_null(st, parameter); break;
    }
}

// ----- building -------------------------------------------------------------------------------

RecordsetImpl::RecordsetImpl(std::shared_ptr<Verbindung> verbindung, RecordsetQuelle quelle)
    : v(std::move(verbindung)), q(std::move(quelle))
{
    v->recordsets.insert(this);
    try {
        aufbauen();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the entry in
        // v->recordsets and the statements taken so far are given back here.
        schliessen();
        throw;
    }
}

// A clone starts from the rows already found without running the query. It shares the stored rows
// and the join's row ids; a later requery on either side puts new ones in place and leaves the
// other's alone. Statements are not taken over: each recordset steps its own.
RecordsetImpl::RecordsetImpl(const RecordsetImpl& o, int)
    : v(o.v), q(o.q), aktualisierbar(o.aktualisierbar), info(o.info), basis(o.basis), frei(o.frei),
      basisTabelle(o.basisTabelle), basisUtf8(o.basisUtf8), schluesselModus(o.schluesselModus), schluesselSql(o.schluesselSql),
      suchBasisSql(o.suchBasisSql), holSql(o.holSql), holParameter(o.holParameter), keys(o.keys), keysGeladen(o.keysGeladen),
      stand(o.stand), datenVersion(o.datenVersion), hatIndex(o.hatIndex), index(o.index), spaltenZahl(o.spaltenZahl),
      zeilen(o.zeilen), verbundModus(o.verbundModus), verbundBreite(o.verbundBreite), verbundKeys(o.verbundKeys),
      verbundTabellen(o.verbundTabellen), namensIndex(o.namensIndex), indexFeldNr(o.indexFeldNr)
{
    v->recordsets.insert(this);
    felder = o.felder;
    // The copied fields still point to the original recordset.
    for (auto& f : felder) f.rs_ = this;
    pos = anzahl() > 0 ? 0 : -1;
}

RecordsetImpl::~RecordsetImpl()
{
    schliessen();
}

void RecordsetImpl::schliessen()
{
    // May be called more than once: by the failing constructor, by the user and by the destructor.
    if (!offen) return;
    offen = false;
    vorlaufBeenden();
    strom = nullptr;   // reset with the recordset's own statements below
    stromRest.reset();
    for (auto it = eigene.cbegin(); it != eigene.cend(); ++it) {
        // While the connection is open the statements go back to it under their SQL text, where
        // anweisung of another recordset can pick them up without preparing again. Otherwise they
        // are finalized here.
        if (v && v->offen()) v->ruhendAblegen(it.key(), it.value());
        else sqlite3_finalize(it.value());
    }
    eigene.clear();
    verweise.clear();
    letzteEinfuegung = nullptr;
    letzteEinfuegungsSpalten.clear();
    aenderungsAnweisungen.clear();
    seekAnweisungen.clear();
    if (v) v->recordsets.erase(this);
    keys.clear();
    zeilen.reset();
    verbundKeys.reset();
}

void RecordsetImpl::pruefeOffen() const
{
    if (!offen || !v->offen()) wirf(N::ObjektUngueltig);
}

// Looks among the recordset's own statements, then among those parked at the connection, and
// prepares only as a last resort. The same text always gives the same statement within a
// recordset, so two uses of one text share its position; a caller must reset it before it starts
// anew.
sqlite3_stmt* RecordsetImpl::anweisung(const QString& sql)
{
    if (auto* st = eigene.value(sql)) return st;
    sqlite3_stmt* st = v->ruhendeNehmen(sql);
    if (st) {
        eigene.insert(sql, st);
        return st;
    }
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(v->db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        sqliteFehler(v->db, rc, sql);
    }
    eigene.insert(sql, st);
    return st;
}

void RecordsetImpl::bindeParameter(sqlite3_stmt* st, int anzahl, int ab) const
{
    // Binds at most what the statement still has from place ab on: with 3 parameters, ab 2 and
    // anzahl 5 these are 2. Values left over in q.params are ignored, too few throw.
    const int noetig = std::min(anzahl, sqlite3_bind_parameter_count(st) - ab + 1);
    if (noetig > int(q.params.size()))
        wirf(N::ZuWenigParameter, QStringLiteral("%1 erwartet, %2 angegeben.").arg(noetig).arg(q.params.size()));
    for (int i = 0; i < noetig; ++i) parameterWert(q.params[size_t(i)]).binden(st, ab + i);
}

void RecordsetImpl::spaltenLesen(sqlite3_stmt* st, bool ausKatalogTabelle)
{
    const int n = sqlite3_column_count(st);
    felder.clear();
    info.clear();
    basis.clear();
    frei.clear();
    const TabelleInfo* bt = basisTabelle.isEmpty() ? nullptr : v->tabelle(basisTabelle);
    QStringList namen;
    for (int i = 0; i < n; ++i) {
        const QString name = spaltenText(st, i, sqlite3_column_name);
        const QString dbName = spaltenText(st, i, sqlite3_column_database_name);
        const QString tab = spaltenText(st, i, sqlite3_column_table_name);
        const QString herkunft = spaltenText(st, i, sqlite3_column_origin_name);
        FeldInfo fi;
        int b = -1;
        // No origin means the column is computed. It passes as text of 255 until a currency
        // expression or the first row's values tell more.
        bool istFrei = herkunft.isEmpty();
        if (!istFrei) {
            const TabelleInfo* t = dbName == QLatin1String("main") ? v->tabelle(tab) : nullptr;
            const int nr = t ? t->feld(herkunft) : -1;
            // The catalog knows more than SQLite reports, such as default and required; the
            // declared type serves only where the table or field is not in it.
            if (nr >= 0) fi = t->felder[size_t(nr)];
            else fi = feldAusDeklaration(herkunft, spaltenText(st, i, sqlite3_column_decltype));
            // basis holds the field's number in the base table. -1 marks a column that does not
            // come from it; aufbauen counts a recordset as updatable only if some column has a
            // number.
            if (bt && t == bt && nr >= 0 && (ausKatalogTabelle || dbName == QLatin1String("main"))) b = nr;
        } else {
            fi.typ = dbText;
            fi.groesse = 255;
        }
        fi.name = name;
        Field f(name, fi.typ, fi.groesse, fi.attribute);
        f.leerErlaubt_ = fi.leerErlaubt;
        f.pflicht_ = fi.pflicht;
        f.vorgabe_ = fi.vorgabe;
        f.ordinal_ = int16_t(i);
        f.quellTabelle_ = istFrei ? QString() : tab;
        f.quellFeld_ = herkunft;
        f.rs_ = this;
        f.spalte_ = i;
        felder.push_back(f);
        info.push_back(fi);
        basis.push_back(b);
        frei.push_back(istFrei ? 1 : 0);
        namen << name;
    }
    // Computed columns that add up amounts are amounts too ("Sum(Brutto) AS Summe", "Soll - Haben").
    bool hatFreie = false;
    for (char f : frei) hatFreie = hatFreie || f;
    if (hatFreie) {
        // Each identifier in the SQL text that names a table is a candidate, once even if it
        // occurs several times.
        std::vector<const TabelleInfo*> kandidaten;
        for (const QString& b : bezeichner(q.sql))
            if (const TabelleInfo* t = v->tabelle(b); t && std::find(kandidaten.begin(), kandidaten.end(), t) == kandidaten.end())
                kandidaten.push_back(t);
        auto feldTyp = [&](const QString& tabelle, const QString& feld) -> int {
            int typ = 0;
            for (const TabelleInfo* t : kandidaten) {
                if (!tabelle.isEmpty() && !gleicherName(t->name, tabelle)) continue;
                const int nr = t->feld(feld);
                if (nr < 0) continue;
                const int16_t f = t->felder[size_t(nr)].typ;
                // If several tables have a field of this name, it counts as currency only when it
                // is currency in all of them: currency then text gives text, and text then
                // currency stays text. 0 means that no table has it.
                if (typ == 0 || f != dbCurrency) typ = f;
            }
            return typ;
        };
        for (int i = 0; i < n; ++i) {
            if (!frei[size_t(i)]) continue;
            if (betragsAusdruck(spaltenAusdruck(q.sql, namen[i]), feldTyp)) {
                // No longer free: wert() now converts it by its field type, as it does for a
                // column of a table.
                frei[size_t(i)] = 0;
                info[size_t(i)].typ = dbCurrency;
                felder[size_t(i)].typ_ = dbCurrency;
                betragSpalte.insert(i);
            }
        }
    }
    // A name that occurs twice is qualified by its table ("Journal.LfdNr").
    for (int i = 0; i < n; ++i) {
        // Counted in namen, which keeps the original names. Counting in felder would miss the
        // second of a pair once the first was renamed.
        if (namen.count(namen[i]) > 1 && !felder[size_t(i)].quellTabelle_.isEmpty())
            felder[size_t(i)].name_ = felder[size_t(i)].quellTabelle_ + QLatin1Char('.') + felder[size_t(i)].quellFeld_;
    }
    spaltenZahl = n;
    // Last, because the index is built from the final names.
    namensIndexBauen();
}

void RecordsetImpl::namensIndexBauen()
{
    // The lookup caches hold column numbers and would point to wrong columns after the fields were
    // read anew.
    namensTreffer.clear();
    namensPlaetze.fill(Namensplatz());
    namensIndex.clear();
    namensIndex.reserve(qsizetype(felder.size()) * 2);
    for (size_t i = 0; i < felder.size(); ++i) {
        const Field& f = felder[i];
        // Each field is entered under its name and, if it comes from a table, also under
        // "table.field". spalteSuchen needs both, and so does the reserve of twice the number.
        namensIndex.insert(namensHash(f.name_), int(i));
        if (!f.quellTabelle_.isEmpty())
            namensIndex.insert(namensHash(QString(f.quellTabelle_ + QLatin1Char('.') + f.quellFeld_)), int(i));
    }
}

void RecordsetImpl::aufbauen()
{
    // The ways to open are tried from the most specific to the most general: forward-only, a named
    // table, a query on one table, a join, and at last reading all rows. Each that fits sets its
    // mode and returns.
    if (q.vorwaerts) {
        stromStarten();
        return;
    }
    if (!q.tabelle.isEmpty()) {
        // A table by name: rows by row id.
        schluesselModus = true;
        const TabelleInfo* ti = v->tabelle(q.tabelle);
        basisTabelle = ti ? ti->name : q.tabelle;
        basisUtf8 = basisTabelle.toUtf8();
        holSql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quote(q.tabelle));
        holParameter = 0;
        schluesselSql = QStringLiteral("SELECT rowid FROM ") + quote(q.tabelle);
        // One column more than holSql, the row id at the end. ausVorlauf checks for exactly this
        // form.
        suchBasisSql = QStringLiteral("SELECT *, rowid AS qz_rowid FROM ") + quote(q.tabelle);
        suchAlias = basisTabelle;
        aktualisierbar = !q.nurLesen && q.typ != RecordsetTyp::Snapshot;
        // The columns are known as soon as the statement is prepared; no row is read for them.
        spaltenLesen(anweisung(holSql), true);
        keysLaden();
        pos = keys.empty() ? -1 : 0;
        return;
    }
    const EinfacheAbfrage a = abfrageAnalysieren(q.sql);
    if (!q.ganzLesen && a.einfach && !a.angehaengt && v->tabelle(a.tabelle)) {
        // The row id closes the select list, so that "ORDER BY 2" keeps its column. The list is
        // not trimmed: a line comment at its end stays ended by its line break.
        const QString schl = q.sql.left(a.listeEnde) + QStringLiteral(", ") + quote(a.alias) + QStringLiteral(".rowid AS qz_rowid ")
                             + q.sql.mid(a.listeEnde);
        // A row made by an aggregate stands for many source rows and has no row id of its own to
        // be found by.
        if (!enthaeltAggregat(*v, schl)) {
            schluesselModus = true;
            basisTabelle = v->tabelle(a.tabelle)->name;
            basisUtf8 = basisTabelle.toUtf8();
            schluesselSql = schl;
            suchBasisSql = schl;
            // A list reads its row ids without computing the select list for every row.
            if (a.ohneListe && a.parameterInListe == 0 && q.typ == RecordsetTyp::Dynaset)
                schluesselSql = QStringLiteral("SELECT ") + quote(a.alias) + QStringLiteral(".rowid AS qz_rowid ") + q.sql.mid(a.listeEnde);
            suchAlias = a.alias;
            // The query's own WHERE and ORDER BY are left out. A row in keys can thus still be
            // read after an edit by which it no longer meets the condition.
            holSql = QStringLiteral("SELECT ") + q.sql.mid(a.listeAnfang, a.listeEnde - a.listeAnfang) + QStringLiteral(" FROM ")
                     + q.sql.mid(a.fromAnfang, a.fromEnde - a.fromAnfang) + QStringLiteral(" WHERE ") + quote(a.alias)
                     + QStringLiteral(".rowid = ?");
            holParameter = a.parameterInListe;
            spaltenLesen(anweisung(holSql), false);
            bool irgendeine = false;
            // Without a single column of the base table there would be nothing to write to.
            for (int b : basis) irgendeine = irgendeine || b >= 0;
            aktualisierbar = !q.nurLesen && q.typ == RecordsetTyp::Dynaset && irgendeine;
            keysLaden();
            pos = keys.empty() ? -1 : 0;
            return;
        }
    }
    // A join of tables of the main file: rows by the row ids of its tables. Its values are read
    // when a row becomes current, so that a list over a large join opens without reading it whole.
    if (!q.ganzLesen && q.typ == RecordsetTyp::Dynaset) {
        const VerbundAbfrage j = verbundAnalysieren(q.sql);
        bool passend = j.passend;
        // Each table must be in the catalog, because its change counter is looked up under the
        // catalog's name.
        for (const QString& t : j.tabellen) passend = passend && v->tabelle(t);
        if (passend) {
            QStringList rowids, gleich;
            for (int k = 0; k < j.aliase.size(); ++k) {
                rowids << quote(j.aliase[k]) + QStringLiteral(".rowid AS qz_r%1").arg(k);
                // IS and not =, so that the missing side of an outer join, bound as Null, still
                // matches.
                gleich << quote(j.aliase[k]) + QStringLiteral(".rowid IS ?");
            }
            // The row ids follow the select list, so that "ORDER BY 2" keeps its column.
            QString schl = q.sql.left(j.listeEnde).trimmed() + QStringLiteral(", ") + rowids.join(QStringLiteral(", ")) + QLatin1Char(' ')
                           + q.sql.mid(j.listeEnde);
            sqlite3_stmt* hol = nullptr;
            QString holText;
            if (!enthaeltAggregat(*v, schl)) {
                // Where the conditions and the order do not depend on it, the select list is left
                // out of the statement of the row ids (a name that is then ambiguous keeps it).
                const QString kurz = q.sql.left(j.listeAnfang) + rowids.join(QStringLiteral(", ")) + QLatin1Char(' ')
                                     + q.sql.mid(j.listeEnde);
                // enthaeltAggregat also returns true for a text that cannot be prepared, and this
                // is how an ambiguous name in the short form leads back to the long one.
                if (j.ohneListe && !enthaeltAggregat(*v, kurz)) schl = kurz;
                holText = QStringLiteral("SELECT ") + q.sql.mid(j.listeAnfang, j.listeEnde - j.listeAnfang) + QStringLiteral(" FROM ")
                          + q.sql.mid(j.fromAnfang, j.fromEnde - j.fromAnfang) + QStringLiteral(" WHERE ")
                          + gleich.join(QStringLiteral(" AND "));
                try {
                    // A trial: if the rewritten text is not valid, the query is still read whole
                    // below. If it is, the statement stays in eigene and is used for each row.
                    hol = anweisung(holText);
                } catch (const Fehler&) {
                    hol = nullptr;   // read whole below, where the statement's own error shows
                }
            }
            if (hol) {
                verbundModus = true;
                verbundBreite = int(j.aliase.size());
                suchBasisSql = q.sql.left(j.listeEnde) + QStringLiteral(", ") + rowids.join(QStringLiteral(", ")) + QLatin1Char(' ')
                               + q.sql.mid(j.listeEnde);
                for (const QString& t : j.tabellen) verbundTabellen.push_back(v->tabelle(t)->name.toUtf8());
                schluesselSql = schl;
                holSql = holText;
                holParameter = 0;
                aktualisierbar = false;
                // spaltenLesen sets spaltenZahl, which verbundZeileHolen needs, and verbundLaden
                // needs verbundBreite from above, so the order of these steps is fixed.
                spaltenLesen(hol, false);
                verbundLaden();
                pos = anzahl() > 0 ? 0 : -1;
                if (pos == 0) {
                    // The first row is read on opening only because the types of computed columns
                    // follow from its values.
                    verbundZeileHolen(0);
                    freieTypenSetzen([this](int i) { return aktuell[size_t(i)].typ; });
                }
                return;
            }
        }
    }
    // Rows without a single source row: read them all now.
    schluesselModus = false;
    aktualisierbar = false;
    zeilenLesen(true);
    // Without rows there is no value to take a type from, and computed columns stay text.
    if (zeilen->anzahl() > 0) freieTypenSetzen([this](int i) { return zeilen->typ(0, i); });
    pos = anzahl() > 0 ? 0 : -1;
}

void RecordsetImpl::zeilenLesen(bool mitFeldern)
{
    sqlite3_stmt* st = anweisung(q.sql);
    Zuruecksetzen z(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    if (mitFeldern) spaltenLesen(st, false);
    // The store needs spaltenZahl, so the fields are read before it. It replaces the old rows only
    // when complete: an error keeps them, and clones that share them are not affected.
    auto daten = std::make_shared<Zeilenspeicher>(spaltenZahl);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) daten->zeileAnfuegen(st);
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    zeilen = daten;
}

// Requery: the keys, the join's row ids or the rows read again, the first row current.
void RecordsetImpl::neuAbfragen()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    // Needed before the keys are read: for a query on one table both can use the same text and so
    // the same statement, which must not be left halfway.
    vorlaufBeenden();
    vorlaufAus = false;
    undefiniert = geloescht = posUnbekannt = false;
    // The row in memory may be out of date even if its row id or position comes up again.
    aktuellGeladen = false;
    trefferStand = ~uint64_t(0);
    if (stromModus) {
        stromStarten();
        return;
    }
    if (schluesselModus) {
        keysLaden();
    } else if (verbundModus) {
        verbundLaden();
    } else {
        // The fields stay as they are, since the statement is the same.
        zeilenLesen(false);
    }
    pos = anzahl() > 0 ? 0 : -1;
}

// Filled at first use, so a recordset that is only read never pays for it; an empty name marks it
// as not yet filled. The three lists set up with it are counted by the fields of the base table,
// not by the columns of the recordset.
const TabelleInfo& RecordsetImpl::tab()
{
    if (basisInfo.name.isEmpty()) {
        basisInfo = v->tabelleOderFehler(basisTabelle);
        primaerFeld.assign(basisInfo.felder.size(), 0);
        for (const auto& ix : basisInfo.indizes)
            if (ix.primaer)
                for (const auto& f : ix.felder)
                    if (int nr = basisInfo.feld(f.Name); nr >= 0) primaerFeld[size_t(nr)] = 1;
        spalteZuBasis.assign(basisInfo.felder.size(), -1);
        // Turns basis around, from base field to column. With basis {1, -1, 3} and 4 fields the
        // result is {-1, 0, -1, 2}. A field selected twice keeps its last column.
        for (int i = 0; i < spaltenZahl; ++i)
            if (basis[size_t(i)] >= 0) spalteZuBasis[size_t(basis[size_t(i)])] = i;
        vorgaben.assign(basisInfo.felder.size(), Vorgabe());
    }
    return basisInfo;
}

// Decides once per field whether its default is fixed or comes from the clock, and keeps the
// answer. It uses vorgaben and basisInfo directly, so tab() must have run before.
bool RecordsetImpl::festeVorgabe(size_t b)
{
    Vorgabe& v = vorgaben[b];
    if (v.fest < 0) {
        v.fest = vorgabeVonDerUhr(basisInfo.felder[b]) ? 0 : 1;
        v.nurTag = v.fest == 0 && uhrVorgabeNurTag(basisInfo.felder[b]);
    }
    return v.fest > 0;
}

Variant RecordsetImpl::vorgabe(size_t b)
{
    const FeldInfo& f = tab().felder[b];
    // A default of the clock is worked out at each call; a fixed one is computed once and kept.
    if (!festeVorgabe(b)) return uhrVorgabeWert(vorgaben[b].nurTag);
    Vorgabe& v = vorgaben[b];
    if (!v.wertDa) {
        v.wert = vorgabeWert(f);
        v.wertDa = true;
    }
    return v.wert;
}

RohWert RecordsetImpl::vorgabeRoh(size_t b)
{
    const FeldInfo& f = tab().felder[b];
    Vorgabe& v = vorgaben[b];
    if (!festeVorgabe(b)) {
        // Of the clock: converted again only when the clock shows another value.
        Variant jetzt = uhrVorgabeWert(v.nurTag);
        // For a clock default v.wert holds the value last converted. With nurTag the clock yields
        // the same value repeatedly, and the stored form is used again.
        if (!v.rohDa || jetzt != v.wert) {
            v.roh = speicherWert(f, jetzt);
            v.wert = std::move(jetzt);
            v.rohDa = true;
        }
        return v.roh;
    }
    if (!v.rohDa) {
        v.roh = speicherWert(f, vorgabe(b));   // a default the field cannot take throws at each use
        v.rohDa = true;
    }
    return v.roh;
}

void RecordsetImpl::keysLaden()
{
    QString sql = schluesselSql;
    // A table opened as such has its own order: that of the chosen index, else by row id. Other
    // types keep the order of their SQL.
    if (q.typ == RecordsetTyp::Table && !q.tabelle.isEmpty()) {
        sql = QStringLiteral("SELECT rowid FROM ") + quote(q.tabelle);
        if (hatIndex) {
            QStringList ordnung;
            for (const auto& f : index.felder) ordnung << quote(f.Name) + (f.Descending ? QStringLiteral(" DESC") : QString());
            // Rows with equal index values follow their row id, so their order is the same each
            // time the keys are read.
            sql += QStringLiteral(" ORDER BY ") + ordnung.join(QStringLiteral(", ")) + QStringLiteral(", rowid");
        } else {
            sql += QStringLiteral(" ORDER BY rowid");
        }
    }
    // Noted before the rows are read, so a write counted after this point makes the keys look
    // outdated at the next check instead of being missed.
    stand = v->gen(basisTabelle);
    sqlite3_stmt* st = anweisung(sql);
    Zuruecksetzen z(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    keys.clear();
    int rc;
    // One rule for all three forms of the statement: the row id alone, after "*" or after the
    // select list.
    const int spalte = sqlite3_column_count(st) - 1;   // the row id closes each row
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(st, spalte));
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    keysGeladen = true;
    posVonGueltig = false;
    // This number changes when another connection has committed something, which the counter in
    // stand cannot show. Only keysPruefen uses it, and only for this type.
    if (q.typ == RecordsetTyp::Table) datenVersion = v->ganzzahl(QStringLiteral("PRAGMA data_version"));
}

void RecordsetImpl::posVonBauen()
{
    // Built only when a row id has to be turned into an index, and kept until keysLaden marks it
    // as outdated.
    if (posVonGueltig) return;
    posVon.clear();
    posVon.reserve(qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) posVon.insert(keys[i], long(i));
    posVonGueltig = true;
}

void RecordsetImpl::positionAufRowid(int64_t id)
{
    posVonBauen();
    auto it = posVon.constFind(id);
    if (it != posVon.constEnd()) pos = it.value();
    else pos = -1;
    posUnbekannt = false;
}

void RecordsetImpl::keysPruefen(bool auchFremde)
{
    // Only a table opened as such follows changes made elsewhere. The other types keep their keys
    // until neuAbfragen.
    if (!schluesselModus || q.typ != RecordsetTyp::Table) return;
    bool neu = v->gen(basisTabelle) != stand;
    // Runs a statement of its own, so it is asked only where the caller wants it and the cheap
    // comparison found nothing.
    if (!neu && auchFremde) neu = v->ganzzahl(QStringLiteral("PRAGMA data_version")) != datenVersion;
    if (!neu) return;
    const bool hatte = pos >= 0 && pos < long(keys.size()) && !undefiniert;
    // The current row is remembered by its id before keysLaden replaces the list, because its
    // index can be different afterwards.
    const int64_t id = posUnbekannt ? rowid : (hatte ? keys[size_t(pos)] : 0);
    // A flag of its own, since id is 0 when there is no row and 0 could also be a real row id.
    const bool merken = posUnbekannt || hatte;
    keysLaden();
    if (merken) {
        positionAufRowid(id);
        if (pos < 0) pos = keys.empty() ? -1 : std::min<long>(long(keys.size()), 0);
    } else if (pos >= long(keys.size())) {
        // A position at the end stays at the end of a shorter list: pos 10 with 7 rows left
        // becomes 7.
        pos = long(keys.size());
    }
}

void RecordsetImpl::positionErmitteln()
{
    if (!posUnbekannt) return;
    keysPruefen(false);
    // Asked again because keysPruefen has already found the position if it had to read the keys
    // anew.
    if (posUnbekannt) positionAufRowid(rowid);
}

}  // namespace dao::detail
