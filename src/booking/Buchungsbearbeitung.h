#pragma once
// Entering, changing, correcting and removing a booking of the journal. Every step that writes
// holds one transaction of the workspace: a new booking's number and its placeholder row; the
// saved row, its split lines, its posting, the history of a change and the receipt circle; a
// removal's posting, history, lines and row. Whatever fails rolls back the whole step, shows that
// step's message and leaves the booking in edit as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Pruefung.h"
#include "posting/Buchen.h"

namespace dao {
class Recordset;
}

// The caption of the booking form, "Buchungen bearbeiten " + booking year; some boxes carry it.
QString BuchungsmaskeTitel();

// The number that circle k proposes for the next booking: its last number itself when the circle
// copies, else the last number counted up ("B-007" → "B-008", a never used "00000" → "00001").
QString Belegnummernvorschlag(int k);

// The booking of a Journal row as the form shows it (account names read from Konten).
Buchungsentwurf EntwurfAusZeile(dao::Recordset& zeile);
// The stored booking of that LfdNr; an empty draft when there is none.
Buchungsentwurf EntwurfLaden(int32_t lfdNr);

// The posting state of a draft (amounts, accounts, side, date, split flag).
BuchungsWerte BuchungswerteAusEntwurf(const Buchungsentwurf& e);

class Buchungsbearbeitung {
public:
    Buchungsbearbeitung();
    ~Buchungsbearbeitung();
    Buchungsbearbeitung(const Buchungsbearbeitung&) = delete;
    Buchungsbearbeitung& operator=(const Buchungsbearbeitung&) = delete;

    // Starts a new booking: draws the next LfdNr and writes its placeholder row (Neubuchung set)
    // in one transaction, then fills `e` with a new booking's values and what the carry-over
    // switches take from booking `vorherLfdNr` (0: none was current). False after the message
    // "Fehler beim Erzeugen der neuen Buchung!"; then nothing of this start is left in Journal.
    bool NeuBeginnen(int32_t vorherLfdNr, Buchungsentwurf& e, Splittentwurf& zeilen);

    // Opens the stored booking for a change: remembers its fields, split lines and posting state,
    // and reads it into `e` and `zeilen`. False (after the message) when the month is locked or
    // the row cannot be read.
    bool ÄndernBeginnen(int32_t lfdNr, Buchungsentwurf& e, Splittentwurf& zeilen);

    // Checks and saves the booking in edit. Refused by the check: its message was shown, the
    // result names the control for the focus, nothing was written. Accepted: the row (Neubuchung
    // cleared), its split lines, its posting, the history of a change and the receipt circle of a
    // new booking are written in one transaction; a failure there rolls all of it back after its
    // message, and the booking stays in edit. After success the edit is over.
    Prüfergebnis Speichern(Buchungsentwurf& e, Splittentwurf& zeilen, const Prüfkontext& k);

    // Ends the edit without saving: a new booking's placeholder and its split lines are deleted in
    // one transaction; a change leaves the stored booking as it is. The split draft is dropped.
    bool Abbrechen(Splittentwurf& zeilen);

    bool Aktiv() const { return aktiv_; }
    bool Neu() const { return neu_; }
    int32_t LfdNr() const { return lfdNr_; }
    // Element 1: the booking as stored before the edit (empty for a new one).
    const Buchungspaar& Paar() const { return paar_; }

private:
    bool ZeileÖffnen(int32_t lfdNr);
    void Beenden();

    bool aktiv_ = false;
    bool neu_ = false;
    int32_t lfdNr_ = 0;
    std::shared_ptr<dao::Recordset> zeile_;
    std::vector<Variant> feldwerteAlt_;
    Splittzeilenkopie splittAlt_;
    bool hatSplittAlt_ = false;
    Buchungspaar paar_;
};

// Removes a booking without a reversal: refused while it is locked (closed batch or lock date)
// or its month is closed; otherwise, after the question, its posting is taken out, its last
// version kept as the history mode asks, its split lines and its row deleted, all in one
// transaction. True when it was removed. The question is titled with the program title and the
// caption of the window that asks.
bool BuchungEntfernen(int32_t lfdNr, bool fragen = true, const QString& fenstertitel = BuchungsmaskeTitel());

// Asks (titled with the asking window's caption) and then deletes every incomplete new booking of
// the client with its split lines.
bool AbgebrocheneNeubuchungenEntfernen(const QString& fenstertitel = BuchungsmaskeTitel());

// Writes the general reversal of booking `lfdNr` with the given date, numbers and text (the date
// is checked first); the LfdNr of the reversal, 0 when nothing was written.
int32_t GeneralumkehrAusführen(int32_t lfdNr, const Variant& datum, const QString& belegnummer,
                               const QString& identnummer, const QString& text);

// Stores the saved new booking as a template when the option asks for it (1 always, 2 after the
// question) and it was entered without a template ("0" in the template number). The number of
// the new template, 0 when none was stored.
int16_t VorlageAutomatischSpeichern(const Buchungsentwurf& e);

// A value that a document reader hands to booking entry: the name of the booking field (letter
// case ignored), the value as the reader shows it, and the value typed for its field: the amount
// of "Brutto", "UStBetrag" and "Netto", the date of "Belegdatum". An amount or date left empty
// is a shown text that could not be read as one; every other field takes the text (an account
// by its number).
struct Belegwert {
    QString Name;
    QString Text;
    std::optional<Currency> Betrag;
    std::optional<Date> Datum;
};
using Belegwerte = std::vector<Belegwert>;

// A value of a hand-back text typed for its field: amounts and the date read in German notation.
Belegwert BelegwertAusText(const QString& name, const QString& text);

// What taking a hand-back did: whether any entry was taken (the amounts are then computed again
// from the gross amount, or from the net amount when only that was handed), and one line for each value that could not be taken, which leaves its
// field as it was.
struct Belegübernahme {
    bool Übernommen = false;
    QStringList Abgelehnt;
};

// Takes the values an e-invoice reader proposes ("Name:Wert|Name:Wert…") into the draft; with
// `absolut` the amounts are taken as absolute values. `ausgabe` sets the side.
Belegübernahme BelegRückwerteÜbernehmen(Buchungsentwurf& e, const QString& rückwerte, bool ausgabe, bool absolut);
// The same values typed: a value may hold "|" and ":". The VAT account brings its own rate; a
// handed gross amount stays, and VAT and net follow from it at that rate, whatever computation the
// booking uses; without a gross amount a handed net amount stays, and VAT and gross follow from it. An account the client does not keep (a VAT account not of the VAT-account list),
// an amount or a date that could not be read, and every handed amount that the booking ends up
// holding otherwise are named in `Abgelehnt`.
Belegübernahme BelegRückwerteÜbernehmen(Buchungsentwurf& e, const Belegwerte& werte, bool ausgabe, bool absolut);
// The message that names the values not taken; empty when every value was taken.
QString BelegRückwerteAblehnungstext(const QStringList& abgelehnt);
