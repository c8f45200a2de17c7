// Recordsets, reading: navigation, bookmarks, the current row (by its key, of a join, read ahead
// inside a transaction), forward-only reading and the values of fields by name.
#include <cstring>

#include "platform/dao/DaoRecordsetIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

// ----- navigation -----------------------------------------------------------------------------

long RecordsetImpl::anzahl()
{
    // A forward-only recordset does not know its total: while the statement is live, this counts
    // the rows up to the current one, so the result grows as reading goes on.
    if (stromModus) return stromAnzahl();
    if (schluesselModus) return long(keys.size());
    // The join's row ids lie flat in one vector, verbundBreite entries to a row: 6 ids of a join
    // of 2 tables are 3 rows.
    if (verbundModus) return verbundKeys ? long(verbundKeys->size() / size_t(verbundBreite)) : 0;
    return zeilen ? zeilen->anzahl() : 0;
}

bool RecordsetImpl::bof()
{
    // positionErmitteln comes before the test, because pos means nothing while posUnbekannt is
    // set. An empty recordset is at both ends at once: bof and eof both return true.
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
    // With true, a table's keys are also compared with changes of other connections; the single
    // steps pass false and notice only those counted by this connection.
    keysPruefen(true);
    posUnbekannt = false;
    undefiniert = geloescht = false;
    pos = anzahl() > 0 ? 0 : -1;
}

void RecordsetImpl::bewegeLetzte()
{
    pruefeOffen();
    bearbeitungVerwerfen();
    // stromNurVorwaerts always throws, so nothing below runs for a forward-only recordset.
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
    // From before the first row (pos -1) the step is allowed and leads to row 0. At the end (pos
    // == n) it throws.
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
    // A deletion does not shift the rows before it, so unlike in bewegeNaechste the step back is
    // the same with or without one. From the end, pos == n leads to the last row; from row 0 it
    // leads to -1.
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
        // Stops at the end without an error, however large n is; n == 0 leaves the row as it is.
        for (long i = 0; i < n && !eof(); ++i) stromSchritt();
        return;
    }
    positionErmitteln();
    keysPruefen(false);
    if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
    geloescht = false;
    // The target is cut to one place beyond either end. With 10 rows and pos 3, n = -5 gives -2
    // and so -1 (bof), n = 20 gives 23 and so 10 (eof).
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
    // A table's keys may be read again here and change in number, so this has to come before p is
    // checked against anzahl().
    keysPruefen(false);
    if (p < 0 || p >= anzahl()) wirf(N::UngueltigesArgument, QStringLiteral("Position %1").arg(p));
    posUnbekannt = undefiniert = geloescht = false;
    pos = p;
}

bool RecordsetImpl::hatAktuelle() const
{
    if (undefiniert) return false;
    // The row is known by its row id, only its index is not. Being const, this method cannot look
    // the index up and counts the row as current.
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
    // Tested first, because pos may already stand on the row that followed the deleted one and
    // hatAktuelle would then accept it.
    if (geloescht) wirf(N::DatensatzGeloescht);
    if (!hatAktuelle()) wirf(N::KeinAktuellerDatensatz);
}

QByteArray RecordsetImpl::textmarke()
{
    pruefeAktuelle();
    if (stromModus) stromNurVorwaerts();
    // With keys the bookmark holds the row id and so still fits after the keys are read again in
    // another order. In the other modes it holds the index of the row.
    if (schluesselModus) return marke(posUnbekannt ? rowid : keys[size_t(pos)]);
    return marke(pos);
}

