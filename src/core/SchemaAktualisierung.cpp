// The schema upgrade of an open client database and the protocol and category tables.
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "platform/dao/Dao.h"

namespace {

bool IstText(int16_t typ)
{
    return typ == dao::dbText || typ == dao::dbMemo;
}

// A table that is missing and one whose lookup fails both give null. The upgrade steps then leave
// the table alone, while the functions that create tables take null as the sign to create it.
dao::TableDefPtr Tabelle(dao::Database& db, const QString& name)
{
    try {
        return db.FindTableDef(name);
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

// The pointer leads to the field inside `td`, so that a property set through it reaches the table
// definition; callers hold their TableDefPtr while they use it.
dao::Field* Feld(dao::TableDef& td, const QString& name)
{
    for (dao::Field& f : td.Fields())
        if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Compares the name alone and ignores letter case; which fields the index covers is left to the
// caller to check.
dao::Index* IndexSuchen(dao::TableDef& td, const QString& name)
{
    for (dao::Index& x : td.Indexes())
        if (x.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &x;
    return nullptr;
}

// Appends the field when the table lacks it. `leer`: allow the empty text on the new field.
void FeldWennFehlend(dao::Database& db, const QString& tabelle, const QString& name, int16_t typ,
                     int32_t größe = 0, bool leer = false)
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (!td || Feld(*td, name))
            return;
        // The size counts for Text only; for other types 0 is passed, whatever the caller gave.
        dao::Field f(name, typ, typ == dao::dbText ? größe : 0);
        if (leer)
            f.SetAllowZeroLength(true);
        td->AppendField(f);
    } catch (const dao::Fehler&) {
        // Tried again at the next opening.
    }
}

// Sets allow zero length of one field when it differs.
void LeerErlauben(dao::Database& db, const QString& tabelle, const QString& name, bool erlaubt)
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (!td)
            return;
        dao::Field* f = Feld(*td, name);
        // The comparison keeps a repeated run from writing to the catalogue when the property is
        // already right. A missing field is passed over, not created.
        if (f && f->AllowZeroLength() != erlaubt)
            f->SetAllowZeroLength(erlaubt);
    } catch (const dao::Fehler&) {
    }
}

// Allows the empty text on every Text and Memo field of the table but those named in `ausser`.
void LeerDurchgang(dao::Database& db, const QString& tabelle, const QStringList& ausser = {})
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (!td)
            return;
        for (dao::Field& f : td->Fields()) {
            // The inner try belongs to a single field: one that refuses the change does not keep
            // the fields after it from getting theirs.
            try {
                if (IstText(f.Type()) && !f.AllowZeroLength() && !ausser.contains(f.Name(), Qt::CaseInsensitive))
                    f.SetAllowZeroLength(true);
            } catch (const dao::Fehler&) {
            }
        }
    } catch (const dao::Fehler&) {
    }
}

// Compares the default as plain text, so another spelling of the same expression, such as "date()"
// for "Date()", counts as different and is replaced.
void VorgabeSetzen(dao::Database& db, const QString& tabelle, const QString& name, const QString& ausdruck)
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (!td)
            return;
        dao::Field* f = Feld(*td, name);
        if (f && f->DefaultValue() != ausdruck)
            f->SetDefaultValue(ausdruck);
    } catch (const dao::Fehler&) {
    }
}

// An index of that name is enough to leave the table as it is, even if it covers other fields.
// Where the fields matter too, as for "Belegdatum", a separate check is needed.
void IndexWennFehlend(dao::Database& db, const QString& tabelle, const QString& name, const QString& felder,
                      bool eindeutig, bool primär)
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (!td || IndexSuchen(*td, name))
            return;
        dao::Index x(name);
        x.SetFields(felder);
        x.Unique = eindeutig;
        x.Primary = primär;
        td->AppendIndex(x);
    } catch (const dao::Fehler&) {
        // For instance rows that break the uniqueness: tried again at the next opening.
    }
}

