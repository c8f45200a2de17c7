// The foreign-data import of a text file of 100 000 journal rows into an empty client, before the
// reorganisation: each row checked and written as a booking under its own savepoint. The run
// checks the bookings it wrote (count, running numbers, total of the gross amounts).
// Run: build/bench/bench_fremddaten  (target printed beside the figure; shared machine, noisy)
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "platform/dao/Betrag.h"
#include "import/fremddaten/Fremddatenimport.h"

namespace {

// Writes a semicolon-separated journal file, adding up the gross amounts on the way, then imports
// it once into a fresh client and compares the bookings with that sum. Field list and column
// assignment are prepared before the timed loop, so the figure covers FremddatenImportieren alone.
// Any failure goes through SkipWithError, which marks the run as failed instead of reporting a
// time.
constexpr int kZeilen = 100000;

void TextJournalImportieren(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path())) {
        state.SkipWithError("Mandant fehlt");
        return;
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // The four accounts that the rows name: 1200 on one side of each booking, the other three in
    // turn on the opposite side.
    for (const char* k : {"1200", "4210", "8400", "6805"})
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, 'Konto', 'B')"), dao::dbFailOnError,
                   {Variant(QString::fromLatin1(k))});
    const QString pfad = dir.filePath(QStringLiteral("journal.csv"));
    Currency summe;
    {
        QByteArray b = "Belegdatum;Ausgangskonto;Gegenkonto;Brutto;Buchungstext;Belegnummer\r\n";
        static const char* const gegen[3] = {"4210", "8400", "6805"};
        for (int i = 0; i < kZeilen; ++i) {
            // For i = 4321 the row is "10.02.2024;1200;8400;4322,21;Buchung 4321;R4321". Days stop
            // at 28, so every month has them. %6 stands twice and one arg fills both places.
            b += QStringLiteral("%1.%2.2024;1200;%3;%4,%5;Buchung %6;R%6\r\n")
                     .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                     .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                     .arg(QLatin1String(gegen[i % 3]))
                     .arg(i % 5000 + 1)
                     .arg(i % 100, 2, 10, QChar(u'0'))
                     .arg(i)
                     .toLatin1();
            // Must follow the amount written above: for i = 4321 it adds 4322 units and 2100 raw,
            // which is 4322.21.
            summe += Currency::fromUnits(i % 5000 + 1) + Currency::fromRaw(int64_t(i % 100) * 100);
        }
        // The file object lives only in this block, so the data is flushed and the file closed
        // before the import opens it by its path.
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) {
            state.SkipWithError("Datei nicht geschrieben");
            return;
        }
    }
    Fremdimportangaben a;
    a.Datei = pfad;
    a.Ziel = Fremdziel::Journal;
    a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
    // Needs the target and the source fields, so both are set before it.
    a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
    // The check below selects the same batch number; the two have to change together.
    a.StapelNr = int16_t(3);
    for (auto _ : state) {
        const Fremdimportergebnis e = FremddatenImportieren(a);
        state.PauseTiming();
        auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*), MIN(LfdNr), MAX(LfdNr), SUM(Brutto) FROM Journal WHERE StapelNr = 3"),
                                   dao::RecordsetTyp::Snapshot);
        // Count, lowest and highest number are tested together: 100 000 rows running from 1 to 100
        // 000.
        const bool richtig = e.Importiert == kZeilen && e.Bearbeitet == kZeilen && rs->Value(0).toLong() == kZeilen &&
                             rs->Value(1).toLong() == 1 && rs->Value(2).toLong() == kZeilen && dao::BetragOderNull(rs->Value(3)) == summe;
        rs->Close();
        if (!richtig) {
            state.SkipWithError(("Buchungen fehlen oder falsch: " + e.Text.toStdString()).c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.SetLabel("Ziel: unter 10 s");
}

}  // namespace

// One round only: a second would import into a journal that already holds the rows, while the
// check expects exactly 100 000.
BENCHMARK(TextJournalImportieren)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
