// End to end: generated bookings of three postings each are written as journal rows and posted
// into the monthly account values, all in one outer transaction with a nested one per booking (as
// an import posts), then the trial balance of all accounts is computed. Beside it, in the same run,
// a plain SQLite program makes the same writes into a second client file; the bench checks every
// return code of that program and that both files end with the same Kontenwerte, so the ratio
// compares equal work. Prints µs per booking, the ratio, the peak memory and the targets.
// Run: build/bench/bench_posting [anzahl]   (10 000 … 1 000 000; default 100 000)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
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
#include "platform/dao/JetFunctions.h"
#include "posting/Buchen.h"
#include "posting/Kontenabfragen.h"

#include "Buchungen.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Processor time of the process: on a machine shared with other work it varies far less than the
// wall clock, which waits for the processor as well.
double Rechenzeit()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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

// ----- the plain SQLite program ---------------------------------------------------------------

class Schlicht {
public:
    explicit Schlicht(const QString& datei)
    {
        pruefen(sqlite3_open_v2(datei.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), "open");
        // The text columns and their indexes use the engine's collation: a program that writes
        // this file must register the same order.
        dao::JetTextKollationRegistrieren(db_);
        ausfuehren("PRAGMA journal_mode=DELETE");
        ausfuehren("PRAGMA synchronous=FULL");
        journal_ = vorbereiten(JournalSql);
        sicherung_ = vorbereiten("SAVEPOINT b");
        freigabe_ = vorbereiten("RELEASE b");
        for (int m = 1; m <= 12; ++m)
            for (int s = 0; s < 2; ++s) {
                char feld[16];
                std::snprintf(feld, sizeof feld, "Monat%02d%s", m, s ? "Haben" : "Soll");
                const std::string f = feld;
                plus_[m][s] = vorbereiten("UPDATE Kontenwerte SET " + f + " = round(IFNULL(" + f +
                                          ", 0) + ?1, 4) WHERE KontoNr = ?2 AND Buchungsjahr = ?3");
                neu_[m][s] = vorbereiten("INSERT INTO Kontenwerte (" + f + ", KontoNr, Buchungsjahr) VALUES (?1, ?2, ?3)");
            }
    }