// The index "Belegdatum" of Journal must cover LfdNr; an older one is built anew.
void BelegdatumIndexPrüfen(dao::Database& db)
{
    try {
        dao::TableDefPtr td = Tabelle(db, QStringLiteral("Journal"));
        if (!td)
            return;
        const QString name = QStringLiteral("Belegdatum");
        // An index that already contains LfdNr ends the check. An older one has to go first,
        // because the new one takes the same name; if there is none, only the creation below runs.
        if (dao::Index* x = IndexSuchen(*td, name)) {
            if (x->ContainsField(QStringLiteral("LfdNr")))
                return;
            td->DeleteIndex(x->Name);
        }
        dao::Index neu(name);
        // LfdNr as the last part keeps the unique index from refusing bookings that share date and
        // document number: two bookings of one day with number 17 and LfdNr 5 and 6 have different
        // keys.
        neu.SetFields(QStringLiteral("+Belegdatum;+Belegnummer;+LfdNr"));
        neu.Unique = true;
        neu.Primary = false;
        td->AppendIndex(neu);
    } catch (const dao::Fehler&) {
    }
}

// Gives the width the field really has in this file, so that a new field can match it; `vorgabe`
// stands in when the table or the field is not found or the lookup fails.
int32_t FeldGröße(dao::Database& db, const QString& tabelle, const QString& name, int32_t vorgabe)
{
    try {
        dao::TableDefPtr td = Tabelle(db, tabelle);
        if (td)
            if (dao::Field* f = Feld(*td, name))
                return f->Size();
    } catch (const dao::Fehler&) {
    }
    return vorgabe;
}

// Sets the split flag of bookings where it is Null although Splittbuchungen holds lines under
// their LfdNr. A flag that is already True or False is not touched.
void SplittkennzeichenErgänzen(dao::Database& db)
{
    if (db.ReadOnly())
        return;
    try {
        // Counting first means that the update, and with it a write to Journal, happens only when
        // at least one booking needs it.
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT Count(*) FROM Journal WHERE Splittbuchung IS NULL AND LfdNr IN (SELECT LfdNr FROM Splittbuchungen)"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const bool offen = !rs->Eof() && rs->Value(0).toLong() > 0;
        // The snapshot is closed before the update runs on the same table.
        rs->Close();
        if (offen)
            db.Execute(QStringLiteral("UPDATE Journal SET Splittbuchung = True WHERE Splittbuchung IS NULL"
                                      " AND LfdNr IN (SELECT LfdNr FROM Splittbuchungen)"),
                       dao::dbFailOnError);
    } catch (const dao::Fehler&) {
        // A file without those tables or fields: nothing to keep.
    }
}

} // namespace

