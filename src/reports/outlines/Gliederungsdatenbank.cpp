/*
 * Opens the outline database and brings an older file up to the two field lists below. Opening
 * first resolves the path. A missing file is built completely, while an existing one gets its
 * missing fields and, if need be, its second table. Both ways build their fields from the same
 * lists, so a field added to a list reaches new and old files alike. Engine errors are caught here
 * and end as a message or a false result. The caller owns the connection left in `db`.
 */
#include "reports/outlines/Gliederungsdatenbank.h"

#include <optional>

#include <QFile>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "platform/ui/Meldungen.h"

// Only LfdNr carries a fourth number, its attribute. The attribute is passed on when the table is
// created, not when a field is added to an existing table.
const QString GliederungstexteFelder = QStringLiteral(
    "LfdNr,4,0,16;SortierNr,10,10;Text,12,0;Selektion,12,0;VariablenZuweisung,10,250;Gliederungsebene,3,0;"
    "Rechenart,1,0;NullUnterdrückung,1,0;AutoNummerierung,1,0;Positionsart,1,0;Name,10,250;Gliederungsart,1,0;"
    "Selektionsart,10,1;VonBisVorgabe,1,0;VonMonat,3,0;BisMonat,3,0;Kontenaufteilung,1,0;Rechenspalte1,10,250;"
    "Rechenspalte2,10,250");
const QString BWAGliederungstexteFelder = QStringLiteral(
    "LfdNr,4,0,16;Zeile,4,0;Zeilentext,12,0;KontoSelektion,12,0;Variablen,10,250;Zeilenart,10,1;Rechenart,10,1;"
    "Gliederungsname,10,250;NullUnterdrückung,1,0;KostenstellenSelektion,10,250;KostenstellenAlsZusatzSelektion,1,0;"
    "KostenstellenVererben,1,0");
// Used for both tables, so each field list must contain LfdNr.
const QString GliederungIndizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1");

namespace {

const QString Gebietsschema = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

dao::Field Feld(const Felddefinition& d, bool mitAttributen)
{
    // Only text fields take their size from the list; for other types the entry is ignored and 0
    // is passed.
    dao::Field f(d.Name, d.Typ, d.Typ == Feldtyp::Text ? d.Größe : 0, mitAttributen ? d.Attribute : 0);
    // The editor writes empty strings for texts left blank, which the engine refuses unless the
    // field allows them.
    if (d.Typ == Feldtyp::Text || d.Typ == Feldtyp::Memo)
        f.SetAllowZeroLength(true);
    return f;
}

void TabelleAnlegen(dao::Database& db, const QString& name, const QString& felder)
{
    dao::TableDefPtr td = db.CreateTableDef(name);
    for (const Felddefinition& d : FeldlisteZerlegen(felder))
        td->AppendField(Feld(d, true));
    for (const Indexdefinition& x : IndexlisteZerlegen(GliederungIndizes)) {
        dao::Index index(x.Name);
        index.SetFields(x.Felder);
        index.Unique = x.Eindeutig;
        index.Primary = x.Primär;
        td->AppendIndex(index);
    }
    // The table becomes part of the database only here, so its fields and index must be attached
    // before.
    db.AppendTableDef(td);
}

// Adds the fields of the list that the table lacks (names compared without regard to letter
// case). A field that cannot be added is left for the next open; the last error is returned.
std::optional<dao::Fehler> FelderErgänzen(dao::Database& db, const QString& tabelle, const QString& felder)
{
    std::optional<dao::Fehler> fehler;
    dao::TableDefPtr td;
    try {
        td = db.TableDefs(tabelle);
    } catch (const dao::Fehler& f) {
        return f;
    }
    for (const Felddefinition& d : FeldlisteZerlegen(felder)) {
        // The try block sits inside the loop so that one refused field does not keep the later
        // ones from being added.
        try {
            if (!td->FindField(d.Name))
                td->AppendField(Feld(d, false));
        } catch (const dao::Fehler& f) {
            fehler = f;
        }
    }
    return fehler;
}

void Schließen(dao::DatabasePtr& db)
{
    if (!db)
        return;
    // An error on closing is dropped, because the connection is given up either way and `db` must
    // end empty.
    try {
        db->Close();
    } catch (const dao::Fehler&) {
    }
    db.reset();
}

}  // namespace

QString GliederungsDatenbankPfad()
{
    return DateiImOrdnerFinden(Programm().GlobalesVerzeichnis + GliederungsDateiname);
}

