/*
 * Prepares SQL containing the user's own text so that it can read just the listed tables and call
 * just permitted functions. While SQLite compiles the statement it reports each access to a
 * callback, which notes its first refusal in a struct; the preparing function turns that into the
 * error message. The text after the statement and the read-only flag are checked next. A second
 * entry point compiles merely to test the text.
 */
#include "platform/dao/JetSqlIntern.h"

#include <cstring>

#include <sqlite3.h>

#include "platform/dao/JetFunctions.h"

namespace dao {

using namespace jetsql;

namespace {

// ---------------------------------------------------------------------------------------------
// Authorizer for statements that contain the user's own text.

struct Erlaubnis {
    QSet<QString> tabellen;  // upper case
    QString verweigert;      // first refusal, for the message
};

int autorisieren(void* daten, int aktion, const char* a, const char* b, const char*, const char*)
{
    auto* e = static_cast<Erlaubnis*>(daten);
    auto verweigern = [e](const QString& grund) {
        if (e->verweigert.isEmpty()) e->verweigert = grund;
        return SQLITE_DENY;
    };
    switch (aktion) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ: {
        const QString tabelle = QString::fromUtf8(a ? a : "");
        // Einstellungen is refused even when the caller lists it. Case is ignored in both tests:
        // "journal" is looked up as "JOURNAL".
        if (tabelle.compare(QLatin1String("Einstellungen"), Qt::CaseInsensitive) == 0
            || !e->tabellen.contains(tabelle.toUpper()))
            return verweigern(QStringLiteral("Zugriff auf die Tabelle '%1' ist nicht erlaubt").arg(tabelle));
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION: {
        const QString name = QString::fromUtf8(b ? b : "");
        if (!JetFunktionErlaubt(name))
            return verweigern(QStringLiteral("Die Funktion '%1' ist nicht erlaubt").arg(name));
        return SQLITE_OK;
    }
    default:
        return verweigern(QStringLiteral("Die Bedingung darf nur lesen"));
    }
}

} // namespace

// The caller owns the returned statement and must finalize it. It is never null, because a refusal
// leaves by throwing Fehler.
sqlite3_stmt* JetBenutzerAbfrageVorbereiten(sqlite3* db, const QString& sqliteSql, const QStringList& erlaubteTabellen)
{
    Erlaubnis e;
    for (const QString& t : erlaubteTabellen) e.tabellen.insert(t.toUpper());
    const QByteArray utf8 = sqliteSql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* rest = nullptr;
    sqlite3_set_authorizer(db, autorisieren, &e);
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), 0, &st, &rest);
    // The callback holds a pointer to the local e, so it must be removed before this function
    // returns or throws.
    sqlite3_set_authorizer(db, nullptr, nullptr);
    // Releases st before throwing; finalizing a null pointer does nothing. It never returns, and
    // its return type just allows "return ablehnen(…)".
    auto ablehnen = [&](const QString& grund) -> sqlite3_stmt* {
        sqlite3_finalize(st);
        throw Fehler(FehlerKriterium, QStringLiteral("Die Bedingung ist nicht zulässig (%1): '%2'.").arg(grund, sqliteSql));
    };
    // Text made of blanks or comments compiles with SQLITE_OK but yields no statement, so st is
    // tested too.
    if (rc != SQLITE_OK || !st) {
        const QString meldung = QString::fromUtf8(sqlite3_errmsg(db));
        // A name that is no column of the tables read is the error it is in every statement.
        if (e.verweigert.isEmpty() && meldung.startsWith(QLatin1String("no such column"))) {
            sqlite3_finalize(st);
            throw Fehler(dao::Fehlernummer::ZuWenigParameter, dao::FehlerText(dao::Fehlernummer::ZuWenigParameter)
                                                                 + QStringLiteral(" [") + meldung + QStringLiteral("] (") + sqliteSql + u')');
        }
        return ablehnen(e.verweigert.isEmpty() ? meldung : e.verweigert);
    }
    // Nothing but blanks, semicolons and comments ("-- …" to the end of the line, "/* … */", an
    // unclosed one to the end) may follow the one statement.
    for (const char* p = rest; p && *p; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == ';') continue;
        if (p[0] == '-' && p[1] == '-') {
            while (p[1] && p[1] != '\n') ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*') {
            const char* ende = std::strstr(p + 2, "*/");
            if (!ende) break;
            p = ende + 1;
            continue;
        }
        return ablehnen(QStringLiteral("nur eine Anweisung ist erlaubt"));
    }
    if (!sqlite3_stmt_readonly(st)) return ablehnen(QStringLiteral("Die Bedingung darf nur lesen"));
    return st;
}

// The statement is finalized without being stepped, so no row is read and a bad condition shows as
// the thrown Fehler.
void JetBenutzerBedingungPruefen(sqlite3* db, const QString& sqliteSql, const QStringList& erlaubteTabellen)
{
    sqlite3_finalize(JetBenutzerAbfrageVorbereiten(db, sqliteSql, erlaubteTabellen));
}

} // namespace dao
