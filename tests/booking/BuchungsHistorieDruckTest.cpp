// The history of one booking printed through its delivered project: the print dialog takes the
// project the program brings along and writes a PDF whose text shows the client, the booking and
// each version with its day of change and its amounts.
#include <QApplication>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QRegularExpression>

#include "BuchungsUmgebung.h"
#include "PdfBild.h"
#include "booking/fenster/BuchungsHistorie.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include "Druckdialogantwort.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class BuchungsHistorieDruck : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(u("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
        Programm().ReportVerzeichnis = dir.path();
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 5, 20);
        DruckParameter() = Druckparameter{};
        ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 0);
        ReportfensterInstallieren();
        vorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    }

    void TearDown() override
    {
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(vorher));
        ReportausgabeSetzen({});
        BuchungsUmgebung::TearDown();
    }

    std::unique_ptr<Reportengine> vorher;
};

TEST_F(BuchungsHistorieDruck, VersionsOfTheBookingPrintWithTheirAmounts)
{
    // Booking 12 was entered on 01.03. as 50,00 without VAT and changed on 02.03. into 59,50 with
    // 9,50 VAT on 1776.
    Buchung(12, Date::fromYmd(2024, 3, 1), Eur("59,50"), {{u("HistorieVorhanden"), Variant(true)}});
    const struct {
        int32_t nr;
        const char* text;
        const char* brutto;
        const char* netto;
        const char* ust;
    } fassungen[] = {{1, "Fassung 1", "50,00", "50,00", "0,00"}, {2, "Fassung 2", "59,50", "50,00", "9,50"}};
    for (const auto& f : fassungen)
        testutil::ZeileEinfügen(db(), u("JournalHistorie"),
                                {{u("LfdNr"), Variant(int32_t(12))},
                                 {u("LfdNrHistorie"), Variant(f.nr)},
                                 {u("Belegdatum"), Variant(Date::fromYmd(2024, 3, 1))},
                                 {u("Belegnummer"), Variant(u("R-77"))},
                                 {u("Änderungsdatum"), Variant(Date::fromYmd(2024, 3, f.nr))},
                                 {u("Ausgangskonto"), Variant(u("1200"))},
                                 {u("Gegenkonto"), Variant(u("8400"))},
                                 {u("UStKonto"), Variant(f.nr == 2 ? u("1776") : QString())},
                                 {u("EA"), Variant(false)},
                                 {u("Splittbuchung"), Variant(false)},
                                 {u("Buchungstext"), Variant(u(f.text))},
                                 {u("Brutto"), Variant(Eur(f.brutto))},
                                 {u("Netto"), Variant(Eur(f.netto))},
                                 {u("UStBetrag"), Variant(Eur(f.ust))}});
    const QString pdf = dir.file(u("Historie.pdf"));
    QString name, projekt;
    DruckdialogSetzen([&](Druckdialogzustand& z) { MitgeliefertesProjektWählen(z, name, projekt, pdf); });
    BuchungsHistorie h;
    h.Daten(12, QApplication::font());
    h.show();
    QApplication::processEvents();
    {
        Testskript s;
        h.MButton1[1]->click();
    }
    h.close();
    EXPECT_EQ(name, u("HistorieEinzel"));
    EXPECT_EQ(projekt, u("HistorieEinzel1.LST"));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    // Compared without white space: the text extraction breaks lines and words where it likes.
    const auto ohneLeerraum = [](QString t) { return t.remove(QRegularExpression(u("\\s"))); };
    const QString text = ohneLeerraum(doc.getAllText(0).text());
    for (const char* w : {"Muster GmbH", "Buchungshistorie der Buchung 12", "Stand 20.05.2024"})
        EXPECT_TRUE(text.contains(ohneLeerraum(u(w)))) << w << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
    // Newest first, each version in its row: day of change, date, voucher, text, debit account and
    // amount, credit account and amount, VAT account and VAT.
    const qsizetype neu = text.indexOf(ohneLeerraum(u("02.03.2024 01.03.2024 R-77 Fassung 2 1200 59,50 8400 50,00 1776 9,50")));
    const qsizetype alt = text.indexOf(ohneLeerraum(u("01.03.2024 01.03.2024 R-77 Fassung 1 1200 50,00 8400 50,00")));
    ASSERT_GE(neu, 0) << text.toStdString();
    ASSERT_GE(alt, 0) << text.toStdString();
    EXPECT_LT(neu, alt);
    testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), u("BuchungsHistorie_HistorieEinzel"));
}

}  // namespace
