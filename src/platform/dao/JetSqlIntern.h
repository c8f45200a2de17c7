#pragma once
// The translator of the Jet SQL dialect, shared by its phases: the tokenizer (JetSqlZerlegen.cpp),
// the expression parser and writer (JetSqlAusdruck.cpp), the statement builders
// (JetSqlAnweisungen.cpp), the cache and entry points (JetSql.cpp) and the checked user
// statements (JetSqlBenutzer.cpp). Nothing outside this folder includes it.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/dao/Dao.h"
#include "platform/dao/JetSql.h"

struct sqlite3;

namespace dao::jetsql {

// ---------------------------------------------------------------------------------------------
// Error texts of the engine.

inline constexpr int FehlerAusdruck = 3075;   // syntax error (missing operator) in an expression
inline constexpr int FehlerKriterium = 3077;  // syntax error in a criteria expression
inline constexpr int FehlerAnweisung = 3129;  // not a statement the engine knows
inline constexpr int FehlerVon = 3131;        // syntax error in FROM
inline constexpr int FehlerEinfuegen = 3134;  // syntax error in INSERT INTO
inline constexpr int FehlerSelect = 3141;     // SELECT with a misspelled or missing word
inline constexpr int FehlerAktualisieren = 3144;  // syntax error in UPDATE
inline constexpr int FehlerLoeschen = 3128;   // DELETE without a table
inline constexpr int FehlerKreuztabelle = 3070;  // column values of a cross table cannot be read
inline constexpr int FehlerMehrdeutig = 3079;    // a field name that more than one table has
inline constexpr int FehlerZuKomplex = 3072;     // expression too complex
inline constexpr int FehlerKeinAggregat = 3122;  // a value that is not part of an aggregate

QString fehlerText(int nummer);
[[noreturn]] void fehler(int nummer, const QString& anweisung, const QString& stelle = {});

// ---------------------------------------------------------------------------------------------
// Tokens.

struct Token {
    enum class Art { Wort, Name, Text, Zahl, Datum, Zeichen, Parameter, Ende } art = Art::Ende;
    QString wert;   // word as written, name without brackets, text without quotes, operator
    QString gross;  // words: upper case, for keyword tests
    qsizetype pos = 0;
};

// Splits a statement into tokens; a malformed one throws `fehlerNummer`.
std::vector<Token> zerlegen(const QString& s, int fehlerNummer);
// Words that end an expression or a name; a column of such a name is written in brackets.
const QSet<QString>& reservierteWoerter();
// Names and texts are written into the SQLite statement by the layer's one quoting,
// detail::quote and detail::literal (DaoIntern.h).
// Jet functions whose SQL name differs, and aggregates.
const QHash<QString, QString>& funktionsNamen();
bool istAggregat(const QString& gross);
// Functions whose result is always a whole number (or Null): "+" between them is plain addition.
bool liefertGanzzahl(const QString& gross);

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

inline KnotenPtr neu(Knoten::Art art, QString text = {})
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
    // statement is "too complex" as the engine says of such statements.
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

} // namespace dao::jetsql
