// Recordsets: navigation, search, Seek on an index, and editing with optimistic locking.
#include <cstring>

#include "platform/dao/DaoRecordsetIntern.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

namespace detail {

namespace {

QString spaltenText(sqlite3_stmt* st, int i, const char* (*f)(sqlite3_stmt*, int))
{
    const char* p = f(st, i);
    return p ? QString::fromUtf8(p) : QString();
}

QByteArray marke(int64_t wert)
{
    QByteArray b(8, Qt::Uninitialized);
    std::memcpy(b.data(), &wert, 8);
    return b;
}

bool markeLesen(const QByteArray& b, int64_t* wert)
{
    if (b.size() != 8) return false;
    std::memcpy(wert, b.constData(), 8);
    return true;
}

bool enthaeltAggregat(Verbindung& v, const QString& sql)
{
    if (auto it = v.aggregiert.constFind(sql); it != v.aggregiert.constEnd()) return it.value();
    if (v.aggregiert.size() > 2000) v.aggregiert.clear();
    sqlite3_stmt* st = nullptr;
    const QByteArray u = (QStringLiteral("EXPLAIN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(v.db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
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

// The value of a column of the statement's current row; its text is not copied and stays valid
// until the statement steps on.
RohWert rohAnsicht(sqlite3_stmt* st, int spalte)
{
    RohWert r;
    r.typ = sqlite3_column_type(st, spalte);
    switch (r.typ) {
    case SQLITE_INTEGER: r.i = sqlite3_column_int64(st, spalte); break;
    case SQLITE_FLOAT: r.d = sqlite3_column_double(st, spalte); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* p = r.typ == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, spalte)) : sqlite3_column_blob(st, spalte);
        const int n = sqlite3_column_bytes(st, spalte);
        if (p) r.text = QByteArray::fromRawData(static_cast<const char*>(p), n);
        break;
    }
    default: break;
    }
    return r;
}

// Hash of a name with letter case folded and brackets left out, as names are compared.
size_t namensHash(QStringView name)
{
    size_t h = 1469598103934665603ULL;
    for (QChar c : name) {
        if (c == QLatin1Char('[') || c == QLatin1Char(']')) continue;
        h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ULL;
    }
    return h;
}

}  // namespace

// ----- rows in memory -------------------------------------------------------------------------

void Zeilenspeicher::zeileAnfuegen(sqlite3_stmt* st)
{
    for (int i = 0; i < spalten_; ++i) {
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
            z.laenge = uint32_t(sqlite3_column_bytes(st, i));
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
    case SQLITE_TEXT:
        // An empty text must stay a text: a null pointer would bind Null.
        sqlite3_bind_text(st, parameter, z.laenge ? text_.data() + z.wert : "", int(z.laenge), SQLITE_STATIC);
        break;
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
        schliessen();
        throw;
    }
}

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
    for (auto& f : felder) f.rs_ = this;
    pos = anzahl() > 0 ? 0 : -1;
}

RecordsetImpl::~RecordsetImpl()
{
    schliessen();
}

void RecordsetImpl::schliessen()
{
    if (!offen) return;
    offen = false;
    vorlaufBeenden();
    strom = nullptr;   // reset with the recordset's own statements below
    stromRest.reset();
    for (auto it = eigene.cbegin(); it != eigene.cend(); ++it) {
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
        bool istFrei = herkunft.isEmpty();
        if (!istFrei) {
            const TabelleInfo* t = dbName == QLatin1String("main") ? v->tabelle(tab) : nullptr;
            const int nr = t ? t->feld(herkunft) : -1;
            if (nr >= 0) fi = t->felder[size_t(nr)];
            else fi = feldAusDeklaration(herkunft, spaltenText(st, i, sqlite3_column_decltype));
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
                if (typ == 0 || f != dbCurrency) typ = f;
            }
            return typ;
        };
        for (int i = 0; i < n; ++i) {
            if (!frei[size_t(i)]) continue;
            if (betragsAusdruck(spaltenAusdruck(q.sql, namen[i]), feldTyp)) {
                frei[size_t(i)] = 0;
                info[size_t(i)].typ = dbCurrency;
                felder[size_t(i)].typ_ = dbCurrency;
                betragSpalte.insert(i);
            }
        }
    }
    // A name that occurs twice is qualified by its table ("Journal.LfdNr").
    for (int i = 0; i < n; ++i) {
        if (namen.count(namen[i]) > 1 && !felder[size_t(i)].quellTabelle_.isEmpty())
            felder[size_t(i)].name_ = felder[size_t(i)].quellTabelle_ + QLatin1Char('.') + felder[size_t(i)].quellFeld_;
    }
    spaltenZahl = n;
    namensIndexBauen();
}

void RecordsetImpl::namensIndexBauen()
{
    namensTreffer.clear();
    namensPlaetze.fill(Namensplatz());
    namensIndex.clear();
    namensIndex.reserve(qsizetype(felder.size()) * 2);
    for (size_t i = 0; i < felder.size(); ++i) {
        const Field& f = felder[i];
        namensIndex.insert(namensHash(f.name_), int(i));
        if (!f.quellTabelle_.isEmpty())
            namensIndex.insert(namensHash(QString(f.quellTabelle_ + QLatin1Char('.') + f.quellFeld_)), int(i));
    }
}

