/*
 * Reads the tokens of one statement by recursive descent and writes the matching SQLite text.
 * anweisung() picks the branch by the leading keyword, and the methods share the read position
 * pos_, so each clause must be read in the order in which it is written. FROM lists are also
 * collected in a Verbund, because UPDATE, DELETE and SELECT … INTO need the single tables and join
 * conditions after the text is built. A SELECT is first split into SelectTeile, so that a cross
 * table can exchange its column list before selectAusTeilen() joins the parts. Attached files and
 * table names gather in the translator over the whole statement, subqueries included.
 */
#include "platform/dao/JetSqlIntern.h"

#include <sqlite3.h>

#include "platform/dao/DaoIntern.h"

namespace dao::jetsql {

// ----- statements -----------------------------------------------------------------------------

int Uebersetzer::dateiIndex(const QString& pfad)
{
    // The position in the list is the number in the schema name, so entries are only appended and
    // never reordered. The same path gets the same index again; the comparison respects letter
    // case.
    const int i = int(dateien_.indexOf(pfad));
    if (i >= 0) return i;
    dateien_ << pfad;
    return int(dateien_.size() - 1);
}

// A table name, optionally with "IN 'file'": the file becomes an attached schema.
QString Uebersetzer::tabellenName(QString* nurName, int* datei)
{
    // A bare word must not be reserved; a token of the kind Name skips that test, so it can carry
    // a reserved word as a table name.
    if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerVon);
    if (akt().art == Token::Art::Wort && reservierteWoerter().contains(akt().gross)) syntax(FehlerVon);
    QString name = akt().wert;
    ++pos_;
    QString schema;
    // The dot is consumed only when a name follows it. The first part then becomes the schema, and
    // nurName receives the second part alone.
    if (istZeichen(".") && (naechstes().art == Token::Art::Wort || naechstes().art == Token::Art::Name)) {
        schema = name;
        ++pos_;
        name = akt().wert;
        ++pos_;
    }
    // IN counts as a file clause only before a text. It replaces a schema written in front of the
    // name: with the second file of the statement, Konto becomes "ext1"."Konto".
    if (istWort("IN") && naechstes().art == Token::Art::Text) {
        ++pos_;
        const int i = dateiIndex(akt().wert);
        ++pos_;
        schema = QStringLiteral("ext%1").arg(i);
        // Without a file clause the caller's variable stays untouched, so callers set it to -1
        // beforehand.
        if (datei) *datei = i;
    }
    if (nurName) *nurName = name;
    return schema.isEmpty() ? detail::quote(name) : detail::quote(schema) + u'.' + detail::quote(name);
}

QString Uebersetzer::tabellenPrimaer(Verbund* verbund)
{
    Verschachtelung verschachtelung(this);
    QString s;
    Verbund::Tabelle tabelle;
    bool istTabelle = false;
    if (nimmZeichen("(")) {
        if (istWort("SELECT")) {
            s = u'(' + select() + u')';
            erwarteZeichen(")", FehlerVon);
            // A subquery leaves no entry in verbund->tabellen, only this mark, by which UPDATE,
            // DELETE and SELECT … INTO recognise that the list holds more than plain tables.
            verbund->unterabfrage = true;
        } else {
            // The tables of a bracketed join go into the same Verbund as those outside, so nested
            // joins end up as one flat list. No alias is read after this bracket.
            s = u'(' + tabellenAusdruck(verbund) + u')';
            erwarteZeichen(")", FehlerVon);
            return s;
        }
    } else {
        s = tabellenName(&tabelle.name);
        // basis keeps the name without its alias, while sql below gets both; loeschen() needs the
        // two forms in different places.
        tabelle.basis = s;
        istTabelle = true;
    }
    QString alias;
    if (nimmWort("AS")) {
        if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerVon);
        alias = akt().wert;
        ++pos_;
    } else if ((akt().art == Token::Art::Wort && !reservierteWoerter().contains(akt().gross))
               || akt().art == Token::Art::Name) {
        // An alias without AS may be a bare word only if it is not reserved; otherwise the keyword
        // of the next clause would be swallowed as an alias.
        alias = akt().wert;
        ++pos_;
    }
    if (!alias.isEmpty()) s += QStringLiteral(" AS ") + detail::quote(alias);
    if (istTabelle) {
        tabelle.sql = s;
        tabelle.alias = alias;
        verbund->tabellen.push_back(tabelle);
        // Each name is kept once, ignoring letter case and without its schema, so tables of the
        // same name in two files share one entry.
        if (!tabellenNamen.contains(tabelle.name, Qt::CaseInsensitive)) tabellenNamen << tabelle.name;
    }
    return s;
}

