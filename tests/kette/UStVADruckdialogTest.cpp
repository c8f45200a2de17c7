// The print dialog of the pre-return as a user meets it: it offers the form of the period's year
// first, and a file named in a folder that does not exist is named while the dialog stays open for
// the correction.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPushButton>

#include "ImDialog.h"
#include "UStVADruck.h"
#include "testutil.h"

namespace {

using namespace tasten;

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class UStVADruckdialog : public UStVADruck {};

QString Dateiname(const QListWidgetItem* eintrag)
{
    return eintrag ? eintrag->text().section(u(" : "), 0, 0) : QString();
}

}  // namespace

// December 2024: the dialog offers the full form of 2024 ("USTVA2023.CRD") first, and OK prints its
// three pages. The user then takes the one-page form of the year, which the next print offers.
TEST_F(UStVADruckdialog, TheFormOfThePeriodsYearIsOfferedFirst)
{
    StammTabellen* l = nullptr;
    QMdiSubWindow* rahmen = nullptr;
    ASSERT_NO_FATAL_FAILURE(FormularÖffnen(12, l, rahmen));
    struct Druck {
        const char* pdf;
        const char* angeboten;   // the entry selected when the dialog shows
        int hoch;                // Up keys in the list before OK
        int seiten;
    };
    for (const Druck& d : {Druck{"UStVA_voll.pdf", "USTVA2023.CRD", 0, 3}, Druck{"UStVA_einseitig.pdf", "USTVA2023.CRD", 1, 1},
                           Druck{"UStVA_wieder.pdf", "USTVA2021_1.CRD", 0, 1}}) {
        SCOPED_TRACE(d.pdf);
        pdfDatei = dir.file(u(d.pdf));
        QString angeboten;
        bool bedient = false;
        ImDialog(u("DruckLL"), [&](QDialog& dlg) {
            dlg.activateWindow();
            QApplication::setActiveWindow(&dlg);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
            auto* liste = dlg.findChild<QListWidget*>(u("List1"));
            auto* ok = dlg.findChild<QPushButton*>(u("commask(1)"));
            ASSERT_TRUE(liste && ok);
            angeboten = Dateiname(liste->currentItem());
            testutil::Bildschirmfoto(&dlg, u("UStVA_Druckdialog_") + u(d.pdf).section(QLatin1Char('.'), 0, 0));
            ASSERT_TRUE(testutil::FokusSetzen(liste));
            for (int i = 0; i < d.hoch; ++i)
                Taste(Qt::Key_Up);
            ASSERT_TRUE(testutil::FokusSetzen(ok));
            Taste(Qt::Key_Return);
            bedient = !dlg.isVisible();
        });
        ASSERT_NO_FATAL_FAILURE(DruckenKlicken(l));
        ASSERT_TRUE(bedient) << "the print dialog was not left by OK";
        EXPECT_EQ(angeboten, u(d.angeboten));
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdfDatei), QPdfDocument::Error::None) << pdfDatei.toStdString();
        EXPECT_EQ(doc.pageCount(), d.seiten);
    }
    Meldungsskript still;
    rahmen->close();
    Ereignisse();
}

// A file in a folder that does not exist: OK names the folder, the dialog stays open with the name
// in its field and the focus there, nothing is printed. The corrected name prints.
TEST_F(UStVADruckdialog, AFileInAMissingFolderKeepsTheDialogOpenForTheCorrection)
{
    StammTabellen* l = nullptr;
    QMdiSubWindow* rahmen = nullptr;
    ASSERT_NO_FATAL_FAILURE(FormularÖffnen(12, l, rahmen));
    pdfDatei = dir.file(u("UStVA.pdf"));
    const QString fehlt = dir.file(u("Fehlt/UStVA.pdf"));
    QStringList texte;
    bool bedient = false;
    ImDialog(u("DruckLL"), [&](QDialog& dlg) {
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
        auto* datei = dlg.findChild<QLineEdit*>(u("Exportdatei"));
        ASSERT_TRUE(datei);
        ASSERT_TRUE(testutil::FokusSetzen(datei));
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(fehlt);
        {
            Testskript s({vbOK});
            Taste(Qt::Key_Return);
            texte = s.texte();
        }
        ASSERT_TRUE(dlg.isVisible()) << "the dialog closed";
        EXPECT_EQ(QApplication::focusWidget(), datei);
        EXPECT_EQ(datei->text(), fehlt);
        EXPECT_FALSE(QFileInfo::exists(pdfDatei));
        testutil::Bildschirmfoto(&dlg, u("UStVA_Druckdialog_Ordner_fehlt"));
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(pdfDatei);
        Taste(Qt::Key_Return);
        bedient = !dlg.isVisible();
    });
    ASSERT_NO_FATAL_FAILURE(DruckenKlicken(l));
    ASSERT_EQ(texte.size(), 1) << texte.join(u(" / ")).toStdString();
    EXPECT_TRUE(texte.first().startsWith(u("Der Ordner \"") + dir.file(u("Fehlt/")) + u("\" existiert nicht."))) << texte.first().toStdString();
    ASSERT_TRUE(bedient) << "the corrected name did not print";
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdfDatei), QPdfDocument::Error::None) << pdfDatei.toStdString();
    EXPECT_FALSE(QDir(dir.file(u("Fehlt"))).exists());
    Meldungsskript still;
    rahmen->close();
    Ereignisse();
}
