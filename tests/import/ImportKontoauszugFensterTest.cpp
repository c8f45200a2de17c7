// The import window offscreen inside an MDI area, driven by keys into the focused control.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "import/fenster/ImportKontoauszug.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/controls/TDBGrid.h"
#include "ui/SuchlisteF5.h"
#include "ImDialog.h"

namespace {

class ImportKontoauszugFensterTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2025));
        const char* const konten[][3] = {{"1200", "Bank", "B"}, {"1800", "Sparkasse", "B"}, {"4210", "Miete", "A"},
                                         {"6805", "Telefon", "A"}, {"8400", "Erlöse", "E"}, {"1576", "Vorsteuer", "V"}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k[0])},
                                     {QStringLiteral("Bezeichnung"), QString::fromUtf8(k[1])},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k[2])}});
    }
    void TearDown() override
    {
        if (fenster) {
            fenster->TabelleGeändert = false;
            fenster->close();
        }
        mdi.reset();
        MandantUmgebung::TearDown();
    }

    ImportKontoauszug& Öffnen()
    {
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1300, 860);
        fenster = new ImportKontoauszug;
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* s = mdi->addSubWindow(fenster);
        s->setAttribute(Qt::WA_DeleteOnClose);
        mdi->show();
        s->show();  // the window sizes itself: 90 % of the area when nothing is stored
        QApplication::setActiveWindow(mdi.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
        QApplication::processEvents();
        return *fenster;
    }

    // A statement of layout 19 in the data folder.
    void AuszugAblegen(const char* name = "auszug.csv")
    {
        ASSERT_TRUE(testutil::writeFile(dir.file(QString::fromUtf8(name)),
                                        "Datum;Beschreibung;Betrag\r\n"
                                        "02.01.2025;Telekom Rechnung Januar;\"39,95\"\r\n"
                                        "03.01.2025;Miete Büro Januar;\"800,00\"\r\n"
                                        "04.01.2024;Vorjahr;\"1,00\"\r\n"
                                        "05.01.2025;Erstattung Telekom;\"-5,00\"\r\n"));
    }

    // Chooses layout `layout` in the layout list by keys.
    void LayoutWählen(int layout)
    {
        fenster->Importformat->setFocus();
        while (fenster->Importformat->currentIndex() < layout)
            QTest::keyClick(fenster->Importformat, Qt::Key_Down);
        while (fenster->Importformat->currentIndex() > layout)
            QTest::keyClick(fenster->Importformat, Qt::Key_Up);
    }
    // Reads the first file of the list by keys.
    void ErsteDateiLesen()
    {
        fenster->File1->setFocus();
        QTest::keyClick(fenster->File1, Qt::Key_Down);
        if (fenster->File1->currentRow() != 0)
            fenster->File1->setCurrentRow(0);
        QTest::keyClick(fenster->File1, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Moves the current cell of split 0 to (row, column) by keys.
    void ZelleAnsteuern(int zeile, int spalte)
    {
        QTableView* v = fenster->TDBGrid1->Split(0);
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < zeile; ++i)
            QTest::keyClick(v, Qt::Key_Down);
        v->setCurrentIndex(v->model()->index(zeile, spalte));
    }

    // Opens the current cell's editor with F2, types the text into it and confirms it with Return.
    static void ZelleTippen(QAbstractItemView* v, const QString& text)
    {
        QTest::keyClick(v, Qt::Key_F2);
        auto* editor = v->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the grid takes the entry after the key has been handled
    }
    // Lets a closed window go.
    static void Aufräumen()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QMdiArea> mdi;
    QPointer<ImportKontoauszug> fenster;
};

