#pragma once
// One row of the action log written from the posting routines: the program's action log.
#include <QString>

#include "core/Protokoll.h"

// Appends Aktionsdatum = now, Aktion and Hinweis to Aktionsprotokoll of the open client (see
// AktionProtokollieren); a failing insert is passed over.
inline void AktionsprotokollEintragen(const QString& aktion, const QString& hinweis)
{
    AktionProtokollieren(aktion, hinweis);
}
