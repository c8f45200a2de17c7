#pragma once
// The one reader of numbers a user types: number fields, grid cells, dialogs, the figures handed
// to a print and the terms of its sums. German first:
// - "," is the decimal separator (one at most);
// - a "." groups thousands only where every group after it has exactly three digits, no ","
//   comes before it, and the digits before the first "." are one to three, not led by a 0
//   ("1.234", "12.345.678,9");
// - otherwise a single "." is the decimal point ("1.0850" is 1,085, "0.9", "150.75", "0.075").
// A text that fits no reading ("1,234.56", "1.2.3", "1.2,5", "12a") is none. Blanks around and
// one sign in front ("+", "-") are taken, as is an exponent ("1,5E3", "1E+20", the form numbers
// are written in beyond 15 digits); the empty text is none (a field takes it as no value).
// Nothing goes through binary floating point before the end: an amount is read exactly.
#include <optional>
#include <QString>

#include "base/Currency.h"

// The decimal value of a typed number; nullopt for a text that fits no reading.
std::optional<Decimal> GetippteDezimalzahl(const QString& text);

// The same as double (correctly rounded); nullopt also for a value beyond the doubles.
std::optional<double> GetippteZahl(const QString& text);

// The same as amount (more than four decimals round half away from zero); nullopt also for a
// value beyond the amounts.
std::optional<Currency> GetippterBetrag(const QString& text);

// The same reading for a number as lists and prints show it, handed on as text (a print's values,
// a search value taken from a list): a "€" in front or behind, a sign behind ("12,50-") and
// parentheses around ("(12,50)") are taken too.
std::optional<Decimal> GezeigteDezimalzahl(const QString& text);
std::optional<double> GezeigteZahl(const QString& text);
