// The F5 lookup list of the journal with split lines (kind 101) over 100 000 bookings: it must
// open in under one second, every keystroke in its filter row must re-query in under 300 ms, and
// choosing a row must put the caller's recordset on it in under 200 ms, wherever the row stands.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Waehrung.h"
#include "platform/controls/TDBGrid.h"
#include "ui/SuchlisteF5.h"

namespace {

// Row counts, the booking searched for and the expected filter result all derive from this number.
constexpr int Buchungen = 100000;
// Every 50th booking is split in two: 2 000 bookings give 4 000 lines.
constexpr int Splittzeilen = 2 * (Buchungen / 50);
// The left join keeps bookings without split lines as one row and repeats a split booking once per
// line. The same text opens the caller's recordset and feeds the list, so both hold the same rows.
const QString Abfrage =
    QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");

// A client database made by the program's schema code: every 50th booking split over two lines.
struct Mandant {
    QTemporaryDir dir;
    dao::DatabasePtr db;
    Mandant()
    {
        Programm().LokalesVerzeichnis = dir.path() + QLatin1Char('/');
        Programm().GlobalesVerzeichnis = dir.path() + QLatin1Char('/');
        ZahlenformateSetzen();
        Optionen().MaximalZeilenSuchlisten = 15;
        db = ArbeitsbereichHolen().CreateDatabase(dir.filePath(QStringLiteral("QZBU001.MDB")));
        // Journal and Splittbuchungen are filled below; Filtervorlagen and Konten exist but stay
        // empty.
        for (const char* t : {"Journal", "Splittbuchungen", "Filtervorlagen", "Konten"})
            TabelleErzeugen(TabellenNummer(QString::fromLatin1(t)), *db);
        ArbeitsbereichHolen().BeginTrans();
        for (int i = 1; i <= Buchungen; ++i) {
            const bool split = i % 50 == 0;
            // Dates run through 365 days from 1 January 2024 and start over, and document numbers
            // repeat after 10 000 bookings. Raw amounts have four decimals: booking 100 has 119.00
            // gross and 100.00 net.
            db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Buchungstext, Ausgangskonto, Gegenkonto, Brutto, "
                                       "Netto, EA, Splittbuchung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        dao::dbFailOnError,
                        {Variant(int32_t(i)), Variant(Date::fromYmd(2024, 1, 1).addDays(i % 365)), Variant(QString::number(i % 10000)),
                         Variant(QStringLiteral("Buchung %1").arg(i)), Variant(QStringLiteral("1200")), Variant(QStringLiteral("8400")),
                         Variant(Currency::fromRaw(int64_t(i) * 11900)), Variant(Currency::fromRaw(int64_t(i) * 10000)), Variant(i % 3 == 0),
                         Variant(split)});
            if (split)
                for (int z = 1; z <= 2; ++z)
                    db->Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, Haben, Buchungstext) "
                                               "VALUES (?, ?, ?, ?, ?, ?)"),
                                dao::dbFailOnError,
                                {Variant(int32_t(i)), Variant(int16_t(z)), Variant(QStringLiteral("4650")),
                                 Variant(Currency::fromRaw(z == 1 ? 100000 : 0)), Variant(Currency::fromRaw(z == 2 ? 100000 : 0)),
                                 Variant(QStringLiteral("Zeile %1").arg(z))});
        }
        ArbeitsbereichHolen().CommitTrans();
        OffenerMandant().MandantDatenbank = db;
    }
};

// Created by the first benchmark that asks and kept until the program ends, so the 100 000
// bookings are written once.
Mandant& mandant()
{
    static Mandant m;
    return m;
}

// 100 000 bookings less the 2 000 split ones, plus their 4 000 lines: 102 000 rows.
constexpr long ListenZeilen = Buchungen - Buchungen / 50 + Splittzeilen;

// Runs the event loop until the filter row has the focus, which marks the end of the first
// activation. After 20 rounds it gives up without an error, so a list that never gets there cannot
// hang the run; the callers' own checks have to notice.
void warten(SuchlisteF5& liste)
{
    for (int i = 0; i < 20 && !liste.TDBGrid1->FilterBarHatFokus(); ++i)
        QApplication::processEvents();
}