TEST_F(ImportKontoauszugFensterTest, FirstOpeningWithoutSettingsShowsTheDefaults)
{
    ImportKontoauszug& f = Öffnen();
    EXPECT_EQ(f.windowTitle(), u"Kontoauszug importieren");
    EXPECT_EQ(f.Importformat->count(), 20);
    EXPECT_EQ(f.Importformat->currentIndex(), 0);
    EXPECT_EQ(f.Importformat->currentText(), u"Sparkassen (CSV-Format)");
    EXPECT_EQ(f.Importverzeichnis(), Programm().Datenverzeichnis);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.Check1[size_t(i)]->isChecked(), i == 4) << i;
    EXPECT_EQ(f.Fehlerfarbwert(), QColor(255, 0, 0));
    EXPECT_EQ(f.StapelNr->value(), 0);
    EXPECT_EQ(f.Finanzkonto->currentIndex(), -1);
    EXPECT_EQ(f.Finanzkonto->count(), 2);  // the accounts of kind B only
    EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 0);
    EXPECT_EQ(f.Wortlistentabelle().Anzahl(), 0);
    EXPECT_EQ(f.AnzeigeFormat->currentIndex(), 0);
    EXPECT_EQ(f.TDBGrid2->model()->headerData(0, Qt::Horizontal).toString(), u"GegKto,UStKto");
    EXPECT_EQ(f.TDBGrid2->model()->headerData(1, Qt::Horizontal).toString(), u"Suchwörter");
    EXPECT_EQ(f.TDBGrid2->model()->headerData(2, Qt::Horizontal).toString(), u"Buchungstext");
    EXPECT_FALSE(f.TDBList1->isVisible());
    EXPECT_NEAR(f.TDBGrid2->columnWidth(1), f.TDBGrid2->viewport()->width() / 2, 2);
    EXPECT_NEAR(f.TDBGrid2->columnWidth(0), f.TDBGrid2->viewport()->width() / 5, 2);
    EXPECT_EQ(f.TDBGrid1->Teiler()->count(), 2);
    EXPECT_EQ(f.C1Tab1->tabText(0), u"Allgemeine Import-Einstellungen");
    EXPECT_EQ(f.C1Tab1->tabText(1), u"Suchwörter und weitere Optionen");
    EXPECT_EQ(QApplication::focusWidget(), f.Importformat);
    // F1 asks for the help at the window's context; none is installed here.
    QTest::keyClick(f.Importformat, Qt::Key_F1);
    EXPECT_EQ(LetzterHilfekontext(), 146);
    EXPECT_EQ(LetzterStatustext(), u"Es ist keine Hilfedatei installiert.");
}

TEST_F(ImportKontoauszugFensterTest, LayoutSwitchKeepsPatternSelectionAndBankAccountPerLayout)
{
    AuszugAblegen();
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("auszug.sta")), ":20:X\r\n"));
    ImportKontoauszug& f = Öffnen();
    EXPECT_EQ(f.File1->count(), 1);
    EXPECT_EQ(f.File1->item(0)->text(), u"auszug.csv");
    f.Finanzkonto->setFocus();
    QTest::keyClick(f.Finanzkonto, Qt::Key_Down);
    EXPECT_EQ(f.Finanzkonto->currentData().toString(), u"1200");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportKonto0")), u"1200");
    {
        // The file is no Sparkassen statement: refused with the layout's name, the table stays empty.
        Testskript skript({vbOK});
        ErsteDateiLesen();
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte().first().contains(u"Sparkassen (CSV-Format)"));
    }
    EXPECT_EQ(f.File1->currentRow(), 0);
    EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 0);
    EXPECT_FALSE(f.TabelleGeändert);

    LayoutWählen(6);
    EXPECT_EQ(f.File1->count(), 1);
    EXPECT_EQ(f.File1->item(0)->text(), u"auszug.sta");
    EXPECT_EQ(f.File1->currentRow(), -1);
    EXPECT_EQ(f.Finanzkonto->currentIndex(), -1);
    EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 0);
    f.Finanzkonto->setFocus();
    QTest::keyClick(f.Finanzkonto, Qt::Key_Down);
    QTest::keyClick(f.Finanzkonto, Qt::Key_Down);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportKonto6")), u"1800");

    LayoutWählen(0);
    EXPECT_EQ(f.File1->item(0)->text(), u"auszug.csv");
    EXPECT_EQ(f.File1->currentRow(), -1);
    EXPECT_EQ(f.Finanzkonto->currentData().toString(), u"1200");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportKonto0")), u"1200");
    // A second reading shows two splits, never more.
    LayoutWählen(19);
    ErsteDateiLesen();
    EXPECT_EQ(f.TDBGrid1->Teiler()->count(), 2);
}

