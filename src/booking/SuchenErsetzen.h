#pragma once
// Search and replace in the bookings that the data search of the booking form has found: the
// list of bookings that may be changed (closed batches, general reversals, bookings of a locked
// month and split bookings are left out), the check of each new content, and the run that
// changes every listed booking. Each booking of a run is changed in one transaction: its
// posting (the state before taken out of the account values, the state after put in), its row
// and its history; what fails leaves that booking as it was, the run goes on with the next.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"

// Columns of the list of changeable bookings.
namespace Ersetzungsspalte {
inline constexpr int LfdNr = 0;
inline constexpr int Datum = 1;
inline constexpr int BelegNr = 2;
inline constexpr int IdentNr = 3;
inline constexpr int AusgKto = 4;
inline constexpr int GegKto = 5;
inline constexpr int UStKto = 6;
inline constexpr int Brutto = 7;
inline constexpr int Text = 8;
}  // namespace Ersetzungsspalte

struct Ersetzungsliste {
    ArrayObjekt Buchungen;        // rows 0 …, the nine columns above
    long Gesamt = 0;
    long Festgeschrieben = 0;     // closed batch (StapelNr −1)
    long Generalumkehr = 0;
    long GesperrterMonat = 0;     // locked month or no document date
    long Splitt = 0;
    long Verborgen() const { return Festgeschrieben + Generalumkehr + GesperrterMonat + Splitt; }
    long Änderbar() const { return Gesamt - Verborgen(); }
};

// Reads every row of the found bookings (a Journal recordset; it is left on its first row) and
// sorts each into the list or under the first rule that hides it.
Ersetzungsliste ErsetzungsbuchungenErmitteln(dao::Recordset& buchungen);
// The tool tip of the counts ("Es wurden folgende Buchungen ermittelt:" …).
QString ErsetzungslisteHinweis(const Ersetzungsliste& l);
// A count as the count fields show it: grouped thousands, 0 as the empty text.
QString Anzahltext(long n);

// One replaceable field: its name, the new content (empty: unchanged), its type and size.
struct Ersetzungsfeld {
    QString Feld;
    QString Neu;
    int16_t Typ = 0;
    int32_t Größe = 0;
};
// The twelve replaceable fields with the types and sizes of the recordset's fields.
std::vector<Ersetzungsfeld> ErsetzungstabelleAufbauen(dao::Recordset& buchungen);

// Checks a new content of a field. Refused: its message was shown ("… Bitte korrigieren Sie die
// Eingabe.") and nullopt is returned. Taken: the text to keep, for a cost centre the number as
// the field holds it (an integer field rounds halves to the even neighbour; no number or a
// number out of range gives the empty text). A new document date must also be a date the
// bookings may carry (fiscal year, month locks).
std::optional<QString> ErsetzungsinhaltPrüfen(const Ersetzungsfeld& f, const QString& neu);

// The progress fill of the k-th of n bookings in percent (0 for the first, 100 for the last);
// nullopt for n = 1 (the fill stays as it is).
std::optional<int> ErsetzungsFortschritt(int k, int n);

struct Ersetzungsergebnis {
    bool Verweigert = false;   // the user lacks the right to change bookings; nothing was done
    long Bearbeitet = 0;       // length of the list of the run
    long Geändert = 0;
    QString Fehlertext;        // one line per failed booking, each after a line break
    // "Bearbeitete Buchungen: 10 davon geändert: 2".
    QString Zusammenfassung() const;
    // The final report of the run.
    QString Bericht() const;
};

// Runs the replacement over the bookings `lfdNrn` of the recordset (searched by LfdNr; the
// caller's recordset is moved, so hand over a clone). `fortschritt` is told before each booking
// k of n. With `einzelabfrage` each booking is asked for first (Yes changes it, No leaves it,
// Cancel ends the run); `titel` is the caption of the question.
Ersetzungsergebnis SuchenErsetzenAusführen(dao::Recordset& buchungen, const std::vector<int32_t>& lfdNrn,
                                           const std::vector<Ersetzungsfeld>& felder, bool einzelabfrage,
                                           const std::function<void(int k, int n)>& fortschritt = {},
                                           const QString& titel = QStringLiteral("Suchen und Ersetzen"));
