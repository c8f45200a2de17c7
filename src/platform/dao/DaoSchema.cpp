// Fields, indexes, relations and table definitions, and the database's collections of them.
#include "platform/dao/DaoIntern.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

// ----- field ----------------------------------------------------------------------------------

Field::Field(const QString& name, int16_t type, int32_t size, int32_t attributes)
    : name_(name), typ_(type), groesse_(size), attribute_(attributes)
{
}

// A field made with CreateField has neither connection nor recordset and may still change. Once
// alsTableDef or AppendField has attached it, name, type, size and attributes are frozen here;
// type and size then change through TableDef::AlterField.
void Field::pruefeUnveraendert() const
{
    if (verbindung_ || rs_) wirf(N::UngueltigeOperation, QStringLiteral("Die Eigenschaft ist nach dem Anfügen schreibgeschützt."));
}

void Field::SetName(const QString& name) { pruefeUnveraendert(); name_ = name; }
void Field::SetType(int16_t type) { pruefeUnveraendert(); typ_ = type; }
void Field::SetSize(int32_t size) { pruefeUnveraendert(); groesse_ = size; }
void Field::SetAttributes(int32_t attributes) { pruefeUnveraendert(); attribute_ = attributes; }

// Only a text field, or one whose type is still 0, reports the size it was given. For the other
// types the size follows from the type, so a value set with SetSize is not seen here.
int32_t Field::Size() const
{
    if (typ_ == dbText || typ_ == 0) return groesse_;
    return speicherGroesse(typ_);
}

// Writes the three properties together, as feldEigenschaftSetzen compares and stores them as a
// set. A field without a connection returns at once, which lets feldAusInfo use the same setters
// to fill a field in memory.
void Field::speichereEigenschaft() const
{
    if (!verbindung_) return;
    FeldInfo f;
    f.name = name_;
    f.leerErlaubt = leerErlaubt_;
    f.pflicht = pflicht_;
    f.vorgabe = vorgabe_;
    verbindung_->pruefeOffen();
    verbindung_->feldEigenschaftSetzen(tabelle_, f);
}

void Field::SetAllowZeroLength(bool allow)
{
    if (rs_) wirf(N::UngueltigeOperation);
    // When the catalogue refuses the change, the old value comes back before the exception goes
    // on, so the object keeps telling what the file holds.
    const bool alt = leerErlaubt_;
    leerErlaubt_ = allow;
    try { speichereEigenschaft(); } catch (...) { leerErlaubt_ = alt; throw; }
}

void Field::SetRequired(bool required)
{
    if (rs_) wirf(N::UngueltigeOperation);
    const bool alt = pflicht_;
    pflicht_ = required;
    try { speichereEigenschaft(); } catch (...) { pflicht_ = alt; throw; }
}

void Field::SetDefaultValue(const QString& expression)
{
    if (rs_) wirf(N::UngueltigeOperation);
    const QString alt = vorgabe_;
    vorgabe_ = expression;
    try { speichereEigenschaft(); } catch (...) { vorgabe_ = alt; throw; }
}

// ----- index ----------------------------------------------------------------------------------

QString Index::Fields() const
{
    QStringList t;
    for (const auto& f : felder_) t << (f.Descending ? QStringLiteral("-") : QStringLiteral("+")) + f.Name;
    return t.join(QLatin1Char(';'));
}

// Reads the form that Fields() writes and replaces the whole list: "+Name;-[Datum]" gives Name
// ascending and Datum descending. The sign stands before the bracket, so it is taken off first; a
// part without a sign is ascending, and a part left empty is dropped.
void Index::SetFields(const QString& text)
{
    felder_.clear();
    for (QString teil : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        teil = teil.trimmed();
        bool absteigend = false;
        if (teil.startsWith(QLatin1Char('+'))) teil = teil.mid(1).trimmed();
        else if (teil.startsWith(QLatin1Char('-'))) { absteigend = true; teil = teil.mid(1).trimmed(); }
        if (teil.startsWith(QLatin1Char('[')) && teil.endsWith(QLatin1Char(']'))) teil = teil.mid(1, teil.size() - 2);
        if (!teil.isEmpty()) felder_.push_back({teil, absteigend});
    }
}

void Index::AppendField(const QString& name, bool descending)
{
    felder_.push_back({name, descending});
}

bool Index::ContainsField(const QString& name) const
{
    for (const auto& f : felder_)
        if (gleicherName(f.Name, name)) return true;
    return false;
}

// ----- relation -------------------------------------------------------------------------------

void Relation::AppendField(const QString& name, const QString& foreignName)
{
    Field f(name);
    f.SetForeignName(foreignName);
    Fields.push_back(f);
}

// ----- table definition -----------------------------------------------------------------------

TableDef::TableDef(const QString& name) : name_(name) {}

void TableDef::SetName(const QString& name)
{
    if (verbindung_) wirf(N::UngueltigeOperation, QStringLiteral("Tabellen werden nicht umbenannt."));
    name_ = name;
}