void GliederungsDatenbankAnlegen(dao::DatabasePtr& db, bool& erfolg, bool nurBWA)
{
    Statustext(QStringLiteral("Bitte warten! Die Gliederungs-Datenbank wird neu erzeugt..."));
    erfolg = false;
    const QString pfad = GliederungsDatenbankPfad();
    // The temporary file lies in the same directory as the final one, so taking the final name is
    // a plain rename.
    const QString temp = Programm().GlobalesVerzeichnis + QStringLiteral(".qzneu-") + GliederungsDateiname;
    try {
        if (nurBWA) {
            if (!db)
                throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
            TabelleAnlegen(*db, QStringLiteral("BWAGliederungstexte"), BWAGliederungstexteFelder);
        } else {
            Schließen(db);
            // A file left behind by an interrupted run would stand in the way of the creation.
            if (QFileInfo::exists(temp))
                QFile::remove(temp);
            dao::DatabasePtr neu = ArbeitsbereichHolen().CreateDatabase(temp, Gebietsschema);
            try {
                TabelleAnlegen(*neu, QStringLiteral("Gliederungstexte"), GliederungstexteFelder);
                TabelleAnlegen(*neu, QStringLiteral("BWAGliederungstexte"), BWAGliederungstexteFelder);
            } catch (...) {
                // The file must be closed before it can be removed; the error then goes on to the
                // outer handler, which shows it.
                Schließen(neu);
                QFile::remove(temp);
                throw;
            }
            Schließen(neu);
            // rename() never replaces a file: when another station made the file meanwhile, its
            // file is used.
            if (!QFile::rename(temp, pfad))
                QFile::remove(temp);
            // The path is looked up again because the file now there may be another station's,
            // with its name in other letter case.
            db = ArbeitsbereichHolen().OpenDatabase(GliederungsDatenbankPfad(), Programm().ExklusivÖffnen);
        }
        erfolg = true;
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler bei der Neuanlage der Gliederungs-Datenbank!\rFehler: ") + QString::number(f.Nummer)
               + QStringLiteral("\rBeschreibung: ") + f.Beschreibung);
    }
    Sanduhr(false);
}

bool GliederungsDatenbankOeffnen(dao::DatabasePtr& db)
{
    bool ergebnis = false;
    std::optional<dao::Fehler> fehler;
    db.reset();
    const QString pfad = GliederungsDatenbankPfad();
    if (!DateiVorhanden(pfad)) {
        GliederungsDatenbankAnlegen(db, ergebnis, false);
    } else {
        try {
            db = ArbeitsbereichHolen().OpenDatabase(pfad, Programm().ExklusivÖffnen);
            ergebnis = true;
        } catch (const dao::Fehler& f) {
            fehler = f;
            db.reset();
        }
        if (ergebnis) {
            // The returned error is ignored on purpose: an outline file lacking a field still
            // counts as open.
            FelderErgänzen(*db, QStringLiteral("Gliederungstexte"), GliederungstexteFelder);
            bool vorhanden = false;
            try {
                vorhanden = db->FindTableDef(QStringLiteral("BWAGliederungstexte")) != nullptr;
            } catch (const dao::Fehler&) {
            }
            // This call overwrites `ergebnis`, so a failed creation of the table turns the whole
            // opening into a failure.
            if (!vorhanden)
                GliederungsDatenbankAnlegen(db, ergebnis, true);
            // After a failed creation the table lookup in here fails too, and its error is the one
            // shown below. While `ergebnis` is true the error has no effect.
            fehler = FelderErgänzen(*db, QStringLiteral("BWAGliederungstexte"), BWAGliederungstexteFelder);
        }
    }
    if (!ergebnis) {
        Sanduhr(false);
        QString text = QStringLiteral("Die Datenbank mit den Gliederungstexten ");
        // Without a stored error the file was missing and its creation failed; that error has
        // already been shown.
        if (fehler)
            text += QStringLiteral("konnte nicht geöffnet werden!\r\rFehler: ") + QString::number(fehler->Nummer)
                    + QStringLiteral("\rBeschreibung: ") + fehler->Beschreibung;
        else
            text += QStringLiteral("ist nicht vorhanden!\r\rSie sollten die Installation des Programms wiederholen!");
        MsgBox(text);
        Schließen(db);
    }
    return ergebnis;
}
