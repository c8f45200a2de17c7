// The list window's totals and prints, in the main window's MDI area on the evaluation client,
// read back from the PDF pages: the total rows on screen, the table print with the client, the
// period, the total row and columns that keep their gaps, and the reports of the main closing
// overview, the trial balance and the journal with their heading, page numbers and totals.
#include <QApplication>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

#include "../evaluation/AuswertungTestHilfe.h"
#include "Druckumgebung.h"
#include "PdfBild.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBGrid.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "testutil.h"
#include "ui/GridAllgemein.h"

namespace {

// The amount of a cell as the grid holds it.
Currency Betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency::parseGerman(v.toString()).value_or(Currency());
}

}  // namespace

class ListenPdf : public Druckumgebung<AuswertungUmgebung> {
protected:
    // Opens the list in the MDI area with the focus on its grid.
    StammTabellen* Öffnen(int16_t art)
    {
        auto* f = new StammTabellen;
        f->Daten(art);
        Zeigen(f);
        TDBGrid* g = f->TDBGrid1->isVisible() ? f->TDBGrid1 : f->TDBGrid2;
        g->setFocus();
        QApplication::processEvents();
        return f;
    }

    // The footer of every column named shows the sum of its cells (which the books make non-zero).
    static void SummenPrüfen(TDBGrid* g, const std::vector<int>& spalten)
    {
        for (int k : spalten) {
            Currency summe;
            for (long r = 0; r < g->ZeilenAnzahl(); ++r)
                summe += Betrag(g->CellValue(k, r));
            const TDBSpalte& s = g->Columns(k);
            EXPECT_FALSE(summe.isZero()) << s.Caption.toStdString();
            EXPECT_EQ(s.FooterText.trimmed(), Format(Variant(summe), s.NumberFormat)) << s.Caption.toStdString();
        }
    }

    static std::vector<int> Spalten(TDBGrid* g, std::initializer_list<const char*> felder)
    {
        std::vector<int> k;
        for (const char* f : felder) {
            const int i = g->SpaltenIndex(u(f));
            EXPECT_GE(i, 0) << f;
            if (i >= 0)
                k.push_back(i);
        }
        return k;
    }

    // The report print of the list through its delivered project into `datei` (PDF): the print
    // dialog offers the list's projects; it takes the one named `projekt`.
    QString ReportDrucken(StammTabellen* f, const QString& projekt, const QString& datei)
    {
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(u("Drucken")); }, datei, projekt);
        EXPECT_TRUE(QFile::exists(dir.file(datei))) << "angeboten: " << d.Einträge.join(u(" | ")).toStdString();
        return dir.file(datei);
    }

    // The table print of the list's grid (through its tool and the preview) into `datei`.
    QString TabelleDrucken(StammTabellen* f, const QString& datei)
    {
        bool gezeigt = false;
        const auto alt = TabellenVorschauSetzen([&](QPrintPreviewDialog& vorschau, QPrinter& drucker) {
            gezeigt = true;
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(dir.file(datei));
            emit vorschau.paintRequested(&drucker);
        });
        // Alt+T: "Drucken&Tab", typed into the grid that has the focus.
        QWidget* fokus = QApplication::focusWidget();
        EXPECT_TRUE(fokus && f->isAncestorOf(fokus));
        if (!fokus)
            return {};
        QTest::keyClick(fokus, Qt::Key_T, Qt::AltModifier);
        QApplication::processEvents();
        TabellenVorschauSetzen(alt);
        EXPECT_TRUE(gezeigt);
        return dir.file(datei);
    }

    // The header every page repeats: the client and the list's heading.
    static void KopfPrüfen(QPdfDocument& doc, const QString& titel, const QString& zeitraum)
    {
        for (int s = 0; s < doc.pageCount(); ++s) {
            const QString text = doc.getAllText(s).text();
            for (const QString& w : {u("Muster GmbH"), u("Mandant 1"), titel, zeitraum})
                EXPECT_TRUE(text.contains(w)) << "Seite " << s + 1 << ": " << w.toStdString() << " in " << text.toStdString();
        }
    }

};

