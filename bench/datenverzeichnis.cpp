// The data directory and the safety copies: the search for client files in a tree of 50 000 files
// in 5 000 folders (target: under 2 s), and the restore of the generator's client of 100 000
// bookings from a ZIP safety copy, reopening included (target: under 10 s). Each step checks its
// own result; the figure is printed beside its target. The machine is shared, so timings are noisy.
// Run: build/bench/bench_datenverzeichnis [buchungen]
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "Buchungsgenerator.h"
#include "admin/Datenlaufwerk.h"
#include "admin/Sicherheitskopien.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "platform/ui/Meldungen.h"

namespace {

using benchzeit::Median;
using benchzeit::Sekunden;
using benchzeit::Uhrzeit;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool gleich)
{
    std::printf("%-58s %7.3f s  (Ziel: unter %.2f s)   Ergebnis wie erwartet: %s\n", name, sekunden, ziel, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

// 50 folders of 99 sub-folders each (5 000 folders with the root), ten files in each: every
// seventh folder holds one client file among them. Returns the number of client files.
int BaumAnlegen(const QString& wurzel)
{
    int mandanten = 0, ordner = 0;
    auto füllen = [&](const QString& o) {
        QDir().mkpath(o);
        const bool mitMandant = ordner++ % 7 == 0;
        for (int i = 0; i < 10; ++i) {
            const QString name = (mitMandant && i == 0) ? MandantDateinameBilden(ordner % 1000)
                                                        : QStringLiteral("Beleg%1.pdf").arg(i);
            QFile f(o + u'/' + name);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
        mandanten += mitMandant ? 1 : 0;
    };
    füllen(wurzel);
    for (int a = 0; a < 50; ++a) {
        const QString oben = wurzel + QStringLiteral("/Jahr%1").arg(a);
        füllen(oben);
        for (int b = 0; b < 99 && ordner < 5000; ++b)
            füllen(oben + QStringLiteral("/Kunde%1").arg(b));
    }
    return mandanten;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Meldungsskript still;   // no box may block the run
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;

    // The search.
    {
        QTemporaryDir baum;
        const int erwartet = BaumAnlegen(baum.path() + QStringLiteral("/daten"));
        std::vector<double> zeiten;
        bool gleich = true;
        for (int lauf = 0; lauf < 3; ++lauf) {
            Mandantensuche suche;
            const auto t = Uhrzeit::now();
            const int n = suche.Suchen(baum.path());
            FundeSortieren(suche.Ergebnis, FundOrdner, false);
            zeiten.push_back(Sekunden(t));
            gleich = gleich && n == erwartet && int(suche.Ergebnis.size()) == erwartet && !suche.Angehalten();
        }
        std::printf("(%d Mandanten-Dateien im Baum)\n", erwartet);
        Zeigen("Suche: 50 000 Dateien in 5 000 Ordnern (Median von 3)", Median(zeiten), 2.0, gleich);
    }

    // The restore.
    {
        QTemporaryDir dir;
        if (!BenchmandantÖffnen(dir.path()))
            return 1;
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        Buchungsgenerator g;
        g.Anzahl = anzahl;
        Buchungserwartung e;
        BuchungenErzeugen(db, *Programm().Arbeitsbereich, g, e);
        auto zeilen = [] {
            return OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Journal"), dao::RecordsetTyp::Snapshot)
                ->Value(0)
                .toLong();
        };
        const long vorher = zeilen();
        const QString pfad = Programm().Datenverzeichnis + OffenerMandant().MandantDateiname;
        MandantSchließen();
        const bool kopie = SicherheitskopieErstellen(pfad, 0, Date::fromYmd(2025, 3, 1)) == 0;
        OffenerMandant().AktuellerMandant = -1;
        bool offen = false;
        MandantÖffnen(1, offen, false);
        // A state after the copy, which the restore must discard.
        OffenerMandant().MandantDatenbank->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr <= 1000"));
        const long danach = zeilen();

        const auto t = Uhrzeit::now();
        const bool ok = MandantZurücksetzen(QStringLiteral("QZBU001_20250301.BAK"), false);
        const double s = Sekunden(t);
        const bool gleich = kopie && offen && ok && OffenerMandant().MandantDatenbank && OffenerMandant().AktuellerMandant == 1 &&
                            danach == vorher - 1000 && zeilen() == vorher && vorher >= anzahl;
        std::printf("(%ld Buchungszeilen, nach dem Zurücksetzen %ld)\n", vorher, OffenerMandant().MandantDatenbank ? zeilen() : -1L);
        Zeigen("Zurücksetzen aus ZIP-Kopie mit Wiederöffnen", s, 10.0, gleich);
        MandantSchließen();
    }
    return alleOk ? 0 : 1;
}
