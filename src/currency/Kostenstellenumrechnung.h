#pragma once
// The revaluation of cost-centre values: the net movement of every account on every cost centre
// over a range of fiscal months, and one split booking per month ("UW") that moves each value by
// (value × factor, rounded) − value, balanced on an account and cost centre the user names.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

namespace dao {
class Database;
}

// First and last day of fiscal month `monat` (1 to 12) of the fiscal year that begins in `jahr` at
// calendar month `beginn`: month n is calendar month beginn + n − 1, running on into jahr + 1.
Date FiskalmonatAnfang(int16_t jahr, int16_t monat, int16_t beginn);
Date FiskalmonatEnde(int16_t jahr, int16_t monat, int16_t beginn);

// The values of a range: one row per account, one column per cost centre (ascending).
struct Umbewertungswerte {
    std::vector<Variant> Kostenstellen;     // the keys, ascending
    QStringList Spaltennamen;               // the keys as text
    QStringList Konten;                     // ascending
    std::vector<std::vector<Currency>> Werte;   // [account][cost centre]: net debit movement
    bool Leer() const { return Konten.isEmpty(); }
};

// One grouped query over Journal and Splittbuchungen for bookings dated `von` to `bis` with a cost
// centre other than empty or 0: a booking without split counts its Netto on its Gegenkonto (debit
// when EA is set), a split line its Soll minus its Haben on its KontoNr. Earlier revaluation
// bookings ("UW") are left out. Throws dao::Fehler.
Umbewertungswerte UmbewertungswerteLesen(dao::Database& db, Date von, Date bis);

// The bookings of the range on GuV accounts whose cost centre is empty or 0, one line each
// ("Buchung vom: … Belegnummer: …"), stopping once the text is longer than 500 characters.
QString BuchungenOhneKostenstelle(dao::Database& db, Date von, Date bis);

// A line of a revaluation booking.
struct Umbewertungszeile {
    QString Konto;
    Variant Kostenstelle;
    Currency Soll, Haben;
};
// The lines of one month: per non-zero cell the difference BetragRunden(v × factor) − v on the side
// of the movement (the product taken to four decimals, ties to even, then to the main currency's
// decimals half away from zero), and the balancing line when the sums differ.
std::vector<Umbewertungszeile> UmbewertungszeilenBerechnen(const Umbewertungswerte& werte, double faktor, int stellen,
                                                           const QString& ausgleichskonto, const Variant& kostenstelle);

struct Umbewertungsangaben {
    QString Faktor;             // as typed
    QString Ausgleichskonto;
    QString Kostenstelle;
    int16_t ErsterMonat = 1, LetzterMonat = 12, Jahr = 0;
};

struct Umbewertungsergebnis {
    bool Ausgeführt = false;
    int Buchungen = 0;
    int Entfernt = 0;
    QStringList GesperrteMonate;
    QString Fehler;
};

// Checks the inputs (a factor above 0, an existing account and cost centre; else a message naming
// the field and nothing written), names the locked months, then for each open month of the range
// in one savepoint: removes the month's earlier revaluation bookings (with their history rows)
// from the account values and the journal, and writes and posts the month's new booking. A month
// without values gets none; a failed month is rolled back alone.
Umbewertungsergebnis UmbewertungVerbuchen(const Umbewertungsangaben& a);
