// Master records on a large client: renumbering the VAT account that all 100 000 generated
// bookings use (the save with its carry into every referring table, one transaction) must commit
// in under 2 s; building the depreciation plans of 1 000 assets anew in under 1 s.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Buchungsgenerator.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Waehrung.h"
#include "masterdata/AfATabelle.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammsatz.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

// Asset numbers are cast to int16_t below, so this must not exceed 32 767.
constexpr int Anlagen = 1000;

// Sets up a client with the full schema, generated bookings and the assets. Both benchmarks share
// it, and what one of them writes stays in the database for the other.
struct Mandant {
    QTemporaryDir dir;
    dao::DatabasePtr db;
    Buchungserwartung erwartet;
    Mandant()
    {
        Programm().LokalesVerzeichnis = dir.path() + QLatin1Char('/');
        Programm().GlobalesVerzeichnis = dir.path() + QLatin1Char('/');
        ZahlenformateSetzen();
        OffenerMandant().AktuellesBuchungsjahr = 2024;
        db = ArbeitsbereichHolen().CreateDatabase(dir.filePath(QStringLiteral("QZBU001.MDB")));
        // Table numbers start at 1 and include TabellenAnzahl itself. The schema update and the
        // two table checks come afterwards, on a database whose tables already exist.
        for (int16_t t = 1; t <= TabellenAnzahl; ++t)
            TabelleErzeugen(t, *db);
        SchemaAktualisieren(*db);
        ProtokollTabellenPruefen(*db);
        KategorienTabellenPruefen(*db);
        OffenerMandant().MandantDatenbank = db;
        // The generator runs with its defaults; the renumbering benchmark checks for itself that
        // at least 100 000 bookings came out.
        Buchungsgenerator g;
        BuchungenErzeugen(*db, ArbeitsbereichHolen(), g, erwartet);
        ArbeitsbereichHolen().BeginTrans();
        // Asset i costs 1000 + i, so 1 001 to 2 000. Date, life, rate and memo value are repeated
        // by hand in the depreciation benchmark and have to be changed in both places.
        for (int i = 1; i <= Anlagen; ++i)
            db->Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungswert, Anschaffungsdatum, "
                                       "AfADauer, AfAProzent, Erinnerungswert, AfAArt, Aufteilungsart) "
                                       "VALUES (?, ?, '1000', '1010', ?, '2024-04-02', 5, 20, 1, 'L', 'M')"),
                        dao::dbFailOnError, {Variant(int16_t(i)), Variant(QStringLiteral("Anlage %1").arg(i)), Variant(double(1000 + i))});
        ArbeitsbereichHolen().CommitTrans();
    }
    // Reads the first field of the first row without testing for an empty result, so the statement
    // must always yield a row, as COUNT(*) does. Passing through double is exact for counts of
    // this size.
    long zahl(const QString& sql, const std::vector<Variant>& p = {})
    {
        dao::RecordsetPtr rs = db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        const long n = long(rs->Fields(0).Value().toDouble());
        rs->Close();
        return n;
    }
};

Mandant& mandant()
{
    static Mandant m;
    return m;
}

// Renumbers the account to and fro: 1776 becomes 1777, then 1777 becomes 1776, so that each
// iteration has the full set of bookings to carry along. After four iterations the account is back
// at 1776, which is the number the count below looks for if the benchmark is repeated.
void BM_KontoUmnummern100000Buchungen(benchmark::State& state)
{
    Mandant& d = mandant();
    QString alt = QStringLiteral("1776"), neu = QStringLiteral("1777");
    // Counted once before the loop. The save may neither lose nor add bookings, so this stays the
    // expected figure for all iterations.
    const long buchungen = d.zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE USTKonto = '1776'"));
    for (auto _ : state) {
        Speicherangaben a;
        a.Art = StammArtCode::Konten;
        a.Werte.Setzen(QStringLiteral("KontoNr"), Variant(neu));
        a.Werte.Setzen(QStringLiteral("Bezeichnung"), Variant(QStringLiteral("USt")));
        // Both keys name the old number while the values carry the new one; together with the flag
        // below this makes the save a renumbering.
        a.Zeilenschlüssel = Variant(alt);
        a.AlterSchlüssel = Variant(alt);
        a.Prüfung.NummerGeändert = true;
        a.Benutzer = QStringLiteral("bench");
        // A fixed moment, so that the records do not depend on when the benchmark runs.
        a.Zeitpunkt = Date::fromYmdHms(2025, 1, 2, 3, 4, 5);
        if (!StammsatzSpeichern(a))
            state.SkipWithError("the save failed");
        state.PauseTiming();
        // Checked while the clock is paused. The lower bound keeps an empty journal from passing
        // as 0 = 0, and exactly one account row means that the old record was changed, not lost or
        // doubled.
        if (d.zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE USTKonto = ?"), {Variant(neu)}) != buchungen || buchungen < 100000
            || d.zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = ?"), {Variant(neu)}) != 1)
            state.SkipWithError("not every booking follows the new number");
        // The number just given becomes the old one for the next round.
        std::swap(alt, neu);
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 2000;
}
BENCHMARK(BM_KontoUmnummern100000Buchungen)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_AfATabellen1000Anlagen(benchmark::State& state)
{
    Mandant& d = mandant();
    for (auto _ : state) {
        // One transaction covers the plans of all 1 000 assets, and its commit lies inside the
        // measured time.
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int i = 1; i <= Anlagen; ++i) {
            // The inputs are put together here instead of being read from the asset row, so the
            // figure covers calculating and writing the plan. The memo value of 1 is what the
            // check later expects as the last residual value.
            AfAEingaben e;
            e.AnlageNr = int16_t(i);
            e.Anschaffungsdatum = Variant(Date::fromYmd(2024, 4, 2));
            e.Anschaffungswert = Currency::fromUnits(1000 + i);
            e.Erinnerungswert = Currency::fromUnits(1);
            e.AfADauer = 5;
            e.AfAProzent = Currency::fromUnits(20);
            e.Aufteilungsart = 1;
            if (!AfATabelleErzeugen(*d.db, e, true).Geschrieben)
                state.SkipWithError("a plan was not written");
        }
        t.Commit();
        // A five-year life from April 2024 touches the calendar years 2024 to 2029, hence six
        // rows. The same total is demanded after each iteration, so building a plan anew has to
        // replace the old rows; added ones would give 12 000 in the second round.
        state.PauseTiming();
        // Six years per asset (by months from April), the last one down to the memo value.
        if (d.zahl(QStringLiteral("SELECT COUNT(*) FROM AFATabellen")) != 6L * Anlagen
            || d.zahl(QStringLiteral("SELECT COUNT(*) FROM AFATabellen WHERE Jahr = 2029 AND Restwert = 1")) != Anlagen)
            state.SkipWithError("the plans are not complete");
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 1000;
}
BENCHMARK(BM_AfATabellen1000Anlagen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Meldungsskript still;   // a box in a benchmark is answered, never shown
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
