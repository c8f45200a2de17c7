/*
 * Writes a value as text under a pattern such as "#,##0.00" or "dd.mm.yyyy". Format() fetches the
 * pattern's compiled form, which was split at ";" into sections, judged to be for numbers, dates
 * or texts and kept in a cache per thread. The value is then brought into the matching form
 * (decimal digits, a date or a text), and a formatter walks the section's tokens to build the
 * output. Numbers are rounded on their decimal digits, so binary fractions do not disturb the last
 * place shown. A value that does not fit the pattern's kind comes out as its plain text.
 */
#include "base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QHash>

#include "base/Zahltext.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Exact decimal numbers: value = digits × 10^exp, digits without leading or trailing zeros.

struct Dec {
    // Most significant digit first, as characters '0' to '9': 1234.5 is "12345" with exp -1, and
    // 1200 is "12" with exp 2.
    std::string digits;  // empty = 0
    int exp = 0;
    // Kept apart from the digits, so a zero may still carry it; test isZero() as well before
    // treating a value as negative.
    bool neg = false;

    bool isZero() const { return digits.empty(); }

    // Restores the form above after the digits were set or changed. Leading zeros go without
    // touching exp, while each trailing zero removed raises exp by one: "0120" with exp -2 becomes
    // "12" with exp -1.
    void normalize()
    {
        size_t lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            exp = 0;
            return;
        }
        if (lead > 0)
            digits.erase(0, lead);
        size_t last = digits.find_last_not_of('0');
        exp += int(digits.size() - 1 - last);
        digits.resize(last + 1);
    }

    // Drops `drop` digits on the right, rounding half away from zero on the exact digits.
    void dropDigits(int drop)
    {
        if (drop <= 0)
            return;
        int n = int(digits.size());
        // More places to drop than there are digits means the value is below a tenth of the
        // rounding unit, hence zero. With drop == n the first digit still decides: 0.6 rounded to
        // a whole number loses its one digit and becomes 1.
        if (drop > n) {
            digits.clear();
            exp = 0;
            return;
        }
        bool up = digits[size_t(n - drop)] >= '5';
        digits.resize(size_t(n - drop));
        exp += drop;
        if (up) {
            // Carries through nines at the end. If no other digit stops the carry, a 1 goes in
            // front: "996" less one digit is "99", turns to "00", then "100", and normalize()
            // makes it "1" with exp 3.
            int i = int(digits.size()) - 1;
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i < 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[size_t(i)];
        }
        normalize();
    }

    // 1.23456 is "123456" with exp -5; for two decimals three digits are dropped, leaving "123"
    // with exp -2. A value whose exp is at least -decimals has nothing to round.
    void roundToDecimals(int decimals)
    {
        if (!isZero() && exp < -decimals)
            dropDigits(-decimals - exp);
    }

    // Leading zeros are not stored, so the length of digits is the count of significant digits:
    // 0.00123 has three.
    void roundToSignificant(int n)
    {
        if (int(digits.size()) > n)
            dropDigits(int(digits.size()) - n);
    }

    // Whole-number digits without leading zeros ("" for values below 1).
    std::string wholeDigits() const
    {
        if (isZero())
            return {};
        if (exp >= 0)
            return digits + std::string(size_t(exp), '0');
        // The last -exp digits are decimals: "12345" with exp -2 gives "123", while "5" with exp
        // -2 has no whole digit.
        int whole = int(digits.size()) + exp;
        return whole > 0 ? digits.substr(0, size_t(whole)) : std::string();
    }

    // The first `count` decimals, zeros where the value has none.
    std::string decimals(int count) const
    {
        std::string out(size_t(std::max(count, 0)), '0');
        if (isZero() || exp >= 0)
            return out;
        int n = int(digits.size());
        for (int j = 1; j <= count; ++j) {
            // Digit idx has the place value 10^(exp + n - 1 - idx), and decimal j is 10^-j;
            // solving for idx gives this. For 0.05 ("5", exp -2) j = 1 yields -1 and keeps the
            // zero, j = 2 yields 0 and takes the 5.
            int idx = n - 1 + j + exp;
            if (idx >= 0 && idx < n)
                out[size_t(j - 1)] = digits[size_t(idx)];
        }
        return out;
    }
};

Dec decFromInt(int64_t v)
{
    Dec d;
    d.neg = v < 0;
    // Negated as unsigned, because -v would overflow for the smallest int64_t.
    uint64_t a = d.neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    d.digits = std::to_string(a);
    d.normalize();
    return d;
}

// Reads the shortest round-trip text of to_chars ("-1.5e+20", "0.001", "123").
Dec decFromChars(const char* p, const char* end)
{
    Dec d;
    if (p < end && *p == '-') {
        d.neg = true;
        ++p;
    }
    bool frac = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            frac = true;
            continue;
        }
        d.digits += *p;
        if (frac)
            --d.exp;
    }
    // atoi takes the sign with it. "1.5e+20" stands at "15" with exp -1 here and ends with exp 19.
    if (p < end && *p == 'e')
        d.exp += std::atoi(std::string(p + 1, end).c_str());
    d.normalize();
    return d;
}

// A double as its shortest decimal text, limited to the 15 significant digits the program's
// conversions show.
std::optional<Dec> decFromDouble(double v)
{
    // Infinity and NaN have no digits.
    if (!std::isfinite(v))
        return std::nullopt;
    // The shortest text of a double has at most 24 characters, so the conversion cannot run out of
    // room.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Dec d = decFromChars(buf, res.ptr);
    // 0.1 + 0.2 arrives as 0.30000000000000004 and leaves as 0.3.
    d.roundToSignificant(15);
    return d;
}