Field& TableDef::Fields(const QString& name)
{
    if (Field* f = FindField(name)) return *f;
    wirf(N::ElementNichtGefunden, QStringLiteral("Feld '%1' in Tabelle '%2'").arg(name, name_));
}

Field* TableDef::FindField(const QString& name)
{
    for (auto& f : felder_)
        if (gleicherName(f.Name(), name)) return &f;
    return nullptr;
}

Field TableDef::CreateField(const QString& name, int16_t type, int32_t size) const
{
    return Field(name, type, size);
}

namespace {

Field feldAusInfo(const FeldInfo& i, int ordinal)
{
    Field f(i.name, i.typ, i.groesse, i.attribute);
    f.SetAllowZeroLength(i.leerErlaubt);
    f.SetRequired(i.pflicht);
    f.SetDefaultValue(i.vorgabe);
    f.SetOrdinalPosition(int16_t(ordinal));
    return f;
}

Index indexAusInfo(const IndexInfo& i)
{
    Index ix(i.name);
    for (const auto& f : i.felder) ix.AppendField(f.Name, f.Descending);
    ix.Unique = i.eindeutig;
    ix.Primary = i.primaer;
    ix.IgnoreNulls = i.ohneNull;
    return ix;
}

}  // namespace

// Two paths: a definition without a table only collects the field, for tabelleAnlegen to use
// later; an attached one changes the file first and its own list after that, so a refused column
// leaves the list as it was.
void TableDef::AppendField(const Field& field)
{
    if (FindField(field.Name()))
        wirf(N::FeldMehrfachDefiniert, QStringLiteral("Feld %1 in Tabelle %2").arg(field.Name(), name_));
    if (!verbindung_) {
        // The copy is cut loose from the table or recordset the field may come from; otherwise its
        // property setters would throw or write to that other table.
        Field f = field;
        f.verbindung_.reset();
        f.rs_ = nullptr;
        f.SetOrdinalPosition(int16_t(felder_.size()));
        felder_.push_back(f);
        return;
    }
    FeldInfo i;
    i.name = field.Name();
    i.typ = field.Type();
    // A text size is held between 1 and 255: 0 becomes 255, 400 becomes 255, 50 stays 50. Other
    // types pass 0, as their size follows from the type.
    i.groesse = field.Type() == dbText ? (field.Size() > 0 ? std::min(field.Size(), 255) : 255) : 0;
    i.attribute = field.Attributes();
    i.leerErlaubt = field.AllowZeroLength();
    i.pflicht = field.Required();
    i.vorgabe = field.DefaultValue();
    verbindung_->pruefeOffen();
    verbindung_->feldAnhaengen(name_, i);
    Field f = feldAusInfo(i, int(felder_.size()));
    f.verbindung_ = verbindung_;
    f.tabelle_ = name_;
    felder_.push_back(f);
}

Index& TableDef::Indexes(const QString& name)
{
    if (Index* ix = FindIndex(name)) return *ix;
    wirf(N::ElementNichtGefunden, QStringLiteral("Index '%1' in Tabelle '%2'").arg(name, name_));
}

Index* TableDef::FindIndex(const QString& name)
{
    for (auto& ix : indizes_)
        if (gleicherName(ix.Name, name)) return &ix;
    return nullptr;
}

// With a connection, the index is made in the file before the list changes, so a refused one
// (duplicate values under a unique index, for example) does not appear in the list.
void TableDef::AppendIndex(const Index& index)
{
    if (FindIndex(index.Name)) wirf(N::ObjektExistiert, QStringLiteral("Index %1 in Tabelle %2").arg(index.Name, name_));
    if (verbindung_) {
        verbindung_->pruefeOffen();
        verbindung_->indexAnlegen(name_, index);
    }
    indizes_.push_back(index);
}

void TableDef::DeleteIndex(const QString& name)
{
    auto it = std::find_if(indizes_.begin(), indizes_.end(), [&](const Index& ix) { return gleicherName(ix.Name, name); });
    if (it == indizes_.end()) wirf(N::ElementNichtGefunden, QStringLiteral("Index ") + name);
    if (verbindung_) {
        verbindung_->pruefeOffen();
        verbindung_->indexLoeschen(name_, name);
    }
    indizes_.erase(it);
}

// For an attached table the object is read anew after the change, since feldAendern may alter more
// than type and size, such as the counter attribute or AllowZeroLength. The whole definition is
// replaced, including fields handed out by reference.
void TableDef::AlterField(const QString& name, int16_t type, int32_t size)
{
    if (!verbindung_) {
        Field& f = Fields(name);
        f.SetType(type);
        f.SetSize(size);
        return;
    }
    verbindung_->pruefeOffen();
    verbindung_->feldAendern(name_, name, type, size);
    const TabelleInfo& t = verbindung_->tabelleOderFehler(name_);
    *this = *verbindung_->alsTableDef(t);
}

