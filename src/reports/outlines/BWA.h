#pragma once
// The BWA along a user's outline: the outline's lines (table BWAGliederungstexte) evaluated for
// the periods of one of four variants (comparison with the previous year, plan against actual,
// percent shares or quarters; the monthly development; the comparison of several years) or
// proven account by account. The result is a Listenergebnis: the rows, the grid's columns with
// captions, report field names and formats, and the list of the outline's account lines.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "platform/dao/Dao.h"
#include "reports/listen/Listenergebnis.h"
#include "reports/outlines/BWAEditor.h"

// Columns of a BWA line in the line array, in the order of the table's fields.
namespace BWASpalte {
inline constexpr int LfdNr = 0;
inline constexpr int Zeile = 1;
inline constexpr int Zeilentext = 2;
inline constexpr int KontoSelektion = 3;
inline constexpr int Variablen = 4;
inline constexpr int Zeilenart = 5;
inline constexpr int Rechenart = 6;
inline constexpr int Gliederungsname = 7;
inline constexpr int NullUnterdrückung = 8;
inline constexpr int KostenstellenSelektion = 9;
inline constexpr int KostenstellenAlsZusatzSelektion = 10;
inline constexpr int KostenstellenVererben = 11;
}  // namespace BWASpalte

// The default outline: 36 lines (rows 1 to 36, columns 0 to 8) from revenue through the cost
// types to the provisional result and the percent columns; no line selects an account yet.
void StandardBWAAnlegen(ArrayObjekt& zeilen, const QString& gliederungsname);

// Gives every line of outline `gliederungsname` a number of its own, the key of its plan figures:
// an outline without stored lines (the default outline, laid out in memory without numbers) is
// written into the outline database under that name, in one transaction. True when the outline's
// lines are stored afterwards; otherwise the reason has been shown and nothing was written.
bool BWAGliederungNummerieren(const QString& gliederungsname);

// Reads the outline `gliederungsname` (the default outline when it has no lines) and does one of:
// open the editor (bearbeiten), the account proof (kontennachweis, over the account lines only),
// the monthly development, the year comparison (jahresvergleich > 0) or the standard BWA. The
// outline database is opened for the call and closed at its end. False when the database or the
// outline cannot be read (the message "Fehler beim Lesen der Gliederungsdaten!" names the error);
// the result then stays as it was.
bool BWAAuswerten(bool prozentaufteilung, const QString& gliederungsname, Listenergebnis& ergebnis, int16_t jahr,
                  int16_t monat, bool bearbeiten, bool kontennachweis, bool quartale, bool monatsentwicklung,
                  bool sollIst, int16_t jahresvergleich);

// The standard BWA for fiscal month `monat`: against the previous year (eight value columns), plan
// against actual (sollIst), percent shares (prozentaufteilung) or by quarters (quartale).
void BWAStandardBerechnen(const ArrayObjekt& zeilen, Listenergebnis& ergebnis, bool prozentaufteilung, int16_t jahr,
                          int16_t monat, bool quartale, bool sollIst);
// The twelve fiscal months and the year.
void BWAMonatBerechnen(const ArrayObjekt& zeilen, Listenergebnis& ergebnis, int16_t jahr);
// The whole fiscal years jahr - n + 1 … jahr side by side.
void BWAJahresvergleichBerechnen(const ArrayObjekt& zeilen, Listenergebnis& ergebnis, int16_t jahr, int16_t n);

// ----- rules of the lines -------------------------------------------------------------------

// A formula over variables: every variable (in the given order) replaces its name wherever the
// name stands whole (letter case ignored; "Kosten" is not found inside "Gesamtkosten"), "," is
// read as ".", and the text is computed by RechnerAuswerten. A formula it cannot compute gives 0.
Currency BWAFormelBerechnen(const QString& formel, const std::vector<std::pair<QString, Currency>>& variablen);

// The change of a against b as a ratio: (a - b) / |b|; when b is 0, 1 or -1 by the sign of a - b,
// and Empty when a - b is 0 too.
Variant ÄnderungProzent(Currency a, Currency b);
