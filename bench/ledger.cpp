// Beside a plain-text accounting program: the same generated bookings (three postings each) are
// written by this program as journal rows through a table recordset, posted into the monthly
// account values and summed into the trial balance, and written as a ledger journal file that
// `ledger -f … bal` balances. Both are timed in turn over several rounds (this program, then
// ledger, round after round, so that a busy machine hurts both alike), and both must give every
// account the balance the bookings themselves give. Where ledger is not installed only this
// program runs and checks its balances (scripts/bench-ledger installs it first).
// Run: build/bench/bench_ledger [anzahl] [runden]   (default 100 000 bookings, 5 rounds)
// The ratios compare the wall clock and the processor time (user + system) of both; on a busy
// machine both bend, so scripts/bench-ledger --callgrind counts this program's own instructions
// for the timed work instead, a figure that does not depend on the load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sys/resource.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QZ_ZAEHLEN_UMSCHALTEN() CALLGRIND_TOGGLE_COLLECT
#else
#define QZ_ZAEHLEN_UMSCHALTEN() ((void)0)
#endif

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Buchen.h"
#include "posting/Kontenabfragen.h"

#include "Buchungen.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;
using Salden = std::map<QString, Currency>;

double Sekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double>(Uhrzeit::now() - seit).count();
}

double Rechenzeit(int wer)
{
    rusage r{};
    getrusage(wer, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

struct Messung {
    double uhr = 0;
    double rechen = 0;
};

double Median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.empty() ? 0 : werte[werte.size() / 2];
}

// Debit minus credit per account, computed from the bookings themselves.
Salden Erwartet(int anzahl)
{
    Salden s;
    Buchungsquelle quelle;
    for (int i = 0; i < anzahl; ++i) {
        const BuchungsWerte& w = quelle.Nächste()[2];
        for (size_t n = 1; n <= 3; ++n) {
            const Currency c = w.Betrag[n].toCurrency();
            s[w.Konto[n].toString()] += Haben(w, n) ? -c : c;
        }
    }
    return s;
}

// "-12.3400": ten-thousandths as ledger reads them.
QByteArray Betragstext(Currency c)
{
    return c.toDotString().toUtf8();
}

bool LedgerDateiSchreiben(const QString& pfad, int anzahl)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray puffer;
    Buchungsquelle quelle;
    for (int i = 0; i < anzahl; ++i) {
        const BuchungsWerte& w = quelle.Nächste()[2];
        puffer += w.Belegdatum.toIso().replace(u'-', u'/').toUtf8() + " Buchung " + QByteArray::number(w.LfdNr) + '\n';
        for (size_t n = 1; n <= 3; ++n) {
            const Currency c = w.Betrag[n].toCurrency();
            puffer += "    Konto:" + w.Konto[n].toString().toUtf8() + "    " + Betragstext(Haben(w, n) ? -c : c) + '\n';
        }
        puffer += '\n';
        if (puffer.size() > (1 << 20)) {
            if (f.write(puffer) != puffer.size())
                return false;
            puffer.clear();
        }
    }
    return f.write(puffer) == puffer.size() && f.flush();
}

