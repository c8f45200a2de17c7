#pragma once
// The journal search of the low-value-asset mask: bookings and split lines of a fiscal year whose
// debit amount lies between two bounds, optionally on given debit accounts. The period is the
// search's own; the program's reporting period is not touched.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

struct GWGAbfrage {
    QString Grundabfrage;        // the statement without condition and order
    QString Bedingung;           // with "?" for every value
    std::vector<Variant> Werte;  // the values of the condition, in order
    QString Reihenfolge;         // " ORDER BY …"
    Date Von, Bis;               // the fiscal year searched
};

// `konten`: account numbers separated by "," (blanks around them are ignored; empty: all).
GWGAbfrage GWGBuchungenAbfrage(int16_t jahr, Currency von, Currency bis, const QString& konten, bool abweichend, int16_t ersterMonat);
