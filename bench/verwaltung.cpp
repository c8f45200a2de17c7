// The change-protocol window over 5 000 accounts with 20 000 protocol rows (four versions of each
// account, every tenth account deleted once): it must open, positioned on an account in the middle
// with its versions shown, in under 0.5 s, and read the versions of the next account when the
// master record moves in under 30 ms. Each run checks what the window shows. The machine is shared
// by several builds, so the timings are noisy.
// Run: build/bench/bench_verwaltung
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Benchmandant.h"
#include "admin/fenster/Protokollierung.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBGrid.h"

namespace {

constexpr int Konten = 5000;
constexpr int Versionen = 4;

QString kontoNr(int i) { return QString::number(100000 + i); }

struct Protokollmandant {
    QTemporaryDir dir;
    bool ok = false;
    Protokollmandant()
    {
        ok = BenchmandantÖffnen(dir.path());
        if (!ok)
            return;
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        dao::Workspace& ws = ArbeitsbereichHolen();
        db.Execute(QStringLiteral("DELETE FROM Konten"));
        auto konto = db.CreateQueryDef(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'A')"));
        auto zeile = db.CreateQueryDef(QString::fromUtf16(
            u"INSERT INTO ProtokollKonten (KontoNr, Bezeichnung, Kontoart, Geändert_durch, Geändert_am, Gelöscht_am) "
            u"VALUES (?, ?, 'A', ?, ?, ?)"));
        ws.BeginTrans();
        for (int i = 0; i < Konten; ++i) {
            konto->Execute({Variant(kontoNr(i)), Variant(QStringLiteral("Konto %1").arg(i))});
            for (int v = 0; v < Versionen; ++v)
                zeile->Execute({Variant(kontoNr(i)), Variant(QStringLiteral("Fassung %1").arg(v)), Variant(QStringLiteral("anna")),
                                Variant(Date::fromYmdHms(2024, 1 + v, 1 + i % 28, 9, 0, 0)),
                                i % 10 == 0 && v == 0 ? Variant(Date::fromYmd(2024, 1, 2)) : Variant::null()});
        }
        ws.CommitTrans();
    }
};

Protokollmandant& mandant()
{
    static Protokollmandant m;
    return m;
}

// The window shows the account and its four versions.
bool zeigt(Protokollierung& w, int i)
{
    TDBGrid& stamm = *w.TDBGrid1[0];
    TDBGrid& änderungen = *w.TDBGrid1[1];
    return stamm.CellText(stamm.SpaltenIndex(QStringLiteral("KontoNr")), stamm.Bookmark()) == kontoNr(i) &&
           änderungen.ZeilenAnzahl() == Versionen &&
           änderungen.CellValue(änderungen.SpaltenIndex(QStringLiteral("KontoNr")), 0).toString() == kontoNr(i) &&
           w.TDBGrid1[2]->ZeilenAnzahl() == Konten / 10;
}

void BM_ProtokollfensterOeffnen(benchmark::State& state)
{
    if (!mandant().ok) {
        state.SkipWithError("client not created");
        return;
    }
    for (auto _ : state) {
        Protokollierung w(QApplication::font(), 1, kontoNr(Konten / 2));
        w.show();
        QApplication::processEvents();
        if (!zeigt(w, Konten / 2))
            state.SkipWithError("the window does not show the account with its versions");
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 500;
}
BENCHMARK(BM_ProtokollfensterOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StammsatzBewegen(benchmark::State& state)
{
    if (!mandant().ok) {
        state.SkipWithError("client not created");
        return;
    }
    Protokollierung w(QApplication::font(), 1, kontoNr(1000));
    w.show();
    QApplication::processEvents();
    int i = 1000;
    for (auto _ : state) {
        w.TDBGrid1[0]->SetRow(++i);
        if (!zeigt(w, i))
            state.SkipWithError("the versions of the next account are not shown");
    }
    state.counters["Ziel_ms"] = 30;
}
BENCHMARK(BM_StammsatzBewegen)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