// Each step looks up its table again and handles its own errors, so a step that fails does not
// stop the later ones. The order still matters: a field is appended before its properties are set,
// and a LeerDurchgang reaches only the text fields that exist when it runs.
void SchemaAktualisieren(dao::Database& db)
{
    using namespace dao;
    const QString einstellungen = QStringLiteral("Einstellungen");
    const QString konten = QStringLiteral("Konten");
    const QString vorlagen = QStringLiteral("Buchungsvorlagen");
    const QString journal = QStringLiteral("Journal");
    const QString splitt = QStringLiteral("Splittbuchungen");
    const QString kostenstellen = QStringLiteral("Kostenstellen");
    const QString anlagen = QStringLiteral("Anlagen");
    const QString gwg = QStringLiteral("GWG");
    const QString geändertDurch = QStringLiteral("Geändert_durch");
    const QString geändertAm = QStringLiteral("Geändert_am");

    // Before any Yes/No field of an older file becomes False: a booking whose split flag is Null
    // but which has split lines is a split booking, so its lines are never taken for strays.
    SplittkennzeichenErgänzen(db);
    // 1-2
    FeldWennFehlend(db, einstellungen, QStringLiteral("Memowert"), dbMemo);
    LeerErlauben(db, einstellungen, QStringLiteral("Wert"), true);
    LeerErlauben(db, einstellungen, QStringLiteral("Memowert"), true);
    // 3-10
    FeldWennFehlend(db, konten, QStringLiteral("Bemerkung"), dbMemo);
    FeldWennFehlend(db, konten, QStringLiteral("Ausblenden"), dbBoolean);
    FeldWennFehlend(db, konten, QStringLiteral("Auswertungstext"), dbText, 255);
    // A consolidation account is itself an account number, so the field takes the width of KontoNr
    // in this file: 12 characters there give 12 here, and 10 applies only when the width cannot be
    // read.
    FeldWennFehlend(db, konten, QStringLiteral("KonsolidierungsKontoNr"), dbText,
                    FeldGröße(db, konten, QStringLiteral("KontoNr"), 10));
    FeldWennFehlend(db, konten, geändertDurch, dbText, 100);
    FeldWennFehlend(db, konten, geändertAm, dbDate);
    // The account number never takes the empty text; the other texts of Konten do.
    LeerDurchgang(db, konten, {QStringLiteral("KontoNr")});
    // The exception in the pass above merely leaves KontoNr unchanged; this step takes the
    // permission back in files where it is set.
    LeerErlauben(db, konten, QStringLiteral("KontoNr"), false);
    // 11-13
    FeldWennFehlend(db, vorlagen, geändertDurch, dbText, 100);
    FeldWennFehlend(db, vorlagen, geändertAm, dbDate);
    // Runs after the change fields are appended, so that a new Geändert_durch is covered as well.
    LeerDurchgang(db, vorlagen);
    // 14-22
    LeerDurchgang(db, journal);
    FeldWennFehlend(db, journal, QStringLiteral("UStKuerzel"), dbInteger);
    FeldWennFehlend(db, journal, QStringLiteral("Erfassungsdatum"), dbDate);
    // A separate step from the append, so that a file which already has the field but no default,
    // or a different one, gets it too.
    VorgabeSetzen(db, journal, QStringLiteral("Erfassungsdatum"), QStringLiteral("Date()"));
    // The pass over Journal has already run, so text fields appended after it need their own
    // LeerErlauben. That call also corrects a field that was there before.
    for (const char* name : {"Variofeld1", "Variofeld2"}) {
        FeldWennFehlend(db, journal, QString::fromUtf8(name), dbText, 50);
        LeerErlauben(db, journal, QString::fromUtf8(name), true);
    }
    for (const char* name : {"BelegDokument", "Reiseangaben"}) {
        FeldWennFehlend(db, journal, QString::fromUtf8(name), dbText, 250);
        LeerErlauben(db, journal, QString::fromUtf8(name), true);
    }
    FeldWennFehlend(db, journal, QStringLiteral("ReisekostenDatum"), dbDate);
    // 23
    LeerDurchgang(db, splitt);
    // 24-28
    FeldWennFehlend(db, kostenstellen, QStringLiteral("Projektstart"), dbDate);
    FeldWennFehlend(db, kostenstellen, QStringLiteral("Projektende"), dbDate);
    FeldWennFehlend(db, kostenstellen, QStringLiteral("Kostenstellentext"), dbText, 50);
    // Kostenstellen gets no pass over all its text fields; the permission is given to this one
    // field.
    LeerErlauben(db, kostenstellen, QStringLiteral("Kostenstellentext"), true);
    FeldWennFehlend(db, kostenstellen, geändertDurch, dbText, 100);
    FeldWennFehlend(db, kostenstellen, geändertAm, dbDate);
    // 29-31
    BelegdatumIndexPrüfen(db);
    IndexWennFehlend(db, journal, QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true);
    // The line number is unique only within its booking: 5/1, 5/2 and 6/1 can stand side by side,
    // a second 5/1 cannot.
    IndexWennFehlend(db, splitt, QStringLiteral("Buchen"), QStringLiteral("+LfdNr;+LfdZeile"), true, true);
    // 32-35
    FeldWennFehlend(db, QStringLiteral("Mandant"), QStringLiteral("UStIdNr"), dbText, 15);
    LeerDurchgang(db, QStringLiteral("Mandant"));
    LeerDurchgang(db, QStringLiteral("Splittvorlagen"));
    LeerDurchgang(db, QStringLiteral("Filtervorlagen"));
    // 36-40
    FeldWennFehlend(db, anlagen, QStringLiteral("AlternativKonto"), dbText, 10);
    LeerErlauben(db, anlagen, QStringLiteral("AlternativKonto"), true);
    FeldWennFehlend(db, anlagen, QStringLiteral("AfAMonate"), dbInteger);
    FeldWennFehlend(db, anlagen, geändertDurch, dbText, 100);
    FeldWennFehlend(db, anlagen, geändertAm, dbDate);
    LeerDurchgang(db, anlagen);
    // 41-42
    FeldWennFehlend(db, QStringLiteral("AFATabellen"), QStringLiteral("AfAMonatsStatus"), dbText, 250);
    LeerErlauben(db, QStringLiteral("AFATabellen"), QStringLiteral("AfAMonatsStatus"), true);
    FeldWennFehlend(db, QStringLiteral("AFATabellen"), QStringLiteral("AfAMonateKumuliert"), dbCurrency);
    // 43-46
    LeerDurchgang(db, QStringLiteral("JournalHistorie"));
    LeerDurchgang(db, QStringLiteral("SplittbuchungenHistorie"));
    // No LeerDurchgang follows for GWG, so the permission is given while the field is created. A
    // Geändert_durch that already exists keeps its setting.
    FeldWennFehlend(db, gwg, geändertDurch, dbText, 100, true);
    FeldWennFehlend(db, gwg, geändertAm, dbDate);
    // Yes/No fields of older files that still allow Null: Null becomes False, and stays so.
    try {
        if (!db.ReadOnly())
            db.JaNeinFelderFestlegen();
    } catch (const dao::Fehler&) {
        // Tried again at the next opening.
    }
    // The rules of the field types inside the file, so that no way of writing stores a value of
    // the wrong type (once for a file of an earlier version; new tables have them already).
    if (!db.ReadOnly())
        db.TypregelnErgaenzen();
}

