// The booking check window's prints: the report print of a page against the recording job
// (report kind, project kind, the check's variables, the print-again loop), page 1 through its
// delivered project into a PDF, and the table print of page 2 into a PDF.
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "BuchungsPruefungTestHilfe.h"
#include "PdfBild.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/Standardreports.h"
#include "ui/GridAllgemein.h"

namespace {

// Reads the literal's bytes as UTF-8, so umlauts in expected captions and file masks compare
// correctly. The `u' '` passed to section() further down is a char16_t literal and has nothing to
// do with this function.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Runs a print without screen or printer. SetUp exchanges the print job for a recorder and the
// print dialog for a scripted one; a test queues its answers, triggers the tool button and then
// reads the recorded calls through Variable() or the recorder itself. The two report-to-PDF tests
// exchange the job a second time, for the real report engine.
class BuchungsPruefungDruck : public PruefungsfensterUmgebung {
protected:
    void SetUp() override
    {
        PruefungsfensterUmgebung::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure())
            return;
        // The parameters outlive a single test; resetting them keeps one test's report kind from
        // satisfying the checks of the next.
        DruckParameter() = Druckparameter{};
        ASSERT_GE(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 4);
        auto f = std::make_unique<Reportaufzeichnung>();
        // The raw pointer is taken before ownership moves into the print job. It is valid only
        // while the recorder stays installed.
        fake = f.get();
        jobVorher = DruckjobSetzen(std::move(f));
        // The handler captures `this`, so it must be removed again in TearDown. With no answer
        // queued it cancels, which ends the print-again loop instead of letting it run on.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& z) {
            gesehen << z.Rahmentitel;
            einträge = z.Einträge;
            if (antworten.empty()) {
                z.Abbruch = true;
                return;
            }
            // Each dialog uses up one answer. With {2, 0} the first dialog returns button 2
            // without cancelling and the second one cancels.
            const int knopf = antworten.front();
            antworten.erase(antworten.begin());
            z.Abbruch = knopf == 0;
            z.Knopf = knopf;
            z.Auswahl = 0;
            // value(0) gives an empty entry when the list is empty, where an index access would be
            // out of range.
            z.Eintrag = z.Einträge.value(0);
            z.Ausgabeoption = ausgabe;
            z.Exportdatei = exportdatei;
            z.Format = 0;
        });
    }

    void TearDown() override
    {
        // The previous dialog and job go back before the base class tears down, so nothing
        // installed still refers to this fixture.
        DruckdialogSetzen(std::move(dialogVorher));
        DruckjobSetzen(std::move(jobVorher));
        ReportausgabeSetzen({});
        PruefungsfensterUmgebung::TearDown();
    }

    // The value of the first definition of a variable ("<fehlt>" when none) and its type.
    QString Variable(const QString& name, QString* typ = nullptr) const
    {
        // The closing '=' belongs to the search text: without it, a search for Monatsname1 would
        // also match Monatsname14.
        const QString anfang = QStringLiteral("DefineVariableExt ") + name + QLatin1Char('=');
        for (const QString& z : fake->Aufrufe)
            if (z.startsWith(anfang)) {
                // The type stands in brackets at the end, and searching from the back lets the
                // value itself contain " [". For "DefineVariableExt Allgemeines.AusgabeJahr= 2024
                // [8000000]" the value is " 2024" with its leading blank and the type is
                // "8000000".
                const qsizetype klammer = z.lastIndexOf(QStringLiteral(" ["));
                if (typ)
                    *typ = z.mid(klammer + 2).chopped(1);
                return z.mid(anfang.size(), klammer - anfang.size());
            }
        // The marker separates a variable that was never defined from one defined as empty. `typ`
        // keeps its former content in this case.
        return QStringLiteral("<fehlt>");
    }

    Reportaufzeichnung* fake = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
    Druckdialog dialogVorher;
    std::vector<int> antworten;   // per dialog: 0 cancel, 1 OK, 2 "Report ändern"
    // Stays 0 for recorded prints; the PDF tests set 3 together with `exportdatei`.
    int ausgabe = 0;
    QString exportdatei;
    QStringList gesehen, einträge;
};

}  // namespace

