#pragma once
// The evaluator of the calculator and of the formulas of report outlines: the four arithmetic
// operations with parentheses over decimal numbers written with "." ("12.5"), unary plus and
// minus, blanks and line breaks between the terms; "=" is ignored. The value is computed exactly as a fraction and rounded to an amount of
// four decimals, half away from zero.
#include <optional>

#include <QString>

#include "base/Currency.h"

// The value of the expression, or nothing for an empty, incomplete or invalid expression, a
// division by zero and a value beyond the amount range.
std::optional<Currency> RechnerAuswerten(const QString& ausdruck);