// Converts the float itself. Widened to double first, 0.1f would read 0.100000001490116 and show
// digits a Single does not hold; its own shortest text is "0.1".
std::optional<Dec> decFromFloat(float v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Dec d = decFromChars(buf, res.ptr);
    d.roundToSignificant(7);
    return d;
}

Dec decFromDecimal(const Decimal& x)
{
    Dec d;
    __int128 m = x.mantissa;
    d.neg = m < 0;
    if (d.neg)
        m = -m;
    // A 128-bit magnitude has at most 39 digits. They come out lowest first, so the buffer is
    // filled from its end; zero fills nothing and gives the empty digits.
    char buf[48];
    char* q = buf + sizeof buf;
    while (m > 0) {
        *--q = char('0' + int(m % 10));
        m /= 10;
    }
    d.digits.assign(q, buf + sizeof buf);
    d.exp = x.exp10;
    d.normalize();
    return d;
}

// ---------------------------------------------------------------------------------------------
// Names

const char16_t* const kMonate[12] = {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
                                     u"Juli", u"August", u"September", u"Oktober", u"November",
                                     u"Dezember"};
// Not simply the first three letters ("Mrz"), so they need a table of their own.
const char16_t* const kMonateKurz[12] = {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
// Sunday first, as it is indexed by weekday() - 1.
const char16_t* const kTage[7] = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch",
                                  u"Donnerstag", u"Freitag", u"Samstag"};
const char16_t* const kTageKurz[7] = {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"};

// ---------------------------------------------------------------------------------------------
// Compiled patterns

enum class Art { Zahl, Datum, Text };

// One output step of a number section. text belongs to Lit; upper, plus and expDigits belong to
// Exp. Comma exists just while compileNumber() runs, which turns it into grouping or scale.
struct NumTok {
    enum Kind { Lit, Int0, IntH, Frac0, FracH, Point, Exp, Comma } kind;
    QString text;
    bool upper = false;
    bool plus = false;
    int expDigits = 0;
};

// The counts are gathered before formatting starts, because rounding, zero padding and the placing
// of surplus digits depend on the whole section and not on the token at hand.
struct NumSection {
    std::vector<NumTok> toks;
    int nInt = 0;       // whole-number placeholders
    // "#,##0" has nInt 4 and minInt 1; "0##" has minInt 3, since a "#" behind a "0" counts as
    // well.
    int minInt = 0;     // of them from the first "0" on
    int nFrac = 0;      // decimal placeholders
    // "0.0#0#" has nFrac 4 and minFrac 3: the fourth decimal is dropped when it is zero, the
    // second is not.
    int minFrac = 0;    // up to the last "0"
    bool grouping = false;
    int scale = 0;      // divisions by 1000
    bool percent = false;
    bool sci = false;
};

// count is the length of the letter run and selects the form: for Day, 1 gives "5", 2 "05", 3 the
// short weekday name, 4 the long one, 5 the short date and 6 the long date. text belongs to Lit.
struct DateTok {
    enum Kind {
        Lit, Day, WeekDay, Week, Month, Minute, Quarter, DayOfYear, Year2, Year4, Hour, Second,
        LongTime, General, AmPmUpper, AmPmLower, APUpper, APLower, AmPmSys, DateSep, TimeSep
    } kind;
    int count = 0;
    QString text;
};

// twelveHours applies to the section as a whole: in "hh:nn AM/PM" the mark stands behind the hour
// it changes, so it has to be known before the first token is written.
struct DateSection {
    std::vector<DateTok> toks;
    bool twelveHours = false;
};

// At and Amp each take one character of the text. They differ when the text is too short: At then
// writes a blank, Amp nothing.
struct TextSection {
    struct Tok {
        enum Kind { Lit, At, Amp } kind;
        QString text;
    };
    std::vector<Tok> toks;
    int placeholders = 0;
    bool lower = false;
    bool upper = false;
    bool fromLeft = false;
};

// Marks the named formats that Format() answers by itself without looking at sections; the other
// named formats are ordinary patterns and carry Keins.
enum class Benannt { Keins, AllgemeineZahl, JaNein, WahrFalsch, EinAus };

// Of zahl, datum and text just the one matching art is filled, index for index with leer. Section
// 0 exists even for an empty pattern; ask has() before touching a later one, as it may be absent
// or empty.
struct Compiled {
    Art art = Art::Zahl;
    Benannt benannt = Benannt::Keins;
    std::vector<bool> leer;  // per section: no text at all
    std::vector<NumSection> zahl;
    std::vector<DateSection> datum;
    std::vector<TextSection> text;
    int sections() const { return int(leer.size()); }
    bool has(int i) const { return i < sections() && !leer[size_t(i)]; }
};

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        // Escapes and quotes are copied as they stand, so that a ";" inside them does not split.
        // literalAt() resolves them later, section by section.
        if (c == u'\\' && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
        } else if (c == u'"') {
            int j = pattern.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the pattern with it.
            if (j < 0)
                j = int(pattern.size()) - 1;
            cur += pattern.mid(i, j - i + 1);
            i = j;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Added even when empty: "0;" gives two sections, the second of which counts as missing for
    // has().
    out << cur;
    return out;
}

bool matchesAt(const QString& s, int i, QStringView what, Qt::CaseSensitivity cs)
{
    return QStringView(s).mid(i).startsWith(what, cs);
}

// Calls f(section, index) for every character outside quotes and escapes.
template <typename F>
void forEachPatternChar(const QStringList& sections, F f)
{
    for (int s = 0; s < sections.size(); ++s) {
        const QString& t = sections[s];
        for (int i = 0; i < t.size(); ++i) {
            if (t[i] == u'\\') {
                ++i;
            } else if (t[i] == u'"') {
                int j = t.indexOf(u'"', i + 1);
                i = j < 0 ? int(t.size()) : j;
            } else if (!f(s, i)) {
                // Ends the walk through all sections, not just the current one.
                return;
            }
        }
    }
}

// What kind of pattern this is. A digit placeholder anywhere makes it a number pattern, so that
// display formats such as "Offen(##)" or "Mandant-Nr: ###0" read their letters as text. Otherwise
// the first character that only one kind uses decides; date and text characters count in the
// first section only.
Art detectArt(const QStringList& sections)
{
    bool digits = false;
    forEachPatternChar(sections, [&](int s, int i) {
        QChar c = sections[s][i];
        // Holds the result for the latest character; as the walk stops at the first hit, a true
        // value stays.
        digits = c == u'0' || c == u'#';
        return !digits;
    });
    if (digits)
        return Art::Zahl;
    std::optional<Art> art;
    // The first telling character wins: "d.m." is a date because of its d, ".d" is a number
    // pattern. The test for "." comes ahead of the one for s > 0, so a point in a later section
    // counts too.
    forEachPatternChar(sections, [&](int s, int i) {
        const QString& t = sections[s];
        QChar c = t[i];
        QChar l = c.toLower();
        if (c == u'.')
            art = Art::Zahl;
        else if (s > 0)
            return true;
        else if (l == u'/' || l == u':' || l == u'c' || l == u'd' || l == u'h' || l == u'm'
                 || l == u'n' || l == u'q' || l == u's' || l == u'w' || l == u'y')
            art = Art::Datum;
        else if (l == u't' && matchesAt(t, i, u"ttttt", Qt::CaseInsensitive))
            art = Art::Datum;
        else if (l == u'a'
                 && (matchesAt(t, i, u"ampm", Qt::CaseInsensitive)
                     || matchesAt(t, i, u"am/pm", Qt::CaseInsensitive)
                     || matchesAt(t, i, u"a/p", Qt::CaseInsensitive)))
            art = Art::Datum;
        else if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!')
            art = Art::Text;
        return !art;
    });
    // A pattern with no telling character, such as "kg", is a number pattern made of literals.
    return art.value_or(Art::Zahl);
}

// Joins neighbouring literals, so that a word read letter by letter ends up as one token. Fits the
// token types of all three kinds, as each has kind, text and a Lit.
template <typename Tok>
void addLiteral(std::vector<Tok>& toks, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!toks.empty() && toks.back().kind == Tok::Lit)
        toks.back().text += text;
    else {
        Tok t{};
        t.kind = Tok::Lit;
        t.text = text;
        toks.push_back(t);
    }
}

