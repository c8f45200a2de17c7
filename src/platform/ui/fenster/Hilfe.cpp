/*
 * Opens a local help file in the system's viewer, or sets a status text when that fails, and keeps
 * the last request for the getters.
 */
#include "platform/ui/fenster/Hilfe.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ui/Meldungen.h"

namespace {
Hilfeart g_art = Hilfeart::Inhalt;
int g_kontext = 0;
int g_aufrufe = 0;
} // namespace

bool HilfeAnzeigen(const QString& hilfedatei, Hilfeart art, int kontext)
{
    // Noted before the file is tried, so a request counts even when no viewer starts.
    g_art = art;
    g_kontext = kontext;
    ++g_aufrufe;
    if (!hilfedatei.isEmpty() && QFileInfo(hilfedatei).isFile()
        && QDesktopServices::openUrl(QUrl::fromLocalFile(hilfedatei)))
        return true;
    Statustext(QStringLiteral("Es ist keine Hilfedatei installiert."));
    return false;
}

Hilfeart LetzteHilfeart() { return g_art; }
int LetzterHilfekontext() { return g_kontext; }
int HilfeAufrufe() { return g_aufrufe; }
