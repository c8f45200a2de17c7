#pragma once
// Read-only totals for the evaluation windows: the debit and credit movements of an account over
// fiscal months, and the value changes of an asset in a fiscal year. Nothing is written and no
// message is shown; a query that cannot be run leaves the results at 0 or unchanged.
#include <array>
#include <cstdint>

#include <QString>

#include "base/Currency.h"
#include "base/Date.h"

// The amounts of a booking that is not split, in the booking currency.
struct Buchungsanteile {
    Currency Brutto;
    Currency Netto;
    Currency Steuer;
};

// Gross, net and VAT of a booking from its amount as typed (`währungsbetrag`, the gross amount
// for the codes "B" and "U", the net amount for "N" and "S"), its VAT in the main currency
// (`ustBetrag`), the VAT rate in percent, the calculation code and the booking currency's rate,
// units and decimals (-1 = those of the regional currency format, two). Exact: no step goes
// through binary floating point; VAT is rounded half away from zero to the decimals.
//   VAT 0:           gross = net = amount, VAT 0, whatever the code;
//   "" or "B":       gross = amount, VAT = rate × gross ÷ (100 + rate), net = gross - VAT;
//   "N":             net = amount, VAT = net × rate ÷ 100, gross = net + VAT;
//   "U":             gross = amount, VAT = ustBetrag ÷ kurs × einheit, net = gross - VAT;
//   "S":             net = amount, VAT as with "U", gross = net + VAT.
// An unknown code, and the codes "U" and "S" with a rate of exchange of 0, leave nothing to derive
// VAT from: the booking counts as one without VAT (gross = net = amount).
Buchungsanteile BuchungsanteileBerechnen(Currency währungsbetrag, Currency ustBetrag, Currency ustProzent,
                                         const QString& rechenart, double kurs, double einheit, int16_t stellen);

// Totals of account `kontoNr` over the fiscal months `vonMonat` (0 counts as 1) to `bisMonat` of
// fiscal year `jahr`, in the booking currency: split bookings by their lines on the account
// (SollW, HabenW); other bookings by the first of Ausgangskonto, Gegenkonto and UStKonto that
// equals the account: the gross amount (outgoing account), the net amount (contra account) or
// the VAT (VAT account), on the credit side for expenses (EA) of the outgoing account and on the
// debit side otherwise, mirrored for the other two. Currency revaluation bookings (Buchungsart
// "UW") never count. With `vortrag`, a balance account (Kontoart "B") with Saldierung also
// collects every booking before the period (KontenTabelle is left on the account). Always true.
bool KontoJahreswerteErmitteln(const QString& kontoNr, int16_t jahr, int16_t vonMonat, int16_t bisMonat,
                               Currency& sollSumme, Currency& habenSumme, bool vortrag);

// First and last day of fiscal year `jahr` of the open client (start month from
// Geschäftsjahrbeginn; a year starting in July 2024 ends on 30 June 2025).
void GeschäftsjahrGrenzen(int16_t jahr, Date& von, Date& bis);

// Sum of the acquisition-value changes (`anschaffung`) or depreciation amounts of asset
// `anlageNr` whose value compares with 0 as `vergleich` says (">", "<" or "<>"), dated in fiscal
// year `jahr`, or before its start with `vorJahr`. 0 when nothing matches or the comparison is
// none of the three.
Currency AnlageWertaenderungSumme(int16_t anlageNr, int16_t jahr, const QString& vergleich, bool anschaffung,
                                  bool vorJahr);

// The value changes of asset `anlageNr` in fiscal year `jahr` as five texts: 0 Nr, 1 Datum,
// 2 Bemerkung, 3 Anschaffungswert, 4 AfAWert (amounts in the main currency's format), one line per
// change, lines joined by CR LF. The texts are appended to (callers pass them empty).
void AnlageWertaenderungenLesen(int16_t anlageNr, int16_t jahr, std::array<QString, 5>& texte);
