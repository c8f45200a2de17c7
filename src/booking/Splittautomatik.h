#pragma once
// Automatic split lines: an account line divided into its own amount, the VAT of its automatic VAT
// account and the private share of its automatic private-share account; and the writer that puts
// a set of prepared lines into the split lines of the booking in edit at the current line, by
// inserting them (the following lines move down) or by overwriting the following lines.
// Everything works on the lines in edit (Splittentwurf); only the booking's save stores them.
#include <array>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"

class Splittentwurf;
struct Buchungsentwurf;

// What an account brings along: its automatic VAT account with the rate, its automatic
// private-share account with the percentage (both taken from those accounts), and the side the
// amount is proposed on (debit for an expense account or an input-tax VAT account).
struct Splittautomatik {
    QString UStKonto;
    Currency UStSatz;
    QString PrivatKonto;
    Currency PrivatSatz;
    bool SollVorschlag = false;
    // True when a rate or a percentage other than 0 makes automatic lines.
    bool Aktiv() const { return !UStSatz.isZero() || !PrivatSatz.isZero(); }
};
Splittautomatik SplittautomatikLesen(const QString& konto);

// A set of lines: row 0 is the current line, rows 1… the lines after it. Columns as the split
// lines: 0 account, 1 cost centre, 2 text, 3 Soll, 4 Haben (main currency), 5 SollW, 6 HabenW
// (booking currency). An Empty cell is not written.
using Splittzeilensatz = std::vector<std::array<Variant, 7>>;

// The lines of amount `betrag` on the side `soll`: the private share first (percentage of the
// amount), then the VAT of the rest, computed from the gross when `brutto` or a private share is
// given, else from the net. Amounts are rounded half away from zero to the main currency's
// decimals. A foreign-currency booking puts the amounts into the currency columns.
Splittzeilensatz SplittAutomatikBerechnen(const Splittautomatik& a, Currency betrag, bool soll, bool fremdwährung, bool brutto);

// Writes the set at line `aktuell` (0 or empty counts as line 1). Insert mode (`einfügen` or
// `leerzeile`) moves the lines after it down by the set's further rows and adds new lines; the
// overwrite mode edits the following lines (adding lines past the last). A written line loses its
// amounts and cost centre first, then takes the set's cells; with `leerzeile` nothing is written
// but the empty lines are made. A currency column is converted with the booking's rate into the
// main-currency column. Returns the line that is current afterwards.
int SplittAutoZeilenErzeugen(Splittentwurf& zeilen, int aktuell, const Splittzeilensatz& satz, bool leerzeile, bool einfügen,
                             const Buchungsentwurf& e);
