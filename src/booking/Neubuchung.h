#pragma once
// Writing and removing one booking inside a run that holds its own transaction (posting of due
// recurring and depreciation bookings, batches). Each call is a savepoint of the caller's
// transaction: what it did stays only when the caller commits, and a call that fails leaves
// nothing of itself behind.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

// A booking as a run writes it. An amount, account or text that is Null or empty is stored as
// Null; `Währungsbetrag` Null stays empty.
struct Neubuchung {
    Date Belegdatum;
    QString Belegnummer;
    QString Buchungstext;
    Variant Kostenstelle;
    QString Rechenart;
    bool EA = false;
    bool Splittbuchung = false;
    QString Ausgangskonto, Gegenkonto, UStKonto;
    Variant Brutto, Netto, UStBetrag, UStProzent, Währungsbetrag;
    QString Buchungsart;
    QString Bemerkung;
    QString Währung;
    double Währungkurs = 1, Währungseinheit = 1;
    int16_t Währungsstellen = 2;

    struct Zeile {
        int16_t LfdZeile = 0;
        QString KontoNr;
        Variant Kostenstelle;
        QString Buchungstext;
        Currency Soll, Haben;
    };
    std::vector<Zeile> Splittzeilen;   // a split booking's lines, posted each on its own account
};

// Writes the booking: `nummer` as its LfdNr (0: the next free one), its Journal row (entered today, complete, not locked,
// without history), its split lines (Soll and Haben also as SollW and HabenW) and its posting
// into Kontenwerte (with the posting's own messages). Returns the LfdNr; 0 when the posting was
// refused (a split booking without lines is refused as well), and then nothing of the booking
// remains. Any other failure throws the database error, also with nothing of the booking left.
// A run that writes many bookings in its own transaction draws the first number once and counts
// on from the last number written: no other station can write while the run holds the client.
int32_t NeubuchungSchreiben(const Neubuchung& b, int32_t nummer = 0);

// Takes a booking back: its amounts out of Kontenwerte (no message), its deleted state into the
// history, its split lines and its row out of the journal. The caller has checked that it may
// be removed. False when the posting refused (nothing changed); a failing history or any other
// failure throws (nothing of the removal remains). A booking that is no longer there throws 3021.
bool NeubuchungZurücknehmen(int32_t lfdNr);
