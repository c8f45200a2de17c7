#pragma once
// The client's VAT codes, the rate of the main currency to itself, number and date formats, and
// the lookup of an exchange rate valid on a date.
#include <cstdint>

#include <QString>

#include "base/Variant.h"

// Fills UStKuerzelTabelle with the first ten rows of UStKuerzel in LfdNr order.
void UStKuerzelEinlesen();
// Adds the rate 1:1 of the main currency to itself to Wechselkurse when it is missing.
void HauptwährungskursSicherstellen();
// Fills Zahlenformate (0..6), Nachkommaformate (-1..4), the separators and Datumsformat.
void ZahlenformateSetzen();

// Number of decimals of the system's standard number format.
int SystemNachkommastellen();
// The German short date pattern in lower case with a four-digit year ("dd.mm.yyyy").
QString DatumsformatKurz();
// One text of the German locale, whatever the system's locale is, by information type number:
// 14 decimal separator, 15 thousands separator, 16 number of decimals, 31 short date pattern.
// Empty for any other type.
QString LocaleInfoLesen(int32_t informationstyp);

// Result of a rate lookup.
struct Wechselkurs {
    double Kurs = 1;
    double Einheit = 1;
    int16_t Nachkommastellen = -1;
    bool Gefunden = false;
};

// The rate of `währung` against the main currency valid on `datum`: of the rates that start on
// or before the date, the latest whose Bis is empty or not before the date. Not found: rate 1,
// unit 1, the main currency's decimals.
Wechselkurs WechselkursErmitteln(const Variant& währung, const Variant& datum);
