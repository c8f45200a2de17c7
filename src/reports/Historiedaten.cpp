/*
 * Lists, names and deletes stored history sets whose describing data sits entirely in the
 * setting's key. HistoriedatenLesen fetches the matching keys, has each taken apart by
 * HistorieschlüsselLesen and sorts the result. The untouched key travels along in the set, because
 * HistoriedatenLöschen needs exactly that text to find the row again.
 */
#include "reports/Historiedaten.h"

#include <algorithm>

#include "base/Zahltext.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace {

// Returns the `länge` characters behind the mark, or everything to the end for a negative length;
// a missing mark gives an empty text, which the callers turn into 0.
QString Nach(const QString& schlüssel, const QString& marke, int länge)
{
    const qsizetype i = schlüssel.indexOf(marke, 0, Qt::CaseInsensitive);
    if (i < 0)
        return {};
    return länge < 0 ? schlüssel.mid(i + marke.size()) : schlüssel.mid(i + marke.size(), länge);
}

}  // namespace

Historiesatz HistorieschlüsselLesen(const QString& k)
{
    Historiesatz s;
    s.Schlüssel = k;
    s.Auswertung = k.contains(QStringLiteral("GuV"), Qt::CaseInsensitive) ? QStringLiteral("GuV") : QStringLiteral("Bilanz");
    // "Gliederung" is tested first, so a key holding both words counts as "Gliederung"; one with
    // neither falls back to "Journal".
    s.Datenbasis = k.contains(QStringLiteral("Gliederung"), Qt::CaseInsensitive) ? QStringLiteral("Gliederung")
                   : k.contains(QStringLiteral("Konten"), Qt::CaseInsensitive)   ? QStringLiteral("Konten")
                                                                                 : QStringLiteral("Journal");
    // Fixed widths cut the value off before the next mark: "_Jahr:2024_VonMonat:01" yields "2024"
    // and "01", hence 2024 and 1.
    s.Jahr = int16_t(Nach(k, QStringLiteral("_Jahr:"), 4).trimmed().toInt());
    s.VonMonat = int16_t(Nach(k, QStringLiteral("_VonMonat:"), 2).trimmed().toInt());
    s.BisMonat = int16_t(Nach(k, QStringLiteral("_BisMonat:"), 2).trimmed().toInt());
    // The rate has no fixed width and runs to the end of the key, so it must stay the last part.
    s.Kurs = ZahlAusText(Nach(k, QStringLiteral("_Kurs:"), -1)).value_or(0);
    return s;
}

std::vector<Historiesatz> HistoriedatenLesen()
{
    std::vector<Historiesatz> sätze;
    // After a database error the sets read so far are still sorted and returned; the caller gets
    // no sign of the error.
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT * FROM Einstellungen WHERE Einstellung Like 'HistorieDaten*'"), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly);
        while (!rs->Eof()) {
            sätze.push_back(HistorieschlüsselLesen(rs->Value(QStringLiteral("Einstellung")).toString()));
            rs->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
    std::stable_sort(sätze.begin(), sätze.end(), [](const Historiesatz& a, const Historiesatz& b) {
        if (const int c = QString::compare(a.Auswertung, b.Auswertung, Qt::CaseInsensitive))
            return c < 0;
        if (const int c = QString::compare(a.Datenbasis, b.Datenbasis, Qt::CaseInsensitive))
            return c < 0;
        if (a.Jahr != b.Jahr)
            return a.Jahr < b.Jahr;
        if (a.VonMonat != b.VonMonat)
            return a.VonMonat < b.VonMonat;
        if (a.BisMonat != b.BisMonat)
            return a.BisMonat < b.BisMonat;
        return a.Kurs < b.Kurs;
    });
    return sätze;
}

QString HistorieMonatText(int16_t monat)
{
    // Month 0 stands for the first month including the opening balance, so it shares month 1's
    // name and needs the suffix to be told apart.
    if (monat == 0)
        return ZeitraumText(1, true) + QStringLiteral(" (mit AB)");
    return ZeitraumText(monat, true);
}

bool HistoriedatenLöschen(const QString& schlüssel, QString& fehler)
{
    try {
        // The key goes in as a parameter, so quotes in it need no escaping.
        OffenerMandant().MandantDatenbank->Execute(QStringLiteral("DELETE * FROM Einstellungen WHERE Einstellung = ?"),
                                                   dao::dbFailOnError, {Variant(schlüssel)});
        return true;
    } catch (const dao::Fehler& f) {
        fehler = dao::Fehlerzeilen(f);
        return false;
    }
}
