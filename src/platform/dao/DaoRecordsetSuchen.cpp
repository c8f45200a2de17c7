// Recordsets, seeking: the current index of a table recordset, Seek on it, and FindFirst … FindPrevious
// by a criteria text.
#include "platform/dao/DaoRecordsetIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

// ----- index and Seek -------------------------------------------------------------------------

void RecordsetImpl::setzeIndex(const QString& name)
{
    pruefeOffen();
    if (q.typ != RecordsetTyp::Table) wirf(N::NichtUnterstuetzt, QStringLiteral("Index"));
    // An edit still in the buffer is dropped first, because the key list is rebuilt below and the
    // current row may end up at another position.
    bearbeitungVerwerfen();
    if (name.isEmpty()) {
        // Only the flag is cleared; `index` and `indexFeldNr` keep their old contents, so code
        // must test `hatIndex` before it relies on them.
        hatIndex = false;
    } else {
        const TabelleInfo& t = tab();
        const IndexInfo* ix = t.index(name);
        if (!ix) wirf(N::ElementNichtGefunden, QStringLiteral("Index '%1' in Tabelle '%2'").arg(name, t.name));
        index = *ix;
        hatIndex = true;
        // The number is part of the key under which `seek` caches its statements. Raising it on
        // each selection keeps statements built for the previous index from being reused, even
        // when the same index is chosen again.
        ++indexNummer;
        indexFeldNr.clear();
        // Held as table field numbers so that `aktualisieren` can tell whether a changed column
        // belongs to the index and may alter the row order.
        for (const auto& f : index.felder) indexFeldNr.push_back(t.feld(f.Name));
    }
    const bool hatte = hatAktuelle() && !geloescht;
    // The row is remembered by its row id because its position means nothing in the reloaded list.
    // After a Seek only `rowid` identifies the row, as `pos` has not been worked out.
    const int64_t id = hatte ? (posUnbekannt ? rowid : keys[size_t(pos)]) : 0;
    keysLaden();
    if (hatte) positionAufRowid(id);
    else pos = keys.empty() ? -1 : 0;
    // If the remembered row is not in the new list, the first row becomes current, or -1 when the
    // list is empty.
    if (hatte && pos < 0) pos = keys.empty() ? -1 : 0;
}