void RecordsetImpl::aufbauen()
{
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
        suchBasisSql = QStringLiteral("SELECT *, rowid AS qz_rowid FROM ") + quote(q.tabelle);
        suchAlias = basisTabelle;
        aktualisierbar = !q.nurLesen && q.typ != RecordsetTyp::Snapshot;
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
            holSql = QStringLiteral("SELECT ") + q.sql.mid(a.listeAnfang, a.listeEnde - a.listeAnfang) + QStringLiteral(" FROM ")
                     + q.sql.mid(a.fromAnfang, a.fromEnde - a.fromAnfang) + QStringLiteral(" WHERE ") + quote(a.alias)
                     + QStringLiteral(".rowid = ?");
            holParameter = a.parameterInListe;
            spaltenLesen(anweisung(holSql), false);
            bool irgendeine = false;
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
        for (const QString& t : j.tabellen) passend = passend && v->tabelle(t);
        if (passend) {
            QStringList rowids, gleich;
            for (int k = 0; k < j.aliase.size(); ++k) {
                rowids << quote(j.aliase[k]) + QStringLiteral(".rowid AS qz_r%1").arg(k);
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
                if (j.ohneListe && !enthaeltAggregat(*v, kurz)) schl = kurz;
                holText = QStringLiteral("SELECT ") + q.sql.mid(j.listeAnfang, j.listeEnde - j.listeAnfang) + QStringLiteral(" FROM ")
                          + q.sql.mid(j.fromAnfang, j.fromEnde - j.fromAnfang) + QStringLiteral(" WHERE ")
                          + gleich.join(QStringLiteral(" AND "));
                try {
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
                spaltenLesen(hol, false);
                verbundLaden();
                pos = anzahl() > 0 ? 0 : -1;
                // Computed columns report the type of their first value.
                if (pos == 0) {
                    verbundZeileHolen(0);
                    for (int i = 0; i < spaltenZahl; ++i)
                        if (frei[size_t(i)] && !betragSpalte.contains(i)) {
                            const int t = aktuell[size_t(i)].typ;
                            const int16_t typ = t == SQLITE_INTEGER ? dbLong : t == SQLITE_FLOAT ? dbDouble : dbText;
                            info[size_t(i)].typ = typ;
                            felder[size_t(i)].typ_ = typ;
                        }
                }
                return;
            }
        }
    }
    // Rows without a single source row: read them all now.
    schluesselModus = false;
    aktualisierbar = false;
    sqlite3_stmt* st = anweisung(q.sql);
    Zuruecksetzen z(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    spaltenLesen(st, false);
    auto daten = std::make_shared<Zeilenspeicher>(spaltenZahl);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) daten->zeileAnfuegen(st);
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    zeilen = daten;
    // Computed columns report the type of their first value.
    if (zeilen->anzahl() > 0)
        for (int i = 0; i < spaltenZahl; ++i)
            if (frei[size_t(i)] && !betragSpalte.contains(i)) {
                const int t = zeilen->typ(0, i);
                const int16_t typ = t == SQLITE_INTEGER ? dbLong : t == SQLITE_FLOAT ? dbDouble : dbText;
                info[size_t(i)].typ = typ;
                felder[size_t(i)].typ_ = typ;
            }
    pos = anzahl() > 0 ? 0 : -1;
}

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
        for (int i = 0; i < spaltenZahl; ++i)
            if (basis[size_t(i)] >= 0) spalteZuBasis[size_t(basis[size_t(i)])] = i;
        vorgaben.assign(basisInfo.felder.size(), Vorgabe());
    }
    return basisInfo;
}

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
    if (q.typ == RecordsetTyp::Table && !q.tabelle.isEmpty()) {
        sql = QStringLiteral("SELECT rowid FROM ") + quote(q.tabelle);
        if (hatIndex) {
            QStringList ordnung;
            for (const auto& f : index.felder) ordnung << quote(f.Name) + (f.Descending ? QStringLiteral(" DESC") : QString());
            sql += QStringLiteral(" ORDER BY ") + ordnung.join(QStringLiteral(", ")) + QStringLiteral(", rowid");
        } else {
            sql += QStringLiteral(" ORDER BY rowid");
        }
    }
    stand = v->gen(basisTabelle);
    sqlite3_stmt* st = anweisung(sql);
    Zuruecksetzen z(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    keys.clear();
    int rc;
    const int spalte = sqlite3_column_count(st) - 1;   // the row id closes each row
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(st, spalte));
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    keysGeladen = true;
    posVonGueltig = false;
    if (q.typ == RecordsetTyp::Table) datenVersion = v->ganzzahl(QStringLiteral("PRAGMA data_version"));
}

void RecordsetImpl::posVonBauen()
{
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
    if (!schluesselModus || q.typ != RecordsetTyp::Table) return;
    bool neu = v->gen(basisTabelle) != stand;
    if (!neu && auchFremde) neu = v->ganzzahl(QStringLiteral("PRAGMA data_version")) != datenVersion;
    if (!neu) return;
    const bool hatte = pos >= 0 && pos < long(keys.size()) && !undefiniert;
    const int64_t id = posUnbekannt ? rowid : (hatte ? keys[size_t(pos)] : 0);
    const bool merken = posUnbekannt || hatte;
    keysLaden();
    if (merken) {
        positionAufRowid(id);
        if (pos < 0) pos = keys.empty() ? -1 : std::min<long>(long(keys.size()), 0);
    } else if (pos >= long(keys.size())) {
        pos = long(keys.size());
    }
}

void RecordsetImpl::positionErmitteln()
{
    if (!posUnbekannt) return;
    keysPruefen(false);
    if (posUnbekannt) positionAufRowid(rowid);
}

// ----- navigation -----------------------------------------------------------------------------

long RecordsetImpl::anzahl()
{
    if (stromModus) return stromAnzahl();
    if (schluesselModus) return long(keys.size());
    if (verbundModus) return verbundKeys ? long(verbundKeys->size() / size_t(verbundBreite)) : 0;
    return zeilen ? zeilen->anzahl() : 0;
}

bool RecordsetImpl::bof()
{
    pruefeOffen();
    positionErmitteln();
    return anzahl() == 0 || pos < 0;
}

bool RecordsetImpl::eof()
{
    pruefeOffen();
    positionErmitteln();
    return anzahl() == 0 || pos >= anzahl();
}

void RecordsetImpl::bewegeErste()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) {
        // Forward-only: the first row only while it is still the current one.
        if (pos > 0 || stromBasis > 0) stromNurVorwaerts();
        return;
    }
    keysPruefen(true);
    posUnbekannt = false;
    undefiniert = geloescht = false;
    pos = anzahl() > 0 ? 0 : -1;
}

void RecordsetImpl::bewegeLetzte()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) stromNurVorwaerts();
    keysPruefen(true);
    posUnbekannt = false;
    undefiniert = geloescht = false;
    pos = anzahl() > 0 ? anzahl() - 1 : -1;
}

void RecordsetImpl::bewegeNaechste()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) {
        stromSchritt();
        return;
    }
    positionErmitteln();
    keysPruefen(false);
    const long n = anzahl();
    undefiniert = false;
    if (n == 0 || pos >= n) wirf(N::KeinAktuellerDatensatz);
    if (geloescht) geloescht = false;  // the next row has moved into the deleted one's place
    else ++pos;
    if (pos > n) pos = n;
}

void RecordsetImpl::bewegeVorige()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) stromNurVorwaerts();
    positionErmitteln();
    keysPruefen(false);
    undefiniert = false;
    geloescht = false;
    if (anzahl() == 0 || pos < 0) wirf(N::KeinAktuellerDatensatz);
    --pos;
}

void RecordsetImpl::bewege(long n)
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) {
        if (n < 0) stromNurVorwaerts();
        if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
        for (long i = 0; i < n && !eof(); ++i) stromSchritt();
        return;
    }
    positionErmitteln();
    keysPruefen(false);
    if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
    geloescht = false;
    long ziel = pos + n;
    if (ziel < 0) ziel = -1;
    if (ziel > anzahl()) ziel = anzahl();
    pos = ziel;
}

long RecordsetImpl::position()
{
    pruefeOffen();
    positionErmitteln();
    if (!hatAktuelle()) return -1;
    return pos;
}

void RecordsetImpl::setzePosition(long p)
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) stromNurVorwaerts();
    keysPruefen(false);
    if (p < 0 || p >= anzahl()) wirf(N::UngueltigesArgument, QStringLiteral("Position %1").arg(p));
    posUnbekannt = undefiniert = geloescht = false;
    pos = p;
}

bool RecordsetImpl::hatAktuelle() const
{
    if (undefiniert) return false;
    if (posUnbekannt) return true;
    const long n = stromModus      ? stromAnzahl()
                   : schluesselModus ? long(keys.size())
                   : verbundModus  ? (verbundKeys ? long(verbundKeys->size() / size_t(verbundBreite)) : 0)
                                   : (zeilen ? zeilen->anzahl() : 0);
    return pos >= 0 && pos < n;
}

