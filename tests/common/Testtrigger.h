#pragma once
// Write failures on demand: a temporary trigger of the test's own connection that refuses writes
// to a table, dropped again when the object goes out of scope. The engine sees the refusal as the
// database error a full disk, a locked row or another station's write would give.
//
//     testutil::Schreibsperre sperre(db(), "Kontenwerte", testutil::Ändern, "NEW.KontoNr = '1776'");
//     ASSERT_TRUE(sperre.aktiv());
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/dao/Dao.h"

namespace testutil {

// Any trigger of the connection for the lifetime of the object. `definition` is what follows the
// trigger's name: "BEFORE INSERT ON main.Journal WHEN … BEGIN … END". A table of the client file is
// named "main.<table>" (the trigger itself lives in the connection's temporary schema, never in the
// file). Creation failing is a test failure; aktiv() tells whether the trigger stands. The object
// must not outlive the Database object it was made on: one held by a fixture is dropped in its
// TearDown, before the client is closed.
class Testtrigger {
public:
    Testtrigger(dao::Database& db, const QString& definition)
        : db_(db), name_(QStringLiteral("testtrigger_%1").arg(++zähler()))
    {
        fehler_ = Ausführen(QStringLiteral("CREATE TEMP TRIGGER ") + name_ + u' ' + definition);
        aktiv_ = fehler_.isNull();
        if (!aktiv_)
            ADD_FAILURE() << "trigger not created: " << fehler_.toStdString() << "\n" << definition.toStdString();
    }
    ~Testtrigger() { Aufheben(); }
    Testtrigger(const Testtrigger&) = delete;
    Testtrigger& operator=(const Testtrigger&) = delete;

    bool aktiv() const { return aktiv_; }
    // SQLite's text when the trigger could not be created.
    const QString& fehler() const { return fehler_; }

    // Drops the trigger now; the writes go through again.
    void Aufheben()
    {
        if (!aktiv_)
            return;
        aktiv_ = false;
        if (!db_.IsOpen() || !db_.Handle())
            return;   // gone with its connection
        const QString f = Ausführen(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + name_);
        if (!f.isNull())
            ADD_FAILURE() << "trigger not dropped: " << f.toStdString();
    }

private:
    static int& zähler()
    {
        static int n = 0;
        return n;
    }
    // Null on success, SQLite's message otherwise.
    QString Ausführen(const QString& sql)
    {
        char* text = nullptr;
        const int rc = sqlite3_exec(db_.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &text);
        QString f;
        if (rc != SQLITE_OK)
            f = text ? QString::fromUtf8(text) : QStringLiteral("SQLite-Fehler %1").arg(rc);
        sqlite3_free(text);
        return f;
    }

    dao::Database& db_;
    QString name_;
    QString fehler_;
    bool aktiv_ = false;
};

// Write operations a Schreibsperre refuses, combined with |.
enum Schreibvorgang : unsigned { Einfügen = 1, Ändern = 2, Löschen = 4 };

// Refuses the given writes to a table of the client file while it lives, with the error `text`;
// with a `bedingung` (an SQL condition on NEW/OLD of the row) only the rows it holds for.
class Schreibsperre {
public:
    Schreibsperre(dao::Database& db, const QString& tabelle, unsigned vorgänge, const QString& bedingung = QString(),
                  const QString& text = QStringLiteral("gesperrt"))
    {
        const std::pair<Schreibvorgang, const char*> arten[] = {{Einfügen, "INSERT"}, {Ändern, "UPDATE"}, {Löschen, "DELETE"}};
        QString fehlertext = text;
        fehlertext.replace(u'\'', QStringLiteral("''"));
        for (const auto& [art, wort] : arten)
            if (vorgänge & art)
                trigger_.push_back(std::make_unique<Testtrigger>(
                    db, QStringLiteral("BEFORE %1 ON main.%2%3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                            .arg(QLatin1String(wort), tabelle,
                                 bedingung.isEmpty() ? QString() : QStringLiteral(" WHEN ") + bedingung, fehlertext)));
    }

    // Every trigger stands (none when no operation was given).
    bool aktiv() const
    {
        if (trigger_.empty())
            return false;
        for (const auto& t : trigger_)
            if (!t->aktiv())
                return false;
        return true;
    }

    // Lifts the lock now.
    void Aufheben()
    {
        for (auto& t : trigger_)
            t->Aufheben();
    }

private:
    std::vector<std::unique_ptr<Testtrigger>> trigger_;
};

} // namespace testutil