void RecordsetImpl::setzeTextmarke(const QByteArray& b)
{
    pruefeOffen();
    if (stromModus) stromNurVorwaerts();
    int64_t wert = 0;
    // A bookmark that cannot be decoded is refused before bearbeitungVerwerfen runs, so a running
    // edit is not touched by it.
    if (!markeLesen(b, &wert)) wirf(N::KeineGueltigeTextmarke);
    bearbeitungVerwerfen();
    if (schluesselModus) {
        keysPruefen(false);
        // Must follow keysPruefen: when that reads the keys again, the map from row id to index is
        // out of date and is built anew here.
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
    // Taken before zeileHolen, which overwrites aktuellRowid. Reading the same row again because
    // it was outdated keeps its marks in gelesen; only another row clears them.
    const bool andereZeile = !aktuellGeladen || aktuellRowid != id;
    zeileHolen(id);
    if (andereZeile) gelesen.assign(size_t(spaltenZahl), 0);
}

// Adds up the change counters of the joined tables into one stamp, so that verbundZeileHolen needs
// a single comparison to see that one of them was written to.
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
    // Works for both forms of the statement: with 3 selected columns and 2 tables there are 5
    // columns and the ids start at 3; without the select list they start at 0.
    const int erste = sqlite3_column_count(st) - verbundBreite;  // the row ids close each row
    // A NULL id comes from the side of an outer join that found no partner. It is stored as
    // KeinRowid, not skipped, because each row must fill exactly verbundBreite entries.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int k = erste; k < erste + verbundBreite; ++k)
            neu->push_back(sqlite3_column_type(st, k) == SQLITE_NULL ? KeinRowid : sqlite3_column_int64(st, k));
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    // Swapped in only after the last row was read, so an error leaves the old ids in place. It is
    // a new vector because clones share the old one.
    verbundKeys = std::move(neu);
    aktuellGeladen = false;
    aktuellPos = -1;
}

void RecordsetImpl::verbundZeileHolen(long p)
{
    const uint64_t jetzt = verbundStand();
    // The kept row serves again only for the same position and an unchanged stamp, so a write to a
    // joined table leads to a fresh read.
    if (aktuellGeladen && aktuellPos == p && aktuellStand == jetzt) return;
    sqlite3_stmt* st = anweisung(holSql);
    Zuruecksetzen z(st);
    // The ids of row p start at p * verbundBreite: row 3 of a join of 2 tables at entry 6.
    const int64_t* id = verbundKeys->data() + size_t(p) * size_t(verbundBreite);
    for (int k = 0; k < verbundBreite; ++k) {
        // holSql compares with "rowid IS ?", which matches NULL with NULL, so a row without a
        // partner is found again.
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
    // Only reset, not finalized: the statement belongs to eigene and is fetched from there again.
    if (vorlauf) sqlite3_reset(vorlauf);
    vorlauf = nullptr;
    vorlaufPos = -1;
}

// Serves rows read in order from one running statement, in place of a lookup by row id for each.
// On false the caller zeileHolen does that lookup, so giving up here costs time but no data.
bool RecordsetImpl::ausVorlauf(int64_t id)
{
    const bool lesbar = (q.typ == RecordsetTyp::Snapshot || q.typ == RecordsetTyp::ForwardOnly) && !posUnbekannt
                        && v->inTransaktion();
    if (!lesbar || vorlaufAus) {
        vorlaufBeenden();
        return false;
    }
    // Back on the first row the statement starts over.
    if (pos == 0 && vorlaufPos != -1) vorlaufBeenden();
    if (!vorlauf) {
        if (pos != 0) return false;
        vorlauf = anweisung(suchBasisSql);
        sqlite3_reset(vorlauf);
        bindeParameter(vorlauf, sqlite3_bind_parameter_count(vorlauf));
        // The select list must be followed by exactly one column, the row id compared below.
        // Otherwise the read-ahead stays off until neuAbfragen.
        if (sqlite3_column_count(vorlauf) != spaltenZahl + 1) {
            vorlaufBeenden();
            vorlaufAus = true;
            return false;
        }
    }
    // Only the next row in sequence can be served: after row 4 that is row 5. For a jump the
    // statement stays where it is, and reading may continue with it if row 5 is asked for later.
    if (vorlaufPos != pos - 1) return false;
    if (sqlite3_step(vorlauf) != SQLITE_ROW) {
        vorlaufBeenden();
        return false;
    }
    vorlaufPos = pos;
    // The statement must deliver the rows in the order of keys. At the first difference its values
    // would belong to another row, so it is given up until neuAbfragen.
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

// Leaves none of the connection's recordsets with a statement halfway through its rows: a
// read-ahead is dropped, since its rows can be looked up by key, while the remaining rows of a
// forward-only recordset are first copied to memory.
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
    // Once the rest is in memory the total is known: the rows passed before plus those stored.
    // While the statement is live it is pos + 1, which keeps eof() false; at pos 4 the count is 5.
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
    // neuAbfragen calls this too, so what an earlier run left behind is cleared before the
    // statement starts again.
    stromRest.reset();
    stromFehler.reset();
    stromBasis = 0;
    stromZeile = false;
    strom = nullptr;
    sqlite3_stmt* st = anweisung(q.sql);
    sqlite3_reset(st);
    bindeParameter(st, sqlite3_bind_parameter_count(st));
    if (felder.empty()) spaltenLesen(st, false);
    // The first row is fetched at once, so that errors show on opening and eof() is right before
    // the first move.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        pos = -1;
        // An empty store makes the count 0, which bof() and eof() both report as an end.
        stromRest = std::make_shared<Zeilenspeicher>(spaltenZahl);
        return;
    }
    strom = st;
    stromZeile = true;
    pos = 0;
    // The types of computed columns are taken from the values of the first row, so the statement
    // must be standing on it.
    freieTypenSetzen([st](int i) { return sqlite3_column_type(st, i); });
    // Outside a read snapshot the rows could change under the statement: read them now.
    if (!v->leseTransaktion) stromAblegen();
}

