#include "shell/Pruefungsfenster.h"

#include "posting/fenster/BuchungsPruefung.h"
#include "shell/Fensterregister.h"
#include "shell/MDIForm1.h"
#include "shell/Rechner.h"

void BuchungsPrüfungRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("BuchungsPrüfung"),
                              [](const Fensteraufruf&) -> QWidget* { return new BuchungsPrüfung; });
    BuchungsPrüfung::BuchungsöffnerSetzen([](int32_t lfdNr) {
        // Every drill-down makes a booking entry window of its own, shown beside the check.
        const Fensterfabrik f = Fensterfabrik_(QStringLiteral("Buchungsmaske"));
        MDIForm1* haupt = MDIForm1::Instanz();
        if (!f || !haupt) {
            ProgrammteilFolgtMelden(QStringLiteral("Buchen"));
            return;
        }
        if (QWidget* w = f(Fensteraufruf{QStringLiteral("Buchungsmaske"), QVariant(lfdNr), QString(), haupt})) {
            w->setProperty("Form", QStringLiteral("Buchungsmaske"));
            w->setProperty("Daten", QVariant(lfdNr));
            haupt->Arbeitsfenster(w);
        }
    });
    BuchungsPrüfung::RechneröffnerSetzen([](QWidget* fenster) { RechnerAufrufen(nullptr, false, fenster); });
}
