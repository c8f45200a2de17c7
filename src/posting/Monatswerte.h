#pragma once
// The figures of one account: whether it exists, its stored monthly values of a booking year in
// the program-wide month array, sums over ranges of that array, and its sums over a date range
// read directly from the journal.
#include <array>
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

// Rows 0..13, columns 0 debit, 1 credit, 2 budget. Row 0: ABSoll, ABHaben, Budget; rows 1..12 the
// fiscal months (Monat01Soll …, BudgetMonat01 … when loaded with budgets); row 13 always 0.
using Monatswertetabelle = std::array<std::array<Currency, 3>, 14>;
// The one array of the program, filled by MonatswerteLaden; callers read it right after loading.
extern Monatswertetabelle Monatswerte;

// True when `konto` is a non-empty account number that Konten holds. Leaves KontenTabelle on it.
bool KontoVorhanden(const Variant& konto);

// The account numbers of Konten, read once for a run that asks for many accounts (the checks):
// Vorhanden answers as KontoVorhanden does, compared as the database compares account numbers
// (letter case ignored). An unreadable Konten gives an empty directory.
class Kontenverzeichnis {
public:
    Kontenverzeichnis();
    bool Vorhanden(const Variant& konto) const;

private:
    std::vector<QByteArray> konten_;  // UTF-8, in the order of the database's text comparison
    mutable QHash<QString, bool> antworten_;  // the answers given so far, by the text asked for
};

// Clears Monatswerte and loads the Kontenwerte row of (konto, jahr) into it; budgets of the months
// only with `mitBudget`. False for an empty account or when there is no row (the array stays 0).
bool MonatswerteLaden(const QString& konto, int16_t jahr, bool mitBudget);

// Sum of rows von..bis of Monatswerte, debit minus credit when `sollMinusHaben`, else credit minus
// debit. An empty range gives 0; rows outside 0..13 add nothing.
Currency MonatswerteSaldo(int16_t von, int16_t bis, bool sollMinusHaben);
// Sum of the budget column over rows von..bis, with the same rules.
Currency MonatswerteBudget(int16_t von, int16_t bis);

// The six sums of the account sheet.
struct Kontosummen {
    Currency ABSoll, ABHaben;          // opening balance (Kontenwerte)
    Currency VorSoll, VorHaben;        // from the start of the fiscal year to the day before `von`
    Currency ZeitraumSoll, ZeitraumHaben;  // rows that the period condition selects
};

// Opening balance of the booking year of `von` from Kontenwerte, and debit and credit of the
// account before and within the period from Journal and Splittbuchungen. `kontoBedingung` selects
// the rows of the account, `zeitraumBedingung` the period (both SQL conditions over the join of
// Journal and Splittbuchungen). With `ohneZeitraumsummen` the period sums stay 0. A condition
// that is not valid SQL leaves its sums at 0; nothing is reported.
void KontoSummenErmitteln(const QString& konto, Date von, Date bis, Kontosummen& summen,
                          bool ohneZeitraumsummen, const QString& kontoBedingung,
                          const QString& zeitraumBedingung);
