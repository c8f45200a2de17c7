#pragma once
// The amounts of the booking in edit: gross, VAT and net follow the VAT rate, the computation mode
// and, for a foreign currency, the amount in the booking currency. All arithmetic is exact; the
// VAT amount is rounded half away from zero to the main currency's decimals before the remainder
// is taken, so that gross = net + VAT holds for the stored amounts (100,00 gross at 19 % gives
// 15,97 VAT and 84,03 net).
#include <cstdint>

#include <QString>

#include "base/Currency.h"

struct Buchungsentwurf;

// Index of the computation mode: "B" 0 (gross), "U" 1 (gross + typed VAT), "N" 2 (net),
// "S" 3 (net + typed VAT); an empty or unknown code -1, which counts as gross.
int16_t RechenartIndex(const QString& rechenart);
QString RechenartCode(int16_t index);

// Decimals of the main currency (the system's two when the client keeps none).
int16_t Hauptwährungsstellen();

// True when the booking's currency (trimmed) differs from the main currency (trimmed).
bool Fremdwährung(const Buchungsentwurf& e);

// Which amount fields the user may type into.
struct Betragsfreigabe {
    bool Brutto = true, UStBetrag = false, Netto = false, Währungsbetrag = false;
};
Betragsfreigabe BetragsfelderFreigabe(const Buchungsentwurf& e);

// Converts an amount of the booking currency into the main currency: betrag × kurs ÷ einheit,
// rounded to the main currency's decimals. A rate or unit of 0 counts as 1; a result beyond the
// amount type gives 0.
Currency WährungsbetragUmrechnen(Currency betrag, double kurs, double einheit);
// The same with the booking's rate fields (text; empty counts 0, that is 1).
Currency WährungsbetragUmrechnen(const Buchungsentwurf& e, Currency betrag);

// Recomputes the dependent amounts after field `geändertesFeld` changed: 0 gross, 1 VAT, 2 net,
// 3 amount in the booking currency, -1 everything (rate, accounts, currency or mode).
void BetraegeBerechnen(Buchungsentwurf& e, int geändertesFeld);

// p × a ÷ n of three amounts, rounded half away from zero to `stellen` decimals; 0 when n is 0.
Currency AnteilBerechnen(Currency a, Currency p, Currency n, int stellen);
