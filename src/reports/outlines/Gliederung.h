#pragma once
// GuV and Bilanz outlines (table Gliederungstexte of the outline database): the names of the
// outlines, the default outlines, and the evaluation of an outline's lines for the outline tab of
// the statements window and for its account proof.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "platform/dao/Dao.h"
#include "reports/listen/Listenergebnis.h"

// One line of an outline as the evaluation reads it.
struct Gliederungszeile {
    QString SortierNr, Text, Selektion, VariablenZuweisung, Selektionsart, Rechenspalte1, Rechenspalte2;
    int16_t Gliederungsebene = 0;
    bool Rechenart = false;          // true: debit minus credit
    bool NullUnterdrückung = false;
    bool AutoNummerierung = false;
    bool Positionsart = true;        // false: a variable line
    bool VonBisVorgabe = false;
    int16_t VonMonat = 0, BisMonat = 0;
    bool Kontenaufteilung = false;
};

// One account a line took: its own values (none when it has no values of that year).
struct Gliederungskonto {
    QString KontoNr, Kontotext;
    std::optional<Currency> Jahr, Vorjahr;
};
// The accounts of one part of a selection ("N"/"K": one per part; "S": one when it opened).
struct Gliederungsteil {
    std::vector<Gliederungskonto> Konten;
};
// What a line gave: its two values and its accounts.
struct Gliederungswerte {
    Currency Jahr, Vorjahr;
    std::vector<Gliederungsteil> Teile;
};

// The variables of a run, in the order of their first assignment; names upper case.
struct Gliederungsvariable {
    QString Name;
    Currency Jahr, Vorjahr;
};
using Gliederungsvariablen = std::vector<Gliederungsvariable>;

// Substitutions of GliederungFormelBerechnen.
enum class Formelart { Jahr, Vorjahr, Suffixe };
// A formula over the variables: plain names with the current or the previous year's sums, or
// names with "_AJ" (current year) and "_VJ" (previous year); names stand whole; 0 when it cannot
// be computed.
Currency GliederungFormelBerechnen(const QString& formel, const Gliederungsvariablen& variablen, Formelart art);

// Evaluates the outline `name` of `gliederungen` for fiscal months von..bis of `jahr`: variable
// lines first, then the position lines, each by SortierNr. Per line: its accounts ("N" account
// numbers, "K" Kennziffern, "S" the user's condition over Konten, "V" a formula), its values and
// the assignment of its variables; then `zeile` is called. False when the lines cannot be read
// (the message "Fehler beim Lesen der Gliederungsdaten!" names the error).
// `guv`: the outline's kind (true GuV, false Bilanz), for a GuV and a Bilanz outline may share a
// name; none reads every line of the name.
bool GliederungZeilenAuswerten(dao::Database& gliederungen, const QString& name, int16_t jahr, int16_t von, int16_t bis,
                               const std::function<void(const Gliederungszeile&, const Gliederungswerte&,
                                                        const Gliederungsvariablen&)>& zeile,
                               std::optional<bool> guv = std::nullopt);

// The inputs of the statements window's outline tab.
struct Gliederungseingaben {
    QString Name;
    dao::Database* Gliederungen = nullptr;
    int16_t Jahr = 0, VonMonat = 1, BisMonat = 12;
    int16_t Hochzählfolge = 0;        // list index: 0 "A, I, 1", any other "1, A, I"
    int16_t Einrückung = 0;           // blanks per level
    bool MitVorjahreswerten = false;  // Check1(3)
    bool MitRechenspalten = false;    // Check1(4)
    std::optional<bool> GuV;          // the outline's kind; none: every line of the name
};

// The rows of the outline tab: columns 0 level (4 on breakdown rows), 1 text, 2 year, 3 previous
// year, 4 and 5 the computed columns; with the widths and visibility of the grid's columns.
void GliederungAnzeigeBerechnen(const Gliederungseingaben& eingaben, Listenergebnis& ergebnis);

// The account proof of an outline: one row per account of each line with a selection.
void GliederungAuswerten(Listenergebnis& ergebnis, int16_t jahr, int16_t von, int16_t bis, const QString& name,
                         dao::Database& gliederungen, std::optional<bool> guv = std::nullopt);

// The names of the GuV outlines (art "TRUE"), the Bilanz outlines (any other art) or all (empty),
// sorted; `auswahl` the entry to select (the one last used, else the first; -1 for none).
struct Gliederungsnamen {
    QStringList Namen;
    int Auswahl = -1;
};
Gliederungsnamen GliederungsnamenLaden(dao::Database& gliederungen, bool mitNeu, bool erstenWählen, const QString& art);

// Appends a new outline: the 26 default GuV lines, the 65 default Bilanz lines, or the one line
// "Bitte hier Ihren Text eingeben", in one transaction; a failure is shown and writes nothing.
void StandardGliederungAnlegen(bool guv, bool standardtexte, const QString& name, dao::Database& gliederungen);

// The account proof of the EÜR form: for each line (array rows: column 1 text, 4 and 5 the kind of
// value column 1 and 2 — 1 debit minus credit, 2 credit minus debit, 0 none — 6 and 7 their
// entries "+8400|-8300") one row per existing account with its balance from `von` through month
// 12 in "WertSpalte1" or "WertSpalte2"; the sign is shown, not applied.
void GliederungKontenAnzeigen(const ArrayObjekt& eür, Listenergebnis& ergebnis, int16_t jahr, int16_t von);

// The account proof of the report categories (array rows: column 0 text, 3 kind "GE", "GA", "BP",
// "BA", 4 number), of all or of the one chosen (-1: all; an unknown number: all): one row per
// account of a category with its balance in von..bis of the year and of the year before; "GA" and
// "BA" take debit minus credit, "GE" and "BP" credit minus debit.
void KategorienAuswerten(const ArrayObjekt& kategorien, Listenergebnis& ergebnis, int16_t jahr, int16_t von, int16_t bis,
                         int32_t kategorie);

// ----- rules of the outline editor ----------------------------------------------------------

// Numbers the lines of the outline (name, GuV or Bilanz) "00001" upwards in display order
// (variable lines first, then text lines, each by SortierNr as text), in one transaction: a
// failure rolls back, is shown with its number and text, and gives false.
bool GliederungNeuNummerieren(dao::Database& gliederungen, const QString& name, bool guv);
// The sort number of a new line: the last line's counted up ("00012" → "00013", "00019" → "00020").
QString NeueSortierNr(const QString& letzte);
// The sort number of a line inserted after `aktuelle`: it followed by "1" ("00003" → "000031").
QString EingefügteSortierNr(const QString& aktuelle);
