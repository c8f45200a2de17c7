// Booking entry on a large journal: 1 000 new bookings started and saved (placeholder, check, row,
// posting and receipt circle, each save in its own transaction) on a journal of 100 000 bookings,
// and record moves with balances inside a month of 5 000 bookings. Checks its own results: every
// saved booking is posted once (the account values grow by exactly the saved amounts), no
// placeholder is left, and the balance shown before the month's last booking equals the sum of
// the month's rows read straight from the journal. Prints the medians beside the targets.
// Run: build/bench/bench_buchungsmaske [bestand]   (default 100 000)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "booking/Betraege.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Salden.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

double Millisekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double, std::milli>(Uhrzeit::now() - seit).count();
}

// Processor time of this thread: on a machine shared with other work it varies far less than the
// wall clock, which also waits for the disk and the processor.
double Rechenzeit()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

Currency Wert(dao::Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
    return rs->Eof() || rs->Value(0).isNullOrEmpty() ? Currency() : rs->Value(0).toCurrency();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bestand = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int imMai = 5000;
    const int speicherungen = 1000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    for (const char* k : {"1000", "1200", "4400", "8400", "1776"})
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, 'Konto', 'B')"),
                   dao::dbFailOnError, {Variant(QString::fromUtf8(k))});
    MonatssperrenLaden();
    OffenerMandant().Beleghochzählen = true;
    OffenerMandant().Belegkreislauf = 0;

    // The journal: `imMai` bookings in May, the others in the other months.
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> monat(1, 11), tag(1, 28), konto(0, 3), cent(100, 1000000);
    const char* konten[] = {"1000", "1200", "4400", "8400"};
    {
        auto einfügen = db.CreateQueryDef(QStringLiteral(
            "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag, EA, "
            "Splittbuchung, Korrekturbuchung, Neubuchung) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, False, False, False)"));
        Programm().Arbeitsbereich->BeginTrans();
        for (int i = 1; i <= bestand; ++i) {
            int m = monat(gen);
            if (m >= 5)
                ++m;
            if (i <= imMai)
                m = 5;
            const int a = konto(gen);
            const int g = (a + 1 + konto(gen) % 3) % 4;
            const Currency betrag = Currency::fromRaw(int64_t(cent(gen)) * 100);
            einfügen->Execute({Variant(int32_t(i)), Variant(Date::fromYmd(2024, m, tag(gen))),
                               Variant(QStringLiteral("%1").arg(i % 100000, 5, 10, QLatin1Char('0'))),
                               Variant(QString::fromUtf8(konten[a])), Variant(QString::fromUtf8(konten[g])), Variant(betrag),
                               Variant(betrag), Variant(i % 3 == 0)});
        }
        Programm().Arbeitsbereich->CommitTrans();
    }

    // 1 000 saves.
    Meldungsskript still;
    const Prüfkontext kontext = PrüfkontextLesen();
    const Currency vorher = Wert(db, QStringLiteral("SELECT Monat05Soll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024"));
    std::vector<double> zeiten, rechenzeiten;
    int fehler = 0;
    for (int i = 0; i < speicherungen; ++i) {
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        if (!b.NeuBeginnen(bestand, e, z)) {
            ++fehler;
            continue;
        }
        e.Belegdatum = Variant(Date::fromYmd(2024, 5, 20));
        e.Konto = {QStringLiteral("1200"), QStringLiteral("8400"), QStringLiteral("1776")};
        e.KontoText = e.Konto;
        e.Buchungstext = QStringLiteral("Verkauf");
        e.UStProzent = Variant(Currency::fromUnits(19));
        e.Brutto = Variant(Currency::fromUnits(119));
        BetraegeBerechnen(e, 0);
        const auto start = Uhrzeit::now();
        const double rechenStart = Rechenzeit();
        if (!b.Speichern(e, z, kontext).Angenommen)
            ++fehler;
        zeiten.push_back(Millisekunden(start));
        rechenzeiten.push_back(Rechenzeit() - rechenStart);
    }
    const Currency nachher = Wert(db, QStringLiteral("SELECT Monat05Soll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024"));
    const Currency erwartet = Currency::fromUnits(119) * speicherungen;
    const long platzhalter = Wert(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE Neubuchung")).wholeUnits();
    if (fehler || nachher - vorher != erwartet || platzhalter != 0) {
        std::fprintf(stderr, "FEHLER: %d Speicherungen misslungen, Kontenwert +%s statt +%s, %ld Platzhalter\n", fehler,
                     qPrintable((nachher - vorher).toPlainString()), qPrintable(erwartet.toPlainString()), platzhalter);
        return 1;
    }
    std::printf("Speichern einer Buchung bei %d Buchungen: Median %.2f ms (Ziel: unter 20 ms), Rechenzeit %.2f ms\n", bestand,
                Median(zeiten), Median(rechenzeiten));

    // Record moves with balances in May (view mode), the month's last booking included.
    std::vector<int32_t> mai;
    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal WHERE Belegdatum >= #05-01-2024# AND "
                                                  "Belegdatum < #06-01-2024# ORDER BY Belegdatum, Belegnummer, LfdNr"),
                                   dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            mai.push_back(rs->Value(0).toLong());
    }
    std::vector<double> bewegungen;
    std::uniform_int_distribution<size_t> wahl(0, mai.size() - 1);
    for (int i = 0; i < 200; ++i) {
        const int32_t nr = i == 0 ? mai.back() : mai[wahl(gen)];
        const auto start = Uhrzeit::now();
        const Buchungsentwurf e = EntwurfLaden(nr);
        const Buchungsbetragsanzeige a = BuchungsbetraegeBerechnen(e);
        const auto salden = KontenSaldenBerechnen(e, {});
        bewegungen.push_back(Millisekunden(start));
        (void)a;
        (void)salden;
    }
    // Check: the balance before the month's last booking, against the rows of the journal.
    const Buchungsentwurf letzte = EntwurfLaden(mai.back());
    const auto salden = KontenSaldenBerechnen(letzte, {});
    Currency summe;
    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT LfdNr, EA, Ausgangskonto, Gegenkonto, Brutto, Netto FROM Journal "
                                                  "WHERE Belegdatum >= #05-01-2024# AND Belegdatum < #06-01-2024#"),
                                   dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            if (rs->Value(0).toLong() == letzte.LfdNr)
                continue;
            const bool ea = rs->Value(1).toBool();
            if (rs->Value(2).toString() == letzte.Konto[0])
                summe += ea ? -rs->Value(4).toCurrency() : rs->Value(4).toCurrency();
            else if (rs->Value(3).toString() == letzte.Konto[0])
                summe += ea ? rs->Value(5).toCurrency() : -rs->Value(5).toCurrency();
        }
    }
    const Currency vormonate = Wert(db, QStringLiteral("SELECT Monat01Soll - Monat01Haben + Monat02Soll - Monat02Haben + "
                                                       "Monat03Soll - Monat03Haben + Monat04Soll - Monat04Haben + ABSoll - ABHaben "
                                                       "FROM Kontenwerte WHERE Buchungsjahr = 2024 AND KontoNr = '")
                                                    + letzte.Konto[0] + u'\'');
    if (salden[0].Vorher != summe + vormonate) {
        std::fprintf(stderr, "FEHLER: Saldo vor der letzten Buchung %s, aus dem Journal %s\n",
                     qPrintable(salden[0].Vorher.toPlainString()), qPrintable((summe + vormonate).toPlainString()));
        return 1;
    }
    std::printf("Datensatzwechsel mit Salden in einem Monat mit %zu Buchungen: Median %.2f ms, längster %.2f ms (Ziel: unter 20 ms)\n",
                mai.size(), Median(bewegungen), *std::max_element(bewegungen.begin(), bewegungen.end()));
    return 0;
}
