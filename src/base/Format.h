#pragma once
// Format: turns a value into text through a format pattern, with the rules of the
// Format function under a German locale ("," decimal sign, "." thousands, German month and day
// names, "dd.mm.yyyy" short date).
//
// Number patterns: up to four sections "positive;negative;zero;Null". An empty or missing negative
// section uses the positive one with "-" before its first digit placeholder, an empty or missing
// zero section the positive one; the section follows the value before rounding (-0.001 with
// "0.00" gives "-0,00"). Null uses the fourth section as if it were 0, and gives "" without one. Placeholders "0" (digit or 0) and "#" (digit
// or nothing), "." decimal sign (written ","), "," between digit placeholders groups thousands
// (written "."), "," right before the decimal sign or after the last whole-number placeholder
// divides by 1000, "%" multiplies by 100 and is shown, "E+"/"E-"/"e+"/"e-" scientific notation,
// "\x" and "text" literal, every other character stands for itself. Rounding is half away from
// zero on the exact decimal value: amounts (Currency) are formatted from their integer count,
// doubles from their shortest decimal text (so 2.675 with "0.00" gives "2,68").
//
// Date patterns: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m/mm right after h/hh are
// minutes), q, y yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM; "/" is the date
// separator "." and ":" the time separator.
//
// Text patterns: "@" (character or blank; blanks fill in front), "&" (character or nothing),
// "<" all lower case, ">" all upper case, "!" fills placeholders from the left; a second section
// is used for Null and the empty text.
//
// Named formats (any letter case): "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time".
//
// A pattern with a digit placeholder ("0", "#") is a number pattern, whatever letters it holds
// ("Offen(##)", "Mandant-Nr: ###0"); otherwise its first date or text character decides.
//
// Without a pattern the value's plain text is returned (as CStr gives it; Null and Empty give "").
// Empty counts as 0 for number patterns. A text value is formatted as the number or date it
// denotes; a text that is neither comes back unchanged.
#include <QString>

#include "base/Variant.h"

// First day of the week for "w" and "ww": 0 = the system's (Monday), 1 = Sunday … 7 = Saturday.
// First week of the year for "ww": 0 = the system's (the first week with four days),
// 1 = the week of 1 January, 2 = the first week with at least four days, 3 = the first full week.
QString Format(const Variant& value, const QString& pattern = {}, int ersterWochentag = 1,
               int ersteWoche = 1);

// German names: month 1..12, weekday 1 = Sunday … 7 = Saturday.
QString Monatsname(int monat, bool abgekürzt);
QString Wochentagsname(int wochentag, bool abgekürzt);

// Week of the year of a date under the rules of "ww" (see Format).
int KalenderwocheNach(const Date& datum, int ersterWochentag, int ersteWoche);
