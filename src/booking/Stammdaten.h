#pragma once
// What booking entry reads of the master data: cost centres, the kind of an account, the sizes of
// journal fields, and the account lists of the VAT-ID rules.
#include <cstdint>
#include <optional>

#include <QString>

#include "base/Variant.h"

struct Kostenstelleneintrag {
    Variant Schlüssel;
    QString Text;             // the cost centre's name
    QString Kostenstellentext;  // its longer text (empty when the table has none)
    Variant Projektstart, Projektende;
};

// The cost centre of a key typed as text: sought as text when the key field is text, else as a
// number (a text that is no number finds nothing).
std::optional<Kostenstelleneintrag> KostenstelleSuchen(const QString& schlüssel);

// Kontoart of an account ("B", "A", "E", "S", "V", "M"); empty when the account is not found.
QString Kontoart(const QString& konto);

// Defined size of a text field of a table in the open client database; `vorgabe` when it cannot
// be read.
int32_t Feldgröße(const QString& tabelle, const QString& feld, int32_t vorgabe);

// "|konto|konto|…|" of the accounts flagged UStIdNrZulassen (allowed for bookings with a VAT ID)
// or UStIdNrSperre (blocked for bookings without one); empty when none is flagged. A failing
// query is shown and gives the empty text.
QString UStIdNrZulassenKontenLesen();
QString UStIdNrSperreKontenLesen();