void RecordsetImpl::pruefeAktuelle()
{
    pruefeOffen();
    if (geloescht) wirf(N::DatensatzGeloescht);
    if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
}

QByteArray RecordsetImpl::textmarke()
{
    pruefeAktuelle();
    if (stromModus) stromNurVorwaerts();
    if (schluesselModus) return marke(posUnbekannt ? rowid : keys[size_t(pos)]);
    return marke(pos);
}

void RecordsetImpl::setzeTextmarke(const QByteArray& b)
{
    pruefeOffen();
    if (stromModus) stromNurVorwaerts();
    int64_t wert = 0;
    if (!markeLesen(b, &wert)) wirf(N::KeineGueltigeTextmarke);
    bearbeitungVerwerfen();
    if (schluesselModus) {
        keysPruefen(false);
        posVonBauen();
        auto it = posVon.constFind(wert);
        if (it == posVon.constEnd()) wirf(N::KeineGueltigeTextmarke);
        pos = it.value();
    } else {
        if (wert < 0 || wert >= anzahl()) wirf(N::KeineGueltigeTextmarke);
        pos = long(wert);
    }
    posUnbekannt = undefiniert = geloescht = false;
}

// ----- current row ----------------------------------------------------------------------------

void RecordsetImpl::zeileLesen()
{
    const int64_t id = posUnbekannt ? rowid : keys[size_t(pos)];
    if (aktuellGeladen && aktuellRowid == id && !aktuellVeraltet) return;
    const bool andereZeile = !aktuellGeladen || aktuellRowid != id;
    zeileHolen(id);
    if (andereZeile) gelesen.assign(size_t(spaltenZahl), 0);
}

uint64_t RecordsetImpl::verbundStand() const
{
    uint64_t summe = 0;
    for (const QByteArray& t : verbundTabellen) summe += v->generation.value(t);
    return summe;
}

void RecordsetImpl::verbundLaden()
{
    sqlite3_stmt* st = anweisung(schluesselSql);
    Zuruecksetzen z(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    auto neu = std::make_shared<std::vector<int64_t>>();
    int rc;
    const int erste = sqlite3_column_count(st) - verbundBreite;  // the row ids close each row
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int k = erste; k < erste + verbundBreite; ++k)
            neu->push_back(sqlite3_column_type(st, k) == SQLITE_NULL ? KeinRowid : sqlite3_column_int64(st, k));
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    verbundKeys = std::move(neu);
    aktuellGeladen = false;
    aktuellPos = -1;
}

void RecordsetImpl::verbundZeileHolen(long p)
{
    const uint64_t jetzt = verbundStand();
    if (aktuellGeladen && aktuellPos == p && aktuellStand == jetzt) return;
    sqlite3_stmt* st = anweisung(holSql);
    Zuruecksetzen z(st);
    const int64_t* id = verbundKeys->data() + size_t(p) * size_t(verbundBreite);
    for (int k = 0; k < verbundBreite; ++k) {
        if (id[k] == KeinRowid) sqlite3_bind_null(st, k + 1);
        else sqlite3_bind_int64(st, k + 1, id[k]);
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) {
        aktuellGeladen = false;
        wirf(N::DatensatzGeloescht);
    }
    if (rc != SQLITE_ROW) sqliteFehler(v->db, rc, q.name);
    aktuell.resize(size_t(spaltenZahl));
    for (int i = 0; i < spaltenZahl; ++i) aktuell[size_t(i)] = RohWert::aus(st, i);
    aktuellGeladen = true;
    aktuellPos = p;
    aktuellStand = jetzt;
}

void RecordsetImpl::vorlaufBeenden()
{
    if (vorlauf) sqlite3_reset(vorlauf);
    vorlauf = nullptr;
    vorlaufPos = -1;
}

bool RecordsetImpl::ausVorlauf(int64_t id)
{
    const bool lesbar = (q.typ == RecordsetTyp::Snapshot || q.typ == RecordsetTyp::ForwardOnly) && !posUnbekannt
                        && v->inTransaktion();
    if (!lesbar || vorlaufAus) {
        vorlaufBeenden();
        return false;
    }
    if (pos == 0 && vorlaufPos != -1) vorlaufBeenden();
    if (!vorlauf) {
        if (pos != 0) return false;
        vorlauf = anweisung(suchBasisSql);
        sqlite3_reset(vorlauf);
        bindeParameter(vorlauf, sqlite3_bind_parameter_count(vorlauf));
        if (sqlite3_column_count(vorlauf) != spaltenZahl + 1) {
            vorlaufBeenden();
            vorlaufAus = true;
            return false;
        }
    }
    if (vorlaufPos != pos - 1) return false;
    if (sqlite3_step(vorlauf) != SQLITE_ROW) {
        vorlaufBeenden();
        return false;
    }
    vorlaufPos = pos;
    if (sqlite3_column_int64(vorlauf, spaltenZahl) != id) {
        vorlaufBeenden();
        vorlaufAus = true;
        return false;
    }
    aktuell.resize(size_t(spaltenZahl));
    for (int i = 0; i < spaltenZahl; ++i) aktuell[size_t(i)].einlesen(vorlauf, i);
    aktuellGeladen = true;
    aktuellVeraltet = false;
    aktuellRowid = id;
    return true;
}

void Verbindung::vorlaeufeBeenden()
{
    for (RecordsetImpl* rs : recordsets) {
        rs->vorlaufBeenden();
        rs->stromAblegen();
    }
}

// ----- forward-only ---------------------------------------------------------------------------

long RecordsetImpl::stromAnzahl() const
{
    if (stromRest) return stromBasis + stromRest->anzahl();
    return stromZeile ? pos + 1 : std::max(pos, 0L);
}

void RecordsetImpl::stromNurVorwaerts() const
{
    wirf(N::UngueltigeOperation, QStringLiteral("Die Datensätze werden nur vorwärts gelesen. (") + q.name + QLatin1Char(')'));
}

void RecordsetImpl::stromStarten()
{
    schluesselModus = false;
    aktualisierbar = false;
    stromModus = true;
    stromRest.reset();
    stromFehler.reset();
    stromBasis = 0;
    stromZeile = false;
    strom = nullptr;
    sqlite3_stmt* st = anweisung(q.sql);
    sqlite3_reset(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    if (felder.empty()) spaltenLesen(st, false);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        pos = -1;
        stromRest = std::make_shared<Zeilenspeicher>(spaltenZahl);
        return;
    }
    strom = st;
    stromZeile = true;
    pos = 0;
    // Computed columns report the type of their first value.
    for (int i = 0; i < spaltenZahl; ++i)
        if (frei[size_t(i)] && !betragSpalte.contains(i)) {
            const int t = sqlite3_column_type(st, i);
            const int16_t typ = t == SQLITE_INTEGER ? dbLong : t == SQLITE_FLOAT ? dbDouble : dbText;
            info[size_t(i)].typ = typ;
            felder[size_t(i)].typ_ = typ;
        }
    // Outside a read snapshot the rows could change under the statement: read them now.
    if (!v->leseTransaktion) stromAblegen();
}