TEST_F(BuchungsPruefungDruck, QuickCheckPrintsTheCardWithItsTitlesAndTheEmptyFourteenthRow)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    antworten = {1};
    f.Werkzeug(u("Drucken"))->trigger();
    EXPECT_EQ(gesehen, QStringList{u("Reportdateien  (Dateimaske: Jahreswerte*.)")});
    EXPECT_TRUE(einträge.value(0).startsWith(u("Jahreswerte.CRD : "))) << einträge.join(u("|")).toStdString();
    EXPECT_EQ(DruckParameter().Reportart, 3);
    EXPECT_FALSE(DruckParameter().AlleReportarten);
    EXPECT_FALSE(DruckParameter().Kontenauswahl);
    // Takes the second word of the first matching call. If no such call was recorded, value(0) is
    // empty and the comparison fails without an invalid access.
    EXPECT_EQ(fake->Nur({u("PrintWithBoxStart")}).value(0).section(u' ', 1, 1), u("3"));

    QString typ;
    // The expected number passes through float first, so it is rounded to single precision before
    // it becomes text.
    EXPECT_EQ(Variable(u("Allgemeines.AusgabeReportDatum"), &typ), InvarianteZahl(double(float(AusgabeReportDatum().toSerial()))));
    EXPECT_EQ(typ, u("4000002"));
    EXPECT_EQ(Variable(u("Allgemeines.AusgabeJahr"), &typ), u(" 2024"));
    EXPECT_EQ(typ, u("8000000"));
    EXPECT_EQ(Variable(u("Allgemeines.ReportTitel")), u("Buchungsprüfung 2024 / Schnellprüfung"));
    // An empty result means the variable was defined without content; a missing definition would
    // return "<fehlt>".
    EXPECT_EQ(Variable(u("Allgemeines.Prüfhinweis"), &typ), QString());
    EXPECT_EQ(typ, u("10000000"));
    EXPECT_NE(Variable(u("Mandant.Suchname")), u("<fehlt>"));
    const QStringList titel{u("Monat"), u("Konten S"), u("Konten H"), u("Journal S"), u("Journal H"), u("Status")};
    // Column titles are numbered from 0, whereas the month rows and their values count from 1.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Variable(QStringLiteral("Auswertung.Spaltentitel%1").arg(c)), titel[c]);
    EXPECT_EQ(Variable(u("Auswertung.Titel")), u("Schnellprüfung 2024"));
    EXPECT_EQ(Variable(u("Auswertung.TitelZusatz")), u("Buchungsprüfung 2024"));
    EXPECT_EQ(Variable(u("Auswertung.Monatsname14"), &typ), QString());
    EXPECT_EQ(typ, u("10000000"));
    for (int w = 1; w <= 4; ++w) {
        EXPECT_EQ(Variable(QStringLiteral("Auswertung.Wert%1Monat14").arg(w), &typ), QString()) << w;
        EXPECT_EQ(typ, u("8000000"));
    }
    // The rows are the card's variables, numbered by row.
    EXPECT_NE(Variable(u("Auswertung.Monatsname13")), u("<fehlt>"));
    EXPECT_EQ(fake->Anzahl(u("Print")), 1) << "one card for the 13 rows";
    EXPECT_EQ(LetzterStatustext(), QString());

    // After "Jahr - 1" the check year is printed, not the booking year.
    fake->Aufrufe.clear();
    // Variable() returns the first definition it finds, so without clearing the calls above the
    // checks below would still read 2024.
    gesehen.clear();
    f.Werkzeug(u("Jahr - 1"))->trigger();
    antworten = {1};
    f.Werkzeug(u("Drucken"))->trigger();
    EXPECT_EQ(Variable(u("Allgemeines.AusgabeJahr")), u(" 2023"));
    EXPECT_EQ(Variable(u("Allgemeines.ReportTitel")), u("Buchungsprüfung 2023 / Schnellprüfung"));
}

