// Importing the journal of another client: 100 000 bookings of 2023 and 2024, every tenth a split
// booking with two lines, each booking stored with its lines and posted as one unit. The run
// checks what it imported: every booking and line, and the monthly account values of 2024.
// Run: build/bench/bench_mandantimport  (target printed beside the figure; shared machine, noisy)
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "import/mandant/Mandantimport.h"
#include "platform/dao/Betrag.h"

namespace {

long Anzahl(dao::Database& db, const QString& sql)
{
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    return rs->Eof() ? -1 : rs->Value(0).toLong();
}

// The debit and credit of all accounts of fiscal month m of 2024.
std::pair<Currency, Currency> Monatssummen(dao::Database& db, int m)
{
    const QString soll = QStringLiteral("Monat%1Soll").arg(m, 2, 10, QLatin1Char('0'));
    const QString haben = QStringLiteral("Monat%1Haben").arg(m, 2, 10, QLatin1Char('0'));
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM Kontenwerte WHERE Buchungsjahr = 2024").arg(soll, haben),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    Currency s, h;
    for (; !rs->Eof(); rs->MoveNext()) {
        s += dao::BetragOderNull(rs->Value(0));
        h += dao::BetragOderNull(rs->Value(1));
    }
    return {s, h};
}

void JournalAusMandantImportieren(benchmark::State& state)
{
    QTemporaryDir dir;
    // The source: client 2 with the generated books.
    if (!BenchmandantÖffnen(dir.path(), 2)) {
        state.SkipWithError("Mandant fehlt");
        return;
    }
    Buchungserwartung erwartung;
    BuchungenErzeugen(*OffenerMandant().MandantDatenbank, *Programm().Arbeitsbereich, Buchungsgenerator{}, erwartung);
    // The target: client 1, empty, open.
    bool erfolg = false, offen = false;
    MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
    if (erfolg)
        MandantÖffnen(1, offen, false);
    if (!offen) {
        state.SkipWithError("Zielmandant fehlt");
        return;
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    for (auto _ : state) {
        state.PauseTiming();
        Importauftrag a;
        a.Quelle = ImportmandantÖffnen(2);
        if (!a.Quelle) {
            state.SkipWithError("Quelle nicht geöffnet");
            return;
        }
        a.Arten[Importart::Journal] = true;
        a.Von = Date::fromYmd(2023, 1, 1);
        a.Bis = Date::fromYmd(2024, 12, 31);
        state.ResumeTiming();
        const Importergebnis e = MandantImportieren(a);
        state.PauseTiming();
        a.Quelle->Close();
        const Artergebnis& j = e[Importart::Journal];
        if (j.Quellzeilen != 100000 || j.Gespeichert != 100000 || j.Fehlerhaft != 0 ||
            Anzahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal")) != 100000 ||
            Anzahl(db, QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen")) != 20000) {
            state.SkipWithError("nicht alle Buchungen importiert");
            return;
        }
        for (int m = 1; m <= 12; ++m) {
            const auto [soll, haben] = Monatssummen(db, m);
            if (soll != erwartung.Soll[size_t(m)] || haben != erwartung.Haben[size_t(m)]) {
                state.SkipWithError("Kontenwerte 2024 weichen ab");
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetLabel("Ziel: unter 20 s");
}

}  // namespace

BENCHMARK(JournalAusMandantImportieren)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
