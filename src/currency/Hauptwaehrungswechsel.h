#pragma once
// The change of the open client's main currency: the check that every booking finds a rate to the
// new currency, and the change itself, which reverses the rates, converts every booking and split
// line from its foreign amount, on request the opening balances and budgets and the master data,
// and writes the client record, all in one transaction; the account values are then posted anew.
#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"

namespace dao {
class Database;
}
class Kurstabelle;

// Progress of the check and the change: the status caption and the gauge (0 to 100).
using Umstellungsfortschritt = std::function<void(const QString& überschrift, int prozent)>;

// ---- amounts --------------------------------------------------------------------------------

// R(betrag × kurs ÷ einheit, stellen): the exact product rounded half away from zero to the
// decimals (-1 counts as two). Einheit 0 gives 0.
Currency BetragUmrechnen(Currency betrag, double kurs, double einheit, int stellen);
// R(x, stellen) of an amount (-1 counts as two decimals).
Currency BetragAufStellen(Currency betrag, int stellen);

// One booking's amounts as the recomputation sees them.
struct Buchungsbeträge {
    QString Rechenart;        // "B", "N", "U", "S"; anything else counts as "B"
    Currency UStProzent;
    bool MitUStKonto = false; // the trimmed UStKonto is not empty
    Currency Währungsbetrag;
    int16_t Währungsstellen = 0;
    double Kurs = 0, Einheit = 0;   // the booking's rate to the new main currency
    double AlterKurs = 1, AlteEinheit = 1;   // its rate to the old main currency
    Currency Brutto, Netto, UStBetrag;       // before (rounded to the new decimals) and after
};
// BuchungsbeträgeUmrechnen: the new Brutto, Netto and UStBetrag of a booking without split from its
// foreign amount, by its Rechenart, in the new main currency with `stellen` decimals.
void BuchungsbeträgeUmrechnen(Buchungsbeträge& b, int stellen);

// ---- the check -----------------------------------------------------------------------------

struct Kursprüfung {
    bool Bestanden = false;
    bool SchonHauptwährung = false;
    long Paare = 0;             // pairs of booking date and currency checked
    QStringList Fehlend;        // "Währung: USD vom: 01.02.2024"
    QStringList ZeilenOhneFremdbetrag;   // split lines whose foreign amount is missing
    QString Text;               // the list shown under the currency box after a failed check
    QString Status;             // the caption of the status panel
};

// The rate check for `neu` against the journal of `db` with the window's copy of the rates: every
// pair of booking date and currency (an empty currency counts as the old main currency `alt`)
// needs a usable rate (Kurs and Einheit not 0) joining it to `neu`; split lines of bookings in a
// foreign currency need their foreign amounts.
Kursprüfung KursePrüfen(dao::Database& db, const Kurstabelle& kurse, const QString& neu, const QString& alt,
                        const Umstellungsfortschritt& fortschritt = {});

// ---- the change ----------------------------------------------------------------------------

struct Währungswechsel {
    QString Neu;                // the new main currency
    int16_t NeueStellen = 2;    // its decimals (-1 to 4)
    QString Rundungskonto;      // the account of rounding lines of split bookings
};

struct Währungswechselergebnis {
    bool Umgestellt = false;
    bool Neuverbucht = false;   // the account values were posted anew with the change
    long Buchungen = 0, Splittzeilen = 0, Rundungszeilen = 0, Kontenwerte = 0, Anlagen = 0, Kostenstellen = 0, Vorlagen = 0;
    QString Fehler;             // the message of a change that was refused or rolled back
};

// Reads the rates of `kurse`, checks, asks, makes the safety copy and changes the main currency of
// the open client (OffenerMandant) in one transaction, together with the posting of every booking
// year anew from the converted journal. Any failure, that posting's included, rolls everything back
// and is reported with the booking and the error; the program's main currency and decimals then
// stay as they were.
Währungswechselergebnis HauptwährungUmstellen(const Kurstabelle& kurse, const Währungswechsel& w,
                                              const Umstellungsfortschritt& fortschritt = {});

// The text of a rounding line of a split booking, written by a change of the main currency.
QString RundungszeilenText();
