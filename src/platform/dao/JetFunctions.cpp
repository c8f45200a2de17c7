/*
 * Gives a SQLite connection the text order, wildcard matching, arithmetic, scalar functions and
 * aggregates of the dialect. JetFunktionenRegistrieren installs them; a scalar call arrives in
 * skalarAufrufen, which finds the real function in the user data and turns its exceptions into
 * statement errors. The functions read arguments through textVon, zahlVon and datumVon and answer
 * with a value, Null or an error message that JetFunktionsFehlernummer maps back to a number.
 * Dates travel as ISO text, truth values as -1 and 0. Collation and LIKE ranges share one weight
 * table, built on first use and constant afterwards.
 */
#include "platform/dao/JetFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include <QSet>
#include <sqlite3.h>

#include "base/Currency.h"
#include "base/Laufzeitfehler.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "platform/dao/JetFormat.h"

namespace dao {

namespace {

// ---------------------------------------------------------------------------------------------
// Text order: weights per character. Punctuation and blanks first, then digits, then letters;
// letters compare by their base letter first (A, Ä, a, ä together), accents only break ties,
// letter case never counts.

struct Gewicht {
    // Decides the order on its own wherever two texts differ in it: class offset plus the folded
    // base letter or digit.
    uint32_t primaer = 0;
    // Counts when all primary weights are equal; 0 stands for the plain form, so a comes before ä.
    uint32_t sekundaer = 0;
};

// The offsets lie 0x10000 apart, so a class offset plus a 16-bit code stays below the next class.
// Punctuation has no offset and therefore sorts before the digits.
constexpr uint32_t KlasseZiffer = 0x10000;
constexpr uint32_t KlasseBuchstabe = 0x20000;
constexpr uint32_t KlasseSonstige = 0x30000;

// Weights of all 65536 16-bit codes, indexed by the code itself. The static initialiser runs once,
// even if several threads arrive together; later calls just return the reference.
const std::vector<Gewicht>& gewichtTabelle()
{
    static const std::vector<Gewicht> tabelle = [] {
        std::vector<Gewicht> t(0x10000);
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            Gewicht g;
            if (cp < 128) {
                // Capitals are moved onto the small letters: A is 65 + 32 = 97, the code of a.
                // Both get the same weight, which is why letter case has no influence.
                if (cp >= '0' && cp <= '9') g.primaer = KlasseZiffer + cp;
                else if (cp >= 'A' && cp <= 'Z') g.primaer = KlasseBuchstabe + (cp + 32);
                else if (cp >= 'a' && cp <= 'z') g.primaer = KlasseBuchstabe + cp;
                else g.primaer = cp;
                t[cp] = g;
                continue;
            }
            const QChar ch(static_cast<char16_t>(cp));
            if (ch.isSurrogate()) {
                g.primaer = KlasseSonstige + cp;
            } else if (cp == 0xDF || cp == 0x1E9E) {  // ß, ẞ: read as "ss" by GewichtLeser
                // GewichtLeser handles ß before it looks into the table, so this entry serves
                // primaerGewicht: in a LIKE range ß stands where s stands.
                g.primaer = KlasseBuchstabe + 's';
                g.sekundaer = 0xDF;
            } else if (ch.isLetter()) {
                const QChar gefaltet = ch.toCaseFolded();
                QChar basis = gefaltet;
                // Ä folds to ä, which decomposes into a and a combining mark. The first part gives
                // the primary weight of a, and ä itself becomes the secondary weight in the lines
                // below. A letter without decomposition is its own base and gets secondary weight
                // 0.
                const QString zerlegt = gefaltet.decomposition();
                if (!zerlegt.isEmpty() && zerlegt[0].isLetter())
                    basis = zerlegt[0].toCaseFolded();
                g.primaer = KlasseBuchstabe + basis.unicode();
                g.sekundaer = basis == gefaltet ? 0 : gefaltet.unicode();
            } else if (ch.isDigit()) {
                // Digits of other scripts share the primary weight of the ASCII digit with the
                // same value; their own code as secondary weight still keeps them apart.
                g.primaer = KlasseZiffer + '0' + uint32_t(ch.digitValue());
                g.sekundaer = cp;
            } else {
                g.primaer = cp;
            }
            t[cp] = g;
        }
        return t;
    }();
    return tabelle;
}

inline Gewicht gewichtVon(char32_t cp, const std::vector<Gewicht>& t)
{
    if (cp < 0x10000) return t[cp];
    return {KlasseSonstige + uint32_t(cp), 0};
}

// Reads one code point from UTF-8; malformed bytes are taken one by one.
inline char32_t utf8Lesen(const unsigned char*& p, const unsigned char* ende)
{
    // Requires p < ende, since the first byte is read without a check; the callers test for the
    // end first. p has moved by exactly one byte when a malformed sequence is returned, so the
    // next call resumes at the following byte.
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int folge = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { folge = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { folge = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { folge = 3; cp = c & 0x07; }
    else return 0xFFFD0000u | c;
    // Has to come before the loop: a sequence cut off at the end of the text would otherwise be
    // read beyond ende.
    if (ende - p < folge) return 0xFFFD0000u | c;
    for (int i = 0; i < folge; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0xFFFD0000u | c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += folge;
    return cp;
}

// Reads the weights of one text; "ß" gives two, as "ss" (with its own accent weight).
struct GewichtLeser {
    const unsigned char* p;
    const unsigned char* ende;
    // Set while the second s of a ß is still owed; p already stands behind the ß then.
    bool zweitesS = false;

    // A text that ends in ß is not finished when p reaches ende; its second s must be delivered
    // first.
    bool fertig() const { return !zweitesS && p >= ende; }
    Gewicht naechstes(const std::vector<Gewicht>& t)
    {
        if (zweitesS) {
            zweitesS = false;
            return {KlasseBuchstabe + 's', 0xDF};
        }
        const char32_t cp = utf8Lesen(p, ende);
        if (cp == 0xDF || cp == 0x1E9E) {
            zweitesS = true;
            return {KlasseBuchstabe + 's', 0xDF};
        }
        return gewichtVon(cp, t);
    }
};

// Walks both texts weight by weight. The first primary difference decides at once, while the first
// secondary difference is kept for the case that nothing else differs. "Äb" comes before "ac"
// because b < c outweighs the accent; "Straße" and "Strasse" have equal primaries, and the
// secondary weight of ß puts "Straße" second. A text that is the beginning of the other comes
// first.
int textVergleichUtf8(const unsigned char* a, int na, const unsigned char* b, int nb)
{
    const auto& t = gewichtTabelle();
    GewichtLeser la{a, a + na};
    GewichtLeser lb{b, b + nb};
    int sekundaer = 0;
    while (!la.fertig() && !lb.fertig()) {
        // Fast path: equal ASCII bytes.
        if (!la.zweitesS && !lb.zweitesS && *la.p == *lb.p && *la.p < 0x80) {
            ++la.p;
            ++lb.p;
            continue;
        }
        const Gewicht ga = la.naechstes(t);
        const Gewicht gb = lb.naechstes(t);
        if (ga.primaer != gb.primaer) return ga.primaer < gb.primaer ? -1 : 1;
        // Later accent differences do not override the first one.
        if (sekundaer == 0 && ga.sekundaer != gb.sekundaer)
            sekundaer = ga.sekundaer < gb.sekundaer ? -1 : 1;
    }
    // At least one side is finished here. A remainder on the left makes the left text the greater
    // one, whatever accent difference was noted.
    if (!la.fertig()) return 1;
    if (!lb.fertig()) return -1;
    return sekundaer;
}

int kollationJetText(void*, int na, const void* a, int nb, const void* b)
{
    // SQLite passes lengths in bytes and no terminating zero. A result of 0 means equality for the
    // database too, so under this collation 'HAUS' = 'haus' holds, also for grouping and unique
    // indexes.
    return textVergleichUtf8(static_cast<const unsigned char*>(a), na,
                             static_cast<const unsigned char*>(b), nb);
}

// ---------------------------------------------------------------------------------------------
// LIKE with the dialect's wildcards.

struct MusterElement {
    // One pattern position. All kinds but Stern consume exactly one character of the text; Stern
    // stands for any number, including none.
    enum class Art { Zeichen, Beliebig, Ziffer, Klasse, Stern } art = Art::Zeichen;
    char32_t zeichen = 0;
    bool verneint = false;
    std::vector<char32_t> einzelne;                        // folded characters of a class
    std::vector<std::pair<uint32_t, uint32_t>> bereiche;   // ranges by sort weight: [a-z] holds ä
};

inline uint32_t primaerGewicht(char32_t c) { return gewichtVon(c, gewichtTabelle()).primaer; }

// Folds one character to exactly one character and keeps accents. Literal characters and single
// class members therefore tell a from ä, unlike class ranges, which go by sort weight.
char32_t falten(char32_t c)
{
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < 0x10000) return QChar(static_cast<char16_t>(c)).toCaseFolded().unicode();
    return c;
}

// Position of the "]" that closes the class opened at `auf` ("[]…]" holds a "]"), or npos.
size_t klassenEnde(const std::u32string& m, size_t auf)
{
    // Skips the "!" and a directly following "]" before searching. In "[!]a]" the search starts at
    // index 3 and finds the closing bracket at 4, so the class excludes "]" and "a".
    size_t von = auf + 1;
    if (von < m.size() && m[von] == U'!') ++von;
    if (von < m.size() && m[von] == U']') ++von;
    return m.find(U']', von);
}

// Splits the pattern once, with literals already folded, so that matching many rows does not parse
// it again.
std::vector<MusterElement> musterZerlegen(const std::u32string& m)
{
    std::vector<MusterElement> aus;
    for (size_t i = 0; i < m.size(); ++i) {
        MusterElement e;
        const char32_t c = m[i];
        if (c == U'*') {
            // Adjacent stars match the same texts as one, so a run is stored as a single element.
            if (!aus.empty() && aus.back().art == MusterElement::Art::Stern) continue;
            e.art = MusterElement::Art::Stern;
        } else if (c == U'?') {
            e.art = MusterElement::Art::Beliebig;
        } else if (c == U'#') {
            e.art = MusterElement::Art::Ziffer;
        } else if (c == U'[' && klassenEnde(m, i) != std::u32string::npos) {
            size_t j = i + 1;
            const size_t ende = klassenEnde(m, i);
            e.art = MusterElement::Art::Klasse;
            if (j < ende && m[j] == U'!') { e.verneint = true; ++j; }
            while (j < ende) {
                // A hyphen forms a range when a character follows it inside the class. "[a-]"
                // fails the test, because index 3 is already the closing bracket, and holds the
                // two characters a and "-".
                if (j + 2 < ende && m[j + 1] == U'-') {
                    uint32_t von = primaerGewicht(m[j]), bis = primaerGewicht(m[j + 2]);
                    // The ends are ordered by weight, so [z-a] means the same as [a-z].
                    if (bis < von) std::swap(von, bis);
                    e.bereiche.emplace_back(von, bis);
                    j += 3;
                } else {
                    e.einzelne.push_back(falten(m[j]));
                    ++j;
                }
            }
            // Continues at the closing bracket; the loop's ++i then steps past it.
            i = ende;
        } else {
            e.zeichen = falten(c);
        }
        aus.push_back(std::move(e));
    }
    return aus;
}

// Tests a single character against a single element; how far a star reaches is decided in
// likePasst.
bool elementPasst(const MusterElement& e, char32_t c)
{
    switch (e.art) {
    case MusterElement::Art::Zeichen: return falten(c) == e.zeichen;
    case MusterElement::Art::Beliebig: return true;
    // ASCII digits only, although the sort order knows digits of other scripts as well.
    case MusterElement::Art::Ziffer: return c >= U'0' && c <= U'9';
    case MusterElement::Art::Klasse: {
        const char32_t f = falten(c);
        // Singles first, by folded character; the weight lookup follows if that fails and the
        // class has ranges. [a] does not match ä, [a-b] does.
        bool drin = std::find(e.einzelne.begin(), e.einzelne.end(), f) != e.einzelne.end();
        if (!drin && !e.bereiche.empty()) {
            const uint32_t g = primaerGewicht(c);
            for (const auto& [von, bis] : e.bereiche)
                if (g >= von && g <= bis) { drin = true; break; }
        }
        // One comparison covers both kinds of class: a hit counts in a plain class, a miss in a
        // negated one.
        return drin != e.verneint;
    }
    case MusterElement::Art::Stern: return false;
    }
    return false;
}

// Matches without recursion by remembering the latest star. For "*ab" on "aab" the star first
// takes nothing, a matches, b fails against the second a; the star then takes one character and
// the rest fits. An earlier star never needs another try, so the work stays within text length
// times pattern length.
bool likePasst(const std::u32string& text, const std::vector<MusterElement>& muster)
{
    size_t t = 0, m = 0;
    size_t sternM = std::string::npos, sternT = 0;
    while (t < text.size()) {
        if (m < muster.size() && muster[m].art == MusterElement::Art::Stern) {
            sternM = m++;
            // The star begins by covering nothing; sternT is where the text after it is assumed to
            // start.
            sternT = t;
        } else if (m < muster.size() && elementPasst(muster[m], text[t])) {
            ++m;
            ++t;
        } else if (sternM != std::string::npos) {
            // Mismatch after a star: let the star swallow one more character and try the elements
            // behind it again from there.
            m = sternM + 1;
            t = ++sternT;
        } else {
            return false;
        }
    }
    while (m < muster.size() && muster[m].art == MusterElement::Art::Stern) ++m;
    // The text is used up. The match holds if nothing but stars was left over, so an empty text
    // fits "" and "*" but not "?".
    return m == muster.size();
}

std::u32string alsU32(const QString& s) { return s.toStdU32String(); }

// ---------------------------------------------------------------------------------------------
// Reading arguments and setting results.

QString textVon(sqlite3_value* v)
{
    // The text form that the string functions work on: numbers are written as the dialect writes
    // them, with a decimal comma, and Null becomes a null QString. Functions that treat Null
    // differently from empty text must ask istNull first.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return jet::ZahlText(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default: {
        // The text call comes before the byte count, because it may convert the value and so
        // change its length.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    }
    }
}

inline bool istNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void textSetzen(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; b is gone when this function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void wahrheitSetzen(sqlite3_context* ctx, bool b) { sqlite3_result_int(ctx, b ? -1 : 0); }

// The messages of errors inside the functions; JetFunktionsFehlernummer finds their numbers.
constexpr const char* TypFehlerText = "Datentypen in Kriterienausdruck unverträglich.";
constexpr const char* ArgumentFehlerText = "Ungültiger Prozeduraufruf oder ungültiges Argument.";
constexpr const char* UeberlaufFehlerText = "Überlauf.";

// Setting an error does not leave the calling function, so callers must return right afterwards; a
// result set later would replace it. The same goes for the two below.
void typFehler(sqlite3_context* ctx) { sqlite3_result_error(ctx, TypFehlerText, -1); }
void argumentFehler(sqlite3_context* ctx) { sqlite3_result_error(ctx, ArgumentFehlerText, -1); }
void ueberlaufFehler(sqlite3_context* ctx) { sqlite3_result_error(ctx, UeberlaufFehlerText, -1); }

// A value as a number: integers and reals directly, text read as a German number.
// Number of a text value: German notation first, then stored decimal text such as "12.5" from
// an import; empty or no number gives nothing.
std::optional<double> zahlAusText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The order matters for texts that both notations accept: the German reading wins, and the
    // plain decimal reading is a fallback.
    const double d = Variant(t).toDouble(&ok);
    if (ok) return d;
    const double p = t.toDouble(&ok);
    if (ok) return p;
    return std::nullopt;
}

// Null and blobs give nothing, so callers that want Null to stay Null check for it beforehand.
// Integers beyond 2^53 are rounded to the nearest double here.
std::optional<double> zahlVon(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return zahlAusText(textVon(v));
    default: return std::nullopt;
    }
}

std::optional<Date> datumVon(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT: return jet::DatumAusText(textVon(v).trimmed());
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // Day numbers of the years 100 to 9999 only.
        const double tage = sqlite3_value_double(v);
        // Written as a negated range test so that a NaN is refused as well. The upper limit itself
        // is excluded, which leaves room for a time on the last day, such as 2958465.75.
        if (!(tage >= -657434.0 && tage < 2958466.0)) return std::nullopt;
        return Date::fromSerial(tage);
    }
    default: return std::nullopt;
    }
}

