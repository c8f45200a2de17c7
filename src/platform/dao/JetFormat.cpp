/*
 * Formats a value of the SQL dialect by handing it to the program's own Format as a Variant of the
 * matching type. The tag in the value picks the branch, and a text that reads as a date takes the
 * date route.
 */
#include "platform/dao/JetFormat.h"

#include <cmath>

#include "base/Format.h"
#include "base/Variant.h"

namespace dao::jet {

QString ZahlText(double d) { return DoubleText(d); }

std::optional<Date> DatumAusText(const QString& text)
{
    return Date::parseGerman(text);
}

QString Formatieren(const FormatWert& wert, const QString& muster)
{
    switch (wert.art) {
    case FormatWert::Art::Zahl:
        // 5.0 goes on as the integer 5, 5.5 as a double; the size limit keeps the cast to int32_t
        // defined.
        if (std::nearbyint(wert.zahl) == wert.zahl && std::fabs(wert.zahl) < 2147483648.0)
            return ::Format(Variant(int32_t(wert.zahl)), muster);
        return ::Format(Variant(wert.zahl), muster);
    case FormatWert::Art::Datum:
        return ::Format(Variant(wert.datum), muster);
    case FormatWert::Art::Text:
        // Dates are stored as text; a stored date is formatted as the date it is.
        if (auto d = DatumAusText(wert.text.trimmed())) return ::Format(Variant(*d), muster);
        return ::Format(Variant(wert.text), muster);
    }
    return {};
}

} // namespace dao::jet
