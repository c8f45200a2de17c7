// The protocol printed through the report engine: a report of the kind "PDFAusgabeLL" whose element
// places the pages of the PDF file; the report chosen last prints without the dialog when copies
// are asked for and it still exists, otherwise the print dialog chooses.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include "tax/fenster/ElsterDialoge.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Writes an A4 PDF whose pages carry the texts "Protokollseite 1" up to `seiten`; returns false if
// the painter cannot start or finish.
bool ProtokollSchreiben(const QString& pfad, int seiten)
{
    QPdfWriter w(pfad);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p;
    if (!p.begin(&w))
        return false;
    for (int k = 0; k < seiten; ++k) {
        // The writer already stands on a first page when painting begins, so a new one is started
        // only from the second on; otherwise the file would open with a blank page.
        if (k > 0)
            w.newPage();
        p.drawText(QPointF(100, 200), QStringLiteral("Protokollseite %1").arg(k + 1));
    }
    return p.end();
}

// What one call of the replaced output function received, kept for the tests to compare.
struct Druck {
    int seiten = 0;
    int kopien = 0;
    // Pages of the PDF file in the order they were placed, counted from 0; -1 marks a page taken
    // from a file other than the protocol.
    std::vector<int> pdfseiten;
};

class PdfDateiDruck : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        Programm().ReportVerzeichnis = dir.path() + u("Report/");
        ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 0);
        // The tests store this project as the default report, so the setup fails early if it was
        // not provided.
        ASSERT_TRUE(QFile::exists(Programm().ReportVerzeichnis + u("PDFAusgabeLL1.LST")));
        ReportfensterInstallieren();
        // Only the print function is exchanged; the other parts of the current output stay as they
        // are. The replacement records the document instead of sending it to a printer.
        Reportausgabe a = ReportausgabeHolen();
        a.Drucken = [this](const Reportdokument& d, int kopien, const QString&) {
            Druck x;
            x.seiten = int(d.Seiten.size());
            x.kopien = kopien;
            for (const Reportseite& s : d.Seiten)
                for (const Seitenpdf& p : s.Pdfseiten)
                    x.pdfseiten.push_back(p.Datei == protokoll ? p.Seite : -1);
            drucke.push_back(x);
            return 0;
        };
        ReportausgabeSetzen(std::move(a));
        DruckjobSetzen(std::make_unique<Reportmaschine>());
        // Answers the print dialog without a window. It cancels if the test wants that or if no
        // entry is offered, and otherwise takes the preselected entry, or the first when `Auswahl`
        // is negative. It always asks for one copy, whatever the caller requested.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& z) {
            ++dialoge;
            einträge = z.Einträge;
            z.Abbruch = !dialogOk || z.Einträge.isEmpty();
            z.Knopf = 1;
            z.Eintrag = z.Einträge.value(std::max(0, z.Auswahl));
            z.Ausgabeoption = 1;   // printer
            z.Kopien = u("1");
        });
        protokoll = dir.file(u("UStVA_Mandant_007_2024_1_Quartal_1.PDF"));
        ASSERT_TRUE(ProtokollSchreiben(protokoll, 3));
    }
    void TearDown() override
    {
        // The replaced functions hold a pointer to this fixture, so they are taken out before it
        // goes away.
        DruckdialogSetzen(dialogVorher);
        DruckjobSetzen(nullptr);
        ReportausgabeSetzen({});
        MandantUmgebung::TearDown();
    }

    QString protokoll;
    std::vector<Druck> drucke;
    QStringList einträge;
    int dialoge = 0;
    bool dialogOk = true;
    Druckdialog dialogVorher;
};

}  // namespace

TEST_F(PdfDateiDruck, StoredReportPrintsTheCopiesWithoutDialogElseTheDialogChooses)
{
    const struct Fall {
        const char* name;
        bool dialogAnzeigen;
        int16_t kopien;
        const char* vorgabe;   // the stored report of the kind ("" none)
        int dialoge;
        // 1 wherever the dialog opens, since its answer overrides the requested 2, 0 or 3 copies;
        // only the stored report prints the 2 asked for.
        int gedruckteKopien;
    } fälle[] = {
        {"stored report, two copies", false, 2, "PDFAusgabeLL1.LST", 0, 2},
        {"stored report deleted", false, 2, "PDFAusgabeLL2.LST", 1, 1},
        {"nothing stored", false, 2, "", 1, 1},
        {"no copies asked for", false, 0, "PDFAusgabeLL1.LST", 1, 1},
        {"dialog asked for", true, 3, "PDFAusgabeLL1.LST", 1, 1},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Records and counter belong to the fixture and would otherwise add up over the cases.
        drucke.clear();
        dialoge = 0;
        ASSERT_TRUE(EinstellungSchreiben(u("VorgabeRPTPDFAusgabeLL"), u(f.vorgabe)));
        Testskript s;
        PdfDateiDrucken(protokoll, nullptr, f.dialogAnzeigen, f.kopien);
        EXPECT_EQ(dialoge, f.dialoge);
        // Fatal, because the checks below read the first record.
        ASSERT_EQ(drucke.size(), 1u);
        EXPECT_EQ(drucke[0].kopien, f.gedruckteKopien);
        EXPECT_EQ(drucke[0].seiten, 3);
        EXPECT_EQ(drucke[0].pdfseiten, (std::vector<int>{0, 1, 2})) << "each page of the file on a page of its own";
    }
    // The dialog offers the kind's list projects only.
    EXPECT_EQ(einträge.size(), 1);
    EXPECT_TRUE(einträge.value(0).startsWith(u("PDFAusgabeLL1.LST : "))) << einträge.value(0).toStdString();
}

TEST_F(PdfDateiDruck, CancelledDialogPrintsNothing)
{
    dialogOk = false;
    Testskript s;
    // Asking for the dialog explicitly makes it open whatever report is stored, so the cancelling
    // answer is reached.
    PdfDateiDrucken(protokoll, nullptr, true, 1);
    EXPECT_EQ(dialoge, 1);
    EXPECT_TRUE(drucke.empty());
}
