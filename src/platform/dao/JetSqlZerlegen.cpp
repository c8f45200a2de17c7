/*
 * Turns the text of a Jet SQL statement into tokens for the parser and supplies the word tables
 * and error texts the translator's phases share. The tokenizer goes through the text once from
 * left to right, hands date literals to a separate reader that normalizes them, and throws at the
 * first piece it cannot read. The word tables are built on first use and are keyed in upper case,
 * so look them up with a token's upper-case form.
 */
#include "platform/dao/JetSqlIntern.h"

#include <QRegularExpression>

#include "base/Date.h"

namespace dao::jetsql {

// ---------------------------------------------------------------------------------------------
// Error texts of the engine.

QString fehlerText(int nummer)
{
    // FehlerMehrdeutig, FehlerZuKomplex and FehlerKeinAggregat have no case here and get the
    // general text; zuKomplex() in the header builds its own message instead.
    switch (nummer) {
    case FehlerAusdruck: return QStringLiteral("Syntaxfehler (fehlender Operator) in Abfrageausdruck");
    case FehlerKriterium: return QStringLiteral("Syntaxfehler in Ausdruck");
    case FehlerAnweisung:
        return QStringLiteral("Ungültige SQL-Anweisung; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' oder 'UPDATE' erwartet");
    case FehlerVon: return QStringLiteral("Syntaxfehler in FROM-Klausel");
    case FehlerEinfuegen: return QStringLiteral("Syntaxfehler in der INSERT INTO-Anweisung");
    case FehlerSelect:
        return QStringLiteral("Die SELECT-Anweisung enthält ein reserviertes Wort oder einen Argumentnamen, "
                              "das/der falsch geschrieben ist oder fehlt, oder die Interpunktion ist nicht korrekt");
    case FehlerAktualisieren: return QStringLiteral("Syntaxfehler in UPDATE-Anweisung");
    case FehlerLoeschen: return QStringLiteral("Geben Sie die Tabelle an, aus der Datensätze gelöscht werden sollen");
    case FehlerKreuztabelle: return QStringLiteral("Die Spaltenwerte der Kreuztabelle können nicht ermittelt werden");
    default: return QStringLiteral("Die Anweisung kann nicht übersetzt werden");
    }
}

// Each piece has its placeholder filled before it is appended, so a "%1" inside the statement
// stays as written. FehlerVon with the position "x" gives "Syntaxfehler in FROM-Klausel (bei 'x'):
// '…'.", and an empty position drops the part in parentheses.
[[noreturn]] void fehler(int nummer, const QString& anweisung, const QString& stelle)
{
    QString text = fehlerText(nummer);
    if (!stelle.isEmpty()) text += QStringLiteral(" (bei '%1')").arg(stelle);
    text += QStringLiteral(": '%1'.").arg(anweisung);
    throw Fehler(nummer, text);
}

// ---------------------------------------------------------------------------------------------
// Tokens.

namespace {

// isLetter follows Unicode, so names with umlauts need no brackets. A digit may continue a word
// but not start one, which keeps words and numbers apart.
bool istWortAnfang(QChar c) { return c.isLetter() || c == u'_'; }
bool istWortZeichen(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

// The result has at least one token, the closing Ende, even for empty text. The parser depends on
// this: akt() indexes without a check and naechstes() clamps to the last token.
std::vector<Token> zerlegen(const QString& s, int fehlerNummer)
{
    std::vector<Token> aus;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        // "--" is no comment here: in this dialect "2--1" is 2 minus minus 1.
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0) fehler(fehlerNummer, s, s.mid(i, 20));
            i = e + 2;
            continue;
        }
        // After the statement's ";" nothing but comments may follow, and there "--" starts one
        // that runs to the end of the line.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-' && !aus.empty() && aus.back().art == Token::Art::Zeichen
            && aus.back().wert == u";") {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        Token t;
        // The parser's syntax() quotes up to 30 characters of the statement from this position.
        t.pos = i;
        if (c == u'\'' || c == u'"') {
            QString wert;
            qsizetype j = i + 1;
            bool zu = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote stands for one: 'a''b' becomes a'b. The other kind of quote
                    // needs no doubling, and '' alone is an empty text.
                    if (j + 1 < n && s[j + 1] == c) { wert += c; j += 2; continue; }
                    zu = true;
                    break;
                }
                wert += s[j++];
            }
            if (!zu) fehler(fehlerNummer, s, s.mid(i, 20));
            t.art = Token::Art::Text;
            t.wert = wert;
            i = j + 1;
        } else if (c == u'[' || c == u'`') {
            const QChar zu = c == u'[' ? u']' : u'`';
            const qsizetype e = s.indexOf(zu, i + 1);
            // An empty pair such as [] is refused as well as an unclosed one, so a Name token has
            // at least one character.
            if (e < 0 || e == i + 1) fehler(fehlerNummer, s, s.mid(i, 20));
            t.art = Token::Art::Name;
            t.wert = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == u'#') {
            const qsizetype e = s.indexOf(u'#', i + 1);
            if (e < 0) fehler(fehlerNummer, s, s.mid(i, 20));
            t.art = Token::Art::Datum;
            // The token carries the normalized date, not the text as written; an empty result
            // means the content is no valid date.
            t.wert = JetDatumsLiteral(s.mid(i + 1, e - i - 1));
            if (t.wert.isEmpty()) fehler(fehlerNummer, s, s.mid(i, e - i + 1));
            i = e + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit()) ++j;
            // Digits may be missing on one side of the point: both "1." and ".5" are numbers.
            if (j < n && s[j] == u'.') { ++j; while (j < n && s[j].isDigit()) ++j; }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                // k looks ahead, and j moves only if a digit follows the "e" and its optional
                // sign. "1e+5" is one number; in "2e" j stays at the "e", which the next check
                // refuses.
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && s[k].isDigit()) { j = k; while (j < n && s[j].isDigit()) ++j; }
            }
            // A letter or underscore directly behind a number is an error, so "12abc" does not
            // split into 12 and a word abc.
            if (j < n && istWortAnfang(s[j])) fehler(fehlerNummer, s, s.mid(i, j - i + 1));
            t.art = Token::Art::Zahl;
            t.wert = s.mid(i, j - i);
            i = j;
        } else if (istWortAnfang(c)) {
            qsizetype j = i;
            while (j < n && istWortZeichen(s[j])) ++j;
            // The "$" stays in the token, so the upper-case form of Mid$ is "MID$".
            if (j < n && s[j] == u'$') ++j;  // Mid$, Left$, … as the text forms of the functions
            t.art = Token::Art::Wort;
            t.wert = s.mid(i, j - i);
            t.gross = t.wert.toUpper();
            i = j;
        } else if (c == u'?') {
            t.art = Token::Art::Parameter;
            t.wert = QStringLiteral("?");
            ++i;
        } else {
            // Pairs are tried before single characters, otherwise "<=" would become "<" and "=".
            // "!=" is stored as "<>", leaving the parser one spelling of unequal.
            static const QString zwei[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("!=")};
            t.art = Token::Art::Zeichen;
            bool gefunden = false;
            for (const QString& z : zwei)
                if (s.mid(i, 2) == z) { t.wert = z == u"!=" ? QStringLiteral("<>") : z; i += 2; gefunden = true; break; }
            if (!gefunden) {
                if (!QStringLiteral("()+-*/\\&=<>,.;!^").contains(c)) fehler(fehlerNummer, s, QString(c));
                t.wert = QString(c);
                ++i;
            }
        }
        aus.push_back(std::move(t));
    }
    // Trailing semicolons end the statement.
    while (!aus.empty() && aus.back().art == Token::Art::Zeichen && aus.back().wert == u";") aus.pop_back();
    Token ende;
    ende.pos = n;
    aus.push_back(ende);
    return aus;
}

