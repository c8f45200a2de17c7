#pragma once
// The carry-forward of balances into the next booking year: the one rule by which the closing
// balance of an account marked for carrying (Konten.Saldierung) becomes the opening balance of
// the following year. Used by the raise of the booking year and by the reorganisation.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/Currency.h"

namespace dao {
class Database;
class Recordset;
}

// What the rule reads of an account's values row of the year left.
struct Vortragswerte {
    Currency ABSoll, ABHaben;
    std::array<Currency, 13> Soll{}, Haben{};   // fiscal months 1..12 (index 0 unused)
    bool MitNullSaldo = false;                  // carry even when the year holds no value at all
    bool Bewegung = false;                      // any of the values above was not 0
};

// The balance to carry: opening balance plus the twelve months, debit minus credit. No value
// (std::nullopt) when the account is not to be carried: the balance is 0, no value of the year
// was other than 0 and the account is not marked MitNullSaldo.
std::optional<Currency> Vortragssaldo(const Vortragswerte& werte);

// Writes a carried balance into the row (konto, jahr) of the table view on Kontenwerte with the
// index "Buchen": a debit balance goes into ABSoll, a credit balance into ABHaben, the other side
// becomes 0. A missing row is added; a row whose ManuellerABWert is set keeps its opening balance.
// Throws dao::Fehler when the row cannot be written (the edit is cancelled first).
void VortragSchreiben(dao::Recordset& kontenwerte, const QString& konto, int16_t jahr, Currency saldo);

// Carries every account with Saldierung that has a values row of `jahr` into `jahr` + 1, in the
// order of the account numbers. With `abbrechen` the first error is thrown (the caller's
// transaction undoes the run); without it the failing account is passed over. Returns the number
// of accounts written.
long SaldenVortragenJahr(dao::Database& db, dao::Recordset& kontenwerte, int16_t jahr, bool abbrechen);
