// Opening a client whose journal holds 200 000 bookings and whose chart has 1 000 accounts: the
// check of every page of the file (changed before each opening, as by another station), the
// upgrade check of every table, the hidden-account check over the journal and the completion of
// the account values of a booking year that has none yet. Target: under 0.5 s.
// Run: build/bench/bench_mandant_oeffnen
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

constexpr int kBuchungen = 200000;
constexpr int kKonten = 1000;

struct Umgebung {
    QTemporaryDir dir;
    int16_t nächstesJahr = 2030;

    Umgebung()
    {
        Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
        Programm().Datenverzeichnis = dir.path() + QLatin1Char('/');
        bool erfolg = false;
        MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
        if (!erfolg)
            std::fprintf(stderr, "client could not be created\n");
        bool offen = false;
        MandantÖffnen(1, offen, false);   // the first opening adds the later fields
        MandantSchließen();
        OffenerMandant().AktuellerMandant = -1;

        // The rows are written straight through SQLite in the layer's storage form: this is the
        // fixture, not the work measured.
        dao::DatabasePtr db = Programm().Arbeitsbereich->OpenDatabase(Programm().Datenverzeichnis + "QZBU001.MDB");
        sqlite3* h = db->Handle();
        const char* sql =
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Ausblenden) "
            "SELECT printf('%04d', i * 9), 'Konto ' || i, CASE WHEN i % 3 = 0 THEN 'A' ELSE 'B' END, "
            "CASE WHEN i % 50 = 0 THEN -1 ELSE 0 END FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
            "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, Buchungstext, "
            "Brutto, Netto, USTBetrag, EA, Rechenart, Splittbuchung, Neubuchung) "
            "SELECT i, date('2024-01-01', '+' || (i % 366) || ' days'), printf('%05d', i % 100000), "
            "printf('%04d', (i % 1000 + 1) * 9), printf('%04d', ((i * 7) % 1000 + 1) * 9), 'Buchung ' || i, "
            "round((i % 5000) * 1.19, 2), (i % 5000), round((i % 5000) * 0.19, 2), -(i % 2), 'B', 0, 0 FROM n;"
            "COMMIT;";
        char* fehler = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &fehler) != SQLITE_OK) {
            std::fprintf(stderr, "fixture: %s\n", fehler ? fehler : "?");
            sqlite3_free(fehler);
        }
        db->Close();
    }

    ~Umgebung()
    {
        MandantSchließen();
        OffenerMandant() = Mandantstatus{};
        Programm().Arbeitsbereich.reset();
    }
};

void MandantOeffnen(benchmark::State& state)
{
    Meldungsskript keineFenster;   // nothing may block: every box is answered as closed
    Umgebung u;
    for (auto _ : state) {
        state.PauseTiming();
        MandantSchließen();
        OffenerMandant().AktuellerMandant = -1;
        {
            // A booking year without account values, so that all 1 000 rows are added.
            dao::DatabasePtr db =
                Programm().Arbeitsbereich->OpenDatabase(Programm().Datenverzeichnis + "QZBU001.MDB");
            db->Execute("UPDATE Mandant SET Buchungsjahr = ?", dao::dbFailOnError, {Variant(u.nächstesJahr++)});
            db->Close();
        }
        state.ResumeTiming();

        bool ergebnis = false;
        MandantÖffnen(1, ergebnis, false);
        benchmark::DoNotOptimize(ergebnis);
        if (!ergebnis) {
            state.SkipWithError("client could not be opened");
            break;
        }
        state.PauseTiming();
        const Mandantstatus& m = OffenerMandant();
        auto zählen = [&](const QString& sql) {
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
            const long n = rs->Value(0).toLong();
            rs->Close();
            return n;
        };
        if (zählen(QStringLiteral("SELECT Count(*) FROM Journal")) != kBuchungen
            || zählen(QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = %1").arg(m.AktuellesBuchungsjahr))
                   != kKonten) {
            state.SkipWithError("fixture or account values incomplete");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["Buchungen"] = kBuchungen;
    state.counters["Konten"] = kKonten;
}

BENCHMARK(MandantOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