QString Uebersetzer::tabellenAusdruck(Verbund* verbund)
{
    // Joins are read from left to right and appended to the text so far, until no join keyword
    // follows.
    QString s = tabellenPrimaer(verbund);
    for (;;) {
        QString art;
        if (nimmWort("INNER")) art = QStringLiteral("INNER JOIN");
        else if (nimmWort("LEFT")) { nimmWort("OUTER"); art = QStringLiteral("LEFT JOIN"); }
        else if (nimmWort("RIGHT")) { nimmWort("OUTER"); art = QStringLiteral("RIGHT JOIN"); }
        else if (istWort("JOIN")) art = QStringLiteral("INNER JOIN");
        else return s;
        // A JOIN without INNER was only looked at above, not consumed, so this call takes the
        // keyword in all four cases.
        erwarteWort("JOIN", FehlerVon);
        ++verbund->verbunde;
        if (art != u"INNER JOIN") verbund->aussen = true;
        const QString rechts = tabellenPrimaer(verbund);
        erwarteWort("ON", FehlerVon);
        const KnotenPtr bedingung = klauselAusdruck();
        const QString b = bed(*bedingung);
        // The condition is kept beside the join text because UPDATE lists its other tables with
        // commas and has to repeat the ON conditions in WHERE.
        verbund->bedingungen << b;
        s += u' ' + art + u' ' + rechts + QStringLiteral(" ON ") + b;
    }
}

// The FROM list. A list such as "Journal, Splittbuchungen, Journal LEFT JOIN Splittbuchungen ON …"
// names the tables of a join once more before the join; the engine reads it as the join alone,
// so a plain table of the list that a join of the same list names again is left out.
QString Uebersetzer::vonListe(Verbund* gesamt)
{
    struct Teil {
        QString sql;
        Verbund verbund;
    };
    std::vector<Teil> teile;
    do {
        Teil t;
        t.sql = tabellenAusdruck(&t.verbund);
        teile.push_back(std::move(t));
    } while (nimmZeichen(","));
    // Plain means one table, no join and no alias. A subquery does not qualify, since it adds no
    // table.
    auto einfacheTabelle = [](const Teil& t) {
        return t.verbund.verbunde == 0 && t.verbund.tabellen.size() == 1 && t.verbund.tabellen[0].alias.isEmpty();
    };
    QStringList sql;
    Verbund alle;
    for (size_t i = 0; i < teile.size(); ++i) {
        const Teil& t = teile[i];
        bool doppelt = false;
        if (einfacheTabelle(t)) {
            for (size_t j = 0; j < teile.size() && !doppelt; ++j) {
                // Only parts with a join can make a plain table redundant, so "A, A" keeps both
                // entries. In "A, B, A LEFT JOIN B ON …" the first two parts are found again in
                // the third, and the join alone remains.
                if (j == i || teile[j].verbund.verbunde == 0) continue;
                // The comparison uses the quoted text with its schema, so a table of the same name
                // in another file is not taken for a repetition. An entry with an alias is a
                // separate occurrence and does not match.
                for (const auto& andere : teile[j].verbund.tabellen)
                    if (andere.alias.isEmpty() && andere.sql.compare(t.verbund.tabellen[0].sql, Qt::CaseInsensitive) == 0)
                        doppelt = true;
            }
        }
        if (doppelt) continue;
        sql << t.sql;
        // Only the parts that were kept are merged, so a repeated table does not appear to the
        // callers as a second one.
        for (const auto& tab : t.verbund.tabellen) alle.tabellen.push_back(tab);
        alle.bedingungen << t.verbund.bedingungen;
        alle.aussen = alle.aussen || t.verbund.aussen;
        alle.unterabfrage = alle.unterabfrage || t.verbund.unterabfrage;
        alle.verbunde += t.verbund.verbunde;
    }
    if (gesamt) *gesamt = std::move(alle);
    return sql.join(QStringLiteral(", "));
}

