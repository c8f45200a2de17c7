#pragma once
// Checking, saving and posting one row of the booking table. A row is a booking without split
// lines; its cells are the columns of the table (booking/Buchungstabelle.h). A saved row writes
// its Journal row, its posting, for a change its history, and the receipt circle in one
// transaction; whatever fails rolls all of it back and the row stays in edit.
#include <cstdint>

#include <QString>

#include "booking/Buchungstabelle.h"
#include "booking/Vorlagen.h"
#include "platform/dao/Dao.h"
#include "posting/Buchen.h"

// The result of a check or a save: accepted, or refused with the column (its query field or
// display caption) on which the cursor goes; an empty column leaves the cursor where it is.
struct Zeilenergebnis {
    bool Angenommen = false;
    QString Cursorspalte;
};

// The cells of row `zeile` by query field name and by display caption ("Einnahme", "Ausgabe",
// "Umsatz", "+/-", "GegKto", "Bestand").
Buchungsgitterzeile TabellenzeileLesen(const Tabelleninhalt& t, int zeile);

// The checks of a row before it is saved, in order: date, accounts, distinct accounts, gross
// amount, VAT account for a VAT amount and the other way round, sign of the VAT, side of the VAT
// account (a warning the user may pass). The first refusal shows its message.
Zeilenergebnis TabellenzeilePrüfen(const Buchungsgitterzeile& z, bool standardform);

// The amount column of the Einnahme/Ausgabe form on which a row refused for its amount is
// corrected, so that the correction keeps the row's side: the column that shows the row's amount;
// without one, the amount column typed into last in this edit (`getippt`), else the amount column
// the save came from (`spalte`), else the column of the side the row stands on for the financial
// account `konto`.
QString Korrekturbetragsspalte(const QString& konto, const Buchungsgitterzeile& z, const QString& getippt, const QString& spalte);

class Tabellenzeilenbearbeitung {
public:
    // A new booking: nothing is held; its number is drawn when it is saved.
    void NeuBeginnen();
    // A change of booking `lfdNr`: its row, its values and its posting state are held, so that a
    // change made meanwhile by another station is refused at the save. False when it cannot be read.
    bool ÄndernBeginnen(int32_t lfdNr);
    void Beenden();

    // Checks and saves row `zeile` of the table with the batch number `stapelNr`. Accepted: the
    // row's "Journal.LfdNr" holds the booking's number, "Journal.Buchungstext" its text, and the
    // edit is over.
    Zeilenergebnis Speichern(Tabelleninhalt& t, int zeile, const Variant& stapelNr);

    bool Aktiv() const { return aktiv_; }
    bool Neu() const { return neu_; }
    int32_t LfdNr() const { return lfdNr_; }

private:
    bool aktiv_ = false;
    bool neu_ = false;
    int32_t lfdNr_ = 0;
    dao::RecordsetPtr zeile_;
    std::vector<Variant> feldwerteAlt_;
    Buchungspaar paar_;
};

// Sorts the rows by date, receipt number (as text) and LfdNr, recomputes every balance and
// returns the row that now holds booking `lfdNr` (0 when none does).
int TabelleSortieren(Tabelleninhalt& t, int32_t lfdNr);

// ----- cell entry ------------------------------------------------------------------------------

// Derives gross, net, VAT and the amount in the booking currency of a row from its calculation
// code ("B" gross, "U" gross with the VAT typed, "N" net, "S" net with the VAT typed; anything
// else counts as "B", compared in exact letter case) and its VAT rate, exactly, rounded half away
// from zero to the main currency's decimals. Keys: "Brutto", "Netto", "UStBetrag", "UStProzent",
// "Rechenart", "Währungsbetrag".
void TabellenbeträgeBerechnen(Buchungsgitterzeile& z);

// The sign keys of the Umsatz form: "+" puts the amount on the debit side of the financial
// account, "-" on its credit side (sets "EA" and "+/-"); a row in which the account is neither
// outgoing nor contra account stays as it is.
void VorzeichenSetzen(const QString& konto, Buchungsgitterzeile& z, bool plus);

// A VAT code typed into "UStKuerzel": its VAT account and rate from the client's VAT codes. An
// empty text changes nothing; a text that is no known code empties account, rate and the cell.
void UStKuerzelAnwenden(Buchungsgitterzeile& z, const QString& text);

// An amount typed into a display column of the row in edit ("Einnahme", "Ausgabe" or "Umsatz"):
// the side and the gross amount, then the derived amounts and the display cells. A zero under
// "Einnahme" or "Ausgabe" changes nothing.
void BetragEingeben(const QString& konto, Buchungsgitterzeile& z, const QString& spalte, const Variant& wert);

// Inserts a booking template into a row (its number typed or chosen under "Nr", or its text under
// "Buchungstext"): a template text that is not empty, the number, "FR" for a free booking (else
// no kind), the contra account, the VAT account with the rate the chart of accounts gives it (none
// without a rate), the amounts and the cost centre (an empty or zero template field clears the
// row's with `mitLöschung` and keeps it otherwise), a calculation code that is not empty and the
// side; then the derived amounts and the display cells. True when the amounts were touched, so
// that the balances need computing again.
bool TabellenvorlageEinsetzen(const QString& konto, Buchungsgitterzeile& z, const Buchungsvorlage& v, bool mitLöschung);

// Writes the cells of `z` back into row `zeile` (query fields by name, display columns by caption).
void TabellenzeileSchreiben(Tabelleninhalt& t, int zeile, const Buchungsgitterzeile& z);

// What the info panel says of a row: its kind in the first line ("Normalbuchung",
// "Splittbuchung", "Abgebrochene Neubuchung", "Korrekturbuchung", "Stapel-Abschluß",
// "Buchung in Fremdwährung", "Freie Buchung") and its accounts, debit side first, in the second;
// and whether the row may be changed or corrected.
struct Buchungsinfo {
    QString Text;
    bool Normal = false;
    bool ÄndernErlaubt = false;
    bool KorrekturErlaubt = false;
};
Buchungsinfo BuchungsinfoErmitteln(const Buchungsgitterzeile& z, const QString& konto);