void RecordsetImpl::stromAblegen()
{
    if (!stromModus || !strom) return;
    auto rest = std::make_shared<Zeilenspeicher>(spaltenZahl);
    rest->zeileAnfuegen(strom);
    int rc;
    while ((rc = sqlite3_step(strom)) == SQLITE_ROW) rest->zeileAnfuegen(strom);
    if (rc != SQLITE_DONE) {
        try {
            sqliteFehler(v->db, rc, q.name);
        } catch (const Fehler& f) {
            stromFehler = f;
        }
    }
    sqlite3_reset(strom);
    strom = nullptr;
    stromBasis = std::max(pos, 0L);
    stromRest = std::move(rest);
}

void RecordsetImpl::stromSchritt()
{
    if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
    if (stromRest) {
        ++pos;
        if (pos >= stromAnzahl() && stromFehler) {
            const Fehler f = *stromFehler;
            stromFehler.reset();
            throw f;
        }
        return;
    }
    const int rc = sqlite3_step(strom);
    ++pos;
    if (rc == SQLITE_ROW) return;
    stromZeile = false;
    sqlite3_reset(strom);
    strom = nullptr;
    stromBasis = pos;
    stromRest = std::make_shared<Zeilenspeicher>(spaltenZahl);
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
}

void RecordsetImpl::zeileHolen(int64_t id)
{
    if (ausVorlauf(id)) return;
    sqlite3_stmt* st = anweisung(holSql);
    Zuruecksetzen z(st);
    bindeParameter(st, holParameter);
    sqlite3_bind_int64(st, holParameter + 1, id);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) wirf(N::DatensatzGeloescht);
    if (rc != SQLITE_ROW) sqliteFehler(v->db, rc, q.name);
    aktuell.resize(size_t(spaltenZahl));
    for (int i = 0; i < spaltenZahl; ++i) aktuell[size_t(i)].einlesen(st, i);
    aktuellGeladen = true;
    aktuellVeraltet = false;
    aktuellRowid = id;
}

Variant RecordsetImpl::wert(int spalte)
{
    pruefeOffen();
    if (spalte < 0 || spalte >= spaltenZahl) wirf(N::ElementNichtGefunden, QString::number(spalte));
    if (editMode != dbEditNone) {
        // Set fields and the row being edited are held raw and converted when read.
        if (editMode == dbEditAdd && !gesetzt[size_t(spalte)]) return puffer[size_t(spalte)];
        if (editMode == dbEditInProgress && !gesetzt[size_t(spalte)] && size_t(spalte) < gelesen.size()) gelesen[size_t(spalte)] = 1;
        const RohWert& r = pufferRoh[size_t(spalte)];
        return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
    }
    pruefeAktuelle();
    if (stromModus) {
        const RohWert r = stromRest ? stromRest->wert(pos - stromBasis, spalte) : rohAnsicht(strom, spalte);
        return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
    }
    if (verbundModus) {
        verbundZeileHolen(pos);
        const RohWert& r = aktuell[size_t(spalte)];
        return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
    }
    if (!schluesselModus) {
        const RohWert r = zeilen->wert(pos, spalte);
        return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
    }
    zeileLesen();
    gelesen[size_t(spalte)] = 1;
    const RohWert& r = aktuell[size_t(spalte)];
    return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
}

int RecordsetImpl::spalteVon(const QString& roh) const
{
    const auto adresse = reinterpret_cast<uintptr_t>(roh.constData());
    const size_t platz = size_t(((adresse >> 1) * 0x9E3779B97F4A7C15ull) >> 58) % namensPlaetze.size();
    for (size_t k = 0; k < 2; ++k) {
        const Namensplatz& p = namensPlaetze[(platz + k) % namensPlaetze.size()];
        if (p.name.size() == roh.size()
            && std::memcmp(p.name.constData(), roh.constData(), size_t(roh.size()) * sizeof(QChar)) == 0)
            return p.spalte;
    }
    int gefunden;
    if (const auto bekannt = namensTreffer.constFind(roh); bekannt != namensTreffer.constEnd()) {
        gefunden = *bekannt;
    } else {
        gefunden = spalteSuchen(roh);
        if (namensTreffer.size() < 1024) namensTreffer.insert(roh, gefunden);
    }
    // The first of the two places when it is free, else the second, overwritten in turn.
    Namensplatz& erster = namensPlaetze[platz];
    Namensplatz& zweiter = namensPlaetze[(platz + 1) % namensPlaetze.size()];
    Namensplatz& ziel = erster.name.isNull() ? erster : zweiter.name.isNull() ? zweiter : (adresse & 16) ? zweiter : erster;
    ziel.name = QString(roh.constData(), roh.size());   // a copy of its own, whatever holds roh's characters
    ziel.spalte = gefunden;
    return gefunden;
}

int RecordsetImpl::spalteSuchen(const QString& roh) const
{
    QStringView name = QStringView(roh).trimmed();
    QString ohneKlammern;
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        ohneKlammern = name.toString();
        ohneKlammern.remove(QLatin1Char('['));
        ohneKlammern.remove(QLatin1Char(']'));
        name = ohneKlammern;
    }
    // The first field of that name; else the first whose table and field are meant ("Journal.LfdNr").
    const size_t h = namensHash(name);
    int gefunden = -1;
    for (auto it = namensIndex.constFind(h); it != namensIndex.constEnd() && it.key() == h; ++it) {
        const int i = it.value();
        if ((gefunden < 0 || i < gefunden) && name.compare(felder[size_t(i)].name_, Qt::CaseInsensitive) == 0) gefunden = i;
    }
    if (gefunden >= 0) return gefunden;
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    if (punkt > 0) {
        const QStringView t = name.left(punkt), f = name.mid(punkt + 1);
        for (auto it = namensIndex.constFind(h); it != namensIndex.constEnd() && it.key() == h; ++it) {
            const int i = it.value();
            const Field& feld = felder[size_t(i)];
            if ((gefunden < 0 || i < gefunden) && t.compare(feld.quellTabelle_, Qt::CaseInsensitive) == 0
                && f.compare(feld.quellFeld_, Qt::CaseInsensitive) == 0)
                gefunden = i;
        }
    }
    return gefunden;
}

// ----- editing --------------------------------------------------------------------------------

void RecordsetImpl::pruefeSchreibbar() const
{
    if (!aktualisierbar) wirf(N::NurLesen, q.name);
}

void RecordsetImpl::bearbeiten()
{
    pruefeOffen();
    pruefeSchreibbar();
    if (editMode != dbEditNone) bearbeitungVerwerfen();
    pruefeAktuelle();
    // The row as it was read when it became current: Update refuses when someone changed it since.
    zeileWeg = false;
    if (schluesselModus) {
        try {
            zeileLesen();
        } catch (const Fehler& f) {
            // A row found by Seek and deleted by another process before it was read: the edit
            // starts from an empty row, and Update reports the deletion.
            if (f.Nummer != N::DatensatzGeloescht || !posUnbekannt) throw;
            aktuell.assign(size_t(spaltenZahl), RohWert());
            gelesen.assign(size_t(spaltenZahl), 0);
            aktuellGeladen = true;
            aktuellVeraltet = false;
            aktuellRowid = rowid;
            zeileWeg = true;
        }
    }
    // Values are converted when they are read; only set fields are held as Variants.
    puffer.resize(size_t(spaltenZahl));
    neuVorlage = false;
    pufferRoh = aktuell;
    gesetzt.assign(size_t(spaltenZahl), 0);
    editMode = dbEditInProgress;
}

