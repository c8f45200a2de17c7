#include "comdlg/Sichern.h"

#include "comdlg/Sicherungssatz.h"
#include "comdlg/ZipSicherung.h"
#include "comdlg/ZipSicherungNeu.h"
#include "platform/ini/IniDatei.h"

namespace comdlg {

void Sichern::Daten(const SicherungsParameter& p)
{
    const Produkt produkt = ProduktErkennen(p.mIniAnwendung);
    // The window with the add option only for callers that ask for it; a missing, empty or
    // unreadable value gives the older window.
    bool ok = false;
    const bool neu = WahrheitswertAusText(
        IniWertLesen(p.mIniAnwendung, p.mIniAbschnitt, QStringLiteral("SicherungmitAnfügeOption"), QString(), p.mIniDatei), &ok);
    if (ok && neu) {
        ZipSicherungNeu fenster(p.Owner);
        fenster.SicherungOptionen(p, produkt);
        fenster.exec();
    } else {
        ZipSicherung fenster(p.Owner);
        fenster.SicherungOptionen(p, produkt);
        fenster.exec();
    }
}

} // namespace comdlg