// One round of this program: a new client, the journal rows through a table recordset, each
// booking posted in a nested transaction of one outer one (as an import posts) with the account
// values gathered and written before the outer commit (the bulk writers' fast path), then the
// trial balance of the year. Only the writing and the balance are timed.
Messung ProgrammRunde(int runde, int anzahl, Salden& salden, int& fehler)
{
    QTemporaryDir dir;
    const int16_t nr = int16_t(runde + 1);
    if (!BenchmandantÖffnen(dir.path(), nr))
        std::exit(2);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::Workspace& ws = *Programm().Arbeitsbereich;
    // The accounts exist before the bookings, as in a client that imports.
    for (const char* bereich : {"1000", "4000"})
        for (int k = 0; k < 300; ++k)
            db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES (?)"), dao::dbFailOnError,
                       {Variant(QString::number(QString::fromLatin1(bereich).toInt() + k))});
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('1776')"), dao::dbFailOnError);

    Messung m;
    const auto start = Uhrzeit::now();
    const double rechenStart = Rechenzeit(RUSAGE_SELF);
    // Under callgrind (scripts/bench-ledger --callgrind) only the timed work is counted.
    QZ_ZAEHLEN_UMSCHALTEN();
    Buchungsquelle quelle;
    {
        dao::RecordsetPtr journal = db.OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
        ws.BeginTrans();
        // The account values of the whole run are gathered and written before its commit.
        Kontenwertesammlung sammlung;
        for (int i = 0; i < anzahl; ++i) {
            const Buchungspaar& b = quelle.Nächste();
            const BuchungsWerte& w = b[2];
            ws.BeginTrans();
            journal->AddNew();
            journal->SetValue(QStringLiteral("LfdNr"), Variant(w.LfdNr));
            journal->SetValue(QStringLiteral("Belegdatum"), Variant(w.Belegdatum));
            journal->SetValue(QStringLiteral("Belegnummer"), Variant(QString::number(w.LfdNr % 100000)));
            journal->SetValue(QStringLiteral("Buchungstext"), Variant(QStringLiteral("Buchung")));
            journal->SetValue(QStringLiteral("EA"), Variant(w.EA));
            journal->SetValue(QStringLiteral("Ausgangskonto"), w.Konto[1]);
            journal->SetValue(QStringLiteral("Gegenkonto"), w.Konto[2]);
            journal->SetValue(QStringLiteral("USTKonto"), w.Konto[3]);
            journal->SetValue(QStringLiteral("Brutto"), w.Betrag[1]);
            journal->SetValue(QStringLiteral("Netto"), w.Betrag[2]);
            journal->SetValue(QStringLiteral("USTBetrag"), w.Betrag[3]);
            journal->SetValue(QStringLiteral("Rechenart"), Variant(QStringLiteral("B")));
            journal->SetValue(QStringLiteral("Währung"), Variant(QStringLiteral("EUR")));
            journal->SetValue(QStringLiteral("Währungsbetrag"), w.Betrag[1]);
            journal->Update();
            if (KontenwerteVerbuchen(b, nullptr, nullptr, 0))
                ws.CommitTrans();
            else {
                ws.Rollback();
                ++fehler;
            }
        }
        ws.CommitTrans();
        journal->Close();
    }
    dao::RecordsetPtr liste = db.OpenRecordset(
        KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false) + QStringLiteral(" WHERE Buchungsjahr = 2024"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    salden.clear();
    while (!liste->Eof()) {
        const Currency c = liste->Value(QStringLiteral("Endsaldo")).toCurrency();
        if (c != Currency())
            salden[liste->Value(QStringLiteral("Konto-Nr")).toString()] = c;
        liste->MoveNext();
    }
    liste->Close();
    QZ_ZAEHLEN_UMSCHALTEN();
    m.uhr = Sekunden(start);
    m.rechen = Rechenzeit(RUSAGE_SELF) - rechenStart;
    MandantSchließen();
    return m;
}

// One round of ledger: `ledger -f datei bal`, one line per account with its balance.
Messung LedgerRunde(const QString& ledger, const QString& datei, Salden& salden, bool& ok)
{
    Messung m;
    QProcess prozess;
    const auto start = Uhrzeit::now();
    const double rechenStart = Rechenzeit(RUSAGE_CHILDREN);
    prozess.start(ledger, {QStringLiteral("-f"), datei, QStringLiteral("bal"), QStringLiteral("--flat"),
                           QStringLiteral("--no-total"), QStringLiteral("--balance-format"),
                           QStringLiteral("%(account)\t%(quantity(display_total))\n")});
    ok = prozess.waitForFinished(-1) && prozess.exitStatus() == QProcess::NormalExit && prozess.exitCode() == 0;
    m.uhr = Sekunden(start);
    m.rechen = Rechenzeit(RUSAGE_CHILDREN) - rechenStart;
    salden.clear();
    for (const QByteArray& zeile : prozess.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> teile = zeile.split('\t');
        if (teile.size() != 2 || !teile[0].startsWith("Konto:"))
            continue;
        const std::optional<Currency> c = Currency::parseDot(QString::fromUtf8(teile[1].trimmed()));
        if (!c)
            ok = false;
        salden[QString::fromUtf8(teile[0].mid(6))] = c.value_or(Currency());
    }
    if (!ok)
        std::fprintf(stderr, "ledger: %s\n", prozess.readAllStandardError().constData());
    return m;
}

