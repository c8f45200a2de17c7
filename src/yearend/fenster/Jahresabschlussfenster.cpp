// Registration of the year-end windows.
#include "yearend/fenster/Jahresabschlussfenster.h"

#include "ui/Fensterregister.h"
#include "yearend/GDPdU.h"
#include "yearend/fenster/Archivierung.h"
#include "yearend/fenster/BuchungsjahrWechsel.h"
#include "yearend/fenster/JournalSicherung.h"
#include "yearend/fenster/MandantKonsolidieren.h"

void JahresabschlussfensterInstallieren()
{
    FensterfabrikRegistrieren(QStringLiteral("BuchungsjahrWechsel"), [](const Fensteraufruf& aufruf) -> QWidget* {
        return new BuchungsjahrWechsel(aufruf.Hauptfenster);
    });
    JournalSicherungRegistrieren();
    ArchivierungRegistrieren();
    MandantKonsolidierenRegistrieren();
    // The cleanup at the start knows the export's own files.
    GDPdUDateinamenAnmelden();
}
