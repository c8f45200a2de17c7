#include "platform/dao/JetSql.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include "base/Date.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"

namespace dao {

namespace {

// ---------------------------------------------------------------------------------------------
// Error texts of the engine.

constexpr int FehlerAusdruck = 3075;   // syntax error (missing operator) in an expression
constexpr int FehlerKriterium = 3077;  // syntax error in a criteria expression
constexpr int FehlerAnweisung = 3129;  // not a statement the engine knows
constexpr int FehlerVon = 3131;        // syntax error in FROM
constexpr int FehlerEinfuegen = 3134;  // syntax error in INSERT INTO
constexpr int FehlerSelect = 3141;     // SELECT with a misspelled or missing word
constexpr int FehlerAktualisieren = 3144;  // syntax error in UPDATE
constexpr int FehlerLoeschen = 3128;   // DELETE without a table
constexpr int FehlerKreuztabelle = 3070;  // column values of a cross table cannot be read
constexpr int FehlerMehrdeutig = 3079;    // a field name that more than one table has
constexpr int FehlerZuKomplex = 3072;     // expression too complex
constexpr int FehlerKeinAggregat = 3122;  // a value that is not part of an aggregate

QString fehlerText(int nummer)
{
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

[[noreturn]] void fehler(int nummer, const QString& anweisung, const QString& stelle = {})
{
    QString text = fehlerText(nummer);
    if (!stelle.isEmpty()) text += QStringLiteral(" (bei '%1')").arg(stelle);
    text += QStringLiteral(": '%1'.").arg(anweisung);
    throw Fehler(nummer, text);
}

// ---------------------------------------------------------------------------------------------
// Tokens.

struct Token {
    enum class Art { Wort, Name, Text, Zahl, Datum, Zeichen, Parameter, Ende } art = Art::Ende;
    QString wert;   // word as written, name without brackets, text without quotes, operator
    QString gross;  // words: upper case, for keyword tests
    qsizetype pos = 0;
};

bool istWortAnfang(QChar c) { return c.isLetter() || c == u'_'; }
bool istWortZeichen(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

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
        t.pos = i;
        if (c == u'\'' || c == u'"') {
            QString wert;
            qsizetype j = i + 1;
            bool zu = false;
            while (j < n) {
                if (s[j] == c) {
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
            if (e < 0 || e == i + 1) fehler(fehlerNummer, s, s.mid(i, 20));
            t.art = Token::Art::Name;
            t.wert = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == u'#') {
            const qsizetype e = s.indexOf(u'#', i + 1);
            if (e < 0) fehler(fehlerNummer, s, s.mid(i, 20));
            t.art = Token::Art::Datum;
            t.wert = JetDatumsLiteral(s.mid(i + 1, e - i - 1));
            if (t.wert.isEmpty()) fehler(fehlerNummer, s, s.mid(i, e - i + 1));
            i = e + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == u'.') { ++j; while (j < n && s[j].isDigit()) ++j; }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && s[k].isDigit()) { j = k; while (j < n && s[j].isDigit()) ++j; }
            }
            if (j < n && istWortAnfang(s[j])) fehler(fehlerNummer, s, s.mid(i, j - i + 1));
            t.art = Token::Art::Zahl;
            t.wert = s.mid(i, j - i);
            i = j;
        } else if (istWortAnfang(c)) {
            qsizetype j = i;
            while (j < n && istWortZeichen(s[j])) ++j;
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

// Words that end an expression or a name; a column of such a name is written in brackets.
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

QString nameSql(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString textSql(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Jet functions whose SQL name differs, and aggregates.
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

bool istAggregat(const QString& gross)
{
    return gross == u"SUM" || gross == u"AVG" || gross == u"COUNT" || gross == u"MIN" || gross == u"MAX"
        || gross == u"FIRST" || gross == u"LAST";
}

// Functions whose result is always a whole number (or Null): "+" between them is plain addition.
bool liefertGanzzahl(const QString& gross)
{
    static const QSet<QString> g = {QStringLiteral("YEAR"),  QStringLiteral("MONTH"), QStringLiteral("DAY"),
                                    QStringLiteral("HOUR"),  QStringLiteral("MINUTE"), QStringLiteral("SECOND"),
                                    QStringLiteral("WEEKDAY"), QStringLiteral("LEN"), QStringLiteral("INSTR"),
                                    QStringLiteral("COUNT"), QStringLiteral("CLNG"),  QStringLiteral("CINT"),
                                    QStringLiteral("SGN")};
    return g.contains(gross);
}

// ---------------------------------------------------------------------------------------------
// Expression trees.

struct Knoten;
using KnotenPtr = std::unique_ptr<Knoten>;

struct Knoten {
    enum class Art {
        Roh,          // literal or name, emitted as text
        Stern,        // * or t.*
        Funktion,     // text = name in upper case, kinder = arguments
        Binaer,       // text = operator (upper case for words)
        Nicht,
        Minus,
        IstNull,      // x IS [NOT] NULL
        Zwischen,     // x [NOT] BETWEEN a AND b
        InListe,      // x [NOT] IN (a, b, …)
        InAbfrage,    // x [NOT] IN (SELECT …)
        Existiert,    // [NOT] EXISTS (SELECT …)
        Unterabfrage, // (SELECT …)
        Like,         // x [NOT] LIKE p
        Klammer,
    };
    Art art = Art::Roh;
    QString text;
    bool nicht = false;
    bool ganzzahl = false;      // known to be a whole number
    bool textLiteral = false;
    bool name = false;          // a plain column reference
    QString sternTabelle;       // Stern: "*" or the table name of "T.*"
    std::vector<KnotenPtr> kinder;

    Knoten() = default;
    Knoten(const Knoten&) = delete;
    Knoten& operator=(const Knoten&) = delete;
    // Taken apart without recursion: a long chain "a OR b OR …" is a deep tree.
    ~Knoten()
    {
        std::vector<KnotenPtr> stapel;
        for (auto& k : kinder)
            if (k) stapel.push_back(std::move(k));
        while (!stapel.empty()) {
            KnotenPtr k = std::move(stapel.back());
            stapel.pop_back();
            for (auto& kind : k->kinder)
                if (kind) stapel.push_back(std::move(kind));
        }
    }
};

KnotenPtr neu(Knoten::Art art, QString text = {})
{
    auto k = std::make_unique<Knoten>();
    k->art = art;
    k->text = std::move(text);
    return k;
}

// The condition that restricts an aggregate to one column of a cross table.
struct PivotSpalte {
    QString bedingung;
};

// ---------------------------------------------------------------------------------------------

// What a FROM list names: its tables (with alias) and the conditions of its joins.
struct Verbund {
    struct Tabelle {
        QString sql;     // "ext0"."Journal" AS "J"
        QString basis;   // "ext0"."Journal"
        QString name;    // Journal
        QString alias;   // J, or empty
    };
    std::vector<Tabelle> tabellen;
    QStringList bedingungen;  // ON conditions, as SQL
    bool aussen = false;      // a LEFT or RIGHT join
    bool unterabfrage = false;
    int verbunde = 0;         // number of JOINs
};

struct SelectTeile {
    QString kopf;            // "SELECT" or "SELECT DISTINCT"
    QStringList liste;       // result columns
    QString ziel;            // SELECT … INTO: target table (SQL, with schema)
    QString zielName;
    int zielDatei = -1;
    QString von, wo, gruppe, haben, ordnung, limit;
    Verbund vonVerbund;      // the tables of FROM
    QString nurStern;        // the list is this one item: "*" or the table name of "T.*"
    QString vereinigung;     // " UNION [ALL] SELECT …" parts
    bool prozent = false;
    QString topZahl;
};

class Uebersetzer {
public:
    Uebersetzer(sqlite3* db, const QString& sql, int fehlerNummer)
        : db_(db), sql_(sql), fehlerNummer_(fehlerNummer), t_(zerlegen(sql, fehlerNummer)) {}

    JetUebersetzung anweisung();
    QString nurAusdruck();
    bool istKreuztabelle() const { return kreuztabelle_; }
    QStringList tabellenNamen;  // every table the statement names in a FROM, UPDATE or INTO

private:
    // Token access.
    const Token& akt() const { return t_[pos_]; }
    const Token& naechstes(int n = 1) const { return t_[std::min(pos_ + n, t_.size() - 1)]; }
    bool ende() const { return akt().art == Token::Art::Ende; }
    bool istWort(const char* w) const { return akt().art == Token::Art::Wort && akt().gross == QLatin1String(w); }
    bool istWortBei(int n, const char* w) const
    {
        const Token& t = naechstes(n);
        return t.art == Token::Art::Wort && t.gross == QLatin1String(w);
    }
    bool istZeichen(const char* z) const { return akt().art == Token::Art::Zeichen && akt().wert == QLatin1String(z); }
    bool nimmWort(const char* w) { if (istWort(w)) { ++pos_; return true; } return false; }
    bool nimmZeichen(const char* z) { if (istZeichen(z)) { ++pos_; return true; } return false; }
    [[noreturn]] void syntax(int nummer = 0) const
    {
        const Token& t = akt();
        QString stelle = t.art == Token::Art::Ende ? QString() : sql_.mid(t.pos, 30);
        fehler(nummer ? nummer : fehlerNummer_, sql_, stelle);
    }
    void erwarteWort(const char* w, int nummer = 0) { if (!nimmWort(w)) syntax(nummer); }
    void erwarteZeichen(const char* z, int nummer = 0) { if (!nimmZeichen(z)) syntax(nummer); }

    // Expressions.
    KnotenPtr ausdruck()
    {
        Verschachtelung v(this);
        KnotenPtr k = oder();
        komplexitaetPruefen(*k);
        return k;
    }
    // Nesting of the parser's own calls (parentheses, NOT, signs, subqueries) and the depth of an
    // expression tree are bounded, so that no input exhausts the stack; beyond the bounds the
    // statement is "too complex" as the original engine says of such statements.
    static constexpr int MaxVerschachtelung = 200;
    static constexpr int MaxBaumTiefe = 400;
    static constexpr int MaxKnoten = 10000;
    struct Verschachtelung {
        Uebersetzer* u;
        explicit Verschachtelung(Uebersetzer* ue) : u(ue)
        {
            if (++u->verschachtelung_ > MaxVerschachtelung) {
                --u->verschachtelung_;
                u->zuKomplex();
            }
        }
        ~Verschachtelung() { --u->verschachtelung_; }
        Verschachtelung(const Verschachtelung&) = delete;
        Verschachtelung& operator=(const Verschachtelung&) = delete;
    };
    [[noreturn]] void zuKomplex() const
    {
        throw Fehler(FehlerZuKomplex, QStringLiteral("Abfrage ist zu komplex: '%1'.").arg(sql_));
    }
    void komplexitaetPruefen(const Knoten& wurzel) const;
    // An expression of a clause: "*" may stand only in Count(*).
    KnotenPtr klauselAusdruck()
    {
        const size_t anfang = pos_;
        KnotenPtr k = ausdruck();
        sternPruefen(*k, false, anfang);
        return k;
    }
    void sternPruefen(const Knoten& wurzel, bool erlaubt, size_t anfang) const
    {
        std::vector<std::pair<const Knoten*, bool>> stapel{{&wurzel, erlaubt}};
        while (!stapel.empty()) {
            const auto [k, hier] = stapel.back();
            stapel.pop_back();
            if (k->art == Knoten::Art::Stern && !hier) fehler(fehlerNummer_, sql_, sql_.mid(t_[anfang].pos, 30));
            const bool zaehlen = k->art == Knoten::Art::Funktion && k->text == u"COUNT" && k->kinder.size() == 1;
            for (const auto& kind : k->kinder) stapel.emplace_back(kind.get(), zaehlen);
        }
    }
    KnotenPtr oder();
    KnotenPtr xoder();
    KnotenPtr und();
    KnotenPtr nicht();
    KnotenPtr vergleich();
    KnotenPtr verkettung();
    KnotenPtr additiv();
    KnotenPtr modulo();
    KnotenPtr ganzDivision();
    KnotenPtr multiplikativ();
    KnotenPtr vorzeichen();
    KnotenPtr potenz();
    KnotenPtr primaer();
    KnotenPtr nameOderFunktion();

    QString aus(const Knoten& k, bool bedingung, const PivotSpalte* pivot = nullptr) const;
    QString wert(const Knoten& k, const PivotSpalte* p = nullptr) const { return aus(k, false, p); }
    QString bed(const Knoten& k, const PivotSpalte* p = nullptr) const { return aus(k, true, p); }
    QString vergleichsWert(const Knoten& k, const Knoten& anderer, const PivotSpalte* p) const;

    // Statements.
    QString select(SelectTeile* teile = nullptr, bool bisPivot = false);
    SelectTeile selectTeile(bool bisPivot);
    QString selectAusTeilen(const SelectTeile& s) const;
    QString vonListe(Verbund* verbund = nullptr);
    QString tabellenAusdruck(Verbund* verbund);
    QString tabellenPrimaer(Verbund* verbund);
    QString tabellenName(QString* nurName = nullptr, int* datei = nullptr);
    int dateiIndex(const QString& pfad);
    QString unterabfrage();
    QString kreuztabelle();
    QString einfuegen();
    QString aktualisieren();
    QString loeschen();

    sqlite3* db_;
    QString sql_;
    int fehlerNummer_;
    std::vector<Token> t_;
    size_t pos_ = 0;
    QStringList dateien_;
    bool kreuztabelle_ = false;
    int ausdruckNummer_ = 1000;
    int tiefe_ = 0;  // nesting of SELECTs; result columns are named at the outermost
    int verschachtelung_ = 0;
};

// ----- expressions ----------------------------------------------------------------------------

KnotenPtr binaer(QString op, KnotenPtr l, KnotenPtr r)
{
    auto k = neu(Knoten::Art::Binaer, std::move(op));
    k->kinder.push_back(std::move(l));
    k->kinder.push_back(std::move(r));
    return k;
}

// Family of the operators whose chains are written flat ("a OR b OR c"), or 0.
int kettenArt(const Knoten& k)
{
    if (k.art != Knoten::Art::Binaer) return 0;
    if (k.text == u"OR") return 1;
    if (k.text == u"AND") return 2;
    if (k.text == u"+" || k.text == u"-") return 3;
    if (k.text == u"&") return 4;
    return 0;
}

// Depth (a flat chain counts once) and size of a tree, found without recursion; a statement
// beyond the bounds is too complex.
void Uebersetzer::komplexitaetPruefen(const Knoten& wurzel) const
{
    int knoten = 0;
    std::vector<std::pair<const Knoten*, int>> stapel{{&wurzel, 1}};
    while (!stapel.empty()) {
        const auto [k, t] = stapel.back();
        stapel.pop_back();
        if (t > MaxBaumTiefe || ++knoten > MaxKnoten) zuKomplex();
        const int art = kettenArt(*k);
        for (const auto& kind : k->kinder)
            stapel.emplace_back(kind.get(), art != 0 && kettenArt(*kind) == art ? t : t + 1);
    }
}

KnotenPtr Uebersetzer::oder()
{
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
    Verschachtelung v(this);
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
                k->text = select();
                erwarteZeichen(")");
                l = std::move(k);
            } else {
                auto k = neu(Knoten::Art::InListe);
                k->nicht = nichtDavor;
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
        k->ganzzahl = k->kinder[0]->ganzzahl;
        return k;
    }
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
    const Token& t = akt();
    switch (t.art) {
    case Token::Art::Zahl: {
        ++pos_;
        auto k = neu(Knoten::Art::Roh, t.wert);
        k->ganzzahl = !t.wert.contains(u'.') && !t.wert.contains(u'e', Qt::CaseInsensitive);
        return k;
    }
    case Token::Art::Text: {
        ++pos_;
        auto k = neu(Knoten::Art::Roh, textSql(t.wert));
        k->textLiteral = true;
        return k;
    }
    case Token::Art::Datum:
        ++pos_;
        return neu(Knoten::Art::Roh, textSql(t.wert));
    case Token::Art::Parameter:
        ++pos_;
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
            k->ganzzahl = k->kinder[0]->ganzzahl;
            erwarteZeichen(")");
            return k;
        }
        if (t.wert == u"*") {
            ++pos_;
            auto k = neu(Knoten::Art::Stern, QStringLiteral("*"));
            k->sternTabelle = QStringLiteral("*");
            return k;
        }
        syntax();
    case Token::Art::Name:
        return nameOderFunktion();
    case Token::Art::Wort: {
        if (t.gross == u"TRUE" || t.gross == u"FALSE") {
            ++pos_;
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
    if (erster.art == Token::Art::Wort && naechstes().art == Token::Art::Zeichen && naechstes().wert == u"(") {
        QString gross = erster.gross;
        if (gross.endsWith(u'$')) gross.chop(1);
        pos_ += 2;
        auto k = neu(Knoten::Art::Funktion, gross);
        if (!nimmZeichen(")")) {
            do {
                k->kinder.push_back(ausdruck());
            } while (nimmZeichen(","));
            erwarteZeichen(")");
        }
        k->ganzzahl = liefertGanzzahl(gross);
        return k;
    }
    QStringList teile;
    teile << nameSql(erster.wert);
    ++pos_;
    while (istZeichen(".") || istZeichen("!")) {
        ++pos_;
        if (istZeichen("*")) {
            if (teile.size() != 1) syntax();  // only "table.*"
            ++pos_;
            auto k = neu(Knoten::Art::Stern, teile.front() + QStringLiteral(".*"));
            k->sternTabelle = erster.wert;
            return k;
        }
        if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax();
        teile << nameSql(akt().wert);
        ++pos_;
    }
    auto k = neu(Knoten::Art::Roh, teile.join(u'.'));
    k->name = true;
    return k;
}

// True for a quoted literal of digits with an optional sign: '2024', '-5'.
bool ganzzahlText(const QString& literal)
{
    static const QRegularExpression ziffern(QStringLiteral("^'-?\\d{1,15}'$"));
    return ziffern.match(literal).hasMatch();
}

// True for a column reference, also in parentheses: SQLite compares with the column's collation.
bool spalte(const Knoten& k)
{
    const Knoten* n = &k;
    while (n->art == Knoten::Art::Klammer && !n->kinder.empty()) n = n->kinder[0].get();
    return n->name;
}

// A value that is neither a column nor a whole number, compared with another such value (a
// parameter, a computed text): SQLite would compare the texts byte by byte, so it gets the
// collation of text columns. Numbers still compare as numbers under a collation.
bool brauchtKollation(const Knoten& k) { return !spalte(k) && !k.ganzzahl; }
QString mitKollation(const QString& s) { return u'(' + s + QStringLiteral(") COLLATE JETTEXT"); }

// A string literal compared with something gets the text collation, so that the comparison
// ignores letter case as every text column does.
QString Uebersetzer::vergleichsWert(const Knoten& k, const Knoten& anderer, const PivotSpalte* p) const
{
    QString s = wert(k, p);
    if (k.textLiteral && !anderer.name) s += QStringLiteral(" COLLATE JETTEXT");
    return s;
}

QString Uebersetzer::aus(const Knoten& k, bool bedingung, const PivotSpalte* pivot) const
{
    auto wahrheit = [bedingung](const QString& s) { return bedingung ? s : QStringLiteral("(-(%1))").arg(s); };
    switch (k.art) {
    case Knoten::Art::Roh:
    case Knoten::Art::Stern:
        return k.text;
    case Knoten::Art::Klammer:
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
        if (textLiteral && !k.kinder[0]->name) links += QStringLiteral(" COLLATE JETTEXT");
        else if (berechnet && brauchtKollation(*k.kinder[0])) links = mitKollation(links);
        return wahrheit(links + (k.nicht ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + werte.join(QStringLiteral(", ")) + u')');
    }
    case Knoten::Art::InAbfrage:
        return wahrheit(wert(*k.kinder[0], pivot) + (k.nicht ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + k.text + u')');
    case Knoten::Art::Funktion: {
        const QString& name = k.text;
        const auto anzahl = k.kinder.size();
        if (name == u"IIF") {
            if (anzahl != 2 && anzahl != 3) syntax(FehlerAusdruck);
            QString s = QStringLiteral("(CASE WHEN ") + bed(*k.kinder[0], pivot) + QStringLiteral(" THEN ")
                + aus(*k.kinder[1], false, pivot);
            if (anzahl == 3) s += QStringLiteral(" ELSE ") + aus(*k.kinder[2], false, pivot);
            return s + QStringLiteral(" END)");
        }
        if (name == u"ISNULL") {
            if (anzahl != 1) syntax(FehlerAusdruck);
            return wahrheit(u'(' + wert(*k.kinder[0], pivot) + QStringLiteral(" IS NULL)"));
        }
        QString sqlName = funktionsNamen().value(name, name);
        QStringList argumente;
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
            std::vector<const Knoten*> stapel{&r, &l};
            while (!stapel.empty()) {
                const Knoten* n = stapel.back();
                stapel.pop_back();
                if (n->art == Knoten::Art::Binaer && n->text == op) {
                    stapel.push_back(n->kinder[1].get());
                    stapel.push_back(n->kinder[0].get());
                } else {
                    teile << bed(*n, pivot);
                }
            }
            return wahrheit(u'(' + teile.join(u' ' + op + u' ') + u')');
        }
        if (op == u"XOR")
            return wahrheit(QStringLiteral("((%1) <> 0) <> ((%2) <> 0)").arg(wert(l, pivot), wert(r, pivot)));
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
            QString ls = wert(l, pivot), rs = wert(r, pivot);
            // A whole number compared with a text of digits compares as numbers, as the
            // original converts the text ("Year(Datum) = '2024'").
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
                if (n->art == Knoten::Art::Binaer && n->text == u"&") {
                    stapel.push_back(n->kinder[1].get());
                    stapel.push_back(n->kinder[0].get());
                } else {
                    teile << wert(*n, pivot);
                }
            }
            // At most 127 arguments a call: a longer chain continues in a call around it.
            QString sql = QStringLiteral("JETVERKETTEN(") + teile.mid(0, 127).join(QStringLiteral(", ")) + u')';
            for (qsizetype i = 127; i < teile.size(); i += 126)
                sql = QStringLiteral("JETVERKETTEN(") + sql + QStringLiteral(", ") + teile.mid(i, 126).join(QStringLiteral(", ")) + u')';
            return sql;
        }
        if (op == u"+" || op == u"-") {
            // a ± b ± c … left to right: plain arithmetic between whole numbers, else one flat
            // JETKETTE call (texts, dates, exact amounts), not a nest of calls.
            std::vector<std::pair<bool, const Knoten*>> glieder;  // (minus, operand), last first
            const Knoten* n = &k;
            while (n->art == Knoten::Art::Binaer && (n->text == u"+" || n->text == u"-")) {
                glieder.emplace_back(n->text == u"-", n->kinder[1].get());
                n = n->kinder[0].get();
            }
            glieder.emplace_back(false, n);
            std::reverse(glieder.begin(), glieder.end());
            bool ganz = true;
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
                for (int n = 0; n < 63 && i < glieder.size(); ++n, ++i)
                    teil += (glieder[i].first ? QStringLiteral(", -1, ") : QStringLiteral(", 1, ")) + wert(*glieder[i].second, pivot);
                sql = teil + u')';
            }
            return sql;
        }
        if (op == u"*") return u'(' + wert(l, pivot) + QStringLiteral(" * ") + wert(r, pivot) + u')';
        if (op == u"/") return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(wert(l, pivot), wert(r, pivot));
        if (op == u"\\")
            return QStringLiteral("(CAST(JETROUND(%1) AS INTEGER) / CAST(JETROUND(%2) AS INTEGER))").arg(wert(l, pivot), wert(r, pivot));
        if (op == u"MOD")
            return QStringLiteral("(CAST(JETROUND(%1) AS INTEGER) % CAST(JETROUND(%2) AS INTEGER))").arg(wert(l, pivot), wert(r, pivot));
        syntax(FehlerAusdruck);
    }
    }
    return {};
}

// ----- statements -----------------------------------------------------------------------------

int Uebersetzer::dateiIndex(const QString& pfad)
{
    const int i = int(dateien_.indexOf(pfad));
    if (i >= 0) return i;
    dateien_ << pfad;
    return int(dateien_.size() - 1);
}

// A table name, optionally with "IN 'file'": the file becomes an attached schema.
QString Uebersetzer::tabellenName(QString* nurName, int* datei)
{
    if (akt().art != Token::Art::Wort && akt().art != Token::Art::Name) syntax(FehlerVon);
    if (akt().art == Token::Art::Wort && reservierteWoerter().contains(akt().gross)) syntax(FehlerVon);
    QString name = akt().wert;
    ++pos_;
    QString schema;
    if (istZeichen(".") && (naechstes().art == Token::Art::Wort || naechstes().art == Token::Art::Name)) {
        schema = name;
        ++pos_;
        name = akt().wert;
        ++pos_;
    }
    if (istWort("IN") && naechstes().art == Token::Art::Text) {
        ++pos_;
        const int i = dateiIndex(akt().wert);
        ++pos_;
        schema = QStringLiteral("ext%1").arg(i);
        if (datei) *datei = i;
    }
    if (nurName) *nurName = name;
    return schema.isEmpty() ? nameSql(name) : nameSql(schema) + u'.' + nameSql(name);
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
            verbund->unterabfrage = true;
        } else {
            s = u'(' + tabellenAusdruck(verbund) + u')';
            erwarteZeichen(")", FehlerVon);
            return s;
        }
    } else {
        s = tabellenName(&tabelle.name);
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
        alias = akt().wert;
        ++pos_;
    }
    if (!alias.isEmpty()) s += QStringLiteral(" AS ") + nameSql(alias);
    if (istTabelle) {
        tabelle.sql = s;
        tabelle.alias = alias;
        verbund->tabellen.push_back(tabelle);
        if (!tabellenNamen.contains(tabelle.name, Qt::CaseInsensitive)) tabellenNamen << tabelle.name;
    }
    return s;
}

QString Uebersetzer::tabellenAusdruck(Verbund* verbund)
{
    QString s = tabellenPrimaer(verbund);
    for (;;) {
        QString art;
        if (nimmWort("INNER")) art = QStringLiteral("INNER JOIN");
        else if (nimmWort("LEFT")) { nimmWort("OUTER"); art = QStringLiteral("LEFT JOIN"); }
        else if (nimmWort("RIGHT")) { nimmWort("OUTER"); art = QStringLiteral("RIGHT JOIN"); }
        else if (istWort("JOIN")) art = QStringLiteral("INNER JOIN");
        else return s;
        erwarteWort("JOIN", FehlerVon);
        ++verbund->verbunde;
        if (art != u"INNER JOIN") verbund->aussen = true;
        const QString rechts = tabellenPrimaer(verbund);
        erwarteWort("ON", FehlerVon);
        const KnotenPtr bedingung = klauselAusdruck();
        const QString b = bed(*bedingung);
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
                if (j == i || teile[j].verbund.verbunde == 0) continue;
                for (const auto& andere : teile[j].verbund.tabellen)
                    if (andere.alias.isEmpty() && andere.sql.compare(t.verbund.tabellen[0].sql, Qt::CaseInsensitive) == 0)
                        doppelt = true;
            }
        }
        if (doppelt) continue;
        sql << t.sql;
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
        s.nurStern = s.liste.isEmpty() && k->art == Knoten::Art::Stern ? k->sternTabelle : QString();
        if (!alias.isEmpty()) spalte += QStringLiteral(" AS ") + nameSql(alias);
        else if (k->art != Knoten::Art::Stern && !k->name && tiefe_ == 1) {
            // An unnamed expression gets the engine's name "Expr1000", "Expr1001", …
            alias = QStringLiteral("Expr%1").arg(ausdruckNummer_++);
            spalte += QStringLiteral(" AS ") + nameSql(alias);
        }
        s.liste << spalte;
    } while (nimmZeichen(","));
    if (nimmWort("INTO")) {
        QString name;
        int datei = -1;
        s.ziel = tabellenName(&name, &datei);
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
        SelectTeile weiter = selectTeile(false);
        if (klammer) erwarteZeichen(")", FehlerSelect);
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
            SelectTeile ohne;
            ohne.kopf = s.kopf;
            ohne.liste = s.liste;
            ohne.von = s.von;
            ohne.wo = s.wo;
            ohne.gruppe = s.gruppe;
            ohne.haben = s.haben;
            ohne.vereinigung = s.vereinigung;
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
    sql += s.vereinigung;
    if (!s.ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + s.ordnung;
    if (!s.limit.isEmpty()) sql += QStringLiteral(" LIMIT ") + s.limit;
    return sql;
}

QString Uebersetzer::select(SelectTeile* teile, bool bisPivot)
{
    SelectTeile s = selectTeile(bisPivot);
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

    struct Spalte { QString literal; QString titel; bool null = false; };
    std::vector<Spalte> spalten;
    if (nimmWort("IN")) {
        erwarteZeichen("(");
        do {
            KnotenPtr v = primaer();
            if (v->art != Knoten::Art::Roh) syntax();
            Spalte sp;
            sp.literal = v->text;
            sp.null = v->text == u"NULL";
            sp.titel = v->textLiteral ? v->text.mid(1, v->text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"))
                                      : v->text;
            spalten.push_back(sp);
        } while (nimmZeichen(","));
        erwarteZeichen(")");
    } else {
        if (!db_) fehler(FehlerKreuztabelle, sql_);
        QString werteSql = QStringLiteral("SELECT DISTINCT (%1) COLLATE JETTEXT FROM %2").arg(pivotSql, s.von);
        if (!s.wo.isEmpty()) werteSql += QStringLiteral(" WHERE ") + s.wo;
        werteSql += QStringLiteral(" ORDER BY 1");
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = werteSql.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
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
                sp.literal = QString::number(d, 'g', 17);
                sp.titel = DoubleText(d);
                break;
            }
            default:
                sp.titel = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                             sqlite3_column_bytes(st, 0));
                sp.literal = textSql(sp.titel);
                break;
            }
            spalten.push_back(sp);
        }
        const QString grund = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw Fehler(FehlerKreuztabelle, fehlerText(FehlerKreuztabelle) + QStringLiteral(" (%1): '%2'.").arg(grund, sql_));
    }
    QStringList liste = s.liste;
    for (const Spalte& sp : spalten) {
        PivotSpalte p;
        p.bedingung = sp.null ? QStringLiteral("(%1) IS NULL").arg(pivotSql)
                              : QStringLiteral("(%1) = %2 COLLATE JETTEXT").arg(pivotSql, sp.literal);
        liste << QStringLiteral("(CASE WHEN COUNT(CASE WHEN %1 THEN 1 END) > 0 THEN %2 END) AS %3")
                     .arg(p.bedingung, wert(*wertAusdruck, &p), nameSql(sp.titel));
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
            if (nimmZeichen(".")) { name = akt().wert; ++pos_; }
            n << nameSql(name);
        } while (nimmZeichen(","));
        erwarteZeichen(")", FehlerEinfuegen);
        spalten = u'(' + n.join(QStringLiteral(", ")) + u')';
        // The file may also follow the column list: INSERT INTO t (a, b) IN 'file' SELECT …
        if (datei < 0 && istWort("IN") && naechstes().art == Token::Art::Text) {
            ++pos_;
            ziel = nameSql(QStringLiteral("ext%1").arg(dateiIndex(akt().wert))) + u'.' + nameSql(zielName);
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
    return sql + u' ' + select();
}

