#pragma once
// The backup and restore commands and the start of the web update: what the main window does
// around the library's backup window and web-update window.
#include "comdlg/UpdateWeb.h"

class QWidget;
class QString;

// The file masks of a backup, ";"-separated: client databases, report projects, printer files,
// settings and layouts, outlines, import assignments and grid layouts, and with `mitBelegen`
// the documents folder.
QString Sicherungsmaske(bool mitBelegen);

// Backup (sichern) or restore: closes the client, writes the markers into QZBUCH.INI, saves the
// options, shows the backup window and afterwards opens the client again; after a restore the
// options are read anew when the settings file came back from the archive, and the client that
// was open (else client 0) is opened. At the program's end (`programmende`) nothing is closed or
// opened and the documents folder is left out. The caller has checked the right and closed the
// work windows.
void DatensicherungAusfuehren(bool sichern, QWidget* hauptfenster, bool programmende = false);

// What the web update is started with: the program's folder (where the update program lies and
// which it updates), the program's version and release, the settings file.
comdlg::WebUpdateAufruf WebUpdateAufrufBauen(QWidget* hauptfenster);
// The web update; true when the update program runs and the program must now end.
bool WebUpdateAusfuehren(QWidget* hauptfenster);

// Registers the commands "Datensicherung", "Datenrücksicherung", "DatensicherungProgrammende"
// and "WebUpdateStarten" with the main window's dispatcher. A web update that starts the update
// program closes the main window, so that the program ends and the update can replace it.
void DatensicherungRegistrieren();
