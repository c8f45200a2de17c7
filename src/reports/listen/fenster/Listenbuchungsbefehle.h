#pragma once
// The list window's commands that change bookings: "Markieren ein", "Markieren aus",
// "Hochzählen", "Buchen", "Abschluss" and "Löschen". The window collects the marked rows and the
// inputs; the runs are those of reports/listen/Listenbuchungen.h.

class StammTabellen;
class QString;

// Runs the command of that name on the window; false when it is none of these.
bool ListenbuchungsbefehlAusführen(StammTabellen& fenster, const QString& name);

// Installs the commands into the list window's command handler, before whatever was installed.
void ListenbuchungsbefehleInstallieren();
