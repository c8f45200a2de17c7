// The bulk paths of the layer: the forward-only reader and the write statement bound row by row.
#include "platform/dao/Massendaten.h"

#include "platform/dao/DaoIntern.h"

namespace dao {

using namespace detail;
namespace N = Fehlernummer;

namespace {

// Prepares one statement of the engine's own dialect. `schreibend` asks for a statement that
// writes (true) or one that only reads (false).
sqlite3_stmt* vorbereiten(Database& db, const QString& sql, bool schreibend)
{
    sqlite3_stmt* st = anweisungVorbereiten(db.Handle(), sql);   // Handle: 3420 when closed
    if (schreibend == bool(sqlite3_stmt_readonly(st))) {
        sqlite3_finalize(st);
        wirf(N::UngueltigeOperation, (schreibend ? QStringLiteral("Die Anweisung schreibt nichts: ")
                                                 : QStringLiteral("Die Anweisung liest nicht nur: "))
                                         + sql);
    }
    return st;
}

}  // namespace

QString NameSql(const QString& name)
{
    return quote(name);
}

// ----- reader ---------------------------------------------------------------------------------

Vorwaertsleser::Vorwaertsleser(Database& db, const QString& sql, const std::vector<Variant>& params)
    : db_(db), sql_(sql), st_(vorbereiten(db, sql, false))
{
    const int noetig = sqlite3_bind_parameter_count(st_);
    if (noetig > int(params.size())) {
        sqlite3_finalize(st_);
        wirf(N::ZuWenigParameter, QStringLiteral("%1 erwartet, %2 angegeben. (%3)").arg(noetig).arg(params.size()).arg(sql));
    }
    for (int i = 0; i < noetig; ++i)
        parameterWert(params[size_t(i)]).binden(st_, i + 1);
}

Vorwaertsleser::~Vorwaertsleser()
{
    sqlite3_finalize(st_);
}

bool Vorwaertsleser::Weiter()
{
    zeile_ = false;
    if (ende_) return false;
    sqlite3* h = db_.Handle();   // 3420 once the database was closed
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
        zeile_ = true;
        return true;
    }
    ende_ = true;
    // The statement lets go of the file's read lock at once, also after an error (whose text is
    // taken before the reset).
    Zuruecksetzen z(st_);
    if (rc != SQLITE_DONE) sqliteFehler(h, rc, sql_);
    return false;
}

int Vorwaertsleser::Spaltenzahl() const
{
    return sqlite3_column_count(st_);
}

Zellwert Vorwaertsleser::Wert(int spalte) const
{
    Zellwert w;
    if (!zeile_ || spalte < 0 || spalte >= sqlite3_column_count(st_)) return w;
    switch (sqlite3_column_type(st_, spalte)) {
    case SQLITE_INTEGER:
        w.art = Zellwert::Art::Ganzzahl;
        w.ganzzahl = sqlite3_column_int64(st_, spalte);
        break;
    case SQLITE_FLOAT:
        w.art = Zellwert::Art::Gleitkomma;
        w.gleitkomma = sqlite3_column_double(st_, spalte);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The text first, then its length: SQLite measures the text it hands out.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, spalte));
        w.art = Zellwert::Art::Text;
        w.text = t ? QByteArrayView(t, sqlite3_column_bytes(st_, spalte)) : QByteArrayView("", 0);
        break;
    }
    default: break;
    }
    return w;
}

QByteArrayView Vorwaertsleser::AlsText(int spalte) const
{
    if (!zeile_ || spalte < 0 || spalte >= sqlite3_column_count(st_)) return {};
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, spalte));
    return t ? QByteArrayView(t, sqlite3_column_bytes(st_, spalte)) : QByteArrayView();
}

// ----- writer ---------------------------------------------------------------------------------

Masseneinfuegung::Masseneinfuegung(Database& db, const QString& sql)
    : db_(db), sql_(sql), st_(vorbereiten(db, sql, true))
{
}

Masseneinfuegung::~Masseneinfuegung()
{
    sqlite3_finalize(st_);
}

void Masseneinfuegung::pruefen(int parameter, int rc)
{
    sqlite3* h = db_.Handle();
    if (rc != SQLITE_OK) sqliteFehler(h, rc, sql_);
    if (parameter < 1 || parameter > sqlite3_bind_parameter_count(st_))
        wirf(N::ZuWenigParameter, QStringLiteral("Parameter %1 (%2)").arg(parameter).arg(sql_));
}

void Masseneinfuegung::Binden(int parameter, const Zellwert& wert)
{
    switch (wert.art) {
    case Zellwert::Art::Null: BindenNull(parameter); break;
    case Zellwert::Art::Ganzzahl:
        pruefen(parameter);
        pruefen(parameter, sqlite3_bind_int64(st_, parameter, wert.ganzzahl));
        break;
    case Zellwert::Art::Gleitkomma: Binden(parameter, wert.gleitkomma); break;
    case Zellwert::Art::Text: BindenText(parameter, wert.text); break;
    }
}

void Masseneinfuegung::Binden(int parameter, Currency betrag)
{
    pruefen(parameter);
    parameterWert(Variant(betrag)).binden(st_, parameter);
}

void Masseneinfuegung::Binden(int parameter, double zahl)
{
    pruefen(parameter);
    pruefen(parameter, sqlite3_bind_double(st_, parameter, zahl));
}

void Masseneinfuegung::BindenText(int parameter, QByteArrayView utf8)
{
    pruefen(parameter);
    pruefen(parameter, sqlite3_bind_text(st_, parameter, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_TRANSIENT));
}

void Masseneinfuegung::BindenNull(int parameter)
{
    pruefen(parameter);
    pruefen(parameter, sqlite3_bind_null(st_, parameter));
}

long Masseneinfuegung::Ausfuehren()
{
    sqlite3* h = db_.Handle();
    if (db_.ReadOnly()) wirf(N::NurLesen, db_.Name());
    // Outside a transaction each row would be a commit of its own, and the run could not be undone.
    if (sqlite3_get_autocommit(h)) wirf(N::KeineTransaktion, sql_);
    Zuruecksetzen z(st_);
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) sqliteFehler(h, rc, sql_);
    return long(sqlite3_changes64(h));
}

void AnweisungAusfuehren(Database& db, const QString& sql)
{
    Masseneinfuegung(db, sql).Ausfuehren();
}

}  // namespace dao