// Finds the row nearest to the key in index order with a single LIMIT 1 statement and stores only
// its row id. The statement text depends on the index, the operator, the number of key values and
// which of them are Null, so one is cached per combination.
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
    // Fewer values than the index has fields are allowed: the comparison then covers just the
    // leading fields.
    if (m == 0 || m > index.felder.size()) wirf(N::UngueltigesArgument, QStringLiteral("Anzahl der Schlüsselwerte"));
    const TabelleInfo& t = tab();

    std::vector<RohWert> werte(m);
    QByteArray nullMaske(qsizetype(m), '0');
    for (size_t i = 0; i < m; ++i) {
        const int nr = i < indexFeldNr.size() ? indexFeldNr[i] : t.feld(index.felder[i].Name);
        FeldInfo f = nr >= 0 ? t.felder[size_t(nr)] : FeldInfo();
        f.groesse = 0;  // a longer key simply finds nothing equal
        werte[i] = speicherWert(f, schluessel[i]);
        // Null has to be known before the SQL is built, since it needs IS NULL or a constant
        // instead of a comparison with a parameter.
        if (werte[i].typ == SQLITE_NULL) nullMaske[qsizetype(i)] = '1';
    }
    quint64 nullBits = 0;
    for (size_t i = 0; i < m; ++i)
        if (nullMaske[qsizetype(i)] == '1') nullBits |= quint64(1) << i;
    // Null bits sit lowest, the key count from bit 24, the operator from bit 32 and the index
    // number from bit 40. For index number 3, ">=" and two values with the second Null, that is
    // 3<<40 | 1<<32 | 2<<24 | 2.
    const quint64 seekSchluessel = (indexNummer << 40) | (quint64(art) << 32) | (quint64(m) << 24) | nullBits;
    sqlite3_stmt* st = seekAnweisungen.value(seekSchluessel);
    if (!st) {
        auto spalte = [&](size_t i) { return quote(index.felder[i].Name); };
        // Numbered parameters let the same key value appear several times in the condition while
        // being bound once.
        auto param = [&](size_t i) { return QStringLiteral("?%1").arg(i + 1); };
        auto istNull = [&](size_t i) { return nullMaske[qsizetype(i)] == '1'; };
        auto gleich = [&](size_t i) {
            return istNull(i) ? spalte(i) + QStringLiteral(" IS NULL") : spalte(i) + QStringLiteral(" = ") + param(i);
        };
        // c comes after / before the key value in the index's order (Null first when ascending).
        auto nach = [&](size_t i) {
            const bool ab = index.felder[i].Descending;
            // In a descending index Null comes last, so nothing follows it and the condition is
            // the constant 0; ascending, every value that is not Null follows.
            if (istNull(i)) return ab ? QStringLiteral("0") : spalte(i) + QStringLiteral(" IS NOT NULL");
            return ab ? QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(spalte(i), param(i))
                      : QStringLiteral("%1 > %2").arg(spalte(i), param(i));
        };
        auto vor = [&](size_t i) {
            const bool ab = index.felder[i].Descending;
            // The mirror image of `nach`: nothing precedes Null in an ascending index, while in a
            // descending one all other values do.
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
            // For ">=" on ascending fields a and b, this gives (b > ?2 OR b = ?2), and the loop
            // wraps it to (a > ?1 OR (a = ?1 AND (b > ?2 OR b = ?2))). Only the last field may be
            // equal by itself; the earlier ones decide first.
            if (mitGleich) rest = QStringLiteral("(%1 OR %2)").arg(rest, gleich(m - 1));
            for (size_t k = m - 1; k-- > 0;)
                rest = QStringLiteral("(%1 OR (%2 AND %3))").arg(nachVorn ? nach(k) : vor(k), gleich(k), rest);
            bedingung = rest;
            // A plain range on the first field lets SQLite start at the right place in the index.
            if (!istNull(0) && !index.felder[0].Descending)
                bedingung += nachVorn ? QStringLiteral(" AND %1 >= ?1").arg(spalte(0))
                                      : QStringLiteral(" AND (%1 <= ?1 OR %1 IS NULL)").arg(spalte(0));
        }
        // For "<=" and "<" the order is reversed, so that LIMIT 1 returns the last matching row in
        // index order, the one closest to the key.
        const bool rueckwaerts = art == 3 || art == 4;
        QStringList ordnung;
        for (const auto& f : index.felder) {
            const bool ab = f.Descending != rueckwaerts;
            ordnung << quote(f.Name) + (ab ? QStringLiteral(" DESC") : QString());
        }
        // Rows with equal keys are ordered by row id, which makes the result definite: the lowest
        // id going forward, the highest going backward.
        ordnung << (rueckwaerts ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        // Only the row id: the row's values are read when they are asked for.
        const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                .arg(quote(t.name), bedingung, ordnung.join(QStringLiteral(", ")));
        st = anweisung(sql);
        seekAnweisungen.insert(seekSchluessel, st);
    }
    Zuruecksetzen z(st);
    // Null values have no parameter in the text, so they are skipped; the others keep their
    // number, i + 1.
    for (size_t i = 0; i < m; ++i)
        if (werte[i].typ != SQLITE_NULL) werte[i].binden(st, int(i) + 1);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        rowid = sqlite3_column_int64(st, 0);
        // A Seek reads the row anew, also when it was current before.
        aktuellGeladen = false;
        // `pos` is not updated here. Code that needs the place in `keys` must call
        // `positionErmitteln` first, as `suche` and `loeschen` do.
        posUnbekannt = true;
        undefiniert = geloescht = false;
        noMatch = false;
        return;
    }
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    noMatch = true;
    // A failed Seek leaves the current row undefined, whereas a failed `suche` keeps the position.
    undefiniert = true;
}

// ----- Find -----------------------------------------------------------------------------------

