// Database: statements, recordsets and closing.
#include <chrono>
#include "platform/dao/DaoIntern.h"
#include "platform/dao/DaoRecordsetIntern.h"
#include "platform/dao/JetSql.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

Database::Database(std::shared_ptr<Verbindung> v) : v_(std::move(v)) {}

Database::~Database()
{
    // The connection lives on while recordsets of it are still held by someone.
}

QString Database::Name() const { return v_->pfad; }
bool Database::IsOpen() const { return v_->offen(); }
bool Database::ReadOnly() const { return v_->nurLesen; }
bool Database::Exclusive() const { return v_->exklusiv; }
long Database::RecordsAffected() const { return v_->betroffen; }

void Database::Seitenspeicher(int kilobytes)
{
    v_->pruefeOffen();
    v_->ausfuehren(QStringLiteral("PRAGMA cache_size=-%1").arg(kilobytes > 0 ? kilobytes : UeblicherSeitenspeicher));
}

sqlite3* Database::Handle() const
{
    v_->pruefeOffen();
    return v_->db;
}

int Database::JaNeinFelderFestlegen()
{
    v_->pruefeOffen();
    if (v_->nurLesen) wirf(N::NurLesen, v_->pfad);
    return v_->jaNeinFelderFestlegen();
}

void Database::Close()
{
    v_->schliessen();
}

