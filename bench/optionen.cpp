// The general options and the change of field lengths on the generator's client of 100 000
// bookings: the options window opened with 20 000 action-log rows, the booking-text length
// changed over its seven tables and the cost-centre key changed over its thirteen. Each step
// checks its own result; the figure is printed beside its target. The machine is shared, so
// timings are noisy.
// Run: build/bench/bench_optionen [buchungen]
#include <cstdio>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "Buchungsgenerator.h"
#include "admin/Feldlaengen.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

using benchzeit::Sekunden;
using benchzeit::Uhrzeit;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool gleich)
{
    std::printf("%-52s %7.3f s  (Ziel: unter %.2f s)   Ergebnis wie erwartet: %s\n", name, sekunden, ziel, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

double Zahl(dao::Database& db, const QString& sql)
{
    return db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot)->Value(0).toDouble();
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
    Programm().Programmverzeichnis = Programm().Datenverzeichnis;
    Programm().ReportVerzeichnis = Programm().Datenverzeichnis;
    Programm().DruckerVerzeichnis = Programm().Datenverzeichnis;
    OptionenLesen(900);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Buchungsgenerator g;
    g.Anzahl = anzahl;
    g.Kostenstellen = 20;
    Buchungserwartung e;
    BuchungenErzeugen(db, *Programm().Arbeitsbereich, g, e);
    {
        auto q = db.CreateQueryDef(QStringLiteral("INSERT INTO Aktionsprotokoll (Aktionsdatum, Aktion, Hinweis) VALUES (?, ?, ?)"));
        dao::Workspace& ws = *Programm().Arbeitsbereich;
        ws.BeginTrans();
        for (int i = 0; i < 20000; ++i)
            q->Execute({Variant(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)), Variant(QStringLiteral("Aktion %1").arg(i)),
                        Variant(QStringLiteral("Hinweis"))});
        ws.CommitTrans();
    }

    // The window with its five pages and the whole protocol.
    {
        auto start = Uhrzeit::now();
        OptionenAllgemeines w;
        const double s = Sekunden(start);
        Zeigen("Optionsfenster öffnen (20 000 Protokollzeilen)", s, 0.5, w.TDBGrid2->rowCount() == 20000);
    }

    Meldungsskript still({vbYes, vbOK, vbYes, vbOK});
    // The booking text over its seven tables.
    {
        const double zeilen = Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal"));
        auto start = Uhrzeit::now();
        const bool ok = StrukturÄndern(db, Strukturfeld::Buchungstext, 60);
        const double s = Sekunden(start);
        Zeigen("Buchungstext-Länge über sieben Tabellen", s, 10,
               ok && StrukturLänge(db, Strukturfeld::Buchungstext) == 60 && Zahl(db, QStringLiteral("SELECT COUNT(*) FROM Journal")) == zeilen);
    }
    // The cost-centre key over its thirteen tables.
    {
        const double summe = Zahl(db, QStringLiteral("SELECT SUM(Kostenstelle) FROM Journal"));
        auto start = Uhrzeit::now();
        const bool ok = StrukturÄndern(db, Strukturfeld::KostenstelleNumerisch, 4);
        const double s = Sekunden(start);
        Zeigen("Kostenstelle über dreizehn Tabellen", s, 15,
               ok && StrukturLänge(db, Strukturfeld::KostenstelleNumerisch) == 4 && summe > 0 &&
                   Zahl(db, QStringLiteral("SELECT SUM(Kostenstelle) FROM Journal")) == summe);
    }
    std::printf("(Zeitstempel der Tabellen beim Buchen: nicht gebaut, kein Vergleich)\n");
    return alleOk ? 0 : 1;
}