const QSet<QString>& reservierteWoerter()
{
    static const QSet<QString> w = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("HAVING"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("UNION"), QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("SET"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("XOR"), QStringLiteral("NOT"), QStringLiteral("PIVOT"), QStringLiteral("TRANSFORM"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("IN"), QStringLiteral("IS"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("DISTINCT"),
        QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"), QStringLiteral("MOD"), QStringLiteral("ALL"),
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("EXISTS"),
        QStringLiteral("PERCENT"), QStringLiteral("EQV"), QStringLiteral("IMP")};
    return w;
}

// A function that is absent here has no differing SQL name. LEFT and RIGHT are also reserved
// words, so the word alone does not tell a call from a join.
const QHash<QString, QString>& funktionsNamen()
{
    static const QHash<QString, QString> h = {
        {QStringLiteral("SUM"), QStringLiteral("JETSUM")},      {QStringLiteral("AVG"), QStringLiteral("JETAVG")},
        {QStringLiteral("FORMAT"), QStringLiteral("JETFORMAT")}, {QStringLiteral("DATE"), QStringLiteral("JETDATE")},
        {QStringLiteral("TRIM"), QStringLiteral("JETTRIM")},    {QStringLiteral("LTRIM"), QStringLiteral("JETLTRIM")},
        {QStringLiteral("RTRIM"), QStringLiteral("JETRTRIM")},  {QStringLiteral("INSTR"), QStringLiteral("JETINSTR")},
        {QStringLiteral("ROUND"), QStringLiteral("JETROUND")},  {QStringLiteral("REPLACE"), QStringLiteral("JETREPLACE")},
        {QStringLiteral("LEFT"), QStringLiteral("JETLEFT")},    {QStringLiteral("RIGHT"), QStringLiteral("JETRIGHT")},
    };
    return h;
}

// The comparison is exact, so the name must already be in upper case: "Sum" gives false.
bool istAggregat(const QString& gross)
{
    return gross == u"SUM" || gross == u"AVG" || gross == u"COUNT" || gross == u"MIN" || gross == u"MAX"
        || gross == u"FIRST" || gross == u"LAST";
}

// False means only that a whole number is not certain: SUM is left out because it can add
// fractions.
bool liefertGanzzahl(const QString& gross)
{
    static const QSet<QString> g = {QStringLiteral("YEAR"),  QStringLiteral("MONTH"), QStringLiteral("DAY"),
                                    QStringLiteral("HOUR"),  QStringLiteral("MINUTE"), QStringLiteral("SECOND"),
                                    QStringLiteral("WEEKDAY"), QStringLiteral("LEN"), QStringLiteral("INSTR"),
                                    QStringLiteral("COUNT"), QStringLiteral("CLNG"),  QStringLiteral("CINT"),
                                    QStringLiteral("SGN")};
    return g.contains(gross);
}

} // namespace dao::jetsql

namespace dao {

// Reads a year-first date or else a month-first one and returns it through Date::toIso(), or an
// empty string if it is invalid. "3/4/2024" is 4 March, and "13.1.2024" fails because 13 is taken
// as the month.
QString JetDatumsLiteral(const QString& inhalt)
{
    static const QRegularExpression us(QStringLiteral(
        "^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Needs a four-digit year in front, which the other pattern cannot match, so no text fits
    // both.
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    int j, m, t, h = 0, mi = 0, s = 0;
    QString ampm;
    auto treffer = iso.match(inhalt);
    if (treffer.hasMatch()) {
        j = treffer.captured(1).toInt();
        m = treffer.captured(2).toInt();
        t = treffer.captured(3).toInt();
    } else {
        treffer = us.match(inhalt);
        if (!treffer.hasMatch()) return {};
        m = treffer.captured(1).toInt();
        t = treffer.captured(2).toInt();
        j = treffer.captured(3).toInt();
        // The length of the text decides, not its value: "29" becomes 2029 and "30" becomes 1930,
        // while a four-digit year is kept.
        if (treffer.captured(3).size() == 2) j += j < 30 ? 2000 : 1900;
        ampm = treffer.captured(7).toUpper();
    }
    // Without a time the zeros set above stand, meaning midnight. Missing seconds are captured as
    // an empty string, which toInt() turns into 0.
    if (!treffer.captured(4).isEmpty()) {
        h = treffer.captured(4).toInt();
        mi = treffer.captured(5).toInt();
        s = treffer.captured(6).toInt();
        // 3 PM becomes 15 and 12 PM stays 12, while 12 AM becomes 0. The year-first form leaves
        // ampm empty, so its hours stay unchanged.
        if (ampm == u"PM" && h < 12) h += 12;
        if (ampm == u"AM" && h == 12) h = 0;
    }
    // The month is tested first, so daysInMonth is only asked about months 1 to 12. 29 February
    // 2023 fails here because that month has 28 days.
    if (m < 1 || m > 12 || t < 1 || t > Date::daysInMonth(j, m) || h > 23 || mi > 59 || s > 59) return {};
    return Date::fromYmdHms(j, m, t, h, mi, s).toIso();
}

} // namespace dao
