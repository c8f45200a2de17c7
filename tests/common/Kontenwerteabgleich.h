#pragma once
// The account values against the journal, for tests of writers that post many bookings: what the
// booking check finds between Kontenwerte and the journal of a year, and a picture of the whole
// table Kontenwerte to compare before and after a run that must leave it as it was.
#include <QStringList>

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Pruefung.h"
#include "posting/Reorganisation.h"

namespace testutil {

// Every row of Kontenwerte with all its fields, in the order of account and year.
inline QStringList KontenwerteAbbild(dao::Database& db)
{
    QStringList zeilen;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr"),
                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList z;
        for (int i = 0; i < rs->FieldCount(); ++i)
            z << rs->Value(i).toString();
        zeilen << z.join(u'|');
    }
    return zeilen;
}

// What the booking check of year `jahr` finds: the months whose totals over all accounts differ
// from the journal's (quick check) and the accounts whose month values differ from their
// bookings (check of each account). Empty when Kontenwerte holds exactly what the journal posts.
inline QStringList KontenwerteAbweichungen(int16_t jahr)
{
    QStringList abweichungen;
    Prüfungsrechner r;
    r.Prüfungsjahr = jahr;
    if (!r.PrüfungBerechnen(Pruefseite::Schnellpruefung))
        return {QStringLiteral("Schnellprüfung lief nicht")};
    const ArrayObjekt& schnell = r.Ergebnisliste[Pruefseite::Schnellpruefung];
    for (int z = 1; z <= schnell.UpperBound(1); ++z)
        if (schnell.Value(z, 5).toBool())
            abweichungen << schnell.Value(z, 0).toString() + QStringLiteral(": Konten ") + schnell.Value(z, 1).toString() + u'/'
                                + schnell.Value(z, 2).toString() + QStringLiteral(", Journal ") + schnell.Value(z, 3).toString()
                                + u'/' + schnell.Value(z, 4).toString();
    if (!r.PrüfungBerechnen(Pruefseite::Einzelkonten))
        return abweichungen << QStringLiteral("Einzelkontenprüfung lief nicht");
    const ArrayObjekt& konten = r.Ergebnisliste[Pruefseite::Einzelkonten];
    for (int z = 1; z <= konten.UpperBound(1); ++z)
        abweichungen << konten.Value(z, 0).toString() + QStringLiteral(": ") + konten.Value(z, 2).toString();
    return abweichungen;
}

// The rows of Kontenwerte that differ from what the reorganisation of every year rebuilds from the
// journal ("vorher: …" / "neu: …"); empty when they agree. The rebuild is rolled back: the file
// stays as it was. The open client's file; its boxes are answered with their cancel button.
inline QStringList KontenwerteGegenNeuaufbau(dao::Database& db)
{
    // An empty amount and a zero one are the same value.
    auto abbild = [&db] {
        QStringList zeilen = KontenwerteAbbild(db);
        for (QString& z : zeilen) {
            QStringList felder = z.split(u'|');
            for (QString& f : felder)
                if (f.isEmpty())
                    f = QStringLiteral("0");
            z = felder.join(u'|');
        }
        return zeilen;
    };
    const QStringList vorher = abbild();
    QStringList neu;
    {
        dao::Transaktion t(ArbeitsbereichHolen());
        Meldungsskript still({}, [](const QString&) {});
        if (!BuchungsReorganisation(false, true))
            return {QStringLiteral("the reorganisation failed")};
        neu = abbild();
    }
    QStringList unterschiede;
    for (const QString& z : vorher)
        if (!neu.contains(z))
            unterschiede << QStringLiteral("vorher: ") + z;
    for (const QString& z : neu)
        if (!vorher.contains(z))
            unterschiede << QStringLiteral("neu: ") + z;
    return unterschiede;
}

}  // namespace testutil