void datumSetzen(sqlite3_context* ctx, const Date& d) { textSetzen(ctx, d.toIso()); }

// Amount with at most four decimals, exactly as ten-thousandths.
inline bool vierStellen(double x, int64_t& roh)
{
    // Below 9.0e11 the scaled value stays under 9.0e15 and thus under 2^53, where doubles still
    // hold each integer exactly.
    if (!(std::fabs(x) < 9.0e11)) return false;
    const double r = std::nearbyint(x * 10000.0);
    // The way back proves that nothing was lost: 12.34 gives 123400 and returns to 12.34, while
    // 0.00001 gives 0 and is refused.
    if (double(int64_t(r)) / 10000.0 != x) return false;
    roh = int64_t(r);
    return true;
}

// Ten-thousandths as the nearest double (through the decimal text, correctly rounded).
double ausZehntausendsteln(__int128 roh)
{
    // Below 2^53 the number and 10000 are exact doubles, and their quotient is rounded as the
    // text would be.
    if (roh > -(__int128(1) << 53) && roh < (__int128(1) << 53)) return double(int64_t(roh)) / 10000.0;
    // From 2^53 on, converting to double and dividing would round twice. The digits are written
    // from the back into the buffer with a point after four of them, and strtod rounds once. A
    // 128-bit number has at most 39 digits, so 64 characters hold it with point, sign and final
    // zero.
    const bool neg = roh < 0;
    unsigned __int128 b = neg ? static_cast<unsigned __int128>(-roh) : static_cast<unsigned __int128>(roh);
    char puffer[64];
    int pos = 63;
    puffer[pos] = 0;
    int ziffern = 0;
    do {
        puffer[--pos] = char('0' + int(b % 10));
        b /= 10;
        if (++ziffern == 4) puffer[--pos] = '.';
    } while (b > 0 || ziffern < 5);
    if (puffer[pos] == '.') puffer[--pos] = '0';
    if (neg) puffer[--pos] = '-';
    return std::strtod(puffer + pos, nullptr);
}