TEST_F(ImportKontoauszugFensterTest, SettingsAreWrittenAtUnloadAndTheCloseQuestionGuardsEdits)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 4);
    EXPECT_FALSE(f.TabelleGeändert);
    // An edit typed into the contra-account cell.
    ZelleAnsteuern(0, Importtabelle::Text);
    QTableView* v = f.TDBGrid1->Split(0);
    v->setFocus();
    ZelleTippen(v, QStringLiteral("Neu"));
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Neu");
    EXPECT_TRUE(f.TabelleGeändert);
    f.Check1[6]->setFocus();
    QTest::keyClick(f.Check1[6], Qt::Key_Space);
    f.StapelNr->setFocus();
    f.StapelNr->selectAll();
    QTest::keyClicks(f.StapelNr, QStringLiteral("7"));
    {
        Testskript nein({vbNo});
        QTest::keyClick(f.Check1[6], Qt::Key_Escape);
        ASSERT_EQ(nein.texte().size(), 1);
        EXPECT_EQ(nein.texte().first(), u"Es wurden Änderungen in der Buchungstabelle vorgenommen.\rMöchten Sie trotzdem abbrechen?");
    }
    EXPECT_TRUE(fenster);
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Neu");
    {
        Testskript ja({vbYes});
        f.Command1[0]->click();
        Aufräumen();
    }
    EXPECT_FALSE(fenster);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportformat")), u"19");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportverzeichnis")), dir.path());
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugKostenstelleAnzeigen")), u"1");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugSofortprüfung")), u"1");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportLöschen")), u"0");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugFehlerfarbeVordergrund")), u"255");
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugStapelNr")), u"7");
    // The next opening takes them up; a stored colour 32768 is dark green.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoauszugFehlerfarbeVordergrund"), QStringLiteral("32768")));
    ImportKontoauszug& g = Öffnen();
    EXPECT_EQ(g.Importformat->currentIndex(), 19);
    EXPECT_TRUE(g.Check1[6]->isChecked());
    EXPECT_EQ(g.StapelNr->value(), 7);
    EXPECT_EQ(g.Fehlerfarbwert(), QColor(0, 128, 0));
}

