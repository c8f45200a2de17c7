#pragma once
// Surroundings for the tests of creating, upgrading, opening and closing client databases: the
// client fixture of tests/common, and the schema listing that the golden files hold.
#include <algorithm>

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "platform/dao/Dao.h"

// One line per field, index and relation; tables in name order. With `feldnamenSortiert` the
// fields of each table are listed by name instead of in column order (for files whose later
// fields were appended in another order).
inline QString SchemaListe(dao::Database& db, bool feldnamenSortiert = false)
{
    QStringList zeilen;
    std::vector<dao::TableDefPtr> tabellen = db.TableDefs();
    std::sort(tabellen.begin(), tabellen.end(),
              [](const dao::TableDefPtr& a, const dao::TableDefPtr& b) { return a->Name() < b->Name(); });
    for (const dao::TableDefPtr& td : tabellen) {
        zeilen << QStringLiteral("Tabelle %1").arg(td->Name());
        QStringList felder;
        for (const dao::Field& f : td->Fields())
            felder << QStringLiteral("  Feld %1 Typ=%2 Größe=%3 Attribute=%4 Leer=%5 Pflicht=%6 Vorgabe=%7")
                          .arg(f.Name())
                          .arg(f.Type())
                          .arg(f.Size())
                          .arg(f.Attributes() & (dao::dbAutoIncrField | dao::dbVariableField))
                          .arg(f.AllowZeroLength() ? 1 : 0)
                          .arg(f.Required() ? 1 : 0)
                          .arg(f.DefaultValue());
        if (feldnamenSortiert)
            felder.sort();
        zeilen << felder;
        QStringList indizes;
        for (const dao::Index& x : td->Indexes())
            indizes << QStringLiteral("  Index %1 Felder=%2 Eindeutig=%3 Primär=%4")
                           .arg(x.Name, x.Fields())
                           .arg(x.Unique || x.Primary ? 1 : 0)
                           .arg(x.Primary ? 1 : 0);
        indizes.sort();
        zeilen << indizes;
    }
    QStringList relationen;
    for (const dao::Relation& r : db.Relations()) {
        QStringList felder;
        for (const dao::Field& f : r.Fields)
            felder << f.Name() + QLatin1Char('>') + f.ForeignName();
        relationen << QStringLiteral("Relation %1 %2>%3 Attribute=%4 Felder=%5")
                          .arg(r.Name, r.Table, r.ForeignTable)
                          .arg(r.Attributes)
                          .arg(felder.join(QLatin1Char(';')));
    }
    relationen.sort();
    zeilen << relationen;
    return zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The value of a field of the first row of a statement.
inline Variant ErsterWert(dao::Database& db, const QString& sql)
{
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
    Variant v = rs->Eof() ? Variant() : rs->Value(0);
    rs->Close();
    return v;
}