void RecordsetImpl::neu()
{
    pruefeOffen();
    pruefeSchreibbar();
    const TabelleInfo& t = tab();
    // Only set fields are read from the raw buffer (a field not set shows `puffer`), so it keeps
    // what it held. `puffer` holds what a new row shows: built whole once, then only the fields
    // that change from row to row (a counter, a default of the clock) are worked out again.
    pufferRoh.resize(size_t(spaltenZahl));
    gesetzt.assign(size_t(spaltenZahl), 0);
    if (!neuVorlage) {
        puffer.assign(size_t(spaltenZahl), Variant::null());
        neuVeraenderlich.clear();
    }
    auto feldVorgabe = [&](int i) {
        const int b = basis[size_t(i)];
        const FeldInfo& f = t.felder[size_t(b)];
        if (f.attribute & dbAutoIncrField) {
            // The number the row will get, as far as it can be known now.
            const int64_t naechste =
                v->ganzzahl(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(quote(f.name), quote(t.name)));
            puffer[size_t(i)] = Variant::fromInt64(naechste);
            return true;
        }
        if (!f.vorgabe.isEmpty() || f.typ == dbBoolean) {
            puffer[size_t(i)] = vorgabe(size_t(b));   // a Yes/No field without default shows False
            return !festeVorgabe(size_t(b));
        }
        return false;
    };
    if (neuVorlage) {
        for (int i : neuVeraenderlich) feldVorgabe(i);
    } else {
        for (int i = 0; i < spaltenZahl; ++i)
            if (basis[size_t(i)] >= 0 && feldVorgabe(i)) neuVeraenderlich.push_back(i);
        neuVorlage = true;
    }
    editMode = dbEditAdd;
}

void RecordsetImpl::setzeWert(int spalte, const Variant& wert)
{
    pruefeOffen();
    if (spalte < 0 || spalte >= spaltenZahl) wirf(N::ElementNichtGefunden, QString::number(spalte));
    if (!aktualisierbar) wirf(N::NurLesen, q.name);
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    const int b = basis[size_t(spalte)];
    if (b < 0) wirf(N::FeldNichtAktualisierbar, felder[size_t(spalte)].name_);
    const TabelleInfo& t = tab();
    const FeldInfo& f = t.felder[size_t(b)];
    if ((f.attribute & dbAutoIncrField) && editMode == dbEditInProgress) wirf(N::FeldNichtAktualisierbar, f.name);
    speicherWertNach(f, wert, pufferRoh[size_t(spalte)]);  // throws and leaves the buffer as it was
    gesetzt[size_t(spalte)] = 1;
}

void RecordsetImpl::abbrechen()
{
    pruefeOffen();
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    bearbeitungVerwerfen();
}

void RecordsetImpl::aktualisieren()
{
    pruefeOffen();
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    pruefeSchreibbar();
    if (editMode == dbEditInProgress && zeileWeg) wirf(N::DatensatzGeloescht, q.name);
    const TabelleInfo& t = tab();
    // Field rules: required values, zero-length texts, key fields without Null.
    const std::vector<char>& primaer = primaerFeld;
    for (size_t b = 0; b < t.felder.size(); ++b) {
        const FeldInfo& f = t.felder[b];
        const int i = spalteZuBasis[b];
        RohWert vorgabe;
        const RohWert* zeiger = &vorgabe;
        if (i >= 0 && (editMode != dbEditAdd || gesetzt[size_t(i)])) zeiger = &pufferRoh[size_t(i)];
        else if (editMode == dbEditAdd && !f.vorgabe.isEmpty()) vorgabe = vorgabeRoh(b);
        else if (editMode != dbEditAdd) continue;  // a column the recordset does not show keeps its value
        const RohWert& r = *zeiger;
        const bool zaehler = (f.attribute & dbAutoIncrField) != 0;
        if (r.typ == SQLITE_NULL && !zaehler) {
            if (primaer[b]) throw Fehler(3058, QStringLiteral("Index oder Primärschlüssel kann keinen Nullwert enthalten: ") + f.name);
            if (f.pflicht) wirf(N::FeldErforderlich, f.name);
        }
        if (r.typ == SQLITE_TEXT && r.text.isEmpty() && !f.leerErlaubt && (f.typ == dbText || f.typ == dbMemo))
            wirf(N::LeereZeichenfolge, f.name);
    }

    Schreibvorgang w(*v, true);
    if (editMode == dbEditAdd) {
        // The statement for the set columns; rows written one after the other mostly set the same.
        sqlite3_stmt* st = gesetzt == letzteEinfuegungsSpalten ? letzteEinfuegung : nullptr;
        QString schluessel;
        if (!st) {
            QString maske(spaltenZahl, QLatin1Char('0'));
            for (int i = 0; i < spaltenZahl; ++i)
                if (gesetzt[size_t(i)]) maske[i] = QLatin1Char('1');
            schluessel = QStringLiteral("insert:") + maske;
            st = verweise.value(schluessel);
        }
        if (!st) {
            QStringList spalten, fragen;
            for (int i = 0; i < spaltenZahl; ++i)
                if (gesetzt[size_t(i)]) {
                    spalten << quote(t.felder[size_t(basis[size_t(i)])].name);
                    fragen << QStringLiteral("?");
                }
            const QString sql = spalten.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(t.name))
                                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                        .arg(quote(t.name), spalten.join(QLatin1Char(',')), fragen.join(QLatin1Char(',')));
            st = anweisung(sql);
            verweise.insert(schluessel, st);
        }
        letzteEinfuegungsSpalten = gesetzt;
        letzteEinfuegung = st;
        Zuruecksetzen z(st);
        // The buffer stays as it is until the statement is reset: bound without a copy.
        int p = 1;
        for (int i = 0; i < spaltenZahl; ++i)
            if (gesetzt[size_t(i)]) pufferRoh[size_t(i)].binden(st, p++, true);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        const int64_t neu = sqlite3_last_insert_rowid(v->db);
        w.abschliessen();
        zuletzt = marke(neu);
        if (q.typ == RecordsetTyp::Dynaset) {
            keys.push_back(neu);
            if (posVonGueltig) posVon.insert(neu, long(keys.size()) - 1);
        }
        editMode = dbEditNone;
        return;
    }

    // Edit: only changed columns are written, and only if the row still holds what the caller read
    // of it and what is changed: another process's change of any of them refuses the update. Our
    // own program's writes to the row since it was read are its current state, not a conflict.
    if (aktuellVeraltet) zeileHolen(aktuellRowid);
    std::vector<int> geaendert, verglichen;
    bool indexBetroffen = false;
    QByteArray maske(spaltenZahl, '0');
    for (int i = 0; i < spaltenZahl; ++i) {
        const int b = basis[size_t(i)];
        if (b < 0) continue;
        const bool anders = gesetzt[size_t(i)] && !pufferRoh[size_t(i)].gleich(aktuell[size_t(i)]);
        if (anders) {
            geaendert.push_back(i);
            maske[i] = '1';
            if (hatIndex) indexBetroffen = indexBetroffen || std::find(indexFeldNr.begin(), indexFeldNr.end(), b) != indexFeldNr.end();
        }
        if (anders || (size_t(i) < gelesen.size() && gelesen[size_t(i)])) {
            verglichen.push_back(i);
            if (!anders) maske[i] = '2';
        }
    }
    const int64_t id = aktuellRowid;
    if (!geaendert.empty()) {
        const uint64_t vorher = v->gen(basisTabelle);
        sqlite3_stmt* st = aenderungsAnweisungen.value(maske);
        if (!st) {
            QStringList setze, vergleiche;
            for (int i : geaendert) setze << quote(t.felder[size_t(basis[size_t(i)])].name) + QStringLiteral(" = ?");
            for (int i : verglichen) vergleiche << quote(t.felder[size_t(basis[size_t(i)])].name) + QStringLiteral(" IS ? COLLATE BINARY");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                                    .arg(quote(t.name), setze.join(QStringLiteral(", ")), vergleiche.join(QStringLiteral(" AND ")));
            st = anweisung(sql);
            aenderungsAnweisungen.insert(maske, st);
        }
        Zuruecksetzen z(st);
        int p = 1;
        for (int i : geaendert) pufferRoh[size_t(i)].binden(st, p++);
        sqlite3_bind_int64(st, p++, id);
        for (int i : verglichen) aktuell[size_t(i)].binden(st, p++);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        if (sqlite3_changes(v->db) == 0) {
            const bool da = v->ganzzahl(QStringLiteral("SELECT count(*) FROM %1 WHERE rowid = ?").arg(quote(t.name)),
                                        {[&] { RohWert r; r.typ = SQLITE_INTEGER; r.i = id; return r; }()}) > 0;
            wirf(da ? N::GeaendertVonAnderem : N::DatensatzGeloescht, t.name);
        }
        w.abschliessen();
        if (q.typ == RecordsetTyp::Table && !indexBetroffen && stand == vorher) stand = v->gen(basisTabelle);
    } else {
        w.abschliessen();
    }
    zuletzt = marke(id);
    editMode = dbEditNone;
    aktuellGeladen = false;
}