TEST_F(ImportKontoauszugFensterTest, ReceiptNumbersRowDeletionAndErrorColour)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    f.StartbelegNr->setFocus();
    f.StartbelegNr->selectAll();
    QTest::keyClicks(f.StartbelegNr, QStringLiteral("R-09"));
    QTest::keyClick(f.StartbelegNr, Qt::Key_Tab);
    QStringList belege;
    for (int z = 1; z <= f.Tabelle().Zeilenanzahl(); ++z)
        belege << f.Tabelle().Zellentext(z, Importtabelle::BelegNr);
    EXPECT_EQ(belege, (QStringList{"R-09", "R-10", "R-11", "R-12"}));
    // Leaving it unchanged renumbers nothing.
    f.Tabelle().Setzen(1, Importtabelle::BelegNr, QStringLiteral("X"));
    f.StartbelegNr->setFocus();
    QTest::keyClick(f.StartbelegNr, Qt::Key_Tab);
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::BelegNr), u"X");

    // Ctrl+Del on the second row deletes it alone and numbers the rest again.
    ZelleAnsteuern(1, Importtabelle::Text);
    QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 3);
    EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::Text), u"Vorjahr");
    EXPECT_EQ(f.Tabelle().Zellentext(3, Importtabelle::BelegNr), u"R-11");
    EXPECT_TRUE(f.TabelleGeändert);

    // Rows without contra account or outside the year are drawn in the error colour.
    auto farbe = [&](int z) { return f.TDBGrid1->Split(0)->model()->index(z - 1, 4).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(farbe(1), QColor(255, 0, 0));
    f.Tabelle().Setzen(1, Importtabelle::GegKto, QStringLiteral("6805"));
    EXPECT_NE(farbe(1), QColor(255, 0, 0));
    f.Tabelle().Setzen(1, Importtabelle::UStKto, QStringLiteral("9999"));
    EXPECT_EQ(farbe(1), QColor(255, 0, 0));
    f.Tabelle().Setzen(2, Importtabelle::GegKto, QStringLiteral("6805"));
    EXPECT_EQ(farbe(2), QColor(255, 0, 0));  // 2024 lies outside the booking year
    f.FehlerfarbeSetzen(QColor(0, 128, 0));
    EXPECT_EQ(farbe(2), QColor(0, 128, 0));
    // Without the immediate check nothing is coloured.
    f.Check1[4]->setFocus();
    QTest::keyClick(f.Check1[4], Qt::Key_Space);
    EXPECT_NE(farbe(2), QColor(0, 128, 0));
    QTest::keyClick(f.Check1[4], Qt::Key_Space);
    f.TDBGrid1->Split(0)->viewport()->update();
    QApplication::processEvents();
    testutil::Bildschirmfoto(mdi.get(), QStringLiteral("ImportKontoauszug_Fehlerfarbe"));
}

TEST_F(ImportKontoauszugFensterTest, F6CopiesTheAccountAboveAndOpensTheList)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    f.Tabelle().Setzen(1, Importtabelle::GegKto, QStringLiteral("6805"));
    ZelleAnsteuern(1, Importtabelle::GegKto);
    QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_F6);
    EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::GegKto), u"6805");
    auto* liste = f.TDBGrid1->Split(0)->viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->objectName(), u"TDBDropDown1Liste");
    EXPECT_EQ(liste->itemText(liste->currentIndex()), u"6805 Telefon");
    EXPECT_TRUE(liste->view()->isVisible());
    // The contra-account list offers balance, expense, revenue and other accounts only.
    EXPECT_EQ(liste->count(), 5);
    EXPECT_EQ(f.TDBDropDown2->count(), 1);
    liste->hidePopup();
}

