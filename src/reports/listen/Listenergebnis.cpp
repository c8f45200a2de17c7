/*
 * Finds the booking proposal behind a grid row by comparing the date and number in its cells, so
 * it still works after sorting.
 */
#include "reports/listen/Listenergebnis.h"

const Buchungsvorschlag* BuchungsvorschlagZurZeile(const Listenergebnis& e, int zeile)
{
    const ArrayObjekt& a = e.Auswertungsdaten;
    if (zeile < a.LowerBound(1) || zeile > a.UpperBound(1))
        return nullptr;
    const Variant datum = a.Value(zeile, 0), nr = a.Value(zeile, 9);
    auto zeigt = [&](const Buchungsvorschlag& v) {
        if (datum.type() != Variant::Type::Date || datum.toDate() != v.Belegdatum)
            return false;
        const int32_t n = v.Anlagen.empty() ? v.VorlagenNr : int32_t(v.Anlagen.front().AnlageNr);
        return nr.toLong() == n;
    };
    // The row's own proposal is tried first, because several may share date and number and the
    // second loop returns the first match.
    for (const Buchungsvorschlag& v : e.Buchungsvorschläge)
        if (v.Zeile == zeile && zeigt(v))
            return &v;
    for (const Buchungsvorschlag& v : e.Buchungsvorschläge)
        if (zeigt(v))
            return &v;
    return nullptr;
}
