// Opening the booking entry window on a booking year of 100 000 bookings: the window is made,
// shown and activated for the first time (list loaded, current booking shown with its amounts
// and balances), timed five times. Checks its own result: the list holds every booking of the
// year and the window stands on a booking whose amount is the one stored. Prints the median
// beside the target.
// Run: build/bench/bench_buchungsmaske_oeffnen [bestand]   (default 100 000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bestand = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    const std::vector<Currency> beträge = MaskenjournalAnlegen(db, bestand);
    MonatssperrenLaden();
    OffenerMandant().AktuellerZeitraum = 0;   // the whole booking year
    Optionen().KontenSaldoAnzeige = true;

    Meldungsskript still;
    std::vector<double> zeiten;
    for (int lauf = 0; lauf < 5; ++lauf) {
        const auto start = Uhrzeit::now();
        auto f = std::make_unique<Buchungsmaske>();
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        zeiten.push_back(Millisekunden(start));
        const long anzahl = f->Data1 ? f->Data1->RecordCount() : -1;
        const int32_t nr = f->AktuelleZeileLfdNr();
        const Currency gezeigt = f->TDBNumber1[0]->Value().isNullOrEmpty() ? Currency() : f->TDBNumber1[0]->Value().toCurrency();
        if (anzahl != bestand || nr < 1 || nr > bestand || gezeigt != beträge[size_t(nr)] || !f->EreignisseAktiv) {
            std::fprintf(stderr, "FEHLER: %ld Buchungen in der Liste (erwartet %d), Buchung %d zeigt %s\n", anzahl, bestand, nr,
                         qPrintable(gezeigt.toPlainString()));
            return 1;
        }
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("Öffnen der Buchungsmaske auf %d Buchungen des Jahres bis zur ersten Aktivierung: Median %.1f ms, längstes %.1f ms "
                "(Ziel: unter 1000 ms)\n",
                bestand, zeiten[zeiten.size() / 2], zeiten.back());
    return 0;
}
