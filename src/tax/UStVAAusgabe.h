#pragma once
// The output of one VAT pre-return (UStVA) of one period: the period's checks, the form year and
// the report project of the official form, the values of the form's Kennziffern with the
// conversions of withdrawn Kennziffern, the report variables of the form, and in ELSTER mode the
// value list and the payable amount (Kennziffer 83) of the electronic return. Nothing is printed
// or sent here: the caller prints the variables or hands the values to the ELSTER window.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "reports/Druckparameter.h"

// The kinds of output (the list's option "Ausdruck als:").
namespace UStVAAusgabeart {
inline constexpr int16_t Normal = 1;            // "Amtliches Formular (Normal)"
inline constexpr int16_t Sondervorauszahlung = 2;  // "Formular Sondervorauszahlung"
inline constexpr int16_t MitAbzug = 3;          // "Normal ./. Sondervorauszahlung"
}  // namespace UStVAAusgabeart

// The parameters of UStVADruckVorbereiten as one record, in and out.
struct UStVADruckdaten {
    // In: the period as fiscal months and the fiscal year. In ELSTER mode VonMonat becomes the
    // period code (1-12 a month, 41-44 a quarter, 0 the special prepayment) and Jahr the form year.
    int16_t VonMonat = 1;
    int16_t BisMonat = 1;
    int16_t Jahr = 0;
    int16_t Ausgabeart = UStVAAusgabeart::Normal;
    bool NurPrüfen = false;          // only the checks of the period and the year

    // The print record's part: in, the project chosen in the print dialog and design mode; out,
    // the project of the form and its page settings. The record of the program (DruckParameter())
    // is never touched here: only a print applies these.
    QString Reportdatei;
    bool Designmodus = false;
    bool ZweiteSeiteDrucken = false;  // out: a second page after each page (full form up to 2022)
    int16_t Seitenzahl = 0;           // out: pages per record when above 1 (full form from 2023)

    Variablenliste Variablen;         // out: the report variables of the form

    // In: the list's rows: column 1 Kennziffer, column 5 debit total, column 6 credit total.
    const ArrayObjekt* UStVAZeilen = nullptr;
    // In: the client's tax number (field SteuerNr of Mandant); read from the open client when unset.
    std::optional<QString> SteuerNr;
    bool EuroBeträge = false;
    bool EGAutomatik = false;
    QString Reportart;                // out: "USTVA"
    bool ElsterAusgabe = false;

    // Out, ELSTER mode: per non-zero Kennziffer a row (column 0 the Kennziffer, column 1 the value
    // as the return of its year wants it: whole euros or cents, a text "000" for small amounts),
    // then Kennziffer 83; and the payable amount in cents (the special prepayment: whole euros).
    ArrayObjekt WertArray = ArrayObjekt(0, -1, 0, 1);
    Currency Summenwert;

    bool Abbruch = true;              // out: no output may take place
    // Silent: nothing is shown. A check or question that would need the user ends the call with
    // Abbruch, as if answered No.
    bool OhneMeldung = false;

    // Out, for the callers and the tests: the form year, the values of the Kennziffern 21 to 98
    // after the conversions and whether the values need the full form.
    int16_t Formularjahr = 0;
    std::array<Currency, 99> Kennzifferwerte{};
    bool ZweiteSeite = false;
};

// Prepares the output of one pre-return (see UStVADruckdaten): period checks, form year, form
// project, value pass, ELSTER values. A period passes when it is exactly one calendar month or one
// calendar quarter (the whole fiscal year gets its own message); the form years are 1999 to 2026,
// the ELSTER years 2004 to 2026.
void UStVADruckVorbereiten(UStVADruckdaten& d);

// The project the print dialog preselects for a pre-return whose checks `d` has passed (its
// Formularjahr known): the last choice `gespeichert` (a file name) while it is a form of that year
// or a project of the user's own still in the report folder, else the full form of the year (for
// the special prepayment its form), with ".CRD". A year without forms keeps the last choice.
QString UStVAVorauswahl(const UStVADruckdaten& d, const QString& gespeichert);

// The pages each record of the chosen form prints (for DruckParameter().SeitenJeDatensatz of the
// print that follows): the page count of a full form from 2023, two for a full form up to 2022,
// 0 (one page) for the one-page and the special-prepayment forms.
int16_t UStVASeitenJeDatensatz(const UStVADruckdaten& d);

// The reference line of the form ("USTVA.Ordnungsangaben"), 32 characters: tax number, the
// form year's last two digits and the period code ("00" the special prepayment, blanks for none).
QString Ordnungsangaben(const QString& steuerNr, int16_t formularjahr, const QString& zeitraumcode, bool bundesland9 = false);

// The amount rounded to the decimals of the client's currency, halves away from zero (the
// rounding of every amount of the VAT output).
Currency BetragRunden(Currency betrag);

// Installs the payable amount of the evaluation's VAT lists: a silent call in ELSTER mode whose
// Summenwert (cents) is the payable amount, refused when the call ends with Abbruch.
void UStVAZahllastInstallieren();