// Shows the list and lets its first activation run, as a press of F5 does.
void BM_F5ListeOeffnen(benchmark::State& state)
{
    Mandant& m = mandant();
    for (auto _ : state) {
        state.PauseTiming();
        // Opened while the clock is paused, because the caller's recordset already exists when F5
        // is pressed.
        auto rufer = m.db->OpenRecordset(Abfrage, dao::RecordsetTyp::Dynaset);
        state.ResumeTiming();
        SuchlisteF5 liste;
        liste.SuchArt(rufer, QStringLiteral("Journal.LfdNr"), Abfrage, QFont(), Variant(), QString(), QString(), QString(), 101);
        liste.show();
        warten(liste);
        // The recordset and the grid are counted separately, since the grid could show fewer rows
        // than the query returned.
        if (!liste.Liste() || liste.Liste()->RecordCount() != ListenZeilen || liste.TDBGrid1->ZeilenAnzahl() != ListenZeilen)
            state.SkipWithError("the list does not show every booking and split line");
        state.PauseTiming();
        // The list is ended without a choice and its bookmark fetched, in the order used
        // throughout this program; neither call counts towards opening.
        liste.AuswahlBeenden(false);
        liste.SuchBookmark();
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 1000;
}
BENCHMARK(BM_F5ListeOeffnen)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the filter row of the text column: the list is queried again.
void BM_F5Filtertaste(benchmark::State& state)
{
    // A single list serves all iterations, because each keystroke builds on the filter text left
    // by the one before.
    Mandant& m = mandant();
    auto rufer = m.db->OpenRecordset(Abfrage, dao::RecordsetTyp::Dynaset);
    SuchlisteF5 liste;
    liste.SuchArt(rufer, QStringLiteral("Journal.LfdNr"), Abfrage, QFont(), Variant(), QString(), QString(), QString(), 101);
    liste.show();
    warten(liste);
    // The name is qualified because both joined tables have a Buchungstext column.
    const int spalte = liste.TDBGrid1->SpaltenIndex(QStringLiteral("Journal.Buchungstext"));
    // The column is chosen before the focus moves to the filter row, so that the typed characters
    // land in its filter cell.
    liste.TDBGrid1->SetCol(spalte);
    liste.TDBGrid1->SetFilterBarFokus(true);
    const QString text = QStringLiteral("Buchung 9999");
    // The rows the whole text matches: the bookings whose text begins with it, split ones per line.
    long erwartet = 0;
    // Counted from the numbering rule, without the database. Bookings 9999 and 99990 to 99999
    // match, and none of them is a multiple of 50, so 11 rows are expected.
    for (int i = 1; i <= Buchungen; ++i)
        if (QStringLiteral("Buchung %1").arg(i).startsWith(text))
            erwartet += i % 50 == 0 ? 2 : 1;
    int n = 0;
    for (auto _ : state) {
        // Each iteration types the next of the twelve characters; the 24 iterations enter the text
        // twice.
        const QChar c = text.at(n % text.size());
        // At the first character the filter is emptied, untimed, so that the second pass does not
        // append to a complete text.
        if (n % text.size() == 0) {
            state.PauseTiming();
            liste.TDBGrid1->FilterTextSetzen(spalte, QString());
            state.ResumeTiming();
        }
        ++n;
        // A new query shows as a different recordset object. Holding the old pointer also keeps
        // that object alive, so a new one cannot appear at the same address and be taken for it.
        const dao::RecordsetPtr vorher = liste.Liste();
        // Looked up anew for each keystroke, so the events go wherever the focus is by then.
        QWidget* ziel = QApplication::focusWidget();
        // The key code is 0; the character travels in the event's text alone.
        QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent los(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(ziel, &druck);
        QApplication::sendEvent(ziel, &los);
        // sendEvent returns once the widget has handled the key, but the query may follow from the
        // event loop. The wait ends as soon as the recordset changes, or after 20 rounds.
        for (int i = 0; i < 20 && liste.Liste() == vorher; ++i)
            QApplication::processEvents();
        if (liste.Liste() == vorher)
            state.SkipWithError("the keystroke did not query the list again");
        // n has already been advanced, so a remainder of 0 now means that the whole text has been
        // typed, at 12 and at 24. In between the filter holds a shorter text that matches more
        // rows.
        if (n % text.size() == 0 && liste.Liste()->RecordCount() != erwartet)
            state.SkipWithError("the filtered list has the wrong rows");
    }
    state.counters["Ziel_ms"] = 300;
    liste.AuswahlBeenden(false);
    liste.SuchBookmark();
}
BENCHMARK(BM_F5Filtertaste)->Unit(benchmark::kMillisecond)->Iterations(24);

// Choosing a row near the end of the list (Enter): the caller's recordset is put on the booking
// of the chosen row.
void BM_F5AuswahlAmEnde(benchmark::State& state)
{
    Mandant& m = mandant();
    // Booking 99 993 is not split, so exactly one row of the list carries it.
    const int32_t gesucht = Buchungen - 7;
    for (auto _ : state) {
        state.PauseTiming();
        auto rufer = m.db->OpenRecordset(Abfrage, dao::RecordsetTyp::Dynaset);
        SuchlisteF5 liste;
        liste.SuchArt(rufer, QStringLiteral("Journal.LfdNr"), Abfrage, QFont(), Variant(), QString(), QString(), QString(), 101);
        liste.show();
        warten(liste);
        // The search moves a clone and leaves the list's own current record alone. In DAO a clone
        // shares its bookmarks with the original, so the one found here is valid for the grid.
        dao::RecordsetPtr klon = liste.Liste()->Clone();
        // Searches backwards from the end because the booking is expected there: with rows in
        // booking order, only eight follow it, six single ones and the two lines of booking 100
        // 000. Running past the first row means it is missing.
        for (klon->MoveLast(); !klon->Bof() && klon->Value(QStringLiteral("Journal.LfdNr")).toLong() != gesucht;)
            klon->MovePrevious();
        if (klon->Bof() || !liste.TDBGrid1->SetBookmark(klon->Bookmark()))
            state.SkipWithError("the booking is not in the list");
        // Puts the caller at the far end, so that reaching the booking afterwards can only be the
        // work of the list and spans nearly all rows.
        rufer->MoveFirst();
        state.ResumeTiming();
        // True takes over the marked row and moves the caller's recordset, where the other
        // benchmarks pass false.
        liste.AuswahlBeenden(true);
        state.PauseTiming();
        const QByteArray marke = liste.SuchBookmark();
        // Besides the booking number the position is checked. In booking order the row has the
        // zero-based position 101 991, just above the limit of 101 990.
        if (marke.isEmpty() || rufer->Value(QStringLiteral("Journal.LfdNr")).toLong() != gesucht
            || rufer->AbsolutePosition() < ListenZeilen - 10)
            state.SkipWithError("the caller's recordset is not on the chosen booking");
        state.ResumeTiming();
    }
    state.counters["Ziel_ms"] = 200;
}
BENCHMARK(BM_F5AuswahlAmEnde)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