void Database::Execute(const QString& sql, int options, const std::vector<Variant>& params)
{
    v_->pruefeOffen();
    const Verbindung::Uebersetzt u = v_->uebersetzen(sql);
    if (u.auswahl) throw Fehler(3065, QStringLiteral("Eine Auswahlabfrage kann nicht ausgeführt werden. (") + sql + QLatin1Char(')'));
    if (v_->nurLesen) wirf(N::NurLesen, v_->pfad);
    v_->anhaengen(u.dateien);
    // The statement's analysis is made once per text. Without dbFailOnError rows that break a key
    // or a field rule are left out and the others are written: a statement that breaks a rule runs
    // again with OR IGNORE. It runs first as it stands, so that Null written into a Yes/No field
    // still becomes False instead of leaving the row out.
    QHash<QString, Verbindung::Ausfuehrung>& analysen = v_->ausfuehrungen[(options & dbFailOnError) ? 1 : 0];
    auto gefunden = analysen.constFind(sql);
    Verbindung::Ausfuehrung a;
    if (gefunden != analysen.constEnd()) {
        a = gefunden.value();
    } else {
        a.text = u.sql;
        a.erstes = erstesSchluesselwort(a.text);
        if (!(options & dbFailOnError) && (a.erstes == QLatin1String("INSERT") || a.erstes == QLatin1String("UPDATE"))) {
            const int pos = int(a.text.indexOf(a.erstes, 0, Qt::CaseInsensitive));
            const QString danach = a.text.mid(pos + a.erstes.size()).trimmed();
            if (!danach.startsWith(QLatin1String("OR "), Qt::CaseInsensitive))
                a.ausweich = QString(a.text).insert(pos + a.erstes.size(), QStringLiteral(" OR IGNORE"));
        }
        a.alsTabelle = tabelleAusAbfrageLesen(a.text, &a.schema, &a.tabelle, &a.auswahl);
        if (analysen.size() > 2000) analysen.clear();
        analysen.insert(sql, a);
    }
    const QString& text = a.text;
    const QString& erstes = a.erstes;
    const QString& ausweich = a.ausweich;
    if (v_->anweisungen.size() > 400) {
        // Statements built with literal values would fill the cache without end.
        for (auto* st : std::as_const(v_->anweisungen)) sqlite3_finalize(st);
        v_->anweisungen.clear();
    }
    if (a.alsTabelle) {
        std::vector<RohWert> roh;
        for (const auto& p : params) roh.push_back(parameterWert(p));
        v_->betroffen = v_->tabelleAusAbfrage(a.schema, a.tabelle, a.auswahl, roh);
        return;
    }
    sqlite3_stmt* st = v_->vorbereiten(text);
    Zuruecksetzen z(st);
    const int noetig = sqlite3_bind_parameter_count(st);
    if (noetig > int(params.size()))
        wirf(N::ZuWenigParameter, QStringLiteral("%1 erwartet, %2 angegeben. (%3)").arg(noetig).arg(params.size()).arg(sql));
    for (int i = 0; i < noetig; ++i) parameterWert(params[size_t(i)]).binden(st, i + 1);
    Schreibvorgang w(*v_, true);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if ((rc & 0xff) == SQLITE_CONSTRAINT && !ausweich.isEmpty()) {
        // The failed statement has undone its own rows; the caller's transaction stays.
        sqlite3_reset(st);
        sqlite3_stmt* zweiter = v_->vorbereiten(ausweich);
        Zuruecksetzen z2(zweiter);
        for (int i = 0; i < sqlite3_bind_parameter_count(zweiter); ++i) parameterWert(params[size_t(i)]).binden(zweiter, i + 1);
        while ((rc = sqlite3_step(zweiter)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) sqliteFehler(v_->db, rc, sql);
        v_->betroffen = long(sqlite3_changes64(v_->db));
    } else {
        if (rc != SQLITE_DONE) sqliteFehler(v_->db, rc, sql);
        v_->betroffen = long(sqlite3_changes64(v_->db));
    }
    w.abschliessen();
    if (erstes == QLatin1String("CREATE") || erstes == QLatin1String("DROP") || erstes == QLatin1String("ALTER")) {
        // Definitions of tables and indexes that SQL has dropped must not apply to new ones of the same name.
        if (erstes == QLatin1String("DROP")
            && v_->ganzzahl(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'QZSysFelder'")) > 0) {
            v_->katalogVerwerfen();
            v_->katalogPruefen();
            Schreibvorgang aufraeumen(*v_);
            v_->ausfuehren(QStringLiteral(
                "DELETE FROM QZSysFelder WHERE Tabelle NOT IN (SELECT name FROM sqlite_master WHERE type = 'table');"
                "DELETE FROM QZSysIndizes WHERE SqlName NOT IN (SELECT name FROM sqlite_master WHERE type = 'index');"));
            const std::vector<RelationInfo> relationen = v_->relationen;
            for (const auto& r : relationen)
                if (!v_->tabelle(r.tabelle) || !v_->tabelle(r.fremdTabelle)) {
                    v_->relationsAusloeserLoeschen(r);
                    RohWert n;
                    n.typ = SQLITE_TEXT;
                    n.text = r.name.toUtf8();
                    v_->einzelnAusfuehren(QStringLiteral("DELETE FROM QZSysRelationen WHERE Name = ?"), {n});
                }
            aufraeumen.abschliessen();
        }
        v_->katalogVerwerfen();
    }
}

QueryDefPtr Database::CreateQueryDef(const QString& sql)
{
    v_->pruefeOffen();
    const Verbindung::Uebersetzt u = v_->uebersetzen(sql);
    const QString erstes = erstesSchluesselwort(u.sql);
    if (u.auswahl) throw Fehler(3065, QStringLiteral("Eine Auswahlabfrage kann nicht ausgeführt werden. (") + sql + QLatin1Char(')'));
    if (erstes != QLatin1String("INSERT") && erstes != QLatin1String("UPDATE") && erstes != QLatin1String("DELETE"))
        wirf(N::UngueltigeOperation, sql);
    if (v_->nurLesen) wirf(N::NurLesen, v_->pfad);
    v_->anhaengen(u.dateien);
    auto d = std::make_shared<Befehlsdaten>();
    d->sql = sql;
    d->dateien = u.dateien;
    const QByteArray text = u.sql.toUtf8();
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v3(v_->db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &d->st, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(d->st);
        d->st = nullptr;
        sqliteFehler(v_->db, rc, sql);
    }
    if (!d->st) wirf(N::SyntaxfehlerAusdruck, sql);
    if (rest && QByteArray(rest).trimmed().size() > 0 && QByteArray(rest).trimmed() != ";")
        throw Fehler(3142, QStringLiteral("Zeichen nach dem Ende der SQL-Anweisung gefunden. (") + sql + QLatin1Char(')'));
    d->v = v_;
    v_->befehle.insert(d.get());
    return QueryDefPtr(new QueryDef(std::move(d)));
}

Lesetransaktion::Lesetransaktion(Database& db) : v_(db.v_)
{
    if (!v_->offen() || v_->inTransaktion()) return;
    v_->einzelnAusfuehren(QStringLiteral("BEGIN"));
    // While the snapshot lasts the file's pages are read through a memory map instead of one call
    // per page (long reading runs go through the whole journal, often in the order of an index).
    sqlite3_exec(v_->db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    v_->leseTransaktion = true;
    aktiv_ = true;
}

Lesetransaktion::~Lesetransaktion()
{
    if (aktiv_ && v_->offen()) v_->leseTransaktionBeenden();
}

QueryDef::QueryDef(std::shared_ptr<Befehlsdaten> d) : d_(std::move(d)) {}
QueryDef::~QueryDef() = default;

QString QueryDef::SQL() const { return d_->sql; }
long QueryDef::RecordsAffected() const { return d_->betroffen; }
bool QueryDef::IsOpen() const { return d_->st && d_->v && d_->v->offen(); }

void QueryDef::Execute(const std::vector<Variant>& params)
{
    if (!IsOpen()) wirf(N::ObjektUngueltig, d_->sql);
    Verbindung& v = *d_->v;
    if (!d_->dateien.isEmpty()) v.anhaengen(d_->dateien);
    sqlite3_stmt* st = d_->st;
    const int noetig = sqlite3_bind_parameter_count(st);
    if (noetig > int(params.size()))
        wirf(N::ZuWenigParameter, QStringLiteral("%1 erwartet, %2 angegeben. (%3)").arg(noetig).arg(params.size()).arg(d_->sql));
    // The values outlive the run and its reset (declared before the guard), so that SQLite reads
    // their texts without a copy of its own.
    std::vector<RohWert> werte;
    werte.reserve(size_t(noetig));
    Zuruecksetzen z(st);
    for (int i = 0; i < noetig; ++i) {
        werte.push_back(parameterWert(params[size_t(i)]));
        werte.back().binden(st, i + 1, true);
    }
    Schreibvorgang w(v, true);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) sqliteFehler(v.db, rc, d_->sql);
    d_->betroffen = long(sqlite3_changes64(v.db));
    v.betroffen = d_->betroffen;
    w.abschliessen();
}

RecordsetPtr Database::OpenRecordset(const QString& source, RecordsetTyp type, int options,
                                     const std::vector<Variant>& params)
{
    return OpenRecordset(source, int(type), options, params);
}

RecordsetPtr Database::OpenRecordset(const QString& source, int type, int options, const std::vector<Variant>& params)
{
    v_->pruefeOffen();
    QString s = source.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s.chop(1);
    QString name = s;
    const bool inKlammern = name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')) && name.count(QLatin1Char('[')) == 1;
    if (inKlammern) name = name.mid(1, name.size() - 2);
    const QString erstes = erstesSchluesselwort(s);
    const bool istName = !name.isEmpty()
                         && (inKlammern || (erstes != QLatin1String("SELECT") && erstes != QLatin1String("TRANSFORM")
                                            && erstes != QLatin1String("PARAMETERS") && !s.contains(QLatin1Char(' '))));
    RecordsetQuelle q;
    q.name = source;
    q.params = params;
    q.nurLesen = v_->nurLesen || (options & (dbReadOnly | dbDenyWrite)) != 0;
    if (istName) {
        const TabelleInfo& t = v_->tabelleOderFehler(name);
        q.typ = type == dbOpenDefault ? RecordsetTyp::Table : RecordsetTyp(type);
        q.tabelle = t.name;
        q.sql = QStringLiteral("SELECT * FROM ") + quote(t.name);
    } else {
        if (type == int(RecordsetTyp::Table))
            wirf(N::UngueltigeOperation, QStringLiteral("Ein Tabellen-Recordset braucht einen Tabellennamen. (") + source + QLatin1Char(')'));
        q.typ = type == dbOpenDefault ? RecordsetTyp::Dynaset : RecordsetTyp(type);
        const Verbindung::Uebersetzt u = v_->uebersetzen(s);
        if (!u.auswahl) wirf(N::UngueltigeOperation, QStringLiteral("Die Anweisung liefert keine Datensätze. (") + source + QLatin1Char(')'));
        v_->anhaengen(u.dateien);
        q.sql = u.sql;
    }
    if (q.typ == RecordsetTyp::ForwardOnly) {
        // Read once from the first row to the last: a statement's rows are stepped as the caller
        // moves on (none held while a read snapshot lasts); a table is read as a snapshot of it.
        q.typ = RecordsetTyp::Snapshot;
        q.ganzLesen = !istName;
        q.vorwaerts = !istName;
    }
    auto impl = std::make_unique<RecordsetImpl>(v_, q);
    return RecordsetPtr(new Recordset(std::move(impl)));
}

namespace {

// A user's statement while it runs: a time limit and the Esc check through the progress handler,
// and a limit on the size of every text value.
class Benutzerlauf {
public:
    explicit Benutzerlauf(sqlite3* db) : db_(db), anfang_(std::chrono::steady_clock::now())
    {
        const Benutzergrenzen& g = BenutzerabfrageGrenzen();
        laengeVorher_ = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, std::max(1000, g.TextBytes));
        sqlite3_progress_handler(db_, 4000, &Benutzerlauf::fortschritt, this);
    }
    ~Benutzerlauf()
    {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, laengeVorher_);
    }
    Benutzerlauf(const Benutzerlauf&) = delete;
    Benutzerlauf& operator=(const Benutzerlauf&) = delete;

    // Gives an error of the statement the text of the limit that ended it.
    [[noreturn]] void fehlerUebersetzen(const Fehler& f) const
    {
        const Benutzergrenzen& g = BenutzerabfrageGrenzen();
        if (grund_ == 1)
            throw Fehler(3059, QStringLiteral("Die Abfrage wurde abgebrochen, weil sie länger als %1 Sekunden gedauert hat.")
                                   .arg(std::max(1, g.Millisekunden / 1000)));
        if (grund_ == 2) throw Fehler(3059, QStringLiteral("Die Abfrage wurde abgebrochen."));
        if (f.Beschreibung.contains(QLatin1String("too big")))
            throw Fehler(N::AusdruckZuKomplex, QStringLiteral("Ein Text im Ergebnis der Abfrage wäre größer als %1 Zeichen.")
                                                   .arg(std::max(1000, g.TextBytes)));
        throw f;
    }

private:
    static int fortschritt(void* p)
    {
        auto* l = static_cast<Benutzerlauf*>(p);
        const Benutzergrenzen& g = BenutzerabfrageGrenzen();
        if (std::chrono::steady_clock::now() - l->anfang_ > std::chrono::milliseconds(g.Millisekunden)) l->grund_ = 1;
        else if (g.Abbrechen && g.Abbrechen()) l->grund_ = 2;
        return l->grund_;
    }

    sqlite3* db_;
    std::chrono::steady_clock::time_point anfang_;
    int laengeVorher_ = 0;
    int grund_ = 0;  // 1 time limit, 2 cancelled
};

}  // namespace

RecordsetPtr Database::OpenUserRecordset(const QString& sql, const QStringList& allowedTables,
                                         const std::vector<Variant>& params)
{
    v_->pruefeOffen();
    // Checked before the translation: a cross table would read its column values from the data
    // while it is translated, before the statement's tables and functions are checked.
    if (erstesSchluesselwort(sql) != QLatin1String("SELECT"))
        wirf(N::UngueltigeOperation, QStringLiteral("Nur eine Auswahlabfrage ist erlaubt. (") + sql + QLatin1Char(')'));
    const Verbindung::Uebersetzt u = v_->uebersetzen(sql);
    if (!u.auswahl || !u.dateien.isEmpty())
        wirf(N::UngueltigeOperation, QStringLiteral("Nur eine Auswahlabfrage ist erlaubt. (") + sql + QLatin1Char(')'));
    QStringList erlaubt;
    for (const QString& t : allowedTables)
        if (!gleicherName(t, QStringLiteral("Einstellungen"))) erlaubt << t;
    JetBenutzerBedingungPruefen(v_->db, u.sql, erlaubt);
    RecordsetQuelle q;
    q.name = sql;
    q.params = params;
    q.nurLesen = true;
    q.typ = RecordsetTyp::Snapshot;
    q.sql = u.sql;
    // Read whole at once, under the limits of the user's statements: nothing of it runs later.
    q.ganzLesen = true;
    Benutzerlauf lauf(v_->db);
    try {
        auto impl = std::make_unique<RecordsetImpl>(v_, q);
        return RecordsetPtr(new Recordset(std::move(impl)));
    } catch (const Fehler& f) {
        lauf.fehlerUebersetzen(f);
        throw;
    }
}

int Database::TypregelnErgaenzen()
{
    v_->pruefeOffen();
    if (v_->nurLesen) wirf(N::NurLesen);
    return v_->typregelnErgaenzen();
}

Benutzergrenzen& BenutzerabfrageGrenzen()
{
    static Benutzergrenzen g;
    return g;
}

}  // namespace dao