// Handles "\x" and "..." at position i; returns true (and moves i) when one was there.
template <typename Tok>
bool literalAt(const QString& s, int& i, std::vector<Tok>& toks)
{
    // i is left on the last character used, because the callers' loops step on from there. A "\"
    // at the very end is swallowed.
    if (s[i] == u'\\') {
        if (i + 1 < s.size())
            addLiteral(toks, QString(s[++i]));
        return true;
    }
    if (s[i] == u'"') {
        int j = s.indexOf(u'"', i + 1);
        // The rest of the section becomes literal, and i lands on the end, which finishes the
        // caller's loop.
        if (j < 0)
            j = int(s.size());
        addLiteral(toks, s.mid(i + 1, j - i - 1));
        i = j;
        return true;
    }
    return false;
}

// Works in two passes: the first turns characters into tokens and counts placeholders, the second
// settles each comma, whose meaning depends on what follows it. "#,##0.00 €" ends as four
// whole-number tokens, Point, two Frac0 and the literal " €", with grouping set.
NumSection compileNumber(const QString& s)
{
    NumSection sec;
    bool afterPoint = false;
    bool afterExp = false;
    // Position among the whole-number placeholders, not in the text; -1 while there is no "0".
    int firstZero = -1;
    auto push = [&](NumTok::Kind k) {
        NumTok t{};
        t.kind = k;
        sec.toks.push_back(t);
    };
    for (int i = 0; i < s.size(); ++i) {
        if (literalAt(s, i, sec.toks))
            continue;
        QChar c = s[i];
        if (c == u'0' || c == u'#') {
            if (afterExp)
                continue;  // further digits of the exponent show nothing
            if (afterPoint) {
                push(c == u'0' ? NumTok::Frac0 : NumTok::FracH);
                ++sec.nFrac;
                if (c == u'0')
                    sec.minFrac = sec.nFrac;
            } else {
                push(c == u'0' ? NumTok::Int0 : NumTok::IntH);
                if (c == u'0' && firstZero < 0)
                    firstZero = sec.nInt;
                ++sec.nInt;
            }
        } else if (c == u'.' && !afterPoint && !afterExp) {
            push(NumTok::Point);
            afterPoint = true;
        } else if (c == u',' && (sec.nInt > 0 || afterPoint)) {
            // Commas behind the decimal sign or the exponent are swallowed. One ahead of the first
            // placeholder does not come here and is shown as text.
            if (!afterPoint && !afterExp)
                push(NumTok::Comma);
        } else if ((c == u'e' || c == u'E') && !sec.sci && (sec.nInt > 0 || afterPoint)
                   && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            // The exponent is one token with its sign and zeros: "E+00" sets upper and plus and
            // gives expDigits 2. An "e" with no sign behind it is an ordinary letter.
            NumTok t{};
            t.kind = NumTok::Exp;
            t.upper = c == u'E';
            t.plus = s[i + 1] == u'+';
            i += 2;
            while (i < s.size() && s[i] == u'0') {
                ++t.expDigits;
                ++i;
            }
            // The loop stopped one past the last zero, and the outer loop adds one again.
            --i;
            sec.toks.push_back(t);
            sec.sci = true;
            afterExp = true;
        } else {
            // Both shown and acted on: formatNumber() multiplies by 100. A quoted or escaped "%"
            // was taken by literalAt() and is text alone.
            if (c == u'%')
                sec.percent = true;
            addLiteral(sec.toks, QString(c));
        }
    }
    // "#,##0" has its "0" at position 3 of 4, so one digit is the minimum. Without any "0" a value
    // below 1 shows no whole digit: "#.00" writes 0.5 as ",50".
    sec.minInt = firstZero < 0 ? 0 : sec.nInt - firstZero;
    // A comma with a whole-number placeholder somewhere after it groups thousands; one after the
    // last whole-number placeholder (right before the decimal sign or the end) divides by 1000.
    std::vector<NumTok> toks;
    for (size_t k = 0; k < sec.toks.size(); ++k) {
        if (sec.toks[k].kind != NumTok::Comma) {
            toks.push_back(sec.toks[k]);
            continue;
        }
        // "#,##0," has one comma of each sort: the first groups, the last divides, so 1234567
        // becomes 1234.567 and is shown as "1.235".
        bool digitFollows = false;
        for (size_t j = k + 1; j < sec.toks.size(); ++j) {
            auto kind = sec.toks[j].kind;
            if (kind == NumTok::Point || kind == NumTok::Exp)
                break;
            if (kind == NumTok::Int0 || kind == NumTok::IntH) {
                digitFollows = true;
                break;
            }
        }
        if (digitFollows)
            sec.grouping = true;
        else
            ++sec.scale;
    }
    sec.toks = std::move(toks);
    return sec;
}

