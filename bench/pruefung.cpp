// The booking check over 100 000 bookings (every page: quick check, single check, per-account
// check, VAT reconciliation by accounts and by journal) and the reorganisation of all years.
// Prints the time of each and whether the checks found what the data holds.
// Run: build/bench/bench_pruefung [anzahl]
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include <sys/resource.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Pruefung.h"
#include "posting/Reorganisation.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

double Sekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double>(Uhrzeit::now() - seit).count();
}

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

// 300 accounts (100 revenue accounts with automatic VAT), bookings of 2023 and 2024, every tenth
// a split booking with two lines.
void Füllen(dao::Database& db, dao::Workspace& ws, int anzahl)
{
    ws.BeginTrans();
    for (int k = 0; k < 300; ++k) {
        const QString nr = QString::number(1000 + k * 10);
        const bool erlös = k >= 200;
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, AutomatikUST, Saldierung)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   dao::dbFailOnError,
                   {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(erlös ? "E" : "B"),
                    erlös ? Variant("1776") : Variant::null(), Variant(!erlös)});
    }
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, USTProzent) VALUES ('1776', 'USt', 'V', 19)"),
               dao::dbFailOnError);
    std::mt19937_64 gen(815);
    std::uniform_int_distribution<int> konto(0, 199), erlös(200, 299), monat(1, 12), tag(1, 28);
    std::uniform_int_distribution<int64_t> netto(100, 1'000'000);
    for (int i = 1; i <= anzahl; ++i) {
        const Currency n = Currency::fromRaw(netto(gen) * 100);
        const Currency u = n.mulRate(0.19).rounded(2);
        const bool splitt = i % 10 == 0;
        const Date datum = Date::fromYmd(i % 3 == 0 ? 2023 : 2024, monat(gen), tag(gen));
        const QString aus = QString::number(1000 + konto(gen) * 10);
        const QString gegen = QString::number(1000 + erlös(gen) * 10);
        db.Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Buchungstext, EA, Ausgangskonto,"
                                  " Gegenkonto, USTKonto, Brutto, Netto, USTBetrag, Rechenart, Splittbuchung, Neubuchung,"
                                  " Korrekturbuchung, Währung, Währungsbetrag, Währungkurs, Währungseinheit, Währungsstellen)"
                                  " VALUES (?, ?, ?, 'Buchung', ?, ?, ?, '1776', ?, ?, ?, 'B', ?, False, False, ?, ?, 1, 1, -1)"),
                   dao::dbFailOnError,
                   {Variant(int32_t(i)), Variant(datum), Variant(QString::number(i % 100000)), Variant(i % 4 == 0), Variant(aus),
                    Variant(gegen), Variant(n + u), Variant(n), Variant(u), Variant(splitt),
                    Variant("EUR"), Variant(n + u)});
        if (splitt) {
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, SollW) VALUES (?, 1, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(aus), Variant(n), Variant(n)});
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Haben, HabenW) VALUES (?, 2, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(gegen), Variant(n), Variant(n)});
        }
    }
    ws.CommitTrans();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    Programmstatus& p = Programm();
    p.Arbeitsbereich = std::make_shared<dao::Workspace>();
    p.Datenverzeichnis = dir.path() + QLatin1Char('/');
    p.GlobalesVerzeichnis = p.Datenverzeichnis;
    bool erfolg = false, offen = false;
    MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
    MandantÖffnen(1, offen, false);
    if (!erfolg || !offen) {
        std::fprintf(stderr, "Mandant konnte nicht angelegt werden\n");
        return 1;
    }
    Mandantstatus& m = OffenerMandant();
    auto start = Uhrzeit::now();
    Füllen(*m.MandantDatenbank, *p.Arbeitsbereich, anzahl);
    std::printf("%d Buchungen geschrieben: %.2f s, Datei %lld MB, Speicher bis hier: %ld MB\n", anzahl, Sekunden(start),
                QFileInfo(m.MandantDatenbank->Name()).size() >> 20, VerbrauchLesen().SpitzeMB);

    // Answers: No to the renumbering and to the re-balancing of opening balances.
    Meldungsskript skript({vbNo, vbNo});
    start = Uhrzeit::now();
    double rechenStart = Rechenzeit();
    Verbrauch vorher = VerbrauchLesen();
    BuchungsReorganisation(false, true);
    const double reorganisation = Sekunden(start);
    Verbrauch nachher = VerbrauchLesen();
    std::printf("                                 Uhrzeit  Rechenzeit  Seitenfehler  Lesezugriffe\n");
    std::printf("Reorganisation aller Jahre:      %6.2f s  %6.2f s  %9ld  %11ld  (Ziel: unter 2 s)\n", reorganisation,
                Rechenzeit() - rechenStart, nachher.Seitenfehler - vorher.Seitenfehler,
                nachher.Lesezugriffe - vorher.Lesezugriffe);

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
    bool schnellOk = true;
    for (int z = 1; z <= 13; ++z)
        schnellOk = schnellOk && !rechner.Ergebnisliste[0].Value(z, 5).toBool();
    std::printf("Schnellprüfung nach der Reorganisation ohne Differenz: %s\n", schnellOk ? "ja" : "NEIN");
    std::printf("Einzelkonten ohne Differenz: %s\n", rechner.Ergebnisliste[2].UpperBound(1) == 0 ? "ja" : "NEIN");
    std::printf("%s\n", rechner.Ergebniszeile[1].toUtf8().constData());
    MandantSchließen();
    return reorganisation < 10 && gesamt < 10 ? 0 : 2;
}