TEST_F(ImportKontoauszugFensterTest, PickListTakesWordsWithSpaceAndF9)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    ZelleAnsteuern(0, Importtabelle::Text);
    QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_F7);
    ASSERT_TRUE(f.TDBList1->isVisible());
    EXPECT_EQ(f.C1Tab1->currentIndex(), 1);
    EXPECT_FALSE(f.Command1[2]->isEnabled());
    EXPECT_FALSE(f.Command1[3]->isEnabled());
    ASSERT_EQ(f.TDBList1->rowCount(), 3);
    EXPECT_EQ(f.TDBList1->item(0, 1)->text(), u"Telekom");
    // A click beside the words selects all, a second none.
    const QPoint leer(f.TDBList1->viewport()->width() - 5, f.TDBList1->viewport()->height() - 5);
    QTest::mouseClick(f.TDBList1->viewport(), Qt::LeftButton, {}, leer);
    EXPECT_EQ(f.TDBList1->selectionModel()->selectedRows().size(), 3);
    QTest::mouseClick(f.TDBList1->viewport(), Qt::LeftButton, {}, leer);
    EXPECT_EQ(f.TDBList1->selectionModel()->selectedRows().size(), 0);
    QTest::keyClick(f.TDBList1, Qt::Key_Space);
    QTest::keyClick(f.TDBList1, Qt::Key_Down);
    QTest::keyClick(f.TDBList1, Qt::Key_Down);
    QTest::keyClick(f.TDBList1, Qt::Key_Space);
    EXPECT_EQ(f.TDBList1->selectionModel()->selectedRows().size(), 2);
    testutil::Bildschirmfoto(mdi.get(), QStringLiteral("ImportKontoauszug_Pickliste"));
    QTest::keyClick(f.TDBList1, Qt::Key_F9);
    EXPECT_FALSE(f.TDBList1->isVisible());
    EXPECT_TRUE(f.Command1[2]->isEnabled());
    EXPECT_TRUE(f.Command1[3]->isEnabled());
    ASSERT_EQ(f.Wortlistentabelle().Anzahl(), 1);
    EXPECT_EQ(f.Wortlistentabelle().Regel(1), (Wortlistenregel{"", "Telekom Januar", ""}));

    // The rule gets its account and the statement is read again with it.
    f.Wortlistentabelle().ZelleSetzen(1, Wortliste::Konten, QStringLiteral("6805"));
    f.Command1[2]->click();
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::GegKto), u"6805");
    EXPECT_EQ(f.Tabelle().Zellentext(4, Importtabelle::GegKto), u"6805");
    // Esc in the pick list takes nothing.
    ZelleAnsteuern(1, Importtabelle::Text);
    QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_F7);
    QTest::keyClick(f.TDBList1, Qt::Key_Space);
    QTest::keyClick(f.TDBList1, Qt::Key_Escape);
    EXPECT_FALSE(f.TDBList1->isVisible());
    EXPECT_EQ(f.Wortlistentabelle().Anzahl(), 1);
}

TEST_F(ImportKontoauszugFensterTest, WordListEditorRefusesEqualsSortsAndDeletesOneRule)
{
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoauszugWortliste"), QStringLiteral("2=b=\r1=c=\r3=a=\r"), true));
    ImportKontoauszug& f = Öffnen();
    f.C1Tab1->setCurrentIndex(1);
    QTableView* g = f.TDBGrid2;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 2));
    {
        Testskript skript({vbOK});
        ZelleTippen(g, QStringLiteral("a=b"));
        EXPECT_EQ(skript.texte().size(), 1);
    }
    if (auto* editor = g->viewport()->findChild<QLineEdit*>(); editor && editor->isVisible())
        QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(f.Wortlistentabelle().Regel(1).Text.isEmpty());
    // Header "Suchwörter": descending first, then ascending.
    const int x = g->horizontalHeader()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"1=c=\r2=b=\r3=a=\r");
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"3=a=\r2=b=\r1=c=\r");
    // Ctrl+Del with three rules selected deletes only the current one.
    g->setFocus();
    g->selectAll();
    g->setCurrentIndex(g->model()->index(1, 0));
    g->selectAll();
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"3=a=\r1=c=\r");
    // F6 copies the rule above.
    g->setCurrentIndex(g->model()->index(1, 1));
    QTest::keyClick(g, Qt::Key_F6);
    EXPECT_EQ(f.Wortlistentabelle().Regel(2).Suchwörter, u"a");
    f.close();
    Aufräumen();
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true), u"3=a=\r1=a=\r");
}

