// The closing assistant over the generator's 100 000 bookings with 2 000 carried accounts: filling
// its carry-forward table, a run without the year archive (locking the year, month locks,
// carry-forward, raise), the copy of a whole delivered chart into an empty client, and a word
// search over a chart of 5 000 rows. Every step checks its result against what was written or a
// plain count over the same rows; the figure is printed beside its target. The machine is
// shared, so timings are noisy.
// Run: build/bench/bench_jahresabschlussassistent [buchungen]
#include <cstdio>
#include <random>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "Buchungsgenerator.h"
#include "core/Kontenwerte.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"
#include "yearend/Abschlusslauf.h"
#include "yearend/Kontenplaene.h"
#include "yearend/Saldentabelle.h"

namespace {

using benchzeit::Sekunden;
using benchzeit::Uhrzeit;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool gleich)
{
    std::printf("%-52s %7.3f s  (Ziel: unter %.2f s)   Ergebnis wie erwartet: %s\n", name, sekunden, ziel, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

long Zahl(dao::Database& db, const QString& sql)
{
    return long(db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly)->Value(0).toLong());
}

Currency Spaltensumme(const ArrayObjekt& t, int spalte)
{
    Currency s;
    for (int z = t.LowerBound(1); z <= t.UpperBound(1); ++z)
        s += dao::BetragOderNull(t.Value(z, spalte));
    return s;
}

// Σ (ABSoll − ABHaben) of a year.
Currency Anfangssumme(dao::Database& db, int16_t jahr)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT ABSoll, ABHaben FROM Kontenwerte WHERE Buchungsjahr = ?"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
    Currency s;
    for (; !rs->Eof(); rs->MoveNext())
        s += dao::BetragOderNull(rs->Value(0)) - dao::BetragOderNull(rs->Value(1));
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    Buchungserwartung e;
    const Generatormandant mandant = GeneratormandantÖffnen(dir.path(), Buchungsgenerator{anzahl}, e);
    if (!mandant.Datenbank)
        return 1;
    Meldungsskript still;
    dao::Database& db = *mandant.Datenbank;
    auto start = Uhrzeit::now();
    // 1 800 further carried accounts with values of 2024, so that 2 000 are carried.
    {
        std::mt19937_64 zufall(4711);
        std::uniform_int_distribution<int64_t> betrag(-5'000'000, 5'000'000);
        ArbeitsbereichHolen().BeginTrans();
        for (int k = 0; k < 1800; ++k) {
            const QString nr = QString::number(5000 + k);
            db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Saldierung) VALUES (?, ?, 'B', True)"),
                       dao::dbFailOnError, {Variant(nr), Variant(QStringLiteral("Bestand ") + nr)});
            db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ABSoll, Monat06Soll, Monat09Haben) VALUES (?, 2024, ?, ?, ?)"),
                       dao::dbFailOnError,
                       {Variant(nr), Variant(Currency::fromRaw(std::abs(betrag(zufall)))), Variant(Currency::fromRaw(std::abs(betrag(zufall)))),
                        Variant(Currency::fromRaw(std::abs(betrag(zufall))))});
        }
        ArbeitsbereichHolen().CommitTrans();
    }
    BuchungsReorganisation(false, false);
    KontenwerteAbgleichen(2024);
    std::printf("%d Buchungen geschrieben und 2024 verbucht: %.2f s\n", anzahl, mandant.Schreibzeit + Sekunden(start));

    // Filling the table, against a plain count of the carried accounts of 2024.
    const long getragen = Zahl(db, QStringLiteral("SELECT Count(*) FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Konten.Saldierung = True AND Kontenwerte.Buchungsjahr = 2024"));
    ArrayObjekt t;
    start = Uhrzeit::now();
    SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2024);
    Zeigen("Saldentabelle füllen (2 000 Konten):", Sekunden(start), 0.3, t.Count(1) == getragen && getragen == 2000);

    // A run without the year archive: locking, month locks, carry-forward and raise.
    const Currency tabellensumme = Spaltensumme(t, Saldenspalte::ABNeu);
    const long offen = Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE Year(Belegdatum) = 2024"));
    Abschlussoptionen o;
    o.GDPdU = false;
    Abschlussdienste d;
    d.Bestätigen = [](const QString&, const QString&) { return true; };
    Abschlusslaufergebnis r;
    {
        Meldungsskript ok({vbOK});
        start = Uhrzeit::now();
        r = AbschlussDurchführen(o, t, d);
    }
    const double lauf = Sekunden(start);
    const bool raised = r.Erhöht && OffenerMandant().AktuellesBuchungsjahr == 2025;
    Zeigen("Lauf ohne Archiv (Festschreibung, Sperren, Vortrag):", lauf, 3,
           raised && r.Festgeschrieben == offen && Anfangssumme(db, 2025) == tabellensumme
               && Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE Year(Belegdatum) = 2024 AND StapelNr = -1")) == offen);

    // The copy of a whole delivered chart into an empty client.
    MandantSchließen();
    if (!BenchmandantÖffnen(dir.path(), 2))
        return 1;
    dao::Database& leer = *OffenerMandant().MandantDatenbank;
    const QString lieferdatei = QStringLiteral(QZ_KONTENPLANDATEI);
    const Kontenplandatei lieferung = KontenplandateiÖffnen(lieferdatei);
    const QString plan = lieferung.Kontenplan(1);
    const long planzeilen = plan.isEmpty() ? -1 : KontenplanLesen(lieferung, plan, {}).Count(1);
    start = Uhrzeit::now();
    const Kontenkopie k = plan.isEmpty() ? Kontenkopie{} : KontenKopieren(lieferung, plan, {}, false);
    Zeigen("Kopie eines ganzen Kontenplans:", Sekunden(start), 0.5,
           planzeilen > 100 && k.Importiert == planzeilen && Zahl(leer, QStringLiteral("SELECT Count(*) FROM Konten")) == planzeilen
               && Zahl(leer, QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024")) == planzeilen);

    // A word search over a chart of 5 000 rows; the expected rows are counted here.
    const QString quelle = dir.filePath(QStringLiteral("gross.csv"));
    long erwartet = 0;
    {
        QFile f(quelle);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray text("# Großer Plan\nKontoNr;Bezeichnung;Auswertungstext;Kontoart\n");
        const char* wörter[] = {"Bank", "Kasse", "Post", "Miete", "Porto"};
        for (int i = 0; i < 5000; ++i) {
            const char* w = wörter[i % 5];
            const bool passt = (i % 5 == 0 || i % 5 == 2) && i % 3 == 0;   // (Bank or Post) and Giro
            erwartet += passt;
            text += QByteArray::number(100000 + i) + ';' + w + " Konto " + QByteArray::number(i) + ';'
                    + (i % 3 == 0 ? "Girokonto" : "Sonstiges") + ";B\n";
        }
        f.write(text);
    }
    KontenplandateiErzeugen({quelle}, dir.filePath(QStringLiteral("gross.MDB")));
    const Kontenplandatei gross = KontenplandateiÖffnen(dir.filePath(QStringLiteral("gross.MDB")));
    const Kontenplanbedingung b = SuchbedingungBilden(QStringLiteral("Bank oder Post Giro"));
    start = Uhrzeit::now();
    const ArrayObjekt treffer = KontenplanLesen(gross, QStringLiteral("Großer Plan"), b);
    Zeigen("Wortsuche über 5 000 Kontenplanzeilen:", Sekunden(start), 0.05, treffer.Count(1) == erwartet && erwartet > 0);

    std::printf("%s\n", alleOk ? "Alle Ziele erreicht." : "Nicht alle Ziele erreicht (Zeiten auf geteilter Maschine schwanken).");
    return 0;
}
