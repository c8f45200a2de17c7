/*
 * Looks up cost centres, account kinds, field sizes and account lists in the client database that
 * OffenerMandant() gives at the moment of the call; nothing is cached between calls. When a
 * guarded read raises dao::Fehler, the result is the same empty value or default as for an absent
 * entry, so the result alone does not tell a caller which it was.
 */
#include "booking/Stammdaten.h"

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Monatswerte.h"

std::optional<Kostenstelleneintrag> KostenstelleSuchen(const QString& schlüssel)
{
    const Mandantstatus& m = OffenerMandant();
    const QString text = schlüssel.trimmed();
    if (text.isEmpty() || !m.MandantDatenbank)
        return std::nullopt;
    Variant key;
    if (m.KostenstelleAlsText) {
        key = Variant(text);
    } else {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        key = Variant(d);
    }
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kostenstellen WHERE Kostenstelle = ?"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {key});
        if (rs->Eof())
            return std::nullopt;
        Kostenstelleneintrag e;
        e.Schlüssel = rs->Value(QStringLiteral("Kostenstelle"));
        e.Text = rs->Value(QStringLiteral("Text")).toString();
        if (rs->FindField(QStringLiteral("Kostenstellentext")))
            e.Kostenstellentext = rs->Value(QStringLiteral("Kostenstellentext")).toString();
        e.Projektstart = rs->Value(QStringLiteral("Projektstart"));
        e.Projektende = rs->Value(QStringLiteral("Projektende"));
        return e;
    } catch (const dao::Fehler&) {
        return std::nullopt;
    }
}

QString Kontoart(const QString& konto)
{
    if (konto.trimmed().isEmpty() || !KontoVorhanden(Variant(konto.trimmed())))
        return {};
    try {
        // No seek happens here: the value comes from the row on which KontenTabelle stands after
        // KontoVorhanden, so nothing may move that table between the two.
        return OffenerMandant().KontenTabelle->Value(QStringLiteral("Kontoart")).toString();
    } catch (const dao::Fehler&) {
        return {};
    }
}

int32_t Feldgröße(const QString& tabelle, const QString& feld, int32_t vorgabe)
{
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return vorgabe;
    try {
        const auto td = db->FindTableDef(tabelle);
        if (!td)
            return vorgabe;
        // A size of 0 counts as unknown and gives the default.
        if (const dao::Field* f = td->FindField(feld); f && f->Size() > 0)
            return f->Size();
    } catch (const dao::Fehler&) {
    }
    return vorgabe;
}

namespace {

QString KontenlisteLesen(const QString& sql, const QString& fehlertext)
{
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return {};
    try {
        auto rs = db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        QString liste;
        while (!rs->Eof()) {
            // The leading bar comes with the first account, so 1200 and 1400 give "|1200|1400|",
            // and a search for "|120|" does not hit part of a longer number.
            if (liste.isEmpty())
                liste = QStringLiteral("|");
            liste += rs->Value(0).toString() + u'|';
            rs->MoveNext();
        }
        return liste;
    } catch (const dao::Fehler& f) {
        MsgBox(fehlertext + u'\r' + QStringLiteral("Nr: ") + QString::number(f.Nummer) + QStringLiteral("Beschreibung: ")
               + f.Beschreibung);
        return {};
    }
}

}  // namespace

QString UStIdNrZulassenKontenLesen()
{
    return KontenlisteLesen(QStringLiteral("SELECT KontoNr FROM Konten WHERE UStIdNrZulassen = True"),
                            QStringLiteral("Fehler beim Feststellen der zugelassenen Konten für UStIdNr-Buchungen."));
}

QString UStIdNrSperreKontenLesen()
{
    return KontenlisteLesen(QStringLiteral("SELECT KontoNr FROM Konten WHERE UStIdNrSperre = True"),
                            QStringLiteral("Fehler beim Feststellen der Sperr-Konten für UStIdNr-Buchungen."));
}
