// The accounts window over 5 000 accounts: it must open (load, list, first activation) in under
// 0.5 s, and its first input mode, which sets up the account lookups, in under 1 s.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Waehrung.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/TDBGrid.h"
#include "ui/clsTDBCombo.h"

namespace {

// Doubles as the row count the accounts window has to show.
constexpr int Konten = 5000;
// Accounts take these kinds in turn by i % 6. V and M count as VAT accounts, the other four do
// not: 5 000 accounts give 1 666 with VAT and 3 334 without.
const char* const Arten = "BAESVM";

// Builds the client database in a temporary folder and enters it in the program's globals, where
// the windows find it without being handed one. The two counters record what the lookups must
// offer later.
struct Mandant {
    QTemporaryDir dir;
    dao::DatabasePtr db;
    long ohneUSt = 0, ust = 0;
    Mandant()
    {
        Programm().LokalesVerzeichnis = dir.path() + QLatin1Char('/');
        Programm().GlobalesVerzeichnis = dir.path() + QLatin1Char('/');
        ZahlenformateSetzen();
        Optionen().MaximalZeilenSuchlisten = 15;
        OffenerMandant().AktuellesBuchungsjahr = 2024;
        db = ArbeitsbereichHolen().CreateDatabase(dir.filePath(QStringLiteral("QZBU001.MDB")));
        for (const char* t : {"Konten", "Kontenwerte", "Einstellungen"})
            TabelleErzeugen(TabellenNummer(QString::fromLatin1(t)), *db);
        // One transaction holds all 5 000 inserts, so the set-up does not pay for a commit per
        // account.
        ArbeitsbereichHolen().BeginTrans();
        for (int i = 0; i < Konten; ++i) {
            const QChar art = QLatin1Char(Arten[i % 6]);
            (art == u'V' || art == u'M' ? ust : ohneUSt) += 1;
            // Numbers run from 10000 to 14999, all five digits long, so text order and numeric
            // order agree.
            db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), dao::dbFailOnError,
                        {Variant(QString::number(10000 + i)), Variant(QStringLiteral("Konto %1").arg(i)), Variant(QString(art))});
        }
        ArbeitsbereichHolen().CommitTrans();
        OffenerMandant().MandantDatenbank = db;
    }
};

// Built on the first call and shared by both benchmarks. They call it ahead of their timing loop,
// which keeps the set-up out of the figures.
Mandant& mandant()
{
    static Mandant m;
    return m;
}

void BM_KontenfensterOeffnen(benchmark::State& state)
{
    mandant();
    for (auto _ : state) {
        StammMaske m;
        m.Daten(StammArtCode::Konten);
        m.resize(1100, 700);
        m.show();
        // The first activation needs the event loop to run; the check below reads its result in
        // Aktiviert.
        QApplication::processEvents();
        if (!m.Data1 || m.TDBGrid1->ZeilenAnzahl() != Konten || !m.Aktiviert)
            state.SkipWithError("the window does not list every account");
        state.PauseTiming();
        m.hide();
        state.ResumeTiming();
    }
    // The target is reported next to the measured time as a counter; nothing here compares the
    // two.
    state.counters["Ziel_ms"] = 500;
}
BENCHMARK(BM_KontenfensterOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times the switch into input mode on a window that is already loaded and shown; all of that
// happens while the clock is paused.
void BM_ErsterEingabemodus(benchmark::State& state)
{
    Mandant& d = mandant();
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that the window can be destroyed at a chosen moment, inside the pause
        // below.
        auto m = std::make_unique<StammMaske>();
        m->Daten(StammArtCode::Konten);
        m->resize(1100, 700);
        m->show();
        QApplication::processEvents();
        state.ResumeTiming();
        m->EingabemodusSetzen(false, false);
        // The pointers are tested before their row counts. Lookup 1 must hold the 3 334 accounts
        // without VAT, lookup 2 the 1 666 with it.
        if (!m->Kontensuchlisten[1] || !m->Kontensuchlisten[2] || m->Kontensuchlisten[1]->Zeilen() != d.ohneUSt
            || m->Kontensuchlisten[2]->Zeilen() != d.ust)
            state.SkipWithError("the lookups do not offer the accounts of their kinds");
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 1000;
}
BENCHMARK(BM_ErsterEingabemodus)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken its own switches out of argv; the benchmark library now does
    // the same with those it knows.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
