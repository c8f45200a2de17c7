// Taking over from the sibling programs: 10 000 QZ-Kasse bookings, and 2 000 QZ-DTA payments of
// five items each (bank, item, VAT, discount and discount VAT lines), into a client of 2024.
// Each run reads the source, books every row under its savepoint, and checks what it wrote: the
// count of bookings and split lines, and that every source row is marked.
// Run: build/bench/bench_geschwister  (targets printed beside the figures; shared machine, noisy)
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "Benchmandant.h"
#include "import/geschwister/Geschwisterimport.h"
#include "platform/dao/Transaktion.h"

namespace {

// Creates a source database in the layout of each sibling program, fills it with computed rows,
// and times reading it with QuelleLesen and booking it with ImportDurchführen. Tabelle and Konten
// prepare source tables and client accounts for both benchmarks. After the import the clock is
// paused, the source is read again with BereitsImportierte set, and the counts in the client are
// compared with the rows written. Each benchmark opens a client of its own, which is closed when
// its function returns.
constexpr int kKasse = 10000;
constexpr int kZahlungen = 2000;
constexpr int kPosten = 5;

// Builds a table from a text such as "LfdNr:4;Belegnummer:10:10": name, field type number and,
// where given, size; a missing size becomes 0. The first field named becomes the primary key, so
// its values must be unique in the rows inserted later. Fields and index are attached to the
// definition before it is added to the database.
void Tabelle(dao::Database& db, const QString& name, const QString& felder)
{
    auto td = db.CreateTableDef(name);
    QString erstes;
    for (const QString& f : felder.split(u';', Qt::SkipEmptyParts)) {
        const QStringList t = f.split(u':');
        dao::Field feld(t[0], int16_t(t[1].toInt()), t.size() > 2 ? t[2].toInt() : 0);
        // Text fields are opened to empty strings, which is a setting of its own beside null.
        if (feld.Type() == dao::dbText)
            feld.SetAllowZeroLength(true);
        td->AppendField(feld);
        if (erstes.isEmpty())
            erstes = t[0];
    }
    dao::Index ix = td->CreateIndex(QStringLiteral("PrimaryKey"));
    ix.SetFields(u'+' + erstes);
    ix.Primary = true;
    td->AppendIndex(ix);
    db.AppendTableDef(td);
}

void Konten(dao::Database& db)
{
    // Per account: number, kind and VAT percentage. The list covers both benchmarks: 1000, 8400
    // and 1776 occur in the cash rows, the other four in the account list of the payments.
    const char* const konten[][3] = {{"1000", "B", "0"}, {"1200", "B", "0"}, {"1600", "B", "0"}, {"8400", "E", "19"},
                                     {"1776", "V", "19"}, {"1576", "V", "19"}, {"3736", "E", "0"}};
    for (const auto& k : konten)
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, UStProzent) VALUES (?, ?, ?, ?)"), dao::dbFailOnError,
                   {Variant(QString::fromUtf8(k[0])), Variant(QStringLiteral("Konto")), Variant(QString::fromUtf8(k[1])),
                    Variant(QString::fromUtf8(k[2]).toDouble())});
}

// Closes the benchmark's client when the benchmark ends, so that the next one can make its own.
struct Mandantschluss {
    ~Mandantschluss() { MandantSchließen(); }
};

// Counts all rows of a table in the client. The name is put into the SQL text as it is, so it has
// to be a table name fixed in the code.
long Zeilen(dao::Database& db, const char* tabelle)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(tabelle)))->RecordCount();
}

