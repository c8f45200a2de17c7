// The general options and the change of field lengths on the generator's client of 100 000
// bookings: the options window opened with 20 000 action-log rows, the booking-text length
// changed over its seven tables and the cost-centre key changed over its thirteen; and postings
// with the tables' change times recorded against the same postings without them (then the update
// hook notes no table either). Each step checks its own result; the figure is printed beside its
// target. The machine is shared, so timings are noisy: the postings compare processor time in
// user mode, and `--callgrind` compares their instructions, a figure that holds under any load.
// Run: build/bench/bench_optionen [buchungen]
//      build/bench/bench_optionen --callgrind [buchungen]   (default 10 000; needs valgrind:
//      scripts/bench-optionen --callgrind installs it when missing)
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QZ_CALLGRIND 1
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "Buchungen.h"
#include "Buchungsgenerator.h"
#include "admin/Feldlaengen.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "base/Uhr.h"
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

// The Journal row of a generated booking.
Benchbuchung Zeile(const BuchungsWerte& w)
{
    Benchbuchung b;
    b.LfdNr = w.LfdNr;
    b.Belegdatum = w.Belegdatum;
    b.Belegnummer = QString::number(w.LfdNr % 100000);
    b.EA = w.EA;
    b.Ausgangskonto = w.Konto[1];
    b.Gegenkonto = w.Konto[2];
    b.UStKonto = w.Konto[3];
    b.Brutto = w.Betrag[1].toCurrency();
    b.Netto = w.Betrag[2].toCurrency();
    b.UStBetrag = w.Betrag[3].toCurrency();
    return b;
}

