#pragma once
// Writes bookings for tests straight into a client's tables, as the booking window leaves them
// before posting: a Journal row and its split lines (Splittbuchungen), and rows of any table
// field by field.
#include <optional>
#include <utility>
#include <vector>

#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

// Fields of a row: name and value, in the order they are written.
using Feldwerte = std::vector<std::pair<QString, Variant>>;

// A plain booking as the tests write it into Journal.
struct Testbuchung {
    int32_t LfdNr = 0;
    Date Belegdatum;
    bool EA = false;
    const char* Ausgangskonto = nullptr;
    const char* Gegenkonto = nullptr;
    const char* UStKonto = nullptr;
    Currency Brutto, Netto, UStBetrag;
    bool Splittbuchung = false;
};

inline Currency Euro(double betrag)
{
    return Currency::fromDouble(betrag);
}

// An account number, Null for none.
inline Variant Konto(const char* k)
{
    return k ? Variant(QString::fromUtf8(k)) : Variant::null();
}

namespace testutil {

// Inserts one row; the values go in as parameters.
inline void ZeileEinfügen(dao::Database& db, const QString& tabelle, const Feldwerte& werte)
{
    QStringList namen, fragen;
    std::vector<Variant> params;
    for (const auto& [n, v] : werte) {
        namen << QStringLiteral("[") + n + QStringLiteral("]");
        fragen << QStringLiteral("?");
        params.push_back(v);
    }
    db.Execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + namen.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + fragen.join(QStringLiteral(", ")) + QStringLiteral(")"),
               dao::dbFailOnError, params);
}

// `werte` with `änderungen` applied: a field named in both (in any letter case) takes the changed
// value, the other changes are appended.
inline Feldwerte FelderÄndern(Feldwerte werte, const Feldwerte& änderungen)
{
    for (const auto& [n, v] : änderungen) {
        bool ersetzt = false;
        for (auto& e : werte)
            if (e.first.compare(n, Qt::CaseInsensitive) == 0) {
                e.second = v;
                ersetzt = true;
            }
        if (!ersetzt)
            werte.emplace_back(n, v);
    }
    return werte;
}

// The Journal fields of a booking: its own, not a correction, voucher number "B<LfdNr>", entered
// on the program clock's day, as a new row of the program's recordsets gets it: a plain INSERT
// would take the column's default, the system's day, and put the day a test runs into its data.
inline Feldwerte Journalfelder(const Testbuchung& b)
{
    return {{QStringLiteral("LfdNr"), Variant(b.LfdNr)},
            {QStringLiteral("Belegdatum"), Variant(b.Belegdatum)},
            {QStringLiteral("EA"), Variant(b.EA)},
            {QStringLiteral("Ausgangskonto"), Konto(b.Ausgangskonto)},
            {QStringLiteral("Gegenkonto"), Konto(b.Gegenkonto)},
            {QStringLiteral("UStKonto"), Konto(b.UStKonto)},
            {QStringLiteral("Brutto"), Variant(b.Brutto)},
            {QStringLiteral("Netto"), Variant(b.Netto)},
            {QStringLiteral("UStBetrag"), Variant(b.UStBetrag)},
            {QStringLiteral("Splittbuchung"), Variant(b.Splittbuchung)},
            {QStringLiteral("Korrekturbuchung"), Variant(false)},
            {QStringLiteral("Belegnummer"), Variant(QStringLiteral("B%1").arg(b.LfdNr))},
            {QStringLiteral("Erfassungsdatum"), Variant(Heute())}};
}

// Writes the Journal row of a booking, with further or changed fields.
inline void BuchungSchreiben(dao::Database& db, const Testbuchung& b, const Feldwerte& änderungen = {})
{
    ZeileEinfügen(db, QStringLiteral("Journal"), FelderÄndern(Journalfelder(b), änderungen));
}

// Writes a split line as given: every amount and the account may be Null. Its text is "Zeile <n>".
inline void SplittzeileSchreiben(dao::Database& db, int32_t lfdNr, int16_t zeile, const Variant& konto,
                                 const Variant& soll, const Variant& haben, const Variant& sollW, const Variant& habenW)
{
    ZeileEinfügen(db, QStringLiteral("Splittbuchungen"),
                  {{QStringLiteral("LfdNr"), Variant(lfdNr)},
                   {QStringLiteral("LfdZeile"), Variant(zeile)},
                   {QStringLiteral("KontoNr"), konto},
                   {QStringLiteral("Soll"), soll},
                   {QStringLiteral("Haben"), haben},
                   {QStringLiteral("SollW"), sollW},
                   {QStringLiteral("HabenW"), habenW},
                   {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Zeile %1").arg(zeile))}});
}

// A split line in the main currency as the booking window writes it: a zero side is Null, the
// amounts in the booking's currency equal the main ones.
inline void SplittzeileSchreiben(dao::Database& db, int32_t lfdNr, int16_t zeile, const char* konto, Currency soll,
                                 Currency haben)
{
    SplittzeileSchreiben(db, lfdNr, zeile, Konto(konto), soll.isZero() ? Variant::null() : Variant(soll),
                         haben.isZero() ? Variant::null() : Variant(haben), Variant(soll), Variant(haben));
}

} // namespace testutil