TEST_F(ListenPdf, TotalRowsShowTheSumsOfTheirColumns)
{
    // The trial balance, the journal (all amount columns, not only its VAT column) and the main
    // closing overview: each yellow total row holds the sums of its columns.
    StammTabellen* susa = Öffnen(706);
    SummenPrüfen(susa->TDBGrid1, Spalten(susa->TDBGrid1, {"Soll", "Haben"}));
    testutil::Bildschirmfoto(&hauptfenster, u("Liste_706_Summenzeile"));
    StammTabellen* journal = Öffnen(404);
    SummenPrüfen(journal->TDBGrid1, Spalten(journal->TDBGrid1, {"Sollbetrag", "Habenbetrag", "UmsatzsteuerBetrag"}));
    testutil::Bildschirmfoto(&hauptfenster, u("Liste_404_Summenzeile"));
    StammTabellen* hab = Öffnen(804);
    SummenPrüfen(hab->TDBGrid2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST_F(ListenPdf, TablePrintCarriesClientPeriodTotalsAndGaps)
{
    StammTabellen* f = Öffnen(404);
    const QString pdf = TabelleDrucken(f, u("Journal_Tabelle.pdf"));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_GE(doc.pageCount(), 1);
    KopfPrüfen(doc, u("Journal"), u("Zeitraum:"));
    // The total row: every amount footer of the screen, on the last page.
    const QString letzte = doc.getAllText(doc.pageCount() - 1).text();
    EXPECT_TRUE(letzte.contains(u("Summe"))) << letzte.toStdString();
    for (const char* feld : {"Sollbetrag", "Habenbetrag", "UmsatzsteuerBetrag"}) {
        const int k = f->TDBGrid1->SpaltenIndex(u(feld));
        ASSERT_GE(k, 0);
        const QString summe = f->TDBGrid1->Columns(k).FooterText.trimmed();
        ASSERT_FALSE(summe.isEmpty()) << feld;
        EXPECT_TRUE(letzte.contains(summe)) << feld << " " << summe.toStdString();
    }
    // No amount runs into the text of the next column ("500,001200"): an amount ends with its two
    // decimals and a gap.
    const QString alles = doc.getAllText(0).text();
    static const QRegularExpression zusammen(u("\\d,\\d\\d[0-9A-Za-z]"));
    EXPECT_FALSE(zusammen.match(alles).hasMatch()) << zusammen.match(alles).captured(0).toStdString() << " in " << alles.toStdString();
    // Amounts and dates stand whole, also in a column the screen shows narrow.
    for (const char* w : {"1.190,00", "15.01.2024", "31.12.2024"})
        EXPECT_TRUE(alles.contains(u(w))) << w << " in " << alles.toStdString();
    testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), u("Liste_404_Tabellendruck"));

    // The trial balance names its year.
    StammTabellen* susa = Öffnen(706);
    const QString pdf2 = TabelleDrucken(susa, u("SuSa_Tabelle.pdf"));
    QPdfDocument doc2;
    ASSERT_EQ(doc2.load(pdf2), QPdfDocument::Error::None);
    KopfPrüfen(doc2, u("Summen- u. Saldenliste"), u("Geschäftsjahr 2024"));
    testutil::PdfSeiteFotografieren(doc2, QSize(827, 1169), u("Liste_706_Tabellendruck"));
}

TEST_F(ListenPdf, ListReportsPrintHeadingPagesAndTotals)
{
    // Each list prints through its delivered project: client and list in the heading, the
    // period, the page number, and below the rows the totals of the screen's total row.
    const struct Fall {
        int16_t art;
        const char* projekt;
        const char* titel;
        const char* zeitraum;
        std::vector<const char*> felder;   // amount columns whose totals the report prints
        const char* bild;
    } fälle[] = {
        {804, "HAB1.LST", "Hauptabschlussübersicht", "Geschäftsjahr 2024", {}, "Liste_804_Report"},
        {706, "SuSa1.LST", "Summen- und Saldenliste", "2024", {"Soll", "Haben"}, "Liste_706_Report"},
        {404, "Jour1.LST", "Journal", "Zeitraum", {"Sollbetrag", "Habenbetrag", "UmsatzsteuerBetrag"}, "Liste_404_Report"},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.projekt);
        StammTabellen* f = Öffnen(c.art);
        const QString pdf = ReportDrucken(f, u(c.projekt), u(c.bild) + u(".pdf"));
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_GE(doc.pageCount(), 1);
        KopfPrüfen(doc, u(c.titel), u(c.zeitraum));
        for (int s = 0; s < doc.pageCount(); ++s)
            EXPECT_TRUE(doc.getAllText(s).text().contains(QStringLiteral("Seite %1").arg(s + 1))) << s;
        const QString letzte = doc.getAllText(doc.pageCount() - 1).text();
        TDBGrid* g = c.art == 804 ? f->TDBGrid2 : f->TDBGrid1;
        std::vector<int> spalten = c.art == 804 ? std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11} : std::vector<int>{};
        for (const char* feld : c.felder)
            spalten.push_back(g->SpaltenIndex(u(feld)));
        for (int k : spalten) {
            ASSERT_GE(k, 0);
            Currency summe;
            for (long r = 0; r < g->ZeilenAnzahl(); ++r)
                summe += Betrag(g->CellValue(k, r));
            const QString text = Format(Variant(summe), u("#,##0.00"));
            EXPECT_TRUE(letzte.contains(text)) << g->Columns(k).Caption.toStdString() << " " << text.toStdString() << " in "
                                               << letzte.toStdString();
        }
        // The overview prints across the page.
        testutil::PdfSeiteFotografieren(doc, c.art == 804 ? QSize(1169, 827) : QSize(827, 1169), u(c.bild));
    }
}