// Reads runs of the same letter into tokens, mostly ignoring case. The meaning of "m" depends on
// what stood before it, so state is carried along the section.
DateSection compileDate(const QString& s)
{
    DateSection sec;
    // Together these two decide whether "m" is month or minute. In "dd.mm.yyyy hh:mm" the first
    // "mm" precedes any hour and is the month, the second is the minute. wroteMinutes allows this
    // once per section, so another "mm" after it is a month.
    bool seenHours = false;
    bool wroteMinutes = false;
    auto push = [&](DateTok::Kind k, int count = 0) {
        DateTok t{};
        t.kind = k;
        t.count = count;
        sec.toks.push_back(t);
    };
    // Length of the run at i, cut at max. What goes beyond max starts a token of its own: "hhh" is
    // "hh" followed by "h".
    auto run = [&](int i, QChar lower, int max) {
        int n = 0;
        while (i + n < s.size() && n < max && s[i + n].toLower() == lower)
            ++n;
        return n;
    };
    for (int i = 0; i < s.size(); ++i) {
        if (literalAt(s, i, sec.toks))
            continue;
        QChar c = s[i];
        QChar l = c.toLower();
        if (c == u'/') {
            push(DateTok::DateSep);
        } else if (c == u':') {
            push(DateTok::TimeSep);
        } else if (l == u'a' && matchesAt(s, i, u"ampm", Qt::CaseInsensitive)) {
            push(DateTok::AmPmSys);
            sec.twelveHours = true;
            // One less than the mark's length, as the loop adds the last step; the same holds for
            // the other jumps below.
            i += 3;
        } else if (matchesAt(s, i, u"AM/PM", Qt::CaseSensitive)) {
            push(DateTok::AmPmUpper);
            sec.twelveHours = true;
            i += 4;
        } else if (matchesAt(s, i, u"am/pm", Qt::CaseSensitive)) {
            push(DateTok::AmPmLower);
            sec.twelveHours = true;
            i += 4;
        } else if (c == u'A' && matchesAt(s, i, u"A/P", Qt::CaseInsensitive)) {
            push(DateTok::APUpper);
            sec.twelveHours = true;
            i += 2;
        } else if (c == u'a' && matchesAt(s, i, u"a/p", Qt::CaseInsensitive)) {
            push(DateTok::APLower);
            sec.twelveHours = true;
            i += 2;
        } else if (l == u'c') {
            push(DateTok::General);
        } else if (l == u'd') {
            int n = run(i, l, 6);
            push(DateTok::Day, n);
            i += n - 1;
            seenHours = false;  // "mm" after a day is a month again
        } else if (l == u'h') {
            int n = run(i, l, 2);
            push(DateTok::Hour, n);
            i += n - 1;
            seenHours = true;
        } else if (l == u'm') {
            int n = run(i, l, 4);
            // Just "m" and "mm" can be minutes; three or four letters name a month wherever they
            // stand.
            if (n <= 2 && seenHours && !wroteMinutes) {
                push(DateTok::Minute, n);
                wroteMinutes = true;
            } else {
                push(DateTok::Month, n);
            }
            i += n - 1;
        } else if (l == u'n') {
            int n = run(i, l, 2);
            push(DateTok::Minute, n);
            i += n - 1;
        } else if (l == u'q') {
            push(DateTok::Quarter);
        } else if (l == u's') {
            int n = run(i, l, 2);
            push(DateTok::Second, n);
            i += n - 1;
        } else if (l == u't' && matchesAt(s, i, u"ttttt", Qt::CaseInsensitive)) {
            push(DateTok::LongTime);
            i += 4;
        } else if (l == u'w') {
            int n = run(i, l, 2);
            push(n == 2 ? DateTok::Week : DateTok::WeekDay);
            i += n - 1;
        } else if (l == u'y') {
            int n = run(i, l, 4);
            if (n == 3)
                n = 2;  // "yyy" is "yy" followed by "y"
            // A single "y" is the day of the year, not a year.
            push(n == 4 ? DateTok::Year4 : n == 2 ? DateTok::Year2 : DateTok::DayOfYear);
            i += n - 1;
        } else {
            addLiteral(sec.toks, QString(c));
        }
    }
    return sec;
}