int Abweichungen(const Salden& ist, const Salden& soll)
{
    int n = 0;
    for (const auto& [konto, saldo] : soll)
        if (saldo != Currency()) {
            const auto it = ist.find(konto);
            if (it == ist.end() || it->second != saldo)
                ++n;
        }
    for (const auto& [konto, saldo] : ist)
        if (!soll.count(konto) || soll.at(konto) != saldo)
            ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runden = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);

    const Salden erwartet = Erwartet(anzahl);
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    QTemporaryDir dir;
    const QString datei = dir.path() + QStringLiteral("/buchungen.ledger");
    if (!ledger.isEmpty() && !LedgerDateiSchreiben(datei, anzahl)) {
        std::fprintf(stderr, "Die ledger-Datei konnte nicht geschrieben werden\n");
        return 2;
    }

    std::vector<double> uhrProgramm, rechenProgramm, uhrLedger, rechenLedger;
    int fehler = 0, abweichungenProgramm = 0, abweichungenLedger = 0;
    bool ledgerOk = true;
    size_t konten = 0;
    for (int r = 0; r < runden; ++r) {
        Salden programm, ledgerSalden;
        const Messung p = ProgrammRunde(r, anzahl, programm, fehler);
        uhrProgramm.push_back(p.uhr);
        rechenProgramm.push_back(p.rechen);
        abweichungenProgramm += Abweichungen(programm, erwartet);
        konten = programm.size();
        if (ledger.isEmpty())
            continue;
        bool ok = false;
        const Messung l = LedgerRunde(ledger, datei, ledgerSalden, ok);
        ledgerOk = ledgerOk && ok;
        uhrLedger.push_back(l.uhr);
        rechenLedger.push_back(l.rechen);
        abweichungenLedger += Abweichungen(ledgerSalden, programm);
        std::printf("Runde %d: Programm %.3f s, ledger %.3f s\n", r + 1, p.uhr, l.uhr);
    }

    std::printf("Buchungen:                         %d je Runde, %d Runden (Fehler: %d)\n", anzahl, runden, fehler);
    // Ratios measured at a load above 2 say little: ledger's large memory suffers more from a busy
    // machine than this program does.
    double last[1] = {0};
    if (getloadavg(last, 1) == 1)
        std::printf("Last der Maschine:                 %.1f (eine Minute; Verhältnisse erst unter 2 aussagekräftig)\n", last[0]);
    std::printf("Konten mit Saldo:                  %zu, Abweichungen von den Buchungen: %d\n", konten, abweichungenProgramm);
    std::printf("                                   Uhrzeit (Median)  Rechenzeit (Median)\n");
    std::printf("Journal, Verbuchung, Saldenliste:  %8.3f s        %8.3f s\n", Median(uhrProgramm), Median(rechenProgramm));
    std::printf("  je Buchung:                      %8.2f µs       %8.2f µs\n", 1e6 * Median(uhrProgramm) / anzahl,
                1e6 * Median(rechenProgramm) / anzahl);
    if (ledger.isEmpty()) {
        std::printf("ledger:                            nicht installiert (scripts/bench-ledger installiert es)\n");
    } else {
        std::printf("ledger bal:                        %8.3f s        %8.3f s\n", Median(uhrLedger), Median(rechenLedger));
        std::printf("Verhältnis zu ledger:              %8.2f          %8.2f       (Ziel Rechenzeit: unter 0.6)\n",
                    Median(uhrProgramm) / Median(uhrLedger), Median(rechenProgramm) / Median(rechenLedger));
        std::printf("Salden wie ledger:                 %s (%d Abweichungen)\n",
                    ledgerOk && abweichungenLedger == 0 ? "gleich" : "VERSCHIEDEN", abweichungenLedger);
    }
    return fehler == 0 && abweichungenProgramm == 0 && ledgerOk && abweichungenLedger == 0 ? 0 : 1;
}
