/*
 * Entry points that run one translator object per call and keep finished translations in a
 * process-wide cache keyed by the exact statement text.
 */
#include "platform/dao/JetSqlIntern.h"

#include <mutex>

namespace dao {

using namespace jetsql;

namespace {

// ---------------------------------------------------------------------------------------------
// Cache of translated statements.

struct Zwischenspeicher {
    std::mutex sperre;
    QHash<QString, JetUebersetzung> eintraege;
};

Zwischenspeicher& zwischenspeicher()
{
    static Zwischenspeicher z;
    return z;
}

constexpr int MaxEintraege = 4000;

} // namespace

// ---------------------------------------------------------------------------------------------

JetUebersetzung JetSqlUebersetzen(sqlite3* db, const QString& jetSql)
{
    Zwischenspeicher& z = zwischenspeicher();
    {
        std::lock_guard<std::mutex> l(z.sperre);
        auto it = z.eintraege.constFind(jetSql);
        if (it != z.eintraege.constEnd()) return *it;
    }
    // Runs without the lock, so two threads may translate the same text at once; the later insert
    // then replaces the earlier entry.
    Uebersetzer u(db, jetSql, FehlerAusdruck);
    JetUebersetzung ergebnis = u.anweisung();
    if (!u.istKreuztabelle()) {
        std::lock_guard<std::mutex> l(z.sperre);
        // A full cache is emptied before the new entry goes in, so it never holds more than 4000.
        if (z.eintraege.size() >= MaxEintraege) z.eintraege.clear();
        z.eintraege.insert(jetSql, ergebnis);
    }
    return ergebnis;
}

QStringList JetTabellenDerAnweisung(sqlite3* db, const QString& jetSql)
{
    // Runs the full translation, since a cached result does not hold the table names.
    Uebersetzer u(db, jetSql, FehlerAusdruck);
    u.anweisung();
    return u.tabellenNamen;
}

QString JetAusdruckUebersetzen(const QString& jetAusdruck)
{
    Uebersetzer u(nullptr, jetAusdruck, FehlerKriterium);
    return u.nurAusdruck();
}

} // namespace dao
