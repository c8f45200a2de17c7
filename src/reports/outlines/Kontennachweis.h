#pragma once
// Account proofs of the outlines: which accounts and cost centres make up each line, and the
// plan figures of a BWA line. A proof is a Listenergebnis with captioned, typed columns.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "platform/dao/Dao.h"
#include "reports/listen/Listenergebnis.h"

// One column of a proof: caption, report field name (empty: the caption) and type (Arraytyp:
// String, Currency or Boolean).
struct Kontennachweisspalte {
    QString Caption;
    QString Feld;
    int16_t Typ = Arraytyp::String;
};

// Empties the result to no rows and the given columns, and lays out its grid: two heading lines,
// amounts right-aligned in the amount format, no footers.
void KontennachweisTabelleVorbereiten(Listenergebnis& ergebnis, const std::vector<Kontennachweisspalte>& spalten);
// Marks the proof for display: the window binds its grid to the rows.
void KontennachweisTabelleAnzeigen(Listenergebnis& ergebnis);

// The sum of the plan figures PlanzahlMonat<von> … PlanzahlMonat<bis> of BWA line `lfdNr` in
// `jahr`, read by a seek on index PlanzahlenJahr of `planzahlen` (a table recordset on
// PlanzahlenBWAGliederung). 0 without the table, without a row, or for von > bis; a month
// without a figure adds nothing.
Currency PlanzahlSummeErmitteln(dao::Recordset* planzahlen, int16_t von, int16_t bis, int16_t jahr, int32_t lfdNr);

// The account proof of a BWA outline's account lines for fiscal month `monat` of `jahr`: one row
// per account and per cost-centre entry (or one per line whose cost centres restrict its
// accounts) with the month and the months 1 to `monat` of the year and, unless `ohneVorjahr`, of
// the previous year.
void BWAKontenBerechnen(const ArrayObjekt& zeilen, Listenergebnis& ergebnis, bool ohneVorjahr, int16_t jahr,
                        int16_t monat);
