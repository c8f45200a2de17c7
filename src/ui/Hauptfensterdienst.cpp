/*
 * Keeps the installed main window service in one file-wide pointer and opens windows through it,
 * or straight from the registered factory while none is installed.
 */
#include "ui/Hauptfensterdienst.h"

#include <QWidget>

namespace {
// Not owned: nothing here deletes it, so its installer must take it out before it dies.
Hauptfensterdienst* g_dienst = nullptr;
}

Hauptfensterdienst* HauptfensterdienstHolen() { return g_dienst; }

void SchließenNachLaufSetzen(QWidget* fenster, bool an)
{
    if (fenster)
        fenster->setProperty("schliesstNachLauf", an);
}

bool SchließtNachLauf(const QWidget* fenster) { return fenster && fenster->property("schliesstNachLauf").toBool(); }

Hauptfensterdienst* HauptfensterdienstInstallieren(Hauptfensterdienst* dienst)
{
    Hauptfensterdienst* vorher = g_dienst;
    g_dienst = dienst;
    return vorher;
}

QString ProgrammteilName(const Fensteraufruf& aufruf)
{
    if (!aufruf.Programmteil.isEmpty())
        return aufruf.Programmteil;
    return aufruf.Titel.isEmpty() ? aufruf.Form : aufruf.Titel;
}

QWidget* FensterÖffnen(const Fensteraufruf& aufruf)
{
    if (g_dienst)
        return g_dienst->FensterÖffnen(aufruf);
    const Fensterfabrik f = Fensterfabrik_(aufruf.Form);
    if (!f) {
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
        return nullptr;
    }
    QWidget* w = f(aufruf);
    if (w) {
        w->setProperty("Form", aufruf.Form);
        w->setProperty("Daten", aufruf.Daten);
        // The window deletes itself when closed, so a caller must not use the returned pointer
        // after that.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return w;
}
