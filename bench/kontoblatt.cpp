// The account sheet and the income/expense chart over 100 000 bookings: the sheet of an account
// that 20 000 of them touch, with its balance block, as single bookings and as month sums, and the
// figures of the income/expense chart over 1 000 revenue and expense accounts. Each result is
// checked against the sums worked out while the bookings were written; the figure is printed
// beside its target.
// Run: build/bench/bench_kontoblatt [anzahl]
#include <chrono>
#include <cstdio>
#include <random>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"
#include "reports/accountsheet/Kontoblattabfrage.h"
#include "reports/charts/Grafikdaten.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool richtig)
{
    std::printf("%-52s %6.3f s  (Ziel: unter %.1f s)   Summen wie erwartet: %s\n", name, sekunden, ziel, richtig ? "ja" : "NEIN");
    alleOk = alleOk && richtig && sekunden < ziel;
}

struct Erwartung {
    Currency BankSoll, BankHaben;   // debit (income) and credit (expense) of 1200 in 2024
    long BankZeilen = 0;
    Currency Erlöse, Aufwände;   // 2024 over the revenue and expense accounts
};

// Accounts 1000 (cash), 1200 (bank), 5000 … 5999 (even: revenue, odd: expense). Every fifth
// booking goes through the bank, the others through the cash account; revenue accounts are
// credited, expense accounts debited.
Erwartung Schreiben(dao::Database& db, dao::Workspace& ws, int anzahl)
{
    Erwartung e;
    ws.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1000', 'Kasse', 'B')"), dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1200', 'Bank', 'B')"), dao::dbFailOnError);
    for (int k = 0; k < 1000; ++k)
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), dao::dbFailOnError,
                   {Variant(QString::number(5000 + k)), Variant(QStringLiteral("Konto %1").arg(5000 + k)),
                    Variant(k % 2 == 0 ? "E" : "A")});
    Journalschreiber journal(db);
    std::mt19937_64 gen(4711);
    std::uniform_int_distribution<int64_t> cent(100, 500000);
    for (int i = 1; i <= anzahl; ++i) {
        const int k = i % 1000;
        const bool erlös = k % 2 == 0;
        const bool bank = i % 5 == 0;
        const Currency betrag = Currency::fromRaw(cent(gen) * 100);
        Benchbuchung b;
        b.LfdNr = int32_t(i);
        b.Belegdatum = Date::fromYmd(2024, 1 + (i % 12), 1 + (i % 28));
        b.Belegnummer = QString::number(i % 10000);
        b.Buchungstext = QStringLiteral("Buchung %1").arg(i);
        b.EA = !erlös;
        b.Ausgangskonto = Variant(bank ? "1200" : "1000");
        b.Gegenkonto = Variant(QString::number(5000 + k));
        b.Brutto = betrag;
        b.Netto = betrag;
        journal.Schreiben(b);
        if (bank) {
            ++e.BankZeilen;
            (erlös ? e.BankSoll : e.BankHaben) += betrag;
        }
        (erlös ? e.Erlöse : e.Aufwände) += betrag;
    }
    ws.CommitTrans();
    return e;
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
    auto start = Uhrzeit::now();
    const Erwartung e = Schreiben(*OffenerMandant().MandantDatenbank, *Programm().Arbeitsbereich, anzahl);
    {
        Meldungsskript skript({vbNo});
        BuchungsReorganisation(false, true);
    }
    std::printf("%d Buchungen geschrieben und verbucht: %.2f s\n", anzahl, Sekunden(start));
    Meldungsskript still;
    auto& db = *OffenerMandant().MandantDatenbank;

    // The sheet of 1200 for the year: every line read once, then the balance block.
    Kontoblattanfrage a;
    a.Konto = QStringLiteral("1200");
    a.Von = Variant(Date::fromYmd(2024, 1, 1));
    a.Bis = Variant(Date::fromYmd(2024, 12, 31));
    a.Sortierung = KontoblattStandardSortierung;
    start = Uhrzeit::now();
    Kontoblattabfrage q = KontoblattAbfrageBauen(a);
    dao::RecordsetPtr rs = db.OpenRecordset(q.SQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, q.Werte);
    rs->MoveLast();
    const long zeilen = rs->RecordCount();
    const Saldenblock block = SaldenblockBerechnen(KontoblattSummen(a, false));
    const double einzeln = Sekunden(start);
    Zeigen("Kontoblatt 1200 (Einzelbuchungen mit Saldenblock):", einzeln, 0.5,
           zeilen == e.BankZeilen && block.Umsatz == e.BankSoll - e.BankHaben);

    // Month sums of the same account.
    a.Monatssummen = true;
    a.Sortierung = KontoblattMonatsSortierung;
    start = Uhrzeit::now();
    q = KontoblattAbfrageBauen(a);
    rs = db.OpenRecordset(q.SQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, q.Werte);
    Currency summe;
    int monate = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++monate)
        summe += dao::BetragOderNull(rs->Fields(QStringLiteral("Sollbetrag")).Value());
    const double monatlich = Sekunden(start);
    Zeigen("Kontoblatt 1200 (Monatssummen):", monatlich, 0.3, monate == 12 && summe == e.BankSoll);

    // The income/expense chart over 1 000 accounts.
    start = Uhrzeit::now();
    const EAGrafikwerte w = EAGrafikBerechnen(2024, 0, QStringLiteral("Jahr 2024"), false, false);
    const auto tabellen = EAGrafiktabellen(w, true);
    const double grafik = Sekunden(start);
    Zeigen("Einnahmen-Ausgaben-Grafik (1 000 Konten):", grafik, 0.5,
           w.ErlösJahr == e.Erlöse && w.AufwandJahr == e.Aufwände && tabellen[0].Spalten() == 500);
    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