TEST_F(ImportKontoauszugFensterTest, DisplayFormatsAndThePopupMenu)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    {
        // The popup of an empty table: saving and deleting are disabled, and loading while no file exists.
        Popupskript skript({0});
        QTest::mouseClick(f.TDBGrid1->Split(0)->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].titel, u"Tabellen-Funktionen");
        EXPECT_EQ(skript.gezeigt()[0].einträge,
                  (QStringList{"Aktuelle Tabelle speichern;Sichern;1", "Gespeicherte Tabelle einlesen;Rücksichern;1", "",
                               "Aktuelle Zeile löschen;Löschen;1", "", "Abbruch;Ende"}));
        Popupfenster p = PopupfensterBauen(skript.gezeigt()[0].einträge, true, skript.gezeigt()[0].titel);
        p.menü->adjustSize();
        testutil::Bildschirmfoto(p.menü.get(), QStringLiteral("ImportKontoauszug_Popup"));
    }
    LayoutWählen(19);
    ErsteDateiLesen();
    testutil::Bildschirmfoto(mdi.get(), QStringLiteral("ImportKontoauszug_Format0"));
    {
        // Saving through the popup, then loading through it.
        Popupskript skript({1, 2});
        QTest::mouseClick(f.TDBGrid1->Split(0)->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        EXPECT_TRUE(QFile::exists(f.Tabellendatei()));
        f.Tabelle().ZeileEntfernen(1);
        QTest::mouseClick(f.TDBGrid1->Split(0)->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 4);
        EXPECT_EQ(skript.gezeigt()[1].einträge.value(1), u"Gespeicherte Tabelle einlesen;Rücksichern;");
    }
    const int breite = std::max(f.TDBGrid1->width(), 400);
    f.AnzeigeFormat->setFocus();
    QTest::keyClick(f.AnzeigeFormat, Qt::Key_Down);
    QTest::keyClick(f.AnzeigeFormat, Qt::Key_Down);
    // keyboard selection does not raise "activated" in every style; apply the chosen format
    f.AnzeigeformatAnwenden(f.AnzeigeFormat->currentIndex());
    EXPECT_EQ(f.AnzeigeFormat->currentIndex(), 2);
    EXPECT_NEAR(f.TDBGrid1->Split(0)->columnWidth(Importtabelle::Text), breite * 0.38, 2);
    f.Check1[6]->setFocus();
    QTest::keyClick(f.Check1[6], Qt::Key_Space);
    f.AnzeigeformatAnwenden(2);
    EXPECT_NEAR(f.TDBGrid1->Split(0)->columnWidth(Importtabelle::Text), breite * 0.30, 2);
    EXPECT_FALSE(f.TDBGrid1->Split(0)->isColumnHidden(Importtabelle::Kosten));
    f.C1Tab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_NEAR(f.TDBGrid2->columnWidth(1), f.TDBGrid2->viewport()->width() / 2, 2);
    testutil::Bildschirmfoto(mdi.get(), QStringLiteral("ImportKontoauszug_Format2"));
}

}  // namespace

namespace {

TEST_F(ImportKontoauszugFensterTest, PostingKeepsLockedLinesInTheOpenWindowAndClosesWhenAllArePosted)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    f.Tabelle().ZeileEntfernen(3);  // the line of the year before
    {
        // Without a bank account: message 1, the focus goes to the bank account.
        Testskript skript({vbOK});
        f.Command1[1]->click();
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte().first().startsWith(u"Es ist noch kein Bankkonto"));
    }
    f.Finanzkonto->setFocus();
    QTest::keyClick(f.Finanzkonto, Qt::Key_Down);
    {
        // Lines without contra account: message 3.
        Testskript skript({vbOK});
        f.Command1[1]->click();
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte().first().startsWith(u"Es sind 3 Buchungszeilen ohne bzw. falschem"));
    }
    for (int z = 1; z <= 3; ++z) {
        ZelleAnsteuern(z - 1, Importtabelle::GegKto);
        QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_F2);
        QComboBox* liste = nullptr;
        for (QComboBox* c : f.TDBGrid1->Split(0)->viewport()->findChildren<QComboBox*>())
            if (c->isVisible())
                liste = c;
        ASSERT_TRUE(liste);
        liste->lineEdit()->selectAll();
        QTest::keyClicks(liste->lineEdit(), QStringLiteral("6805"));
        QTest::keyClick(liste->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(f.Tabelle().Zellentext(z, Importtabelle::GegKto), u"6805");
    }
    OffenerMandant().Monatssperren[1] = true;
    {
        Testskript skript({vbOK});
        f.Command1[1]->click();
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte().first().endsWith(u"Nicht gebucht wegen aktiviertem Monatsabschluss: 3"));
    }
    // Nothing was posted: the window stays with every line and the edits on them.
    ASSERT_TRUE(fenster);
    EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 3);
    EXPECT_TRUE(f.TabelleGeändert);
    OffenerMandant().Monatssperren[1] = false;
    {
        Testskript skript({vbOK});
        f.Command1[1]->click();
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte().first().contains(u"Erzeugte Buchungen: 3"));
        Aufräumen();
    }
    EXPECT_FALSE(fenster);
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE Buchungsart = 'IM'"))->RecordCount(), 3);
}

}  // namespace

