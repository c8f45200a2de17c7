#pragma once
// Format(value, pattern) as the SQL function of the dialect gives it under a German locale:
// date patterns (d dd ddd dddd m mm mmm mmmm yy yyyy q h hh n nn s ss, "/" as the date
// separator ".", "\x" and "…" literals), number patterns ("0", "#", ".", ",", "%", sections
// separated by ";") and the named formats ("Short Date", "General Number", "Fixed", …).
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
