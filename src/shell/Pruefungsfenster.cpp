/*
 * Makes the booking check available through the window factory and supplies the two callbacks
 * through which it opens windows.
 */
#include "shell/Pruefungsfenster.h"

#include "posting/fenster/BuchungsPruefung.h"
#include "shell/MDIForm1.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Rechner.h"

void BuchungsPrüfungRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("BuchungsPrüfung"),
                              [](const Fensteraufruf&) -> QWidget* { return new BuchungsPrüfung; });
    // The setter is static, so the callback serves every check window and gets the booking only as
    // its number, passed on in the QVariant.
    BuchungsPrüfung::BuchungsöffnerSetzen([](int32_t lfdNr) {
        // Every drill-down makes a booking entry window of its own, shown beside the check.
        Fensteraufruf aufruf{QStringLiteral("Buchungsmaske"), QVariant(lfdNr), QString(), MDIForm1::Instanz()};
        aufruf.Suche = Wiederfinden::Nie;
        aufruf.Programmteil = QStringLiteral("Buchen");
        FensterÖffnen(aufruf);
    });
    BuchungsPrüfung::RechneröffnerSetzen([](QWidget* fenster) { RechnerAufrufen(nullptr, false, fenster); });
}