// A number result: integers stay integers.
void zahlSetzen(sqlite3_context* ctx, double d)
{
    // The limit lies below 2^53, so the cast is exact. A whole result such as 3.0 becomes the
    // integer 3; infinity and very large values stay doubles.
    if (std::nearbyint(d) == d && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, int64_t(d));
    else
        sqlite3_result_double(ctx, d);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic and concatenation.

// One operand or result of "+" and "-".
struct Wert {
    // Tells which of the following fields is valid. Holding operands apart from sqlite3_value lets
    // fnKette feed one result into the next step.
    int typ = SQLITE_NULL;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT or SQLITE_TEXT
    int64_t i = 0;
    double d = 0;
    QString s;
};

Wert wertVon(sqlite3_value* v)
{
    Wert w;
    w.typ = sqlite3_value_type(v);
    switch (w.typ) {
    case SQLITE_INTEGER: w.i = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: w.d = sqlite3_value_double(v); break;
    case SQLITE_NULL: break;
    // Blobs are treated as text from here on, so the arithmetic knows four types.
    default: w.typ = SQLITE_TEXT; w.s = textVon(v); break;
    }
    return w;
}

void wertSetzen(sqlite3_context* ctx, const Wert& w)
{
    switch (w.typ) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, w.i); break;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, w.d); break;
    case SQLITE_TEXT: textSetzen(ctx, w.s); break;
    default: sqlite3_result_null(ctx); break;
    }
}

std::optional<double> zahlVon(const Wert& w)
{
    switch (w.typ) {
    case SQLITE_INTEGER: return double(w.i);
    case SQLITE_FLOAT: return w.d;
    case SQLITE_TEXT: return zahlAusText(w.s);
    default: return std::nullopt;
    }
}

std::optional<Date> datumAusWert(const Wert& w)
{
    if (w.typ != SQLITE_TEXT) return std::nullopt;
    const QString t = w.s.trimmed();
    // Without a date or time separator a text is not tried as a date. "2024" + 1 is therefore the
    // number 2025 and not the next day.
    if (!(t.contains(u'-') || t.contains(u'.') || t.contains(u':'))) return std::nullopt;
    return jet::DatumAusText(t);
}

Wert datumWert(const Date& d)
{
    Wert w;
    w.typ = SQLITE_TEXT;
    w.s = d.toIso();
    return w;
}