// Builds each missing table in memory from the present fields of its base table, adds a counter, a
// deletion date and two indexes, and stores it at the end. Every table has its own try, so a
// failure with one leaves the others to be handled. Fields that a base table gains later do not
// reach an existing protocol table, so the base tables should be up to date before this runs.
void ProtokollTabellenPruefen(dao::Database& db)
{
    struct Protokoll {
        const char* tabelle;
        const char* basis;
        const char* schlüssel;
    };
    static const Protokoll protokolle[] = {
        {"ProtokollKonten", "Konten", "KontoNr"},
        {"ProtokollBuchungsvorlagen", "Buchungsvorlagen", "Nr"},
        {"ProtokollKostenstellen", "Kostenstellen", "Kostenstelle"},
        {"ProtokollAnlagen", "Anlagen", "Nr"},
        {"ProtokollGWG", "GWG", "Nr"},
    };
    for (const Protokoll& p : protokolle) {
        try {
            const QString name = QString::fromUtf8(p.tabelle);
            if (Tabelle(db, name))
                continue;
            dao::TableDefPtr td = db.CreateTableDef(name);
            // The protocol numbers its rows itself, because the key of the base table may occur in
            // it more than once.
            td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong, 0, dao::dbAutoIncrField));
            if (dao::TableDefPtr basis = Tabelle(db, QString::fromUtf8(p.basis))) {
                for (const dao::Field& b : basis->Fields()) {
                    try {
                        // Name, type and text width are taken over, but not the attributes: a
                        // counter of the base table becomes an ordinary number field here and can
                        // hold the number of the recorded row.
                        dao::Field f(b.Name(), b.Type(), b.Type() == dao::dbText ? b.Size() : 0);
                        if (IstText(b.Type()))
                            f.SetAllowZeroLength(true);
                        td->AppendField(f);
                    } catch (const dao::Fehler&) {
                    }
                }
            }
            try {
                // Added only if the base table has not already brought a field of that name.
                if (!Feld(*td, QStringLiteral("Gelöscht_am")))
                    td->AppendField(dao::Field(QStringLiteral("Gelöscht_am"), dao::dbDate));
            } catch (const dao::Fehler&) {
            }
            try {
                dao::Index pk(QStringLiteral("PrimaryKey"));
                pk.SetFields(QStringLiteral("+LfdNr"));
                pk.Unique = true;
                pk.Primary = true;
                td->AppendIndex(pk);
            } catch (const dao::Fehler&) {
            }
            try {
                // Unlike the primary key, this index is not marked unique: account 1200 may appear
                // in several protocol rows, and the index serves to find them all.
                dao::Index s(QStringLiteral("Schlüssel"));
                s.SetFields(QStringLiteral("+") + QString::fromUtf8(p.schlüssel));
                td->AppendIndex(s);
            } catch (const dao::Fehler&) {
            }
            // Only this call puts the table into the file; an error that gets past the inner
            // handlers before it leaves no half-built table behind.
            db.AppendTableDef(td);
        } catch (const dao::Fehler&) {
            // Tried again at the next opening.
        }
    }
}

