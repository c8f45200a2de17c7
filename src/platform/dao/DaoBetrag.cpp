/*
 * Converts a Variant to Currency, with null or empty giving the default amount; the two functions
 * differ only when conversion fails.
 */
#include "platform/dao/Betrag.h"

#include "platform/dao/Dao.h"

namespace dao {

Currency BetragOderNull(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = wert.toCurrency(&ok);
    // The caller cannot tell a failed conversion from an empty value.
    return ok ? c : Currency();
}

Currency BetragGeprüft(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = wert.toCurrency(&ok);
    if (!ok)
        throw Fehler(Fehlernummer::TypKonvertierung);
    return c;
}

} // namespace dao
