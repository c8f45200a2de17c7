#pragma once
// Cutting texts into parts, replacing parts of texts and stepping a value on by one.
//
// Parts arrays: the splitting routines resize the caller's list to the indices 0..k, where k is
// the number of parts; part j (counted from 1) is at index j. Index 0 keeps what the caller's list
// held there (the empty text or 0 for a fresh list). There is always at least one part.
//
// None of these routines reports an error; a step that cannot be done is skipped.
#include <cstdint>

#include <QList>
#include <QString>
#include <QStringList>

#include "base/Variant.h"

// Compare modes of the replacing routines.
inline constexpr int16_t TextvergleichBinaer = 0;  // letter case counts
inline constexpr int16_t TextvergleichText = 1;    // without regard to letter case

// The characters that the counting routines pass over: blank - / . , + ; : _ #
inline const QString ZählTrennzeichen = QStringLiteral(" -/.,+;:_#");

// Splits at the whole separator text (exact comparison); parts are trimmed of blanks.
// An empty separator gives the whole (trimmed) text as the single part. `mitGroßKlein` false
// compares without regard to letter case (the dialog library's copy does so; the user library's
// copy compares exactly, as the default does).
void TextTeilen(const QString& text, const QString& trenner, QStringList& teile, bool mitGroßKlein = true);
// Splits at a separator character, compared without regard to letter case; parts are trimmed.
// The separator counts as one character.
void TextTeilenZeichen(const QString& text, const QString& trenner, QStringList& teile);
// Splits at a separator character (exact) and stores each part as a 16-bit integer, rounded with
// halves to the even neighbour; a part that is empty, no number or out of range gives 0.
void TextTeilenZahlen(const QString& text, const QString& trenner, QList<int16_t>& teile);

// Replaces every occurrence of `suchtext` in the value by `ersatz`, in the given compare mode.
// The inserted replacement is never searched again. Null and Empty stay as they are; a value of
// another kind becomes a text when something was replaced. An empty search text changes nothing.
void TextErsetzen(Variant& wert, const QString& suchtext, const QString& ersatz, int16_t vergleich);
void TextErsetzen(QString& wert, const QString& suchtext, const QString& ersatz, int16_t vergleich);
// Like TextErsetzen. With `vonAnfang` every search starts again at the beginning, so replacing
// runs until the search text no longer occurs (two blanks by one collapses every run of blanks).
// When the replacement itself contains the search text, this could never end: the flag is then
// ignored and one pass is made.
void TextErsetzenAlle(const QString& suchtext, const QString& ersatz, Variant& wert, int16_t vergleich,
                      bool vonAnfang);
void TextErsetzenAlle(const QString& suchtext, const QString& ersatz, QString& wert, int16_t vergleich,
                      bool vonAnfang);
// A copy of the value with TextErsetzen applied without regard to letter case (Null stays Null).
Variant TextErsetzenAlsVariant(const Variant& wert, const QString& suchtext, const QString& ersatz);
// The same as a text; Null gives the empty text.
QString TextErsetzenTextvergleich(const Variant& wert, const QString& suchtext, const QString& ersatz);

// Steps a value on by one: numbers + 1, dates to the next day (without time), texts by an odometer
// step on their characters that keeps the length ("R-0099" → "R-0100", "Az" → "B0", "999" → "000").
// Empty, Null, Booleans and a number that would overflow stay unchanged. Returns the new value and
// also stores it in the argument.
Variant WertHochzählen(Variant& wert);
QString WertHochzählen(QString& wert);
// The mirror image: numbers - 1, the day before, "R-0100" → "R-0099", "000" → "999".
Variant WertHerunterzählen(Variant& wert);
QString WertHerunterzählen(QString& wert);