// Posts `anzahl` generated bookings as the posting benchmark does: a journal row and its account
// values per booking in a nested transaction, all in one outer transaction, whose commit writes
// the change times. Returns the processor time in user mode and, in `gesamt`, with the system's
// time. LfdNr from `ab` on.
double Buchen(dao::Database& db, dao::Workspace& ws, int32_t ab, int anzahl, int& fehler, double& gesamt)
{
    const double startGesamt = Rechenzeit(true);
    Journalschreiber journal(db);
    Buchungsquelle quelle;
    const double start = Rechenzeit();
    dao::Transaktion aussen(ws);
    for (int i = 0; i < anzahl; ++i) {
        Buchungspaar b = quelle.Nächste();
        BuchungsWerte& w = b[2];
        w.LfdNr = ab + i;
        dao::Transaktion t(ws);
        journal.Schreiben(Zeile(w));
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

// Counts of the postings under callgrind: instructions of each round's work, by whether the
// change times were recorded ("mit") or not ("ohne").
constexpr int ZählRunden = 4, ZählJeRunde = 2000;

// Posts in alternating rounds with and without the change times. Timed: returns the processor
// times per kind. Under callgrind (zählen) only the rounds' work is counted, and each round is
// dumped under its kind. Checks that every booking was posted, and by a clock fixed to a day of
// its own per round, that each round with the times stamped the journal and the account values
// and each round without them stamped nothing.
bool BuchenVergleichen(dao::Database& db, int runden, int jeRunde, bool zählen, std::vector<double>& mit, std::vector<double>& ohne,
                       std::vector<double>& mitGesamt, std::vector<double>& ohneGesamt)
{
    int fehler = 0;
    int32_t lfdNr = 5'000'000;
    // One round first that neither kind counts: its statements are prepared and the pages of
    // the tables read, which would otherwise weigh on the kind that comes first.
    {
        double gesamt = 0;
        Buchen(db, *Programm().Arbeitsbereich, lfdNr, jeRunde, fehler, gesamt);
        lfdNr += jeRunde;
    }
    const double vorher = Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal"));
    bool gestempelt = true;
    int tag = 0;
    for (int r = 0; r < runden; ++r)
        for (const bool an : {r % 2 == 0, r % 2 != 0}) {
            dao::AenderungszeitenAufzeichnen(an);
            const Date uhrzeit = Date::fromYmdHms(2030, 1, 1 + tag++ % 28, 12, 0, 0);
            double gesamt = 0, zeit = 0;
            {
                FesteUhr uhr(uhrzeit);
#ifdef QZ_CALLGRIND
                if (zählen)
                    CALLGRIND_TOGGLE_COLLECT;
#endif
                zeit = Buchen(db, *Programm().Arbeitsbereich, lfdNr, jeRunde, fehler, gesamt);
#ifdef QZ_CALLGRIND
                if (zählen) {
                    CALLGRIND_TOGGLE_COLLECT;
                    CALLGRIND_DUMP_STATS_AT(an ? "mit" : "ohne");
                }
#else
                (void)zählen;
#endif
            }
            const QHash<QString, Date> zeiten = dao::Aenderungszeiten(db);
            for (const char* tabelle : {"journal", "kontenwerte"})
                gestempelt = gestempelt && (zeiten.value(QString::fromLatin1(tabelle)) == uhrzeit) == an;
            (an ? mit : ohne).push_back(zeit);
            (an ? mitGesamt : ohneGesamt).push_back(gesamt);
            lfdNr += jeRunde;
        }
    dao::AenderungszeitenAufzeichnen(true);
    const bool gebucht = fehler == 0 && Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal")) == vorher + 2 * runden * jeRunde;
    if (!gestempelt || !gebucht)
        std::printf("Buchen: %d Fehler, Änderungszeiten %s\n", fehler, gestempelt ? "wie erwartet" : "NICHT wie erwartet");
    return gestempelt && gebucht;
}

// Runs this program under callgrind on a client of `anzahl` bookings and prints the
// instructions of the postings with and without the change times.
int InstruktionenZählen(const QString& selbst, int anzahl)
{
#ifndef QZ_CALLGRIND
    (void)selbst;
    (void)anzahl;
    std::printf("Ohne valgrind gebaut (valgrind/callgrind.h fehlt): scripts/bench-optionen --callgrind installiert es.\n");
    return 1;
#else
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("valgrind fehlt: scripts/bench-optionen --callgrind installiert es.\n");
        return 1;
    }
    QTemporaryDir aus;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                       QStringLiteral("--callgrind-out-file=") + aus.filePath(QStringLiteral("callgrind.out")), selbst,
                       QStringLiteral("--unter-callgrind"), QString::number(anzahl)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::printf("Der Lauf unter callgrind ist fehlgeschlagen (Code %d).\n", p.exitCode());
        return 1;
    }
    // Each dump names its trigger ("Client Request: mit") and its total of instructions.
    std::map<QString, std::vector<double>> je;
    for (const QString& name : QDir(aus.path()).entryList({QStringLiteral("callgrind.out*")}, QDir::Files)) {
        QFile f(aus.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString art;
        double summe = -1;
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("desc: Trigger: Client Request: "))
                art = QString::fromUtf8(zeile.mid(31)).trimmed();
            else if (zeile.startsWith("totals: ") || (summe < 0 && zeile.startsWith("summary: ")))
                summe = zeile.mid(zeile.indexOf(' ') + 1).trimmed().toDouble();
        }
        if (!art.isEmpty() && summe > 0)
            je[art].push_back(summe);
    }
    const auto& mit = je[QStringLiteral("mit")];
    const auto& ohne = je[QStringLiteral("ohne")];
    if (mit.size() != size_t(ZählRunden) || ohne.size() != size_t(ZählRunden)) {
        std::printf("Unvollständige Zählung: %zu Runden mit, %zu ohne Änderungszeiten (erwartet je %d).\n", mit.size(), ohne.size(),
                    ZählRunden);
        return 1;
    }
    double summeMit = 0, summeOhne = 0;
    for (double x : mit)
        summeMit += x;
    for (double x : ohne)
        summeOhne += x;
    const double buchungen = double(ZählRunden) * ZählJeRunde;
    const double verhältnis = summeMit / summeOhne;
    std::printf("%-52s %7.4f    (Ziel: höchstens 1.03)   Ergebnis wie erwartet: ja\n",
                "Buchen mit/ohne Änderungszeiten (Instruktionen)", verhältnis);
    std::printf("%-52s %9.0f / %.0f Instruktionen je Buchung (%d Buchungen je Art)\n", "", summeMit / buchungen,
                summeOhne / buchungen, int(buchungen));
    return verhältnis <= 1.03 ? 0 : 1;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList argumente = app.arguments();
    if (argumente.value(1) == u"--callgrind")
        return InstruktionenZählen(app.applicationFilePath(), argumente.size() > 2 ? argumente[2].toInt() : 10000);
    // The run under callgrind: the client and the counted postings only.
    const bool zählen = argumente.value(1) == u"--unter-callgrind";
    const int anzahl = zählen ? argumente.value(2).toInt() : argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    Buchungsgenerator g;
    g.Anzahl = anzahl;
    g.Kostenstellen = 20;
    Buchungserwartung e;
    const Generatormandant mandant = anzahl > 0 ? GeneratormandantÖffnen(dir.path(), g, e) : Generatormandant{};
    if (!mandant.Datenbank)
        return 1;
    Programm().Programmverzeichnis = Programm().Datenverzeichnis;
    Programm().ReportVerzeichnis = Programm().Datenverzeichnis;
    Programm().DruckerVerzeichnis = Programm().Datenverzeichnis;
    OptionenLesen(900);
    dao::Database& db = *mandant.Datenbank;
    if (zählen) {
        std::vector<double> mit, ohne, mitGesamt, ohneGesamt;
        return BuchenVergleichen(db, ZählRunden, ZählJeRunde, true, mit, ohne, mitGesamt, ohneGesamt) ? 0 : 1;
    }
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
    // Posting with and without the change times, in alternating rounds.
    {
        constexpr int Runden = 7, JeRunde = 10000;
        std::vector<double> mit, ohne, mitGesamt, ohneGesamt;
        const bool richtig = BuchenVergleichen(db, Runden, JeRunde, false, mit, ohne, mitGesamt, ohneGesamt);
        const double verhältnis = Median(mit) / Median(ohne);
        std::printf("%-52s %7.3f    (Ziel: höchstens 1.03)   Ergebnis wie erwartet: %s\n",
                    "Buchen mit/ohne Änderungszeiten (Rechenzeit Nutzer)", verhältnis, richtig ? "ja" : "NEIN");
        std::printf("%-52s %7.1f µs / %.1f µs je Buchung\n", "", 1e6 * Median(mit) / JeRunde, 1e6 * Median(ohne) / JeRunde);
        std::printf("%-52s %7.3f    (mit der Zeit des Systems für die Festplatte, nur gezeigt)\n", "",
                    Median(mitGesamt) / Median(ohneGesamt));
        alleOk = alleOk && richtig && verhältnis <= 1.03;
    }
    return alleOk ? 0 : 1;
}
