// The VAT pages of the booking check printed through their delivered projects: the check of the
// VAT accounts (page 3) and of the VAT in the journal (page 4), each through the print dialog into
// a PDF whose text shows the client, the report date, the check's heading and every amount of the
// page's grid.
#include <QPdfDocument>
#include <QPdfSelection>

#include "BuchungsPruefungTestHilfe.h"
#include "PdfBild.h"
#include "base/Format.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

QString PdfText(const QString& datei, int* seiten)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int s = 0; s < doc.pageCount(); ++s)
        text += doc.getAllText(s).text() + u'\n';
    *seiten = doc.pageCount();
    return text;
}

class BuchungsPruefungUStDruck : public PruefungsfensterUmgebung {
protected:
    void SetUp() override
    {
        PruefungsfensterUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        DruckParameter() = Druckparameter{};
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
        db().Execute(u("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
        ASSERT_GE(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 4);
        ReportfensterInstallieren();
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    }

    void TearDown() override
    {
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(jobVorher));
        ReportausgabeSetzen({});
        PruefungsfensterUmgebung::TearDown();
    }

    // Prints the page through the print dialog, which takes the delivered project of the name it
    // is asked for; returns that name and the PDF's text.
    std::pair<QString, QString> Drucken(int seite, const QString& datei)
    {
        SeiteWählen(seite);
        QString name;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            static const QRegularExpression maske(u("Dateimaske: (.*)\\*\\."));
            name = maske.match(z.Rahmentitel).captured(1);
            z.Abbruch = true;
            for (const QString& e : z.Einträge)
                if (e.startsWith(name + u(".")) && z.Abbruch) {
                    z.Abbruch = false;
                    z.Knopf = 1;
                    z.Eintrag = e;
                }
            z.Ausgabeoption = 3;
            z.Format = 0;
            z.Exportdatei = dir.file(datei);
        });
        {
            Testskript s;
            fenster->Werkzeug(u("Drucken"))->trigger();
            QApplication::processEvents();
        }
        DruckdialogSetzen({});
        int seiten = 0;
        const QString text = PdfText(dir.file(datei), &seiten);
        EXPECT_GE(seiten, 1) << name.toStdString();
        return {name, text};
    }

    std::unique_ptr<Reportengine> jobVorher;
};

TEST_F(BuchungsPruefungUStDruck, VatPagesPrintEveryAmountOfTheirGrid)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    Öffnen();
    const struct Fall {
        int seite;
        const char* name;
    } fälle[] = {{3, "PrüfungUStVerprobungKonten"}, {4, "PrüfungUStVerprobungJournal"}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        const auto [name, text] = Drucken(c.seite, u(c.name) + u(".pdf"));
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
