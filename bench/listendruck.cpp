// The print command of the journal list over 100 000 bookings: the whole journal (both years)
// printed to PDF through the print dialog, the list's variables, the print job and the program's
// report engine must take under 10 seconds. The same print against the recording job (with the
// names the project uses, its field definitions counted rather than written down) shows the share
// of the list and the print job without layout and PDF, for the first print and after it. Each
// run checks that every row of the list reached the output, against a count of the same rows by
// one statement.
// Run: build/bench/bench_listendruck [anzahl]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Meldungen.h"
#include "reports/Reportauswahl.h"
#include "reports/listen/fenster/StammTabellen.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// The recording job, but the field definitions are counted instead of written down: for a journal
// of this size they are millions of lines of text, which would measure the recording rather than
// the list and the print job.
class Zählaufzeichnung : public Reportaufzeichnung {
public:
    long Felder = 0;
    QSet<QString> Namen;   // every name defined
    int DefineFieldExt(const QString& name, const QString&, int32_t) override
    {
        ++Felder;
        Namen.insert(name);
        return 0;
    }
};

long Basiszeilen()
{
    auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
        QStringLiteral("SELECT COUNT(*) AS n FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    return long(rs->Fields(0).Value().toDouble());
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
    p.ReportVerzeichnis = p.Datenverzeichnis + QStringLiteral("Report/");
    QDir().mkpath(p.ReportVerzeichnis);
    Buchungserwartung erwartet;
    BuchungenErzeugen(*OffenerMandant().MandantDatenbank, *p.Arbeitsbereich, g, erwartet);
    const long basis = Basiszeilen();
    std::printf("%d Buchungen geschrieben, %ld Zeilen im ganzen Journal\n", g.Anzahl, basis);

    Meldungsskript still;
    ReportfensterInstallieren();
    // The print dialog chooses the list's project and a PDF file.
    DruckdialogSetzen([](Druckdialogzustand& z) {
        z.Abbruch = z.Einträge.isEmpty();
        z.Knopf = 1;
        z.Auswahl = 0;
        z.Eintrag = z.Einträge.value(0);
        z.Ausgabeoption = 3;
        z.Format = 0;
        z.Exportdatei = QStringLiteral("Journal.pdf");
    });

    StammTabellen f;
    f.Daten(404);
    f.resize(1100, 700);
    f.show();
    QApplication::processEvents();
    f.VonBisDatum[0]->SetValue(Variant(Date::fromYmd(2023, 1, 1)));
    f.Combo1[0]->setCurrentIndex(17);
    QApplication::processEvents();
    const long zeilen = f.TDBGrid1->ZeilenAnzahl();

    Reportprojekt projekt;
    projekt.Kopf = {QStringLiteral("Journal\t\tSeite «Seite»")};
    projekt.Spalten = {{QStringLiteral("Journal.LfdNr"), QStringLiteral("Nr."), 20, 1, QString(), QString()},
                       {QStringLiteral("Belegdatum"), QStringLiteral("Datum"), 25, 0, QString(), QString()},
                       {QStringLiteral("Journal.Buchungstext"), QStringLiteral("Text"), 90, 0, QString(), QString()},
                       {QStringLiteral("Brutto"), QStringLiteral("Betrag"), 30, 1, QStringLiteral("#,##0.00"), QString()}};
    ProjektSchreiben(p.ReportVerzeichnis + f.Zustand().Reportname + QStringLiteral("1.LST"), projekt);

    bool alleOk = zeilen == basis;

    // The list's and the print job's share: the recording job, once before the print with the engine
    // (the first print of the list) and once after it.
    auto anteil = [&](const char* name) {
        auto aufzeichnung = std::make_unique<Zählaufzeichnung>();
        Zählaufzeichnung* job = aufzeichnung.get();
        // The job uses the names the project shows, as the engine does.
        job->AlleNamenBenutzt = false;
        job->BenutzteNamen = projekt.BenutzteNamen();
        auto vorher = DruckjobSetzen(std::move(aufzeichnung));
        const auto start = Uhrzeit::now();
        f.ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        const double zeit = Sekunden(start);
        // Every row printed with the fields of the project's columns; before the rows the job
        // defines every field of the list once.
        const long gedruckt = job->Anzahl(QStringLiteral("PrintFields"));
        const long jeZeile = long(projekt.Spalten.size());
        const bool richtig = gedruckt == zeilen && job->Felder == gedruckt * jeZeile + long(job->Namen.size());
        std::printf("%-52s %6.3f s  (Anteil der Liste und des Druckjobs)   %ld Zeilen zu %ld Feldern: %s\n", name, zeit, gedruckt, jeZeile,
                    richtig ? "ja" : "NEIN");
        alleOk = alleOk && richtig;
        DruckjobSetzen(std::move(vorher));
    };
    anteil("Journal-Liste drucken, Aufzeichnung (erster Druck):");
    // The whole print with the program's engine into a PDF file.
    {
        auto m = std::make_unique<Reportmaschine>();
        Reportmaschine* maschine = m.get();
        auto vorher = DruckjobSetzen(std::move(m));
        const auto start = Uhrzeit::now();
        f.ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        const double zeit = Sekunden(start);
        const QString pdf = p.Datenverzeichnis + QStringLiteral("Journal.pdf");
        // Every row, each with its number and its booking text (the generator writes a text to
        // every booking).
        const auto& gedruckt = maschine->Dokument().Zeilen;
        const bool gefüllt = std::all_of(gedruckt.begin(), gedruckt.end(),
                                         [](const QStringList& z) { return z.size() == 4 && !z[0].isEmpty() && !z[2].isEmpty(); });
        const bool richtig = long(gedruckt.size()) == zeilen && gefüllt && QFile(pdf).size() > 0;
        std::printf("%-52s %6.3f s  (Ziel: unter 10 s)   %zu Seiten, alle Zeilen: %s\n", "Journal-Liste drucken, PDF:", zeit,
                    maschine->Dokument().Seiten.size(), richtig ? "ja" : "NEIN");
        alleOk = alleOk && richtig && zeit < 10;
        DruckjobSetzen(std::move(vorher));
    }
    anteil("Journal-Liste drucken, Aufzeichnung (danach):");
    f.close();
    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    MandantSchließen();
    return alleOk ? 0 : 1;
}
