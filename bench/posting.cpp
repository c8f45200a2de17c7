// Posting 100 000 bookings into the monthly account values, then the balances of every account
// for a year through the balance-list query; compared in the same run with a plain SQLite loop
// that makes the same updates. Prints bookings per second and the peak memory.
// Run: build/bench/bench_posting [anzahl]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Buchen.h"
#include "posting/Kontenabfragen.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

double Sekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double>(Uhrzeit::now() - seit).count();
}

long SpitzenspeicherKB()
{
    std::ifstream status("/proc/self/status");
    std::string zeile;
    while (std::getline(status, zeile))
        if (zeile.rfind("VmHWM:", 0) == 0)
            return std::stol(zeile.substr(6));
    return -1;
}

std::vector<Buchungspaar> Buchungen(int anzahl)
{
    std::mt19937_64 gen(4711);
    std::uniform_int_distribution<int> konto(0, 299), monat(1, 12), tag(1, 28), prozent(1, 100);
    std::uniform_int_distribution<int64_t> betrag(1, 100'000'000);
    std::vector<Buchungspaar> v(static_cast<size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i) {
        BuchungsWerte& w = v[size_t(i)][2];
        w.LfdNr = i + 1;
        w.EA = prozent(gen) <= 40;
        w.Belegdatum = Date::fromYmd(2024, monat(gen), tag(gen));
        const Currency netto = Currency::fromRaw(betrag(gen));
        const Currency ust = netto.mulRate(0.19);
        w.Betrag = {Variant(), Variant(netto + ust), Variant(netto), Variant(ust)};
        w.Konto = {Variant(), Variant(QString::number(1000 + konto(gen))), Variant(QString::number(4000 + konto(gen))),
                   Variant(QStringLiteral("1776"))};
    }
    return v;
}

