/*
 * Proposes the next receipt number of a circle from this station's copy and, at saving, settles
 * the final number against the stored circle. The drawing compares the copy before and after a
 * fresh read to notice bookings of other stations, then advances the circle. It has to run inside
 * the caller's write transaction.
 */
#include "posting/Belegnummern.h"

#include "core/Belegkreise.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "posting/Generalumkehr.h"

QString BelegnummerVorschlag(int16_t kreis)
{
    const Mandantstatus& m = OffenerMandant();
    if (kreis < 0 || size_t(kreis) >= m.LetzteBelegnummern.size())
        return {};
    QString letzte = m.LetzteBelegnummern[size_t(kreis)];
    if (size_t(kreis) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(kreis)])
        return letzte;
    return WertHochzählen(letzte);
}

Belegnummernzug BelegnummerZiehen(int16_t kreis, QString& belegnummer, const QString& vorschlag, bool nurFolgende)
{
    Belegnummernzug zug;
    Mandantstatus& m = OffenerMandant();
    if (kreis < 0 || size_t(kreis) >= m.LetzteBelegnummern.size())
        return zug;
    // Must be taken before the read below, which overwrites this station's copy.
    const QString bisher = m.LetzteBelegnummern[size_t(kreis)];
    // The stored circles, read under the write lock: no other station can change them until the
    // caller's transaction ends.
    Belegkreisläufe(false);
    if (size_t(kreis) >= m.LetzteBelegnummern.size())
        return zug;
    const QString gespeichert = m.LetzteBelegnummern[size_t(kreis)];
    const bool kopieren = size_t(kreis) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(kreis)];
    // Example for a counting circle: the copy held 41, 42 was proposed, and another station has
    // stored 42 since. The booking then gets 43. A number that differs from the proposal is not
    // moved.
    if (!vorschlag.isEmpty() && belegnummer == vorschlag && gespeichert != bisher) {
        QString wert = gespeichert;
        const QString frei = kopieren ? gespeichert : WertHochzählen(wert);
        if (frei != belegnummer) {
            belegnummer = frei;
            zug.Verschoben = true;
        }
    }
    if (((kopieren && !nurFolgende) || BelegnummerFolgtAuf(belegnummer, gespeichert)) && gespeichert != belegnummer) {
        m.LetzteBelegnummern[size_t(kreis)] = belegnummer;
        zug.Gespeichert = Belegkreisläufe(true);
    }
    return zug;
}

QString BelegnummerVerschobenText(const QString& vorschlag, const QString& belegnummer)
{
    return QStringLiteral("Die Belegnummer ") + vorschlag
           + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz vergeben; die Buchung erhielt die Belegnummer ")
           + belegnummer + QStringLiteral(".");
}
