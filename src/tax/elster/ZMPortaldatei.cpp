/*
 * Supplies the portal export with its data and writes the result to disk. ZMZeilenAusListe makes
 * the lines, all with kind 0, and EGUmsatzVorgabe looks up a customer's stored kind in the open
 * client database. ZMPortalDateiSchreiben saves the finished text.
 */
#include "tax/elster/ZMPortaldatei.h"

#include <cmath>

#include <QSaveFile>

#include "base/Codepage.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

std::vector<ZMZeile> ZMZeilenAusListe(const std::vector<EUListenzeile>& liste)
{
    std::vector<ZMZeile> zeilen;
    for (const EUListenzeile& z : liste)
        zeilen.push_back({z.UStIdNr.left(2), z.UStIdNr.mid(2), ZMBetrag(z.Haben - z.Soll), 0});
    return zeilen;
}

std::optional<int> EGUmsatzVorgabe(const QString& ustIdNr)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return std::nullopt;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT EGUmsatzVorgabe FROM Personenkonten WHERE UStIdNr = ?"),
                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(ustIdNr)});
        if (rs->Eof())
            return std::nullopt;
        bool ok = false;
        // A decimal comma is accepted. An account with an unreadable value counts as 0, whereas a
        // missing account gives nothing.
        const double w = rs->Value(0).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? std::optional<int>(int(std::lround(w))) : std::optional<int>(0);
    } catch (const dao::Fehler&) {
        return std::nullopt;
    }
}

bool ZMPortalDateiSchreiben(const QString& pfad, const QString& text, QString& fehler)
{
    QSaveFile f(pfad);
    const QByteArray b = ZuCp1252(text);
    // QSaveFile replaces the target at commit, so a failed write leaves an existing file as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit()) {
        fehler = f.errorString();
        return false;
    }
    return true;
}