    ~Schlicht()
    {
        for (sqlite3_stmt* st : alle_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    void Beginnen() { ausfuehren("BEGIN IMMEDIATE"); }
    void Bestätigen() { ausfuehren("COMMIT"); }

    void Buchen(const BuchungsWerte& w)
    {
        schritt(sicherung_);
        const QByteArray konten[4] = {{}, w.Konto[1].toString().toUtf8(), w.Konto[2].toString().toUtf8(),
                                      w.Konto[3].toString().toUtf8()};
        const QByteArray datum = w.Belegdatum.toIso().toUtf8();
        const QByteArray beleg = QByteArray::number(w.LfdNr % 100000);
        sqlite3_stmt* j = journal_;
        sqlite3_bind_int(j, 1, w.LfdNr);
        sqlite3_bind_text(j, 2, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(j, 3, beleg.constData(), int(beleg.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(j, 4, w.EA ? -1 : 0);
        for (int n = 1; n <= 3; ++n) {
            sqlite3_bind_text(j, 4 + n, konten[n].constData(), int(konten[n].size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(j, 7 + n, w.Betrag[size_t(n)].toCurrency().toDouble());
        }
        sqlite3_bind_double(j, 11, w.Betrag[1].toCurrency().toDouble());
        schritt(j);
        const int monat = w.Belegdatum.month();
        for (size_t n = 1; n <= 3; ++n) {
            const int s = Haben(w, n) ? 1 : 0;
            for (sqlite3_stmt* st : {plus_[monat][s], neu_[monat][s]}) {
                pruefen(sqlite3_bind_double(st, 1, w.Betrag[n].toCurrency().toDouble()), "bind");
                pruefen(sqlite3_bind_text(st, 2, konten[n].constData(), int(konten[n].size()), SQLITE_TRANSIENT), "bind");
                pruefen(sqlite3_bind_int(st, 3, w.Belegdatum.year()), "bind");
            }
            schritt(plus_[monat][s]);
            if (sqlite3_changes(db_) == 0)
                schritt(neu_[monat][s]);
        }
        schritt(freigabe_);
    }

    // Every month column of every row, in ten-thousandths, by (KontoNr, Buchungsjahr).
    std::map<std::pair<QString, int>, std::vector<int64_t>> Kontenwerte()
    {
        std::string sql = "SELECT KontoNr, Buchungsjahr";
        for (int m = 1; m <= 12; ++m) {
            char f[40];
            std::snprintf(f, sizeof f, ", Monat%02dSoll, Monat%02dHaben", m, m);
            sql += f;
        }
        sql += " FROM Kontenwerte";
        sqlite3_stmt* st = vorbereiten(sql);
        std::map<std::pair<QString, int>, std::vector<int64_t>> werte;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<int64_t>& zeile =
                werte[{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), sqlite3_column_int(st, 1)}];
            for (int i = 2; i < 26; ++i)
                zeile.push_back(std::llround(sqlite3_column_double(st, i) * 10000.0));
        }
        pruefen(rc == SQLITE_DONE ? SQLITE_OK : rc, "Kontenwerte lesen");
        sqlite3_reset(st);
        return werte;
    }

private:
    void pruefen(int rc, const char* was)
    {
        if (rc == SQLITE_OK)
            return;
        std::fprintf(stderr, "Schlichtes Programm: %s: %s\n", was, db_ ? sqlite3_errmsg(db_) : "?");
        std::exit(3);
    }

    sqlite3_stmt* vorbereiten(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        pruefen(sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), sql.c_str());
        alle_.push_back(st);
        return st;
    }

    void schritt(sqlite3_stmt* st)
    {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        pruefen(rc == SQLITE_DONE ? SQLITE_OK : rc, sqlite3_sql(st));
    }

    void ausfuehren(const char* sql) { pruefen(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* journal_ = nullptr;
    sqlite3_stmt* sicherung_ = nullptr;
    sqlite3_stmt* freigabe_ = nullptr;
    sqlite3_stmt* plus_[13][2] = {};
    sqlite3_stmt* neu_[13][2] = {};
    std::vector<sqlite3_stmt*> alle_;
};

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
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::Workspace& ws = *p.Arbeitsbereich;

    // The engine: journal row and posting of each booking in a nested transaction of one outer one.
    std::map<QString, Currency> erwartet;   // debit minus credit per account
    Buchungsquelle quelle;
    int fehler = 0;
    auto start = Uhrzeit::now();
    double rechenStart = Rechenzeit();
    dao::QueryDefPtr journal = db.CreateQueryDef(QString::fromUtf8(JournalSql));
    ws.BeginTrans();
    for (int i = 0; i < anzahl; ++i) {
        const Buchungspaar& b = quelle.Nächste();
        const BuchungsWerte& w = b[2];
        ws.BeginTrans();
        journal->Execute({Variant(w.LfdNr), Variant(w.Belegdatum), Variant(QString::number(w.LfdNr % 100000)), Variant(w.EA),
                          w.Konto[1], w.Konto[2], w.Konto[3], w.Betrag[1], w.Betrag[2], w.Betrag[3], w.Betrag[1]});
        if (KontenwerteVerbuchen(b, nullptr, nullptr, 0))
            ws.CommitTrans();
        else {
            ws.Rollback();
            ++fehler;
        }
    }
    ws.CommitTrans();
    const double schreiben = Sekunden(start);
    double rechenMotor = Rechenzeit() - rechenStart;

    // Trial balance of every account of the year: Konten LEFT JOIN Kontenwerte.
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr) SELECT DISTINCT KontoNr FROM Kontenwerte"), dao::dbFailOnError);
    start = Uhrzeit::now();
    rechenStart = Rechenzeit();
    dao::RecordsetPtr liste = db.OpenRecordset(
        KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false) + QStringLiteral(" WHERE Buchungsjahr = 2024"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    int konten = 0;
    std::map<QString, Currency> salden;
    while (!liste->Eof()) {
        salden[liste->Value(QStringLiteral("Konto-Nr")).toString()] = liste->Value(QStringLiteral("Endsaldo")).toCurrency();
        ++konten;
        liste->MoveNext();
    }
    liste->Close();
    const double saldenliste = Sekunden(start);
    rechenMotor += Rechenzeit() - rechenStart;

    // A few hundred postings each committed on its own, as booking entry posts: every one is a
    // durable transaction of its own, bounded by the disk's sync.
    const int einzeln = std::min(200, anzahl);
    Buchungsquelle nochmal;
    start = Uhrzeit::now();
    for (int i = 0; i < einzeln; ++i)
        if (!KontenwerteVerbuchen(nochmal.Nächste(), nullptr, nullptr, 0))
            ++fehler;
    const double einzelnDauer = Sekunden(start);
    // Take them out again, so that the file compares with the plain program's.
    Buchungsquelle zurück;
    for (int i = 0; i < einzeln; ++i) {
        Buchungspaar storno;
        storno[1] = zurück.Nächste()[2];
        if (!KontenwerteVerbuchen(storno, nullptr, nullptr, 0))
            ++fehler;
    }
    MandantSchließen();

    // The plain program, same bookings, second file.
    Buchungsquelle quelle2;
    const QString datei1 = dir.path() + QLatin1Char('/') + MandantDateinameBilden(1);
    const QString datei2 = dir.path() + QLatin1Char('/') + MandantDateinameBilden(2);
    double schlicht = 0, rechenSchlicht = 0;
    std::map<std::pair<QString, int>, std::vector<int64_t>> werteSchlicht, werteMotor;
    {
        Schlicht s(datei2);
        start = Uhrzeit::now();
        rechenStart = Rechenzeit();
        s.Beginnen();
        for (int i = 0; i < anzahl; ++i) {
            s.Buchen(quelle2.Nächste()[2]);
        }
        s.Bestätigen();
        schlicht = Sekunden(start);
        rechenSchlicht = Rechenzeit() - rechenStart;
        werteSchlicht = s.Kontenwerte();
    }
    werteMotor = Schlicht(datei1).Kontenwerte();

    Buchungsquelle quelle3;
    for (int i = 0; i < anzahl; ++i) {
        const BuchungsWerte& w = quelle3.Nächste()[2];
        for (size_t n = 1; n <= 3; ++n) {
            const Currency c = w.Betrag[n].toCurrency();
            erwartet[w.Konto[n].toString()] += Haben(w, n) ? -c : c;
        }
    }
    int abweichungen = 0;
    for (const auto& [konto, saldo] : erwartet)
        if (salden[konto] != saldo)
            ++abweichungen;
    const bool gleicheKontenwerte = werteMotor == werteSchlicht && !werteMotor.empty();

    const double usMotor = 1e6 * (schreiben + saldenliste) / anzahl;
    const double usSchlicht = 1e6 * schlicht / anzahl;
    const double cpuMotor = 1e6 * rechenMotor / anzahl, cpuSchlicht = 1e6 * rechenSchlicht / anzahl;
    std::printf("Buchungen:                      %d (Fehler: %d)\n", anzahl, fehler);
    std::printf("Journal und Verbuchung:         %.3f s\n", schreiben);
    std::printf("Summen-/Saldenliste:            %d Konten in %.3f s, Abweichungen: %d\n", konten, saldenliste, abweichungen);
    std::printf("                                Uhrzeit      Rechenzeit\n");
    std::printf("Ende zu Ende, µs je Buchung:    %7.2f      %7.2f     (Ziel: höchstens 12)\n", usMotor, cpuMotor);
    std::printf("Schlichtes SQLite-Programm:     %7.2f      %7.2f\n", usSchlicht, cpuSchlicht);
    std::printf("Verhältnis:                     %7.2f      %7.2f     (Ziel: höchstens 1.5)\n", usMotor / usSchlicht,
                cpuMotor / cpuSchlicht);
    std::printf("Kontenwerte beider Dateien:     %s (%zu Zeilen)\n", gleicheKontenwerte ? "gleich" : "VERSCHIEDEN",
                werteMotor.size());
    std::printf("Einzeln bestätigt:              %d Buchungen, %.2f ms je Buchung\n", einzeln, 1e3 * einzelnDauer / einzeln);
    std::printf("Spitzenspeicher:                %.1f MB (Ziel: unter 100)\n", SpitzenspeicherKB() / 1024.0);
    return fehler == 0 && abweichungen == 0 && gleicheKontenwerte ? 0 : 1;
}
