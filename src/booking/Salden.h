#pragma once
// What a booking does to its accounts: its amounts by account and side, and the balances of its
// three accounts in the booking year before and after it (opening balance, the posted months
// before its fiscal month, and the bookings of its own month that sort before it). Information
// only; nothing is written. Balances are debit positive, credit negative.
#include <array>
#include <cstdint>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"

struct Buchungsentwurf;
struct BuchungsWerte;

// The six amount labels (0 outgoing debit, 1 contra debit, 2 VAT debit, 3 outgoing credit,
// 4 contra credit, 5 VAT credit; Empty where nothing is shown) and row "Buchung" of the two
// T-accounts ([0 outgoing, 1 contra][0 Soll, 1 Haben]).
struct Buchungsbetragsanzeige {
    std::array<Variant, 6> Betrag;
    std::array<std::array<Variant, 2>, 2> TKontoBuchung;
};
Buchungsbetragsanzeige BuchungsbetraegeBerechnen(const Buchungsentwurf& e);

// In which state the booking is shown: browsing (the stored row), entering a new booking, or
// changing a stored one (`gespeichert`: its state before the change).
struct Saldenlage {
    bool Bearbeitung = false;
    bool Neu = false;
    const BuchungsWerte* Gespeichert = nullptr;
};

struct Kontosaldo {
    QString Konto;
    Currency Vorher, Nachher;
};

// The balances of positions 0..2 (outgoing, contra, VAT account). An empty account, or one without
// account values in the booking year, has 0 before and after. `buchungsmonat` receives the fiscal
// month of the booking date (unchanged when the date is no date).
std::array<Kontosaldo, 3> KontenSaldenBerechnen(const Buchungsentwurf& e, const Saldenlage& lage,
                                                int16_t* buchungsmonat = nullptr);

// Debit minus credit of each of the three accounts over the bookings of the booking's fiscal
// month that sort before it (by date, receipt number, LfdNr), with the exclusions of `lage`.
std::array<Currency, 3> MonatsumsatzErmitteln(const std::array<QString, 3>& konten, const Buchungsentwurf& e,
                                              const Saldenlage& lage);

// A balance in the side format: "1.119,00 S", "50,00 H", "0,00 ±".
QString SaldoText(Currency saldo);
// An amount in the list format (zero blank).
QString BetragText(const Variant& betrag);