void RecordsetImpl::loeschen()
{
    pruefeOffen();
    pruefeSchreibbar();
    bearbeitungVerwerfen();
    pruefeAktuelle();
    positionErmitteln();
    const int64_t id = schluesselModus ? keys[size_t(pos)] : 0;
    const uint64_t vorher = v->gen(basisTabelle);
    Schreibvorgang w(*v, true);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quote(basisTabelle));
    sqlite3_stmt* st = anweisung(sql);
    Zuruecksetzen z(st);
    sqlite3_bind_int64(st, 1, id);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    if (sqlite3_changes(v->db) == 0) wirf(N::DatensatzGeloescht);
    w.abschliessen();
    keys.erase(keys.begin() + pos);
    posVonGueltig = false;
    geloescht = true;
    aktuellGeladen = false;
    if (q.typ == RecordsetTyp::Table && stand == vorher) {
        // Cascades may have touched other tables only; this table lost exactly this row.
        stand = v->gen(basisTabelle);
    }
}

void RecordsetImpl::neuAbfragen()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    vorlaufBeenden();
    vorlaufAus = false;
    undefiniert = geloescht = posUnbekannt = false;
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
        sqlite3_stmt* st = anweisung(q.sql);
        Zuruecksetzen z(st);
        bindeParameter(st, sqlite3_bind_parameter_count(st));
        auto daten = std::make_shared<Zeilenspeicher>(spaltenZahl);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) daten->zeileAnfuegen(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        zeilen = daten;
    }
    pos = anzahl() > 0 ? 0 : -1;
}

// ----- index and Seek -------------------------------------------------------------------------

void RecordsetImpl::setzeIndex(const QString& name)
{
    pruefeOffen();
    if (q.typ != RecordsetTyp::Table) wirf(N::NichtUnterstuetzt, QStringLiteral("Index"));
    bearbeitungVerwerfen();
    if (name.isEmpty()) {
        hatIndex = false;
    } else {
        const TabelleInfo& t = tab();
        const IndexInfo* ix = t.index(name);
        if (!ix) wirf(N::ElementNichtGefunden, QStringLiteral("Index '%1' in Tabelle '%2'").arg(name, t.name));
        index = *ix;
        hatIndex = true;
        ++indexNummer;
        indexFeldNr.clear();
        for (const auto& f : index.felder) indexFeldNr.push_back(t.feld(f.Name));
    }
    const bool hatte = hatAktuelle() && !geloescht;
    const int64_t id = hatte ? (posUnbekannt ? rowid : keys[size_t(pos)]) : 0;
    keysLaden();
    if (hatte) positionAufRowid(id);
    else pos = keys.empty() ? -1 : 0;
    if (hatte && pos < 0) pos = keys.empty() ? -1 : 0;
}

