// The GuV/Bilanz pages over 2 000 accounts with monthly values in two years and 200 report
// categories: the account listing with the previous year, the month overview and the categories.
// Each page is checked against the figures the generator worked out while it wrote the values and
// against one GROUP BY over the same rows (the baseline, timed as well); the figure is printed
// beside its target.
// Run: build/bench/bench_abschluss [konten]
#include <chrono>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "reports/statements/Abschluss.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, double basis, bool gleich)
{
    std::printf("%-34s %6.3f s  (Ziel: unter %.1f s)   Basis GROUP BY: %6.3f s   Ergebnis wie erwartet: %s\n", name, sekunden, ziel,
                basis, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

// The values of account i in year y and fiscal month m, in whole cents.
Currency Soll(int i, int y, int m)
{
    return Currency::fromRaw(int64_t((i * 7 + m * 13 + y) % 500) * 10000 + int64_t(i % 100) * 100);
}
Currency Haben(int i, int y, int m)
{
    return Currency::fromRaw(int64_t((i * 11 + m * 5 + y) % 400) * 10000 + int64_t((i * 3) % 100) * 100);
}

struct Erwartung {
    std::map<int, Currency> GuVJahr;            // year → Σ over the G accounts of credit minus debit
    std::array<Currency, 13> GuVMonat{};        // 2024 by fiscal month
    Currency Kategorien;                        // 2024: Σ GE categories (credit − debit) − Σ GA categories (debit − credit)
};

// Accounts: i % 4 gives GE, GA, BA, BP; every tenth balance-dependent ("S"). Categories: 200, "GE"
// and "GA" in turn, each with ten G accounts.
Erwartung Schreiben(int anzahl)
{
    Erwartung e;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::Transaktion t(ArbeitsbereichHolen());
    QStringList felder{QStringLiteral("KontoNr"), QStringLiteral("Buchungsjahr")};
    for (int16_t m = 1; m <= 12; ++m)
        felder << MonatSollFeld(m) << MonatHabenFeld(m);
    const QString werteSql = QStringLiteral("INSERT INTO Kontenwerte (%1) VALUES (%2)")
                                 .arg(felder.join(QStringLiteral(", ")), QStringList(felder.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    std::vector<int> gKonten;
    for (int i = 0; i < anzahl; ++i) {
        const QString nr = QString::number(10000 + i);
        const bool g = i % 4 < 2;
        const QString art = g ? QStringLiteral("G") : QStringLiteral("B");
        const QString seite = i % 10 == 9 ? QStringLiteral("S") : (i % 4 == 0 || i % 4 == 3) ? (g ? QStringLiteral("E") : QStringLiteral("P"))
                                                                                                 : QStringLiteral("A");
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Auswertungsart, Auswertungsseite) VALUES (?, ?, ?, ?, ?)"),
                   dao::dbFailOnError, {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(g ? QStringLiteral("E") : QStringLiteral("B")),
                                        Variant(art), Variant(seite)});
        if (g)
            gKonten.push_back(i);
        for (int y : {2023, 2024}) {
            std::vector<Variant> werte{Variant(nr), Variant(int16_t(y))};
            for (int m = 1; m <= 12; ++m) {
                werte.push_back(Variant(Soll(i, y, m)));
                werte.push_back(Variant(Haben(i, y, m)));
                if (g) {
                    e.GuVJahr[y] += Haben(i, y, m) - Soll(i, y, m);
                    if (y == 2024)
                        e.GuVMonat[size_t(m)] += Haben(i, y, m) - Soll(i, y, m);
                }
            }
            db.Execute(werteSql, dao::dbFailOnError, werte);
        }
    }
    for (int k = 0; k < 200; ++k) {
        const bool erlös = k % 2 == 0;
        db.Execute(QStringLiteral("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"), dao::dbFailOnError,
                   {Variant(QStringLiteral("Kategorie %1").arg(k)), Variant(erlös ? QStringLiteral("GE") : QStringLiteral("GA")), Variant(int32_t(k))});
        dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT MAX(LfdNr) FROM KategorienDefinition"), dao::RecordsetTyp::Snapshot);
        const Variant nr = rs->Value(0);
        for (int j = 0; j < 10; ++j) {
            const int i = gKonten[size_t((k * 10 + j) % int(gKonten.size()))];
            db.Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"), dao::dbFailOnError,
                       {nr, Variant(QString::number(10000 + i))});
            for (int m = 1; m <= 12; ++m)
                e.Kategorien += Haben(i, 2024, m) - Soll(i, 2024, m);   // a GA category counts debit minus credit, subtracted
        }
    }
    t.Commit();
    return e;
}

// The baseline: credit minus debit of the G accounts of a year in one GROUP BY.
std::pair<double, std::map<int, Currency>> Basis()
{
    const auto start = Uhrzeit::now();
    QStringList s, h;
    for (int16_t m = 1; m <= 12; ++m) {
        s << MonatSollNullSQL(m);
        h << MonatHabenNullSQL(m);
    }
    dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
        QStringLiteral("SELECT Buchungsjahr, SUM(%1) - SUM(%2) FROM Kontenwerte INNER JOIN Konten ON Kontenwerte.KontoNr = Konten.KontoNr"
                       " WHERE Auswertungsart = 'G' GROUP BY Buchungsjahr")
            .arg(h.join(QStringLiteral(" + ")), s.join(QStringLiteral(" + "))),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    std::map<int, Currency> summen;
    for (; !rs->Eof(); rs->MoveNext())
        summen[rs->Value(0).toInt16()] = Betrag(rs->Value(1));
    return {Sekunden(start), summen};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 2000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    auto start = Uhrzeit::now();
    const Erwartung e = Schreiben(anzahl);
    std::printf("%d Konten mit Werten in zwei Jahren und 200 Kategorien geschrieben: %.2f s\n", anzahl, Sekunden(start));

    const auto [basiszeit, basis] = Basis();
    const bool basisOk = basis.count(2023) && basis.count(2024) && basis.at(2023) == e.GuVJahr.at(2023) && basis.at(2024) == e.GuVJahr.at(2024);
    std::printf("%-34s %6.3f s   Summen wie erwartet: %s\n", "Basis GROUP BY:", basiszeit, basisOk ? "ja" : "NEIN");
    alleOk = alleOk && basisOk;

    Meldungsskript still;
    Auswertungsoptionen o;
    o.IstGuV = true;
    o.Jahr = 2024;
    o.Check1[size_t(Abschlussoption::MitVorjahreswerten)] = true;

    Kontenauflistung k;
    start = Uhrzeit::now();
    KontenauflistungBerechnen(o, k);
    const double auflistung = Sekunden(start);
    Zeigen("Konten-Auflistung mit Vorjahr:", auflistung, 0.3, basiszeit,
           k.Ergebnis.Jahr == e.GuVJahr.at(2024) && k.Ergebnis.Vorjahr == e.GuVJahr.at(2023) && k.Auflistung.Count(1) > anzahl / 2 - 10);

    Monatsübersicht m;
    start = Uhrzeit::now();
    MonatsübersichtBerechnen(o, m);
    const double übersicht = Sekunden(start);
    bool monateOk = m.Tabelle.Value(13, 3).toCurrency() == e.GuVJahr.at(2024);
    for (int mo = 1; mo <= 12; ++mo)
        monateOk = monateOk && m.Tabelle.Value(mo, 3).toCurrency() == e.GuVMonat[size_t(mo)];
    Zeigen("Schnellübersicht:", übersicht, 0.3, basiszeit, monateOk);

    Kategorienauswertung c;
    start = Uhrzeit::now();
    KategorienBerechnen(o, c);
    const double kategorien = Sekunden(start);
    Zeigen("Kategorien:", kategorien, 0.2, basiszeit, c.Ergebnis.Jahr == e.Kategorien && c.Kategorien.Count(1) == 200);

    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
