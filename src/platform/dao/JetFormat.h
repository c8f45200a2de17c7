#pragma once
// Format(value, pattern) of the SQL dialect: the program's Format on the values as SQLite holds them
// (numbers, dates stored as ISO text, texts).
#include <optional>
#include <QString>

#include "base/Date.h"

namespace dao::jet {

// A value handed to Format: a date, a number or a text.
struct FormatWert {
    enum class Art { Zahl, Datum, Text } art = Art::Text;
    double zahl = 0;
    Date datum;
    QString text;
};

QString Formatieren(const FormatWert& wert, const QString& muster);

// Text of a number as CStr gives it (German decimal comma, up to 15 digits).
QString ZahlText(double d);

// Reads a stored date value: ISO text, a German date text or a day number with fraction.
std::optional<Date> DatumAusText(const QString& text);

} // namespace dao::jet