// "<", ">" and "!" set flags for the whole section and leave no token, so their position in it
// does not matter.
TextSection compileText(const QString& s)
{
    TextSection sec;
    for (int i = 0; i < s.size(); ++i) {
        if (literalAt(s, i, sec.toks))
            continue;
        QChar c = s[i];
        if (c == u'@' || c == u'&') {
            sec.toks.push_back({c == u'@' ? TextSection::Tok::At : TextSection::Tok::Amp, {}});
            ++sec.placeholders;
        } else if (c == u'<') {
            // Whichever of "<" and ">" comes first wins; the other is then ignored.
            if (!sec.upper)
                sec.lower = true;
        } else if (c == u'>') {
            if (!sec.lower)
                sec.upper = true;
        } else if (c == u'!') {
            sec.fromLeft = true;
        } else {
            addLiteral(sec.toks, QString(c));
        }
    }
    return sec;
}

std::shared_ptr<const Compiled> compile(const QString& pattern, Art art, Benannt benannt)
{
    auto c = std::make_shared<Compiled>();
    QStringList sections = splitSections(pattern);
    // Four sections have a meaning at most: for numbers the positive, negative and zero value and
    // Null.
    while (sections.size() > 4)
        sections.removeLast();
    c->art = art;
    c->benannt = benannt;
    for (const QString& s : sections) {
        // Empty sections are compiled too, so that the indexes of leer and of the section lists
        // stay in step.
        c->leer.push_back(s.isEmpty());
        switch (art) {
        case Art::Zahl: c->zahl.push_back(compileNumber(s)); break;
        case Art::Datum: c->datum.push_back(compileDate(s)); break;
        case Art::Text: c->text.push_back(compileText(s)); break;
        }
    }
    return c;
}

struct NamedFormat {
    const char16_t* name;
    Art art;
    Benannt benannt;
    const char16_t* pattern;
};

// Matched against the whole pattern before its letters are read, as "Short Date" would otherwise
// be taken apart into hours, days and text. Rows with an empty pattern are answered in Format()
// from benannt. "Currency" writes its minus as a literal in the second section.
const NamedFormat kNamed[] = {
    {u"General Number", Art::Zahl, Benannt::AllgemeineZahl, u""},
    {u"Currency", Art::Zahl, Benannt::Keins, u"#,##0.00 €;-#,##0.00 €"},
    {u"Fixed", Art::Zahl, Benannt::Keins, u"0.00"},
    {u"Standard", Art::Zahl, Benannt::Keins, u"#,##0.00"},
    {u"Percent", Art::Zahl, Benannt::Keins, u"0.00%"},
    {u"Scientific", Art::Zahl, Benannt::Keins, u"0.00E+00"},
    {u"Yes/No", Art::Zahl, Benannt::JaNein, u""},
    {u"True/False", Art::Zahl, Benannt::WahrFalsch, u""},
    {u"On/Off", Art::Zahl, Benannt::EinAus, u""},
    {u"General Date", Art::Datum, Benannt::Keins, u"c"},
    {u"Long Date", Art::Datum, Benannt::Keins, u"dddd, d. mmmm yyyy"},
    {u"Medium Date", Art::Datum, Benannt::Keins, u"dd-mmm-yy"},
    {u"Short Date", Art::Datum, Benannt::Keins, u"dd.mm.yyyy"},
    {u"Long Time", Art::Datum, Benannt::Keins, u"hh:nn:ss"},
    {u"Medium Time", Art::Datum, Benannt::Keins, u"hh:nn AM/PM"},
    {u"Short Time", Art::Datum, Benannt::Keins, u"hh:nn"},
};

