#pragma once
// Amounts of field values. Both read Null and Empty as 0; they differ in what a value that is no
// amount (a text like "abc", a date out of range) gives:
//  - BetragOderNull: 0, for sums and displays that count such a value as nothing;
//  - BetragGeprüft: the data type conversion error 3421, for postings and checks that must not
//    go on with a wrong amount.
// They live in the database layer because the strict one raises the layer's error.
#include "base/Currency.h"
#include "base/Variant.h"

namespace dao {

Currency BetragOderNull(const Variant& wert);
Currency BetragGeprüft(const Variant& wert);

} // namespace dao
