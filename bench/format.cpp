// Formatting and reading of one million amounts: the work of every list, export and form.
// Run: build/bench/bench_format
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Format.h"
#include "base/Zahltext.h"

namespace {

// Times Format on a million amounts and on the same amounts as doubles, then the way back from
// text through BetragAusText and ZahlAusText. The inputs are made once on first use and shared:
// the texts come from the amounts, so both reading benchmarks see what Format wrote. Each loop
// adds up a result and hands it to DoNotOptimize, since the compiler could otherwise drop the
// work.
constexpr size_t kAnzahl = 1000000;
const QString kMuster = QStringLiteral("###,###,##0.00");

// Amounts with up to four decimals between -10 billion and 10 billion, always the same.
const std::vector<Currency>& beträge()
{
    static const std::vector<Currency> v = [] {
        std::mt19937_64 rng(4711);
        // The bounds are raw values in ten-thousandths: 100000000000000 stands for 10 000 000
        // 000.0000. The seed fixes the generator's numbers, but how the distribution maps them is
        // left to the standard library, so another library may yield other amounts.
        std::uniform_int_distribution<int64_t> verteilung(-100000000000000LL, 100000000000000LL);
        std::vector<Currency> out;
        out.reserve(kAnzahl);
        for (size_t i = 0; i < kAnzahl; ++i)
            out.push_back(Currency::fromRaw(verteilung(rng)));
        return out;
    }();
    return v;
}

const QStringList& texte()
{
    // The pattern has two decimals, so the texts carry less than the amounts they came from, and
    // reading them does not give back the original raw values.
    static const QStringList t = [] {
        QStringList out;
        out.reserve(qsizetype(kAnzahl));
        for (const Currency& c : beträge())
            out << Format(c, kMuster);
        return out;
    }();
    return t;
}

void AmountsFormatted(benchmark::State& state)
{
    const auto& v = beträge();
    for (auto _ : state) {
        qsizetype zeichen = 0;
        for (const Currency& c : v)
            zeichen += Format(c, kMuster).size();
        benchmark::DoNotOptimize(zeichen);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(v.size()));
}

void DoublesFormatted(benchmark::State& state)
{
    // Converted before the loop, so that only the formatting is timed.
    std::vector<double> v;
    v.reserve(kAnzahl);
    for (const Currency& c : beträge())
        v.push_back(c.toDouble());
    for (auto _ : state) {
        qsizetype zeichen = 0;
        for (double d : v)
            zeichen += Format(d, kMuster).size();
        benchmark::DoNotOptimize(zeichen);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(v.size()));
}

void AmountsRead(benchmark::State& state)
{
    const auto& t = texte();
    for (auto _ : state) {
        int64_t summe = 0;
        // A text that cannot be read counts as zero and does not stop the run.
        for (const QString& s : t)
            summe += BetragAusText(s).value_or(Currency{}).raw();
        benchmark::DoNotOptimize(summe);
    }
    // Lets the library report amounts per second beside the time per round.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}

void NumbersRead(benchmark::State& state)
{
    const auto& t = texte();
    for (auto _ : state) {
        double summe = 0;
        for (const QString& s : t)
            summe += ZahlAusText(s).value_or(0);
        benchmark::DoNotOptimize(summe);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}

} // namespace

BENCHMARK(AmountsFormatted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DoublesFormatted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AmountsRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NumbersRead)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
