#include "base/Variant.h"

#include "base/Eingabezahl.h"
#include "base/Laufzeitfehler.h"

#include <cmath>
#include <limits>

// Beyond 32 bits the value becomes a Double, which holds every whole number exactly only up to
// 2^53.
Variant Variant::fromInt64(int64_t i)
{
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        return Variant(int32_t(i));
    return Variant(double(i));
}

bool Variant::isNumber() const
{
    switch (type_) {
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
        return true;
    default:
        return false;
    }
}

bool Variant::isNumeric() const
{
    if (isNumber() || type_ == Type::Boolean || type_ == Type::Empty)
        return true;
    if (type_ == Type::String) {
        bool ok = false;
        toDouble(&ok);
        return ok;
    }
    return false;
}

bool Variant::isDateLike() const
{
    if (type_ == Type::Date)
        return true;
    if (type_ == Type::String)
        return Date::parseGerman(stringRef()).has_value();
    return false;
}

double RoundHalfEven(double d)
{
    return std::nearbyint(d);  // default rounding mode: to nearest, ties to even
}

namespace {

void setOk(bool* ok, bool v)
{
    if (ok)
        *ok = v;
}

} // namespace

bool Variant::toBool(bool* ok) const
{
    setOk(ok, true);
    switch (type_) {
    case Type::Empty:
        return false;
    case Type::Boolean:
        return std::get<bool>(v_);
    case Type::String: {
        QString s = stringRef().trimmed();
        if (s.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0
            || s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QStringLiteral("Falsch"), Qt::CaseInsensitive) == 0
            || s.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
        // Only a text that is none of the four words is read as a number.
        bool numOk = false;
        double d = toDouble(&numOk);
        if (!numOk) {
            setOk(ok, false);
            return false;
        }
        return d != 0;
    }
    case Type::Null:
        setOk(ok, false);
        return false;
    case Type::Currency:
        return !std::get<Currency>(v_).isZero();
    case Type::Date:
        return std::get<Date>(v_).seconds() != 0;
    default:
        return toDouble() != 0;
    }
}

double Variant::toDouble(bool* ok) const
{
    setOk(ok, true);
    switch (type_) {
    case Type::Empty:
        return 0;
    case Type::Null:
        setOk(ok, false);
        return 0;
    case Type::Boolean:
        // True is -1, so a Boolean converted to a Long or an amount is -1 too.
        return std::get<bool>(v_) ? -1 : 0;
    case Type::Integer:
        return std::get<int16_t>(v_);
    case Type::Long:
        return std::get<int32_t>(v_);
    case Type::Single:
        return std::get<float>(v_);
    case Type::Double:
        return std::get<double>(v_);
    case Type::Currency:
        return std::get<Currency>(v_).toDouble();
    case Type::Date:
        return std::get<Date>(v_).toSerial();
    case Type::String: {
        auto d = GetippteZahl(stringRef());
        if (!d) {
            setOk(ok, false);
            return 0;
        }
        return *d;
    }
    }
    return 0;
}