// a + b or a - b by the dialect's rules: Null gives Null; two texts are joined ("+");
// a date plus or minus days is a date, a date minus a date the days between; numbers are added,
// exactly when both have at most four decimals. False for a type mismatch.
bool plusMinus(const Wert& a, const Wert& b, bool minus, Wert& ergebnis)
{
    // A fresh Wert is Null, so the early return below already delivers the right result.
    ergebnis = Wert();
    if (a.typ == SQLITE_NULL || b.typ == SQLITE_NULL) return true;
    // Stands before the date test: two date texts with "+" are joined like any others. With "-"
    // two texts go on and are read as dates or numbers.
    if (!minus && a.typ == SQLITE_TEXT && b.typ == SQLITE_TEXT) {
        ergebnis.typ = SQLITE_TEXT;
        ergebnis.s = a.s + b.s;
        return true;
    }
    if (const auto da = datumAusWert(a)) {
        if (minus && b.typ == SQLITE_TEXT) {
            if (const auto db = datumAusWert(b)) {
                // The difference is taken in whole seconds, so times count: 36 hours give 1.5
                // days, 48 hours the integer 2.
                const double tage = double(da->seconds() - db->seconds()) / 86400.0;
                if (std::nearbyint(tage) == tage) { ergebnis.typ = SQLITE_INTEGER; ergebnis.i = int64_t(tage); }
                else { ergebnis.typ = SQLITE_FLOAT; ergebnis.d = tage; }
                return true;
            }
        }
        if (b.typ == SQLITE_INTEGER || b.typ == SQLITE_FLOAT) {
            const double tage = b.typ == SQLITE_INTEGER ? double(b.i) : b.d;
            // 3.7 million days exceed the span from year 100 to 9999, so no useful shift is
            // refused. The limit keeps llround within range, and NaN fails it too.
            if (!(std::fabs(tage) < 3.7e6)) return false;
            // Day fractions are rounded to whole seconds; 0.5 becomes 43200.
            const int64_t sekunden = int64_t(std::llround(tage * 86400.0));
            ergebnis = datumWert(da->addSeconds(minus ? -sekunden : sekunden));
            return true;
        }
    }
    // Number plus date, for "+" only. A number minus a date has no meaning as a date and goes on
    // to the numeric part.
    if (!minus && (b.typ == SQLITE_TEXT) && (a.typ == SQLITE_INTEGER || a.typ == SQLITE_FLOAT)) {
        if (const auto db = datumAusWert(b)) {
            const double tage = a.typ == SQLITE_INTEGER ? double(a.i) : a.d;
            if (!(std::fabs(tage) < 3.7e6)) return false;
            ergebnis = datumWert(db->addSeconds(int64_t(std::llround(tage * 86400.0))));
            return true;
        }
    }
    if (a.typ == SQLITE_INTEGER && b.typ == SQLITE_INTEGER) {
        int64_t r;
        // An overflowing integer result is dropped, and the sum is computed again as double below.
        const bool ueberlauf = minus ? __builtin_sub_overflow(a.i, b.i, &r) : __builtin_add_overflow(a.i, b.i, &r);
        if (!ueberlauf) {
            ergebnis.typ = SQLITE_INTEGER;
            ergebnis.i = r;
            return true;
        }
    }
    const auto x = zahlVon(a), y = zahlVon(b);
    if (!x || !y) return false;
    ergebnis.typ = SQLITE_FLOAT;
    int64_t rx, ry;
    // Adding in ten-thousandths avoids binary residue: 0.1 + 0.2 is 1000 + 2000 = 3000 and yields
    // 0.3. If one operand has more decimals, plain double arithmetic applies.
    if (vierStellen(*x, rx) && vierStellen(*y, ry))
        ergebnis.d = ausZehntausendsteln(minus ? __int128(rx) - ry : __int128(rx) + ry);
    else
        ergebnis.d = minus ? *x - *y : *x + *y;
    return true;
}

void fnPlus(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Wert r;
    if (!plusMinus(wertVon(argv[0]), wertVon(argv[1]), false, r)) { typFehler(ctx); return; }
    wertSetzen(ctx, r);
}

void fnMinus(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Wert r;
    if (!plusMinus(wertVon(argv[0]), wertVon(argv[1]), true, r)) { typFehler(ctx); return; }
    wertSetzen(ctx, r);
}

// A chain a ± b ± c …, computed from left to right: JETKETTE(a, 1, b, -1, c, …) is a + b - c.
// One flat call keeps long sums of columns within the SQL parser's nesting limit.
void fnKette(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A first value plus pairs of sign and value makes an odd count.
    if (argc < 1 || argc % 2 == 0) {
        argumentFehler(ctx);
        return;
    }
    Wert summe = wertVon(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        Wert r;
        // Intermediate results keep their type, so a date + 5 - 2 stays a date. JETKETTE(10, 1, 5,
        // -1, 3) goes 10, 15, 12. Once the sum is Null, it stays Null.
        if (!plusMinus(summe, wertVon(argv[i + 1]), sqlite3_value_int(argv[i]) < 0, r)) { typFehler(ctx); return; }
        summe = std::move(r);
    }
    wertSetzen(ctx, summe);
}

// a & b & …: texts joined, Null counts as empty; all Null gives Null.
void fnVerketten(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString s;
    bool alleNull = true;
    for (int i = 0; i < argc; ++i) {
        if (istNull(argv[i])) continue;
        alleNull = false;
        s += textVon(argv[i]);
    }
    if (alleNull) sqlite3_result_null(ctx);
    else textSetzen(ctx, s);
}

// A text value as code points, decoded straight from its UTF-8 into `aus` (no allocation once
// `aus` has grown). False for a value that is no text or no valid UTF-8: read it through textVon.
bool textAlsU32(sqlite3_value* v, std::u32string& aus)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    // QString::fromUtf8 drops a leading mark, so such a text is left to textVon and both routes
    // see the same characters.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return false;  // a leading byte-order mark
    aus.clear();
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            aus.push_back(c);
            ++i;
            continue;
        }
        int folge;
        char32_t z;
        if ((c & 0xE0) == 0xC0) { folge = 1; z = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { folge = 2; z = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { folge = 3; z = c & 0x07; }
        else return false;
        for (int k = 1; k <= folge; ++k) {
            // The bound is tested before the byte is read, so a sequence cut off at the end is
            // refused. After a return of false, `aus` may hold a part of the text and must not be
            // used.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            z = (z << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
        static constexpr char32_t kleinster[] = {0, 0x80, 0x800, 0x10000};
        // Indexed by the number of following bytes: two bytes must encode at least 0x80. C0 80
        // would give 0 and is refused.
        if (z < kleinster[folge] || (z >= 0xD800 && z <= 0xDFFF) || z > 0x10FFFF) return false;
        aus.push_back(z);
        i += folge + 1;
    }
    return true;
}

void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0]) || istNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // SQLite keeps the parsed pattern with the statement while argument 1 is constant, so it is
    // split once and not per row. A pattern taken from a column finds nothing stored and is parsed
    // anew.
    auto* muster = static_cast<std::vector<MusterElement>*>(sqlite3_get_auxdata(ctx, 1));
    if (!muster) {
        muster = new std::vector<MusterElement>(musterZerlegen(alsU32(textVon(argv[1]))));
        sqlite3_set_auxdata(ctx, 1, muster, [](void* p) { delete static_cast<std::vector<MusterElement>*>(p); });
        // Fetched again because SQLite may have run the destructor inside sqlite3_set_auxdata; the
        // old pointer would then be dangling.
        muster = static_cast<std::vector<MusterElement>*>(sqlite3_get_auxdata(ctx, 1));
        if (!muster) {  // SQLite dropped it at once; match with a local copy
            const auto lokal = musterZerlegen(alsU32(textVon(argv[1])));
            wahrheitSetzen(ctx, likePasst(alsU32(textVon(argv[0])), lokal));
            return;
        }
    }
    // Keeps its capacity from row to row; one buffer per thread lets connections on different
    // threads match at the same time.
    thread_local std::u32string text;
    if (textAlsU32(argv[0], text)) wahrheitSetzen(ctx, likePasst(text, *muster));
    else wahrheitSetzen(ctx, likePasst(alsU32(textVon(argv[0])), *muster));
}

