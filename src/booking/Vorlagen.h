#pragma once
// Booking templates in the booking in edit, and the choice of the booking currency.
//
// A template fills the booking's text, accounts, amounts, cost centre, computation kind and side;
// the accounts it fills are locked in the mask, the empty ones stay open. Empty template fields
// either leave the booking's field alone or, with "VorlagenEinsetzungMitLöschung", clear it.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/Variant.h"

struct Buchungsentwurf;

struct Buchungsvorlage {
    int32_t Nr = 0;
    QString Buchungstext;
    bool FreieBuchung = false;
    QString Ausgangskonto, Gegenkonto, UStKonto;
    Variant Brutto, Netto, UStBetrag;   // Null or an amount
    Variant Kostenstelle;               // Null, a number or a text key
    QString Rechenart;
    bool EA = false;
};

// The template of number `nr` from Buchungsvorlagen; none when there is none or it cannot be read.
std::optional<Buchungsvorlage> VorlageLesen(int32_t nr);

// What applying a template leaves for the mask: which account lookups stay open for input
// (by Kontoposition).
struct Vorlagenwirkung {
    std::array<bool, 3> KontoFrei{true, true, true};
};

// Applies the template to the booking in edit and recomputes its amounts. The VAT account takes
// its rate from the account (an account that is no VAT account leaves the VAT account empty and
// the rate 0); a Rechenart that is none of "B", "U", "N", "S" (letter case counts) leaves the
// computation kind as it was; an empty template text keeps the booking's text.
Vorlagenwirkung VorlageAnwenden(Buchungsentwurf& e, const Buchungsvorlage& v, bool mitLöschung);

// The VAT rate of an account of the VAT-account list (kind V or M); none for any other account.
std::optional<Variant> UStKontoSatz(const QString& konto);

// Sets the VAT account of the booking in edit together with its rate: the rate always follows the
// account, whichever way the account comes in. An account of the VAT-account list brings its own
// rate; an empty account, or one the list does not hold, leaves account and rate empty (0), and
// false is returned for the latter.
bool UStKontoSetzen(Buchungsentwurf& e, const QString& konto);

// A newly chosen booking currency: the main currency takes its own decimals and rate 1; another
// takes the rate valid on the booking's date. Without a rate for that date (or without a valid
// date) the user is told, the main currency is set back with rate 1, and false is returned. The
// amounts are recomputed either way.
bool WährungWählen(Buchungsentwurf& e);
