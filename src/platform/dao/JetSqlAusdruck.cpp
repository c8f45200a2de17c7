/*
 * Turns the expressions of a Jet statement into SQLite text in two stages. The parser functions
 * run from oder(), which binds loosest, down to primaer(), each fetching its operands from a
 * tighter level and moving the shared token position pos_ forward; the result is a tree of Knoten.
 * aus() then walks that tree and writes the SQL. Subqueries do not join the tree: select() returns
 * them as text, which a node merely carries. The flags ganzzahl, textLiteral and name, set while
 * parsing, decide in aus() between number comparison, text collation and plain arithmetic, so a
 * parser change that drops a flag changes the SQL.
 */
#include "platform/dao/JetSqlIntern.h"

#include <QRegularExpression>

#include "platform/dao/DaoIntern.h"

namespace dao::jetsql {

// ----- expressions ----------------------------------------------------------------------------

static KnotenPtr binaer(QString op, KnotenPtr l, KnotenPtr r)
{
    auto k = neu(Knoten::Art::Binaer, std::move(op));
    // The left operand is kinder[0], the right one kinder[1]; aus() depends on this order, above
    // all for chains, which it unrolls from the left.
    k->kinder.push_back(std::move(l));
    k->kinder.push_back(std::move(r));
    return k;
}

// Family of the operators whose chains are written flat ("a OR b OR c"), or 0.
static int kettenArt(const Knoten& k)
{
    if (k.art != Knoten::Art::Binaer) return 0;
    if (k.text == u"OR") return 1;
    if (k.text == u"AND") return 2;
    // Plus and minus share one family because aus() writes a mixed chain such as a - b + c as one
    // piece. XOR, MOD, * and the other operators get 0, so each link of their chains adds a level.
    if (k.text == u"+" || k.text == u"-") return 3;
    if (k.text == u"&") return 4;
    return 0;
}

// Depth (a flat chain counts once) and size of a tree, found without recursion; a statement
// beyond the bounds is too complex.
void Uebersetzer::komplexitaetPruefen(const Knoten& wurzel) const
{
    int knoten = 0;
    // The parser loops build chains that lean left, so the tree can be as deep as a chain is long;
    // an explicit stack keeps that off the call stack.
    std::vector<std::pair<const Knoten*, int>> stapel{{&wurzel, 1}};
    while (!stapel.empty()) {
        const auto [k, t] = stapel.back();
        stapel.pop_back();
        if (t > MaxBaumTiefe || ++knoten > MaxKnoten) zuKomplex();
        // A child of the same family stays on its parent's level. In a OR b OR c both OR nodes
        // have depth 1 and the operands depth 2; in a * b * c the inner product has depth 2 and
        // its operands depth 3.
        const int art = kettenArt(*k);
        for (const auto& kind : k->kinder)
            stapel.emplace_back(kind.get(), art != 0 && kettenArt(*kind) == art ? t : t + 1);
    }
}

KnotenPtr Uebersetzer::oder()
{
    // The loop makes the operator left-associative: a OR b OR c becomes OR(OR(a, b), c). The other
    // binary levels below work the same way, and the nesting of the calls alone sets the
    // precedence: OR, XOR, AND, NOT, comparison, &, + and -, MOD, \, * and /, sign.
    KnotenPtr l = xoder();
    while (nimmWort("OR")) l = binaer(QStringLiteral("OR"), std::move(l), xoder());
    return l;
}

KnotenPtr Uebersetzer::xoder()
{
    KnotenPtr l = und();
    while (nimmWort("XOR")) l = binaer(QStringLiteral("XOR"), std::move(l), und());
    return l;
}

KnotenPtr Uebersetzer::und()
{
    KnotenPtr l = nicht();
    while (nimmWort("AND")) l = binaer(QStringLiteral("AND"), std::move(l), nicht());
    return l;
}

KnotenPtr Uebersetzer::nicht()
{
    // The object lives as long as the call, so NOT NOT a holds two of them at once. vorzeichen(),
    // the other function here that calls itself directly, does the same.
    Verschachtelung v(this);
    // NOT EXISTS stays untouched here because primaer() folds that NOT into the node's own flag.
    // Other NOTs take a whole comparison as operand: NOT a = b means NOT (a = b).
    if (istWort("NOT") && !istWortBei(1, "EXISTS")) {
        ++pos_;
        auto k = neu(Knoten::Art::Nicht);
        k->kinder.push_back(nicht());
        return k;
    }
    return vergleich();
}

KnotenPtr Uebersetzer::vergleich()
{
    KnotenPtr l = verkettung();
    // All comparisons have the same rank and are taken from left to right, each result becoming
    // the left side of the next: a = b = c is read as (a = b) = c.
    for (;;) {
        if (akt().art == Token::Art::Zeichen
            && (akt().wert == u"=" || akt().wert == u"<>" || akt().wert == u"<" || akt().wert == u">"
                || akt().wert == u"<=" || akt().wert == u">=")) {
            const QString op = akt().wert;
            ++pos_;
            l = binaer(op, std::move(l), verkettung());
            continue;
        }
        if (istWort("IS")) {
            ++pos_;
            auto k = neu(Knoten::Art::IstNull);
            k->nicht = nimmWort("NOT");
            erwarteWort("NULL");
            k->kinder.push_back(std::move(l));
            l = std::move(k);
            continue;
        }
        // NOT after an operand is consumed only when LIKE, BETWEEN or IN follows; otherwise it
        // stays in place for the caller to deal with.
        const bool nichtDavor = istWort("NOT")
            && (istWortBei(1, "LIKE") || istWortBei(1, "BETWEEN") || istWortBei(1, "IN"));
        if (nichtDavor) ++pos_;
        if (nimmWort("LIKE")) {
            auto k = neu(Knoten::Art::Like);
            k->nicht = nichtDavor;
            k->kinder.push_back(std::move(l));
            k->kinder.push_back(verkettung());
            l = std::move(k);
            continue;
        }
        if (nimmWort("BETWEEN")) {
            auto k = neu(Knoten::Art::Zwischen);
            k->nicht = nichtDavor;
            k->kinder.push_back(std::move(l));
            // The bounds are read with verkettung(), which lies below und(); a looser level would
            // swallow the AND between the bounds as a logical operator.
            k->kinder.push_back(verkettung());
            erwarteWort("AND");
            k->kinder.push_back(verkettung());
            l = std::move(k);
            continue;
        }
        if (nimmWort("IN")) {
            erwarteZeichen("(");
            if (istWort("SELECT")) {
                auto k = neu(Knoten::Art::InAbfrage);
                k->nicht = nichtDavor;
                k->kinder.push_back(std::move(l));
                // The node keeps only the tested value as a child; the subquery is held as
                // finished text.
                k->text = select();
                erwarteZeichen(")");
                l = std::move(k);
            } else {
                auto k = neu(Knoten::Art::InListe);
                k->nicht = nichtDavor;
                // The tested value is kinder[0] and the list starts at kinder[1], which is where
                // the loop in aus() begins.
                k->kinder.push_back(std::move(l));
                do {
                    k->kinder.push_back(ausdruck());
                } while (nimmZeichen(","));
                erwarteZeichen(")");
                l = std::move(k);
            }
            continue;
        }
        if (nichtDavor) syntax();
        return l;
    }
}

KnotenPtr Uebersetzer::verkettung()
{
    // & binds more loosely than + and -, so a & b + c joins a with the sum of b and c.
    KnotenPtr l = additiv();
    while (nimmZeichen("&")) l = binaer(QStringLiteral("&"), std::move(l), additiv());
    return l;
}

KnotenPtr Uebersetzer::additiv()
{
    KnotenPtr l = modulo();
    for (;;) {
        if (nimmZeichen("+")) l = binaer(QStringLiteral("+"), std::move(l), modulo());
        else if (nimmZeichen("-")) l = binaer(QStringLiteral("-"), std::move(l), modulo());
        else return l;
    }
}

KnotenPtr Uebersetzer::modulo()
{
    KnotenPtr l = ganzDivision();
    while (nimmWort("MOD")) l = binaer(QStringLiteral("MOD"), std::move(l), ganzDivision());
    return l;
}

KnotenPtr Uebersetzer::ganzDivision()
{
    KnotenPtr l = multiplikativ();
    while (nimmZeichen("\\")) l = binaer(QStringLiteral("\\"), std::move(l), multiplikativ());
    return l;
}

KnotenPtr Uebersetzer::multiplikativ()
{
    KnotenPtr l = vorzeichen();
    for (;;) {
        if (nimmZeichen("*")) l = binaer(QStringLiteral("*"), std::move(l), vorzeichen());
        else if (nimmZeichen("/")) l = binaer(QStringLiteral("/"), std::move(l), vorzeichen());
        else return l;
    }
}

KnotenPtr Uebersetzer::vorzeichen()
{
    Verschachtelung v(this);
    if (nimmZeichen("-")) {
        auto k = neu(Knoten::Art::Minus);
        k->kinder.push_back(vorzeichen());
        // A negated whole number is still a whole number, so -5 takes part in number comparison
        // and plain arithmetic like 5.
        k->ganzzahl = k->kinder[0]->ganzzahl;
        return k;
    }
    // A plus sign leaves no node behind; the operand keeps its own flags.
    if (nimmZeichen("+")) return vorzeichen();
    return potenz();
}

KnotenPtr Uebersetzer::potenz()
{
    KnotenPtr l = primaer();
    if (istZeichen("^")) syntax();  // no exponent operator in the statements of this program
    return l;
}

KnotenPtr Uebersetzer::primaer()
{
    // t is still read after pos_ has moved on, so it stands for the token found on entry, not for
    // the current one.
    const Token& t = akt();
    switch (t.art) {
    case Token::Art::Zahl: {
        ++pos_;
        auto k = neu(Knoten::Art::Roh, t.wert);
        // 12 counts as whole; 1.5 and 1E3 do not, even though the latter has a whole value.
        k->ganzzahl = !t.wert.contains(u'.') && !t.wert.contains(u'e', Qt::CaseInsensitive);
        return k;
    }
    case Token::Art::Text: {
        ++pos_;
        auto k = neu(Knoten::Art::Roh, detail::literal(t.wert));
        k->textLiteral = true;
        return k;
    }
    case Token::Art::Datum:
        ++pos_;
        // A date carries neither textLiteral nor ganzzahl. Against a column it is therefore
        // written without a collation, and against a parameter it falls under brauchtKollation().
        return neu(Knoten::Art::Roh, detail::literal(t.wert));
    case Token::Art::Parameter:
        ++pos_;
        // SQLite numbers bare question marks by their place in the text, so writing operands in
        // another order than the source would swap the bound values.
        return neu(Knoten::Art::Roh, QStringLiteral("?"));
    case Token::Art::Zeichen:
        if (t.wert == u"(") {
            ++pos_;
            if (istWort("SELECT")) {
                auto k = neu(Knoten::Art::Unterabfrage, select());
                erwarteZeichen(")");
                return k;
            }
            auto k = neu(Knoten::Art::Klammer);
            k->kinder.push_back(ausdruck());
            // Only ganzzahl passes through parentheses. A text literal inside them loses
            // textLiteral, and a column is found again by spalte(), which looks through the
            // parentheses.
            k->ganzzahl = k->kinder[0]->ganzzahl;
            erwarteZeichen(")");
            return k;
        }
        if (t.wert == u"*") {
            ++pos_;
            // Taking the star as an operand lets COUNT(*) parse as a function with one Stern
            // argument, which aus() recognizes when it writes a cross table column.
            auto k = neu(Knoten::Art::Stern, QStringLiteral("*"));
            k->sternTabelle = QStringLiteral("*");
            return k;
        }
        // The code counts on syntax() not returning; otherwise control would run into the next
        // case.
        syntax();
    case Token::Art::Name:
        return nameOderFunktion();
    case Token::Art::Wort: {
        if (t.gross == u"TRUE" || t.gross == u"FALSE") {
            ++pos_;
            // Truth values are numbers in Jet, with -1 for true. Conditions used as values are
            // brought to the same form in aus(), so a = b can be compared with TRUE.
            auto k = neu(Knoten::Art::Roh, t.gross == u"TRUE" ? QStringLiteral("-1") : QStringLiteral("0"));
            k->ganzzahl = true;
            return k;
        }
        if (t.gross == u"NULL") {
            ++pos_;
            return neu(Knoten::Art::Roh, QStringLiteral("NULL"));
        }
        if (t.gross == u"EXISTS" || (t.gross == u"NOT" && istWortBei(1, "EXISTS"))) {
            auto k = neu(Knoten::Art::Existiert);
            k->nicht = nimmWort("NOT");
            ++pos_;
            erwarteZeichen("(");
            if (!istWort("SELECT")) syntax();
            k->text = select();
            erwarteZeichen(")");
            return k;
        }
        const bool funktion = naechstes().art == Token::Art::Zeichen && naechstes().wert == u"(";
        // Reserved words cannot serve as names. LEFT and RIGHT are let through before an opening
        // parenthesis, because they are text functions as well as join words.
        if (reservierteWoerter().contains(t.gross) && !(funktion && (t.gross == u"LEFT" || t.gross == u"RIGHT")))
            syntax();
        return nameOderFunktion();
    }
    case Token::Art::Ende:
        break;
    }
    syntax();
}

// A name (a, a.b, [a b]!c, t.*) or a function call.
KnotenPtr Uebersetzer::nameOderFunktion()
{
    const Token& erster = akt();
    // Only a Wort token can start a function call; a Name token is read as a column reference even
    // when a parenthesis follows.
    if (erster.art == Token::Art::Wort && naechstes().art == Token::Art::Zeichen && naechstes().wert == u"(") {
        QString gross = erster.gross;
        // LEFT$ and LEFT become the same name, so the later lookups by name need one spelling
        // only.
        if (gross.endsWith(u'$')) gross.chop(1);
        pos_ += 2;
        auto k = neu(Knoten::Art::Funktion, gross);
        if (!nimmZeichen(")")) {
            do {
                k->kinder.push_back(ausdruck());
            } while (nimmZeichen(","));
            erwarteZeichen(")");
        }
        // Whether the result is whole depends on the function name alone, not on the arguments.
        k->ganzzahl = liefertGanzzahl(gross);
        return k;
    }
    QStringList teile;
    // Each part is quoted separately and the parts are joined by dots, so a!b and a.b give the
    // same text.
    teile << detail::quote(erster.wert);
    ++pos_;
    while (istZeichen(".") || istZeichen("!")) {
        ++pos_;
        if (istZeichen("*")) {
            if (teile.size() != 1) syntax();  // only "table.*"
            ++pos_;
            auto k = neu(Knoten::Art::Stern, teile.front() + QStringLiteral(".*"));
            // sternTabelle keeps the table name unquoted, while the node's text holds the quoted
            // form.
            k->sternTabelle = erster.wert;
            return k;
        }
        if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax();
        teile << detail::quote(akt().wert);
        ++pos_;
    }
    auto k = neu(Knoten::Art::Roh, teile.join(u'.'));
    k->name = true;
    return k;
}

// True for a quoted literal of digits with an optional sign: '2024', '-5'.
static bool ganzzahlText(const QString& literal)
{
    // With at most 15 digits the value stays below 10^15 and fits a 64-bit integer. Longer digit
    // strings, '+5' and the empty literal do not match and go on being compared as text.
    static const QRegularExpression ziffern(QStringLiteral("^'-?\\d{1,15}'$"));
    return ziffern.match(literal).hasMatch();
}

// True for a column reference, also in parentheses: SQLite compares with the column's collation.
static bool spalte(const Knoten& k)
{
    const Knoten* n = &k;
    while (n->art == Knoten::Art::Klammer && !n->kinder.empty()) n = n->kinder[0].get();
    return n->name;
}

// A value that is neither a column nor a whole number, compared with another such value (a
// parameter, a computed text): SQLite would compare the texts byte by byte, so it gets the
// collation of text columns. Numbers still compare as numbers under a collation.
static bool brauchtKollation(const Knoten& k) { return !spalte(k) && !k.ganzzahl; }
// COLLATE binds tighter than SQLite's binary operators; without the parentheses it would apply
// only to the last operand of s.
static QString mitKollation(const QString& s) { return u'(' + s + QStringLiteral(") COLLATE JETTEXT"); }

// A string literal compared with something gets the text collation, so that the comparison
// ignores letter case as every text column does.
QString Uebersetzer::vergleichsWert(const Knoten& k, const Knoten& anderer, const PivotSpalte* p) const
{
    QString s = wert(k, p);
    // Next to a plain column no collation is added, since the column's own one already governs the
    // comparison.
    if (k.textLiteral && !anderer.name) s += QStringLiteral(" COLLATE JETTEXT");
    return s;
}

QString Uebersetzer::aus(const Knoten& k, bool bedingung, const PivotSpalte* pivot) const
{
    // SQLite yields 1 for a true condition, Jet -1. Where a value is wanted, a = b becomes (-(a =
    // b)), giving -1, 0 or Null; where a condition is wanted, it stays as it is.
    auto wahrheit = [bedingung](const QString& s) { return bedingung ? s : QStringLiteral("(-(%1))").arg(s); };
    switch (k.art) {
    case Knoten::Art::Roh:
    case Knoten::Art::Stern:
        return k.text;
    case Knoten::Art::Klammer:
        // bedingung is handed inward, so the sign change happens once, at the condition itself,
        // and not again at each pair of parentheses.
        return u'(' + aus(*k.kinder[0], bedingung, pivot) + u')';
    case Knoten::Art::Unterabfrage:
        return u'(' + k.text + u')';
    case Knoten::Art::Existiert:
        return wahrheit((k.nicht ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) + k.text + u')');
    case Knoten::Art::Nicht:
        return wahrheit(QStringLiteral("NOT ") + bed(*k.kinder[0], pivot));
    case Knoten::Art::Minus:
        return QStringLiteral("-") + wert(*k.kinder[0], pivot);
    case Knoten::Art::IstNull:
        return wahrheit(wert(*k.kinder[0], pivot) + (k.nicht ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
    case Knoten::Art::Like:
        return wahrheit((k.nicht ? QStringLiteral("NOT ") : QString()) + QStringLiteral("JETLIKE(")
                        + wert(*k.kinder[0], pivot) + QStringLiteral(", ") + wert(*k.kinder[1], pivot) + u')');
    case Knoten::Art::Zwischen: {
        QString links = wert(*k.kinder[0], pivot);
        // One bound in need of the collation is enough, because the left side takes part in both
        // comparisons. ? BETWEEN 1 AND 5 stays plain, as whole numbers need none.
        if (brauchtKollation(*k.kinder[0]) && (brauchtKollation(*k.kinder[1]) || brauchtKollation(*k.kinder[2])))
            links = mitKollation(links);
        return wahrheit(links + (k.nicht ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                        + vergleichsWert(*k.kinder[1], *k.kinder[0], pivot) + QStringLiteral(" AND ")
                        + vergleichsWert(*k.kinder[2], *k.kinder[0], pivot));
    }
    case Knoten::Art::InListe: {
        // IN compares with the collation of its left side only.
        QStringList werte;
        bool textLiteral = false, berechnet = false;
        for (size_t i = 1; i < k.kinder.size(); ++i) {
            werte << wert(*k.kinder[i], pivot);
            textLiteral = textLiteral || k.kinder[i]->textLiteral;
            berechnet = berechnet || brauchtKollation(*k.kinder[i]);
        }
        QString links = wert(*k.kinder[0], pivot);
        // A collation on a list element would have no effect, so it goes to the left side: ? IN
        // ('a', 'b') becomes ? COLLATE JETTEXT IN ('a', 'b'). A list of whole numbers or plain
        // columns adds none.
        if (textLiteral && !k.kinder[0]->name) links += QStringLiteral(" COLLATE JETTEXT");
        else if (berechnet && brauchtKollation(*k.kinder[0])) links = mitKollation(links);
        return wahrheit(links + (k.nicht ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + werte.join(QStringLiteral(", ")) + u')');
    }
    case Knoten::Art::InAbfrage:
        // The subquery is already finished text, so pivot affects the tested value only.
        return wahrheit(wert(*k.kinder[0], pivot) + (k.nicht ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + k.text + u')');
    case Knoten::Art::Funktion: {
        const QString& name = k.text;
        const auto anzahl = k.kinder.size();
        if (name == u"IIF") {
            if (anzahl != 2 && anzahl != 3) syntax(FehlerAusdruck);
            // The test is written as a condition, the branches as values. With two arguments there
            // is no ELSE, and CASE then yields Null when the test fails.
            QString s = QStringLiteral("(CASE WHEN ") + bed(*k.kinder[0], pivot) + QStringLiteral(" THEN ")
                + aus(*k.kinder[1], false, pivot);
            if (anzahl == 3) s += QStringLiteral(" ELSE ") + aus(*k.kinder[2], false, pivot);
            return s + QStringLiteral(" END)");
        }
        if (name == u"ISNULL") {
            if (anzahl != 1) syntax(FehlerAusdruck);
            return wahrheit(u'(' + wert(*k.kinder[0], pivot) + QStringLiteral(" IS NULL)"));
        }
        // A name without an entry in the table is passed on unchanged.
        QString sqlName = funktionsNamen().value(name, name);
        QStringList argumente;
        // SUM(x) becomes SUM(CASE WHEN condition THEN x END): rows of other columns yield Null,
        // which such aggregates skip. For First and Last a Null may be the real answer, so they
        // get the value unaltered plus a 1 or 0 telling whether the row belongs. The arguments are
        // written without pivot, as the condition is already applied here.
        if (pivot && istAggregat(name)) {
            // One column of a cross table: only the rows of that column count.
            if (anzahl == 1 && k.kinder[0]->art == Knoten::Art::Stern)
                argumente << QStringLiteral("CASE WHEN %1 THEN 1 END").arg(pivot->bedingung);
            else if ((name == u"FIRST" || name == u"LAST") && anzahl == 1)
                // First/Last take the rows of the column only, Nulls included.
                argumente << wert(*k.kinder[0]) << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(pivot->bedingung);
            else
                for (const auto& a : k.kinder)
                    argumente << QStringLiteral("CASE WHEN %1 THEN %2 END").arg(pivot->bedingung, wert(*a));
            return sqlName + u'(' + argumente.join(QStringLiteral(", ")) + u')';
        }
        // pivot travels on into the arguments, so an aggregate inside another function, as in
        // Round(Sum(x)), still gets its condition.
        for (const auto& a : k.kinder) argumente << wert(*a, pivot);
        return sqlName + u'(' + argumente.join(QStringLiteral(", ")) + u')';
    }
    case Knoten::Art::Binaer: {
        const QString& op = k.text;
        const Knoten& l = *k.kinder[0];
        const Knoten& r = *k.kinder[1];
        if (op == u"AND" || op == u"OR") {
            // A chain a OR b OR c … is written flat: SQLite's parser nests only so deep.
            QStringList teile;
            // The right operand lies at the bottom so that the left one is taken first. For a OR b
            // OR c the stack holds c and (a OR b); the latter is replaced by b and a, and the
            // output order is a, b, c.
            std::vector<const Knoten*> stapel{&r, &l};
            while (!stapel.empty()) {
                const Knoten* n = stapel.back();
                stapel.pop_back();
                // Only nodes of the same operator are opened up. An AND within an OR goes through
                // bed() and gets parentheses of its own, which keeps the grouping.
                if (n->art == Knoten::Art::Binaer && n->text == op) {
                    stapel.push_back(n->kinder[1].get());
                    stapel.push_back(n->kinder[0].get());
                } else {
                    teile << bed(*n, pivot);
                }
            }
            return wahrheit(u'(' + teile.join(u' ' + op + u' ') + u')');
        }
        // Each side is first reduced to 0 or 1, since any nonzero number is true: 2 XOR -1 gives 1
        // <> 1, hence false, where comparing the numbers directly would give true.
        if (op == u"XOR")
            return wahrheit(QStringLiteral("((%1) <> 0) <> ((%2) <> 0)").arg(wert(l, pivot), wert(r, pivot)));
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
            // The branches exclude each other and their order matters. Digits next to a whole
            // number lose their quotes first: '2024' has six characters, of which the middle four
            // remain. Other text literals get the collation unless a plain column is opposite; a
            // collation on one side is enough for SQLite. Last come pairs of computed values or
            // parameters. Two columns, or a column and a parameter, stay as they are.
            QString ls = wert(l, pivot), rs = wert(r, pivot);
            // A whole number compared with a text of digits compares as numbers, as the
            // engine converts the text ("Year(Datum) = '2024'").
            if (l.ganzzahl && r.textLiteral && ganzzahlText(r.text)) rs = r.text.mid(1, r.text.size() - 2);
            else if (r.ganzzahl && l.textLiteral && ganzzahlText(l.text)) ls = l.text.mid(1, l.text.size() - 2);
            else if (l.textLiteral && !r.name) ls += QStringLiteral(" COLLATE JETTEXT");
            else if (r.textLiteral && !l.name) rs += QStringLiteral(" COLLATE JETTEXT");
            else if (brauchtKollation(l) && brauchtKollation(r)) ls = mitKollation(ls);
            return wahrheit(ls + u' ' + op + u' ' + rs);
        }
        if (op == u"&") {
            // Flatten a & b & c into one call.
            QStringList teile;
            std::vector<const Knoten*> stapel{&r, &l};
            while (!stapel.empty()) {
                const Knoten* n = stapel.back();
                stapel.pop_back();
                // An operand in parentheses is a Klammer node and is not opened up; it becomes a
                // single argument with its own call inside.
                if (n->art == Knoten::Art::Binaer && n->text == u"&") {
                    stapel.push_back(n->kinder[1].get());
                    stapel.push_back(n->kinder[0].get());
                } else {
                    teile << wert(*n, pivot);
                }
            }
            // At most 127 arguments a call: a longer chain continues in a call around it.
            QString sql = QStringLiteral("JETVERKETTEN(") + teile.mid(0, 127).join(QStringLiteral(", ")) + u')';
            // Each further call spends one argument on the previous call and has 126 left for new
            // parts. 300 parts give three nested calls, taking 127, 126 and 47 of them.
            for (qsizetype i = 127; i < teile.size(); i += 126)
                sql = QStringLiteral("JETVERKETTEN(") + sql + QStringLiteral(", ") + teile.mid(i, 126).join(QStringLiteral(", ")) + u')';
            return sql;
        }
        if (op == u"+" || op == u"-") {
            // a ± b ± c … left to right: plain arithmetic between whole numbers, else one flat
            // JETKETTE call (texts, dates, exact amounts), not a nest of calls.
            std::vector<std::pair<bool, const Knoten*>> glieder;  // (minus, operand), last first
            const Knoten* n = &k;
            // Following kinder[0] finds the whole chain, because additiv() always hangs the
            // earlier part on the left. For a - b + c it collects plus c, minus b, then a, and the
            // reversal restores the source order.
            while (n->art == Knoten::Art::Binaer && (n->text == u"+" || n->text == u"-")) {
                glieder.emplace_back(n->text == u"-", n->kinder[1].get());
                n = n->kinder[0].get();
            }
            glieder.emplace_back(false, n);
            std::reverse(glieder.begin(), glieder.end());
            bool ganz = true;
            // A single operand not known to be whole sends the entire chain to JETKETTE. Columns
            // count among these, so a - b + 3 becomes JETKETTE(a, -1, b, 1, 3).
            for (const auto& g : glieder) ganz = ganz && g.second->ganzzahl;
            if (ganz) {
                QString sql = QStringLiteral("(") + wert(*glieder[0].second, pivot);
                for (size_t i = 1; i < glieder.size(); ++i)
                    sql += (glieder[i].first ? QStringLiteral(" - ") : QStringLiteral(" + ")) + wert(*glieder[i].second, pivot);
                return sql + u')';
            }
            // A call takes at most 127 arguments: longer chains continue in a call around it.
            QString sql = wert(*glieder[0].second, pivot);
            size_t i = 1;
            while (i < glieder.size()) {
                QString teil = QStringLiteral("JETKETTE(") + sql;
                // Each operand takes two arguments, its sign and its value, so 63 of them plus the
                // running result make 127. A chain of 100 operands puts 64 into the inner call and
                // the other 36 into the one around it. This n counts the pairs and hides the node
                // pointer of the same name.
                for (int n = 0; n < 63 && i < glieder.size(); ++n, ++i)
                    teil += (glieder[i].first ? QStringLiteral(", -1, ") : QStringLiteral(", 1, ")) + wert(*glieder[i].second, pivot);
                sql = teil + u')';
            }
            return sql;
        }
        if (op == u"*") return u'(' + wert(l, pivot) + QStringLiteral(" * ") + wert(r, pivot) + u')';
        // SQLite divides two integers without a fraction, 1 / 2 giving 0; casting one side to REAL
        // makes it 0.5.
        if (op == u"/") return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(wert(l, pivot), wert(r, pivot));
        // CAST alone would cut 7.6 down to 7, so both operands pass through JETROUND first. As
        // both are then integers, SQLite's / drops the fraction, which is what this operator
        // needs.
        if (op == u"\\")
            return QStringLiteral("(CAST(JETROUND(%1) AS INTEGER) / CAST(JETROUND(%2) AS INTEGER))").arg(wert(l, pivot), wert(r, pivot));
        if (op == u"MOD")
            return QStringLiteral("(CAST(JETROUND(%1) AS INTEGER) % CAST(JETROUND(%2) AS INTEGER))").arg(wert(l, pivot), wert(r, pivot));
        // An operator added to the parser needs a branch above, or its statements end here.
        syntax(FehlerAusdruck);
    }
    }
    return {};
}

} // namespace dao::jetsql