SelectTeile Uebersetzer::selectTeile(bool bisPivot)
{
    Verschachtelung verschachtelung(this);
    // Counts how deeply SELECTs are nested, and counts back on every exit, exceptions included.
    // Depth 1 is the outermost SELECT, the only one whose unnamed columns get a generated name;
    // subqueries and the later parts of a UNION run deeper.
    struct Tiefe {
        int& t;
        explicit Tiefe(int& tiefe) : t(tiefe) { ++t; }
        ~Tiefe() { --t; }
    } tiefe(tiefe_);
    SelectTeile s;
    erwarteWort("SELECT", FehlerSelect);
    s.kopf = QStringLiteral("SELECT");
    if (nimmWort("DISTINCT")) s.kopf += QStringLiteral(" DISTINCT");
    else if (!nimmWort("DISTINCTROW")) nimmWort("ALL");
    if (nimmWort("TOP")) {
        if (akt().art != Token::Art::Zahl) syntax(FehlerSelect);
        s.topZahl = akt().wert;
        ++pos_;
        s.prozent = nimmWort("PERCENT");
    }
    do {
        const size_t anfang = pos_;
        KnotenPtr k = ausdruck();
        sternPruefen(*k, true, anfang);  // "*" and "t.*" as a whole item
        QString alias;
        if (nimmWort("AS")) {
            if (k->art == Knoten::Art::Stern) syntax(FehlerSelect);
            if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name && akt().art != Token::Art::Text)
                syntax(FehlerSelect);
            alias = akt().wert;
            ++pos_;
        }
        QString spalte = wert(*k);
        // Ends up filled only when a star is the sole item. "SELECT *" leaves "*", "SELECT t.*"
        // leaves the table's name, and in "SELECT *, a" the second item finds the list no longer
        // empty and clears the value again.
        s.nurStern = s.liste.isEmpty() && k->art == Knoten::Art::Stern ? k->sternTabelle : QString();
        if (!alias.isEmpty()) spalte += QStringLiteral(" AS ") + detail::quote(alias);
        else if (k->art != Knoten::Art::Stern && !k->name && tiefe_ == 1) {
            // An unnamed expression gets the engine's name "Expr1000", "Expr1001", …
            alias = QStringLiteral("Expr%1").arg(ausdruckNummer_++);
            // The number advances only for unnamed items, so named columns in between leave no gap
            // in the sequence.
            spalte += QStringLiteral(" AS ") + detail::quote(alias);
        }
        s.liste << spalte;
    } while (nimmZeichen(","));
    if (nimmWort("INTO")) {
        QString name;
        int datei = -1;
        s.ziel = tabellenName(&name, &datei);
        // The new table counts among the tables of the statement, just as those of the FROM list
        // do.
        if (!tabellenNamen.contains(name, Qt::CaseInsensitive)) tabellenNamen << name;
        s.zielName = name;
        s.zielDatei = datei;
    }
    if (nimmWort("FROM")) s.von = vonListe(&s.vonVerbund);
    if (nimmWort("WHERE")) s.wo = bed(*klauselAusdruck());
    if (nimmWort("GROUP")) {
        erwarteWort("BY", FehlerSelect);
        QStringList g;
        do {
            // Computed values group as text columns do: letter case does not count.
            const KnotenPtr k = klauselAusdruck();
            QString teil = wert(*k);
            // A plain column keeps its own collation. A whole number stays bare because SQLite
            // reads it here as the position of a result column.
            if (!k->name && !(k->art == Knoten::Art::Roh && k->ganzzahl)) teil += QStringLiteral(" COLLATE JETTEXT");
            g << teil;
        } while (nimmZeichen(","));
        s.gruppe = g.join(QStringLiteral(", "));
    }
    if (nimmWort("HAVING")) s.haben = bed(*klauselAusdruck());
    while (istWort("UNION")) {
        ++pos_;
        QString art = QStringLiteral(" UNION ");
        if (nimmWort("ALL")) art = QStringLiteral(" UNION ALL ");
        const bool klammer = nimmZeichen("(");
        // The call reads everything that remains, further UNIONs and the closing ORDER BY
        // included, so a chain is worked off by recursion.
        SelectTeile weiter = selectTeile(false);
        if (klammer) erwarteZeichen(")", FehlerSelect);
        // SQLite accepts ORDER BY only after the last part of a compound SELECT. It is therefore
        // taken out of the inner part and handed outwards: in "A UNION B UNION C ORDER BY x" it
        // passes from C to B to A and is written once at the end.
        if (!weiter.ordnung.isEmpty()) {
            s.ordnung = weiter.ordnung;
            weiter.ordnung.clear();
        }
        s.vereinigung += art + selectAusTeilen(weiter);
        if (!s.ordnung.isEmpty()) return s;
    }
    if (nimmWort("ORDER")) {
        erwarteWort("BY", FehlerSelect);
        QStringList o;
        do {
            // Columns sort by their own collation (so an index serves the order); computed
            // values sort as text columns do.
            const KnotenPtr k = klauselAusdruck();
            QString teil = wert(*k);
            if (!k->name && !(k->art == Knoten::Art::Roh && k->ganzzahl)) teil += QStringLiteral(" COLLATE JETTEXT");
            if (nimmWort("DESC")) teil += QStringLiteral(" DESC");
            else nimmWort("ASC");
            o << teil;
        } while (nimmZeichen(","));
        s.ordnung = o.join(QStringLiteral(", "));
    }
    if (!bisPivot && !s.topZahl.isEmpty()) {
        if (s.prozent) {
            // The row count is taken over the same query without its ORDER BY, which cannot change
            // the number of rows. The head must come along, since DISTINCT does change it.
            SelectTeile ohne;
            ohne.kopf = s.kopf;
            ohne.liste = s.liste;
            ohne.von = s.von;
            ohne.wo = s.wo;
            ohne.gruppe = s.gruppe;
            ohne.haben = s.haben;
            ohne.vereinigung = s.vereinigung;
            // Adding 99 before the integer division rounds up: 10 percent of 25 rows gives (250 +
            // 99) / 100 = 3. A result with at least one row therefore keeps at least one for any
            // percentage from 1 up.
            s.limit = QStringLiteral("(SELECT (COUNT(*) * %1 + 99) / 100 FROM (%2))")
                          .arg(s.topZahl, selectAusTeilen(ohne));
        } else {
            s.limit = s.topZahl;
        }
    }
    return s;
}

