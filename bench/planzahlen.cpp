// Plan figures of 1 000 expense and revenue accounts: the plan array with three comparison years
// built (rows, plan and actual values of four years and the hidden year before), and a global
// raise by 10 % over all of them committed. Both results are checked against the values written;
// the figures are printed beside their targets.
// Run: build/bench/bench_planzahlen
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "reports/planning/Globaländerung.h"
#include "reports/planning/Planwerte.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

constexpr int Konten = 1000;
constexpr int Vergleichsjahre = 3;
constexpr int16_t Planjahr = 2025;

// The budget of account k in year j, and its debit in January.
Currency Budget(int k, int j) { return Currency::fromRaw(int64_t(100 + k) * 10000 + (j - 2000) * 100); }
// The raw unit is a ten-thousandth: Soll(0, 2025) is 7000 + 2025 = 9025 raw, or 0.9025, and
// Budget(0, 2025) is 1 000 000 + 2500 raw, or 100.25. Accounts and years all give different
// amounts, so a figure taken from the wrong row or year fails the comparison.
Currency Soll(int k, int j) { return Currency::fromRaw(int64_t(7 + k) * 1000 + j); }

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Programmstatus& p = Programm();
    // Stays in scope for the whole run; its texts must still be empty at the end, or the exit code
    // is 1.
    Meldungsskript still;
    auto& db = *OffenerMandant().MandantDatenbank;
    // One transaction spans all inserts, so the rows are not committed one by one.
    p.Arbeitsbereich->BeginTrans();
    for (int k = 0; k < Konten; ++k) {
        const QString nr = QString::number(4000 + k);
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), dao::dbFailOnError,
                   {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(k % 5 == 0 ? "E" : "A")});
        // Runs from 2025 - 3 - 1 = 2021 to 2025, five rows per account; 2021 feeds only the hidden
        // column.
        for (int j = Planjahr - Vergleichsjahre - 1; j <= Planjahr; ++j)
            db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Budget, Monat01Soll) VALUES (?, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(nr), Variant(int16_t(j)), Variant(Budget(k, j)), Variant(Soll(k, j))});
    }
    p.Arbeitsbereich->CommitTrans();

    // Building the array, several times.
    constexpr int läufe = 5;
    bool richtig = true;
    // Declared outside the loop because the array of the last pass is checked below and then
    // supplies the rows for the global change.
    ArrayObjekt a;
    const auto start = Uhrzeit::now();
    for (int i = 0; i < läufe; ++i) {
        QString meldung;
        richtig = richtig && PlanzeilenLaden(a, false, false, meldung);
        PlanjahreFüllen(a, false, Planjahr, Vergleichsjahre);
    }
    const double aufbau = std::chrono::duration<double>(Uhrzeit::now() - start).count() / läufe;
    // Column indexes start at 0 and the hidden column is the last one, so the column count is its
    // index plus one.
    richtig = richtig && a.Count(1) == Konten && a.Count(2) == Planspalte::Verborgen(Vergleichsjahre) + 1;
    // With richtig in the condition, no cell is read once the dimensions or an earlier account
    // were wrong.
    for (int k = 0; richtig && k < Konten; ++k) {
        for (int j = 0; j <= Vergleichsjahre; ++j)
            richtig = richtig && a.Value(k, Planspalte::Plan(j)).toCurrency() == Budget(k, Planjahr - j)
                      && a.Value(k, Planspalte::Ist(j)).toCurrency() == Soll(k, Planjahr - j);
        richtig = richtig && a.Value(k, Planspalte::Verborgen(Vergleichsjahre)).toCurrency() == Budget(k, Planjahr - Vergleichsjahre - 1);
    }
    std::printf("%-58s %6.4f s  (Ziel: unter 0.5 s)   Werte wie erwartet: %s\n",
                "Planzahlen, 1 000 Konten mit drei Vergleichsjahren:", aufbau, richtig ? "ja" : "NEIN");

    // The global change: +10 % on every plan value of 2025, one transaction.
    std::vector<Planzeile> zeilen;
    for (int k = 0; k < Konten; ++k)
        zeilen.push_back({a.Value(k, 0).toString(), a.Value(k, Planspalte::Plan(0)).toCurrency(), a.Value(k, 4).toCurrency()});
    Planänderung ä;
    ä.Art = Planänderungsart::ErhöhenProzent;
    // The percentage itself in ten-thousandths, 10.0000, not the factor 0.10.
    ä.Prozent = Currency::fromRaw(10 * 10000);
    ä.Jahr = Planjahr;
    QString meldung;
    const auto start2 = Uhrzeit::now();
    bool geändert = PlanwerteGlobalÄndern(db, ä, zeilen, meldung);
    const double änderung = std::chrono::duration<double>(Uhrzeit::now() - start2).count();
    Currency erwartet, gespeichert;
    // The expected total is added up account by account with the function for a single plan value,
    // so whatever that does to one amount, such as rounding, enters the sum too.
    for (int k = 0; k < Konten; ++k)
        erwartet += PlanwertMitProzent(Budget(k, Planjahr), ä.Prozent, true, 2);
    // The year is written out in the SQL and has to change together with Planjahr.
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Budget FROM Kontenwerte WHERE Buchungsjahr = 2025"));
    for (; !rs->Eof(); rs->MoveNext())
        gespeichert += dao::BetragOderNull(rs->Value(0));
    rs->Close();
    // Besides the stored total, the last element of zeilen must carry the raised value: the change
    // is expected to update the rows passed in as well as the table.
    geändert = geändert && gespeichert == erwartet && zeilen.back().Wert == PlanwertMitProzent(Budget(Konten - 1, Planjahr), ä.Prozent, true, 2);
    std::printf("%-58s %6.4f s  (Ziel: unter 1 s)     Summen wie erwartet: %s\n", "Globales Ändern +10 %, 1 000 Konten:", änderung,
                geändert ? "ja" : "NEIN");
    // The time targets count towards the exit code, so a slow run returns 1 even when every value
    // is right.
    const bool ok = richtig && geändert && aufbau < 0.5 && änderung < 1.0 && still.texte().isEmpty();
    MandantSchließen();
    return ok ? 0 : 1;
}
