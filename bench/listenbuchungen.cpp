// The list commands that change bookings, over generated books: posting 1 000 due recurring
// bookings of the proposal list in one run, and taking back a batch of 10 000 bookings (posting
// out, history, split lines, rows) in one run. Each run checks what it left in the books; each
// baseline does the plain writes of the same rows by statement and checks its own count. The
// figure is printed beside its target.
// Run: build/bench/bench_listenbuchungen [anzahl]
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/listen/Listenbuchungen.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

bool alleOk = true;

void Zeigen(const char* name, double zeit, double ziel, double basis, bool richtig)
{
    std::printf("%-52s %6.3f s  (Ziel: unter %.1f s)   Basis: %6.3f s   Ergebnis geprüft: %s\n", name, zeit, ziel, basis,
                richtig ? "ja" : "NEIN");
    alleOk = alleOk && richtig && zeit < ziel;
}

dao::Database& db()
{
    return *OffenerMandant().MandantDatenbank;
}

long Anzahl(const QString& sql)
{
    auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    return rs->Eof() ? -1 : long(rs->Value(0).toDouble());
}

// 100 recurring templates, each due on the 15th of the fiscal months 1 … 10: 1 000 due dates.
void VorlagenAnlegen()
{
    dao::Transaktion t(ArbeitsbereichHolen());
    for (int nr = 1; nr <= 100; ++nr) {
        db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Dauerbuchung, Brutto, Netto, UStBetrag, UStProzent, UStKonto, EA, "
                                    "Ausgangskonto, Gegenkonto, SplittvorlageAlsProzent, Rechenart, Buchungstext) "
                                    "VALUES (?, True, 119, 100, 19, 19, '1776', False, ?, ?, False, 'B', 'Dauer {Monat} {Jahr}')"),
                     dao::dbFailOnError, {Variant(int16_t(nr)), Variant(GeneratorKonto(nr)), Variant(GeneratorKonto(200 + nr % 100))});
        for (int monat = 1; monat <= 10; ++monat)
            db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag, Status) VALUES (?, ?, 15, False)"),
                         dao::dbFailOnError, {Variant(int16_t(nr)), Variant(int16_t(monat))});
    }
    t.Commit();
}

