// The four income/expense charts printed through the shipped card project into a PDF, and the
// pictures a print registers for its variables.
#include <QApplication>
#include <QFile>
#include <QPdfDocument>

#include "PdfBild.h"
#include "../ReportPdfUmgebung.h"
#include "platform/report/Reportbilder.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include "reports/charts/fenster/GrafikEA.h"

namespace {
class Grafikdruck : public PdfUmgebung {};
}  // namespace

TEST(Reportbilder, HandlesGeltenBisDieListeEndet)
{
    const int vorher = ReportbilderAnzahl();
    int32_t a = 0, b = 0;
    {
        Reportbilderliste liste;
        a = liste.Hinzufügen(QByteArray("eins"));
        b = liste.Hinzufügen(QByteArray("zwei"));
        EXPECT_GT(a, 0);
        EXPECT_NE(a, b);
        EXPECT_EQ(Reportbild(b), QByteArray("zwei"));
        EXPECT_EQ(ReportbilderAnzahl(), vorher + 2);
    }
    EXPECT_TRUE(Reportbild(a).isEmpty());
    EXPECT_EQ(ReportbilderAnzahl(), vorher);
}

TEST_F(Grafikdruck, VierGrafikenAufSeiteEins)
{
    // The shipped project, as the installation brings it.
    ASSERT_EQ(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE "Report/")) > 0, true);
    const QString pdf = dir.file(u("EAGrafik.pdf"));
    auto dialog = DruckdialogSetzen([&](Druckdialogzustand& z) {
        ASSERT_FALSE(z.Einträge.isEmpty());
        EXPECT_TRUE(z.Einträge.front().startsWith(u("EAGraf1.CRD")));
        z.Abbruch = false;
        z.Knopf = 1;
        z.Ausgabeoption = 3;
        z.Format = 0;
        z.Exportdatei = pdf;
        z.Eintrag = z.Einträge.value(z.Auswahl);
    });
    {
        GrafikEA f;
        f.Laden();
        f.resize(1200, 760);
        f.show();
        QApplication::processEvents();
        Testskript s;
        f.ActiveBar21_ToolClick(u("Drucken"));
    }
    DruckdialogSetzen(std::move(dialog));
    ASSERT_TRUE(QFile::exists(pdf));
    // Every picture was released with the print.
    EXPECT_EQ(ReportbilderAnzahl(), 0);
    EXPECT_EQ(testutil::PdfBild(pdf, u("EAGraf1_Seite1")), 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QImage seite = testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), u("EAGraf1_Seite1_quer"));
    // Each of the four boxes holds a drawing: not every pixel in it is white.
    const QRectF kästen[] = {{15, 19, 160, 80}, {15, 101, 160, 80}, {179, 19, 103, 80}, {179, 101, 103, 80}};
    const double jeMm = seite.width() / 297.0;
    for (const QRectF& k : kästen) {
        int farbig = 0;
        for (int y = int(k.top() * jeMm) + 5; y < int(k.bottom() * jeMm) - 5; y += 3)
            for (int x = int(k.left() * jeMm) + 5; x < int(k.right() * jeMm) - 5; x += 3)
                if (seite.pixelColor(x, y) != QColor(Qt::white))
                    ++farbig;
        EXPECT_GT(farbig, 50) << k.x() << "/" << k.y();
    }
}