// ---------------------------------------------------------------------------------------------
// Scalar functions.

void fnIif(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Null counts as false, and so does a text without a leading number, which SQLite reads as 0.
    // Without a third argument a false condition gives Null.
    const bool wahr = !istNull(argv[0]) && sqlite3_value_double(argv[0]) != 0;
    if (wahr) sqlite3_result_value(ctx, argv[1]);
    else if (argc > 2) sqlite3_result_value(ctx, argv[2]);
    else sqlite3_result_null(ctx);
}

// Without a replacement argument, Null turns into empty text, not into 0.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!istNull(argv[0])) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) { wahrheitSetzen(ctx, istNull(argv[0])); }

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A plain number gives false here, although CDATE would accept it as a day number.
    wahrheitSetzen(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && datumVon(argv[0]).has_value());
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    wahrheitSetzen(ctx, !istNull(argv[0]) && zahlVon(argv[0]).has_value());
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    jet::FormatWert w;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        w.art = jet::FormatWert::Art::Zahl;
        w.zahl = sqlite3_value_double(argv[0]);
        break;
    default:
        // Dates arrive as text as well; Formatieren recognises them. The tag already stands on
        // Text by default.
        w.text = textVon(argv[0]);
        break;
    }
    const QString muster = argc > 1 && !istNull(argv[1]) ? textVon(argv[1]) : QString();
    textSetzen(ctx, jet::Formatieren(w, muster));
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null is a type error here and in the conversions such as CSTR and CDBL, while most functions
    // below pass it through.
    if (istNull(argv[0])) { typFehler(ctx); return; }
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_value(ctx, argv[0]); return; }
    zahlSetzen(ctx, Val(textVon(argv[0])));
}

// One body for seven functions: 0 to 6 stand for year, month, day, hour, minute, second and
// weekday. A number is accepted as a day number, a text that is no date is a type error.
template <int Teil>
void fnDatumsteil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto d = datumVon(argv[0]);
    if (!d) { typFehler(ctx); return; }
    int r = 0;
    switch (Teil) {
    case 0: r = d->year(); break;
    case 1: r = d->month(); break;
    case 2: r = d->day(); break;
    case 3: r = d->hour(); break;
    case 4: r = d->minute(); break;
    case 5: r = d->second(); break;
    case 6: r = d->weekday(); break;
    }
    sqlite3_result_int(ctx, r);
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (istNull(argv[i])) { sqlite3_result_null(ctx); return; }
    int teile[3];
    for (int i = 0; i < 3; ++i) {
        const auto z = zahlVon(argv[i]);
        if (!z) { typFehler(ctx); return; }
        // The limit must be checked before the cast to int, which is undefined for values out of
        // range.
        if (!(std::fabs(*z) < 1.0e6)) { argumentFehler(ctx); return; }
        teile[i] = int(RoundHalfEven(*z));
    }
    int jahr = teile[0];
    // Two-digit years: 0 to 29 become 2000 to 2029, 30 to 99 become 1930 to 1999. From 100 on the
    // year is taken literally.
    if (jahr >= 0 && jahr < 30) jahr += 2000;
    else if (jahr >= 30 && jahr < 100) jahr += 1900;
    const Date d = Date::serial(jahr, teile[1], teile[2]);
    // The year is tested on the finished date, not on the argument, so whatever month and day do
    // to it is covered.
    if (d.year() < 100 || d.year() > 9999) {
        argumentFehler(ctx);
        return;
    }
    datumSetzen(ctx, d);
}

void fnDatum(sqlite3_context* ctx, int, sqlite3_value**) { datumSetzen(ctx, Heute()); }
void fnJetzt(sqlite3_context* ctx, int, sqlite3_value**) { datumSetzen(ctx, Jetzt()); }

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto d = datumVon(argv[0]);
    if (!d) { typFehler(ctx); return; }
    datumSetzen(ctx, *d);
}

// A position or length from a number: halves to even, at most the largest text length.
qsizetype alsLaenge(double d)
{
    // 2.5 becomes 2 and 3.5 becomes 4. The negated comparison sends NaN and huge values to the
    // maximum, before the cast could overflow.
    const double r = RoundHalfEven(d);
    if (!(r < 2147483647.0)) return 2147483647;
    return r < 0 ? 0 : qsizetype(r);
}

// Mid(s, start[, length]): start counts from 1; start < 1 or length < 0 is an error.
void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto start = zahlVon(argv[1]);
    if (!start || *start < 1) { argumentFehler(ctx); return; }
    const QString s = textVon(argv[0]);
    // -1 tells QString::mid to take everything to the end; it stays when the length is missing or
    // Null.
    qsizetype laenge = -1;
    if (argc > 2 && !istNull(argv[2])) {
        const auto l = zahlVon(argv[2]);
        if (!l || *l < 0) { argumentFehler(ctx); return; }
        laenge = alsLaenge(*l);
    }
    // From counting at 1 to counting at 0: start 2 with length 3 takes "bcd" from "abcdef". Since
    // start is at least 1, von cannot become negative.
    const qsizetype von = alsLaenge(*start) - 1;
    textSetzen(ctx, von >= s.size() ? QString() : s.mid(von, laenge));
}

template <bool Links>
void fnLinksRechts(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A Null length gives no number and ends as an argument error, whereas a Null text gives Null.
    // A length beyond the text returns all of it.
    const auto n = zahlVon(argv[1]);
    if (!n || *n < 0) { argumentFehler(ctx); return; }
    const QString s = textVon(argv[0]);
    const qsizetype k = alsLaenge(*n);
    textSetzen(ctx, Links ? s.left(k) : s.right(k));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Counts UTF-16 units, so a character beyond U+FFFF counts as 2. Numbers are measured in their
    // text form: 1.5 has length 3.
    sqlite3_result_int64(ctx, textVon(argv[0]).size());
}

template <int Art>  // 0 both sides, 1 left, 2 right
void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    QString s = textVon(argv[0]);
    qsizetype a = 0, e = s.size();
    // Strips just the ordinary blank; tabs, line ends and no-break spaces stay, unlike with
    // QString::trimmed.
    if (Art != 2) while (a < e && s[a] == u' ') ++a;
    if (Art != 1) while (e > a && s[e - 1] == u' ') --e;
    textSetzen(ctx, s.mid(a, e - a));
}

template <bool Gross>
void fnGrossKlein(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString s = textVon(argv[0]);
    // The length may change: toUpper turns ß into SS.
    textSetzen(ctx, Gross ? s.toUpper() : s.toLower());
}