// The same updates with the SQLite C API: one savepoint per booking, one prepared statement per
// month column, an insert where the row is missing.
double SchlichteSchleife(const QString& datei, const std::vector<Buchungspaar>& buchungen)
{
    sqlite3* db = nullptr;
    sqlite3_open(datei.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    std::map<std::string, std::pair<sqlite3_stmt*, sqlite3_stmt*>> befehle;
    auto befehl = [&](const std::string& feld) {
        auto& b = befehle[feld];
        if (!b.first) {
            sqlite3_prepare_v2(db, ("UPDATE Kontenwerte SET " + feld + " = IFNULL(" + feld +
                                    ", 0) + ?1 WHERE KontoNr = ?2 AND Buchungsjahr = ?3").c_str(),
                               -1, &b.first, nullptr);
            sqlite3_prepare_v2(db, ("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, " + feld + ") VALUES (?2, ?3, ?1)").c_str(),
                               -1, &b.second, nullptr);
        }
        return b;
    };
    const auto start = Uhrzeit::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Buchungspaar& p : buchungen) {
        const BuchungsWerte& w = p[2];
        sqlite3_exec(db, "SAVEPOINT b", nullptr, nullptr, nullptr);
        for (size_t n = 1; n <= 3; ++n) {
            const bool haben = (n == 1) == w.EA;
            char feld[16];
            std::snprintf(feld, sizeof feld, "Monat%02d%s", w.Belegdatum.month(), haben ? "Haben" : "Soll");
            auto [update, insert] = befehl(feld);
            const QByteArray k = w.Konto[n].toString().toUtf8();
            for (sqlite3_stmt* s : {update, insert}) {
                sqlite3_bind_double(s, 1, w.Betrag[n].toCurrency().toDouble());
                sqlite3_bind_text(s, 2, k.constData(), int(k.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 3, w.Belegdatum.year());
            }
            sqlite3_step(update);
            sqlite3_reset(update);
            if (sqlite3_changes(db) == 0) {
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_exec(db, "RELEASE b", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double dauer = Sekunden(start);
    for (auto& [feld, b] : befehle) {
        sqlite3_finalize(b.first);
        sqlite3_finalize(b.second);
    }
    sqlite3_close(db);
    return dauer;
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
    bool erfolg = false;
    MandantAnlegen(2, 2024, QStringLiteral("EUR"), 2, erfolg);
    MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
    bool offen = false;
    MandantÖffnen(1, offen, false);
    if (!erfolg || !offen) {
        std::fprintf(stderr, "Mandant konnte nicht angelegt werden\n");
        return 1;
    }

    const std::vector<Buchungspaar> buchungen = Buchungen(anzahl);
    std::map<QString, Currency> erwartet;   // debit minus credit per account
    for (const Buchungspaar& b : buchungen)
        for (size_t n = 1; n <= 3; ++n) {
            const bool haben = (n == 1) == b[2].EA;
            const Currency c = b[2].Betrag[n].toCurrency();
            erwartet[b[2].Konto[n].toString()] += haben ? -c : c;
        }

    // Posting through the engine, each booking in its own nested transaction inside one outer
    // transaction, as an import posts.
    dao::Workspace& ws = *p.Arbeitsbereich;
    auto start = Uhrzeit::now();
    ws.BeginTrans();
    int fehler = 0;
    for (const Buchungspaar& b : buchungen)
        if (!KontenwerteVerbuchen(b, nullptr, nullptr, 0))
            ++fehler;
    ws.CommitTrans();
    const double motor = Sekunden(start);

    // Balances of every account of the year through the balance-list query.
    start = Uhrzeit::now();
    dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
        QStringLiteral("SELECT Kontenwerte.KontoNr, ") + SaldoFeldSQL(1, 12, false, QStringLiteral("Soll")) +
            QStringLiteral(" AS Soll, ") + SaldoFeldSQL(1, 12, false, QStringLiteral("Haben")) +
            QStringLiteral(" AS Haben FROM Kontenwerte WHERE Buchungsjahr = 2024"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    int konten = 0, abweichungen = 0;
    while (!rs->Eof()) {
        const Currency saldo = rs->Value(1).toCurrency() - rs->Value(2).toCurrency();
        if (saldo != erwartet[rs->Value(0).toString()])
            ++abweichungen;
        ++konten;
        rs->MoveNext();
    }
    rs->Close();
    const double salden = Sekunden(start);

    // Balances through the full balance list of Konten LEFT JOIN Kontenwerte.
    OffenerMandant().MandantDatenbank->Execute(
        QStringLiteral("INSERT INTO Konten (KontoNr) SELECT DISTINCT KontoNr FROM Kontenwerte"), dao::dbFailOnError);
    start = Uhrzeit::now();
    dao::RecordsetPtr liste = OffenerMandant().MandantDatenbank->OpenRecordset(
        KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false) + QStringLiteral(" WHERE Buchungsjahr = 2024"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    int listenzeilen = 0;
    while (!liste->Eof()) {
        if (liste->Value(QStringLiteral("Endsaldo")).toCurrency() != erwartet[liste->Value(QStringLiteral("Konto-Nr")).toString()])
            ++abweichungen;
        ++listenzeilen;
        liste->MoveNext();
    }
    liste->Close();
    const double saldenliste = Sekunden(start);

    // A few hundred postings each committed on its own, as booking entry posts.
    const int einzeln = std::min(500, anzahl);
    start = Uhrzeit::now();
    for (int i = 0; i < einzeln; ++i)
        KontenwerteVerbuchen(buchungen[size_t(i)], nullptr, nullptr, 0);
    const double einzelnDauer = Sekunden(start);

    MandantSchließen();
    const double schlicht = SchlichteSchleife(dir.path() + QLatin1Char('/') + MandantDateinameBilden(2), buchungen);

    std::printf("Buchungen:                 %d (Fehler: %d)\n", anzahl, fehler);
    std::printf("KontenwerteVerbuchen:      %.3f s, %.0f Buchungen/s\n", motor, anzahl / motor);
    std::printf("Schlichte SQLite-Schleife: %.3f s, %.0f Buchungen/s\n", schlicht, anzahl / schlicht);
    std::printf("Verhältnis:                %.2f\n", motor / schlicht);
    std::printf("Salden aller Konten:       %d Konten in %.3f s, Abweichungen: %d\n", konten, salden, abweichungen);
    std::printf("Summen-/Saldenliste:       %d Zeilen in %.3f s\n", listenzeilen, saldenliste);
    std::printf("Einzeln bestätigt:         %d Buchungen, %.0f Buchungen/s\n", einzeln, einzeln / einzelnDauer);
    std::printf("Spitzenspeicher:           %.1f MB\n", SpitzenspeicherKB() / 1024.0);
    return fehler == 0 && abweichungen == 0 ? 0 : 1;
}