void RecordsetImpl::seek(const QString& opText, const std::vector<Variant>& schluessel)
{
    pruefeOffen();
    if (q.typ != RecordsetTyp::Table) wirf(N::NichtUnterstuetzt, QStringLiteral("Seek"));
    if (!hatIndex) wirf(N::KeinAktuellerIndex);
    bearbeitungVerwerfen();
    const QString op = opText.trimmed();
    int art;  // 0 =, 1 >=, 2 >, 3 <=, 4 <
    if (op == QLatin1String("=")) art = 0;
    else if (op == QLatin1String(">=")) art = 1;
    else if (op == QLatin1String(">")) art = 2;
    else if (op == QLatin1String("<=")) art = 3;
    else if (op == QLatin1String("<")) art = 4;
    else wirf(N::UngueltigesArgument, QStringLiteral("Vergleich '%1'").arg(op));
    const size_t m = schluessel.size();
    if (m == 0 || m > index.felder.size()) wirf(N::UngueltigesArgument, QStringLiteral("Anzahl der Schlüsselwerte"));
    const TabelleInfo& t = tab();

    std::vector<RohWert> werte(m);
    QByteArray nullMaske(qsizetype(m), '0');
    for (size_t i = 0; i < m; ++i) {
        const int nr = i < indexFeldNr.size() ? indexFeldNr[i] : t.feld(index.felder[i].Name);
        FeldInfo f = nr >= 0 ? t.felder[size_t(nr)] : FeldInfo();
        f.groesse = 0;  // a longer key simply finds nothing equal
        werte[i] = speicherWert(f, schluessel[i]);
        if (werte[i].typ == SQLITE_NULL) nullMaske[qsizetype(i)] = '1';
    }
    quint64 nullBits = 0;
    for (size_t i = 0; i < m; ++i)
        if (nullMaske[qsizetype(i)] == '1') nullBits |= quint64(1) << i;
    const quint64 seekSchluessel = (indexNummer << 40) | (quint64(art) << 32) | (quint64(m) << 24) | nullBits;
    sqlite3_stmt* st = seekAnweisungen.value(seekSchluessel);
    if (!st) {
        auto spalte = [&](size_t i) { return quote(index.felder[i].Name); };
        auto param = [&](size_t i) { return QStringLiteral("?%1").arg(i + 1); };
        auto istNull = [&](size_t i) { return nullMaske[qsizetype(i)] == '1'; };
        auto gleich = [&](size_t i) {
            return istNull(i) ? spalte(i) + QStringLiteral(" IS NULL") : spalte(i) + QStringLiteral(" = ") + param(i);
        };
        // c comes after / before the key value in the index's order (Null first when ascending).
        auto nach = [&](size_t i) {
            const bool ab = index.felder[i].Descending;
            if (istNull(i)) return ab ? QStringLiteral("0") : spalte(i) + QStringLiteral(" IS NOT NULL");
            return ab ? QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(spalte(i), param(i))
                      : QStringLiteral("%1 > %2").arg(spalte(i), param(i));
        };
        auto vor = [&](size_t i) {
            const bool ab = index.felder[i].Descending;
            if (istNull(i)) return ab ? spalte(i) + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
            return ab ? QStringLiteral("%1 > %2").arg(spalte(i), param(i))
                      : QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(spalte(i), param(i));
        };
        QString bedingung;
        if (art == 0) {
            QStringList teile;
            for (size_t i = 0; i < m; ++i) teile << gleich(i);
            bedingung = teile.join(QStringLiteral(" AND "));
        } else {
            const bool nachVorn = art == 1 || art == 2;
            const bool mitGleich = art == 1 || art == 3;
            // Lexicographic comparison over the given fields, built from the last one.
            QString rest = nachVorn ? nach(m - 1) : vor(m - 1);
            if (mitGleich) rest = QStringLiteral("(%1 OR %2)").arg(rest, gleich(m - 1));
            for (size_t k = m - 1; k-- > 0;)
                rest = QStringLiteral("(%1 OR (%2 AND %3))").arg(nachVorn ? nach(k) : vor(k), gleich(k), rest);
            bedingung = rest;
            // A plain range on the first field lets SQLite start at the right place in the index.
            if (!istNull(0) && !index.felder[0].Descending)
                bedingung += nachVorn ? QStringLiteral(" AND %1 >= ?1").arg(spalte(0))
                                      : QStringLiteral(" AND (%1 <= ?1 OR %1 IS NULL)").arg(spalte(0));
        }
        const bool rueckwaerts = art == 3 || art == 4;
        QStringList ordnung;
        for (const auto& f : index.felder) {
            const bool ab = f.Descending != rueckwaerts;
            ordnung << quote(f.Name) + (ab ? QStringLiteral(" DESC") : QString());
        }
        ordnung << (rueckwaerts ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        // Only the row id: the row's values are read when they are asked for.
        const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                .arg(quote(t.name), bedingung, ordnung.join(QStringLiteral(", ")));
        st = anweisung(sql);
        seekAnweisungen.insert(seekSchluessel, st);
    }
    Zuruecksetzen z(st);
    for (size_t i = 0; i < m; ++i)
        if (werte[i].typ != SQLITE_NULL) werte[i].binden(st, int(i) + 1);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        rowid = sqlite3_column_int64(st, 0);
        // A Seek reads the row anew, also when it was current before.
        aktuellGeladen = false;
        posUnbekannt = true;
        undefiniert = geloescht = false;
        noMatch = false;
        return;
    }
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    noMatch = true;
    undefiniert = true;
}

// ----- Find -----------------------------------------------------------------------------------

QString RecordsetImpl::sucheNachTabellen(const QString& ausdruck) const
{
    // The name each table goes by in the statement: its alias where it has one.
    QHash<QString, QString> alias;
    QStringList tabellen, aliase;
    if (const VerbundAbfrage j = verbundAnalysieren(q.sql); j.passend) {
        tabellen = j.tabellen;
        aliase = j.aliase;
    } else if (const EinfacheAbfrage a = abfrageAnalysieren(q.sql); a.einfach) {
        tabellen << a.tabelle;
        aliase << a.alias;
    }
    for (qsizetype k = 0; k < tabellen.size(); ++k) {
        const TabelleInfo* t = v->tabelle(tabellen[k]);
        const QString name = (t ? t->name : tabellen[k]).toCaseFolded();
        alias.insert(name, alias.contains(name) ? QString() : aliase[k]);   // twice: no alias decides
    }
    QStringList frei;
    std::vector<std::pair<QString, QStringList>> gruppen;
    for (int i = 0; i < spaltenZahl; ++i) {
        const Field& f = felder[size_t(i)];
        const QString wert = QStringLiteral("?%1 AS ").arg(i + 1);
        if (f.quellTabelle_.isEmpty() || f.quellFeld_.isEmpty()) {
            frei << wert + quote(f.name_);
            continue;
        }
        QString tabelle = alias.value(f.quellTabelle_.toCaseFolded());
        if (tabelle.isEmpty()) tabelle = f.quellTabelle_;
        auto g = std::find_if(gruppen.begin(), gruppen.end(),
                              [&](const auto& p) { return p.first.compare(tabelle, Qt::CaseInsensitive) == 0; });
        if (g == gruppen.end()) g = gruppen.insert(gruppen.end(), {tabelle, {}});
        g->second << wert + quote(f.quellFeld_);
        if (f.name_.compare(f.quellFeld_, Qt::CaseInsensitive) != 0) frei << wert + quote(f.name_);
    }
    if (gruppen.empty()) return QString();
    QStringList quellen;
    if (!frei.isEmpty()) quellen << QStringLiteral("(SELECT ") + frei.join(QStringLiteral(", ")) + QStringLiteral(") AS qz_frei");
    for (const auto& [tabelle, spalten] : gruppen)
        quellen << QStringLiteral("(SELECT ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") AS ") + quote(tabelle);
    return QStringLiteral("SELECT 1 FROM ") + quellen.join(QStringLiteral(", ")) + QStringLiteral(" WHERE (") + ausdruck
           + QLatin1Char(')');
}