// InStr([start,] text, sought[, compare]): position from 1, 0 when absent; text comparison
// ignores letter case unless compare is 0 (binary).
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int erster = 0;
    qsizetype start = 0;
    // From three arguments on, the first one is the start and the texts move up by one place. A
    // compare mode is therefore possible only together with a start.
    if (argc >= 3) {
        if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
        const auto s = zahlVon(argv[0]);
        if (!s || *s < 1) { argumentFehler(ctx); return; }
        // The start is cut, not rounded as in Mid: 2.7 begins at the second character.
        start = alsLaenge(std::trunc(*s)) - 1;
        erster = 1;
    }
    sqlite3_value* a = argv[erster];
    sqlite3_value* b = argv[erster + 1];
    if (istNull(a) || istNull(b)) { sqlite3_result_null(ctx); return; }
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4 && !istNull(argv[3]) && sqlite3_value_int(argv[3]) == 0) cs = Qt::CaseSensitive;
    const QString text = textVon(a), gesucht = textVon(b);
    if (start > text.size()) { sqlite3_result_int(ctx, 0); return; }
    // An empty search text is found at the start position itself. The test before it has already
    // answered 0 for a start beyond the text.
    if (gesucht.isEmpty()) { sqlite3_result_int64(ctx, start + 1); return; }
    // indexOf counts from 0 and gives -1 when nothing is found, so + 1 yields both the position
    // from 1 and the 0 for absent.
    sqlite3_result_int64(ctx, text.indexOf(gesucht, start, cs) + 1);
}

