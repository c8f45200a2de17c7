#pragma once
// Reading numbers that users type or that lists show: German notation with "," as decimal sign
// and "." grouping thousands ("1.234,56", "-12,5", "(12,50)", "12,50-", "1.234,56 €").
// Amounts are read exactly, never through binary floating point.
#include <optional>
#include <QString>

#include "base/Currency.h"

// Decimal value of a German number text. Accepted: blanks around; a sign in front ("+", "-"),
// behind ("12,50-") or parentheses around ("(12,50)"); "€" in front or behind; digits with "."
// between them in the whole part (where a dot stands does not matter: "1.5" reads as 15, as the
// program always read it); one "," with the decimals; an exponent ("1,5E3"). Anything else,
// an empty text or a text without digits gives nullopt.
std::optional<Decimal> DezimalAusText(const QString& text);

// The same as double (correctly rounded from the decimal text).
std::optional<double> ZahlAusText(const QString& text);

// The same as amount: more than four decimals are rounded half away from zero; nullopt when the
// value does not fit the amount type.
std::optional<Currency> BetragAusText(const QString& text);

// A decimal value as double, correctly rounded; a value below the doubles gives 0, one beyond
// them nullopt.
std::optional<double> DoubleAusDezimal(const Decimal& d);

// Brings a decimal value to an amount (ten-thousandths, rounded half away from zero);
// nullopt when it does not fit.
std::optional<Currency> BetragAusDezimal(const Decimal& d);
