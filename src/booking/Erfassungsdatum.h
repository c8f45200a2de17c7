#pragma once
// Repair of missing entry dates: every booking without Erfassungsdatum gets one derived from its
// document date (Belegdatum) by one of three rules. Nothing else of the booking changes; nothing
// is posted and no history is written.
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "base/Date.h"

enum class Erfassungsregel : int16_t {
    Plus = 0,         // the document date plus a number of days
    ImBereich = 1,    // a day of a range in a month after the document's month
    LetzterTag = 2,   // the last day of the document's month
};

struct Erfassungsvorgaben {
    Erfassungsregel Regel = Erfassungsregel::ImBereich;
    int PlusTage = 0;      // Plus: days added (0 … 99)
    int VonTag = 1;        // ImBereich: first day of the range (1 … 31)
    int BisTag = 10;       // ImBereich: last day of the range (1 … 31)
    int Folgemonate = 1;   // ImBereich: months after the document's month (1 … 9)
};

// A source of pseudo-random numbers r with 0 <= r < 1.
using Zufallsquelle = std::function<double()>;
// The program's own source: the same sequence after every start (never seeded from the clock).
Zufallsquelle StandardZufallsquelle();

// The rule applied to the bookings of one run in document-date order. Within one document month
// the days of "ImBereich" never decrease, bookings of the same document date share their entry
// date, and a new month starts afresh within the range. The range runs from its lower to its upper
// field, whichever order they were typed in. A day beyond the target month's length is that
// month's last day, and no entry date lies after today.
class Erfassungsdatumsrechner {
public:
    Erfassungsdatumsrechner(const Erfassungsvorgaben& v, Zufallsquelle zufall);
    // The entry date of the next booking of the run; none for a booking without document date.
    std::optional<Date> Berechnen(const std::optional<Date>& belegdatum);

private:
    int BereichTag(Date beleg);

    Erfassungsvorgaben v_;
    Zufallsquelle zufall_;
    std::optional<Date> vorherBeleg_;
    int vorherTag_ = 0;
    int untergrenze_ = 0;
};

struct Erfassungsergebnis {
    long Korrigiert = 0;   // bookings that got an entry date
    long Fehler = 0;       // bookings whose row could not be saved
};

// Runs the repair over every booking of the open client without entry date, in document-date
// order; each row is saved on its own, a row that cannot be saved is counted and the run goes on.
Erfassungsergebnis ErfassungsdatumWiederherstellen(const Erfassungsvorgaben& v, Zufallsquelle zufall);

// "Das Erfassungsdatum wurde korrigiert." and, after errors, "Dabei traten n Fehler auf.".
QString ErfassungsdatumMeldung(const Erfassungsergebnis& e);

// Whether Journal holds a booking without entry date (the caller offers the repair then).
bool ErfassungsdatumFehlt();