// True when the table of the main database has a column of that name.
bool hatSpalte(sqlite3* db, const QString& tabelle, const QString& spalte)
{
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

int tabelleMitName(const Verbund& v, const QString& name)
{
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
        z.spalte = teile.last();
        if (teile.size() >= 2) z.tabelle = teile[teile.size() - 2];
        z.wert = wert(*klauselAusdruck());
        zuweisungen.push_back(z);
    } while (nimmZeichen(","));
    QStringList bedingungen = v.bedingungen;
    if (nimmWort("WHERE")) bedingungen << bed(*klauselAusdruck());

    auto setzen = [&] {
        QStringList z;
        for (const auto& zw : zuweisungen) z << nameSql(zw.spalte) + QStringLiteral(" = ") + zw.wert;
        return z.join(QStringLiteral(", "));
    };
    auto nichtUnterstuetzt = [&](const QString& grund) {
        throw Fehler(FehlerAktualisieren, fehlerText(FehlerAktualisieren) + QStringLiteral(" (%1): '%2'.").arg(grund, sql_));
    };
    if (v.tabellen.size() == 1) {
        QString sql = QStringLiteral("UPDATE ") + von + QStringLiteral(" SET ") + setzen();
        if (!bedingungen.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
        return sql;
    }
    // Which table is updated: the one named before the columns, else the one that has them.
    int ziel = -1;
    for (const auto& zw : zuweisungen) {
        if (zw.tabelle.isEmpty()) continue;
        const int i = tabelleMitName(v, zw.tabelle);
        if (i < 0) nichtUnterstuetzt(QStringLiteral("unbekannte Tabelle '%1'").arg(zw.tabelle));
        if (ziel >= 0 && ziel != i) nichtUnterstuetzt(QStringLiteral("nur eine Tabelle kann geändert werden"));
        ziel = i;
    }
    if (ziel < 0) {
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
    QString sql = QStringLiteral("DELETE FROM ") + t.basis + QStringLiteral(" WHERE rowid IN (SELECT ")
        + nameSql(t.alias.isEmpty() ? t.name : t.alias) + QStringLiteral(".rowid FROM ") + von;
    if (!bedingung.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingung;
    return sql + u')';
}

JetUebersetzung Uebersetzer::anweisung()
{
    JetUebersetzung u;
    if (istWort("SELECT")) {
        SelectTeile s;
        QString sql = select(&s);
        if (!s.ziel.isEmpty()) {
            // SELECT … INTO: a new table with the rows of the query.
            u.sql = QStringLiteral("CREATE TABLE ") + s.ziel + QStringLiteral(" AS ") + sql;
            u.zielTabelle = s.zielName;
            u.zielDatei = s.zielDatei;
            u.einfuegenSql = QStringLiteral("INSERT INTO ") + s.ziel + u' ' + sql;
            const Verbund& v = s.vonVerbund;
            if (s.vereinigung.isEmpty() && !v.unterabfrage) {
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
        while (!ende()) {
            const Token& t = akt();
            switch (t.art) {
            case Token::Art::Name: teile << nameSql(t.wert); break;
            case Token::Art::Text: teile << textSql(t.wert); break;
            case Token::Art::Datum: teile << textSql(t.wert); break;
            default: teile << t.wert; break;
            }
            ++pos_;
        }
        u.sql = teile.join(u' ');
        return u;
    } else if (nimmZeichen("(") && istWort("SELECT")) {
        u.sql = select();
        erwarteZeichen(")", FehlerSelect);
        u.istAuswahl = true;
    } else {
        fehler(FehlerAnweisung, sql_);
    }
    if (!ende()) syntax(FehlerSelect);
    u.angehaengteDateien = dateien_;
    return u;
}

QString Uebersetzer::nurAusdruck()
{
    KnotenPtr k = klauselAusdruck();
    if (!ende()) syntax();
    return bed(*k);
}

// ---------------------------------------------------------------------------------------------
// Cache of translated statements.

struct Zwischenspeicher {
    std::mutex sperre;
    QHash<QString, JetUebersetzung> eintraege;
};

Zwischenspeicher& zwischenspeicher()
{
    static Zwischenspeicher z;
    return z;
}

constexpr int MaxEintraege = 4000;

// ---------------------------------------------------------------------------------------------
// Authorizer for statements that contain the user's own text.

struct Erlaubnis {
    QSet<QString> tabellen;  // upper case
    QString verweigert;      // first refusal, for the message
};

int autorisieren(void* daten, int aktion, const char* a, const char* b, const char*, const char*)
{
    auto* e = static_cast<Erlaubnis*>(daten);
    auto verweigern = [e](const QString& grund) {
        if (e->verweigert.isEmpty()) e->verweigert = grund;
        return SQLITE_DENY;
    };
    switch (aktion) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ: {
        const QString tabelle = QString::fromUtf8(a ? a : "");
        if (tabelle.compare(QLatin1String("Einstellungen"), Qt::CaseInsensitive) == 0
            || !e->tabellen.contains(tabelle.toUpper()))
            return verweigern(QStringLiteral("Zugriff auf die Tabelle '%1' ist nicht erlaubt").arg(tabelle));
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION: {
        const QString name = QString::fromUtf8(b ? b : "");
        if (!JetFunktionErlaubt(name))
            return verweigern(QStringLiteral("Die Funktion '%1' ist nicht erlaubt").arg(name));
        return SQLITE_OK;
    }
    default:
        return verweigern(QStringLiteral("Die Bedingung darf nur lesen"));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString JetDatumsLiteral(const QString& inhalt)
{
    static const QRegularExpression us(QStringLiteral(
        "^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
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
        if (treffer.captured(3).size() == 2) j += j < 30 ? 2000 : 1900;
        ampm = treffer.captured(7).toUpper();
    }
    if (!treffer.captured(4).isEmpty()) {
        h = treffer.captured(4).toInt();
        mi = treffer.captured(5).toInt();
        s = treffer.captured(6).toInt();
        if (ampm == u"PM" && h < 12) h += 12;
        if (ampm == u"AM" && h == 12) h = 0;
    }
    if (m < 1 || m > 12 || t < 1 || t > Date::daysInMonth(j, m) || h > 23 || mi > 59 || s > 59) return {};
    return Date::fromYmdHms(j, m, t, h, mi, s).toIso();
}

JetUebersetzung JetSqlUebersetzen(sqlite3* db, const QString& jetSql)
{
    Zwischenspeicher& z = zwischenspeicher();
    {
        std::lock_guard<std::mutex> l(z.sperre);
        auto it = z.eintraege.constFind(jetSql);
        if (it != z.eintraege.constEnd()) return *it;
    }
    Uebersetzer u(db, jetSql, FehlerAusdruck);
    JetUebersetzung ergebnis = u.anweisung();
    if (!u.istKreuztabelle()) {
        std::lock_guard<std::mutex> l(z.sperre);
        if (z.eintraege.size() >= MaxEintraege) z.eintraege.clear();
        z.eintraege.insert(jetSql, ergebnis);
    }
    return ergebnis;
}

QStringList JetTabellenDerAnweisung(sqlite3* db, const QString& jetSql)
{
    Uebersetzer u(db, jetSql, FehlerAusdruck);
    u.anweisung();
    return u.tabellenNamen;
}

QString JetAusdruckUebersetzen(const QString& jetAusdruck)
{
    Uebersetzer u(nullptr, jetAusdruck, FehlerKriterium);
    return u.nurAusdruck();
}

sqlite3_stmt* JetBenutzerAbfrageVorbereiten(sqlite3* db, const QString& sqliteSql, const QStringList& erlaubteTabellen)
{
    Erlaubnis e;
    for (const QString& t : erlaubteTabellen) e.tabellen.insert(t.toUpper());
    const QByteArray utf8 = sqliteSql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* rest = nullptr;
    sqlite3_set_authorizer(db, autorisieren, &e);
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), 0, &st, &rest);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    auto ablehnen = [&](const QString& grund) -> sqlite3_stmt* {
        sqlite3_finalize(st);
        throw Fehler(FehlerKriterium, QStringLiteral("Die Bedingung ist nicht zulässig (%1): '%2'.").arg(grund, sqliteSql));
    };
    if (rc != SQLITE_OK || !st)
        return ablehnen(e.verweigert.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : e.verweigert);
    // Nothing but blanks, semicolons and comments ("-- …" to the end of the line, "/* … */", an
    // unclosed one to the end) may follow the one statement.
    for (const char* p = rest; p && *p; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == ';') continue;
        if (p[0] == '-' && p[1] == '-') {
            while (p[1] && p[1] != '\n') ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*') {
            const char* ende = std::strstr(p + 2, "*/");
            if (!ende) break;
            p = ende + 1;
            continue;
        }
        return ablehnen(QStringLiteral("nur eine Anweisung ist erlaubt"));
    }
    if (!sqlite3_stmt_readonly(st)) return ablehnen(QStringLiteral("Die Bedingung darf nur lesen"));
    return st;
}

void JetBenutzerBedingungPruefen(sqlite3* db, const QString& sqliteSql, const QStringList& erlaubteTabellen)
{
    sqlite3_finalize(JetBenutzerAbfrageVorbereiten(db, sqliteSql, erlaubteTabellen));
}

} // namespace dao