// The baseline of a posting run: the same number of Journal rows written by plain statements in
// one transaction (no numbers drawn, no posting), rolled back.
double BasisEinfügen(long anzahl, bool& richtig)
{
    const auto start = Uhrzeit::now();
    dao::Transaktion t(ArbeitsbereichHolen());
    const long vorher = Anzahl(QStringLiteral("SELECT Count(*) FROM Journal"));
    for (long i = 0; i < anzahl; ++i)
        db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Buchungstext, Brutto, Netto, EA, Splittbuchung) "
                                    "VALUES (?, #01-15-2024#, 'Basis', 119, 100, False, False)"),
                     dao::dbFailOnError, {Variant(int32_t(900000000 + i))});
    richtig = Anzahl(QStringLiteral("SELECT Count(*) FROM Journal")) == vorher + anzahl;
    t.Rollback();
    return Sekunden(start);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Buchungsgenerator g;
    g.Anzahl = argc > 1 ? std::atoi(argv[1]) : 30000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Buchungserwartung erwartet;
    BuchungenErzeugen(db(), *Programm().Arbeitsbereich, g, erwartet);
    {
        Meldungsskript s({vbNo});   // no check of the split lines
        BuchungsReorganisation(false, false);
    }
    std::printf("%d Buchungen geschrieben und verbucht\n", g.Anzahl);
    VorlagenAnlegen();

    // 1. Posting the 1 000 due recurring bookings.
    {
        Listenzustand z;
        z.Listenart = 802;
        z.Jahr = 2024;
        z.Listenname = QStringLiteral("Dauerbuchungen");
        ListeOptionen o;
        o.StartBelegNr = QStringLiteral("D0001");
        Listenergebnis e;
        {
            Meldungsskript still;
            AuswertungBerechnen(z, o, e);
        }
        Vorschlagslauf l;
        l.Listenart = 802;
        l.Vorschläge = e.Buchungsvorschläge;
        l.Zeilen = long(l.Vorschläge.size());
        l.Startbelegnummer = QStringLiteral("D0001");
        l.Fenstertitel = QStringLiteral("Dauerbuchungen 2024");
        const long vorher = Anzahl(QStringLiteral("SELECT Count(*) FROM Journal"));
        Meldungsskript s({vbYes, vbOK});
        const auto start = Uhrzeit::now();
        const Vorschlagsergebnis r = VorschlägeBuchen(l);
        const double zeit = Sekunden(start);
        const bool richtig = l.Vorschläge.size() == 1000 && r.Ok && r.Erzeugt == 1000
                             && Anzahl(QStringLiteral("SELECT Count(*) FROM Journal")) == vorher + 1000
                             && Anzahl(QStringLiteral("SELECT Count(*) FROM Dauerbuchungen WHERE Status = False")) == 0
                             && r.HöchsteBelegnummer == QStringLiteral("D1000");
        bool basisRichtig = false;
        const double basis = BasisEinfügen(1000, basisRichtig);
        Zeigen("1 000 fällige Dauerbuchungen in einem Lauf buchen:", zeit, 2.0, basis, richtig && basisRichtig);
    }

    // 2. Taking back a batch of 10 000 bookings.
    {
        db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 5 WHERE LfdNr <= 10000"), dao::dbFailOnError);
        Stapelauftrag a;
        a.Abschluss = false;
        a.Fenstertitel = QStringLiteral("Stapelbuchungen");
        {
            auto rs = db().OpenRecordset(QStringLiteral("SELECT Journal.LfdNr FROM Journal LEFT JOIN Splittbuchungen ON "
                                                        "Journal.LfdNr = Splittbuchungen.LfdNr WHERE StapelNr = 5"),
                                         dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            for (; !rs->Eof(); rs->MoveNext())
                a.LfdNr.push_back(int32_t(rs->Value(0).toLong()));
        }
        const long vorher = Anzahl(QStringLiteral("SELECT Count(*) FROM Journal"));
        Meldungsskript s({vbYes, vbOK});
        const auto start = Uhrzeit::now();
        const Stapelergebnis r = StapelBearbeiten(a);
        const double zeit = Sekunden(start);
        bool richtig = r.Ok && r.Bearbeitet == 10000 && Anzahl(QStringLiteral("SELECT Count(*) FROM Journal")) == vorher - 10000
                       && Anzahl(QStringLiteral("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr <= 10000")) == 0;

        // The account values equal what the reorganisation builds from the journal left.
        auto werte = [] {
            QStringList t;
            auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr"),
                                         dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            for (; !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i)
                    t << (rs->Value(i).isNullOrEmpty() ? QStringLiteral("0") : rs->Value(i).toString());
            return t;
        };
        const QStringList nachher = werte();
        {
            Meldungsskript still({vbNo});
            BuchungsReorganisation(false, false);
        }
        richtig = richtig && nachher == werte();

        // Baseline: the rows of the batch deleted by one statement, rolled back.
        const auto basisStart = Uhrzeit::now();
        db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 6 WHERE LfdNr > 10000 AND LfdNr <= 20000"), dao::dbFailOnError);
        bool basisRichtig = false;
        {
            dao::Transaktion t(ArbeitsbereichHolen());
            db().Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE StapelNr = 6)"),
                         dao::dbFailOnError);
            db().Execute(QStringLiteral("DELETE FROM Journal WHERE StapelNr = 6"), dao::dbFailOnError);
            basisRichtig = db().RecordsAffected() == 10000;
            t.Rollback();
        }
        const double basis = Sekunden(basisStart);
        Zeigen("Stapel von 10 000 Buchungen zurücknehmen:", zeit, 5.0, basis, richtig && basisRichtig);
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