// The cache tells upper from lower case while the names do not, so "Fixed" and "fixed" get an
// entry each. The shared_ptr keeps a compiled pattern alive for its caller even if the cache is
// emptied in the meantime.
std::shared_ptr<const Compiled> compiled(const QString& pattern)
{
    // One cache per thread, so no lock is needed.
    thread_local QHash<QString, std::shared_ptr<const Compiled>> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it.value();
    std::shared_ptr<const Compiled> c;
    for (const auto& n : kNamed) {
        if (pattern.compare(QStringView(n.name), Qt::CaseInsensitive) == 0) {
            c = compile(QString::fromUtf16(n.pattern), n.art, n.benannt);
            break;
        }
    }
    if (!c)
        c = compile(pattern, detectArt(splitSections(pattern)), Benannt::Keins);
    // Bounds the memory taken by patterns put together at run time: beyond 512 entries the cache
    // starts afresh.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(pattern, c);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString formatNumber(const NumSection& sec, Dec v, bool neg, bool autoSign)
{
    // v is the magnitude and neg its sign. Percent and scale just move exp, which is exact: 0.125
    // with "%" becomes 12.5. Zero is left out to keep its exp at 0.
    if (!v.isZero()) {
        if (sec.percent)
            v.exp += 2;
        v.exp -= 3 * sec.scale;
    }
    int e = 0;
    if (sec.sci) {
        if (!v.isZero()) {
            // Chosen so that nInt digits stand before the decimal sign. 12345 under "0.00E+00"
            // gives e = 0 + 5 - 1 = 4; the value becomes 1.2345, rounds to 1.23 and is shown as
            // "1,23E+04".
            e = v.exp + int(v.digits.size()) - sec.nInt;
            v.exp -= e;
            v.roundToDecimals(sec.nFrac);
            if (int(v.wholeDigits().size()) > sec.nInt) {  // 9.99 became 10.0
                ++e;
                // 9.996 under "0.00E+00" was rounded to 10; moving it one place gives 1 and the
                // exponent 1, shown as "1,00E+01".
                --v.exp;
                v.roundToDecimals(sec.nFrac);
            }
        }
    } else {
        v.roundToDecimals(sec.nFrac);
    }
    std::string whole = v.wholeDigits();
    if (int(whole.size()) < sec.minInt)
        whole.insert(0, size_t(sec.minInt) - whole.size(), '0');
    std::string frac = v.decimals(sec.nFrac);
    // Drops zeros behind the last "0" placeholder: 1.5 under "0.0##" starts as "500" and keeps
    // "5".
    while (int(frac.size()) > sec.minFrac && frac.back() == '0')
        frac.pop_back();

    const int L = int(whole.size());
    QString out;
    out.reserve(L + int(frac.size()) + 8 + L / 3);
    bool signDone = !(neg && autoSign);
    // Called wherever digits may begin; the first call writes the minus and the later ones do
    // nothing. Literals in front therefore stay ahead of it: -5 under "Saldo 0" is "Saldo -5".
    auto sign = [&] {
        if (!signDone) {
            out += u'-';
            signDone = true;
        }
    };
    // Groups by the digits still to come, not by where the comma stood, so "#,##0" writes 1234567
    // as "1.234.567".
    auto digit = [&](int k) {
        out += QChar(char16_t(whole[size_t(k)]));
        int rest = L - 1 - k;
        if (sec.grouping && rest > 0 && rest % 3 == 0)
            out += u'.';
    };
    // p counts the whole-number placeholders passed so far, q the decimal ones.
    int p = 0;
    size_t q = 0;
    for (const NumTok& t : sec.toks) {
        switch (t.kind) {
        case NumTok::Lit:
            out += t.text;
            break;
        case NumTok::Int0:
        case NumTok::IntH:
            sign();
            // With more digits than placeholders the first placeholder writes the surplus as well,
            // so no digit is lost. 12345 under "##0" has L = 5 and nInt = 3: p = 0 writes digits 0
            // to 2, p = 1 digit 3 and p = 2 digit 4.
            if (L >= sec.nInt) {
                if (p == 0)
                    for (int k = 0; k <= L - sec.nInt; ++k)
                        digit(k);
                else
                    digit(L - sec.nInt + p);
            } else if (p >= sec.nInt - L) {
                // With fewer digits the first nInt - L placeholders stay silent and the digits sit
                // at the right: 7 under "##0" is written at p = 2.
                digit(p - (sec.nInt - L));
            }
            ++p;
            break;
        case NumTok::Point:
            sign();
            // Without a whole-number placeholder the decimal sign has to bring the whole digits:
            // 12.5 under ".00" is "12,50".
            if (sec.nInt == 0)
                for (int k = 0; k < L; ++k)
                    digit(k);
            out += u',';
            break;
        case NumTok::Frac0:
        case NumTok::FracH:
            // frac may be shorter than the placeholders once zeros were dropped. The decimal sign
            // is written regardless, so 3 under "0.##" is "3,".
            if (q < frac.size())
                out += QChar(char16_t(frac[q]));
            ++q;
            break;
        case NumTok::Exp: {
            out += t.upper ? u'E' : u'e';
            // With "E-" a positive exponent goes without a sign; a negative one shows it in either
            // form.
            if (e < 0)
                out += u'-';
            else if (t.plus)
                out += u'+';
            QString ed = QString::number(std::abs(e));
            if (ed.size() < t.expDigits)
                out += QString(t.expDigits - ed.size(), u'0');
            out += ed;
            break;
        }
        // compileNumber() leaves no such token; the case completes the switch.
        case NumTok::Comma:
            break;
        }
    }
    return out;
}

// Chooses the section by the sign of the unrounded value. A negative section of its own gets no
// automatic minus: -5 is "(5)" under "0;(0)". If it is missing or empty the first section serves
// with a minus in front: -5 under "0.00" is "-5,00".
QString formatNumeric(const Compiled& c, const Dec& v)
{
    Dec a = v;
    a.neg = false;
    if (v.neg && !v.isZero()) {
        if (c.has(1))
            return formatNumber(c.zahl[1], a, true, false);
        return formatNumber(c.zahl[0], a, true, true);
    }
    if (v.isZero() && c.has(2))
        return formatNumber(c.zahl[2], a, false, false);
    return formatNumber(c.zahl[0], a, false, false);
}

// The number a value stands for; nullopt when it is none (Null, a text that is no number).
std::optional<Dec> numberOf(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Empty: return Dec{};
    case Variant::Type::Null: return std::nullopt;
    // True counts as -1, so it takes the negative section of a pattern.
    case Variant::Type::Boolean: return decFromInt(value.toBool() ? -1 : 0);
    case Variant::Type::Integer:
    case Variant::Type::Long: return decFromInt(value.toLong());
    // Brought back to float, so that the digits are those of the Single and not of its widened
    // double.
    case Variant::Type::Single: return decFromFloat(float(value.toDouble()));
    case Variant::Type::Double: return decFromDouble(value.toDouble());
    case Variant::Type::Currency: {
        // raw() counts ten-thousandths, so the amount is taken over exactly: 12.5 is 125000, read
        // as "125" with exp 3, and exp -1 after the shift.
        Dec d = decFromInt(value.toCurrency().raw());
        d.exp -= 4;
        d.normalize();
        return d;
    }
    case Variant::Type::Date: {
        // Whole seconds: the serial day number is seconds / 86400, shown as its double.
        return decFromDouble(value.toDate().toSerial());
    }
    case Variant::Type::String:
        // A text beyond the range of every number ("1e3100") is no number: it would otherwise
        // come out with thousands of digits.
        if (auto d = DezimalAusText(value.stringRef()); d && d->exp10 <= 308)
            return decFromDecimal(*d);
        // Format() then shows the text unchanged.
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Dates

void twoDigits(QString& out, int v)
{
    // Writes tens and units only; v must not be negative, and higher digits are lost.
    out += QChar(char16_t(u'0' + v / 10 % 10));
    out += QChar(char16_t(u'0' + v % 10));
}

// Declared ahead because formatWith() and formatDate() call each other.
QString formatDate(const DateSection& sec, const Date& d, int fd, int fw);

// Used for tokens that stand for a whole pattern. The patterns passed in contain no such token
// themselves, so the calls nest one level deep.
QString formatWith(const QString& pattern, const Date& d, int fd, int fw)
{
    return formatDate(compileDate(pattern), d, fd, fw);
}

// fd and fw affect just the weekday number and the calendar week; the names of the days do not
// depend on them.
QString formatDate(const DateSection& sec, const Date& d, int fd, int fw)
{
    QString out;
    out.reserve(16);
    int hour = d.hour();
    for (const DateTok& t : sec.toks) {
        switch (t.kind) {
        case DateTok::Lit: out += t.text; break;
        case DateTok::DateSep: out += u'.'; break;
        case DateTok::TimeSep: out += u':'; break;
        case DateTok::Day:
            switch (t.count) {
            case 1: out += QString::number(d.day()); break;
            case 2: twoDigits(out, d.day()); break;
            case 3: out += QString::fromUtf16(kTageKurz[d.weekday() - 1]); break;
            case 4: out += QString::fromUtf16(kTage[d.weekday() - 1]); break;
            case 5: out += formatWith(QStringLiteral("dd.mm.yyyy"), d, fd, fw); break;
            default: out += formatWith(QStringLiteral("dddd, d. mmmm yyyy"), d, fd, fw); break;
            }
            break;
        case DateTok::WeekDay: {
            // 0 stands for Monday (2), the default KalenderwocheNach() uses too. Sunday (1) then
            // gives (1 - 2 + 7) % 7 + 1 = 7.
            int first = fd == 0 ? 2 : fd;
            out += QString::number((d.weekday() - first + 7) % 7 + 1);
            break;
        }
        case DateTok::Week: out += QString::number(KalenderwocheNach(d, fd, fw)); break;
        case DateTok::Month:
            switch (t.count) {
            case 1: out += QString::number(d.month()); break;
            case 2: twoDigits(out, d.month()); break;
            case 3: out += QString::fromUtf16(kMonateKurz[d.month() - 1]); break;
            default: out += QString::fromUtf16(kMonate[d.month() - 1]); break;
            }
            break;
        case DateTok::Minute:
            if (t.count == 2)
                twoDigits(out, d.minute());
            else
                out += QString::number(d.minute());
            break;
        case DateTok::Second:
            if (t.count == 2)
                twoDigits(out, d.second());
            else
                out += QString::number(d.second());
            break;
        case DateTok::Hour: {
            int h = hour;
            if (sec.twelveHours) {
                // Midnight and noon both read 12, and 13 reads 1. h is a copy, as the AM/PM marks
                // still need the full hour.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            if (t.count == 2)
                twoDigits(out, h);
            else
                out += QString::number(h);
            break;
        }
        case DateTok::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
        case DateTok::DayOfYear:
            // Subtracting day numbers takes leap years into account; 1 January gives 1.
            out += QString::number(d.dateOnly().dayNumber()
                                   - Date::fromYmd(d.year(), 1, 1).dayNumber() + 1);
            break;
        case DateTok::Year2: twoDigits(out, d.year() % 100); break;
        case DateTok::Year4: out += QString::number(d.year()); break;
        case DateTok::LongTime: out += formatWith(QStringLiteral("hh:nn:ss"), d, fd, fw); break;
        case DateTok::General: out += Variant(d).toString(); break;
        case DateTok::AmPmUpper:
        case DateTok::AmPmSys: out += hour < 12 ? u"AM" : u"PM"; break;
        case DateTok::AmPmLower: out += hour < 12 ? u"am" : u"pm"; break;
        case DateTok::APUpper: out += hour < 12 ? u'A' : u'P'; break;
        case DateTok::APLower: out += hour < 12 ? u'a' : u'p'; break;
        }
    }
    return out;
}

// The date a value stands for; nullopt when it is none or out of the date range (years 100 to
// 9999).
std::optional<Date> dateOf(const Variant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.isDate())
        return value.toDate();
    // A text is tried as a date first; one that is none may still be a serial day number.
    if (value.isString()) {
        if (auto d = Date::parseGerman(value.stringRef()))
            return d;
    }
    double serial = 0;
    if (value.isString()) {
        auto z = ZahlAusText(value.stringRef());
        if (!z)
            return std::nullopt;
        serial = *z;
    } else {
        bool ok = true;
        serial = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // NaN passes both comparisons, hence the test for finite values. The upper limit is exclusive
    // because the fraction is the time of day: 2958465.5 is still noon on the last day of 9999.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        return std::nullopt;
    return Date::fromSerial(serial);
}

// ---------------------------------------------------------------------------------------------
// Texts

QString formatText(const TextSection& sec, QString s)
{
    // Done before the length is taken, as upper case can lengthen a text ("ß" becomes "SS").
    if (sec.upper)
        s = s.toUpper();
    else if (sec.lower)
        s = s.toLower();
    const int P = sec.placeholders;
    const int len = int(s.size());
    // Which placeholder gets which character: blanks (or nothing) fill in front, or behind with "!".
    int fill = std::max(P - len, 0);
    int next = 0;  // next character of s
    int ph = 0;    // placeholder index
    QString out;
    out.reserve(len + P + 8);
    for (const auto& t : sec.toks) {
        if (t.kind == TextSection::Tok::Lit) {
            out += t.text;
            continue;
        }
        // "@@@@" with "ab" has fill = 2: placeholders 0 and 1 are empty and the result is "  ab".
        // With "!" placeholders 2 and 3 are the empty ones, giving "ab  ".
        bool empty = sec.fromLeft ? ph >= len : ph < fill;
        if (empty) {
            if (t.kind == TextSection::Tok::At)
                out += u' ';
        } else if (next < len) {
            out += s[next++];
        }
        ++ph;
    }
    // A text longer than its placeholders is not cut; the rest follows the last token. This is
    // also how ">" alone, with no placeholder, passes on the whole text in upper case.
    if (next < len)
        out += QStringView(s).mid(next);
    return out;
}

QString plainText(const Variant& value)
{
    return value.toString();
}

} // namespace

// monat counts from 1; a number outside 1 to 12 gives an empty text instead of reading past the
// table.
QString Monatsname(int monat, bool abgekürzt)
{
    if (monat < 1 || monat > 12)
        return {};
    return QString::fromUtf16(abgekürzt ? kMonateKurz[monat - 1] : kMonate[monat - 1]);
}

// 1 is Sunday, whatever day a week is set to begin with; a number outside 1 to 7 gives an empty
// text.
QString Wochentagsname(int wochentag, bool abgekürzt)
{
    if (wochentag < 1 || wochentag > 7)
        return {};
    return QString::fromUtf16(abgekürzt ? kTageKurz[wochentag - 1] : kTage[wochentag - 1]);
}

// Finds the first day of week 1 and counts whole weeks from there. Arguments out of range fall
// back to 2, meaning weeks from Monday and a first week with at least four days in the new year,
// which is the ISO week. ersteWoche 1 takes the week holding 1 January, 3 the first full week.
int KalenderwocheNach(const Date& datum, int ersterWochentag, int ersteWoche)
{
    const int fd = ersterWochentag < 1 || ersterWochentag > 7 ? 2 : ersterWochentag;
    const int fw = ersteWoche < 1 || ersteWoche > 3 ? 2 : ersteWoche;
    auto week1Start = [&](int year) -> int64_t {
        Date jan1 = Date::fromYmd(year, 1, 1);
        int off = (jan1.weekday() - fd + 7) % 7;  // days since the week began
        int64_t start = jan1.dayNumber() - off;
        switch (fw) {
        // 7 - off days of that week lie in the new year. With Monday first, 1 January on a
        // Thursday has off = 3 and four days, so week 1 begins there; on a Friday it begins seven
        // days later.
        case 2: return 7 - off >= 4 ? start : start + 7;
        case 3: return off == 0 ? start : start + 7;
        default: return start;
        }
    };
    const int year = datum.year();
    const int64_t day = datum.dayNumber();
    int64_t start = week1Start(year);
    // Days before week 1 belong to the last week of the year before: by the defaults 1 January
    // 2021, a Friday, is in week 53.
    if (day < start) {
        start = week1Start(year - 1);
    } else if (fw != 1) {
        // The last days of December may already be in week 1 of the next year: by the defaults 31
        // December 2024, a Tuesday, gives 1. With fw 1 this step is left out, and such days count
        // on to 53 or 54.
        int64_t nextStart = week1Start(year + 1);
        if (day >= nextStart)
            start = nextStart;
    }
    return int((day - start) / 7 + 1);
}

// Named results are settled first, then the pattern's kind decides. Under a pattern Null gives an
// empty text unless a section is there for it: the fourth for numbers and dates, the second for
// texts.
QString Format(const Variant& value, const QString& pattern, int ersterWochentag, int ersteWoche)
{
    if (pattern.isEmpty())
        return plainText(value);
    // cp must live as long as c, which refers into it.
    auto cp = compiled(pattern);
    const Compiled& c = *cp;

    if (c.benannt != Benannt::Keins) {
        if (value.isNull())
            return {};
        if (c.benannt == Benannt::AllgemeineZahl) {
            // A date shows its serial day number here. A text that reads as a number is rewritten
            // in the form of DoubleText(), any other text stays as it is.
            if (value.isDate())
                return DoubleText(value.toDate().toSerial());
            if (value.isString()) {
                auto d = ZahlAusText(value.stringRef());
                return d ? DoubleText(*d) : value.stringRef();
            }
            return plainText(value);
        }
        auto n = numberOf(value);
        if (!n)
            return plainText(value);
        // Anything but zero is true: -1 and 0.5 both give "Ja".
        bool wahr = !n->isZero();
        switch (c.benannt) {
        case Benannt::JaNein: return wahr ? QStringLiteral("Ja") : QStringLiteral("Nein");
        case Benannt::WahrFalsch: return wahr ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
        default: return wahr ? QStringLiteral("Ein") : QStringLiteral("Aus");
        }
    }

    switch (c.art) {
    case Art::Zahl: {
        if (value.isNull()) {
            if (c.has(3))
                return formatNumber(c.zahl[3], Dec{}, false, false);
            return {};
        }
        auto n = numberOf(value);
        if (!n)
            return plainText(value);
        return formatNumeric(c, *n);
    }
    case Art::Datum: {
        if (value.isNull()) {
            // Meant for literals; date letters in this section are filled from a default Date.
            if (c.has(3))
                return formatDate(c.datum[3], Date(), ersterWochentag, ersteWoche);
            return {};
        }
        auto d = dateOf(value);
        if (!d)
            return plainText(value);
        // Dates have no sign, so a value that is not Null uses the first section alone.
        return formatDate(c.datum[0], *d, ersterWochentag, ersteWoche);
    }
    case Art::Text: {
        QString s = plainText(value);
        if (value.isNull() && !c.has(1))
            return {};
        // The second section serves Null and the empty text alike. Without it an empty text still
        // runs through the first, where "@@" writes two blanks.
        if ((value.isNullOrEmpty() || s.isEmpty()) && c.has(1))
            return formatText(c.text[1], s);
        return formatText(c.text[0], s);
    }
    }
    return {};
}