TEST_F(BuchungsPruefungDruck, SingleCheckPrintCarriesTheInfoTextAndRepeatsWhileTheDialogAsks)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(1);
    // "Report ändern" brings the dialog back after the designer; cancelling it then ends.
    antworten = {2, 0};
    f.Werkzeug(u("Drucken"))->trigger();
    EXPECT_EQ(gesehen.size(), 2);
    EXPECT_EQ(gesehen.value(0), u("Reportdateien  (Dateimaske: PrüfungEinzelprüfung*.)"));
    EXPECT_EQ(fake->Nur({u("DefineLayout")}).size(), 1);
    EXPECT_EQ(DruckParameter().Reportart, 2);
    // The second dialog was cancelled, so these variables come from the designer pass alone.
    EXPECT_EQ(Variable(u("Allgemeines.Prüfhinweis")), f.Infotext[0]->Caption());
    EXPECT_TRUE(Variable(u("Allgemeines.Prüfhinweis")).endsWith(f.Prüfung().Ergebniszeile[1]));
    EXPECT_EQ(Variable(u("Allgemeines.ReportTitel")), u("Buchungsprüfung 2024 / Einzelprüfung"));
    EXPECT_EQ(Variable(u("Auswertung.Titel")), u("<fehlt>")) << "the card's entries belong to page 0 only";

    // OK prints: one list row per result row, the fields named as the columns.
    fake->Aufrufe.clear();
    // The earlier answers are used up; without a new one the dialog would cancel and no rows would
    // be printed.
    antworten = {1};
    f.Werkzeug(u("Drucken"))->trigger();
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), Grid(1).ZeilenAnzahl());
    for (const char* feld : {"Datum", "Beleg-Nr", "Text", "Konto S", "Soll", "Konto H", "Haben", "UStKto", "Fehler"})
        EXPECT_FALSE(fake->Nur({u("DefineFieldExt ") + u(feld) + u("=")}).isEmpty()) << feld;
    EXPECT_EQ(fake->Nur({u("PrintWithBoxStart")}).value(0).section(u' ', 1, 1), u("2"));
}

TEST_F(BuchungsPruefungDruck, VatPagesUseTheirReportKindsAndPageTwoHasNone)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    EXPECT_EQ(BuchungsPrüfung::Reportart(1), u("PrüfungEinzelprüfung"));
    EXPECT_EQ(BuchungsPrüfung::Reportart(2), QString());
    // Page 2 has a project kind although its report kind is empty.
    EXPECT_EQ(BuchungsPrüfung::Projektart(2), 2);
    SeiteWählen(3);
    antworten = {1};
    f.Werkzeug(u("Drucken"))->trigger();
    SeiteWählen(4);
    antworten = {1};
    f.ReportDruck();
    EXPECT_EQ(gesehen, (QStringList{u("Reportdateien  (Dateimaske: PrüfungUStVerprobungKonten*.)"),
                                    u("Reportdateien  (Dateimaske: PrüfungUStVerprobungJournal*.)")}));
    // Page 2 prints no report even when asked.
    SeiteWählen(2);
    antworten = {1};
    f.ReportDruck();
    // The count still stands at 2 from pages 3 and 4, so no dialog was opened for page 2 and the
    // queued answer remains unused.
    EXPECT_EQ(gesehen.size(), 2);
}