void RecordsetImpl::stromAblegen()
{
    if (!stromModus || !strom) return;
    auto rest = std::make_shared<Zeilenspeicher>(spaltenZahl);
    // The statement already stands on the current row, so that row is stored before the next step.
    // It becomes row 0 of the store, and stromBasis = pos links the two: with pos 3, row 5 is
    // stored row 2.
    rest->zeileAnfuegen(strom);
    int rc;
    while ((rc = sqlite3_step(strom)) == SQLITE_ROW) rest->zeileAnfuegen(strom);
    // The rows read before the error are still good. The error is kept, and stromSchritt throws it
    // when the reader has passed the last of them.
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
            // Copied first, since reset() destroys the stored error. It is thrown once; after that
            // the recordset is simply at its end.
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
    // With an empty store based at pos the count equals pos, so eof() turns true. This is set
    // before a possible error is thrown, so the recordset is at its end then too.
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
    // The parameters of the select list come first in holSql and the row id last: with 2 of them
    // it is parameter 3.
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
        // Before the rest was stored the value is read straight from the live statement,
        // afterwards from the store, whose rows are counted from stromBasis.
        const RohWert r = stromRest ? stromRest->wert(pos - stromBasis, spalte) : RohWert::aus(strom, spalte, true);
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
    // Must follow zeileLesen, which clears the marks when another row is loaded.
    gelesen[size_t(spalte)] = 1;
    const RohWert& r = aktuell[size_t(spalte)];
    return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r);
}

int RecordsetImpl::spalteVon(const QString& roh) const
{
    // The address of the characters only chooses the place to look, which is cheap for a name
    // passed again and again from the same memory. The shift by 58 leaves the top 6 bits, 0 to 63.
    // A hit is decided by the characters themselves, so a reused address cannot give a wrong
    // column.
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
        // Names that were not found are kept too, as -1. From 1024 entries on nothing is added,
        // and further names are searched each time.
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
    // Declared outside the block because name is only a view and must not outlive its text.
    // Brackets go wherever they stand: "[Journal].[LfdNr]" becomes "Journal.LfdNr".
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
        // Different names can share a hash, so the name itself is compared. The hash yields its
        // entries in no useful order, hence the test for the smallest column.
        if ((gefunden < 0 || i < gefunden) && name.compare(felder[size_t(i)].name_, Qt::CaseInsensitive) == 0) gefunden = i;
    }
    if (gefunden >= 0) return gefunden;
    // Split at the last dot, so the table part may contain dots itself. A dot in first place names
    // no table and is not split.
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    if (punkt > 0) {
        const QStringView t = name.left(punkt), f = name.mid(punkt + 1);
        // The same hash serves again, because namensIndexBauen also enters each field under its
        // table and source field. That finds "Journal.LfdNr" even where the column carries an
        // alias.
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

}  // namespace dao::detail
