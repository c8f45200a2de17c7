// Posting a bank statement of 10 000 lines into a client that already holds 100 000 bookings, in
// one transaction with the account values of every line. The run checks the bookings it created.
// Run: build/bench/bench_kontoauszug_buchen  (target printed beside the figure; shared machine, noisy)
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "import/kontoauszug/KontoauszugBuchen.h"

namespace {

constexpr int kZeilen = 10000;

void AuszugBuchen(benchmark::State& state)
{
    // Declared first so that the directory outlives everything below that works on the client's
    // files.
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path())) {
        state.SkipWithError("Mandant fehlt");
        return;
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Buchungserwartung erwartung;
    BuchungenErzeugen(db, *Programm().Arbeitsbereich, Buchungsgenerator{}, erwartung);
    // The starting count is read from the journal, so the later check does not depend on how many
    // bookings the generator wrote.
    long erwartet = db.OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal"))->RecordCount();
    for (auto _ : state) {
        state.PauseTiming();
        Importtabelle t;
        for (int i = 0; i < kZeilen; ++i) {
            const int z = t.ZeileAnhängen();
            // Days stop at 28, so each month gets a valid date: i = 13 gives 14 February.
            t.Setzen(z, Importtabelle::Datum, Date::fromYmd(2024, i % 12 + 1, i % 28 + 1));
            t.Setzen(z, Importtabelle::BelegNr, QString::number(i % 99999));
            t.Setzen(z, Importtabelle::GegKto, GeneratorKonto(200 + i % 100));
            t.Setzen(z, Importtabelle::Text, QStringLiteral("Zeile %1").arg(i));
            if (i % 2)
                t.Setzen(z, Importtabelle::Soll, QStringLiteral("%1,25").arg(i));
            else
                t.Setzen(z, Importtabelle::Haben, Currency::fromUnits(i + 1));
        }
        Buchungsangaben a;
        a.Bankkonto = GeneratorKonto(0);
        state.ResumeTiming();
        const Buchungsergebnis e = KontoauszugBuchen(t, a);
        state.PauseTiming();
        // Bookings of earlier passes stay in the journal, so the expected count grows with each
        // pass.
        erwartet += kZeilen;
        if (e.Erzeugt != kZeilen || !e.AlleGebucht ||
            db.OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal"))->RecordCount() != erwartet) {
            state.SkipWithError(("nicht alle Zeilen gebucht: " + e.Text.toStdString()).c_str());
            return;
        }
        // The clock must run again here, because the next pass starts by pausing it.
        state.ResumeTiming();
    }
    state.SetLabel("Ziel: unter 5 s");
}

}  // namespace

// One pass only, since a second would post into a journal already longer by the first statement.
BENCHMARK(AuszugBuchen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