QString Uebersetzer::selectAusTeilen(const SelectTeile& s) const
{
    QString sql = s.kopf + u' ' + s.liste.join(QStringLiteral(", "));
    if (!s.von.isEmpty()) sql += QStringLiteral(" FROM ") + s.von;
    if (!s.wo.isEmpty()) sql += QStringLiteral(" WHERE ") + s.wo;
    if (!s.gruppe.isEmpty()) sql += QStringLiteral(" GROUP BY ") + s.gruppe;
    if (!s.haben.isEmpty()) sql += QStringLiteral(" HAVING ") + s.haben;
    // The UNION parts stand before ORDER BY and LIMIT because these two apply to the compound as a
    // whole.
    sql += s.vereinigung;
    if (!s.ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + s.ordnung;
    if (!s.limit.isEmpty()) sql += QStringLiteral(" LIMIT ") + s.limit;
    return sql;
}

QString Uebersetzer::select(SelectTeile* teile, bool bisPivot)
{
    SelectTeile s = selectTeile(bisPivot);
    // The text has to be built before the parts are moved out to the caller.
    QString sql = selectAusTeilen(s);
    if (teile) *teile = std::move(s);
    return sql;
}

// TRANSFORM agg SELECT … PIVOT expr [IN (v1, v2, …)]: one column per distinct value of expr,
// each an aggregate over the rows of that value; cells without rows are Null.
QString Uebersetzer::kreuztabelle()
{
    kreuztabelle_ = true;
    KnotenPtr wertAusdruck = klauselAusdruck();
    // The value of a cell must be an aggregate over the rows of the cell.
    bool aggregat = false;
    // The aggregate may sit anywhere in the expression, as in Sum(Betrag) / 100, so the whole tree
    // is searched with an explicit stack and the search stops at the first hit.
    std::vector<const Knoten*> stapel{wertAusdruck.get()};
    while (!stapel.empty() && !aggregat) {
        const Knoten* k = stapel.back();
        stapel.pop_back();
        aggregat = k->art == Knoten::Art::Funktion && istAggregat(k->text);
        for (const auto& kind : k->kinder) stapel.push_back(kind.get());
    }
    if (!aggregat) {
        throw Fehler(FehlerKeinAggregat,
                     QStringLiteral("Der Wert einer Kreuztabelle muss eine Aggregatfunktion sein (Sum, Count, …): '%1'.").arg(sql_));
    }
    SelectTeile s = selectTeile(true);
    erwarteWort("PIVOT", FehlerSelect);
    const size_t pivotAnfang = pos_;
    KnotenPtr pivot = verkettung();  // stops before a list "IN (…)" of column values
    sternPruefen(*pivot, false, pivotAnfang);
    const QString pivotSql = wert(*pivot);

    // literal is the value as it stands in the SQL condition, titel the heading of the column.
    // null marks the column for missing values, which needs a condition of its own.
    struct Spalte { QString literal; QString titel; bool null = false; };
    std::vector<Spalte> spalten;
    if (nimmWort("IN")) {
        erwarteZeichen("(");
        do {
            // With a written list the columns come in the order given, also for values without
            // rows, and no connection is needed.
            KnotenPtr v = primaer();
            if (v->art != Knoten::Art::Roh) syntax();
            Spalte sp;
            sp.literal = v->text;
            sp.null = v->text == u"NULL";
            // A text loses its outer quotes and its doubled inner ones for the heading: 'Jan''s'
            // becomes Jan's.
            sp.titel = v->textLiteral ? v->text.mid(1, v->text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"))
                                      : v->text;
            spalten.push_back(sp);
        } while (nimmZeichen(","));
        erwarteZeichen(")");
    } else {
        if (!db_) fehler(FehlerKreuztabelle, sql_);
        // Uses the FROM and WHERE of the query itself, so only values that occur in its rows
        // become columns. The collation merges spellings that differ in letter case: "Soll" and
        // "soll" give one column. SQLite sorts NULL first, so the column "<>" leads.
        QString werteSql = QStringLiteral("SELECT DISTINCT (%1) COLLATE JETTEXT FROM %2").arg(pivotSql, s.von);
        if (!s.wo.isEmpty()) werteSql += QStringLiteral(" WHERE ") + s.wo;
        werteSql += QStringLiteral(" ORDER BY 1");
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = werteSql.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
            // The message is fetched before the next call on the connection can replace it.
            // Finalizing a null statement does nothing, so no case distinction is needed.
            const QString grund = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(st);
            throw Fehler(FehlerKreuztabelle, fehlerText(FehlerKreuztabelle) + QStringLiteral(" (%1): '%2'.").arg(grund, sql_));
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Spalte sp;
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL:
                sp.null = true;
                sp.literal = QStringLiteral("NULL");
                sp.titel = QStringLiteral("<>");
                break;
            case SQLITE_INTEGER:
                sp.literal = QString::number(sqlite3_column_int64(st, 0));
                sp.titel = sp.literal;
                break;
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(st, 0);
                // Seventeen significant digits let the literal read back as exactly the same
                // double; a shorter text could miss its own rows in the comparison.
                sp.literal = QString::number(d, 'g', 17);
                sp.titel = DoubleText(d);
                break;
            }
            default:
                sp.titel = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                             sqlite3_column_bytes(st, 0));
                sp.literal = detail::literal(sp.titel);
                break;
            }
            spalten.push_back(sp);
        }
        // Read before finalize for the same reason as above, though it is used only when the loop
        // ended with something other than SQLITE_DONE.
        const QString grund = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw Fehler(FehlerKreuztabelle, fehlerText(FehlerKreuztabelle) + QStringLiteral(" (%1): '%2'.").arg(grund, sql_));
    }
    QStringList liste = s.liste;
    for (const Spalte& sp : spalten) {
        PivotSpalte p;
        // A comparison with NULL is never true in SQL, so that column has to test with IS NULL.
        p.bedingung = sp.null ? QStringLiteral("(%1) IS NULL").arg(pivotSql)
                              : QStringLiteral("(%1) = %2 COLLATE JETTEXT").arg(pivotSql, sp.literal);
        // The outer CASE has no ELSE, so a cell without rows gives Null even for Count, which
        // would otherwise give 0. The value expression is rendered anew for each column, with p
        // carrying the condition that limits its aggregates.
        liste << QStringLiteral("(CASE WHEN COUNT(CASE WHEN %1 THEN 1 END) > 0 THEN %2 END) AS %3")
                     .arg(p.bedingung, wert(*wertAusdruck, &p), detail::quote(sp.titel));
    }
    s.liste = liste;
    // The rows of a cross table come in the order of their headings.
    if (s.ordnung.isEmpty()) s.ordnung = s.gruppe;
    if (!ende()) syntax(FehlerSelect);
    return selectAusTeilen(s);
}