void KasseÜbernehmen(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path())) {
        state.SkipWithError("Mandant fehlt");
        return;
    }
    // Made only after the client is open, and declared after the folder. It is therefore destroyed
    // first, so the client closes before its files are removed, on the early returns too.
    const Mandantschluss schluss;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Konten(db);
    const QString pfad = dir.filePath(QStringLiteral("QZKA001.MDB"));
    {
        auto q = ArbeitsbereichHolen().CreateDatabase(pfad);
        Tabelle(*q, QStringLiteral("Journal"),
                QStringLiteral("LfdNr:4;Belegdatum:8;Belegnummer:10:10;Ausgangskonto:10:10;Gegenkonto:10:10;UStKonto:10:10;"
                               "Brutto:5;Netto:5;UStBetrag:5;UStProzent:5;Rechenart:10:1;EA:1;Buchungstext:10:50;FibuExport:1"));
        Tabelle(*q, QStringLiteral("Konten"), QStringLiteral("KontoNr:10:10;Bezeichnung:10:40;Kontoart:10:1"));
        // One transaction around all the inserts saves a commit per row. It has to be committed
        // before the source is closed.
        dao::Transaktion t(ArbeitsbereichHolen());
        // Accounts, rate and Rechenart are fixed in the statement; eight values are bound per row,
        // gross before net. FibuExport starts as FALSE, so the rows count as not yet taken over
        // when they are first read.
        auto einfügen = q->CreateQueryDef(QStringLiteral(
            "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, UStBetrag, "
            "UStProzent, Rechenart, EA, Buchungstext, FibuExport) VALUES (?, ?, ?, '1000', '8400', '1776', ?, ?, ?, 19, 'B', ?, ?, FALSE)"));
        for (int i = 1; i <= kKasse; ++i) {
            // Net amounts run from 10.00 to 59.99. For i = 1 the net is 10.01 and the VAT 1.9019,
            // rounded to 1.90, which makes 11.91 gross. Because gross is the sum of the two
            // rounded parts, the three amounts always agree to the cent.
            const Currency netto = Currency::fromRaw(int64_t(1000 + i % 5000) * 100);
            const Currency ust = netto.mulRate(0.19).rounded(2);
            einfügen->Execute({Variant(int32_t(i)), Variant(Date::fromYmd(2024, i % 12 + 1, i % 28 + 1)), Variant(QString::number(i)),
                               Variant(netto + ust), Variant(netto), Variant(ust), Variant(i % 3 == 0), Variant(QStringLiteral("Kasse %1").arg(i))});
        }
        t.Commit();
        q->Close();
    }
    Quellauswahl auswahl;
    auswahl.Art = Quellart::Kasse;
    auswahl.Datei = pfad;
    // The range spans all of 2024, where every generated date lies, so the selection must return
    // each row.
    auswahl.Von = Date::fromYmd(2024, 1, 1);
    auswahl.Bis = Date::fromYmd(2024, 12, 31);
    Übernahmeangaben a;
    a.Währung = QStringLiteral("EUR");
    a.StartBelegNr = QStringLiteral("K0001");
    for (auto _ : state) {
        const Quellergebnis e = QuelleLesen(auswahl);
        // Sätze is tested before it is used, as it can be empty. A short read ends the run here,
        // before anything is booked.
        if (!e.Sätze || e.Sätze->Zeilen.size() != size_t(kKasse)) {
            state.SkipWithError("Kassenbuch nicht gelesen");
            return;
        }
        const Übernahmeergebnis r = ImportDurchführen(*e.Sätze, a);
        state.PauseTiming();
        // The same selection is read once more with this switch on and must now return all 10 000
        // rows. The switch stays set afterwards, so the loop is made for a single round.
        auswahl.BereitsImportierte = true;
        const Quellergebnis markiert = QuelleLesen(auswahl);
        if (r.ImportierteBuchungen != kKasse || Zeilen(db, "Journal") != kKasse || !markiert.Sätze ||
            markiert.Sätze->Zeilen.size() != size_t(kKasse)) {
            state.SkipWithError(("nicht alle Buchungen übernommen: " + r.Text.toStdString()).c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.SetLabel("Ziel: 10 000 Kassenbuchungen unter 5 s");
}

// Works like the cash benchmark, but with two source tables: each payment has five rows in
// Verwendungszweck, tied to it by ZahlungNr, and becomes one journal booking with split lines.
void ZahlungenÜbernehmen(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path(), 2)) {
        state.SkipWithError("Mandant fehlt");
        return;
    }
    const Mandantschluss schluss;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Konten(db);
    const QString pfad = dir.filePath(QStringLiteral("QZSEPA.MDB"));
    {
        auto q = ArbeitsbereichHolen().CreateDatabase(pfad);
        Tabelle(*q, QStringLiteral("Zahlungen"),
                QStringLiteral("ZahlungNr:4;AbsenderNr:4;ErledigtDatum:8;Erledigt:1;BuchImport:1;Art:10:1;ZahlungGesamt:5;Währung:10:5"));
        Tabelle(*q, QStringLiteral("Verwendungszweck"),
                QStringLiteral("Nr:4;ZahlungNr:4;LfdNr:4;Zahlungsbetrag:5;SkontoBetrag:5;OPVorgangNr:10:20;Vorgangsdatum:8;Verwendungszweck:10:80"));
        dao::Transaktion t(ArbeitsbereichHolen());
        auto zahlung = q->CreateQueryDef(QStringLiteral(
            "INSERT INTO Zahlungen (ZahlungNr, AbsenderNr, ErledigtDatum, Erledigt, BuchImport, Art, ZahlungGesamt, Währung) "
            "VALUES (?, 1, ?, TRUE, FALSE, 'G', ?, 'EUR')"));
        auto zweck = q->CreateQueryDef(QStringLiteral(
            "INSERT INTO Verwendungszweck (Nr, ZahlungNr, LfdNr, Zahlungsbetrag, SkontoBetrag, OPVorgangNr, Vorgangsdatum, Verwendungszweck) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 'Rechnung')"));
        // Runs on across all payments up to 10 000, because Nr is the table's key; the position p
        // starts again at 1 for each payment.
        int nr = 0;
        for (int z = 1; z <= kZahlungen; ++z) {
            Currency gesamt;
            for (int p = 1; p <= kPosten; ++p) {
                // For payment 1 the items are 50.20, 50.33, 50.46, 50.59 and 50.72, together
                // 252.30.
                const Currency betrag = Currency::fromRaw(int64_t(5000 + (z * 7 + p * 13) % 20000) * 100);
                // Only the first item carries a discount, 3.00, so each payment yields exactly one
                // discount line and one VAT line for it. The split line count checked below rests
                // on that.
                const Currency skonto = p == 1 ? Currency::fromUnits(3) : Currency();
                // Adds the item amounts alone; the discount is not taken off the payment total.
                gesamt += betrag;
                zweck->Execute({Variant(int32_t(++nr)), Variant(int32_t(z)), Variant(int32_t(p)), Variant(betrag), Variant(skonto),
                                Variant(QStringLiteral("RE-%1-%2").arg(z).arg(p)), Variant(Date::fromYmd(2024, 3, 1))});
            }
            // Written after its items, since the total is known only then.
            zahlung->Execute({Variant(int32_t(z)), Variant(Date::fromYmd(2024, z % 12 + 1, z % 28 + 1)), Variant(gesamt)});
        }
        t.Commit();
        q->Close();
    }
    Quellauswahl auswahl;
    auswahl.Art = Quellart::Zahlungen;
    auswahl.Datei = pfad;
    auswahl.Von = Date::fromYmd(2024, 1, 1);
    auswahl.Bis = Date::fromYmd(2024, 12, 31);
    // Must equal the AbsenderNr fixed in the INSERT above, which is 1 for every payment.
    auswahl.AbsenderNr = 1;
    Übernahmeangaben a;
    a.StartBelegNr = QStringLiteral("Z0001");
    // Accounts are given by position, in ten places of which the last five stay empty. Those named
    // must exist in the client, which Konten() has seen to; 1576 serves in two places.
    a.Konten = {QStringLiteral("1200"), QStringLiteral("1600"), QStringLiteral("1576"), QStringLiteral("3736"), QStringLiteral("1576"),
                QString(), QString(), QString(), QString(), QString()};
    for (auto _ : state) {
        const Quellergebnis e = QuelleLesen(auswahl);
        if (!e.Sätze || e.Sätze->Zeilen.size() != size_t(kZahlungen)) {
            state.SkipWithError("Zahlungen nicht gelesen");
            return;
        }
        const Übernahmeergebnis r = ImportDurchführen(*e.Sätze, a);
        state.PauseTiming();
        auswahl.BereitsImportierte = true;
        const Quellergebnis markiert = QuelleLesen(auswahl);
        // Per payment: bank line, five items with their VAT shares, discount and discount VAT.
        const long linien = long(kZahlungen) * (1 + 2 * kPosten + 2);
        // Per payment 1 + 2 × 5 + 2 = 13 split lines are expected, so 26 000 in all beside 2 000
        // journal rows. None of the bookings may be out of balance.
        if (r.ImportierteBuchungen != kZahlungen || r.Unausgeglichen != 0 || Zeilen(db, "Journal") != kZahlungen ||
            Zeilen(db, "Splittbuchungen") != linien || !markiert.Sätze || markiert.Sätze->Zeilen.size() != size_t(kZahlungen)) {
            state.SkipWithError(("nicht alle Zahlungen übernommen: " + r.Text.toStdString()).c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.SetLabel("Ziel: 2 000 Zahlungen mit je 5 Posten unter 5 s");
}

}  // namespace

// Fixed at one round each, because the import changes both client and source: a second round would
// find the journal already filled and the source rows already taken over.
BENCHMARK(KasseÜbernehmen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ZahlungenÜbernehmen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
