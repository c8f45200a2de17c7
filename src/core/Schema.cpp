// Creating and completing the base tables of a client database.
#include "core/Schema.h"

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

namespace {

// Size given to a Text cost-centre field, whose definition carries size 0: the width of the
// standard numeric key, so that KostenstellenLänge stays the same.
constexpr int32_t TextKostenstelleGröße = 10;

bool IstText(int16_t typ)
{
    return typ == Feldtyp::Text || typ == Feldtyp::Memo;
}

const dao::Field* FeldSuchen(const dao::TableDef& td, const QString& name)
{
    for (const dao::Field& f : td.Fields())
        if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

dao::Field FeldObjekt(const Felddefinition& d, bool mitAttributen)
{
    int32_t größe = d.Größe;
    if (d.Typ == Feldtyp::Text && größe < 1)
        größe = TextKostenstelleGröße;
    dao::Field f(d.Name, d.Typ, d.Typ == Feldtyp::Text ? größe : 0, mitAttributen ? d.Attribute : 0);
    if (IstText(d.Typ))
        f.SetAllowZeroLength(true);
    return f;
}

// Appends the completion fields that the table lacks. Failures are skipped in silence.
void Ergänzen(dao::Database& db, const Tabellendefinition& def)
{
    if (def.Markierfeld.isEmpty())
        return;
    dao::TableDefPtr td;
    try {
        td = db.FindTableDef(def.Name);
    } catch (const dao::Fehler&) {
        return;
    }
    if (!td || FeldSuchen(*td, def.Markierfeld))
        return;
    for (const Felddefinition& d : FeldlisteZerlegen(def.Ergänzung)) {
        try {
            if (FeldSuchen(*td, d.Name))
                continue;
            td->AppendField(FeldObjekt(d, false));
        } catch (const dao::Fehler&) {
            // Tried again at the next opening while the marker is missing.
        }
    }
}

void Erzeugen(dao::Database& db, const Tabellendefinition& def)
{
    Sanduhr(true);
    Statustext(QStringLiteral("Bitte warten! Die Datenbank-Tabelle ") + def.Name
               + QStringLiteral(" wird neu erzeugt..."));
    try {
        dao::TableDefPtr td = db.CreateTableDef(def.Name);
        dao::Transaktion transaktion(ArbeitsbereichHolen());
        for (const Felddefinition& d : FeldlisteZerlegen(def.Felder))
            td->AppendField(FeldObjekt(d, true));
        for (const Indexdefinition& x : IndexlisteZerlegen(def.Indizes)) {
            dao::Index index(x.Name);
            index.SetFields(x.Felder);
            index.Unique = x.Eindeutig;
            index.Primary = x.Primär;
            td->AppendIndex(index);
        }
        db.AppendTableDef(td);
        transaktion.Commit();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler bei der Neuanlage der Datenbank-Tabelle: ") + def.Name + QStringLiteral("\r")
               + QStringLiteral("Fehler: ") + QString::number(f.Nummer) + QStringLiteral(" / ") + f.Beschreibung);
        return;
    }
    Sanduhr(false);
    // The status text stays for the caller to clear.
}

} // namespace

void TabelleErzeugen(int16_t nummer, dao::Database& db)
{
    const std::optional<Tabellendefinition> def = TabellenDefinition(nummer, Programm().KostenstellenFeldtyp);
    if (!def)
        return;
    dao::TableDefPtr vorhanden;
    try {
        vorhanden = db.FindTableDef(def->Name);
    } catch (const dao::Fehler&) {
        vorhanden = nullptr;
    }
    if (vorhanden)
        Ergänzen(db, *def);
    else
        Erzeugen(db, *def);
}
