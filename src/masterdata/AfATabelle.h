#pragma once
// The depreciation plan of a fixed asset: one row per fiscal year (named by the calendar year in
// which it begins) with the year's amount and the residual value after it. Computed from the
// asset's input as it stands, either anew or by adjusting the rows that exist (booked amounts
// stay), then written in one transaction.
//
// Amounts are exact: products and quotients are formed in integers and rounded once, half away
// from zero, to the main currency's decimals or to whole units ("Nur volle Beträge abschreiben").
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

struct AfAEingaben {
    int16_t AnlageNr = 0;
    Variant Anschaffungsdatum;
    Variant Abgangsdatum;
    Currency Anschaffungswert;
    Currency Erinnerungswert;
    int16_t AfADauer = 0;            // whole years
    int16_t AfAMonate = 0;           // further months
    Currency AfAProzent;             // the entered yearly rate
    bool AfARundung = false;         // whole units
    int AfAArt = 0;                  // 0 linear, 1 declining balance, 2 other
    int Aufteilungsart = 0;          // 0 full first year, 1 by months, 2 half year
    bool Abweichend = false;         // deviating fiscal year …
    int16_t ErsterMonat = 1;         // … from this month
    int Nachkommastellen = 2;        // of the main currency
    QString Fenstertitel;
};

struct AfAZeile {
    int16_t Jahr = 0;
    Currency Wert;
    Currency Restwert;
    bool Status = false;             // the year's depreciation is booked
    Currency MonateKumuliert;        // monthly depreciation booked so far in the year
};

struct AfAErgebnis {
    bool Geschrieben = false;        // false: refused or failed (its message was shown)
    Currency AfAProzent;             // corrected rate
    int AfAArt = 0;                  // corrected method
    int Aufteilungsart = 0;          // corrected split
    Currency Restwert;               // the asset's residual from the plan (AfAStandAusPlan)
    Variant LetztesAfAJahr;          // last booked year, Null when none
    std::vector<AfAZeile> Zeilen;    // the table as written, in year order
};

// The fiscal year of a date: its calendar year, one less when the fiscal year deviates and the
// month lies before its first month.
int16_t AfAGeschäftsjahr(const Date& d, bool abweichend, int16_t ersterMonat);

// Computes the plan (messages and the disposal question through MsgBox) from `bestehende`, the
// asset's rows now, and writes it: all rows anew (`neu`) or adjusted. A complete rebuild of a
// plan that holds a booked year is refused with a message and changes nothing. Everything is one
// transaction (a savepoint inside the caller's); a failure is reported and undoes the plan.
AfAErgebnis AfATabelleErzeugen(dao::Database& db, const AfAEingaben& e, bool neu);

// The rows of an asset in year order.
std::vector<AfAZeile> AfAZeilenLesen(dao::Database& db, int16_t anlageNr);

// ----- the plan as typed ----------------------------------------------------------------------------
// A plan kept as the user typed it (the adjustment declined) stays one plan: its residuals follow
// its amounts by the rule the adjustment uses, each year's residual the one before it less the
// year's amount, the first year's the acquisition value less its amount. Rows in year order.
void AfARestwerteFolgen(std::vector<AfAZeile>& zeilen, Currency anschaffungswert);

// The lowest residual a plan may reach: the memo value where the asset keeps one, else 0.
// The first row whose residual lies below it; nothing when the plan stays above.
std::optional<AfAZeile> AfAPlanZuHoch(const std::vector<AfAZeile>& zeilen, Currency erinnerungswert);

// The message that refuses such a plan, naming its year.
QString AfAPlanZuHochMeldung(const AfAZeile& zeile, Currency erinnerungswert);

// What the asset takes from its plan: the residual after its last booked year, less the monthly
// depreciation booked in the years after it; that year as the last depreciation year (Null when
// none is booked, the residual then starting from the acquisition value).
struct AfAAnlagenstand {
    Currency Restwert;
    Variant LetztesAfAJahr;
};
AfAAnlagenstand AfAStandAusPlan(const std::vector<AfAZeile>& zeilen, Currency anschaffungswert);

// The decimals of the main currency's amount format (entry 0 of the client's number formats; 2
// while none is set).
int BetragsNachkommastellen();
