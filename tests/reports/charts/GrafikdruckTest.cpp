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
#include "reports/charts/fenster/Grafik1.h"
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
    // The head names the client, whose record is the card's data.
    {
        dao::RecordsetPtr mandant =
            OffenerMandant().MandantDatenbank->OpenRecordset(u("SELECT Suchname FROM Mandant"), dao::RecordsetTyp::Snapshot);
        const QString suchname = mandant->Value(u("Suchname")).toString();
        ASSERT_FALSE(suchname.isEmpty());
        EXPECT_TRUE(doc.getAllText(0).text().contains(suchname)) << doc.getAllText(0).text().toStdString();
    }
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

TEST_F(Grafikdruck, DiagrammfensterDrucktSeinBildInDieKarte)
{
    ASSERT_EQ(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE "Report/")) > 0, true);
    // Three series over twelve months, as the master-data window hands them.
    Diagrammdaten d = Diagrammdaten::Leer(3, 12);
    for (int i = 1; i <= 3; ++i)
        d.Werte[size_t(i)][0] = Variant(QStringLiteral("Reihe %1").arg(i));
    for (int j = 1; j <= 12; ++j) {
        d.Werte[0][size_t(j)] = Variant(QStringLiteral("M%1").arg(j));
        for (int i = 1; i <= 3; ++i)
            d.Werte[size_t(i)][size_t(j)] = Variant(Currency::fromUnits(100 * i + 10 * j));
    }
    d.SpeicherTitelText = u("Konto 4400");
    d.DruckTitel = u("Monatswerte 4400");
    const QString pdf = dir.file(u("Grafik.pdf"));
    QStringList angeboten;
    auto dialog = DruckdialogSetzen([&](Druckdialogzustand& z) {
        angeboten = z.Einträge;
        z.Abbruch = false;
        z.Knopf = 1;
        z.Ausgabeoption = 3;
        z.Format = 0;
        z.Exportdatei = pdf;
        z.Eintrag = z.Einträge.value(z.Auswahl);
    });
    {
        Grafik1 f;
        f.Daten(d);
        f.Laden();
        f.resize(1100, 700);
        f.show();
        QApplication::processEvents();
        Testskript s;
        f.ActiveBar21_ToolClick(u("Drucken"));
        EXPECT_EQ(DruckParameter().Projektart, 3);
    }
    DruckdialogSetzen(std::move(dialog));
    // Only card projects of the name "Grafik" are offered: the shipped "Grafik1.CRD".
    ASSERT_FALSE(angeboten.isEmpty());
    for (const QString& e : angeboten)
        EXPECT_TRUE(e.startsWith(u("Grafik")) && e.contains(u(".CRD"))) << e.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(ReportbilderAnzahl(), 0);
    EXPECT_EQ(testutil::PdfBild(pdf, u("Grafik1_Seite1")), 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QImage seite = testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), u("Grafik1_Seite1_quer"));
    // The head names the client, whose record is the card's data, and the report date.
    const QString text = doc.getAllText(0).text();
    EXPECT_TRUE(text.contains(u("Grafik"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("01.01.2025"))) << text.toStdString();
    dao::RecordsetPtr mandant =
        OffenerMandant().MandantDatenbank->OpenRecordset(u("SELECT Suchname FROM Mandant"), dao::RecordsetTyp::Snapshot);
    const QString suchname = mandant->Value(u("Suchname")).toString();
    ASSERT_FALSE(suchname.isEmpty());
    EXPECT_TRUE(text.contains(suchname)) << text.toStdString();
    // The picture's box (margins 15 mm, the element at 0/4 mm, 267 × 160 mm) holds the chart: its
    // coloured series, not only the black and grey of text and axes.
    const double jeMm = seite.width() / 297.0;
    int farbig = 0, geprüft = 0;
    for (int y = int(19 * jeMm); y < int(179 * jeMm); y += 2)
        for (int x = int(15 * jeMm); x < int(282 * jeMm); x += 2) {
            ++geprüft;
            if (seite.pixelColor(x, y).hsvSaturation() > 80)
                ++farbig;
        }
    EXPECT_GT(farbig, geprüft / 50) << farbig << " of " << geprüft;
    // Nothing coloured outside the box, below it.
    int darunter = 0;
    for (int y = int(182 * jeMm); y < int(205 * jeMm); y += 2)
        for (int x = int(15 * jeMm); x < int(282 * jeMm); x += 2)
            if (seite.pixelColor(x, y).hsvSaturation() > 80)
                ++darunter;
    EXPECT_EQ(darunter, 0);
}
