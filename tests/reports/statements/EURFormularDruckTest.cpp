// The delivered EÜR form of 2024 printed to PDF from the form's line table as the GuV window
// hands it over: one form of four pages, the business data on page 1, every line with its values.
#include <QPdfDocument>

#include "../ReportPdfUmgebung.h"
#include "PdfBild.h"
#include "reports/statements/Abschlussbefehle.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURFormularprojekt.h"

namespace {

// Follows the path of a real print: line table, totals, grid, print parameters and export, then
// the text of the finished PDF.
TEST_F(PdfUmgebung, EuerFormOf2024PrintsFourPagesWithItsLines)
{
    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    ArrayObjekt zeilen;
    EURFormularTexte(zeilen, 2024);
    // The amounts go in before the totals are computed. fromRaw counts ten-thousandths, so 12345
    // is 1.2345, and the result is 1400 - 500 - 1.2345 = 898.7655, printed as 898,77.
    zeilen.SetValue(4, EURSpalte::Wertspalte2, Variant(Currency::fromUnits(1400)));
    zeilen.SetValue(16, EURSpalte::Wertspalte2, Variant(Currency::fromUnits(500)));
    zeilen.SetValue(131, EURSpalte::Wertspalte2, Variant(Currency::fromRaw(12345)));
    EURSummenzeilenBerechnen(zeilen, 2024);
    const std::vector<Listenspalte> spalten = Abschlussspalten(5, true);
    const Reportgitter gitter = AbschlussReportgitter(spalten, zeilen);
    Druckangaben a;
    a.Jahr = 2024;
    a.Betriebsangaben = {u("Muster GmbH"), u("Handel;GmbH"), u("1"), u("3")};
    a.VerkaufAufgabe = true;

    // A reference to the global parameters: Drucken takes only the grid and the variables, so the
    // project file and page count must be set here first.
    Druckparameter& dp = DruckParameter();
    dp.Projektart = 3;
    dp.Reportdatei = QStringLiteral(QZ_SHARE_QUELLE) + u("Report/") + EURFormularname(2024) + u(".CRD");
    // The whole form is one record; without its page count the expected four pages would not be
    // tied together as one form.
    dp.SeitenJeDatensatz = int16_t(EURSeitenzahl(2024));
    Exportieren(u("PDF"), u("EUR2024.pdf"), dir.path());
    Testskript s;
    Drucken(nullptr, &gitter, EURVariablen(a));
    qunsetenv("QZBUCH_SHARE");

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.file(u("EUR2024.pdf"))), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 4);
    const QString seite1 = pdf.getAllText(0).text();
    for (const char* t : {"Einnahmenüberschussrechnung 2024", "Seite 1 von 4", "Muster GmbH", "Handel", "GmbH",
                          "Umsatzsteuerpflichtige Betriebseinnahmen", "1.400,00", "Summe Betriebseinnahmen"})
        EXPECT_TRUE(seite1.contains(u(t))) << t << "\n" << seite1.toStdString();
    // The texts of the four pages are joined because the checks below do not depend on the page a
    // line is printed on.
    QString alle;
    for (int i = 0; i < 4; ++i)
        alle += pdf.getAllText(i).text();
    EXPECT_TRUE(alle.contains(u("Steuerpflichtiger Gewinn/Verlust")));
    EXPECT_TRUE(alle.contains(u("898,77")));   // 1 400 less 500 and 1,2345 of line 131
    EXPECT_TRUE(alle.contains(u("Tagespauschale")));
    EXPECT_EQ(testutil::PdfBild(dir.file(u("EUR2024.pdf")), u("EUR2024_Seite1")), 4);
}

}  // namespace
