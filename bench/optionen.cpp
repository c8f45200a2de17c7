// The general options and the change of field lengths on the generator's client of 100 000
// bookings: the options window opened with 20 000 action-log rows, the booking-text length
// changed over its seven tables and the cost-centre key changed over its thirteen; and postings
// with the tables' change times recorded against the same postings without them. Each step
// checks its own result; the figure is printed beside its target. The machine is shared, so
// timings are noisy.
// Run: build/bench/bench_optionen [buchungen]
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "Buchungen.h"
#include "Buchungsgenerator.h"
#include "admin/Feldlaengen.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Aenderungszeiten.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"

namespace {

using benchzeit::Sekunden;
using benchzeit::Uhrzeit;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool gleich)
{
    std::printf("%-52s %7.3f s  (Ziel: unter %.2f s)   Ergebnis wie erwartet: %s\n", name, sekunden, ziel, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

double Zahl(dao::Database& db, const QString& sql)
{
    return db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot)->Value(0).toDouble();
}

// Processor time of the process in user mode: on a shared machine it varies far less than the
// wall clock, and it leaves out the system's time for the durable commits (the disk's share,
// which the other stations' writes make vary by more than the figure compared).
double Rechenzeit(bool mitSystem = false)
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const double nutzer = double(r.ru_utime.tv_sec) + double(r.ru_utime.tv_usec) * 1e-6;
    return mitSystem ? nutzer + double(r.ru_stime.tv_sec) + double(r.ru_stime.tv_usec) * 1e-6 : nutzer;
}

// Posts `anzahl` generated bookings as the posting benchmark does: a journal row and its account
// values per booking in a nested transaction, all in one outer transaction, whose commit writes
// the change times. Returns the processor time in user mode and, in `gesamt`, with the system's
// time. LfdNr from `ab` on.
double Buchen(dao::Database& db, dao::Workspace& ws, int32_t ab, int anzahl, int& fehler, double& gesamt)
{
    const double startGesamt = Rechenzeit(true);
    dao::QueryDefPtr journal = db.CreateQueryDef(QString::fromUtf8(JournalSql));
    Buchungsquelle quelle;
    const double start = Rechenzeit();
    dao::Transaktion aussen(ws);
    for (int i = 0; i < anzahl; ++i) {
        Buchungspaar b = quelle.Nächste();
        BuchungsWerte& w = b[2];
        w.LfdNr = ab + i;
        dao::Transaktion t(ws);
        journal->Execute({Variant(w.LfdNr), Variant(w.Belegdatum), Variant(QString::number(w.LfdNr % 100000)), Variant(w.EA),
                          w.Konto[1], w.Konto[2], w.Konto[3], w.Betrag[1], w.Betrag[2], w.Betrag[3], w.Betrag[1]});
        if (!KontenwerteVerbuchen(b, nullptr, nullptr, 0)) {
            ++fehler;
            continue;
        }
        t.Commit();
    }
    aussen.Commit();
    gesamt = Rechenzeit(true) - startGesamt;
    return Rechenzeit() - start;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Programm().Programmverzeichnis = Programm().Datenverzeichnis;
    Programm().ReportVerzeichnis = Programm().Datenverzeichnis;
    Programm().DruckerVerzeichnis = Programm().Datenverzeichnis;
    OptionenLesen(900);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Buchungsgenerator g;
    g.Anzahl = anzahl;
    g.Kostenstellen = 20;
    Buchungserwartung e;
    BuchungenErzeugen(db, *Programm().Arbeitsbereich, g, e);
    {
        auto q = db.CreateQueryDef(QStringLiteral("INSERT INTO Aktionsprotokoll (Aktionsdatum, Aktion, Hinweis) VALUES (?, ?, ?)"));
        dao::Workspace& ws = *Programm().Arbeitsbereich;
        ws.BeginTrans();
        for (int i = 0; i < 20000; ++i)
            q->Execute({Variant(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)), Variant(QStringLiteral("Aktion %1").arg(i)),
                        Variant(QStringLiteral("Hinweis"))});
        ws.CommitTrans();
    }

    // The window with its five pages and the whole protocol.
    {
        auto start = Uhrzeit::now();
        OptionenAllgemeines w;
        const double s = Sekunden(start);
        Zeigen("Optionsfenster öffnen (20 000 Protokollzeilen)", s, 0.5, w.TDBGrid2->ZeilenAnzahl() == 20000);
    }

    Meldungsskript still({vbYes, vbOK, vbYes, vbOK});
    // The booking text over its seven tables.
    {
        const double zeilen = Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal"));
        auto start = Uhrzeit::now();
        const bool ok = StrukturÄndern(db, Strukturfeld::Buchungstext, 60);
        const double s = Sekunden(start);
        Zeigen("Buchungstext-Länge über sieben Tabellen", s, 10,
               ok && StrukturLänge(db, Strukturfeld::Buchungstext) == 60 && Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal")) == zeilen);
    }
    // The cost-centre key over its thirteen tables.
    {
        const double summe = Zahl(db, QStringLiteral("SELECT SUM(Kostenstelle) FROM Journal"));
        auto start = Uhrzeit::now();
        const bool ok = StrukturÄndern(db, Strukturfeld::KostenstelleNumerisch, 4);
        const double s = Sekunden(start);
        Zeigen("Kostenstelle über dreizehn Tabellen", s, 15,
               ok && StrukturLänge(db, Strukturfeld::KostenstelleNumerisch) == 4 && summe > 0 &&
                   Zahl(db, QStringLiteral("SELECT SUM(Kostenstelle) FROM Journal")) == summe);
    }
    // Posting with and without the change times, in alternating rounds (the update hook's one
    // comparison per row, with the last table noted, stays in both).
    {
        constexpr int Runden = 7, JeRunde = 10000;
        std::vector<double> mit, ohne, mitGesamt, ohneGesamt;
        int fehler = 0;
        const double vorher = Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal"));
        int32_t lfdNr = 5'000'000;
        for (int r = 0; r < Runden; ++r)
            for (const bool an : {r % 2 == 0, r % 2 != 0}) {
                dao::AenderungszeitenAufzeichnen(an);
                double gesamt = 0;
                (an ? mit : ohne).push_back(Buchen(db, *Programm().Arbeitsbereich, lfdNr, JeRunde, fehler, gesamt));
                (an ? mitGesamt : ohneGesamt).push_back(gesamt);
                lfdNr += JeRunde;
            }
        dao::AenderungszeitenAufzeichnen(true);
        const bool gestempelt = dao::Aenderungszeiten(db).contains(QStringLiteral("kontenwerte"));
        const bool gebucht = fehler == 0 && Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal")) == vorher + 2 * Runden * JeRunde;
        const double verhältnis = Median(mit) / Median(ohne);
        std::printf("%-52s %7.3f    (Ziel: höchstens 1.03)   Ergebnis wie erwartet: %s\n",
                    "Buchen mit/ohne Änderungszeiten (Rechenzeit Nutzer)", verhältnis, gestempelt && gebucht ? "ja" : "NEIN");
        std::printf("%-52s %7.1f µs / %.1f µs je Buchung\n", "", 1e6 * Median(mit) / JeRunde, 1e6 * Median(ohne) / JeRunde);
        std::printf("%-52s %7.3f    (mit der Zeit des Systems für die Festplatte, nur gezeigt)\n", "",
                    Median(mitGesamt) / Median(ohneGesamt));
        alleOk = alleOk && gestempelt && gebucht && verhältnis <= 1.03;
    }
    return alleOk ? 0 : 1;
}