// Counts the rows with a statement at each call, so the cost grows with the table; a definition
// that is not appended gives 0.
long TableDef::RecordCount() const
{
    if (!verbindung_) return 0;
    verbindung_->pruefeOffen();
    const TabelleInfo& t = verbindung_->tabelleOderFehler(name_);
    return long(verbindung_->ganzzahl(QStringLiteral("SELECT count(*) FROM ") + quote(t.name)));
}

// ----- the database's collections -------------------------------------------------------------

TableDefPtr Verbindung::alsTableDef(const TabelleInfo& t)
{
    // Definition and fields share ownership of the connection object and may outlive schliessen;
    // db is null by then, and pruefeOffen turns their next access into an error.
    const auto v = shared_from_this();
    auto td = std::make_shared<TableDef>(t.name);
    for (size_t i = 0; i < t.felder.size(); ++i) td->AppendField(feldAusInfo(t.felder[i], int(i)));
    for (auto& f : td->Fields()) {
        // Attach after building, so that building does not write to the catalogue.
        f.verbindung_ = v;
        f.tabelle_ = t.name;
    }
    for (const auto& ix : t.indizes) td->AppendIndex(indexAusInfo(ix));
    // Set last: with a connection in place, AppendField and AppendIndex above would try to create
    // the columns and indexes in the file again.
    td->verbindung_ = v;
    return td;
}

std::vector<TableDefPtr> Database::TableDefs()
{
    v_->pruefeOffen();
    v_->katalogPruefen();
    std::vector<TableDefPtr> liste;
    // In the order the tables were created.
    QStringList namen;
    {
        // The text is the same as in katalogPruefen, and vorbereiten gives one statement per text.
        // The block ends its use before tabelle() below may load the catalogue and step that
        // statement itself.
        sqlite3_stmt* st = v_->vorbereiten(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
            " AND name NOT LIKE 'QZSys%' ORDER BY rowid"));
        Zuruecksetzen z(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            namen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    for (const QString& n : std::as_const(namen))
        if (const TabelleInfo* t = v_->tabelle(n)) liste.push_back(v_->alsTableDef(*t));
    return liste;
}

TableDefPtr Database::TableDefs(const QString& name)
{
    if (auto td = FindTableDef(name)) return td;
    wirf(N::ElementNichtGefunden, QStringLiteral("Tabelle '%1'").arg(name));
}

// Gives nullptr for a missing table and for the catalogue's own QZSys tables in any case of
// letters; TableDefs(name) turns that into an error.
TableDefPtr Database::FindTableDef(const QString& name)
{
    v_->pruefeOffen();
    if (name.startsWith(QLatin1String("QZSys"), Qt::CaseInsensitive)) return nullptr;
    const TabelleInfo* t = v_->tabelle(name);
    return t ? v_->alsTableDef(*t) : nullptr;
}

TableDefPtr Database::CreateTableDef(const QString& name) const
{
    return std::make_shared<TableDef>(name);
}

// The caller's object is overwritten in place, so pointers already held to it describe the stored
// table from then on, with its fields attached and text sizes limited. If tabelleAnlegen throws,
// it stays unattached and can be appended again.
void Database::AppendTableDef(const TableDefPtr& tableDef)
{
    v_->pruefeOffen();
    if (!tableDef) wirf(N::UngueltigesArgument);
    if (tableDef->IsAppended()) wirf(N::ObjektExistiert, tableDef->Name());
    v_->tabelleAnlegen(*tableDef);
    // From now on the definition stands for the table.
    const TabelleInfo& t = v_->tabelleOderFehler(tableDef->Name());
    TableDefPtr neu = v_->alsTableDef(t);
    *tableDef = *neu;
}

void Database::DeleteTableDef(const QString& name)
{
    v_->pruefeOffen();
    v_->tabelleLoeschen(name);
}

std::vector<Relation> Database::Relations()
{
    v_->pruefeOffen();
    v_->katalogPruefen();
    std::vector<Relation> liste;
    for (const auto& r : v_->relationen) {
        Relation rel(r.name, r.tabelle, r.fremdTabelle, r.attribute);
        for (int i = 0; i < r.felder.size(); ++i) rel.AppendField(r.felder[i], r.fremdFelder.value(i));
        liste.push_back(rel);
    }
    return liste;
}

// The result points into a list kept per thread: it is valid until the next FindRelation on the
// same thread, whatever the name or database, and changes made through it do not reach the file.
Relation* Database::FindRelation(const QString& name)
{
    static thread_local std::vector<Relation> letzte;
    letzte = Relations();
    for (auto& r : letzte)
        if (gleicherName(r.Name, name)) return &r;
    return nullptr;
}

Relation Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                  int32_t attributes) const
{
    return Relation(name, table, foreignTable, attributes);
}

void Database::AppendRelation(const Relation& relation)
{
    v_->pruefeOffen();
    v_->relationAnlegen(relation);
}

void Database::DeleteRelation(const QString& name)
{
    v_->pruefeOffen();
    v_->relationLoeschen(name);
}

}  // namespace dao
