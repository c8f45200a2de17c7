#pragma once
// One row of the action log written from the posting routines.
#include <QString>

// Appends Aktionsdatum = now, Aktion and Hinweis to Aktionsprotokoll of the open client; the texts
// go in as parameters. A failing insert is passed over.
void AktionsprotokollEintragen(const QString& aktion, const QString& hinweis);
