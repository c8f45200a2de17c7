// A column of a recordset read whole: the values of one field in every row, in one pass of the
// statement, so that a list over a large join is not read row by row.
#include <algorithm>

#include "platform/dao/DaoRecordsetIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

std::vector<Variant> RecordsetImpl::spaltenwerte(int spalte)
{
    pruefeOffen();
    if (spalte < 0 || spalte >= spaltenZahl) wirf(N::ElementNichtGefunden, QString::number(spalte));
    keysPruefen(false);
    vorlaufBeenden();   // its statement may be the one read here
    const auto lesen = [&](const RohWert& r) { return frei[size_t(spalte)] ? leseFreienWert(r) : leseWert(info[size_t(spalte)], r); };
    const long n = anzahl();
    std::vector<Variant> werte;
    if (!schluesselModus && !verbundModus) {
        werte.reserve(size_t(n));
        for (long i = 0; i < n; ++i) werte.push_back(lesen(zeilen->wert(i, spalte)));
        return werte;
    }
    // One pass over the rows with their ids. The pass meets the rows in the recordset's order as a
    // rule; a row met elsewhere is kept by its ids for the row of the recordset that has them.
    const int breite = schluesselModus ? 1 : verbundBreite;
    const auto idsVon = [&](long i) {
        return schluesselModus ? &keys[size_t(i)] : verbundKeys->data() + size_t(i) * size_t(breite);
    };
    const auto idsText = [breite](const int64_t* ids) {
        return QByteArray(reinterpret_cast<const char*>(ids), qsizetype(sizeof(int64_t)) * breite);
    };
    werte.resize(size_t(n));
    std::vector<char> gelesen(size_t(n), 0);
    QHash<QByteArray, Variant> anderswo;
    {
        int spalteImPass = spalte;
        sqlite3_stmt* st = nullptr;
        // A column of a table of a join, where the conditions and the order do not need the select
        // list: the pass reads that column alone.
        if (verbundModus && !frei[size_t(spalte)] && !felder[size_t(spalte)].quellFeld_.isEmpty()) {
            const VerbundAbfrage j = verbundAnalysieren(q.sql);
            int tabelle = -1, gleiche = 0;
            for (int k = 0; j.passend && j.ohneListe && k < j.tabellen.size(); ++k)
                if (const TabelleInfo* t = v->tabelle(j.tabellen[k]); t && gleicherName(t->name, felder[size_t(spalte)].quellTabelle_)) {
                    tabelle = k;
                    ++gleiche;
                }
            if (gleiche == 1) {
                QStringList liste{quote(j.aliase[tabelle]) + QLatin1Char('.') + quote(felder[size_t(spalte)].quellFeld_)};
                for (int k = 0; k < j.aliase.size(); ++k) liste << quote(j.aliase[k]) + QStringLiteral(".rowid AS qz_r%1").arg(k);
                try {
                    st = anweisung(q.sql.left(j.listeAnfang) + liste.join(QStringLiteral(", ")) + QLatin1Char(' ') + q.sql.mid(j.listeEnde));
                    spalteImPass = 0;
                } catch (const Fehler&) {
                    st = nullptr;   // a name the select list made unique: the whole rows are read
                }
            }
        }
        if (!st) st = anweisung(suchBasisSql);
        Zuruecksetzen z(st);
        bindeParameter(st, sqlite3_bind_parameter_count(st));
        const int erste = sqlite3_column_count(st) - breite;
        std::vector<int64_t> ids(static_cast<size_t>(breite));
        RohWert r;
        long zeile = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int k = 0; k < breite; ++k)
                ids[size_t(k)] = sqlite3_column_type(st, erste + k) == SQLITE_NULL ? KeinRowid : sqlite3_column_int64(st, erste + k);
            r.einlesen(st, spalteImPass);
            if (zeile < n && std::equal(ids.begin(), ids.end(), idsVon(zeile))) {
                werte[size_t(zeile)] = lesen(r);
                gelesen[size_t(zeile)] = 1;
            } else {
                anderswo.insert(idsText(ids.data()), lesen(r));
            }
            ++zeile;
        }
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    }
    // A row the pass did not meet in its place: met elsewhere, or read by its ids as when it becomes
    // current (added or changed since, so that it left the conditions; Null when deleted).
    sqlite3_stmt* hol = nullptr;
    for (long i = 0; i < n; ++i) {
        if (gelesen[size_t(i)]) continue;
        const int64_t* ids = idsVon(i);
        if (!anderswo.isEmpty()) {
            auto it = anderswo.constFind(idsText(ids));
            if (it != anderswo.constEnd()) {
                werte[size_t(i)] = it.value();
                continue;
            }
        }
        if (!hol) hol = anweisung(holSql);
        Zuruecksetzen z(hol);
        if (schluesselModus) {
            bindeParameter(hol, holParameter);
            sqlite3_bind_int64(hol, holParameter + 1, ids[0]);
        } else {
            for (int k = 0; k < breite; ++k) {
                if (ids[k] == KeinRowid) sqlite3_bind_null(hol, k + 1);
                else sqlite3_bind_int64(hol, k + 1, ids[k]);
            }
        }
        const int rc = sqlite3_step(hol);
        if (rc == SQLITE_ROW) werte[size_t(i)] = lesen(RohWert::aus(hol, spalte));
        else if (rc == SQLITE_DONE) werte[size_t(i)] = Variant::null();
        else sqliteFehler(v->db, rc, q.name);
    }
    return werte;
}

}  // namespace dao::detail
