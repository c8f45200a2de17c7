// The booking table on one account with 100 000 bookings of the year: opening the window (rows,
// balances, first activation), saving a new row (check, write, post in one transaction), and
// search and replace over 10 000 found bookings. Each measurement checks its own result: the
// table holds every booking and its last balance is the opening balance plus what was written;
// the saved rows are in Journal and their amounts in Kontenwerte; every replaced booking carries
// the new text. Prints the medians beside the targets.
// Run: build/bench/bench_buchungstabelle [bestand]   (default 100 000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "booking/SuchenErsetzen.h"
#include "booking/Tabellenzeile.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Wall time since seit in milliseconds, with fractions kept, so waiting for the disk counts
// towards every figure printed below.
double Millisekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double, std::milli>(Uhrzeit::now() - seit).count();
}

// Reads one month column of Kontenwerte for an account in 2024. The column name is pasted into the
// statement because a parameter can only stand for a value, so feld must be a real column name. A
// missing row or an empty field counts as zero, which lets the caller compare before and after
// without first creating a row.
Currency Monatssumme(dao::Database& db, const char* konto, const char* feld)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ") + QString::fromUtf8(feld)
                                   + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = 2024"),
                               dao::RecordsetTyp::Snapshot, 0, {Variant(QString::fromUtf8(konto))});
    return rs->Eof() || rs->Value(0).isNullOrEmpty() ? Currency() : rs->Value(0).toCurrency();
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, which picks its platform plugin in the
    // constructor; the windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bestand = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Programmstatus& p = Programm();
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1200', 'Bank', 'B')"));
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('8400', 'Erlöse', 'E')"));
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('4400', 'Aufwand', 'A')"));
    // This opening balance of 5000 on the debit side is the same figure that erwartet starts from
    // below; change both together.
    db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ABSoll) VALUES ('1200', 2024, 5000)"));
    MonatssperrenLaden();
    OffenerMandant().AktuellerZeitraum = 0;
    Optionen().BuchungUStSeitePrüfen = false;
    // The window further down is built without being given an account, while its check expects the
    // rows and the balance of 1200.
    EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), QStringLiteral("1200"));

    // Every booking touches 1200, as outgoing or as contra account, on either side.
    std::mt19937 gen(4711);
    // The fixed seed gives the same bookings on every run. Days stop at 28 so that each month
    // drawn has the day, February included. The amounts are in cents, from 1.00 to 10 000.00.
    std::uniform_int_distribution<int> monat(1, 12), tag(1, 28), art(0, 3), cent(100, 1000000);
    // Running closing balance of 1200, kept in step with each inserted booking as the reference
    // for the loaded table.
    Currency erwartet = Currency::fromUnits(5000);
    {
        auto einfügen = db.CreateQueryDef(QStringLiteral(
            "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag, EA, "
            "Buchungstext, Splittbuchung, Korrekturbuchung, Neubuchung, Währung) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 'Bench', "
            "False, False, False, 'EUR')"));
        // One transaction around the whole fill, so that the disk is not asked to commit for every
        // single booking.
        p.Arbeitsbereich->BeginTrans();
        for (int i = 1; i <= bestand; ++i) {
            // The draw decides side and direction together. 0 is outgoing without EA and adds the
            // amount, 1 is outgoing with EA and subtracts it, 2 is contra without EA and subtracts
            // it, 3 is contra with EA and adds it.
            const int a = art(gen);
            const bool ausgang = a < 2, ea = a % 2 == 1;
            // The raw value counts ten-thousandths, hence the factor 100 on cents: 12 345 cents
            // become raw 1 234 500, which is 123.45.
            const Currency betrag = Currency::fromRaw(int64_t(cent(gen)) * 100);
            // Debit of 1200: outgoing without EA, or contra with EA.
            erwartet += (ausgang != ea) ? betrag : -betrag;
            // LfdNr runs from 1 to bestand without gaps, which the search and replace part relies
            // on. The Belegnummer is padded to five digits and wraps, so booking 42 gets 00042 and
            // booking 100 000 gets 00000. The draws in the braces run from left to right, so month
            // comes before day on every compiler.
            einfügen->Execute({Variant(int32_t(i)), Variant(Date::fromYmd(2024, monat(gen), tag(gen))),
                               Variant(QStringLiteral("%1").arg(i % 100000, 5, 10, QLatin1Char('0'))),
                               Variant(ausgang ? QStringLiteral("1200") : QStringLiteral("4400")),
                               Variant(ausgang ? QStringLiteral("8400") : QStringLiteral("1200")), Variant(betrag), Variant(betrag),
                               Variant(ea)});
        }
        p.Arbeitsbereich->CommitTrans();
    }
    Meldungsskript still;

    // 1. Opening the window.
    std::vector<double> öffnen;
    for (int lauf = 0; lauf < 5; ++lauf) {
        // The clock starts before the constructor, so building, showing and the first round of
        // events all count as opening. The checks come after the time has been taken.
        const auto start = Uhrzeit::now();
        auto f = std::make_unique<BuchungsTabelle>();
        f->resize(1300, 700);
        f->show();
        QApplication::processEvents();
        öffnen.push_back(Millisekunden(start));
        // The dates are random, but the balance after the last row does not depend on the order of
        // the rows, so it can be compared with the plain sum from the fill.
        if (f->Inhalt.Anzahl() != bestand || f->Inhalt.Bestand(bestand) != erwartet) {
            std::fprintf(stderr, "FEHLER: %d Zeilen (erwartet %d), letzter Bestand %s (erwartet %s)\n", f->Inhalt.Anzahl(), bestand,
                         qPrintable(f->Inhalt.Bestand(bestand).toPlainString()), qPrintable(erwartet.toPlainString()));
            return 1;
        }
        f->close();
    }
    std::printf("Öffnen der Buchungstabelle mit %d Buchungen des Finanzkontos: Median %.1f ms, längstes %.1f ms (Ziel: unter 1000 ms)\n",
                bestand, Median(öffnen), *std::max_element(öffnen.begin(), öffnen.end()));
    // Flushed so that the figure is already visible while the next part runs, even when the output
    // goes to a pipe.
    std::fflush(stdout);

    // The engine's part of it: the statement read into the rows with their balances.
    std::vector<double> laden;
    for (int lauf = 0; lauf < 3; ++lauf) {
        Tabelleninhalt t;
        // Set before the clock starts, because the call below takes its date limits from
        // OffenerMandant.
        ZeitraumSetzen(0);
        const auto start = Uhrzeit::now();
        BuchungstabelleLaden(t, QStringLiteral("1200"), OffenerMandant().ZeitraumVon, OffenerMandant().ZeitraumBis, true);
        laden.push_back(Millisekunden(start));
        if (t.Anzahl() != bestand || t.Bestand(bestand) != erwartet) {
            std::fprintf(stderr, "FEHLER: die Tabelle hält %d Zeilen (erwartet %d)\n", t.Anzahl(), bestand);
            return 1;
        }
    }
    std::printf("  davon Abfrage, Zeilen und Bestände: Median %.1f ms\n", Median(laden));
    std::fflush(stdout);

    // 2. Saving new rows.
    Tabelleninhalt t;
    // Period 5 goes with the May dates of the new rows and with the column Monat05Soll that is
    // compared afterwards.
    ZeitraumSetzen(5);
    BuchungstabelleLaden(t, QStringLiteral("1200"), OffenerMandant().ZeitraumVon, OffenerMandant().ZeitraumBis, true);
    // Taken before the first save, so the check measures only what the saves add.
    const Currency sollVorher = Monatssumme(db, "1200", "Monat05Soll");
    constexpr int zeilen = 100;
    std::vector<double> speichern;
    for (int i = 0; i < zeilen; ++i) {
        const int r = t.Zeilen.AppendRow();
        // The days run from 1 to 28 and start again, so i = 27 gives 28 May and i = 28 gives 1
        // May. With 1200 as outgoing account and EA false each row is a debit of 1200, which is
        // why the Soll column must grow.
        Buchungsgitterzeile z{{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 5, 1 + i % 28))},
                              {QStringLiteral("Belegnummer"), Variant(QStringLiteral("T%1").arg(i))},
                              {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                              {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("8400"))},
                              {QStringLiteral("Brutto"), Variant(Currency::fromUnits(10))},
                              {QStringLiteral("Netto"), Variant(Currency::fromUnits(10))},
                              {QStringLiteral("EA"), Variant(false)},
                              {QStringLiteral("Splittbuchung"), Variant(false)},
                              {QStringLiteral("Währung"), Variant(QStringLiteral("EUR"))},
                              {QStringLiteral("BuchungText"), Variant(QStringLiteral("Neu"))}};
        TabellenzeileSchreiben(t, r, z);
        Tabellenzeilenbearbeitung b;
        b.NeuBeginnen();
        // Only the save is timed; filling the row and beginning the new entry are done by now.
        const auto start = Uhrzeit::now();
        if (!b.Speichern(t, r, Variant()).Angenommen) {
            std::fprintf(stderr, "FEHLER: Zeile %d nicht gespeichert\n", i);
            return 1;
        }
        speichern.push_back(Millisekunden(start));
    }
    auto neu = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'Neu'"), dao::RecordsetTyp::Snapshot);
    // The text Neu tells these rows from the fill, which carries Bench. 100 rows of 10 must raise
    // the month's debit by exactly 1000.
    if (neu->Value(0).toLong() != zeilen || Monatssumme(db, "1200", "Monat05Soll") != sollVorher + Currency::fromUnits(10 * zeilen)) {
        std::fprintf(stderr, "FEHLER: gespeicherte Zeilen oder Kontenwerte stimmen nicht\n");
        return 1;
    }
    std::printf("Speichern einer neuen Zeile (Prüfung, Journal, Verbuchung in einer Transaktion): Median %.2f ms, längstes %.2f ms "
                "(Ziel: unter 20 ms)\n",
                Median(speichern), *std::max_element(speichern.begin(), speichern.end()));

    // 3. Search and replace over 10 000 found bookings.
    const int gefunden = std::min(bestand, 10000);
    // A Dynaset, because the replacement writes through this list; a snapshot could only be read.
    // With a smaller stock the list shrinks to what exists.
    auto liste = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr <= ? ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset,
                                  0, {Variant(int32_t(gefunden))});
    std::vector<int32_t> nrn;
    for (int i = 1; i <= gefunden; ++i)
        nrn.push_back(i);
    auto felder = ErsetzungstabelleAufbauen(*liste);
    for (auto& f : felder)
        if (f.Feld == QLatin1String("Buchungstext"))
            f.Neu = QStringLiteral("Ersetzt");
    const auto start = Uhrzeit::now();
    const Ersetzungsergebnis e = SuchenErsetzenAusführen(*liste, nrn, felder, false);
    const double dauer = Millisekunden(start);
    // Counted over the whole Journal, so a booking changed outside the found ones would show up as
    // well as one left out.
    auto ersetzt = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'Ersetzt'"),
                                    dao::RecordsetTyp::Snapshot);
    if (e.Geändert != gefunden || ersetzt->Value(0).toLong() != gefunden) {
        std::fprintf(stderr, "FEHLER: %ld von %d Buchungen ersetzt\n", e.Geändert, gefunden);
        return 1;
    }
    // A single pass, so there is no median; 5000 ms over 10 000 bookings would print as 0.50 ms
    // each.
    std::printf("Suchen und Ersetzen über %d gefundene Buchungen: %.0f ms, %.2f ms je Buchung (gemessen, ohne Ziel)\n", gefunden, dauer,
                dauer / gefunden);
    return 0;
}