QString Uebersetzer::einfuegen()
{
    erwarteWort("INTO", FehlerEinfuegen);
    QString zielName;
    int datei = -1;
    QString ziel = tabellenName(&zielName, &datei);
    if (!tabellenNamen.contains(zielName, Qt::CaseInsensitive)) tabellenNamen << zielName;
    QString spalten;
    if (nimmZeichen("(")) {
        QStringList n;
        do {
            if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerEinfuegen);
            QString name = akt().wert;
            ++pos_;
            // A column written as t.a keeps only a, since the column list of an INSERT takes bare
            // names.
            if (nimmZeichen(".")) { name = akt().wert; ++pos_; }
            n << detail::quote(name);
        } while (nimmZeichen(","));
        erwarteZeichen(")", FehlerEinfuegen);
        spalten = u'(' + n.join(QStringLiteral(", ")) + u')';
        // The file may also follow the column list: INSERT INTO t (a, b) IN 'file' SELECT …
        if (datei < 0 && istWort("IN") && naechstes().art == Token::Art::Text) {
            ++pos_;
            // The target is built again from the bare name, because the schema becomes known only
            // now, after the column list.
            ziel = detail::quote(QStringLiteral("ext%1").arg(dateiIndex(akt().wert))) + u'.' + detail::quote(zielName);
            ++pos_;
        }
    }
    QString sql = QStringLiteral("INSERT INTO ") + ziel + (spalten.isEmpty() ? QString() : u' ' + spalten);
    if (nimmWort("VALUES")) {
        erwarteZeichen("(", FehlerEinfuegen);
        QStringList w;
        do {
            w << wert(*klauselAusdruck());
        } while (nimmZeichen(","));
        erwarteZeichen(")", FehlerEinfuegen);
        return sql + QStringLiteral(" VALUES (") + w.join(QStringLiteral(", ")) + u')';
    }
    if (!istWort("SELECT")) syntax(FehlerEinfuegen);
    // select() adds to the same file list, so a source in another file gets its own ext number
    // beside that of the target.
    return sql + u' ' + select();
}

