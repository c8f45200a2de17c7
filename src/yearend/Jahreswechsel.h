#pragma once
// The booking-year change of the open client: the raise by one year with the carry-forward of
// balances and its options, and the lowering by one year.
//
// The booking year lives in three places that stay equal: the year a window shows, the program's
// AktuellesBuchungsjahr and Mandant.Buchungsjahr in the file. The file is written first; the
// program's year follows only when the file holds it.
#include <cstdint>

#include <QString>

#include "yearend/Festschreibung.h"

// The captions of the raise options, as the confirmation names them.
inline const QString OptionAlleMonateAbschließen = QStringLiteral("alle Monate abschließen");
inline const QString OptionAlleBuchungenFestschreiben = QStringLiteral("alle Buchungen festschreiben");
inline const QString OptionGDPdUDatenErzeugen = QStringLiteral("GDPdU-Daten erzeugen");

// The options of a raise, read from the window's boxes when the button is pressed.
struct Erhöhungsoptionen {
    bool MitSaldierung = true;              // carry the balances forward (and copy the circles)
    bool AlleMonateAbschließen = false;     // lock all twelve months of the year left
    bool AlleBuchungenFestschreiben = false;// lock every open booking of the year left
    bool GDPdUDatenErzeugen = false;        // write the year archive of the year left
};

// The confirmation of a raise from year `jahr`, line by line.
QString ErhöhungsBestätigungstext(int16_t jahr, const Erhöhungsoptionen& optionen, int16_t belegkreisModus);

enum class Jahreswechselergebnis {
    Abgebrochen,   // confirmation declined or options password refused: nothing changed
    Erhöht,        // the year was raised
    NichtErhöht,   // the carry-forward failed (reported); the year stays
};

// The raise: confirmation, the client held alone up to the new year (refused with the message of
// an exclusive opening while another station has it open: nothing changes), options password,
// month locks, locking of the bookings, carry-forward or the plain raise, the new year everywhere;
// then year archive and receipt-number circles.
// `gezeigtesJahr` is the year the window shows (raised on success); `boxen` the month boxes, saved
// for the year left.
Jahreswechselergebnis BuchungsjahrErhöhen(const Erhöhungsoptionen& optionen, int16_t& gezeigtesJahr, Monatsboxen& boxen);

// The carry-forward from `gezeigtesJahr` into the next year, in one transaction that also saves
// the month boxes for the year left and writes Mandant.Buchungsjahr; on success `gezeigtesJahr`
// is raised. A failure is reported and leaves everything as it was.
bool SaldenVortragen(int16_t& gezeigtesJahr, const Monatsboxen& boxen);

// Makes `jahr` the booking year: Mandant.Buchungsjahr, then AktuellesBuchungsjahr, the missing
// Kontenwerte rows, month locks, fiscal-year dates and the whole fiscal year as the period. When
// the file cannot be written the message says so and the program keeps its year (false).
bool NeuesBuchungsjahrSetzen(int16_t jahr);

// Copies the receipt-number circles of the year before `neuesJahr` into it: mode 1 only when the
// new year has none, mode 2 always, any other mode not at all.
void BelegkreisläufeKopieren(int16_t neuesJahr, int16_t modus);

// The lowering: the boxes are saved for the year left, the year goes back by one. Nothing else
// is undone.
bool BuchungsjahrVermindern(int16_t& gezeigtesJahr, const Monatsboxen& boxen);
