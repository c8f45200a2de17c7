/*
 * Gives an import one interface over two kinds of database file and chooses the kind by the file's
 * first bytes. SqliteQuelle works through the dao layer and can set flags; JetQuelle wraps an
 * AccessDatei, converts its QVariants with AlsVariant and refuses writing. Failures that
 * AccessDatei reports as a text are raised here as dao::Fehler, so callers handle one kind of
 * error. A caller should ask Beschreibbar before FlagSetzen.
 */
#include "import/geschwister/Fremdquelle.h"

#include <map>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/Programmstatus.h"
#include "import/geschwister/AccessQuelle.h"
#include "platform/dao/Dao.h"

namespace {

// A name of the sibling tables in brackets; a name that could leave its brackets is refused.
QString Klammern(const QString& name)
{
    // Table and field names cannot be bound as parameters, so they go into the SQL text. Without
    // brackets inside, a name cannot end its own quoting.
    if (name.isEmpty() || name.contains(u'[') || name.contains(u']'))
        throw dao::Fehler(3125, QStringLiteral("'%1' ist kein gültiger Name.").arg(name));
    return u'[' + name + u']';
}

class SqliteQuelle final : public Fremdquelle {
public:
    SqliteQuelle(const QString& pfad, std::shared_ptr<dao::Database> db) : pfad_(pfad), db_(std::move(db)) {}
    ~SqliteQuelle() override
    {
        // The prepared statements belong to the database and must go before Close. The members
        // would be destroyed only after this body, which is too late.
        befehle_.clear();
        try {
            db_->Close();
        } catch (...) {
        }
    }
    QString Pfad() const override { return pfad_; }
    QStringList Tabellen() override
    {
        QStringList t;
        for (const auto& td : db_->TableDefs())
            t << td->Name();
        return t;
    }
    std::vector<Fremdfeld> Felder(const QString& tabelle) override
    {
        std::vector<Fremdfeld> f;
        // An unknown table leaves the list empty and raises no error, while Zeilen needs the table
        // to exist.
        if (const auto td = db_->FindTableDef(tabelle))
            for (const dao::Field& feld : td->Fields())
                f.push_back({feld.Name(), feld.Type()});
        return f;
    }
    std::vector<std::vector<Variant>> Zeilen(const QString& tabelle) override
    {
        // A snapshot is enough, since the rows are copied into memory and flags are written by
        // separate statements.
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM ") + Klammern(tabelle), dao::RecordsetTyp::Snapshot);
        std::vector<std::vector<Variant>> zeilen;
        const int n = rs->FieldCount();
        for (; !rs->Eof(); rs->MoveNext()) {
            std::vector<Variant> z;
            z.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                z.push_back(rs->Value(i));
            zeilen.push_back(std::move(z));
        }
        return zeilen;
    }
    bool Beschreibbar() const override { return !db_->ReadOnly(); }
    void FlagSetzen(const QString& tabelle, const QString& schlüsselfeld, const Variant& schlüssel, const QString& feld,
                    bool wert) override
    {
        // One prepared statement per table and field, kept for the rows that follow.
        const QString sql = QStringLiteral("UPDATE ") + Klammern(tabelle) + QStringLiteral(" SET ") + Klammern(feld) +
                            QStringLiteral(" = ? WHERE ") + Klammern(schlüsselfeld) + QStringLiteral(" = ?");
        // The reference points into the map, so the assignment below stores the statement. The
        // whole SQL text is the key, which makes a different key field a statement of its own. If
        // creating it throws, the empty entry stays and the next call tries again.
        auto& befehl = befehle_[sql];
        if (!befehl)
            befehl = db_->CreateQueryDef(sql);
        // The order follows the question marks: first the new value, then the key. Every row with
        // that key is changed.
        befehl->Execute({Variant(wert), schlüssel});
    }

private:
    QString pfad_;
    std::shared_ptr<dao::Database> db_;
    std::map<QString, dao::QueryDefPtr> befehle_;
};

Variant AlsVariant(const QVariant& w, int16_t typ)
{
    if (w.isNull() || !w.isValid())
        return Variant::null();
    // Currency is tested before the switch because its type id is assigned at run time and cannot
    // be a case label.
    if (w.metaType() == QMetaType::fromType<Currency>())
        return Variant(w.value<Currency>());
    switch (w.metaType().id()) {
    case QMetaType::Bool:
        return Variant(w.toBool());
    case QMetaType::Int:
        // Byte, Integer and Long all arrive as int, so the Jet type decides the width: type 4
        // (Long) becomes 32 bits, the others 16. Without it, a Long of 70000 would be cut.
        return typ == 4 ? Variant(int32_t(w.toInt())) : Variant(int16_t(w.toInt()));
    case QMetaType::Double:
        return Variant(w.toDouble());
    case QMetaType::QDateTime:
        return Variant(Date::fromQDateTime(w.toDateTime()));
    default:
        return Variant(w.toString());
    }
}

class JetQuelle final : public Fremdquelle {
public:
    explicit JetQuelle(std::unique_ptr<AccessDatei> datei) : datei_(std::move(datei)) {}
    QString Pfad() const override { return datei_->Pfad(); }
    QStringList Tabellen() override { return datei_->Tabellen(); }
    std::vector<Fremdfeld> Felder(const QString& tabelle) override
    {
        std::vector<Fremdfeld> f;
        for (const AccessFeld& a : datei_->Felder(tabelle))
            f.push_back({a.Name, a.Typ});
        return f;
    }
    std::vector<std::vector<Variant>> Zeilen(const QString& tabelle) override
    {
        // The field list is read first because the rows carry no Jet types; both follow the column
        // order, so index i means the same column in each.
        const auto felder = datei_->Felder(tabelle);
        std::vector<std::vector<Variant>> zeilen;
        QString fehler;
        const bool ok = datei_->ZeilenLesen(tabelle, [&](const QVariantList& z) {
            std::vector<Variant> v;
            v.reserve(size_t(z.size()));
            // A value beyond the field list is treated as type 10, which keeps the index within
            // bounds.
            for (qsizetype i = 0; i < z.size(); ++i)
                v.push_back(AlsVariant(z[i], size_t(i) < felder.size() ? felder[size_t(i)].Typ : int16_t(10)));
            zeilen.push_back(std::move(v));
            return true;
        }, &fehler);
        // The lambda never stops the reading, so false means that the table is unknown or
        // unreadable, and the text in fehler says which.
        if (!ok)
            throw dao::Fehler(3078, fehler);
        return zeilen;
    }
    bool Beschreibbar() const override { return false; }
    void FlagSetzen(const QString&, const QString&, const Variant&, const QString&, bool) override
    {
        throw dao::Fehler(3027, QStringLiteral("Die Access-Datenbank kann nur gelesen werden."));
    }

private:
    std::unique_ptr<AccessDatei> datei_;
};

bool IstSqliteDatei(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signature is 16 bytes including its closing zero, hence the explicit length; the literal
    // alone would compare 15. A shorter file, or one that cannot be opened, counts as not SQLite.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

}  // namespace

// The first match wins. The result can be -1, so it has to be checked before it is used as an
// index.
int Feldposition(const std::vector<Fremdfeld>& felder, const QString& name)
{
    for (size_t i = 0; i < felder.size(); ++i)
        if (felder[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::unique_ptr<Fremdquelle> SqliteQuelleÖffnen(const QString& pfad)
{
    // The database is opened in the program's shared workspace, so flags written through it fall
    // under that workspace's transaction.
    auto db = ArbeitsbereichHolen().OpenDatabase(pfad);
    return std::make_unique<SqliteQuelle>(pfad, std::move(db));
}

std::unique_ptr<Fremdquelle> AccessQuelleÖffnen(const QString& pfad)
{
    QString fehler;
    auto datei = AccessDatei::Öffnen(pfad, &fehler);
    if (!datei)
        throw dao::Fehler(3049, fehler);
    return std::make_unique<JetQuelle>(std::move(datei));
}

std::unique_ptr<Fremdquelle> FremdquelleÖffnen(const QString& pfad)
{
    // Checked first so that a missing file is reported as 3024; otherwise it would fail the
    // signature test and be reported as an unreadable Access file with 3049.
    if (!QFileInfo(pfad).isFile())
        throw dao::Fehler(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(pfad));
    if (IstSqliteDatei(pfad))
        return SqliteQuelleÖffnen(pfad);
    return AccessQuelleÖffnen(pfad);
}
