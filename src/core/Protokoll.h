#pragma once
// The client's audit trail: the action log (table Aktionsprotokoll) and the history of changed
// and deleted bookings (tables JournalHistorie and SplittbuchungenHistorie).
//
// History modes (OffenerMandant().GoBDProtokollmodus, client setting "GoBDProtokoll"):
//   0  no versions are written; deleting a booking removes its history;
//   1  versions only for locked bookings (Festschreibungsdatum set), unlocked ones as in mode 0;
//   2  (and any other value) versions for every booking.
//
// Life of a booking in the history (modes 1 with a locked booking, and 2):
//   first change   the initial version (the old values, Änderungsdatum = the booking's
//                  Erfassungsdatum) and the new version (Änderungsdatum = today) under two
//                  consecutive numbers; Journal.HistorieVorhanden becomes true;
//   later change   the new version;
//   deletion       a row of the deleted state (LfdNr empty, Löschungsdatum = today, LfdNrLöschung
//                  = its own LfdNrHistorie); every earlier row of the booking gets LfdNr empty,
//                  the same LfdNrLöschung and today's Löschungsdatum.
// The split lines of each version are kept in SplittbuchungenHistorie under the version's
// LfdNrHistorie (in the field LfdNr), with their own line numbers.
#include <vector>

#include <QString>

#include "base/Variant.h"

namespace dao {
class Recordset;
}

// Size of the texts of the action log.
inline constexpr int AktionsprotokollTextlänge = 255;

// Appends one row to Aktionsprotokoll of the open client: now, the action and the remark. The
// texts go in as they are (apostrophes included); a text longer than its field is cut to the
// field's 255 characters, so the action is still logged. Without an open client, or when the
// insert fails, nothing is logged and nothing is reported.
void AktionProtokollieren(const QString& aktion, const QString& hinweis);
// The same for the log row of a change of bookings, written inside the change's own transaction:
// a failing insert throws the database error (3420 without an open client), so that the change
// and its log row are committed together or not at all.
void AktionProtokollierenImVorgang(const QString& aktion, const QString& hinweis);

// Keeps the earlier version of a booking that is about to be deleted or was just changed.
//
// altwerte: the values of the booking before the change, one per field of `buchung` in its
//   field order (for a deletion anything, usually one Empty element).
// buchung: a recordset over Journal (all fields) positioned on the booking; for a change it
//   holds the saved new values, for a deletion the row that is still there.
// löschung: the booking is about to be deleted (the caller deletes its split lines and the row
//   afterwards).
// alteSplittzeilen: for a change of a split booking, its lines before the change as
//   [field][line] in the field order of the Splittbuchungen table (as GetRows gives them for
//   "SELECT * FROM Splittbuchungen WHERE LfdNr = n ORDER BY LfdZeile"); empty otherwise. When it
//   is empty and the lines were not changed, the initial version takes the current lines.
// splittGeändert: the split lines were changed in this edit.
//
// A change writes versions only when something differs: a field of the booking, or (for a split
// booking) its split lines. Failures to open the history, to save a version or to mark the
// booking are shown in a message; the routine then goes on with its remaining steps. When the
// initial version could not be saved, HistorieVorhanden stays false, so that the next change
// writes it. It opens no transaction of its own: a caller's transaction covers it.
// Returns false when a version or the mark could not be written (after its message), so that a
// caller holding a transaction can undo the whole change; true when everything asked for was
// written, or nothing had to be.
bool JournalHistorieSchreiben(const std::vector<Variant>& altwerte, dao::Recordset& buchung, bool löschung,
                              const std::vector<std::vector<Variant>>& alteSplittzeilen, bool splittGeändert);

// Whether two field values count as the same for the history: both empty (Null or Empty), or
// both present and equal (numbers by value, texts exactly, letter case included).
bool HistorienwerteGleich(const Variant& a, const Variant& b);