namespace {

TEST_F(ImportKontoauszugFensterTest, F5TakesABookingTemplateIntoTheLine)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), int16_t(1)},
                             {QStringLiteral("Buchungstext"), QStringLiteral("Telefonrechnung")},
                             {QStringLiteral("Gegenkonto"), QStringLiteral("6805")},
                             {QStringLiteral("UStKonto"), QString()}});
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    f.Tabelle().Setzen(1, Importtabelle::UStKto, QStringLiteral("1576"));
    ZelleAnsteuern(0, Importtabelle::Text);
    ImDialog(QStringLiteral("SuchlisteF5"), [](QDialog& d) {
        auto& l = dynamic_cast<SuchlisteF5&>(d);
        ASSERT_EQ(l.TDBGrid1->ZeilenAnzahl(), 1);
        l.TDBGrid1->SetRow(0);
        l.TDBGrid1->setFocus();
        QTest::keyClick(l.TDBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(f.TDBGrid1->Split(0), Qt::Key_F5);
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Telefonrechnung");
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::GegKto), u"6805");
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::UStKto), u"1576");  // an empty template field keeps the cell
    EXPECT_TRUE(f.TabelleGeändert);
}

}  // namespace

namespace {

TEST_F(ImportKontoauszugFensterTest, DateCellArrowsAndEscInTheGrid)
{
    AuszugAblegen();
    ImportKontoauszug& f = Öffnen();
    LayoutWählen(19);
    ErsteDateiLesen();
    QTableView* v = f.TDBGrid1->Split(0);
    // Without "Datum änderbar" the date cannot be edited.
    ZelleAnsteuern(0, Importtabelle::Datum);
    QTest::keyClick(v, Qt::Key_F2);
    EXPECT_FALSE(ZelleInBearbeitung(v));
    f.Check1[3]->setFocus();
    QTest::keyClick(f.Check1[3], Qt::Key_Space);
    ZelleAnsteuern(0, Importtabelle::Datum);
    ZelleTippen(v, QStringLiteral("31.02.2025"));
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Datum), u"02.01.2025");  // no date: refused
    if (auto* editor = v->viewport()->findChild<QLineEdit*>(); editor && editor->isVisible())
        QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    ZelleAnsteuern(0, Importtabelle::Datum);
    ZelleTippen(v, QStringLiteral("01.03.2025"));
    EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Datum), u"01.03.2025");
    EXPECT_TRUE(f.TabelleGeändert);

    // Right on a cell with text enters it with the caret after the text; Esc leaves the entry.
    ZelleAnsteuern(1, Importtabelle::Text);
    QTest::keyClick(v, Qt::Key_Right);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->cursorPosition(), int(editor->text().size()));
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(v->currentIndex().column(), int(Importtabelle::Text));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(fenster);
    // Esc with nothing pending presses "Abbruch": the question comes, No keeps the window.
    {
        Testskript nein({vbNo});
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Escape);
        EXPECT_EQ(nein.texte().size(), 1);
    }
    EXPECT_TRUE(fenster);
}

}  // namespace