TEST_F(BuchungsPruefungDruck, SingleCheckThroughItsDeliveredProjectIntoAPdf)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    ReportfensterInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    // Kept before the move, because the finished document is read from the engine after printing.
    Reportmaschine* maschine = m.get();
    // The recorder is given up with the exchange below, so Variable() must not be called in this
    // test.
    fake = nullptr;
    DruckjobSetzen(std::move(m));
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(1);
    antworten = {1};
    ausgabe = 3;
    exportdatei = dir.file(u("Einzelpruefung.pdf"));
    f.Werkzeug(u("Drucken"))->trigger();
    const Reportdokument& d = maschine->Dokument();
    ASSERT_EQ(int(d.Zeilen.size()), Grid(1).ZeilenAnzahl());
    // Columns count from 0 in the order Datum, Beleg-Nr, Text, Konto S, Soll, Konto H, Haben,
    // UStKto, Fehler; 4 is therefore the debit amount and 8 the error column.
    EXPECT_EQ(d.Zeilen.front().value(0), u("15.03.2024"));
    EXPECT_EQ(d.Zeilen.front().value(1), u("B2"));
    EXPECT_EQ(d.Zeilen.front().value(4), u("119,00"));
    EXPECT_EQ(d.Zeilen.front().value(8), u("21"));
    // The info text's lines stand in the page header, the result line among them.
    bool ergebnis = false;
    for (const Seitentext& t : d.Seiten.front().Texte)
        ergebnis = ergebnis || t.Text == f.Prüfung().Ergebniszeile[1];
    EXPECT_TRUE(ergebnis);
    ASSERT_TRUE(QFile::exists(exportdatei));
    EXPECT_EQ(testutil::PdfBild(exportdatei, u("BuchungsPruefung_Druck_Einzelpruefung")), 1);
}

TEST_F(BuchungsPruefungDruck, QuickCheckCardIntoAPdf)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    ReportfensterInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    fake = nullptr;
    DruckjobSetzen(std::move(m));
    BuchungsPrüfung& f = Öffnen();
    antworten = {1};
    ausgabe = 3;
    exportdatei = dir.file(u("Schnellpruefung.pdf"));
    f.Werkzeug(u("Drucken"))->trigger();
    const Reportdokument& d = maschine->Dokument();
    // Has to be an ASSERT, since front() below needs an existing page.
    ASSERT_EQ(d.Seiten.size(), 1u);
    QStringList texte;
    for (const Seitentext& t : d.Seiten.front().Texte)
        texte << t.Text;
    EXPECT_TRUE(texte.contains(u("Schnellprüfung 2024")));
    EXPECT_TRUE(texte.contains(u("Summen")));
    EXPECT_TRUE(texte.contains(u("50,00"))) << texte.join(u("|")).toStdString();
    EXPECT_EQ(testutil::PdfBild(exportdatei, u("BuchungsPruefung_Druck_Schnellpruefung")), 1);
}

TEST_F(BuchungsPruefungDruck, TablePrintOfPageTwoWithTheGridCaptionAsTitle)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(2);
    // A cell of this grid is compared with the PDF text at the end, which needs at least one row.
    ASSERT_GT(Grid(2).ZeilenAnzahl(), 0);
    const QString pdf = dir.file(u("Einzelkonten.pdf"));
    QString titel;
    // Stands in for showing the preview: the printer is directed to the file first, then
    // paintRequested is emitted by hand so that the connected code draws into it. The lambda holds
    // references to local variables, so the former preview is restored right after the trigger.
    const TabellenVorschau vorher = TabellenVorschauSetzen([&](QPrintPreviewDialog& vorschau, QPrinter& drucker) {
        titel = vorschau.windowTitle();
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        Q_EMIT vorschau.paintRequested(&drucker);
    });
    f.Werkzeug(u("DruckenTabelle"))->trigger();
    TabellenVorschauSetzen(vorher);
    EXPECT_EQ(titel, u("Einzelkonten 2024"));
    // The separator is a backslash followed by the letter t, two characters and not a tab; the
    // title is the part before the first one.
    EXPECT_EQ(Grid(2).PrintInfo.PageHeader.section(u("\\t"), 0, 0), u("Einzelkonten 2024"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(testutil::PdfBild(pdf, u("BuchungsPruefung_Druck_Einzelkonten")), 1);
    // The rows are in the document's text.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QString text = doc.getAllText(0).text();
    EXPECT_TRUE(text.contains(u("1200"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Grid(2).CellValue(1, 0).toString())) << text.toStdString();
}
