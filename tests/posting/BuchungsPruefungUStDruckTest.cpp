// The VAT pages of the booking check printed through their delivered projects: the check of the
// VAT accounts (page 3) and of the VAT in the journal (page 4), each through the print dialog into
// a PDF whose text shows the client, the report date, the check's heading and every amount of the
// page's grid.

#include "BuchungsPruefungTestHilfe.h"
#include "Druckumgebung.h"
#include "PdfBild.h"
#include "base/Format.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class BuchungsPruefungUStDruck : public Druckumgebung<PruefungsfensterUmgebung> {
protected:
    void TearDown() override
    {
        // The window lies in the MDI area; the fixture's pointer lets it go before the area
        // closes it.
        fenster.reset();
        Druckumgebung::TearDown();
    }

    // The booking check in the main window's MDI area.
    void ImHauptfensterÖffnen()
    {
        fenster = std::make_unique<BuchungsPrüfung>();
        Zeigen(fenster.get(), QSize(1250, 740));
    }

    // Prints the page through the print dialog, which takes the delivered project `projekt`;
    // returns the name the dialog was asked for and the PDF's text.
    std::pair<QString, QString> Drucken(int seite, const QString& projekt, const QString& datei)
    {
        SeiteWählen(seite);
        const Druck d = Druckumgebung::Drucken([&] { fenster->Werkzeug(u("Drucken"))->trigger(); }, datei, projekt);
        EXPECT_EQ(d.Projekt, projekt);
        int seiten = 0;
        const QString text = PdfText(dir.file(datei), &seiten);
        EXPECT_GE(seiten, 1) << d.Name.toStdString();
        return {d.Name, text};
    }
};

TEST_F(BuchungsPruefungUStDruck, VatPagesPrintEveryAmountOfTheirGrid)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    ImHauptfensterÖffnen();
    const struct Fall {
        int seite;
        const char* name;
    } fälle[] = {{3, "PrüfungUStVerprobungKonten"}, {4, "PrüfungUStVerprobungJournal"}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        const auto [name, text] = Drucken(c.seite, u(c.name) + u(".LST"), u(c.name) + u(".pdf"));
        EXPECT_EQ(name, u(c.name));
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
        TDBGrid& g = Grid(c.seite);
        ASSERT_GT(g.ZeilenAnzahl(), 0);
        int geprüft = 0;
        for (int k = 0; k < g.SpaltenAnzahl(); ++k)
            for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
                const Variant v = g.CellValue(k, r);
                if (v.type() != Variant::Type::Currency || v.toCurrency().isZero())
                    continue;
                ++geprüft;
                const QString wert = Format(v, u("#,##0.00"));
                EXPECT_TRUE(text.contains(wert)) << g.Columns(k).Caption.toStdString() << " Zeile " << r << ": " << wert.toStdString();
            }
        EXPECT_GT(geprüft, 0);
        testutil::PdfBild(dir.file(u(c.name) + u(".pdf")), u("BuchungsPruefung_") + name);
    }
}

}  // namespace