void RecordsetImpl::suche(const QString& kriterium, int art)
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) stromNurVorwaerts();
    positionErmitteln();
    keysPruefen(false);
    const QString ausdruck = v->ausdruckUebersetzen(kriterium);
    const long n = anzahl();
    long start, schritt;
    switch (art) {
    case 0: start = 0; schritt = 1; break;
    case 1: start = n - 1; schritt = -1; break;
    case 2: start = hatAktuelle() ? (geloescht ? pos : pos + 1) : (pos < 0 ? 0 : n); schritt = 1; break;
    default: start = hatAktuelle() ? pos - 1 : (pos >= n ? n - 1 : -1); schritt = -1; break;
    }
    long gefunden = -1;
    if (schluesselModus) {
        const uint64_t jetzt = v->gen(basisTabelle);
        if (trefferKriterium != ausdruck || trefferStand != jetzt) {
            const QString sql = QStringLiteral("SELECT qz_rowid FROM (") + suchBasisSql + QStringLiteral(") AS ") + quote(suchAlias)
                                + QStringLiteral(" WHERE (") + ausdruck + QLatin1Char(')');
            sqlite3_stmt* st = nullptr;
            const QByteArray u = sql.toUtf8();
            int rc = sqlite3_prepare_v2(v->db, u.constData(), int(u.size()), &st, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(st);
                sqliteFehler(v->db, rc, kriterium);
            }
            bindeParameter(st, sqlite3_bind_parameter_count(st));
            treffer.clear();
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) treffer.insert(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, kriterium);
            trefferKriterium = ausdruck;
            trefferStand = jetzt;
        }
        for (long i = start; i >= 0 && i < n; i += schritt)
            if (treffer.contains(keys[size_t(i)])) { gefunden = i; break; }
    } else {
        QStringList spalten;
        for (int i = 0; i < spaltenZahl; ++i) spalten << QStringLiteral("?%1 AS %2").arg(i + 1).arg(quote(felder[size_t(i)].name_));
        const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)").arg(spalten.join(QStringLiteral(", ")), ausdruck);
        // The fields grouped by their table first, so that "Journal.LfdNr" finds its field; where
        // that reading is ambiguous or names nothing, the fields by their own names decide.
        sqlite3_stmt* st = nullptr;
        const QString nachTabellen = sucheNachTabellen(ausdruck);
        if (!nachTabellen.isEmpty()) {
            try {
                st = anweisung(nachTabellen);
            } catch (const Fehler&) {
                st = nullptr;
            }
        }
        if (!st) st = anweisung(sql);
        for (long i = start; i >= 0 && i < n; i += schritt) {
            if (verbundModus) verbundZeileHolen(i);
            Zuruecksetzen z(st);
            for (int k = 0; k < spaltenZahl; ++k) {
                if (verbundModus) aktuell[size_t(k)].binden(st, k + 1);
                else zeilen->binden(i, k, st, k + 1);
            }
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) { gefunden = i; break; }
            if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, kriterium);
        }
    }
    if (gefunden < 0) {
        noMatch = true;
        return;
    }
    noMatch = false;
    pos = gefunden;
    posUnbekannt = undefiniert = geloescht = false;
}

}  // namespace detail

// ----- public recordset -----------------------------------------------------------------------

void detail::Verbindung::recordsetsSchliessen()
{
    const auto liste = recordsets;
    for (auto* rs : liste) rs->schliessen();
    recordsets.clear();
}

Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : d_(std::move(impl)) {}
Recordset::~Recordset() = default;

RecordsetTyp Recordset::Type() const { return d_->stromModus ? RecordsetTyp::ForwardOnly : d_->q.typ; }
bool Recordset::Updatable() const { return d_->aktualisierbar; }
QString Recordset::Name() const { return d_->q.name; }
bool Recordset::Bof() const { return d_->bof(); }
bool Recordset::Eof() const { return d_->eof(); }
void Recordset::MoveFirst() { d_->bewegeErste(); }
void Recordset::MoveLast() { d_->bewegeLetzte(); }
void Recordset::MoveNext() { d_->bewegeNaechste(); }
void Recordset::MovePrevious() { d_->bewegeVorige(); }
void Recordset::Move(long rows) { d_->bewege(rows); }

long Recordset::RecordCount() const
{
    d_->pruefeOffen();
    if (d_->q.typ == RecordsetTyp::Table) {
        d_->keysPruefenOeffentlich();
    }
    return d_->anzahl();
}

long Recordset::AbsolutePosition() const { return d_->position(); }
void Recordset::SetAbsolutePosition(long position) { d_->setzePosition(position); }
QByteArray Recordset::Bookmark() const { return d_->textmarke(); }
void Recordset::SetBookmark(const QByteArray& bookmark) { d_->setzeTextmarke(bookmark); }

RecordsetPtr Recordset::Clone() const
{
    d_->pruefeOffen();
    if (d_->stromModus) d_->stromNurVorwaerts();
    return RecordsetPtr(new Recordset(std::make_unique<RecordsetImpl>(*d_, 0)));
}

void Recordset::FindFirst(const QString& criteria) { d_->suche(criteria, 0); }
void Recordset::FindLast(const QString& criteria) { d_->suche(criteria, 1); }
void Recordset::FindNext(const QString& criteria) { d_->suche(criteria, 2); }
void Recordset::FindPrevious(const QString& criteria) { d_->suche(criteria, 3); }
bool Recordset::NoMatch() const { return d_->noMatch; }

QString Recordset::Index() const { return d_->hatIndex ? d_->index.name : QString(); }
void Recordset::SetIndex(const QString& name) { d_->setzeIndex(name); }
void Recordset::Seek(const QString& op, const std::vector<Variant>& keys) { d_->seek(op, keys); }

void Recordset::Edit() { d_->bearbeiten(); }
void Recordset::AddNew() { d_->neu(); }
void Recordset::Update() { d_->aktualisieren(); }
void Recordset::CancelUpdate() { d_->abbrechen(); }
void Recordset::Delete() { d_->loeschen(); }
int Recordset::EditMode() const { return d_->editMode; }

QByteArray Recordset::LastModified() const
{
    if (d_->zuletzt.isEmpty()) wirf(Fehlernummer::KeinAktuellerDatensatz);
    return d_->zuletzt;
}

int Recordset::FieldCount() const
{
    d_->pruefeOffen();
    return d_->spaltenZahl;
}

Field& Recordset::Fields(int index)
{
    d_->pruefeOffen();
    if (index < 0 || index >= d_->spaltenZahl) wirf(Fehlernummer::ElementNichtGefunden, QString::number(index));
    return d_->felder[size_t(index)];
}

Field& Recordset::Fields(const QString& name)
{
    if (Field* f = FindField(name)) return *f;
    wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
}

Field* Recordset::FindField(const QString& name)
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    return i < 0 ? nullptr : &d_->felder[size_t(i)];
}

Variant Recordset::Value(const QString& name) const
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    if (i < 0) wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
    return d_->wert(i);
}

void Recordset::SetValue(const QString& name, const Variant& value)
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    if (i < 0) wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
    d_->setzeWert(i, value);
}

Variant Recordset::Value(int index) const { return d_->wert(index); }
std::vector<Variant> Recordset::Spaltenwerte(int index) { return d_->spaltenwerte(index); }

std::vector<std::vector<Variant>> Recordset::GetRows(long rows)
{
    d_->pruefeOffen();
    std::vector<std::vector<Variant>> ergebnis(size_t(d_->spaltenZahl));
    for (long n = 0; n < rows && !d_->eof(); ++n) {
        for (int i = 0; i < d_->spaltenZahl; ++i) ergebnis[size_t(i)].push_back(d_->wert(i));
        d_->bewegeNaechste();
    }
    return ergebnis;
}

void Recordset::Requery() { d_->neuAbfragen(); }
void Recordset::Close() { d_->schliessen(); }
bool Recordset::IsOpen() const { return d_->offen && d_->v->offen(); }

Variant Field::Value() const
{
    if (!rs_) wirf(Fehlernummer::UngueltigeOperation, QStringLiteral("Feld ohne Recordset: ") + name_);
    return rs_->wert(spalte_);
}

void Field::SetValue(const Variant& value)
{
    if (!rs_) wirf(Fehlernummer::UngueltigeOperation, QStringLiteral("Feld ohne Recordset: ") + name_);
    rs_->setzeWert(spalte_, value);
}

}  // namespace dao
