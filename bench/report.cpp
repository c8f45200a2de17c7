// A journal of 10 000 rows printed to PDF through the print job and the program's report engine
// must take under 5 seconds. The same run against the recording job shows the print job's own
// share (definitions, row loop, progress), the rest is the engine's layout and PDF writing.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "../tests/common/JournalTabelle.h"
#include "core/Programmstatus.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"

namespace {

// Both the number of rows written to the table and the number the checks expect back from a print.
constexpr int Zeilen = 10000;

// The order of the members matters: they are destroyed in reverse, so the database and its
// workspace go before the temporary directory that holds their file.
struct Journal {
    QTemporaryDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    QString projekt;
    Journal()
    {
        db = testutil::JournalDatenbank(ws, dir.filePath(QStringLiteral("Journal.MDB")), Zeilen);
        Reportprojekt p;
        p.Kopf = {QStringLiteral("Journal\t\tSeite «Seite»")};
        p.Spalten = {{QStringLiteral("LfdNr"), QStringLiteral("Nr."), 20, 1, QString(), QString()},
                     {QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 25, 0, QString(), QString()},
                     {QStringLiteral("Buchungstext"), QStringLiteral("Text"), 90, 0, QString(), QString()},
                     {QStringLiteral("Brutto"), QStringLiteral("Betrag"), 30, 1, QStringLiteral("#,##0.00"), QStringLiteral("@Summe01")}};
        projekt = dir.filePath(QStringLiteral("Journal.LST"));
        ProjektSchreiben(projekt, p);
    }
};

// Built on the first call and kept until the process ends, so all benchmarks print the same table
// and project file.
Journal& journal()
{
    static Journal j;
    return j;
}

// One print of the journal; returns the rows the job was asked to print.
long Drucken(const QString& datei)
{
    // The parameters are shared program state and are set again for each print. Directory and file
    // name are separate, and the directory ends in a slash; the benchmarks look for the PDF under
    // the same path.
    Druckparameter& dp = DruckParameter();
    dp.ExportFormat = QStringLiteral("PDF");
    dp.ExportDatei = datei;
    dp.ExportVerzeichnis = journal().dir.path() + QLatin1Char('/');
    // Each print opens its own recordset; rs keeps ownership and has to outlive the call that gets
    // the bare pointer.
    dao::RecordsetPtr rs = journal().db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
    int16_t kopien = 1;
    ReportDrucken(rs.get(), 2, false, {}, false, journal().projekt, Ausgabeziel::Datei, {}, kopien, QStringLiteral("Journal"), nullptr,
                  QString());
    // The constant, whatever the print did; the callers ignore it and check the job or the file
    // themselves.
    return Zeilen;
}

void BM_JournalAlsPdf(benchmark::State& state)
{
    ReportfensterInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    // Ownership moves into DruckjobSetzen, so this pointer is the way back to the engine. Use it
    // only until the previous job is put back at the end.
    Reportmaschine* maschine = m.get();
    auto vorher = DruckjobSetzen(std::move(m));
    Meldungsskript still;
    double sekunden = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Drucken(QStringLiteral("Journal.pdf"));
        // Overwritten in each pass, so the counter below shows the last print, while
        // SetIterationTime hands every print to the library.
        sekunden = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(sekunden);
    }
    // The row count must be exactly 10 000 after three prints, so the document has to hold the
    // last print alone and not 30 000 rows.
    const bool richtig = maschine->Dokument().Zeilen.size() == size_t(Zeilen) && QFile(journal().dir.filePath(QStringLiteral("Journal.pdf"))).size() > 0;
    if (!richtig)
        state.SkipWithError("the PDF does not hold every row");
    state.counters["Seiten"] = double(maschine->Dokument().Seiten.size());
    state.counters["Sekunden"] = sekunden;
    state.SetLabel("Ziel: unter 5 s");
    DruckjobSetzen(std::move(vorher));
}
// Manual time makes the library use the values from SetIterationTime; the fixed count stops it
// from choosing its own number of passes.
BENCHMARK(BM_JournalAlsPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The PDF writing alone: the pages of one print of the journal (laid out once, outside the timing)
// written to a file. The result is checked by loading the file and counting its pages.
void BM_PdfSchreiben(benchmark::State& state)
{
    ReportfensterInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    auto vorher = DruckjobSetzen(std::move(m));
    Meldungsskript still;
    Drucken(QStringLiteral("Vorlage.pdf"));
    // A copy, taken before the next line gives up the engine that laid out the pages.
    const Reportdokument dokument = maschine->Dokument();
    DruckjobSetzen(std::move(vorher));
    const QString pfad = journal().dir.filePath(QStringLiteral("Seiten.pdf"));
    QString fehler;
    bool geschrieben = true;
    // The call stands before the && so that each pass really writes the file; the other way round,
    // one failure would skip the remaining writes and the loop would time nothing.
    for (auto _ : state)
        geschrieben = PdfSchreiben(dokument, pfad, PdfEinstellungen{}, fehler) && geschrieben;
    // Reading the file back tests the result independently of the writer's return value. More than
    // one page is required, so a print that never reached a page break does not pass.
    QPdfDocument gelesen;
    const bool richtig = geschrieben && gelesen.load(pfad) == QPdfDocument::Error::None &&
                         gelesen.pageCount() == int(dokument.Seiten.size()) && dokument.Seiten.size() > 1;
    if (!richtig)
        state.SkipWithError("the written PDF does not hold the pages of the print");
    state.counters["Seiten"] = double(dokument.Seiten.size());
    state.SetLabel("Anteil des PDF-Schreibens");
}
BENCHMARK(BM_PdfSchreiben)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JournalNurDruckjob(benchmark::State& state)
{
    auto f = std::make_unique<Reportaufzeichnung>();
    Reportaufzeichnung* fake = f.get();
    auto vorher = DruckjobSetzen(std::move(f));
    Meldungsskript still;
    for (auto _ : state) {
        // Without clearing, the calls of all three passes would add up and the count below would
        // be 30 000 instead of 10 000.
        fake->Aufrufe.clear();
        Drucken(QStringLiteral("Journal.pdf"));
    }
    if (fake->Anzahl(QStringLiteral("PrintFields")) != Zeilen)
        state.SkipWithError("not every row reached the job");
    state.SetLabel("Anteil des Druckjobs ohne Layout und PDF");
    // Comes last because fake must not be used once the recording job has been replaced.
    DruckjobSetzen(std::move(vorher));
}
BENCHMARK(BM_JournalNurDruckjob)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
    // QApplication has already taken its own options out of argc and argv; Initialize then removes
    // the benchmark flags from what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark marked by SkipWithError shows up as an error in the printed results; the exit
    // code stays 0.
    return 0;
}
