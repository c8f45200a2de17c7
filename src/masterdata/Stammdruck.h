#pragma once
// The card print ("Drucken") and the list print ("Listen") of the master-data window: the query of
// the rows to print and the report variables. Accounts print with their values of the display
// year, cost centres with their account budgets and the booking year's budget, low-value assets
// with their account's name; the other kinds print the window's own record list. The search and
// filter of the list reach the query as a condition on the kind's own table with their bound
// values; a search the user wrote as SQL runs only as the checked user statement.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammliste.h"
#include "platform/dao/Dao.h"
#include "reports/Druckparameter.h"

struct Stammdruckabfrage {
    QString Sql;                     // empty: the kind prints the window's record list itself
    std::vector<Variant> Werte;      // values of the "?" in order
    bool Benutzersql = false;        // the condition is the user's own SQL
    QStringList Tabellen;            // the tables the query reads
    QString Fehlertext;              // the message head when the query cannot be opened
    QString Sortierfolgen;           // extra sort orders for the list report
};

// The sort expression of the list queries: a field name without a table gets the kind's table.
QString StammdruckSortierung(const Stammart& art, const Stammlistenzustand& z);
// "Listen": accounts (1), cost centres (5) and low-value assets (108) have a query of their own;
// the other kinds print the record list (empty Sql). `buchungsjahr` is the year of the cost
// centres' budget.
Stammdruckabfrage StammListendruckAbfrage(const Stammart& art, const Stammlistenzustand& z, int16_t werteJahr,
                                          int16_t buchungsjahr);
// "Drucken" of an account: the account with its values of the display year.
Stammdruckabfrage KontokartenAbfrage(const QString& kontoNr, int16_t werteJahr);
// Opens the query read-only; throws dao::Fehler.
dao::RecordsetPtr StammdruckÖffnen(dao::Database& db, const Stammdruckabfrage& a);
// The message of a query that failed: head, blank line, "Nr: …", "Beschreibung: …".
QString StammdruckFehlertext(const Stammdruckabfrage& a, const dao::Fehler& f);

// The year page of an account as it shows it: each month's name, debit, credit and budget (the
// balances are handed over apart, see below), the sums of debit, credit and balance, the closing
// balance on its side (the other side empty), the year budget and the budget left with its label
// ("Budgetrest"; both empty where the page shows none).
struct Kontojahresseite {
    std::array<QString, 12> Monatsnamen;
    std::array<Variant, 12> Soll, Haben, Budget;
    Variant SummeSoll, SummeHaben, SummeSaldo, EndsaldoSoll, EndsaldoHaben;
    Variant Jahresbudget, Budgetrest;
    QString BudgetrestText;
};

// The report variables of a print: the display year, the client's variables and for accounts the
// balance form and the twelve month balances ("Drucken": the Saldo cells of the year page, empty
// as 0; "Listen": empty). For the card the rest of the year page follows: each month's name
// ("Allgemeines.Monatsname01" …), debit and credit ("Allgemeines.Sollwert01" …,
// "Allgemeines.Habenwert01" …, empty as 0) and budget ("Allgemeines.Budgetwert01" …, empty where
// the month has none), the year's totals ("Allgemeines.SummeSoll", "Allgemeines.SummeHaben",
// "Allgemeines.SummeSaldo", "Allgemeines.EndsaldoSoll", "Allgemeines.EndsaldoHaben"; empty where the
// page shows none), the year budget ("Allgemeines.Jahresbudget") and the budget left
// ("Allgemeines.BudgetrestText", "Allgemeines.Budgetrest"); "Listen" leaves them empty. For the list
// of low-value assets the period variables of the booking year follow (the caller set the period).
// Element 0 carries no variable.
Variablenliste StammDruckvariablen(int16_t stammArt, bool liste, int16_t werteJahr, bool saldoForm,
                                   const std::array<Variant, 12>& salden, const Kontojahresseite& seite = {});
