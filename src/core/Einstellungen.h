#pragma once
// The client settings table `Einstellungen`: one row per key, value in `Wert` (up to 255
// characters) or, with the memo flag, in `Memowert`. Keys ignore letter case. Both routines work
// on the shared view EinstellungenTabelle of the open client.
#include <QString>

#include "base/Variant.h"

// Length limit of the field Wert.
constexpr int EinstellungWertLänge = 255;

// The stored value, trimmed (`ungetrimmt` returns Wert exactly as stored; Memowert is always
// trimmed). A missing setting or an empty value gives `vorgabe` as text; without a non-empty
// default the empty text. Without an open client the default applies.
QString EinstellungLesen(const QString& schlüssel, const Variant& vorgabe = Variant(),
                         bool memo = false, bool ungetrimmt = false);

// Creates or overwrites the setting; the other value field stays as it was. A value longer than
// 255 characters without the memo flag does not fit: it is refused with a message and nothing is
// changed. Returns whether the value was stored.
bool EinstellungSchreiben(const QString& schlüssel, const QString& wert, bool memo = false);
