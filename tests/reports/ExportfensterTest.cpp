// The data export window and the column chooser, driven through their named controls.
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "ReportTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/fenster/DateiExport.h"
#include "reports/fenster/ExportSpalten.h"

namespace {
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

QStringList Einträge(QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}
}  // namespace

TEST_F(ReportUmgebung, ColumnChooserMovesAndKeepsVanishedNames)
{
    ExportSpalten w;
    // Each chosen name takes one entry out of the full list: B stands there twice, so the first
    // goes and the second stays on the left. Weg is missing from the full list but keeps its place
    // among the chosen ones.
    w.pFeldListe(u("A;B;C;B"), u("B;Weg"));
    QListWidget* links = w.findChild<QListWidget*>(u("List1(0)"));
    QListWidget* rechts = w.findChild<QListWidget*>(u("List1(1)"));
    EXPECT_EQ(Einträge(links), (QStringList{u("A"), u("C"), u("B")}));
    EXPECT_EQ(Einträge(rechts), (QStringList{u("B"), u("Weg")}));
    rechts->setCurrentRow(0);
    w.findChild<QPushButton*>(u("Commask(4)"))->click();   // "<"
    EXPECT_EQ(Einträge(links).last(), u("B"));
    EXPECT_EQ(links->currentRow(), links->count() - 1);
    links->setCurrentRow(0);
    w.findChild<QPushButton*>(u("Commask(2)"))->click();   // ">"
    EXPECT_EQ(Einträge(rechts), (QStringList{u("Weg"), u("A")}));
    // No row is selected here first: the A just moved over is the current row, so it is the one
    // that goes up.
    w.findChild<QPushButton*>(u("Commask(6)"))->click();   // "Oben"
    EXPECT_EQ(Einträge(rechts), (QStringList{u("A"), u("Weg")}));
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&w, u("ExportSpalten")).isEmpty());
    w.findChild<QPushButton*>(u("Commask(0)"))->click();
    EXPECT_EQ(w.mRückliste(), u("B;Weg")) << "Abbruch returns the list given in";
    w.pFeldListe(u("A;B"), QString());
    w.findChild<QPushButton*>(u("Commask(3)"))->click();   // ">>>"
    EXPECT_FALSE(w.findChild<QPushButton*>(u("Commask(2)"))->isEnabled());
    w.findChild<QPushButton*>(u("Commask(1)"))->click();
    EXPECT_EQ(w.mRückliste(), u("A;B"));
}

TEST_F(ReportUmgebung, DataExportWindowWritesTextAndKeepsItsSettings)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    {
        DateiExport w;
        // The context becomes part of the default file name and of the settings' keys, as in
        // EXPKontoblatt.TXT, so it is assigned before Laden fills the file field.
        w.SpeicherKontextZuweisen(u("Kontoblatt"));
        w.RsDaten(u("SELECT * FROM Daten ORDER BY Nr"), rs);
        w.Laden();
        EXPECT_EQ(w.Text1->text(), u("EXPKontoblatt.TXT"));
        EXPECT_FALSE(w.C1Elastic1->isVisibleTo(&w));
        // Each tab has its own format and ending; coming back from the workbook format restores
        // .TXT.
        w.VideoSoftIndexTab1->setCurrentIndex(1);
        w.JetFormatWählen(1);
        EXPECT_EQ(w.Text1->text(), u("EXPKontoblatt.XLSX"));
        w.VideoSoftIndexTab1->setCurrentIndex(0);
        EXPECT_EQ(w.Text1->text(), u("EXPKontoblatt.TXT"));
        // Answers for the column window: it gets every field name of the recordset and gives back
        // the choice, here in another order than the table's.
        w.Spaltenwähler = [](const QString& gesamt, const QString&) {
            EXPECT_EQ(gesamt, u("Nr;Text;Betrag;Datum;Flag"));
            return u("Text;Nr");
        };
        w.SpaltenFestlegen();
        EXPECT_TRUE(w.Check1[4]->isChecked());
        w.Combo1->setCurrentIndex(1);
        w.resize(640, 420);
        w.show();
        QApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, u("DateiExport")).isEmpty());
        Testskript s;
        w.Exportieren();
    }
    // Read after the window is gone. The columns follow the choice, Text before Nr; a heading line
    // comes first, and each line, the last included, ends in CR LF.
    EXPECT_EQ(testutil::readFile(Programm().Datenverzeichnis + u("EXPKontoblatt.TXT")), QByteArray("Text,Nr\r\nZeile 1,1\r\nZeile 2,2\r\n"));
    EXPECT_EQ(EinstellungLesen(u("ExportDateiNameVorgabeKontoblatt"), QString()), u("EXPKontoblatt.TXT"));
    EXPECT_EQ(EinstellungLesen(u("ExportDateiAusgabeSpaltenKontoblatt"), QString(), true), u("Text;Nr"));
}

TEST_F(ReportUmgebung, DataExportReportsAnUnwritableTargetAndKeepsTheOldFile)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    const QString ordner = dir.file(u("gesperrt/"));
    QDir().mkpath(ordner);
    ASSERT_TRUE(testutil::writeFile(ordner + u("liste.TXT"), "alt"));
    testutil::GesperrterOrdner sperre(ordner);
    // An account that folder permissions do not bind, such as an administrator's, could still
    // write here; the export would then succeed and there would be no failure to test.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "folder cannot be locked here";
    DateiExport w;
    w.RsDaten(u("SELECT * FROM Daten"), rs);
    w.Laden();
    w.Text1->setText(ordner + u("liste.TXT"));
    Testskript s({vbOK});
    w.Exportieren();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte().first().startsWith(u("Beim Export ist ein Fehler aufgetreten!\r\rFehler: ")));
    EXPECT_TRUE(s.texte().first().contains(u("\rBeschreibung: ")));
    EXPECT_EQ(testutil::readFile(ordner + u("liste.TXT")), QByteArray("alt"));
}

TEST_F(ReportUmgebung, DataExportTrialBalanceLayouts)
{
    // A switch shared by the whole process: it must be on before Laden shows the layout group, and
    // off again at the end, or later tests would find the group too. EXPECT does not leave the
    // function, so the reset is reached after a failed check as well.
    EBilanzFormateAnzeigen() = true;
    DateiExport w;
    w.RsDaten(u("SELECT * FROM Konten"), nullptr);
    w.Laden();
    EXPECT_TRUE(w.C1Elastic1->isVisibleTo(&w));
    w.LayoutWählen(2);
    EXPECT_EQ(w.VideoSoftIndexTab1->currentIndex(), 1);
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_FALSE(w.Option1[0]->isEnabled());
    EXPECT_FALSE(w.VideoSoftIndexTab1->isTabEnabled(0));
    // Goes straight from layout 2, so it also shows that tab 0, just locked, can be reached again.
    w.LayoutWählen(1);
    EXPECT_EQ(w.VideoSoftIndexTab1->currentIndex(), 0);
    EXPECT_TRUE(w.Check1[0]->isChecked());
    EXPECT_EQ(w.Combo1->currentText(), u(";"));
    EBilanzFormateAnzeigen() = false;
}
