// The booking check over 100 000 bookings (every page: quick check, single check, per-account
// check, VAT reconciliation by accounts and by journal) and the reorganisation of all years.
// Prints the time of each and whether the checks found what the data holds.
// Run: build/bench/bench_pruefung [anzahl]
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Pruefung.h"
#include "posting/Reorganisation.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Processor time of the process: on a shared machine it varies far less than the wall clock.
double Rechenzeit()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What the process has used so far: page faults, read calls (every page the database reads from
// the file is one) and the peak of its memory.
struct Verbrauch {
    long Seitenfehler = 0;
    long Lesezugriffe = 0;
    long SpitzeMB = 0;
};

Verbrauch VerbrauchLesen()
{
    Verbrauch v;
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    v.Seitenfehler = r.ru_minflt + r.ru_majflt;
    v.SpitzeMB = r.ru_maxrss / 1024;
    if (FILE* f = std::fopen("/proc/self/io", "r")) {
        char zeile[128];
        while (std::fgets(zeile, sizeof zeile, f))
            if (std::sscanf(zeile, "syscr: %ld", &v.Lesezugriffe) == 1)
                break;
        std::fclose(f);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    Buchungserwartung erwartet;
    const Generatormandant mandant = GeneratormandantÖffnen(dir.path(), Buchungsgenerator{anzahl}, erwartet);
    if (!mandant.Datenbank)
        return 1;
    Mandantstatus& m = OffenerMandant();
    std::printf("%d Buchungen geschrieben: %.2f s, Datei %lld MB, Speicher bis hier: %ld MB\n", anzahl, mandant.Schreibzeit,
                QFileInfo(m.MandantDatenbank->Name()).size() >> 20, VerbrauchLesen().SpitzeMB);

    // Answers: No to the renumbering and to the re-balancing of opening balances.
    Meldungsskript skript({vbNo, vbNo});
    auto start = Uhrzeit::now();
    double rechenStart = Rechenzeit();
    Verbrauch vorher = VerbrauchLesen();
    BuchungsReorganisation(false, true);
    const double reorganisation = Sekunden(start);
    Verbrauch nachher = VerbrauchLesen();
    std::printf("                                 Uhrzeit  Rechenzeit  Seitenfehler  Lesezugriffe\n");
    std::printf("Reorganisation aller Jahre:      %6.2f s  %6.2f s  %9ld  %11ld  (Ziel: unter 2 s), Speicher bis hier: %ld MB\n",
                reorganisation, Rechenzeit() - rechenStart, nachher.Seitenfehler - vorher.Seitenfehler,
                nachher.Lesezugriffe - vorher.Lesezugriffe, nachher.SpitzeMB);

    // Faults for the single check: every thousandth booking loses its currency.
    m.MandantDatenbank->Execute(QStringLiteral("UPDATE Journal SET Währung = Null WHERE LfdNr MOD 1000 = 0"));

    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    rechner.Ereignisschleife = [] {};
    const char* namen[5] = {"Schnellprüfung", "Einzelprüfung", "Einzelkonten", "USt-Verprobung (Konten)",
                            "USt-Verprobung (Journal)"};
    double gesamt = 0, gesamtRechen = 0;
    for (int16_t seite = 0; seite < 5; ++seite) {
        start = Uhrzeit::now();
        rechenStart = Rechenzeit();
        vorher = VerbrauchLesen();
        rechner.PrüfungBerechnen(seite);
        const double d = Sekunden(start), r = Rechenzeit() - rechenStart;
        nachher = VerbrauchLesen();
        gesamt += d;
        gesamtRechen += r;
        std::printf("%-32s %6.2f s  %6.2f s  %9ld  %11ld  (%d Zeilen)\n", namen[seite], d, r,
                    nachher.Seitenfehler - vorher.Seitenfehler, nachher.Lesezugriffe - vorher.Lesezugriffe,
                    rechner.Ergebnisliste[size_t(seite)].UpperBound(1));
    }
    std::printf("Buchungsprüfung gesamt:          %6.2f s  %6.2f s  (Ziel: unter 1.5 s)\n", gesamt, gesamtRechen);
    std::printf("Speicher (Spitze):               %6ld MB  (Ziel: unter 100 MB)\n", VerbrauchLesen().SpitzeMB);
    // Every page against what the books hold.
    bool alleOk = true;
    auto prüfen = [&alleOk](const char* was, bool ok) {
        std::printf("%-60s %s\n", was, ok ? "ja" : "NEIN");
        alleOk = alleOk && ok;
    };
    const ArrayObjekt& schnell = rechner.Ergebnisliste[Pruefseite::Schnellpruefung];
    bool schnellOk = schnell.UpperBound(1) == 13, schnellSummen = schnellOk;
    Currency summeSoll, summeHaben;
    for (int z = 1; z <= 12 && schnellOk; ++z) {
        schnellOk = !schnell.Value(z, 5).toBool() && schnell.Value(z, 1) == schnell.Value(z, 3)
                    && schnell.Value(z, 2) == schnell.Value(z, 4);
        schnellSummen = schnellSummen && schnell.Value(z, 3).toCurrency() == erwartet.Soll[size_t(z)]
                        && schnell.Value(z, 4).toCurrency() == erwartet.Haben[size_t(z)];
        summeSoll += erwartet.Soll[size_t(z)];
        summeHaben += erwartet.Haben[size_t(z)];
    }
    schnellSummen = schnellSummen && schnell.Value(13, 3).toCurrency() == summeSoll && schnell.Value(13, 4).toCurrency() == summeHaben;
    prüfen("Schnellprüfung nach der Reorganisation ohne Differenz:", schnellOk && !schnell.Value(13, 5).toBool());
    prüfen("Schnellprüfung: Journalsummen jedes Monats wie gebucht:", schnellSummen);

    // Single check: the split bookings of 2024 whose number is a multiple of 1000 lost their
    // currency: both lines with code 14, by date, number and line.
    const ArrayObjekt& einzel = rechner.Ergebnisliste[Pruefseite::Einzelpruefung];
    long ohneWährung = 0;
    for (int32_t nr : erwartet.Splittbuchungen)
        ohneWährung += nr % 1000 == 0 ? 2 : 0;
    bool einzelOk = einzel.UpperBound(1) == ohneWährung;
    for (int z = 1; z <= einzel.UpperBound(1) && einzelOk; ++z) {
        einzelOk = einzel.Value(z, 8).toInt16() == Pruefcode::WaehrungFehlt && einzel.Value(z, 9).toLong() % 1000 == 0;
        if (z > 1) {
            const Date d0 = einzel.Value(z - 1, 0).toDate(), d1 = einzel.Value(z, 0).toDate();
            const long n0 = einzel.Value(z - 1, 9).toLong(), n1 = einzel.Value(z, 9).toLong();
            einzelOk = einzelOk && (d0 < d1 || (d0 == d1 && n0 <= n1));
        }
    }
    const QString einzelZeile = QStringLiteral("Anzahl der Buchungen: %1   davon mit Fehler: %2").arg(erwartet.Zeilen).arg(ohneWährung);
    prüfen("Einzelprüfung: jede Zeile gelesen, die Zeilen ohne Währung geordnet gelistet:",
           einzelOk && rechner.Ergebniszeile[Pruefseite::Einzelpruefung] == einzelZeile);
    prüfen("Einzelkonten ohne Differenz:", rechner.Ergebnisliste[Pruefseite::Einzelkonten].UpperBound(1) == 0
                                                && rechner.Ergebniszeile[Pruefseite::Einzelkonten]
                                                       == QStringLiteral("Anzahl der Konten: 301   Keine Fehler festgestellt!"));

    // VAT by accounts: one group (the revenue accounts with 1776), the balances of every month.
    const ArrayObjekt& ustKonten = rechner.Ergebnisliste[Pruefseite::UStKonten];
    bool ustKontenOk = ustKonten.UpperBound(1) == 12;
    for (int z = 1; z <= ustKonten.UpperBound(1) && ustKontenOk; ++z)
        ustKontenOk = ustKonten.Value(z, 3).toLong() == z && ustKonten.Value(z, 1).toString() == QStringLiteral("1776")
                      && ustKonten.Value(z, 4).toCurrency() == erwartet.Automatik[size_t(z)]
                      && ustKonten.Value(z, 5).toCurrency() == erwartet.USt[size_t(z)];
    prüfen("USt-Verprobung (Konten): Salden jedes Monats wie gebucht:", ustKontenOk);

    // VAT by journal: every split booking of 2024 has its revenue line on an automatic account.
    const ArrayObjekt& ustJournal = rechner.Ergebnisliste[Pruefseite::UStJournal];
    bool ustJournalOk = ustJournal.UpperBound(1) == long(erwartet.Splittbuchungen.size());
    QSet<int32_t> splittbuchungen(erwartet.Splittbuchungen.begin(), erwartet.Splittbuchungen.end());
    for (int z = 1; z <= ustJournal.UpperBound(1) && ustJournalOk; ++z)
        ustJournalOk = ustJournal.Value(z, 8).toInt16() == 5 && splittbuchungen.remove(ustJournal.Value(z, 9).toLong());
    prüfen("USt-Verprobung (Journal): jede Splittbuchung einmal als Art 5:", ustJournalOk);
    std::printf("%s\n", rechner.Ergebniszeile[1].toUtf8().constData());
    MandantSchließen();
    if (!alleOk)
        return 1;
    return reorganisation < 10 && gesamt < 10 ? 0 : 2;
}
