// Grid over a journal of 100 000 rows: opening, scrolling to the end and back, and re-sorting by a
// heading click must take under one second together. Also: printing a list to PDF, peak memory.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "../tests/common/JournalTabelle.h"
#include "platform/controls/TDBGrid.h"
#include "core/Optionen.h"
#include "ui/FilterBedingung.h"
#include "ui/clsGrid.h"
#include "ui/GridAllgemein.h"

namespace {

constexpr int Zeilen = 100000;

struct Journal {
    QTemporaryDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    Journal() { db = testutil::JournalDatenbank(ws, dir.filePath(QStringLiteral("QZBU001.MDB")), Zeilen); }
};

Journal& journal()
{
    static Journal j;
    return j;
}

dao::RecordsetPtr abfrage(const QString& sortierung)
{
    return journal().db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY ") + sortierung, dao::RecordsetTyp::Dynaset);
}

// Open, scroll to the end and back, re-sort by a heading click: one round as a user does it.
// Kept out of line so that an instruction count can be taken of the round alone
// (valgrind --tool=callgrind --toggle-collect='*GridRunde*').
[[gnu::noinline]] bool GridRunde(long& bloecke)
{
    TDBGrid grid;
    grid.resize(900, 600);
    grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 900);
    grid.AddColumn(QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 1500);
    grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 4000);
    grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1800);
    grid.Columns(3).NumberFormat = QStringLiteral("#,##0.00");
    grid.SetFilterBar(true);
    auto rs = abfrage(QStringLiteral("LfdNr ASC"));
    grid.DatenQuelleSetzen(rs);
    clsGrid wrapper;
    QObject::connect(&wrapper, &clsGrid::GridNeuSortieren, [&] {
        auto neu = abfrage(wrapper.GridSortFeld() + QLatin1Char(' ') + wrapper.GridSortRichtung());
        grid.DatenQuelleSetzen(neu);
        wrapper.theGridRs(QString(), neu);
    });
    wrapper.theGrid(rs, QStringLiteral("LfdNr"), QStringLiteral("ASC"), QString(), QString(), false, &grid);
    grid.show();
    QApplication::processEvents();
    grid.scrollToBottom();
    QApplication::processEvents();
    const bool letzte = grid.rowAt(grid.viewport()->height() - 1) == Zeilen - 1 || grid.CellValue(0, Zeilen - 1).toLong() == Zeilen;
    grid.scrollToTop();
    QApplication::processEvents();
    emit grid.HeadClick(2);
    QApplication::processEvents();
    bloecke = grid.GeleseneBloecke();
    // Sorted by text: "Buchung 1", "Buchung 10", "Buchung 100" … at the top.
    return letzte && grid.ZeilenAnzahl() == Zeilen && grid.CellValue(2, 0).toString() == QStringLiteral("Buchung 1")
           && grid.CellValue(2, 1).toString() == QStringLiteral("Buchung 10") && wrapper.GridSortFeld() == QStringLiteral("Buchungstext");
}

void BM_GridOeffnenBlaetternSortieren(benchmark::State& state)
{
    journal();
    long bloecke = 0;
    for (auto _ : state)
        if (!GridRunde(bloecke))
            state.SkipWithError("grid shows the wrong rows");
    state.counters["Ziel_ms"] = 1000;
    state.counters["Bloecke"] = double(bloecke);   // blocks of 64 rows read after the re-sort
}
BENCHMARK(BM_GridOeffnenBlaetternSortieren)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same query read whole into memory (what a grid without on-demand reading does).
void BM_AbfrageGanzLesen(benchmark::State& state)
{
    journal();
    for (auto _ : state) {
        auto rs = abfrage(QStringLiteral("Buchungstext ASC"));
        long n = 0;
        while (!rs->Eof()) {
            benchmark::DoNotOptimize(rs->Value(2));
            ++n;
            rs->MoveNext();
        }
        if (n != Zeilen)
            state.SkipWithError("not every row read");
    }
}
BENCHMARK(BM_AbfrageGanzLesen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Printing 5 000 journal rows to PDF.
void BM_TabelleAlsPdf(benchmark::State& state)
{
    journal();
    QTemporaryDir dir;
    for (auto _ : state) {
        TDBGrid grid;
        grid.AddColumn(QStringLiteral("LfdNr"), QStringLiteral("Nr"), 900);
        grid.AddColumn(QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 1500);
        grid.AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 4000);
        grid.AddColumn(QStringLiteral("Brutto"), QStringLiteral("Betrag"), 1800);
        grid.DatenQuelleSetzen(journal().db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr <= 5000 ORDER BY LfdNr"),
                                                           dao::RecordsetTyp::Dynaset));
        const QString pfad = dir.filePath(QStringLiteral("druck.pdf"));
        if (!TabelleAlsPdf(grid, QStringLiteral("Buchungsliste"), pfad) || QFileInfo(pfad).size() < 10000)
            state.SkipWithError("no PDF written");
    }
    state.counters["Zeilen"] = 5000;
}
BENCHMARK(BM_TabelleAlsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The letter search over 100 000 rows, per keystroke: a key that matches nothing (the whole
// column is looked at; the record stays) and, in prefix mode, "Buchung 99998" typed key by key
// (each key searches from the start; the last finds the row near the end).
void BM_Buchstabensuche(benchmark::State& state)
{
    const bool präfix = state.range(0) == 1;
    auto rs = abfrage(QStringLiteral("LfdNr"));
    Optionen().ErweiterteBuchstabensuche = präfix;
    const QString text = präfix ? QStringLiteral("Buchung 99998") : QStringLiteral("X");
    QString puffer;
    int n = 0;
    for (auto _ : state) {
        if (n % text.size() == 0) {
            state.PauseTiming();
            puffer.clear();
            rs->SetAbsolutePosition(500);
            state.ResumeTiming();
        }
        FilterBedingung(int16_t(text.at(n % text.size()).unicode()), puffer, rs, QStringLiteral("Buchungstext"));
        ++n;
        if (n % text.size() == 0) {
            const long erwartet = präfix ? 99998 : 501;
            if (rs->Value(QStringLiteral("LfdNr")).toLong() != erwartet || puffer != (präfix ? text : QString()))
                state.SkipWithError("the letter search ended on the wrong record");
        }
    }
    state.counters["Ziel_ms"] = 100;
    Optionen().ErweiterteBuchstabensuche = false;
}
BENCHMARK(BM_Buchstabensuche)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(26);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("Spitzenspeicher: %ld MB (Journal mit %d Zeilen)\n", r.ru_maxrss / 1024, Zeilen);
    benchmark::Shutdown();
    return 0;
}
