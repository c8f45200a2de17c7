// The journal list of the list window over 100 000 bookings: opening the window (year 2024) and
// scrolling to the last row, the whole journal (free period over both years) with a scroll to its
// end, and a refresh from the filter bar. Each is checked against a count of the same rows by one
// statement (the baseline, timed as well); the figure is printed beside its target.
// Run: build/bench/bench_listenfenster [anzahl]
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "ui/clsGrid.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

bool alleOk = true;

void Zeigen(const char* name, double liste, double ziel, double basis, bool gleich)
{
    std::printf("%-52s %6.3f s  (Ziel: unter %.1f s)   Basis: %6.3f s   Zeilen wie die Basis: %s\n", name, liste, ziel, basis,
                gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && liste < ziel;
}

// The rows of the journal view in a date range (and with receipt numbers beginning with `beginn`).
long Basiszeilen(const QString& von, const QString& bis, const QString& beginn, double& sekunden)
{
    const auto start = Uhrzeit::now();
    QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"
                                 " WHERE Belegdatum >= #") + von + QStringLiteral("# AND Belegdatum < #") + bis + u'#';
    std::vector<Variant> werte;
    if (!beginn.isEmpty()) {
        sql += QStringLiteral(" AND Belegnummer LIKE ?");
        werte.emplace_back(beginn + u'*');
    }
    auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
    const long n = long(rs->Fields(0).Value().toDouble());
    sekunden = Sekunden(start);
    return n;
}

// Scrolls the grid to its end; true when the last row of the list is shown.
bool BisZumEnde(TDBGrid& g)
{
    g.scrollToBottom();
    QApplication::processEvents();
    const long letzte = g.ZeilenAnzahl() - 1;
    return letzte >= 0 && g.rowAt(g.viewport()->height() - 1) == letzte && !g.CellValue(0, letzte).isNull();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Buchungsgenerator g;
    g.Anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Programmstatus& p = Programm();
    Buchungserwartung erwartet;
    BuchungenErzeugen(*OffenerMandant().MandantDatenbank, *p.Arbeitsbereich, g, erwartet);
    std::printf("%d Buchungen geschrieben, davon %ld Zeilen im Jahr 2024\n", g.Anzahl, erwartet.Zeilen);

    Meldungsskript still;
    double basis = 0;
    {
        auto start = Uhrzeit::now();
        StammTabellen f;
        f.Daten(404);
        f.resize(1100, 700);
        f.show();
        QApplication::processEvents();
        const bool ende = BisZumEnde(*f.TDBGrid1);
        const double zeit = Sekunden(start);
        const long n = Basiszeilen(QStringLiteral("01-01-2024"), QStringLiteral("01-01-2025"), QString(), basis);
        Zeigen("Journal-Liste 2024 öffnen und bis zum Ende blättern:", zeit, 1.0, basis,
               ende && f.TDBGrid1->ZeilenAnzahl() == n && n == erwartet.Zeilen);

        // The whole journal: the free period from 2023 on.
        start = Uhrzeit::now();
        f.VonBisDatum[0]->SetValue(Variant(Date::fromYmd(2023, 1, 1)));
        f.Combo1[0]->setCurrentIndex(17);
        const bool ende2 = BisZumEnde(*f.TDBGrid1);
        const double zeit2 = Sekunden(start);
        const long alle = Basiszeilen(QStringLiteral("01-01-2023"), QStringLiteral("01-01-2025"), QString(), basis);
        Zeigen("Ganzes Journal (2023-2024) und bis zum Ende blättern:", zeit2, 1.0, basis, ende2 && f.TDBGrid1->ZeilenAnzahl() == alle);

        // The filter bar: receipt numbers beginning with 999.
        const int spalte = f.TDBGrid1->SpaltenIndex(QStringLiteral("Belegnummer"));
        start = Uhrzeit::now();
        f.TDBGrid1->FilterTextSetzen(spalte, QStringLiteral("999"));
        f.GridNeuSortSelekt->FilterGeaendert();
        QApplication::processEvents();
        const double zeit3 = Sekunden(start);
        const long gefiltert = Basiszeilen(QStringLiteral("01-01-2023"), QStringLiteral("01-01-2025"), QStringLiteral("999"), basis);
        Zeigen("Filterleiste (Belegnummer 999*):", zeit3, 0.5, basis, spalte >= 0 && f.TDBGrid1->ZeilenAnzahl() == gefiltert && gefiltert > 0);
        f.close();
    }
    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
