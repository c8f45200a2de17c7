#pragma once
// A small journal table for grid tests and benchmarks: LfdNr, Buchungstext, Belegdatum, Brutto,
// Splittbuchung, Notiz (memo). Row i (from 1) has the text "Buchung i", the date 1.1.2024 plus
// i mod 365 days and the amount i,25 with the sign alternating.
#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "platform/dao/Dao.h"

namespace testutil {

inline dao::DatabasePtr JournalDatenbank(dao::Workspace& ws, const QString& pfad, int zeilen)
{
    auto db = ws.CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    td->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong));
    td->AppendField(dao::Field(QStringLiteral("Buchungstext"), dao::dbText, 50));
    td->AppendField(dao::Field(QStringLiteral("Belegdatum"), dao::dbDate));
    td->AppendField(dao::Field(QStringLiteral("Brutto"), dao::dbCurrency));
    td->AppendField(dao::Field(QStringLiteral("Splittbuchung"), dao::dbBoolean));
    td->AppendField(dao::Field(QStringLiteral("Notiz"), dao::dbMemo));
    dao::Index pk(QStringLiteral("PrimaryKey"));
    pk.Primary = true;
    pk.Unique = true;
    pk.SetFields(QStringLiteral("LfdNr"));
    td->Indexes().push_back(pk);
    db->AppendTableDef(td);
    ws.BeginTrans();
    for (int i = 1; i <= zeilen; ++i) {
        const Currency betrag = Currency::fromRaw((i % 2 ? 1 : -1) * (int64_t(i) * 10000 + 2500));
        db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Buchungstext, Belegdatum, Brutto, Splittbuchung, Notiz) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    dao::dbFailOnError,
                    {Variant(int32_t(i)), Variant(QStringLiteral("Buchung %1").arg(i)),
                     Variant(Date::fromYmd(2024, 1, 1).addDays(i % 365)), Variant(betrag), Variant(i % 7 == 0),
                     Variant(QStringLiteral("Notiz"))});
    }
    ws.CommitTrans();
    return db;
}

}  // namespace testutil
