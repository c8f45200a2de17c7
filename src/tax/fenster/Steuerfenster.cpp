#include "tax/fenster/Steuerfenster.h"

#include "tax/UStVAAusgabe.h"
#include "tax/UStVAProtokoll.h"
#include "tax/fenster/UStSonder.h"
#include "tax/fenster/UStVAErinnerung.h"
#include "ui/Fensterregister.h"

void SteuerfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("UStVAErinnerung"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new UStVAErinnerung(a.Hauptfenster);
        if (a.Daten.isValid() && a.Daten.toInt() > 0)
            f->Anzeigejahr(int16_t(a.Daten.toInt()));
        return f;
    });
    FensterfabrikRegistrieren(QStringLiteral("UStSonder"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new UStSonder(a.Hauptfenster);
        f->Tag = a.Daten.toString();
        f->setProperty("Tag", f->Tag);
        return f;
    });
    UStVAErinnerungInstallieren();
    UStVAZahllastInstallieren();
}
