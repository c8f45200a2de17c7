// Bank statements of 10 000 lines: reading and matching against 500 rules (a Sparkassen file whose
// purposes run over several lines, and MT940 with structured blocks), and saving and loading the
// table. Each run checks the rows it produced. Run: build/bench/bench_kontoauszug
// The machine is shared; figures are noisy.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "import/kontoauszug/Importtabellendatei.h"
#include "import/kontoauszug/KontoauszugLesen.h"

namespace {

constexpr int kZeilen = 10000;

// The table is built on the first call and handed out by reference, so all the benchmarks here
// share one set of rules.
const Wortliste& Regeln()
{
    static const Wortliste w = [] {
        Wortliste l;
        QString s;
        // Each rule is one record ended by a carriage return: i = 7 gives 4007,1576=Lieferant7 und
        // Rechnung, Kunde7=Regel 7.
        for (int i = 0; i < 500; ++i)
            s += QStringLiteral("%1,1576=Lieferant%2 und Rechnung, Kunde%2=Regel %2\r").arg(4000 + i).arg(i);
        l.Laden(s);
        return l;
    }();
    return w;
}

QByteArray Sparkasse()
{
    QByteArray b = "\"Buchungstag\";\"Valutadatum\";\"Buchungstext\";\"Verwendungszweck\";\"Beguenstigter/Zahlungspflichtiger\";"
                   "\"Kontonummer\";\"BLZ\";\"Betrag\";\"Waehrung\";\"Info\"\r\n";
    // The purpose has a line break inside its quotes, so a booking takes two physical lines and
    // splitting at each line end would give too many rows. Odd lines are negative: i = 701 gives
    // day 02, Rechnung 701, Kunde1 and the amount -701,50.
    for (int i = 0; i < kZeilen; ++i)
        b += QStringLiteral("\"%1.01\";\"%1.01.25\";\"GUTSCHRIFT\";\"Rechnung %2\r\nKunde%3 Dank\";\"Firma %3\";\"1\";\"2\";\"%4,50\";"
                            "\"EUR\";\"\"\r\n")
                 .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                 .arg(i)
                 .arg(i % 700)
                 .arg(i % 2 ? -i : i)
                 .toLatin1();
    return b;
}

QByteArray Mt940()
{
    QByteArray b = ":20:BENCH\r\n:25:1/2\r\n:28C:1/1\r\n:60F:C250101EUR0,\r\n";
    // Field :61: takes the value date with its year, then the entry date as month and day, hence
    // the nested argument: i = 0 gives 2501010101C0,50. Unlike the Sparkassen lines, these also
    // carry a Lieferant name beside Rechnung.
    for (int i = 0; i < kZeilen; ++i)
        b += QStringLiteral(":61:2501%1%2C%3,50NTRFNONREF\r\n:86:166?00GUTSCHRIFT?20Rechnung %4?21Kunde%5?30BYLADEM1?31DE00"
                            "?32Lieferant%5\r\n")
                 .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                 .arg(QStringLiteral("01%1").arg(i % 28 + 1, 2, 10, QChar(u'0')))
                 .arg(i)
                 .arg(i)
                 .arg(i % 700)
                 .toLatin1();
    return b + ":62F:C250131EUR0,\r\n";
}

void Lesen(benchmark::State& state, int layout, const QByteArray& inhalt)
{
    // Fetched ahead of the loop, so that building the rules is not timed.
    const Wortliste& w = Regeln();
    Leseoptionen o;
    o.StartbelegNr = QStringLiteral("1");
    for (auto _ : state) {
        const Leseergebnis e = KontoauszugAusBytes(layout, inhalt, o, w);
        // Kunde0 … Kunde499 match a rule (with the first rule's "und" join deciding nothing here).
        int zugeordnet = 0;
        for (int z = 1; z <= e.Tabelle.Zeilenanzahl(); ++z)
            zugeordnet += !e.Tabelle.Zellentext(z, Importtabelle::GegKto).isEmpty();
        // The row count must be exact, but a single assigned contra account is enough to pass.
        // SkipWithError does not leave the loop, so the return has to.
        if (e.Tabelle.Zeilenanzahl() != kZeilen || zugeordnet == 0) {
            state.SkipWithError("falsche Zeilenzahl oder keine Zuordnung");
            return;
        }
        benchmark::DoNotOptimize(zugeordnet);
    }
    state.SetLabel("Ziel: unter 1 s");
}

void SparkasseLesen(benchmark::State& state)
{
    // The library may call this function several times with different iteration counts; being
    // static, the statement is generated only once.
    static const QByteArray inhalt = Sparkasse();
    Lesen(state, 0, inhalt);
}

void Mt940Lesen(benchmark::State& state)
{
    static const QByteArray inhalt = Mt940();
    Lesen(state, ImportformatMT940, inhalt);
}

void TabelleSpeichernLaden(benchmark::State& state)
{
    const Leseergebnis e = KontoauszugAusBytes(0, Sparkasse(), Leseoptionen(), Regeln());
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("tabelle.txt"));
    for (auto _ : state) {
        QString fehler;
        Importtabelle geladen = e.Tabelle;
        geladen.ZeilenLeeren();
        // The order matters: loading runs only after a successful save, and the comparison only
        // after a successful load. Equality is sampled by the row count and one cell of the last
        // row.
        if (!ImporttabelleSpeichern(e.Tabelle, datei, fehler) || !ImporttabelleLaden(geladen, datei, fehler) ||
            geladen.Zeilenanzahl() != kZeilen || geladen.Zellentext(kZeilen, 11) != e.Tabelle.Zellentext(kZeilen, 11)) {
            state.SkipWithError("Tabelle kam nicht gleich zurück");
            return;
        }
    }
    state.SetLabel("Ziel: unter 0,5 s");
}

}  // namespace

BENCHMARK(SparkasseLesen)->Unit(benchmark::kMillisecond);
BENCHMARK(Mt940Lesen)->Unit(benchmark::kMillisecond);
BENCHMARK(TabelleSpeichernLaden)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
