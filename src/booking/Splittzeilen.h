#pragma once
// The rules of the split lines while they are entered: what a cell becomes when the user leaves
// it (amounts rounded and mirrored, currency converted, cost-centre keys made fit, accounts looked
// up), the carrying of text and open difference into a new line, the lines of a split template,
// the sums with the line in edit counted by its new values, the swap of the sides, the move of a
// line and the column widths of the grid. Everything works on the lines in edit (Splittentwurf)
// or on one line's row buffer; only the booking's save stores the lines.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Variant.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Splittautomatik.h"

// One line while it is edited: the seven cells in the columns of Splittentwurf.
using Splittzeile = std::array<Variant, Splittentwurf::Spaltenzahl>;

// The line z of the lines in edit as a row buffer (all cells Null outside).
Splittzeile SplittzeileLesen(const Splittentwurf& zeilen, int z);
// Writes a row buffer into line z; z past the last line appends a line. Returns the line written.
int SplittzeileSchreiben(Splittentwurf& zeilen, int z, const Splittzeile& zeile);

// What a typed cell becomes before it is taken. `text` is what the user typed; the row buffer
// `zeile` holds the line's cells and takes the result. Amounts in Soll/Haben are rounded to the
// main currency's decimals, a non-zero amount empties the other side, a zero one empties its own
// cell; in the main currency the currency cells follow. An amount in SollW/HabenW is converted
// with the booking's rate into its main-currency cell and empties the other side. A numeric
// cost-centre key is made fit (a 2-byte key rounds to the even neighbour, one that does not fit
// is emptied). An account is looked up in Konten; an unknown one is refused after the message and
// the cell keeps the user (false). Anything that is no number is emptied without a message.
bool SplittSpalteVorÄnderung(Splittzeile& zeile, Splittentwurf::Spalte spalte, const QString& text, const Buchungsentwurf& e);

// The cost-centre key of a split line as the client stores it; Null for an empty text or one
// that cannot be converted.
Variant SplittKostenstelleWert(const QString& text);

// Carries text and open difference into a new line: only in the main currency, for a line the
// grid is adding, with no text and no amount typed, under a line numbered at least 1. The new
// line gets the text of the line above and the open difference: after line 1 on the side opposite
// to it, after a later line on that line's side. False when nothing was carried.
bool SplittzeileSchleppen(Splittzeile& neu, bool neueZeile, const Splittzeile* vorher, int vorherLfdZeile, Currency differenz,
                          bool fremdwährung);

// A split template as its lines give it, or, without lines, as its own fields give it.
struct Splittvorlage {
    bool Gefunden = false;
    int16_t Nr = 0;
    bool Prozent = false;             // SplittvorlageAlsProzent
    std::vector<Splittzeile> Zeilen;  // its lines in LfdZeile order (KontoNr, Kostenstelle, Buchungstext, Soll, Haben)
    QString Ausgangskonto, Gegenkonto, UStKonto, Buchungstext;
    Variant Kostenstelle;
    Currency Brutto, Netto, UStBetrag;
    bool EA = false;
    // True when the amount must be asked before the lines are made.
    bool BetragFragen() const { return Prozent && !Zeilen.empty(); }
};
Splittvorlage SplittvorlageLesen(int16_t nr);

// The lines a template brings. A percentage template scales its debit lines by betrag ÷ their sum
// and its credit lines by betrag ÷ theirs, for a negative amount as well; a template without the
// flag gives its amounts as they are. A template without lines gives up to three rows from its own
// fields, the side by EA. Amounts go into the currency columns for a foreign-currency booking.
Splittzeilensatz SplittvorlageSatz(const Splittvorlage& v, Currency betrag, bool fremdwährung);

// Sums of the lines with line `bearbeiteteZeile` (0: none, also a new line not yet stored)
// counted by the cells of the row buffer `bearbeitet` instead of its stored cells.
Splittsummen SplittSummenMitBearbeitung(const Splittentwurf& zeilen, int bearbeiteteZeile, const Splittzeile* bearbeitet,
                                        bool fremdwährung, const QString& rundungskonto);
// The difference as the panel shows it: without sign.
Currency SplittDifferenz(const Splittsummen& s);

// Swaps the sides of every line: a line with Soll (other than 0) moves it with SollW to Haben and
// HabenW, any other line moves Haben and HabenW to Soll and SollW; the emptied side is Null.
void SplittSeitenTauschen(Splittentwurf& zeilen);

// Exchanges line z with the line above (hoch) or below, keeping the numbers; the returned line is
// where the moved line stands afterwards (z itself when nothing could move). The lines count as
// changed in any case.
int SplittZeileVerschieben(Splittentwurf& zeilen, int z, bool hoch);

// Column widths in percent of the grid width by display position (0 account, 1 cost centre,
// 2 template, 3 text, 4 Soll, 5 Haben, 6 SollW, 7 HabenW): a hidden cost centre gives its 9 to the
// text; the currency columns share the width with Soll and Haben in a foreign-currency booking.
std::array<float, 8> SplittSpaltenbreiten(bool fremdwährung, bool kostenstelleVerborgen);
