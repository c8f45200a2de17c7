#pragma once
// The receipt number of a new booking drawn from the stored circle inside the save's transaction.
//
// The number shown while the booking is typed is only a proposal, made from this station's copy
// of the circles. Another station may have booked in the same circle since: the save reads the
// stored circle again while it holds the write lock, moves a booking that still carries the
// proposal to the next free number of the stored circle, and stores only that circle's new value.
#include <cstdint>

#include <QString>

// The number this station proposes in circle `kreis` from its copy of the circles: the circle's
// value when the circle copies, else the value counted up by one. Empty without such a circle.
QString BelegnummerVorschlag(int16_t kreis);

struct Belegnummernzug {
    bool Gespeichert = true;   // false: the circle could not be stored (a message was shown for a value it cannot hold)
    bool Verschoben = false;   // the proposal was taken meanwhile; the booking got the next free number
};

// Inside the caller's write transaction, for a new booking in circle `kreis` (no circle: nothing
// happens). `vorschlag` is the number this station proposed (empty: none was proposed). Reads
// every circle as stored into this station's copy; when `belegnummer` is the proposal and the
// stored circle has moved since, `belegnummer` becomes the next free number of the stored circle.
// Then the circle takes `belegnummer` when it copies or the number follows on its value (with
// `nurFolgende`: only when the number follows on its value, whatever the circle's action); the
// other circles are written back as they were read. The caller restores its copy of the circles
// when its transaction fails.
Belegnummernzug BelegnummerZiehen(int16_t kreis, QString& belegnummer, const QString& vorschlag, bool nurFolgende = false);

// The status-line text for a booking moved to the next free number.
QString BelegnummerVerschobenText(const QString& vorschlag, const QString& belegnummer);
