// The export file's name as a user meets it in the print dialog: a format chosen by keys, a name
// typed into the file field, OK. The file bears the ending of its format: the ending of another
// format is replaced and the user is told, a name without one gets the format's silently. The
// dialog offers the file that was written the next time. The button of the PDF options stands
// beside the formats only while PDF is chosen.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ImDialog.h"
#include "ReportPdfUmgebung.h"
#include "Tastenfolge.h"
#include "core/Einstellungen.h"
#include "platform/ui/Meldungen.h"
#include "reports/Reportauswahl.h"
#include "reports/fenster/DruckLL.h"

namespace {

using namespace tasten;

class Exportname : public PdfUmgebung {
protected:
    void SetUp() override
    {
        PdfUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        // The program's own print dialog, shown as on a screen.
        ReportsfensterInstallieren();
        anzeigeVorher = MeldungsanzeigeSetzen({});
        Meldungsanzeige a = anzeigeVorher;
        a.bildschirm = [] { return true; };
        MeldungsanzeigeSetzen(a);
        ASSERT_NO_FATAL_FAILURE(ListenprojektSchreiben(u("Liste"), Journalspalten()));
    }

    void TearDown() override
    {
        MeldungsanzeigeSetzen(anzeigeVorher);
        DruckdialogSetzen({});
        PdfUmgebung::TearDown();
    }

    // A print of the list as a window prints it: the report choice shows the dialog, `bedienen`
    // serves it, and the print follows unless the dialog was cancelled. The messages shown get
    // `antworten`; gives their texts.
    QStringList Drucken(const std::function<void(QDialog&)>& bedienen, std::vector<int> antworten = {})
    {
        Testskript s(std::move(antworten));
        ImDialog(u("DruckLL"), [&](QDialog& dlg) {
            dlg.activateWindow();
            QApplication::setActiveWindow(&dlg);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
            bedienen(dlg);
        });
        bool abbruch = true;
        ReportAuswahl(u("Liste"), abbruch);
        if (!abbruch) {
            dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT * FROM Daten ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
            ReportUmgebung::Drucken(rs.get());
        }
        testutil::EreignisseAbarbeiten();
        return s.texte();
    }

    Meldungsanzeige anzeigeVorher;
};

QRadioButton* Radio(QDialog& d, const QString& name)
{
    return d.findChild<QRadioButton*>(name);
}

// The button of the PDF options.
QPushButton* PdfKnopf(QDialog& d)
{
    auto* k = d.findChild<QPushButton*>(u("commask(7)"));
    EXPECT_TRUE(k);
    return k;
}

}  // namespace

TEST_F(Exportname, TheFileBearsItsFormatsEndingAndTheDialogOffersItNextTime)
{
    Datentabelle(2);
    const struct Fall {
        int format;   // 0 PDF, 1 XML, 2 RTF, 3 Excel
        const char* getippt;
        const char* datei;   // the file written
        bool gesagt;         // the user is told the changed name
    } fälle[] = {
        {3, "liste.pdf", "liste.xlsx", true},
        {3, "liste.xls", "liste.xlsx", true},
        {3, "LISTE.RTF", "LISTE.XLSX", true},
        {0, "Bericht.XLSX", "Bericht.PDF", true},
        {1, "daten", "daten.xml", false},
        {2, "Brief 03.2025", "Brief 03.2025.rtf", false},
        {0, "Jahr.pdf", "Jahr.pdf", false},
        {1, "Konten.", "Konten.XML", false},
    };
    for (size_t i = 0; i < std::size(fälle); ++i) {
        const Fall& f = fälle[i];
        SCOPED_TRACE(f.getippt);
        const QString ordner = dir.file(QStringLiteral("Fall%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString getippt = ordner + u("/") + u(f.getippt);
        const QString geschrieben = ordner + u("/") + u(f.datei);
        const QStringList texte = Drucken([&](QDialog& d) {
            // "D&atei", the format by the arrow keys and the space bar, the name typed over the one
            // offered, OK.
            Taste(Qt::Key_A, Qt::AltModifier);
            ASSERT_EQ(Fokusname(), u("Art(3)"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.findChild<QLineEdit*>(u("Exportdatei"))->isEnabled(); }, 60000));
            Taste(Qt::Key_Tab);
            ASSERT_TRUE(Fokusname().startsWith(u("DateiArt("))) << Fokusname().toStdString();
            const QString gewählt = QStringLiteral("DateiArt(%1)").arg(f.format);
            for (int k = 0; k < 4 && Fokusname() != gewählt; ++k)
                Taste(Fokusname().mid(9, 1).toInt() < f.format ? Qt::Key_Right : Qt::Key_Left);
            ASSERT_EQ(Fokusname(), gewählt);
            if (!Radio(d, gewählt)->isChecked())
                Taste(Qt::Key_Space);
            ASSERT_TRUE(Radio(d, gewählt)->isChecked());
            // The button of the PDF options stands beside the formats only while PDF is chosen.
            EXPECT_EQ(PdfKnopf(d)->isVisible(), f.format == 0);
            for (int k = 0; k < 4 && Fokusname() != u("Exportdatei"); ++k)
                Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname(), u("Exportdatei"));
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(getippt);
            if (i == 0)
                testutil::Bildschirmfoto(&d, u("Exportname_Druckdialog"));
            Taste(Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << "OK did not close the dialog";
        }, f.gesagt ? std::vector<int>{vbOK} : std::vector<int>{});
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files), QStringList{u(f.datei)});
        ASSERT_TRUE(QFileInfo::exists(geschrieben));
        if (f.gesagt)
            EXPECT_EQ(texte, QStringList{u("Die Exportdatei trägt die Endung ihres Formats: \"") + u(f.datei) +
                                         u("\".\r\rSie wurde gespeichert:\r") + geschrieben});
        else
            EXPECT_TRUE(texte.isEmpty()) << texte.join(u(" / ")).toStdString();

        // The next print offers the file as it was written, in its format.
        QString angeboten;
        bool format = false;
        Drucken([&](QDialog& d) {
            angeboten = d.findChild<QLineEdit*>(u("Exportdatei"))->text();
            format = Radio(d, QStringLiteral("DateiArt(%1)").arg(f.format))->isChecked();
            EXPECT_EQ(PdfKnopf(d)->isVisible(), f.format == 0) << "the PDF options beside the format offered";
            EXPECT_EQ(PdfKnopf(d)->text(), u("PDF"));
            Taste(Qt::Key_Escape);
        });
        EXPECT_EQ(angeboten, geschrieben);
        EXPECT_TRUE(format);
    }
}
