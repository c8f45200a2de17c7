// The statement-line grid of the import window over 10 000 lines with the immediate check on:
// scrolling by a page and drawing both splits must take under 30 ms a page. Every page checks
// that the rows shown in the error colour are exactly the rows whose contra account does not
// exist. Run: build/bench/bench_kontoauszug_gitter (offscreen; target printed beside the
// figure; the machine is shared, so the figures are noisy).
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Benchmandant.h"
#include "import/fenster/ImportKontoauszug.h"
#include "import/kontoauszug/Importtabellendatei.h"
#include "platform/controls/TDBGrid.h"

namespace {

constexpr int kZeilen = 10000;

// Every third line names a contra account that does not exist.
bool Fehlerhaft(int zeile) { return zeile % 3 == 0; }

struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<ImportKontoauszug> fenster;
    QString fehler;

    Umgebung()
    {
        if (!BenchmandantÖffnen(dir.path())) {
            fehler = QStringLiteral("Mandant fehlt");
            return;
        }
        dao::Database& db = *OffenerMandant().MandantDatenbank;
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('6805', 'Telefon', 'A')"));
        fenster = std::make_unique<ImportKontoauszug>();
        fenster->resize(1200, 800);
        fenster->show();
        QApplication::processEvents();
        // The lines reach the window as a saved table of its layout, as the user loads one.
        Importtabelle t;
        t.SpaltenEinfügen(Importtabelle::AnzahlBuchungsspalten, 4);
        const char* titel[] = {"Buchungstag", "Verwendungszweck", "Name", "Betrag"};
        for (int s = 0; s < 4; ++s)
            t.Spalte(Importtabelle::AnzahlBuchungsspalten + s).Titel = QString::fromUtf8(titel[s]);
        for (int i = 1; i <= kZeilen; ++i) {
            const int z = t.ZeileAnhängen();
            const Date d = Date::fromYmd(2024, i % 12 + 1, i % 28 + 1);
            t.Setzen(z, Importtabelle::Datum, d);
            t.Setzen(z, Importtabelle::BelegNr, QString::number(i));
            t.Setzen(z, Importtabelle::GegKto, Fehlerhaft(i) ? QStringLiteral("9999") : QStringLiteral("6805"));
            t.Setzen(z, Importtabelle::Text, QStringLiteral("Telefonrechnung %1").arg(i));
            t.Setzen(z, Importtabelle::Soll, QStringLiteral("-%1,95").arg(i));
            t.Setzen(z, Importtabelle::Haben, Currency::fromUnits(i));
            t.Setzen(z, Importtabelle::AnzahlBuchungsspalten, d.toGerman());
            t.Setzen(z, Importtabelle::AnzahlBuchungsspalten + 1, QStringLiteral("Rechnung %1 Kundennummer 4711").arg(i));
            t.Setzen(z, Importtabelle::AnzahlBuchungsspalten + 2, QStringLiteral("Telekom Deutschland GmbH"));
            t.Setzen(z, Importtabelle::AnzahlBuchungsspalten + 3, QStringLiteral("-%1,95").arg(i));
        }
        QString f;
        if (!ImporttabelleSpeichern(t, fenster->Tabellendatei(), f)) {
            fehler = f;
            return;
        }
        fenster->TabelleEinlesen(false);
        if (fenster->Tabelle().Zeilenanzahl() != kZeilen || !fenster->Check1[4]->isChecked())
            fehler = QStringLiteral("Tabelle nicht geladen oder Sofortprüfung aus");
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The rows of split 0 on screen: each is drawn in the error colour exactly when its line is wrong.
bool SeiteRichtig(ImportKontoauszug& f, int& geprüft)
{
    TDBGrid* g = f.TDBGrid1->Split(0);
    const int oben = g->rowAt(0);
    const int unten = g->rowAt(g->viewport()->height() - 1);
    if (oben < 0)
        return false;
    for (int r = oben; r <= (unten < 0 ? g->ZeilenAnzahl() - 1 : unten); ++r) {
        const QColor c = g->model()->index(r, Importtabelle::Text).data(Qt::ForegroundRole).value<QColor>();
        if ((c == f.Fehlerfarbwert()) != Fehlerhaft(r + 1))
            return false;
        ++geprüft;
    }
    return true;
}

void SeiteBlättern(benchmark::State& state)
{
    Umgebung& u = umgebung();
    if (!u.fehler.isEmpty()) {
        state.SkipWithError(u.fehler.toStdString().c_str());
        return;
    }
    ImportKontoauszug& f = *u.fenster;
    TDBGrid* links = f.TDBGrid1->Split(0);
    TDBGrid* rechts = f.TDBGrid1->Split(1);
    QScrollBar* leiste = links->verticalScrollBar();
    int geprüft = 0;
    for (auto _ : state) {
        int ziel = leiste->value() + leiste->pageStep();
        if (ziel > leiste->maximum())
            ziel = 0;
        leiste->setValue(ziel);
        links->viewport()->repaint();
        rechts->viewport()->repaint();
        state.PauseTiming();
        if (rechts->verticalScrollBar()->value() != ziel || !SeiteRichtig(f, geprüft)) {
            state.SkipWithError("Seite falsch gezeichnet oder Splits nicht gemeinsam geblättert");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["Zeilen geprüft"] = geprüft;
    state.SetLabel("Ziel: unter 30 ms je Seite");
}

}  // namespace

BENCHMARK(SeiteBlättern)->Unit(benchmark::kMillisecond)->Iterations(200);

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