// Amounts are rounded on their integer count, where a half is exact; all other types are rounded
// as doubles.
int32_t Variant::toLong(bool* ok) const
{
    bool numOk = true;
    double d = type_ == Type::Currency ? 0 : toDouble(&numOk);
    if (type_ == Type::Currency) {
        Currency c = std::get<Currency>(v_);
        // Halves to even on the exact value.
        int64_t raw = c.raw();
        // Division truncates towards zero and r takes the sign of raw, hence a branch for each
        // sign. With a Scale of 10000, raw 25000 gives q 2 and r 5000, a half beside an even q, so
        // 2 stays; 35000 gives 4 and -35000 gives -4.
        int64_t q = raw / Currency::Scale, r = raw % Currency::Scale;
        if (r * 2 > Currency::Scale || (r * 2 == Currency::Scale && (q % 2 != 0)))
            ++q;
        else if (r * 2 < -Currency::Scale || (r * 2 == -Currency::Scale && (q % 2 != 0)))
            --q;
        d = double(q);
    }
    // Rounding comes before the range check: 2147483647,4 still fits, while 2147483647,5 rounds to
    // 2147483648 and fails.
    d = RoundHalfEven(d);
    if (!numOk || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    return int32_t(d);
}

int16_t Variant::toInt16(bool* ok) const
{
    bool lok = true;
    // Rounding is left to toLong, so 32767,5 becomes the even 32768 and fails below.
    int32_t l = toLong(&lok);
    if (!lok || l < std::numeric_limits<int16_t>::min() || l > std::numeric_limits<int16_t>::max()) {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    return int16_t(l);
}

Currency Variant::toCurrency(bool* ok) const
{
    setOk(ok, true);
    switch (type_) {
    case Type::Currency:
        return std::get<Currency>(v_);
    case Type::Integer:
        return Currency::fromUnits(std::get<int16_t>(v_));
    case Type::Long:
        return Currency::fromUnits(std::get<int32_t>(v_));
    case Type::Empty:
        return {};
    case Type::Null:
        setOk(ok, false);
        return {};
    case Type::String: {
        if (auto c = Currency::parseGerman(stringRef()))
            return *c;
        setOk(ok, false);
        return {};
    }
    default: {
        bool dok = true;
        double d = toDouble(&dok);
        // An amount counts ten-thousandths in 64 bits, which ends near 9.22e14; this limit lies
        // just below, so the scaled value still fits.
        if (!dok || std::abs(d) > 9.2e14) {
            setOk(ok, false);
            return {};
        }
        return Currency::fromDouble(d);
    }
    }
}

Date Variant::toDate(bool* ok) const
{
    setOk(ok, true);
    switch (type_) {
    case Type::Date:
        return std::get<Date>(v_);
    case Type::String:
        if (auto d = Date::parseGerman(stringRef()))
            return *d;
        setOk(ok, false);
        return {};
    case Type::Null:
        setOk(ok, false);
        return {};
    default: {
        bool dok = true;
        // The upper bound below is exclusive, so a time on 31.12.9999 (day 2958465) still passes.
        // The negated test also refuses NaN, for which both comparisons are false.
        double d = toDouble(&dok);
        // CDate knows the days of the years 100 to 9999 only; beyond them it overflows.
        if (dok && !(d >= -657434.0 && d < 2958466.0))
            dok = false;
        setOk(ok, dok);
        return dok ? Date::fromSerial(d) : Date{};
    }
    }
}

QString DoubleText(double d)
{
    // Also catches negative zero, which would otherwise keep its sign.
    if (d == 0)
        return QStringLiteral("0");
    QString s = QString::number(d, 'g', 15);
    int e = s.indexOf(u'e');
    // Qt writes exponents as 1e+20 or 1e-05; this turns them into 1E+20 and 1E-5, leaving at least
    // one exponent digit.
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith(u'-');
        if (exp.startsWith(u'+') || exp.startsWith(u'-'))
            exp = exp.mid(1);
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp = exp.mid(1);
        s = mant + (neg ? QStringLiteral("E-") : QStringLiteral("E+")) + exp;
    }
    s.replace(u'.', u',');
    return s;
}

QString CurrencyText(Currency c)
{
    QString s = c.toPlainString();
    s.replace(u'.', u',');
    return s;
}

QString Variant::toString(bool* ok) const
{
    setOk(ok, true);
    switch (type_) {
    case Type::Empty:
        return {};
    case Type::Null:
        setOk(ok, false);
        return {};
    case Type::Boolean:
        return std::get<bool>(v_) ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case Type::Integer:
        return QString::number(std::get<int16_t>(v_));
    case Type::Long:
        return QString::number(std::get<int32_t>(v_));
    case Type::Single: {
        // Seven digits suit the precision of a Single; with 15, a stored 0,1 would show as
        // 0,100000001490116.
        QString s = QString::number(double(std::get<float>(v_)), 'g', 7);
        s.replace(u'.', u',');
        return s;
    }
    case Type::Double:
        return DoubleText(std::get<double>(v_));
    case Type::Currency:
        return CurrencyText(std::get<Currency>(v_));
    case Type::Date: {
        Date d = std::get<Date>(v_);
        // Day zero with a time is a pure time of day and prints like 08:05:00, without a date.
        if (d.dateOnly().seconds() == 0 && d.hasTime())
            return QStringLiteral("%1:%2:%3")
                .arg(d.hour(), 2, 10, QChar(u'0'))
                .arg(d.minute(), 2, 10, QChar(u'0'))
                .arg(d.second(), 2, 10, QChar(u'0'));
        return d.toGerman();
    }
    case Type::String:
        return stringRef();
    }
    return {};
}

// The type must be compared too: Empty and Null both hold monostate and would otherwise be equal.
// Integer 1 and Long 1 differ.
bool operator==(const Variant& a, const Variant& b)
{
    return a.type_ == b.type_ && a.v_ == b.v_;
}

QString Variant::typeName(Type t)
{
    switch (t) {
    case Type::Empty: return QStringLiteral("Empty");
    case Type::Null: return QStringLiteral("Null");
    case Type::Boolean: return QStringLiteral("Boolean");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Long: return QStringLiteral("Long");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Date: return QStringLiteral("Date");
    case Type::String: return QStringLiteral("String");
    }
    return {};
}

namespace {

// Collects the characters Val reads (blanks removed) and returns them in "." notation.
QString valText(const QString& text, bool& hexOrOct, int64_t& hexValue)
{
    // Blanks go first, so "1 234" reads as 1234.
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    hexOrOct = false;
    hexValue = 0;
    // A prefixed number is returned in hexValue with an empty text, so callers must test hexOrOct
    // first. "&H1F" gives 1 * 16 + 15 = 31, "&H" alone 0.
    if (s.size() >= 2 && s[0] == u'&' && (s[1].toUpper() == u'H' || s[1].toUpper() == u'O')) {
        int base = s[1].toUpper() == u'H' ? 16 : 8;
        hexOrOct = true;
        for (int i = 2; i < s.size(); ++i) {
            int dgt = s[i].isDigit() ? s[i].unicode() - '0'
                      : (base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F')
                          ? s[i].toUpper().unicode() - 'A' + 10
                          : -1;
            // "&O18" stops at the 8 and gives 1. Digits of other scripts pass isDigit but yield
            // values above the base, so they stop here too.
            if (dgt < 0 || dgt >= base)
                break;
            if (__builtin_mul_overflow(hexValue, int64_t(base), &hexValue)
                || __builtin_add_overflow(hexValue, int64_t(dgt), &hexValue))
                UeberlaufAusloesen();
        }
        return {};
    }
    int i = 0;
    QString out;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        out += s[i++];
    bool digits = false, point = false;
    // A second point or a comma ends the number: "1.2.3" gives 1.2 and "1,5" gives 1.
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            out += c;
            digits = true;
        } else if (c == u'.' && !point) {
            out += c;
            point = true;
        } else {
            break;
        }
    }
    // Without a digit, as in "-.", the result is a readable 0 instead of a malformed number.
    if (!digits)
        return QStringLiteral("0");
    // E or D opens an exponent that counts only if a digit follows: "2D3" becomes 2e3, while "5
    // Euro" stays 5.
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        int j = i + 1;
        QString e = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            e += s[j++];
        int ed = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            e += s[j++];
            ++ed;
        }
        if (ed > 0)
            out += e;
    }
    return out;
}

} // namespace

double Val(const QString& text)
{
    bool hex;
    int64_t hv;
    QString t = valText(text, hex, hv);
    if (hex)
        return double(hv);
    bool ok = false;
    double d = t.toDouble(&ok);
    // A number too large for a double, such as "1E999", gives 0 here, where ValCurrency throws.
    return ok && std::isfinite(d) ? d : 0;
}

// Hands the digits straight to the amount parser instead of going through Val, which would bring
// in binary rounding.
Currency ValCurrency(const QString& text)
{
    bool hex;
    int64_t hv;
    QString t = valText(text, hex, hv);
    if (hex)
        return Currency::fromUnits(hv);
    // valText gives a well-formed number, so only a value beyond the amount type is refused here.
    auto c = Currency::parseDot(t);
    if (!c)
        UeberlaufAusloesen();
    return *c;
}
