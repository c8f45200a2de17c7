// The currencies over generated books of 100 000 bookings: the rate check in 20 currencies, the
// change of the main currency (10 % split bookings, three currencies) with the re-posting, and the
// values of a year on 50 cost centres for the revaluation. Prints each time beside its target and
// whether the result is what the books hold. Timings on a shared machine are noisy.
// Run: build/bench/bench_waehrung [anzahl]
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Programmstatus.h"
#include "currency/Hauptwaehrungswechsel.h"
#include "currency/Kostenstellenumrechnung.h"
#include "currency/Kurstabelle.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

double Sekunden(Uhrzeit::time_point seit) { return std::chrono::duration<double>(Uhrzeit::now() - seit).count(); }

void Kurs(dao::Database& db, const QString& w, double kurs, const QString& h)
{
    db.Execute(QStringLiteral("INSERT INTO Wechselkurse (Einheit, Währung, Kurs, Hauptwährung, Von, Nachkommastellen) "
                              "VALUES (1, ?, ?, ?, #01-01-2020#, 2)"),
               dao::dbFailOnError, {Variant(w), Variant(kurs), Variant(h)});
}

bool Ergebnis(const char* name, double sekunden, double ziel, bool richtig)
{
    std::printf("%-45s %8.2f s (Ziel < %.0f s)  %s\n", name, sekunden, ziel, richtig ? "Ergebnis richtig" : "ERGEBNIS FALSCH");
    return richtig;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool alles = true;
    QTemporaryDir dir;   // one folder, a client of its own for each part
    int16_t nummer = 0;

    // 1. The rate check in 20 currencies.
    {
        if (!BenchmandantÖffnen(dir.path(), ++nummer))
            return 1;
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        Buchungserwartung e;
        BuchungenErzeugen(db, ArbeitsbereichHolen(), Buchungsgenerator{anzahl}, e);
        db.Execute(QStringLiteral("UPDATE Journal SET Währung = 'W' & (LfdNr MOD 20)"), dao::dbFailOnError);
        for (int i = 0; i < 20; ++i)
            Kurs(db, QStringLiteral("W%1").arg(i), 1.0 + i / 10.0, QStringLiteral("USD"));
        Kurstabelle k;
        k.KurstabelleLaden(db, QStringLiteral("EUR"));
        const auto start = Uhrzeit::now();
        const Kursprüfung p = KursePrüfen(db, k, QStringLiteral("USD"), QStringLiteral("EUR"));
        const long paare = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Belegdatum, Währung FROM Journal)"))
                               ->Value(0)
                               .toLong();
        alles &= Ergebnis("Kursprüfung, 20 Währungen", Sekunden(start), 1, p.Bestanden && p.Paare == paare);
        MandantSchließen();
    }
    // 2. The change of the main currency with three currencies and the re-posting.
    {
        if (!BenchmandantÖffnen(dir.path(), ++nummer))
            return 1;
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        Buchungserwartung e;
        BuchungenErzeugen(db, ArbeitsbereichHolen(), Buchungsgenerator{anzahl}, e);
        db.Execute(QStringLiteral("UPDATE Journal SET Währung = IIF(LfdNr MOD 3 = 0, 'EUR', IIF(LfdNr MOD 3 = 1, 'USD', 'CHF')), "
                                  "Währungkurs = 1, Währungseinheit = 1"),
                   dao::dbFailOnError);
        Kurs(db, QStringLiteral("USD"), 0.9, QStringLiteral("EUR"));
        Kurs(db, QStringLiteral("CHF"), 1.1, QStringLiteral("USD"));
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('9999', 'Rundung', 'B')"));
        Kurstabelle k;
        k.KurstabelleLaden(db, QStringLiteral("EUR"));
        Meldungsskript antworten({vbYes, vbNo, vbNo, vbNo, vbNo, vbOK});
        Währungswechsel w;
        w.Neu = QStringLiteral("USD");
        w.NeueStellen = 2;
        w.Rundungskonto = QStringLiteral("9999");
        const auto start = Uhrzeit::now();
        const Währungswechselergebnis r = HauptwährungUmstellen(k, w);
        const bool richtig = r.Umgestellt && r.Neuverbucht && r.Buchungen == anzahl && OffenerMandant().AktuelleHauptwährung == QLatin1String("USD");
        alles &= Ergebnis("Hauptwährungswechsel mit Neuverbuchung", Sekunden(start), 60, richtig);
        MandantSchließen();
    }
    // 3. The values of a year on 50 cost centres.
    {
        if (!BenchmandantÖffnen(dir.path(), ++nummer))
            return 1;
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        Buchungserwartung e;
        Buchungsgenerator g{anzahl};
        g.Kostenstellen = 50;
        BuchungenErzeugen(db, ArbeitsbereichHolen(), g, e);
        const auto start = Uhrzeit::now();
        const Umbewertungswerte u = UmbewertungswerteLesen(db, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31));
        const double zeit = Sekunden(start);
        // Every booking and line of 2024 carries a cost centre: the cells sum to the debit minus
        // credit movement of the contra accounts and lines, which the same rows give in one sum.
        Currency summe;
        for (const auto& zeile : u.Werte)
            for (Currency c : zeile)
                summe += c;
        const Currency erwartet =
            db.OpenRecordset(QStringLiteral("SELECT SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0)) - "
                                            "IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto))) FROM Journal LEFT JOIN "
                                            "Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE Belegdatum >= #01-01-2024# "
                                            "AND Belegdatum <= #12-31-2024#"))
                ->Value(0)
                .toCurrency();
        alles &= Ergebnis("Werte berechnen, 50 Kostenstellen", zeit, 2, u.Kostenstellen.size() == 50 && summe == erwartet);
        MandantSchließen();
    }
    return alles ? 0 : 1;
}