QString RecordsetImpl::sucheNachTabellen(const QString& ausdruck) const
{
    // The name each table goes by in the statement: its alias where it has one.
    QHash<QString, QString> alias;
    // Parallel lists: entry k of `aliase` belongs to entry k of `tabellen`. If neither analysis
    // fits, both stay empty and the fields' source table names are used.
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
        // The parameter number is the column number plus one, as in the plain statement in
        // `suche`, so the same binding loop serves both.
        const QString wert = QStringLiteral("?%1 AS ").arg(i + 1);
        if (f.quellTabelle_.isEmpty() || f.quellFeld_.isEmpty()) {
            frei << wert + quote(f.name_);
            continue;
        }
        QString tabelle = alias.value(f.quellTabelle_.toCaseFolded());
        // Also taken for a table that occurs twice, whose alias was emptied above.
        if (tabelle.isEmpty()) tabelle = f.quellTabelle_;
        auto g = std::find_if(gruppen.begin(), gruppen.end(),
                              [&](const auto& p) { return p.first.compare(tabelle, Qt::CaseInsensitive) == 0; });
        if (g == gruppen.end()) g = gruppen.insert(gruppen.end(), {tabelle, {}});
        g->second << wert + quote(f.quellFeld_);
        // A renamed column is offered under both names: LfdNr of Journal shown as Nr is found as
        // Journal.LfdNr and, through qz_frei, as Nr.
        if (f.name_.compare(f.quellFeld_, Qt::CaseInsensitive) != 0) frei << wert + quote(f.name_);
    }
    if (gruppen.empty()) return QString();
    QStringList quellen;
    if (!frei.isEmpty()) quellen << QStringLiteral("(SELECT ") + frei.join(QStringLiteral(", ")) + QStringLiteral(") AS qz_frei");
    for (const auto& [tabelle, spalten] : gruppen)
        quellen << QStringLiteral("(SELECT ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") AS ") + quote(tabelle);
    // Each subquery yields exactly one row, so the cross join returns one row if the criteria hold
    // and none otherwise.
    return QStringLiteral("SELECT 1 FROM ") + quellen.join(QStringLiteral(", ")) + QStringLiteral(" WHERE (") + ausdruck
           + QLatin1Char(')');
}

// `art` selects first (0), last (1), next (2) or previous (any other value). With
// `schluesselModus` SQLite collects all matching row ids and the key list is walked against them;
// otherwise the criteria are evaluated row by row on bound values.
void RecordsetImpl::suche(const QString& kriterium, int art)
{
    pruefeOffen();
    bearbeitungVerwerfen();
    if (stromModus) stromNurVorwaerts();
    // After a Seek the position is still unknown, and the start for next and previous is computed
    // from it.
    positionErmitteln();
    keysPruefen(false);
    const QString ausdruck = v->ausdruckUebersetzen(kriterium);
    const long n = anzahl();
    long start, schritt;
    switch (art) {
    case 0: start = 0; schritt = 1; break;
    case 1: start = n - 1; schritt = -1; break;
    // After a delete the following row has moved into `pos`: with row 2 of 0 to 4 deleted, the old
    // row 3 is now at 2, so the search starts there and not at 3. Behind the last row it starts at
    // n and finds nothing.
    case 2: start = hatAktuelle() ? (geloescht ? pos : pos + 1) : (pos < 0 ? 0 : n); schritt = 1; break;
    default: start = hatAktuelle() ? pos - 1 : (pos >= n ? n - 1 : -1); schritt = -1; break;
    }
    long gefunden = -1;
    if (schluesselModus) {
        const uint64_t jetzt = v->gen(basisTabelle);
        // The set of hits stays valid while the criteria and the table's generation are unchanged,
        // so repeated next or previous searches need only lookups.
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
            // The statement has to be reset after each step, before new values can be bound for
            // the next row.
            Zuruecksetzen z(st);
            for (int k = 0; k < spaltenZahl; ++k) {
                if (verbundModus) aktuell[size_t(k)].binden(st, k + 1);
                else zeilen->binden(i, k, st, k + 1);
            }
            const int rc = sqlite3_step(st);
            // A row means the criteria are true; false and Null both give no row and the search
            // goes on.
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

}  // namespace dao::detail