// Replace(text, find, with): comparison ignores letter case as the text compare does.
void fnReplace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    QString s = textVon(argv[0]);
    // Null arguments read as empty text: an empty search text leaves s unchanged, an empty
    // replacement deletes the matches.
    const QString such = textVon(argv[1]);
    if (!such.isEmpty()) {
        const QString mit = textVon(argv[2]);
        // The result's size is known before it is made: beyond the connection's limit of a text
        // the statement ends instead of filling the memory.
        const qint64 groesse = qint64(s.size()) + qint64(s.count(such, Qt::CaseInsensitive)) * (qint64(mit.size()) - such.size());
        // The -1 only queries the limit and leaves it as it is.
        if (groesse > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)) {
            sqlite3_result_error_toobig(ctx);
            return;
        }
        s.replace(such, mit, Qt::CaseInsensitive);
    }
    textSetzen(ctx, s);
}

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    // The output uses a point whatever the dialect's comma, and a number that is not negative gets
    // a blank in place of the sign: 1.5 gives " 1.5".
    QString t = DoubleText(*z).replace(u',', u'.');
    if (*z >= 0) t.prepend(u' ');
    textSetzen(ctx, t);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { typFehler(ctx); return; }
    textSetzen(ctx, textVon(argv[0]));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { typFehler(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    // The result stays a real even for whole numbers. CSNG is registered with this function too,
    // so it does not reduce the precision.
    sqlite3_result_double(ctx, *z);
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { typFehler(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    // A whole number of ten-thousandths stays as it is: below 10^11 that number is also the
    // value's shortest decimal form, which is what is rounded otherwise.
    if (std::fabs(*z) < 1e11) {
        // The size limit keeps the product below 10^15 and the integer cast exact. 1.5 gives 15000
        // and is finished here; 1.23455 does not survive the way back and goes on.
        const double r = std::nearbyint(*z * 10000.0);
        if (r / 10000.0 == *z) { sqlite3_result_double(ctx, ausZehntausendsteln(__int128(int64_t(r)))); return; }
    }
    // Four decimals, halves to even as the conversion does.
    const auto dez = decimalFromDouble(*z);
    if (!dez) { typFehler(ctx); return; }
    __int128 m = dez->mantissa;
    // Exponent of the decimal value counted in ten-thousandths. 1.23455 is 123455 with exponent
    // -5, so e is -1 and one digit has to be rounded away.
    int e = dez->exp10 + 4;
    if (e >= 0) {
        for (int i = 0; i < e; ++i) {
            m *= 10;
            // Tested after each factor of ten, long before 128 bits could overflow.
            if (m > (__int128(1) << 80) || m < -(__int128(1) << 80)) { ueberlaufFehler(ctx); return; }
        }
    } else {
        __int128 teiler = 1;
        // The cap ends the loop before the divisor itself overflows, however small the value is.
        for (int i = 0; i < -e && teiler < (__int128(1) << 100); ++i) teiler *= 10;
        __int128 q = m / teiler, r = m % teiler;
        if (r < 0) r = -r;
        // 123455 / 10 leaves q = 12345 and r = 5, an exact half. As q is odd it moves to 12346,
        // giving 1.2346. The step follows the sign of m, so negative amounts round alike.
        if (2 * r > teiler || (2 * r == teiler && (q % 2 != 0))) q += m < 0 ? -1 : 1;
        m = q;
    }
    // An amount beyond the Currency type is an overflow.
    if (m > __int128(INT64_MAX) || m < __int128(INT64_MIN)) { ueberlaufFehler(ctx); return; }
    sqlite3_result_double(ctx, ausZehntausendsteln(m));
}

template <int Grenze>  // 16 CInt, 32 CLng
void fnCGanz(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { typFehler(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    const double r = RoundHalfEven(*z);
    const double grenze = Grenze == 16 ? 32768.0 : 2147483648.0;
    // Checked after rounding: for CInt 32767.5 rounds to 32768 and overflows, while 32767.4
    // passes. The lower limit itself, -32768, is allowed.
    if (r < -grenze || r > grenze - 1) { ueberlaufFehler(ctx); return; }
    sqlite3_result_int64(ctx, int64_t(r));
}

template <bool Abrunden>  // Int rounds down, Fix towards zero
void fnIntFix(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Integers go through untouched, so values above 2^53 do not lose digits on the way through
    // double.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_value(ctx, argv[0]); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    // The two differ for negative values: -2.5 gives -3 with Int and -2 with Fix.
    zahlSetzen(ctx, Abrunden ? std::floor(*z) : std::trunc(*z));
}

void fnSgn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    sqlite3_result_int(ctx, *z > 0 ? 1 : (*z < 0 ? -1 : 0));
}

// Round(x[, n]): halves to the even neighbour, on the decimal value of x.
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (istNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto z = zahlVon(argv[0]);
    if (!z) { typFehler(ctx); return; }
    int stellen = 0;
    if (argc > 1 && !istNull(argv[1])) stellen = sqlite3_value_int(argv[1]);
    if (stellen < 0) { argumentFehler(ctx); return; }
    const auto dez = decimalFromDouble(*z);
    // The value has no more decimals than wanted, so the argument is returned as it came, with its
    // type.
    if (!dez || dez->exp10 >= -stellen) { sqlite3_result_value(ctx, argv[0]); return; }
    __int128 teiler = 1;
    for (int i = 0; i < -dez->exp10 - stellen && teiler < (__int128(1) << 100); ++i) teiler *= 10;
    // Round(2.345, 2): mantissa 2345, exponent -3, divisor 10, so q = 234 and r = 5. It is an
    // exact half and q is even, so the result is 2.34. Working on decimal digits is what makes
    // such halves visible.
    __int128 q = dez->mantissa / teiler, r = dez->mantissa % teiler;
    if (r < 0) r = -r;
    if (2 * r > teiler || (2 * r == teiler && (q % 2 != 0))) q += dez->mantissa < 0 ? -1 : 1;
    // q · 10^-stellen, read back through its exact decimal text.
    std::string text;
    unsigned __int128 b = q < 0 ? static_cast<unsigned __int128>(-q) : static_cast<unsigned __int128>(q);
    // Runs at least once, so that q = 0 still writes a digit.
    do {
        text.insert(text.begin(), char('0' + int(b % 10)));
        b /= 10;
    } while (b > 0);
    if (q < 0) text.insert(text.begin(), '-');
    text += "e-" + std::to_string(stellen);
    const double ergebnis = std::strtod(text.c_str(), nullptr);
    // Rounding to no decimals may return an integer; with decimals the result remains a real.
    if (stellen == 0) zahlSetzen(ctx, ergebnis);
    else sqlite3_result_double(ctx, ergebnis);
}

// ---------------------------------------------------------------------------------------------
// Aggregates.

struct SummenStand {
    // Three sums run side by side because the kind of the later values is unknown; the end
    // functions take the most exact one still valid. This flag separates a group of Nulls, which
    // gives Null, from a sum of 0.
    bool leer = true;
    bool nurGanz = true;
    bool nurVierStellen = true;
    __int128 roh = 0;       // sum in ten-thousandths while every value has at most four decimals
    __int128 ganz = 0;      // sum of integers while every value is one
    double s = 0, c = 0;    // Neumaier summation for everything else
    int64_t anzahl = 0;

    void hinzu(sqlite3_value* v)
    {
        const int t = sqlite3_value_type(v);
        // Null takes no part in the sum, nor in the count used for the average.
        if (t == SQLITE_NULL) return;
        leer = false;
        ++anzahl;
        double x;
        if (t == SQLITE_INTEGER) {
            const int64_t i = sqlite3_value_int64(v);
            ganz += i;
            roh += __int128(i) * 10000;
            x = double(i);
        } else {
            nurGanz = false;
            // A text that is no number adds 0 but has already been counted, so it lowers an
            // average.
            if (t == SQLITE_FLOAT) x = sqlite3_value_double(v);
            else x = zahlVon(v).value_or(0.0);
            int64_t r;
            // Once this flag is false it stays false, and roh is incomplete from then on and must
            // not be used.
            if (nurVierStellen && vierStellen(x, r)) roh += r;
            else nurVierStellen = false;
        }
        const double tt = s + x;
        // Collects in c what the addition loses. With s = 1e16 and x = 1 the sum stays 1e16, and
        // (s - tt) + x puts the lost 1 into c. The larger operand has to be subtracted first, and
        // s may change only afterwards.
        if (std::fabs(s) >= std::fabs(x)) c += (s - tt) + x;
        else c += (x - tt) + s;
        s = tt;
    }
};

SummenStand* summenStand(sqlite3_context* ctx, bool anlegen)
{
    // SQLite hands out zeroed memory and releases it without a destructor, so it holds just a
    // pointer to the real object, whose flags must start as true. With size 0 nothing is
    // allocated, and a group without rows gives a null pointer.
    auto** p = static_cast<SummenStand**>(sqlite3_aggregate_context(ctx, anlegen ? sizeof(SummenStand*) : 0));
    if (!p) return nullptr;
    if (!*p && anlegen) *p = new SummenStand;
    return *p;
}

void summeSchritt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SummenStand* st = summenStand(ctx, true);
    if (!st) { sqlite3_result_error_nomem(ctx); return; }
    st->hinzu(argv[0]);
}

void summeEnde(sqlite3_context* ctx)
{
    SummenStand* st = summenStand(ctx, false);
    if (!st || st->leer) {
        sqlite3_result_null(ctx);
    } else if (st->nurGanz && st->ganz <= std::numeric_limits<int64_t>::max()
               && st->ganz >= std::numeric_limits<int64_t>::min()) {
        // Whole numbers stay an integer while they fit 64 bits. A larger sum falls to the next
        // branch, since integers also keep nurVierStellen true, and becomes a real.
        sqlite3_result_int64(ctx, int64_t(st->ganz));
    } else if (st->nurVierStellen) {
        sqlite3_result_double(ctx, ausZehntausendsteln(st->roh));
    } else {
        sqlite3_result_double(ctx, st->s + st->c);
    }
    // The object belongs to this group and ends here; SQLite releases only the memory of the
    // pointer.
    delete st;
}

void mittelEnde(sqlite3_context* ctx)
{
    SummenStand* st = summenStand(ctx, false);
    if (!st || st->leer) {
        sqlite3_result_null(ctx);
    } else if (st->nurVierStellen) {
        // Exact quotient in ten-thousandths is not needed: the decimal value divided once.
        const long double q = static_cast<long double>(st->roh) / st->anzahl / 10000.0L;
        sqlite3_result_double(ctx, double(q));
    } else {
        sqlite3_result_double(ctx, (st->s + st->c) / double(st->anzahl));
    }
    delete st;
}

// First/Last: the value of the first or last row of the group. A second argument limits the
// rows that count to those where it is true (used for cross tables).
struct ErsterLetzter {
    // An own copy, because the arguments are valid only during the step call.
    sqlite3_value* wert = nullptr;
    // Needed apart from the value: a Null in the first row counts as the first value and is not
    // replaced by a later one.
    bool gesetzt = false;
};

template <bool Letzter>
void ersterSchritt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* st = static_cast<ErsterLetzter*>(sqlite3_aggregate_context(ctx, sizeof(ErsterLetzter)));
    if (!st) { sqlite3_result_error_nomem(ctx); return; }
    // A row whose condition is Null or 0 leaves the state untouched; without such a row the group
    // gives Null.
    if (argc > 1 && (istNull(argv[1]) || sqlite3_value_double(argv[1]) == 0)) return;
    if (st->gesetzt && !Letzter) return;
    // Reached a second time only by Last: the previous copy is released before the new one takes
    // its place.
    if (st->wert) sqlite3_value_free(st->wert);
    st->wert = sqlite3_value_dup(argv[0]);
    st->gesetzt = true;
}

void ersterEnde(sqlite3_context* ctx)
{
    auto* st = static_cast<ErsterLetzter*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->wert) { sqlite3_result_null(ctx); return; }
    // SQLite copies the value into the result, so the own copy can be freed directly after it.
    sqlite3_result_value(ctx, st->wert);
    sqlite3_value_free(st->wert);
    st->wert = nullptr;
}

// ---------------------------------------------------------------------------------------------

struct Skalar {
    const char* name;
    // -1 accepts any number of arguments; the function then has to check the count itself if it
    // matters.
    int argumente;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // False for the current date and time, whose value changes between calls. For the others
    // SQLite may reuse the result of equal arguments and allow them in an index.
    bool deterministisch = true;
};

// Source for both the registration and the list of permitted names, so an entry here takes effect
// in both. A name with several argument counts needs one entry for each, as SQLite tells functions
// apart by name and count.
const std::vector<Skalar>& skalare()
{
    static const std::vector<Skalar> liste = {
        {"JETPLUS", 2, fnPlus},
        {"JETMINUS", 2, fnMinus},
        {"JETKETTE", -1, fnKette},
        {"JETVERKETTEN", -1, fnVerketten},
        {"JETLIKE", 2, fnLike},
        {"IIF", 2, fnIif},
        {"IIF", 3, fnIif},
        {"NZ", 1, fnNz},
        {"NZ", 2, fnNz},
        {"JETISNULL", 1, fnIsNull},
        {"ISDATE", 1, fnIsDate},
        {"ISNUMERIC", 1, fnIsNumeric},
        {"JETFORMAT", 1, fnFormat},
        {"JETFORMAT", 2, fnFormat},
        {"VAL", 1, fnVal},
        {"YEAR", 1, fnDatumsteil<0>},
        {"MONTH", 1, fnDatumsteil<1>},
        {"DAY", 1, fnDatumsteil<2>},
        {"HOUR", 1, fnDatumsteil<3>},
        {"MINUTE", 1, fnDatumsteil<4>},
        {"SECOND", 1, fnDatumsteil<5>},
        {"WEEKDAY", 1, fnDatumsteil<6>},
        {"DATESERIAL", 3, fnDateSerial},
        {"JETDATE", 0, fnDatum, false},
        {"NOW", 0, fnJetzt, false},
        {"CDATE", 1, fnCDate},
        {"DATEVALUE", 1, fnCDate},
        {"MID", 2, fnMid},
        {"MID", 3, fnMid},
        {"JETLEFT", 2, fnLinksRechts<true>},
        {"JETRIGHT", 2, fnLinksRechts<false>},
        {"LEN", 1, fnLen},
        {"JETTRIM", 1, fnTrim<0>},
        {"JETLTRIM", 1, fnTrim<1>},
        {"JETRTRIM", 1, fnTrim<2>},
        {"UCASE", 1, fnGrossKlein<true>},
        {"LCASE", 1, fnGrossKlein<false>},
        {"JETINSTR", 2, fnInStr},
        {"JETINSTR", 3, fnInStr},
        {"JETINSTR", 4, fnInStr},
        {"JETREPLACE", 3, fnReplace},
        {"STR", 1, fnStr},
        {"CSTR", 1, fnCStr},
        {"CDBL", 1, fnCDbl},
        {"CSNG", 1, fnCDbl},
        {"CCUR", 1, fnCCur},
        {"CLNG", 1, fnCGanz<32>},
        {"CINT", 1, fnCGanz<16>},
        {"INT", 1, fnIntFix<true>},
        {"FIX", 1, fnIntFix<false>},
        {"SGN", 1, fnSgn},
        {"JETROUND", 1, fnRound},
        {"JETROUND", 2, fnRound},
    };
    return liste;
}

const char* const Aggregate[] = {"JETSUM", "JETAVG", "FIRST", "LAST"};

using SkalarFunktion = void (*)(sqlite3_context*, int, sqlite3_value**);

// Calls the function registered as user data. No exception may cross SQLite's C frames: an
// overflow or an invalid argument of the value types becomes the statement's error (6, 5).
void skalarAufrufen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        // The pointer is cast back to the very type it was registered with; entries of skalare()
        // must keep this signature.
        reinterpret_cast<SkalarFunktion>(sqlite3_user_data(ctx))(ctx, argc, argv);
    } catch (const Laufzeitfehler& e) {
        // Overflow keeps its own message, all other runtime errors are reported as an invalid
        // argument. std::bad_alloc needs its place before std::exception, from which it derives.
        if (e.Nummer == Laufzeitfehlernummer::Ueberlauf) ueberlaufFehler(ctx);
        else argumentFehler(ctx);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

void JetTextKollationRegistrieren(sqlite3* db)
{
    if (!db) return;
    // Builds the table now, so that the first comparison in a query does not have to.
    gewichtTabelle();
    sqlite3_create_collation_v2(db, JetTextKollation, SQLITE_UTF8, nullptr, kollationJetText, nullptr);
}

void JetStrengeNamen(sqlite3* db)
{
    if (!db) return;
    // With these switches off, a double-quoted name that matches no column is an error instead of
    // silently becoming a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void JetFunktionenRegistrieren(sqlite3* db)
{
    if (!db) return;
    JetStrengeNamen(db);
    gewichtTabelle();
    sqlite3_create_collation_v2(db, JetTextKollation, SQLITE_UTF8, nullptr, kollationJetText, nullptr);
    for (const Skalar& s : skalare()) {
        // SQLITE_INNOCUOUS lets the functions be used inside views and triggers even when the
        // connection does not trust its schema.
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (s.deterministisch ? SQLITE_DETERMINISTIC : 0);
        // SQLite gets skalarAufrufen as the function for each entry; the real one travels as user
        // data.
        sqlite3_create_function_v2(db, s.name, s.argumente, flags, reinterpret_cast<void*>(s.fn), skalarAufrufen,
                                   nullptr, nullptr, nullptr);
    }
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    // Sum and average share the step and differ in the end function alone.
    sqlite3_create_function_v2(db, "JETSUM", 1, flags, nullptr, nullptr, summeSchritt, summeEnde, nullptr);
    sqlite3_create_function_v2(db, "JETAVG", 1, flags, nullptr, nullptr, summeSchritt, mittelEnde, nullptr);
    // The form with two arguments carries the row condition; both use the same step, which looks
    // at argc.
    for (int n : {1, 2}) {
        sqlite3_create_function_v2(db, "FIRST", n, flags, nullptr, nullptr, ersterSchritt<false>, ersterEnde, nullptr);
        sqlite3_create_function_v2(db, "LAST", n, flags, nullptr, nullptr, ersterSchritt<true>, ersterEnde, nullptr);
    }
}

int JetTextVergleichen(const QString& a, const QString& b)
{
    // Uses the routine behind the collation, so lists sorted in the program and results sorted by
    // a query follow the same order.
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    const int r = textVergleichUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
                                    reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int JetTextVergleichenUtf8(QByteArrayView a, QByteArrayView b)
{
    const int r = textVergleichUtf8(reinterpret_cast<const unsigned char*>(a.data()), int(a.size()),
                                    reinterpret_cast<const unsigned char*>(b.data()), int(b.size()));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool JetLikePasst(const QString& text, const QString& muster)
{
    // Splits the pattern at each call; fnLike is the one that keeps it for many rows.
    return likePasst(alsU32(text), musterZerlegen(alsU32(muster)));
}

int JetFunktionsFehlernummer(const QString& meldung)
{
    // Compares the whole message with the constants the functions report, so number and text
    // cannot drift apart. Any other message, such as one from SQLite itself, gives 0.
    if (meldung == QString::fromUtf8(TypFehlerText)) return 3464;
    if (meldung == QString::fromUtf8(ArgumentFehlerText)) return 5;
    if (meldung == QString::fromUtf8(UeberlaufFehlerText)) return 6;
    return 0;
}

bool JetFunktionErlaubt(const QString& name)
{
    static const QSet<QString> erlaubt = [] {
        QSet<QString> s;
        // Names registered with several argument counts collapse into one entry, since permission
        // goes by name alone.
        for (const Skalar& f : skalare()) s.insert(QString::fromLatin1(f.name));
        for (const char* a : Aggregate) s.insert(QString::fromLatin1(a));
        // SQLite's own functions without side effects or large allocations.
        for (const char* f : {"ABS", "COALESCE", "IFNULL", "NULLIF", "LENGTH", "LOWER", "UPPER", "MIN",
                              "MAX", "COUNT", "SUBSTR", "SUBSTRING", "REPLACE", "ROUND", "TRIM", "LTRIM",
                              "RTRIM", "INSTR", "TYPEOF", "LIKE", "GLOB", "DATE", "TIME", "DATETIME",
                              "JULIANDAY", "STRFTIME", "SUM", "TOTAL", "AVG", "GROUP_CONCAT", "IIF",
                              "UNICODE", "CHAR", "SIGN", "LIKELY", "UNLIKELY", "LIKELIHOOD"})
            s.insert(QString::fromLatin1(f));
        return s;
    }();
    // The set holds capitals, so the name is raised first and its spelling in the query does not
    // matter.
    return erlaubt.contains(name.toUpper());
}

} // namespace dao
