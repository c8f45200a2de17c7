#pragma once
// Variant: the tagged value that fields, settings and helpers pass around. Null (a field without
// value) and Empty (never set) are kept apart. Conversions follow the program's rules under a
// German locale (CStr(1.5) = "1,5", CStr(True) = "Wahr").
#include <cstdint>
#include <optional>
#include <variant>
#include <QString>

#include "base/Currency.h"
#include "base/Date.h"

class Variant {
public:
    enum class Type { Empty, Null, Boolean, Integer, Long, Single, Double, Currency, Date, String };

    Variant() = default;  // Empty
    static Variant null() { Variant v; v.type_ = Type::Null; return v; }
    Variant(bool b) : type_(Type::Boolean), v_(b) {}
    Variant(int16_t i) : type_(Type::Integer), v_(i) {}
    Variant(int32_t i) : type_(Type::Long), v_(i) {}
    Variant(float f) : type_(Type::Single), v_(f) {}
    Variant(double d) : type_(Type::Double), v_(d) {}
    Variant(Currency c) : type_(Type::Currency), v_(c) {}
    Variant(Date d) : type_(Type::Date), v_(d) {}
    Variant(const QString& s) : type_(Type::String), v_(s) {}
    Variant(const char* s) : type_(Type::String), v_(QString::fromUtf8(s)) {}
    Variant(const char16_t* s) : type_(Type::String), v_(QString::fromUtf16(s)) {}
    // 64-bit values are kept as Long when they fit, else as Double.
    static Variant fromInt64(int64_t i);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNullOrEmpty() const { return isNull() || isEmpty(); }
    bool isString() const { return type_ == Type::String; }
    bool isDate() const { return type_ == Type::Date; }
    bool isBool() const { return type_ == Type::Boolean; }
    // Integer, Long, Single, Double or Currency.
    bool isNumber() const;
    // IsNumeric: a number, a Boolean, Empty, or a text that reads as a number (German first, read
    // as a typed number is: GetippteZahl, base/Eingabezahl.h; "150.75" is 150,75, "1.234" 1234).
    bool isNumeric() const;
    // IsDate: a date, or a text that reads as a date.
    bool isDateLike() const;

    // Conversions. `ok` (when given) is set false where the dialect raises a type mismatch
    // (Null, a text that is no number); the result is then 0 / false / the empty text.
    bool toBool(bool* ok = nullptr) const;
    int16_t toInt16(bool* ok = nullptr) const;   // CInt: halves to even, overflow → !ok
    int32_t toLong(bool* ok = nullptr) const;    // CLng: halves to even, overflow → !ok
    double toDouble(bool* ok = nullptr) const;   // CDbl
    Currency toCurrency(bool* ok = nullptr) const;  // CCur: four decimals, halves away from zero
    Date toDate(bool* ok = nullptr) const;       // CDate
    QString toString(bool* ok = nullptr) const;  // CStr; Empty gives ""

    // Raw access for code that has checked the type.
    const QString& stringRef() const { return std::get<QString>(v_); }

    // Same type and same value (Null equals Null here; this is identity, not SQL comparison).
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

    static QString typeName(Type t);

private:
    Type type_ = Type::Empty;
    std::variant<std::monostate, bool, int16_t, int32_t, float, double, Currency, Date, QString> v_;
};

// Numeric value of a text as the dialect's Val reads it: blanks anywhere are ignored, the number
// is read from the start up to the first character that does not belong to it, "." is the decimal
// point, "&H"/"&O" prefixes give hexadecimal/octal; no number gives 0. A hexadecimal or octal
// number beyond 64 bits with sign (above &H7FFFFFFFFFFFFFFF) throws error 6, "Überlauf"
// (Laufzeitfehler).
double Val(const QString& text);
// The same reading, exact for amounts (ten-thousandths, rounded half away from zero); a number
// beyond the amount type throws error 6.
Currency ValCurrency(const QString& text);

// Text of a double as CStr gives it under a German locale: up to 15 significant digits,
// "," as decimal point ("1,5", "0,1", "-12", "1E+20").
QString DoubleText(double d);
// Text of an amount as CStr gives it: "1234,5", "-0,0001", "12".
QString CurrencyText(Currency c);

// Rounds to an integer with halves to the even neighbour (the dialect's CInt/CLng rule).
double RoundHalfEven(double d);
