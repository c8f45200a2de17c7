#pragma once
// The special prepayment that goes with the permanent deadline extension: one eleventh of the sum
// of the prior calendar year's VAT prepayments, worked out from the booked values of that year per
// Kennziffer, and stored for the pre-return of the year.
#include <array>
#include <cstdint>
#include <optional>

#include "base/Currency.h"

struct Sondervorauszahlungswerte {
    int16_t Jahr = 0;             // the year of the new special prepayment (Y)
    int16_t Vorjahr = 0;          // P = Y - 1
    // Field 0: the special prepayment paid for P ("UStSonderzahlung" + P), when stored.
    std::optional<Currency> Vorjahreszahlung;
    Currency Vorauszahlungen;     // field 1: the advance payments of P (V)
    Currency Abgezogen;           // field 2: the special prepayment deducted in P (Kennziffer 39)
    std::array<Currency, 99> Summen{};  // the Kennziffer sums S of calendar year P
};

// The figures of the special prepayment for year `jahr` from the calendar year before; with
// `egAutomatik` the input tax on EU acquisitions and reverse-charge amounts is added where the
// books have none.
Sondervorauszahlungswerte SondervorauszahlungErmitteln(int16_t jahr, bool egAutomatik);

// Field 3: the sum of all prepayments (field 0 + field 1 - field 2).
Currency VorauszahlungenSumme(Currency vorjahreszahlung, Currency vorauszahlungen, Currency abgezogen);
// Field 4: the new special prepayment, one eleventh of the sum cut to whole euros (the amount
// that is filed).
Currency NeueSondervorauszahlung(Currency summe);

// Stores "UStSonderzahlung" + P (field 0, when given), "UStSonderzahlung" + Y (the new special
// prepayment) and "UStSummeVorauszahlung" + P (the sum), as German amount texts.
void SondervorauszahlungSpeichern(int16_t jahr, const std::optional<Currency>& vorjahreszahlung, const std::optional<Currency>& summe,
                                  const std::optional<Currency>& neu);

// The amount text of a stored setting (German notation, a decimal point read too).
std::optional<Currency> BetragAusEinstellung(const QString& text);
// The text under which amounts are stored: German notation without thousands separators.
QString BetragAlsEinstellung(Currency betrag);
