#pragma once
// Locking of bookings (Festschreibung) and the month locks of a booking year.
//
// A locked booking carries two marks that nothing removes again: Festschreibungsdatum (the day
// of the locking) and StapelNr -1 (closed batch). A booking whose Festschreibungsdatum is no
// date is open. The month locks of a booking year are the client setting "MonatSperre" + year:
// twelve entries by fiscal month, each followed by ";", "1" locked and "0" open.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/Date.h"

// The twelve month boxes as a window shows them, index 0 = fiscal month 1.
using Monatsboxen = std::array<bool, 12>;

// The counts of one fiscal month of the booking year.
struct Buchungszahlen {
    long Gesamt = 0;
    long Festgeschrieben = 0;
    long Offen = 0;
};

// Counts the bookings of fiscal month `monat` (1..12) of the booking year and makes that month
// the program's current period (ZeitraumVon/ZeitraumBis). No value when a count cannot be read.
std::optional<Buchungszahlen> BuchungenZählen(int16_t monat);

// The result of a locking.
struct Festschreibungsergebnis {
    bool Erfolg = false;
    long Anzahl = 0;          // bookings locked
    int Fehlernummer = 0;     // when it failed
    QString Fehlertext;
};

// Locks every open booking dated von … bis (whole days) in one statement, all or nothing: the
// locking date is today by the program's clock, the batch becomes -1. Reports nothing itself.
Festschreibungsergebnis FestschreibungAusführen(Date von, Date bis);

// True when a locking may go on: the option "GoBDmitOptionspasswort" is off, no options password
// is stored, or the password asked for was typed correctly (the prompt reports a wrong one).
bool OptionspasswortPrüfen();

// "1;0;…;" of the twelve boxes.
QString MonatssperrenText(const Monatsboxen& boxen);
// The month locks of AktuellesBuchungsjahr as boxes.
Monatsboxen MonatssperrenAlsBoxen();
// Stores the boxes as the month locks of AktuellesBuchungsjahr and reloads the locks.
void MonatssperrenSpeichern(const Monatsboxen& boxen);

// What "Festschreiben (GoBD)" works on: the chosen fiscal month, its name as the month list shows
// it, the year shown and the twelve boxes (ticked for the month with month closing, then saved).
struct Monatsfestschreibung {
    int16_t Monat = 0;
    QString Monatsname;
    int16_t Jahr = 0;
    bool MitMonatsabschluss = false;
    Monatsboxen Boxen{};
};

// Checks the options password, asks for confirmation and locks the open bookings of the month;
// logs the locking and reports the count; with month closing the month's box is ticked and all
// twelve boxes are saved. Returns the number locked, or no value when nothing was done.
std::optional<long> MonatFestschreiben(Monatsfestschreibung& auftrag);
