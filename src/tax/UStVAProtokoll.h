#pragma once
// The log of the months whose VAT pre-return was output (printed on the printer or transmitted),
// per client and calendar year, and what rests on it: the warning before a month is output again,
// the recording after an output, and the reminder at client opening of a pre-return still due.
#include <cstdint>

#include <QString>

// The log of calendar year `jahr`: twelve characters, "J" for a month whose pre-return was output,
// "N" otherwise (a missing or short value reads as twelve "N"). Client setting
// "UStVAFormularAusgabe" + year.
QString UStVAAusgabeprotokoll(int16_t jahr);
void UStVAAusgabeprotokollSchreiben(int16_t jahr, const QString& protokoll);

// Before the official form of fiscal months von..bis of year `jahr` is output with kind `art`
// (1 form, 2 special prepayment, 3 form less the special prepayment): when the warning is on, the
// kind is not 2 and a month of the period is logged, a note says so. The output goes on.
void UStVADoppelausgabePruefen(int16_t vonMonat, int16_t bisMonat, int16_t jahr, int16_t art);

// Records an output: `zeitraumcode` 0 or less, the fiscal months von..bis of year `jahr` (a month,
// or three months from the first); 1 to 12 a calendar month and 41 to 44 a calendar quarter of
// calendar year `jahr` (the ELSTER period codes).
void UStVAAusgabeVermerken(int16_t vonMonat, int16_t bisMonat, int16_t zeitraumcode, int16_t jahr);

// At client opening: when the reminder is on and the pre-return of the month (or quarter) due is
// not logged, and today lies within the days around the 10th, a note names the period.
void UStVAErinnerungPruefen();

// Installs the reminder at client opening.
void UStVAErinnerungInstallieren();

// The German name of calendar month m ("Januar" … "Dezember").
QString UStVAMonatsname(int m);
