#pragma once
// The books of the booking form's benchmarks: the stock accounts "1000", "1200", "4400" and
// "8400" and `anzahl` bookings of 2024 between two of them, every third an income, written
// straight into Journal from a fixed seed (the benchmark posts nothing of them).
#include <random>
#include <vector>

#include "base/Currency.h"
#include "base/Date.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace {

// Gives back the gross amount of each booking by its number (index 0 unused).
inline std::vector<Currency> MaskenjournalAnlegen(dao::Database& db, int anzahl)
{
    const char* konten[] = {"1000", "1200", "4400", "8400"};
    for (const char* k : konten)
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, 'Konto', 'B')"),
                   dao::dbFailOnError, {Variant(QString::fromUtf8(k))});
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> monat(1, 12), tag(1, 28), konto(0, 3), cent(100, 1000000);
    std::vector<Currency> beträge(size_t(anzahl) + 1);
    auto einfügen = db.CreateQueryDef(QStringLiteral(
        "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag, EA, "
        "Buchungstext, Splittbuchung, Korrekturbuchung, Neubuchung) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 'Bench', False, False, "
        "False)"));
    Programm().Arbeitsbereich->BeginTrans();
    for (int i = 1; i <= anzahl; ++i) {
        const int a = konto(gen);
        const int g = (a + 1 + konto(gen) % 3) % 4;
        const Currency betrag = Currency::fromRaw(int64_t(cent(gen)) * 100);
        beträge[size_t(i)] = betrag;
        einfügen->Execute({Variant(int32_t(i)), Variant(Date::fromYmd(2024, monat(gen), tag(gen))),
                           Variant(QStringLiteral("%1").arg(i % 100000, 5, 10, QLatin1Char('0'))), Variant(QString::fromUtf8(konten[a])),
                           Variant(QString::fromUtf8(konten[g])), Variant(betrag), Variant(betrag), Variant(i % 3 == 0)});
    }
    Programm().Arbeitsbereich->CommitTrans();
    return beträge;
}

}  // namespace
