#pragma once
// The computation of a GuV or Bilanz statement from the monthly account values: the two sides and
// their account queries, the value of an account on a side, the account listing with its results,
// the month overview and the category evaluation. All figures come from Kontenwerte.
//
// Sides: index 0 and 1 are the order of computation (GuV: Erlös, Aufwand; Bilanz: Aktiva,
// Passiva). Side table 0 always holds the debit-type side (Aufwand, Aktiva: debit minus credit),
// side table 1 the credit-type side (Erlös, Passiva: credit minus debit). An account whose
// Auswertungsseite is "S" belongs to both queries of its kind and is listed on the side where its
// balance is positive.
//
// Results are the column totals of the side tables rounded to the decimals their footers show.
// When a side cannot be read its message is shown and its table stays empty; the results then
// stay empty rather than showing a one-sided figure.
#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "reports/statements/Auswertungsoptionen.h"

// The side queries come from KontenSQL unless another source is set (an empty function restores
// it); tests set one to make a side fail.
void SeitenabfrageSetzen(std::function<QString(bool istGuV, int seite)> quelle);

// "GE"/"GA" (GuV) or "BA"/"BP" (Bilanz) by side index.
QString Seitenkürzel(bool istGuV, int seite);
// "SELECT * FROM Konten WHERE (Auswertungsart + Auswertungsseite) IN ('GE', 'GS') ORDER BY KontoNr".
QString KontenSQL(bool istGuV, int seite);
// True for the debit-type side of a side index: GuV side 1 (Aufwand), Bilanz side 0 (Aktiva).
bool Sollseite(bool istGuV, int seite);
// The side table of a side code: 1 for "GE" and "BP", 0 otherwise.
int Seitentabelle(const QString& seitenkürzel);
// The caption of side table 0 ("Aufwand"/"Aktiva") or 1 ("Erlös"/"Passiva").
QString Seitentabellentitel(bool istGuV, int tabelle);

// Whether the account loaded into Monatswerte has a debit or credit other than 0 in one of the
// rows von..bis (row 0 the opening balance); false for von > bis.
bool MonatswerteBewegung(int16_t von, int16_t bis);

// The value of an account on one side for year `jahr` and months von..bis.
struct Kontowert {
    bool Vorhanden = false;  // the account has a Kontenwerte row for the year
    Currency Wert;           // 0 when not shown
    bool Gezeigt = false;
};
Kontowert KontowertErmitteln(const QString& konto, bool sAuswertungsseite, int16_t jahr, int16_t von, int16_t bis,
                             bool sollseite, bool nullUnterdrückung);

// The results of a page with two sides.
struct Abschlussergebnis {
    std::optional<Currency> Jahr, Vorjahr, Änderung;
    std::optional<double> Prozent;   // change against the previous year in percent
};
// Change in percent: (R − P) / |P| × 100; with P = 0: 100, −100, or none when R = P.
std::optional<double> ProzentualeÄnderung(Currency jahr, Currency vorjahr);

// Number of decimals of the first section of a number format ("###,##0.00;…" gives 2).
int FormatNachkommastellen(const QString& format);
// The footer of an amount column: its total in Zahlenformate(2), empty for 0.
QString Fußtext(Currency summe);

// One side list of the listing or categories page.
struct Seitenliste {
    ArrayObjekt Tabelle;
    QString Titel;
    QString FußWert, FußVorjahr;
    bool Fehlgeschlagen = false;
};

// Page "Konten-Auflistung": the full list (grid 3: every Konten field, then KontoNr, text, year,
// previous year, side code) and the two side tables (KontoNr, text, year, previous year).
struct Kontenauflistung {
    ArrayObjekt Auflistung;
    QStringList Kontenfelder;         // "Konten.KontoNr", … in field order
    std::array<Seitenliste, 2> Seiten;
    Abschlussergebnis Ergebnis;
};
void KontenauflistungBerechnen(const Auswertungsoptionen& o, Kontenauflistung& k);

// Page "Schnellübersicht": rows 1 to 12 the fiscal months, 13 "Summe", 14 "Durchschnitt"; columns
// 0 month, 1 side 0, 2 side 1, 3 result, 4 share of the year's result (a fraction).
struct Monatsübersicht {
    ArrayObjekt Tabelle;
    int MonateMitWerten = 0;
    std::array<bool, 2> Fehlgeschlagen{};
};
void MonatsübersichtBerechnen(const Auswertungsoptionen& o, Monatsübersicht& m);

// Page "Kategorien": the full list (grid 6: text, year, previous year, Art, LfdNr) and the two
// side tables (text, year, previous year, LfdNr).
struct Kategorienauswertung {
    ArrayObjekt Kategorien;
    std::array<Seitenliste, 2> Seiten;
    Abschlussergebnis Ergebnis;
};
// The statement of one side: the categories of `seitenkürzel` with their sums of the year and of
// the year before (both years bound values, in that order), ordered by Position.
QString KategorienSQL(const Auswertungszeitraum& z, const QString& seitenkürzel, bool sollseite);
void KategorienBerechnen(const Auswertungsoptionen& o, Kategorienauswertung& k);