// The two tables come first and the relation last, since it needs both. An existing table is left
// as it is, and the relation is checked even when neither table had to be created.
void KategorienTabellenPruefen(dao::Database& db)
{
    auto anlegen = [&](const QString& name, const std::vector<dao::Field>& felder) {
        try {
            if (Tabelle(db, name))
                return;
            dao::TableDefPtr td = db.CreateTableDef(name);
            td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong, 0, dao::dbAutoIncrField));
            // The loop takes a copy of each field, because the list is constant and the permission
            // for empty text is set on the way into the table.
            for (dao::Field f : felder) {
                if (IstText(f.Type()))
                    f.SetAllowZeroLength(true);
                td->AppendField(f);
            }
            dao::Index pk(QStringLiteral("PrimaryKey"));
            pk.SetFields(QStringLiteral("+LfdNr"));
            pk.Unique = true;
            pk.Primary = true;
            td->AppendIndex(pk);
            db.AppendTableDef(td);
        } catch (const dao::Fehler&) {
        }
    };
    anlegen(QStringLiteral("KategorienDefinition"),
            {dao::Field(QStringLiteral("Text"), dao::dbText, 250), dao::Field(QStringLiteral("Art"), dao::dbText, 10),
             dao::Field(QStringLiteral("Position"), dao::dbLong)});
    anlegen(QStringLiteral("KategorienKontoNr"),
            {dao::Field(QStringLiteral("KategorieNr"), dao::dbLong), dao::Field(QStringLiteral("KontoNr"), dao::dbText, 10)});

    try {
        const QString name = QStringLiteral("KategorienmitKonten");
        // The relation is recognised by its name alone; one that exists is kept with whatever
        // fields and rules it has.
        for (const dao::Relation& r : db.Relations())
            if (r.Name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        // KategorienDefinition is the leading side: a changed LfdNr is carried into KategorieNr,
        // and deleting category 3 also deletes the rows of KategorienKontoNr with KategorieNr 3.
        // The accounts themselves are not part of the relation.
        dao::Relation r = db.CreateRelation(name, QStringLiteral("KategorienDefinition"), QStringLiteral("KategorienKontoNr"),
                                            dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade);
        r.AppendField(QStringLiteral("LfdNr"), QStringLiteral("KategorieNr"));
        db.AppendRelation(r);
    } catch (const dao::Fehler&) {
        // For instance account rows without a category: tried again at the next opening.
    }
}

void ProtokollTabellenPruefen()
{
    // With no client open the handle is empty and nothing happens. The local copy holds the
    // database for the length of the call.
    if (auto db = OffenerMandant().MandantDatenbank)
        ProtokollTabellenPruefen(*db);
}

void KategorienTabellenPruefen()
{
    if (auto db = OffenerMandant().MandantDatenbank)
        KategorienTabellenPruefen(*db);
}
