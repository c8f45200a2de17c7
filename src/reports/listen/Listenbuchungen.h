#pragma once
// The list commands that change bookings: marking the rows of the renumbering list, renumbering
// the receipt numbers of the marked bookings, posting the marked proposals of the lists of due
// recurring and depreciation bookings, closing and taking back the bookings of a batch list.
// The window collects the marked rows and hands their keys; every run asks its questions through
// MsgBox, holds one transaction of the workspace and changes everything or nothing. A locked
// booking (lock date set, closed batch, closed month) is never changed.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "reports/listen/Listenergebnis.h"

namespace dao {
class Recordset;
}

// ----- marking ----------------------------------------------------------------------------------

// Hands the bookmark of every row of `rs` (from its first row) to `markieren`. At 10 000, 20 000 …
// marked rows it asks whether to go on; No stops with the rows marked so far. `ereignisse` runs
// every 500 rows (pending window events). The number of rows marked.
long AlleZeilenMarkieren(dao::Recordset& rs, const std::function<void(const QByteArray&)>& markieren,
                         const std::function<void()>& ereignisse = {});

// ----- renumbering --------------------------------------------------------------------------------

struct Hochzählauftrag {
    std::vector<int32_t> LfdNr;     // the bookings of the marked rows, in the order of the marks
    QString Startbelegnummer;       // the text of the start number input
    bool BelegkreisAktualisieren = false;
    QString Fenstertitel;           // the window's caption (titles of the boxes)
};

struct Hochzählergebnis {
    bool Ausgeführt = false;        // the run got past its question (the list is to be refreshed)
    bool StartnummerFehlt = false;  // refused for the missing start number (focus to its input)
    bool Ok = false;                // committed
    long Nummeriert = 0, Übersprungen = 0, Fehlerhaft = 0;
    QString LetzteNummer;           // the last number written
    std::optional<QString> NächsteStartnummer;  // the new text of the start number input
};

// Gives the marked bookings new receipt numbers from the start number on, counting up with
// WertHochzählen, one number per booking (further lines of a split booking are passed over).
// A locked booking keeps its number and does not use one; so does a booking whose row cannot be
// changed. With `BelegkreisAktualisieren` the current receipt circle ends at the last number.
Hochzählergebnis BelegnummernHochzählen(const Hochzählauftrag& a);

// ----- posting of proposals -------------------------------------------------------------------------

// Kinds of a depreciation run.
namespace AfABuchungsart {
inline constexpr int16_t Jährlich = 0;
inline constexpr int16_t MonatlichAlle = 1;
inline constexpr int16_t Einzelmonat = 2;
inline constexpr int16_t EinzelmonatGruppiert = 3;
}  // namespace AfABuchungsart

struct Vorschlagslauf {
    int16_t Listenart = 0;          // 802 due recurring bookings, 803 depreciation bookings
    std::vector<Buchungsvorschlag> Vorschläge;  // the marked rows' proposals, in the order of the marks
    long Zeilen = 0;                // rows of the list
    QString Startbelegnummer;       // the text of the start number input
    bool BelegkreisAktualisieren = false;
    int16_t AfAArt = AfABuchungsart::Jährlich;
    int16_t Einzelmonat = 1;        // fiscal month of the kinds 2 and 3
    QString Fenstertitel;
};

struct Vorschlagsergebnis {
    bool Ausgeführt = false;        // the run got past its question (the list is to be refreshed)
    bool Ok = false;                // committed
    long Erzeugt = 0, Fehlerhaft = 0, Monatsgesperrt = 0;
    QString HöchsteBelegnummer;
    std::optional<QString> NächsteStartnummer;
    std::vector<int32_t> LfdNr;     // the bookings written, in order
};

// Posts the marked proposals in one transaction: a Journal row (and its split lines) per
// proposal, posted into Kontenwerte; the occurrence of a recurring booking marked done, the
// depreciation table and the asset of a depreciation booking updated. A proposal in a locked
// month is left out and counted, one the posting refuses is counted as failed; any other failure
// rolls the whole run back after its message. The result box names the counts.
Vorschlagsergebnis VorschlägeBuchen(const Vorschlagslauf& lauf);

// Replaces the placeholders of a recurring booking's text ("{Monat}", "{GegKto}", "{SHKonten}" …)
// by the booking's values, as the booking window does, with these differences: an account
// name placeholder of an account that is not in the chart stays, the open-item placeholders
// "{OPKtoNr}", "{OPKto}" and "{OPVorg}" are removed. The result is cut to `länge` characters.
// A text without "{" comes back as it is.
QString TextPlatzhalterErsetzen(const QString& text, Date belegdatum, bool ea, const QString& ausgangskonto,
                                const QString& gegenkonto, const QString& ustKonto, int länge = 50);

// Asks whether the booked due dates of every recurring booking are to be made due again (after a
// year change, for example) and on Yes resets them all in one transaction: all or none; an error
// is shown with its number and text. True when the question was answered with Yes (the list is
// to be computed again, after an error too).
bool DauerbuchungenZurücksetzen();

// ----- batches ----------------------------------------------------------------------------------------

struct Stapelauftrag {
    bool Abschluss = true;          // true close, false take back ("Löschen")
    std::vector<int32_t> LfdNr;     // "Journal.LfdNr" of every row of the list (split lines repeat it)
    QString Fenstertitel;
    QString DatumVon, DatumBis;     // the texts of the date inputs (the action log's note)
};

struct Stapelergebnis {
    bool Ausgeführt = false;        // the run got past its question (the list is to be refreshed)
    bool Ok = false;
    long Bearbeitet = 0;
};

// Closes (StapelNr -1, lock date today) or takes back (posting out, history, split lines, row)
// the bookings of the list's rows, each once, by its key, in one transaction. Taking back refuses
// before changing anything when a booking is locked or lies in a closed month. Closing leaves a
// booking that is locked already as it is.
Stapelergebnis StapelBearbeiten(const Stapelauftrag& a);
