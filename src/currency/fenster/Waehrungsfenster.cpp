/*
 * Ties two window names to factories: asked for by name, each builds a new dialog under the call's
 * main window, and the second also hands over font and period before it returns the dialog.
 */
#include <QFont>
#include <QVariantMap>

#include "currency/fenster/Waehrungsangaben.h"
#include "currency/fenster/Waehrungsumrechnung.h"
#include "ui/Fensterregister.h"

void WährungsfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("Währungsangaben"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new Währungsangaben(aufruf.Hauptfenster); });
    FensterfabrikRegistrieren(QStringLiteral("Währungsumrechnung"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new Währungsumrechnung(aufruf.Hauptfenster);
        // A missing key gives 0 or a default font.
        const QVariantMap d = aufruf.Daten.toMap();
        w->Daten(d.value(QStringLiteral("Schrift")).value<QFont>(), int16_t(d.value(QStringLiteral("ErsterMonat")).toInt()),
                 int16_t(d.value(QStringLiteral("LetzterMonat")).toInt()), int16_t(d.value(QStringLiteral("Jahr")).toInt()));
        return w;
    });
}
