/*
 * Fills the client list by opening the database files of the data directory one after another, and
 * keeps single rows of it current. MandantenEinlesen rebuilds the list in Programm() and clears
 * the outdated flag; MandantenlisteAktualisieren patches one row and sets that flag when the
 * client has no row. While the flag is set, patches are skipped, since the list needs a new
 * reading anyway. Engine errors are caught per file, so one unreadable database does not end the
 * run.
 */
#include "core/Mandantenliste.h"

#include <QFileInfo>

#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

QString Text(const dao::RecordsetPtr& rs, const QString& feld)
{
    // A field that cannot be read counts as empty, so a table without it still yields the other
    // columns.
    try {
        const Variant v = rs->Value(feld);
        return v.isNullOrEmpty() ? QString() : v.toString();
    } catch (const dao::Fehler&) {
        return {};
    }
}

} // namespace

void MandantenEinlesen()
{
    Programmstatus& p = Programm();
    Statustext(QStringLiteral("Die vorhandenen Mandanten werden eingelesen..."));
    Sanduhr(true);
    p.BeschädigteMandanten.clear();
    p.MandantenListe = Mandantenliste();

    int gezählt = 0;
    for (const QString& name : MandantDateienListen(p.Datenverzeichnis)) {
        const int16_t nummer = *MandantNummerAusDateiname(name);
        dao::DatabasePtr db;
        try {
            db = ArbeitsbereichHolen().OpenDatabase(p.Datenverzeichnis + name, false, true);
        } catch (const dao::Fehler& f) {
            // Tested before the damage number, so a client with a leftover journal is listed and
            // not named as damaged.
            if (QFileInfo::exists(p.Datenverzeichnis + name + QStringLiteral("-journal"))) {
                // Left by a crash in the middle of a write: the reading opening cannot undo that
                // write, the next writing opening does. The client is listed with its number.
                ++gezählt;
                MandantenlistenZeile& z = gezählt == 1 ? p.MandantenListe.Zeile(1) : p.MandantenListe.ZeileAnfügen();
                z.MandantNr = nummer;
                continue;
            }
            if (f.Nummer == dao::Fehlernummer::Beschaedigt) {
                if (!p.BeschädigteMandanten.isEmpty())
                    p.BeschädigteMandanten += QStringLiteral(", ");
                p.BeschädigteMandanten += QString::number(nummer);
            }
            continue;
        }
        try {
            dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Mandant"), dao::RecordsetTyp::Table);
            // Counted after the table has opened: a file without it uses up no row, while an empty
            // table gives a row with just the number. The first client takes row 1 of the new
            // list, later ones append.
            ++gezählt;
            MandantenlistenZeile& z = gezählt == 1 ? p.MandantenListe.Zeile(1) : p.MandantenListe.ZeileAnfügen();
            z.MandantNr = nummer;
            if (!rs->Eof()) {
                z.Suchname = Text(rs, QStringLiteral("Suchname"));
                z.SteuerNr = Text(rs, QStringLiteral("SteuerNr"));
                try {
                    const Variant jahr = rs->Value(QStringLiteral("Buchungsjahr"));
                    z.Buchungsjahr = jahr.isNullOrEmpty() ? int16_t(0) : jahr.toInt16();
                } catch (const dao::Fehler&) {
                }
                z.Hauptwährung = Text(rs, QStringLiteral("Hauptwährung"));
                QStringList adresse;
                for (int i = 1; i <= 5; ++i)
                    adresse << Text(rs, QStringLiteral("Adresse%1").arg(i));
                // Empty parts keep their place: the text has four line breaks even when just
                // Adresse1 is filled.
                z.Adresse = adresse.join(QStringLiteral("\r\n"));
            }
            rs->Close();
        } catch (const dao::Fehler&) {
            // No readable client record: left out.
        }
        try {
            db->Close();
        } catch (const dao::Fehler&) {
        }
    }

    Statustext(QString());
    Sanduhr(false);
    p.MandantenListeVeraltet = false;
}

void MandantenlisteAktualisieren(int32_t mandantNr, const QString& suchname, int16_t buchungsjahr,
                                 const QString& hauptwährung, const QString& steuerNr, const QString& adresse)
{
    Programmstatus& p = Programm();
    if (p.MandantenListeVeraltet)
        return;
    const int zeile = p.MandantenListe.Suchen(mandantNr);
    // Rows count from 1; 0 means not found.
    if (zeile == 0) {
        p.MandantenListeVeraltet = true;
        return;
    }
    MandantenlistenZeile& z = p.MandantenListe.Zeile(zeile);
    if (!suchname.isEmpty())
        z.Suchname = suchname;
    if (buchungsjahr > 0)
        z.Buchungsjahr = buchungsjahr;
    if (!hauptwährung.isEmpty())
        z.Hauptwährung = hauptwährung;
    if (!steuerNr.isEmpty())
        z.SteuerNr = steuerNr;
    if (!adresse.isEmpty())
        z.Adresse = adresse;
}

void RecordCountErmitteln(const std::shared_ptr<dao::Recordset>& rs)
{
    if (!rs)
        return;
    try {
        // MoveLast makes the engine visit the whole set, which the exact count needs; the test
        // keeps the moves off an empty set. Afterwards the first record is current, so the
        // caller's position is lost.
        if (rs->RecordCount() > 0) {
            rs->MoveLast();
            rs->MoveFirst();
        }
    } catch (const dao::Fehler&) {
    }
}