// True when the table of the main database has a column of that name.
static bool hatSpalte(sqlite3* db, const QString& tabelle, const QString& spalte)
{
    // Without a connection, or when the query cannot be prepared, the answer is no. An unknown
    // table simply yields no row and gives the same answer.
    if (!db) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray t = tabelle.toUtf8(), s = spalte.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    const bool ja = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return ja;
}

static int tabelleMitName(const Verbund& v, const QString& name)
{
    // An alias hides the table's name, as in SQL itself: "Konto AS k" is found as k but not as
    // Konto. The first match wins, and -1 means none.
    for (size_t i = 0; i < v.tabellen.size(); ++i) {
        const auto& t = v.tabellen[i];
        if (t.alias.isEmpty() ? t.name.compare(name, Qt::CaseInsensitive) == 0
                              : t.alias.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// UPDATE t SET … and UPDATE a INNER JOIN b ON … SET …: the table whose columns are set is
// updated, the other tables of the join come in through UPDATE … FROM and their ON conditions
// join the WHERE condition.
QString Uebersetzer::aktualisieren()
{
    Verbund v;
    const QString von = vonListe(&v);
    // An outer join cannot be turned into a comma list with its conditions in WHERE, because rows
    // without a partner would be lost.
    if (v.aussen || v.unterabfrage || v.tabellen.empty()) {
        throw Fehler(FehlerAktualisieren,
                     fehlerText(FehlerAktualisieren)
                         + QStringLiteral(" (eine Aktualisierung über äußere Verknüpfungen oder Unterabfragen wird nicht unterstützt): '%1'.")
                               .arg(sql_));
    }
    erwarteWort("SET", FehlerAktualisieren);
    struct Zuweisung { QString tabelle, spalte, wert; };
    std::vector<Zuweisung> zuweisungen;
    do {
        QStringList teile;
        do {
            if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerAktualisieren);
            teile << akt().wert;
            ++pos_;
        } while (nimmZeichen(".") || nimmZeichen("!"));
        erwarteZeichen("=", FehlerAktualisieren);
        Zuweisung z;
        // The last part of the path is the column and the one before it the table; anything
        // further in front is ignored. An unqualified column leaves tabelle empty.
        z.spalte = teile.last();
        if (teile.size() >= 2) z.tabelle = teile[teile.size() - 2];
        z.wert = wert(*klauselAusdruck());
        zuweisungen.push_back(z);
    } while (nimmZeichen(","));
    QStringList bedingungen = v.bedingungen;
    if (nimmWort("WHERE")) bedingungen << bed(*klauselAusdruck());

    // The columns are written without their table, as SQLite requires on the left side of SET.
    auto setzen = [&] {
        QStringList z;
        for (const auto& zw : zuweisungen) z << detail::quote(zw.spalte) + QStringLiteral(" = ") + zw.wert;
        return z.join(QStringLiteral(", "));
    };
    auto nichtUnterstuetzt = [&](const QString& grund) {
        throw Fehler(FehlerAktualisieren, fehlerText(FehlerAktualisieren) + QStringLiteral(" (%1): '%2'.").arg(grund, sql_));
    };
    // With a single table the FROM text, alias included, serves directly as the target and no FROM
    // clause is needed.
    if (v.tabellen.size() == 1) {
        QString sql = QStringLiteral("UPDATE ") + von + QStringLiteral(" SET ") + setzen();
        if (!bedingungen.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
        return sql;
    }
    // Which table is updated: the one named before the columns, else the one that has them.
    int ziel = -1;
    // Every table named before a column must be the same one. Columns without a table do not take
    // part: "SET A.x = B.y, z = 1" chooses A.
    for (const auto& zw : zuweisungen) {
        if (zw.tabelle.isEmpty()) continue;
        const int i = tabelleMitName(v, zw.tabelle);
        if (i < 0) nichtUnterstuetzt(QStringLiteral("unbekannte Tabelle '%1'").arg(zw.tabelle));
        if (ziel >= 0 && ziel != i) nichtUnterstuetzt(QStringLiteral("nur eine Tabelle kann geändert werden"));
        ziel = i;
    }
    if (ziel < 0) {
        // No column names its table, so the target is the one table that has all the assigned
        // columns. A second such table makes the statement ambiguous; none leaves ziel at -1 and
        // leads to the error below.
        for (size_t i = 0; i < v.tabellen.size(); ++i) {
            bool alle = true;
            for (const auto& zw : zuweisungen) alle = alle && hatSpalte(db_, v.tabellen[i].name, zw.spalte);
            if (!alle) continue;
            if (ziel >= 0) {
                throw Fehler(FehlerMehrdeutig, QStringLiteral("Das angegebene Feld '%1' könnte sich auf mehrere Tabellen "
                                                              "beziehen, die im FROM-Abschnitt Ihrer SQL-Anweisung aufgeführt sind: '%2'.")
                                                   .arg(zuweisungen.front().spalte, sql_));
            }
            ziel = int(i);
        }
    }
    if (ziel < 0) nichtUnterstuetzt(QStringLiteral("die zu ändernde Tabelle ist nicht eindeutig"));
    QStringList andere;
    for (size_t i = 0; i < v.tabellen.size(); ++i)
        if (int(i) != ziel) andere << v.tabellen[i].sql;
    // For "A INNER JOIN B ON c" with A as target this gives UPDATE "A" SET … FROM "B" WHERE c. The
    // target must not appear in FROM again, or SQLite would treat it as a second, unconnected
    // occurrence.
    QString sql = QStringLiteral("UPDATE ") + v.tabellen[ziel].sql + QStringLiteral(" SET ") + setzen()
        + QStringLiteral(" FROM ") + andere.join(QStringLiteral(", "));
    if (!bedingungen.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
    return sql;
}

// DELETE * FROM t, DELETE t.* FROM t, DELETE FROM t; over a join the rows of the named table
// (or the first one) that the join yields are deleted.
QString Uebersetzer::loeschen()
{
    nimmWort("DISTINCTROW");
    QString zielName;
    if (!nimmZeichen("*")) {
        // The name before FROM is optional and may stand with or without ".*"; it only matters for
        // choosing the target among several tables.
        if (!istWort("FROM")) {
            if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerLoeschen);
            zielName = akt().wert;
            ++pos_;
            if (nimmZeichen(".")) erwarteZeichen("*", FehlerLoeschen);
        }
    }
    erwarteWort("FROM", FehlerLoeschen);
    Verbund v;
    const QString von = vonListe(&v);
    // A list made up of subqueries alone has no table whose rows could be deleted.
    if (v.tabellen.empty()) syntax(FehlerLoeschen);
    QString bedingung;
    if (nimmWort("WHERE")) bedingung = bed(*klauselAusdruck());
    if (v.tabellen.size() == 1 && !v.unterabfrage) {
        QString sql = QStringLiteral("DELETE FROM ") + von;
        if (!bedingung.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingung;
        return sql;
    }
    int ziel = zielName.isEmpty() ? 0 : tabelleMitName(v, zielName);
    if (ziel < 0) syntax(FehlerLoeschen);
    const auto& t = v.tabellen[ziel];
    // The DELETE names the table without its alias, while the inner SELECT reaches it through the
    // alias. "DELETE k.* FROM Konto AS k INNER JOIN …" becomes DELETE FROM "Konto" WHERE rowid IN
    // (SELECT "k".rowid FROM "Konto" AS "k" INNER JOIN …). A row that the join yields several
    // times is still deleted once.
    QString sql = QStringLiteral("DELETE FROM ") + t.basis + QStringLiteral(" WHERE rowid IN (SELECT ")
        + detail::quote(t.alias.isEmpty() ? t.name : t.alias) + QStringLiteral(".rowid FROM ") + von;
    if (!bedingung.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingung;
    return sql + u')';
}

JetUebersetzung Uebersetzer::anweisung()
{
    JetUebersetzung u;
    // SELECT is only looked at here, because selectTeile() consumes it itself; the other keywords
    // are consumed before their method runs.
    if (istWort("SELECT")) {
        SelectTeile s;
        QString sql = select(&s);
        if (!s.ziel.isEmpty()) {
            // SELECT … INTO: a new table with the rows of the query.
            u.sql = QStringLiteral("CREATE TABLE ") + s.ziel + QStringLiteral(" AS ") + sql;
            u.zielTabelle = s.zielName;
            u.zielDatei = s.zielDatei;
            // The same SELECT serves both forms. istAuswahl stays false, since neither returns
            // rows.
            u.einfuegenSql = QStringLiteral("INSERT INTO ") + s.ziel + u' ' + sql;
            const Verbund& v = s.vonVerbund;
            // A UNION or a subquery brings in rows from elsewhere, so no single table can then
            // lend its definition.
            if (s.vereinigung.isEmpty() && !v.unterabfrage) {
                // A bare star stands for one table only when the list has just one, while "t.*"
                // picks its table by alias or name even out of a join.
                if (s.nurStern == u"*" && v.tabellen.size() == 1) {
                    u.zielQuelle = v.tabellen.front().name;
                } else if (!s.nurStern.isEmpty() && s.nurStern != u"*") {
                    const int i = tabelleMitName(v, s.nurStern);
                    if (i >= 0) u.zielQuelle = v.tabellen[i].name;
                }
            }
        } else {
            u.sql = sql;
            u.istAuswahl = true;
        }
    } else if (nimmWort("TRANSFORM")) {
        u.sql = kreuztabelle();
        u.istAuswahl = true;
    } else if (nimmWort("INSERT")) {
        u.sql = einfuegen();
    } else if (nimmWort("UPDATE")) {
        u.sql = aktualisieren();
    } else if (nimmWort("DELETE")) {
        u.sql = loeschen();
    } else if (istWort("DROP") || istWort("CREATE") || istWort("ALTER")) {
        // Definitions are passed on with names quoted; the object model keeps its catalogue.
        QStringList teile;
        // The tokens are joined again with blanks. Names and texts are quoted afresh because their
        // tokens hold the bare value, and all other tokens pass through as they are.
        while (!ende()) {
            const Token& t = akt();
            switch (t.art) {
            case Token::Art::Name: teile << detail::quote(t.wert); break;
            case Token::Art::Text: teile << detail::literal(t.wert); break;
            case Token::Art::Datum: teile << detail::literal(t.wert); break;
            default: teile << t.wert; break;
            }
            ++pos_;
        }
        u.sql = teile.join(u' ');
        return u;
    } else if (nimmZeichen("(") && istWort("SELECT")) {
        // The outer brackets are dropped, as SQLite does not accept a bracketed SELECT as a whole
        // statement.
        u.sql = select();
        erwarteZeichen(")", FehlerSelect);
        u.istAuswahl = true;
    } else {
        fehler(FehlerAnweisung, sql_);
    }
    // Tokens left over after a complete statement are an error and are not silently ignored.
    if (!ende()) syntax(FehlerSelect);
    // Copied only at the end, when every clause has been read; the order matches the ext numbers
    // already written into the text.
    u.angehaengteDateien = dateien_;
    return u;
}

QString Uebersetzer::nurAusdruck()
{
    KnotenPtr k = klauselAusdruck();
    // The whole input has to be one expression, so anything following it is refused.
    if (!ende()) syntax();
    return bed(*k);
}

} // namespace dao::jetsql
