#pragma once
// The voucher print: the booking voucher of one booking (report kind "BJour") or of several
// (report kind "Belegdruck") through the report job, after the user's choice of report and output
// in the print dialog. The print rows are the journal view with debit and credit columns, one row
// per booking without split lines and one per split line otherwise.
#include <cstdint>
#include <vector>

#include <QString>

// Checks user right 105 (the check shows its own message) and prints: with an empty `lfdNrListe`
// the voucher of booking `lfdNr`, else the vouchers of the listed bookings by date and number. The
// voucher variables ("Buchungsbeleg.BelegNr", ".IdentNr", ".Belegdatum") come from booking `lfdNr`
// in both cases. `formular` is the caption of the calling window. The dialog and the print repeat
// while the user asks for the report designer.
void BelegDrucken(int32_t lfdNr, const std::vector<int32_t>& lfdNrListe, const QString& formular);

// The statement of the print rows (the journal view restricted to the bookings).
QString BelegdruckSQL(int32_t lfdNr, const std::vector<int32_t>& lfdNrListe);
