// Saving a split booking of 50 lines through the booking entry window: the window stands on the
// split page of a new booking with its lines entered, and the tool "Neu" saves it (check, journal
// row, the 50 lines, posting, list reloaded, the saved booking shown with its accounts' balances).
// Timed twenty times on a booking year of 10 000 bookings. Checks its own result: every save leaves
// the window in view mode on the saved booking, whose journal row is complete and which has exactly
// 50 lines, and the account values grow by exactly the lines' amounts. Prints the median beside
// the target.
// Run: build/bench/bench_buchungsmaske_splitt [bestand]   (default 10 000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Maskenjournal.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

double Millisekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double, std::milli>(Uhrzeit::now() - seit).count();
}

// Processor time of this thread: the wall clock also waits for the disk, which every commit asks
// to hold the booking for good.
double Rechenzeit()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

Currency Wert(dao::Database& db, const QString& sql, const std::vector<Variant>& werte = {})
{
    auto rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, werte);
    return rs->Eof() || rs->Value(0).isNullOrEmpty() ? Currency() : rs->Value(0).toCurrency();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bestand = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int zeilen = 50;
    const int läufe = 20;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    MaskenjournalAnlegen(db, bestand);
    MonatssperrenLaden();
    OffenerMandant().AktuellerZeitraum = 0;   // the whole booking year
    Optionen().NeuEingabeFortsetzen = false;
    Optionen().KontenSaldoAnzeige = true;   // the window shows the accounts' balances unless the user turns them off
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> cent(100, 1000000);   // the amounts of the split lines

    Meldungsskript still;
    auto f = std::make_unique<Buchungsmaske>();
    f->resize(1200, 800);
    f->show();
    QApplication::processEvents();
    const auto sollwert = [&] {
        return Wert(db, QStringLiteral("SELECT Monat05Soll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024"));
    };
    const auto habenwert = [&] {
        return Wert(db, QStringLiteral("SELECT Monat05Haben FROM Kontenwerte WHERE KontoNr = '8400' AND Buchungsjahr = 2024"));
    };
    std::vector<double> zeiten, rechenzeiten;
    for (int lauf = 0; lauf < läufe; ++lauf) {
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        if (!f->Bearbeitungsmodus) {
            std::fprintf(stderr, "FEHLER: keine neue Buchung begonnen\n");
            return 1;
        }
        f->TabOne1->setCurrentIndex(1);
        QApplication::processEvents();
        f->TDBDate1[1]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
        // One Soll line of the whole amount, 49 Haben lines of differing amounts.
        Currency summe;
        f->Splittzeilen.Leeren();
        for (int z = 2; z <= zeilen; ++z) {
            const Currency betrag = Currency::fromRaw(int64_t(cent(gen)) * 100);
            summe += betrag;
            f->Splittzeilen.ZeileAnfügen(QStringLiteral("8400"), Variant(), Variant(betrag), QStringLiteral("Erlös %1").arg(z));
        }
        f->Splittzeilen.ZeileAnfügen(QStringLiteral("1200"), Variant(summe), Variant(), QStringLiteral("Kasse"));
        f->Splittzeilen.GeändertSetzen(true);
        f->SplittzeilenAnzeigen();
        const Currency sollVorher = sollwert(), habenVorher = habenwert();

        const auto start = Uhrzeit::now();
        const double rechenStart = Rechenzeit();
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));   // saves
        zeiten.push_back(Millisekunden(start));
        rechenzeiten.push_back(Rechenzeit() - rechenStart);

        const int32_t nr = f->AktuelleZeileLfdNr();
        const long gespeichert =
            Wert(db, QStringLiteral("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = ?"), {Variant(nr)}).wholeUnits();
        const long imJournal =
            Wert(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE LfdNr = ? AND NOT Neubuchung"), {Variant(nr)}).wholeUnits();
        if (f->Bearbeitungsmodus || imJournal != 1 || gespeichert != zeilen || sollwert() - sollVorher != summe || habenwert() - habenVorher != summe) {
            std::fprintf(stderr, "FEHLER: Lauf %d: Buchung %d mit %ld Zeilen (erwartet %d), Soll +%s, Haben +%s statt +%s: %s\n", lauf,
                         nr, gespeichert, zeilen, qPrintable((sollwert() - sollVorher).toPlainString()),
                         qPrintable((habenwert() - habenVorher).toPlainString()), qPrintable(summe.toPlainString()),
                         qPrintable(still.texte().join(QStringLiteral(" / "))));
            return 1;
        }
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::sort(rechenzeiten.begin(), rechenzeiten.end());
    std::printf("Speichern einer Splittbuchung mit %d Zeilen über die Buchungsmaske bei %d Buchungen: Median %.1f ms, längstes "
                "%.1f ms (Ziel: unter 30 ms), Rechenzeit %.1f ms\n",
                zeilen, bestand, zeiten[zeiten.size() / 2], zeiten.back(), rechenzeiten[rechenzeiten.size() / 2]);
    return 0;
}
