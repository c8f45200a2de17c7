#pragma once
// The fiscal calendar of the open client: fiscal and calendar months, the booking year of a
// date, fiscal-year and period dates, period names and lists, the month locks and the check of a
// booking date. All routines work on OffenerMandant().
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "base/Date.h"
#include "base/Variant.h"


// Calendar month of fiscal month f (1 = first month of the fiscal year).
int16_t KalendermonatErmitteln(int16_t geschäftsmonat);
// Fiscal month of calendar month m.
int16_t GeschäftsmonatErmitteln(int16_t kalendermonat);
// Booking year to which the date belongs.
int16_t WirtschaftsjahrVonDatum(Date datum);

// ZeitraumVon/ZeitraumBis for a period code (0 year, 1..12 fiscal months, 13..16 quarters).
void ZeitraumSetzen(int16_t code);
// ZeitraumVon/ZeitraumBis for the whole fiscal year of booking year `jahr`.
void GeschäftsjahrZeitraumSetzen(int16_t jahr);

// SQL condition that the date field `feld` lies on one of the days `von` … `bis` at any time of day:
// from the start of `von` to before the start of the day after `bis`, the bound by which a booking
// belongs to its year and month when it is posted. Every query over a booking year or a period
// builds its date range here: "(Belegdatum >= #01-01-2024# AND Belegdatum < #01-01-2025#)".
QString TageBedingung(const QString& feld, Date von, Date bis);

// Sets GeschäftsjahrVon/Bis and reloads Monatssperren from "MonatSperre" + booking year.
void MonatssperrenLaden();
// Month locks of a setting value "1;0;1;…" (index 1..12; index 0 unused).
std::array<bool, 13> MonatssperrenAusText(const QString& wert);

// True when a booking may carry the date; with `mitMeldungen` != 0 a refusal is explained.
bool BuchungsdatumPrüfen(const Variant& datum, int16_t mitMeldungen);
// True when the date part of `datum` lies within the bounds that are dates.
bool DatumImBereich(Date datum, const Variant& von, const Variant& bis);

// Name of a period code: "Jahr 2024", "Januar"/"Jan", "1. Quartal"; other codes empty.
QString ZeitraumText(int16_t code, bool langeNamen);
// The entries of a period list (0..16, with `mitVonBis` also 17 "<Von/Bis-Datum>"); entry i
// stands for period code i. The entry of AktuellerZeitraum is the one to select; its index is
// returned through `index`. A window fills its box with ZeitraumListeFuellen (core/fenster).
QStringList ZeitraumListe(int16_t& index, bool mitJahr, bool mitVonBis, int16_t jahr = 0);
