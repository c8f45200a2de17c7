#pragma once
// The head the database layer's tests share: an expected error by its number, and fields and
// indexes of table definitions written in one line.
#include <gtest/gtest.h>

#include <functional>

#include "platform/dao/Dao.h"

#define EXPECT_DAO_FEHLER(ausdruck, nummer)                                                        \
    do {                                                                                           \
        try {                                                                                      \
            ausdruck;                                                                              \
            ADD_FAILURE() << "kein Fehler, erwartet " << (nummer);                                 \
        } catch (const dao::Fehler& e) {                                                           \
            EXPECT_EQ(e.Nummer, (nummer)) << e.what();                                             \
        }                                                                                          \
    } while (0)

namespace daotest {

// A field; texts and memos allow the empty text.
inline dao::Field feld(const QString& name, int16_t typ, int32_t groesse = 0, int32_t attribute = 0)
{
    dao::Field f(name, typ, groesse, attribute);
    if (typ == dao::dbText || typ == dao::dbMemo) f.SetAllowZeroLength(true);
    return f;
}

// An index over "+Feld;-Feld…".
inline dao::Index index(const QString& name, const QString& felder, bool eindeutig, bool primaer)
{
    dao::Index ix(name);
    ix.SetFields(felder);
    ix.Unique = eindeutig;
    ix.Primary = primaer;
    return ix;
}

// The error number an action stops with; 0 when it runs through.
inline int fehlerNummer(const std::function<void()>& f)
{
    try {
        f();
    } catch (const dao::Fehler& e) {
        return e.Nummer;
    }
    return 0;
}

}  // namespace daotest
