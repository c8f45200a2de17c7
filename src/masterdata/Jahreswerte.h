#pragma once
// The year values of an account as the account mask shows them: opening balances, the twelve
// monthly totals that posting keeps, the budgets; the balances, sums, end balance and budget
// rest computed from them; the write of opening balances, the manual flag and the budgets; and
// the split of a year budget into months.
#include <array>
#include <cstdint>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

struct Kontenjahr {
    bool Vorhanden = false;          // the account has a row for the year
    Currency ABSoll, ABHaben, Budget;
    std::array<Currency, 12> Soll{}, Haben{}, BudgetMonat{};   // by fiscal month
    bool ManuellerAB = false;
};

// The row of (konto, jahr); all zero when there is none. Empty fields count 0.
Kontenjahr KontenwerteLesen(dao::Database& db, const QString& konto, int16_t jahr);

// What the year grid shows besides the months' own totals.
struct Jahresanzeige {
    std::array<Currency, 12> Saldo{};    // running from the opening balance, or each month's own
    Currency SummeSoll, SummeHaben, SummeSaldo;
    Variant EndsaldoSoll, EndsaldoHaben; // the end balance on the side of the larger total, else empty
    QString BudgetrestText;              // "Budgetrest" when the year budget is not 0
    Variant Budgetrest;                  // expense and revenue accounts only
};
// `kontoart`: the stored code of the account's kind ("A" expense, "E" revenue, …).
Jahresanzeige JahreswerteBerechnen(const Kontenjahr& w, bool laufenderSaldo, const QString& kontoart);

// Writes the opening balances, the year budget (a 0 is stored as an empty field), the manual flag
// and the twelve month budgets (an empty one stays empty) into the row of (konto, jahr), adding
// the row when there is none. The monthly totals are never written. Throws dao::Fehler.
void KontenwerteSpeichern(dao::Database& db, const QString& konto, int16_t jahr, Currency abSoll, Currency abHaben, Currency budget,
                          bool manuell, const std::array<Variant, 12>& monatsbudgets);

// The year budget in twelve equal month values rounded through the amount format; their sum is
// the new year budget (1000.00 → 83.33 each, 999.96).
std::array<Currency, 12> BudgetAufteilen(Currency jahresbudget);
