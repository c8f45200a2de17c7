// The import window as the user meets it: opened by its command in the program's main window
// (modal over it, as the command shows it), driven by keys into the focused control.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QHash>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Importfenster.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "import/fenster/ImportKontoauszug.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"
#include "ui/SuchlisteF5.h"
#include "ImDialog.h"

namespace {

// Notes the folders the tree of the folder dialog has read, from the dialog's show on, and how often
// each: its model reads them in the background and says when each read is done.
class GeleseneOrdner : public QObject {
public:
    QHash<QString, int> ordner;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == u"mBrowseDialog")
            if (auto* modell = o->findChild<QFileSystemModel*>())
                connect(modell, &QFileSystemModel::directoryLoaded, this, [this](const QString& pfad) {
                    ++ordner[QDir::cleanPath(pfad)];
                });
        return false;
    }
};

class ImportKontoauszugFensterTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2025));
        const char* const konten[][3] = {{"1200", "Bank", "B"}, {"1800", "Sparkasse", "B"}, {"4210", "Miete", "A"},
                                         {"6805", "Telefon", "A"}, {"8400", "Erlöse", "E"}, {"1576", "Vorsteuer", "V"}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k[0])},
                                     {QStringLiteral("Bezeichnung"), QString::fromUtf8(k[1])},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k[2])}});
        ImportKontoauszugRegistrieren();
        h = HauptfensterZeigen();
    }
    void TearDown() override
    {
        HauptfensterSchließen(h);
        FensterregisterLeeren();
        MandantUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // Opens the window by the main window's command and runs `bedienen` on it while it is shown;
    // a window still open afterwards is closed without the question.
    void Bedienen(const std::function<void(ImportKontoauszug&)>& bedienen)
    {
        EXPECT_TRUE(BefehlBedienen<ImportKontoauszug>(*h, QStringLiteral("ImportKontoauszug"), fenster, bedienen, [](ImportKontoauszug& f) {
            f.TabelleGeändert = false;
            f.close();
        }));
        EXPECT_FALSE(fenster) << "the command releases its window";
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
    // Types an account number into the bank-account lookup and leaves it with Return.
    void KontoTippen(const char* nr)
    {
        fenster->Finanzkonto->setFocus();
        QWidget* feld = QApplication::focusWidget();
        ASSERT_TRUE(feld && (feld == fenster->Finanzkonto || feld->parentWidget() == fenster->Finanzkonto));
        QTest::keyClicks(feld, QString::fromUtf8(nr));
        QTest::keyClick(feld, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), feld) << "Return moves on";
    }
    TDBGrid* Buchungen() const { return fenster->TDBGrid1->Split(0); }
    // Moves the current cell of split 0 to (row, column) by keys from the first cell.
    void ZelleAnsteuern(int zeile, int spalte)
    {
        TDBGrid* g = Buchungen();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < zeile; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        g->SetCol(spalte);
        ASSERT_EQ(g->Row(), zeile);
        ASSERT_EQ(g->Col(), spalte);
    }
    // The cell editor open in a grid.
    static QLineEdit* Editor(QAbstractItemView* v)
    {
        for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Opens the current cell's editor with F2, types the text into it and confirms it with Return.
    static void ZelleTippen(QAbstractItemView* v, const QString& text)
    {
        QTest::keyClick(v, Qt::Key_F2);
        QLineEdit* editor = Editor(v);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the grid takes the entry after the key has been handled
    }
    // The colour a cell of split 0 is drawn in.
    QColor Farbe(int zeile, int spalte = Importtabelle::Text) const
    {
        return Buchungen()->model()->index(zeile - 1, spalte).data(Qt::ForegroundRole).value<QColor>();
    }
    // Every column of split 1 can be reached: the columns fit, or the split scrolls sideways.
    static void SplitErreichbar(TDBGrid* g)
    {
        int breite = 0;
        for (int s = 0; s < g->SpaltenAnzahl(); ++s)
            if (!g->isColumnHidden(s))
                breite += g->columnWidth(s);
        const bool passt = breite <= g->viewport()->width();
        EXPECT_TRUE(passt || (g->horizontalScrollBar()->isVisible() && g->horizontalScrollBar()->maximum() >= breite - g->viewport()->width()))
            << breite << " in " << g->viewport()->width();
        // The split itself lies inside the window.
        const QRect r(g->mapTo(g->window(), QPoint(0, 0)), g->size());
        EXPECT_TRUE(g->window()->rect().contains(r)) << r.right() << " / " << g->window()->width();
    }

    QPointer<MDIForm1> h;
    QPointer<ImportKontoauszug> fenster;
};

TEST_F(ImportKontoauszugFensterTest, FirstOpeningWithoutSettingsShowsTheDefaults)
{
    Bedienen([&](ImportKontoauszug& f) {
        EXPECT_EQ(f.windowTitle(), u"Kontoauszug importieren");
        EXPECT_FALSE(f.windowIcon().isNull());
        EXPECT_TRUE(f.isModal() || f.windowModality() == Qt::ApplicationModal);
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
        // The window lies over the main window, within its size.
        EXPECT_LE(f.width(), h->width());
        EXPECT_GT(f.width(), h->width() / 2);
        EXPECT_EQ(QApplication::focusWidget(), f.Importformat);
        // F1 asks for the help at the window's context; none is installed here.
        QTest::keyClick(f.Importformat, Qt::Key_F1);
        EXPECT_EQ(LetzterHilfekontext(), 146);
        EXPECT_EQ(LetzterStatustext(), u"Es ist keine Hilfedatei installiert.");
    });
}

TEST_F(ImportKontoauszugFensterTest, LayoutSwitchKeepsPatternSelectionAndBankAccountPerLayout)
{
    AuszugAblegen();
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("auszug.sta")), ":20:X\r\n"));
    Bedienen([&](ImportKontoauszug& f) {
        EXPECT_EQ(f.File1->count(), 1);
        EXPECT_EQ(f.File1->item(0)->text(), u"auszug.csv");
        KontoTippen("1200");
        EXPECT_EQ(f.Finanzkonto->BoundText(), u"1200");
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
        KontoTippen("1800");
        EXPECT_EQ(f.Finanzkonto->BoundText(), u"1800");
        EXPECT_EQ(f.Finanzkonto->Text(), u"1800 Sparkasse");
        EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportKonto6")), u"1800");

        LayoutWählen(0);
        EXPECT_EQ(f.File1->item(0)->text(), u"auszug.csv");
        EXPECT_EQ(f.File1->currentRow(), -1);
        EXPECT_EQ(f.Finanzkonto->BoundText(), u"1200");
        EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportKonto0")), u"1200");
        // A second reading shows two splits, never more; every statement column can be reached.
        LayoutWählen(19);
        ErsteDateiLesen();
        ErsteDateiLesen();
        EXPECT_EQ(f.TDBGrid1->Teiler()->count(), 2);
        ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 4);
        EXPECT_EQ(f.TDBGrid1->Split(1)->ZeilenAnzahl(), 4);
        SplitErreichbar(f.TDBGrid1->Split(1));
        SplitErreichbar(f.TDBGrid1->Split(0));
    });
}

// The window's options as it writes them when it closes: every one of them, changed from its
// default, and read again by the next opening; there the close question guards an edit.
TEST_F(ImportKontoauszugFensterTest, SettingsAreWrittenAtUnloadAndTheCloseQuestionGuardsEdits)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        KontoTippen("1200");
        // Return moved on into the file list, which took its first file as the current one.
        EXPECT_EQ(QApplication::focusWidget(), f.File1);
        f.File1->setCurrentRow(-1);
        // Every option to the other state (no file is chosen: nothing is read).
        for (int i = 0; i < 8; ++i) {
            f.Check1[size_t(i)]->setFocus();
            QTest::keyClick(f.Check1[size_t(i)], Qt::Key_Space);
            EXPECT_EQ(f.Check1[size_t(i)]->isChecked(), i != 4) << i;
        }
        f.FehlerfarbeSetzen(QColor(0, 128, 0));
        f.StapelNr->setFocus();
        f.StapelNr->selectAll();
        QTest::keyClicks(f.StapelNr, QStringLiteral("7"));
        f.C1Tab1->setCurrentIndex(1);
        f.TDBGrid2->setFocus();
        f.TDBGrid2->SetCol(1);
        ZelleTippen(f.TDBGrid2, QStringLiteral("Telekom"));
        f.Command1[0]->click();   // nothing changed in the table: no question
        EXPECT_FALSE(f.isVisible());
    });
    const std::pair<const char*, const char*> erwartet[] = {
        {"KontoauszugImportformat", "19"},
        {"KontoauszugImportKonto19", "1200"},
        {"KontoauszugImportLöschen", "1"},
        {"KontoauszugBelegAktualisieren", "1"},
        {"KontoauszugValutaDatum", "1"},
        {"KontoauszugDatumEditierbar", "1"},
        {"KontoauszugSofortprüfung", "0"},
        {"KontoauszugFehlerfarbeVordergrund", "32768"},
        {"KontoauszugDatumSortierung", "1"},
        {"KontoauszugKostenstelleAnzeigen", "1"},
        {"KontoauszugBelegnummerKopieren", "1"},
        {"KontoauszugStapelNr", "7"},
    };
    for (const auto& [schlüssel, wert] : erwartet)
        EXPECT_EQ(EinstellungLesen(QString::fromUtf8(schlüssel)), QString::fromUtf8(wert)) << schlüssel;
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugImportverzeichnis")), dir.path());
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true), u"=Telekom=\r");
    // The next opening takes them up.
    Bedienen([&](ImportKontoauszug& f) {
        EXPECT_EQ(f.Importformat->currentIndex(), 19);
        EXPECT_EQ(f.Importverzeichnis(), dir.path());
        EXPECT_EQ(f.Finanzkonto->BoundText(), u"1200");
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(f.Check1[size_t(i)]->isChecked(), i != 4) << i;
        EXPECT_EQ(f.StapelNr->value(), 7);
        EXPECT_EQ(f.Fehlerfarbwert(), QColor(0, 128, 0));
        EXPECT_EQ(f.Wortlistentabelle().Anzahl(), 1);
        // This statement has no value date: the option goes off again before it is read.
        f.Check1[2]->setFocus();
        QTest::keyClick(f.Check1[2], Qt::Key_Space);
        ErsteDateiLesen();
        ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 4);
        EXPECT_FALSE(f.TabelleGeändert);
        ZelleAnsteuern(0, Importtabelle::Text);
        ZelleTippen(Buchungen(), QStringLiteral("Neu"));
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Neu");
        EXPECT_TRUE(f.TabelleGeändert);
        {
            Testskript nein({vbNo});
            f.Check1[6]->setFocus();
            QTest::keyClick(f.Check1[6], Qt::Key_Escape);
            ASSERT_EQ(nein.texte().size(), 1);
            EXPECT_EQ(nein.texte().first(), u"Es wurden Änderungen in der Buchungstabelle vorgenommen.\rMöchten Sie trotzdem abbrechen?");
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Neu");
        {
            Testskript ja({vbYes});
            f.Command1[0]->click();
        }
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugValutaDatum")), u"0");
}

TEST_F(ImportKontoauszugFensterTest, ReceiptNumbersRowDeletionAndErrorColour)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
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
        EXPECT_EQ(Buchungen()->CellText(Importtabelle::BelegNr, TDBGrid::ArrayBookmark(4)), u"R-12");
        // Leaving it unchanged renumbers nothing.
        ZelleAnsteuern(0, Importtabelle::BelegNr);
        ZelleTippen(Buchungen(), QStringLiteral("X"));
        f.StartbelegNr->setFocus();
        QTest::keyClick(f.StartbelegNr, Qt::Key_Tab);
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::BelegNr), u"X");

        // Ctrl+Del on the second row deletes it alone and numbers the rest again.
        ZelleAnsteuern(1, Importtabelle::Text);
        QTest::keyClick(Buchungen(), Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 3);
        EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::Text), u"Vorjahr");
        EXPECT_EQ(f.Tabelle().Zellentext(3, Importtabelle::BelegNr), u"R-11");
        EXPECT_EQ(f.TDBGrid1->Split(1)->ZeilenAnzahl(), 3);
        EXPECT_TRUE(f.TabelleGeändert);

        // Rows without contra account or outside the year are drawn in the error colour.
        EXPECT_EQ(Farbe(1), QColor(255, 0, 0));
        ZelleAnsteuern(0, Importtabelle::GegKto);
        ZelleTippen(Buchungen(), QStringLiteral("6805"));
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::GegKto), u"6805");
        EXPECT_NE(Farbe(1), QColor(255, 0, 0));
        ZelleAnsteuern(0, Importtabelle::UStKto);
        ZelleTippen(Buchungen(), QStringLiteral("9999"));
        EXPECT_EQ(Farbe(1), QColor(255, 0, 0));
        ZelleAnsteuern(1, Importtabelle::GegKto);
        ZelleTippen(Buchungen(), QStringLiteral("6805"));
        EXPECT_EQ(Farbe(2), QColor(255, 0, 0));  // 2024 lies outside the booking year
        f.FehlerfarbeSetzen(QColor(0, 128, 0));
        EXPECT_EQ(Farbe(2), QColor(0, 128, 0));
        EXPECT_EQ(f.TDBGrid1->Split(1)->model()->index(1, Importtabelle::AnzahlBuchungsspalten).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(0, 128, 0));
        // Without the immediate check nothing is coloured.
        f.Check1[4]->setFocus();
        QTest::keyClick(f.Check1[4], Qt::Key_Space);
        EXPECT_NE(Farbe(2), QColor(0, 128, 0));
        QTest::keyClick(f.Check1[4], Qt::Key_Space);
        QApplication::processEvents();
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Fehlerfarbe"));
    });
}

TEST_F(ImportKontoauszugFensterTest, F6CopiesTheAccountAboveAndOpensTheList)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        ZelleAnsteuern(0, Importtabelle::GegKto);
        ZelleTippen(Buchungen(), QStringLiteral("6805"));
        ZelleAnsteuern(1, Importtabelle::GegKto);
        QTest::keyClick(Buchungen(), Qt::Key_F6);
        EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::GegKto), u"6805");
        // The contra-account list is open on the copied account; it offers balance, expense,
        // revenue and other accounts only, the VAT-account list the VAT accounts.
        ASSERT_TRUE(f.TDBDropDown1->Visible());
        EXPECT_EQ(f.TDBDropDown1->ZeilenAnzahl(), 5);
        EXPECT_EQ(f.TDBDropDown1->ListFieldWert(f.TDBDropDown1->GewählteZeile()).toString(), u"6805");
        EXPECT_EQ(f.TDBDropDown2->ZeilenAnzahl(), 1);
        testutil::Bildschirmfoto(f.TDBDropDown1, QStringLiteral("ImportKontoauszug_Kontenliste"));
        // Down and Return take the next account from the open list.
        QTest::keyClick(Buchungen(), Qt::Key_Down);
        QTest::keyClick(Buchungen(), Qt::Key_Return);
        EXPECT_FALSE(f.TDBDropDown1->Visible());
        EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::GegKto), u"8400");
        // F4 opens the list, Esc closes it and leaves the window open.
        QTest::keyClick(Buchungen(), Qt::Key_F4);
        EXPECT_TRUE(f.TDBDropDown1->Visible());
        QTest::keyClick(Buchungen(), Qt::Key_Escape);
        EXPECT_FALSE(f.TDBDropDown1->Visible());
        EXPECT_TRUE(f.isVisible());
    });
}

TEST_F(ImportKontoauszugFensterTest, PickListTakesWordsWithSpaceAndF9)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        ZelleAnsteuern(0, Importtabelle::Text);
        QTest::keyClick(Buchungen(), Qt::Key_F7);
        ASSERT_TRUE(f.TDBList1->isVisible());
        EXPECT_EQ(f.C1Tab1->currentIndex(), 1);
        EXPECT_FALSE(f.Command1[2]->isEnabled());
        EXPECT_FALSE(f.Command1[3]->isEnabled());
        ASSERT_EQ(f.TDBList1->count(), 3);
        EXPECT_EQ(f.TDBList1->item(0)->text(), u"Telekom");
        EXPECT_EQ(QApplication::focusWidget(), f.TDBList1);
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
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Pickliste"));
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
        QTest::keyClick(Buchungen(), Qt::Key_F7);
        ASSERT_TRUE(f.TDBList1->isVisible());
        EXPECT_EQ(f.TDBList1->item(0)->data(ImportKontoauszug::PicklistenKonten).toString(), u"6805");
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Pickliste_Konten"));
        QTest::keyClick(f.TDBList1, Qt::Key_Space);
        QTest::keyClick(f.TDBList1, Qt::Key_Escape);
        EXPECT_FALSE(f.TDBList1->isVisible());
        EXPECT_EQ(f.Wortlistentabelle().Anzahl(), 1);
    });
}

// A rule typed into the word list counts before its row is left: "Auszug neu lesen" pressed with
// the accounts cell still in its editor matches with it, and closing keeps a word still typed.
TEST_F(ImportKontoauszugFensterTest, ATypedRuleCountsBeforeItsRowIsLeft)
{
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoauszugWortliste"), QStringLiteral("=Telekom=\r"), true));
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 4);
        EXPECT_TRUE(f.Tabelle().Zellentext(1, Importtabelle::GegKto).isEmpty());
        f.C1Tab1->setCurrentIndex(1);
        TDBGrid* g = f.TDBGrid2;
        g->setFocus();
        g->SetRow(0);
        g->SetCol(0);
        QTest::keyClick(g, Qt::Key_F2);
        QLineEdit* editor = Editor(g);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("6805"));
        // The button pressed while the cell is still in its editor (as its access key does).
        f.Command1[2]->click();
        EXPECT_EQ(f.Wortlistentabelle().Regel(1).Konten, u"6805");
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::GegKto), u"6805");
        EXPECT_EQ(f.Tabelle().Zellentext(4, Importtabelle::GegKto), u"6805");
        // A word typed into the new row, the editor still open, and the window closed.
        g->setFocus();
        g->SetRow(g->ZeilenAnzahl() - 1);
        g->SetCol(1);
        QTest::keyClick(g, Qt::Key_F2);
        editor = Editor(g);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, QStringLiteral("Miete"));
        f.close();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true), u"6805=Telekom=\r=Miete=\r");
}

// The batch number shows in its display format and is typed as a number.
TEST_F(ImportKontoauszugFensterTest, BatchFieldShowsItsDisplayFormat)
{
    Bedienen([&](ImportKontoauszug& f) {
        f.C1Tab1->setCurrentIndex(1);
        EXPECT_EQ(f.StapelNr->text(), u"Offen(0)");
        const auto tippen = [&](const char* text) {
            f.StapelNr->setFocus();
            f.StapelNr->selectAll();
            QTest::keyClicks(f.StapelNr, QString::fromUtf8(text));
            QTest::keyClick(f.StapelNr, Qt::Key_Tab);
            QApplication::processEvents();
        };
        tippen("7");
        EXPECT_EQ(f.StapelNr->value(), 7);
        EXPECT_EQ(f.StapelNr->text(), u"Offen(7)");
        tippen("-1");
        EXPECT_EQ(f.StapelNr->value(), -1);
        EXPECT_EQ(f.StapelNr->text(), u"Zu(-1)");
        f.StapelNr->setFocus();
        QTest::keyClick(f.StapelNr, Qt::Key_Up);
        EXPECT_EQ(f.StapelNr->value(), 0);
        EXPECT_EQ(f.StapelNr->text(), u"Offen(0)");
        tippen("100");   // a third digit would leave the range: it is refused
        EXPECT_EQ(f.StapelNr->value(), 10);
        tippen("42");
        EXPECT_EQ(f.StapelNr->text(), u"Offen(42)");
        EXPECT_GE(f.StapelNr->width(), f.StapelNr->fontMetrics().horizontalAdvance(QStringLiteral("Offen(99)"))) << "the number is shown whole";
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_StapelNr"));
        f.close();
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugStapelNr")), u"42");
}

// The folder dialog starts at the import folder, also one inside a hidden folder (as the data
// folder under ~/.local is).
TEST_F(ImportKontoauszugFensterTest, FolderDialogStartsAtTheImportFolder)
{
    const QString ordner = dir.path() + QStringLiteral(".versteckt/auszuege/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoauszugImportverzeichnis"), ordner));
    Bedienen([&](ImportKontoauszug& f) {
        ASSERT_EQ(f.Importverzeichnis(), ordner);
        QString gewählt;
        GeleseneOrdner gelesen;
        qApp->installEventFilter(&gelesen);
        ImDialog(QStringLiteral("mBrowseDialog"), [&](QDialog& d) {
            auto* baum = d.findChild<QAbstractItemView*>(QStringLiteral("Ordnerbaum"));
            ASSERT_TRUE(baum);
            auto* modell = qobject_cast<QFileSystemModel*>(baum->model());
            ASSERT_TRUE(modell);
            auto* status = d.findChild<QLabel*>(QStringLiteral("Status"));
            ASSERT_TRUE(status);
            gewählt = status->text();
            // The folders are read in the background, each one the tree asks for: the reading
            // has ended once every folder on the way to the chosen one that was asked for has
            // been read, however long a busy machine takes.
            const auto alleGelesen = [&] {
                for (QModelIndex i = baum->currentIndex(); i.isValid(); i = i.parent())
                    if (!modell->canFetchMore(i) && !gelesen.ordner.contains(QDir::cleanPath(modell->filePath(i))))
                        return false;
                return true;
            };
            const auto sichtbar = [baum] { return baum->viewport()->rect().contains(baum->visualRect(baum->currentIndex())); };
            EXPECT_TRUE(QTest::qWaitFor(alleGelesen, 60000)) << "the folders on the way are read";
            testutil::EreignisseAbarbeiten();   // what the last read set off (the sorting of the rows)
            // The chosen folder is in view, the folders on the way opened.
            ASSERT_TRUE(baum->currentIndex().isValid());
            EXPECT_TRUE(sichtbar()) << "the tree shows the import folder";
            EXPECT_EQ(baum->currentIndex().data().toString(), u"auszuege");
            testutil::Bildschirmfoto(&d, QStringLiteral("ImportKontoauszug_Ordnerwahl"));

            // A later read of a folder on the way puts many rows above the chosen one: it is
            // brought back into view.
            const QString oben = QDir::cleanPath(dir.path() + QStringLiteral(".versteckt"));
            const int gelesenVorher = gelesen.ordner.value(oben);
            for (int i = 0; i < 40; ++i)
                ASSERT_TRUE(QDir().mkpath(oben + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0'))));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return gelesen.ordner.value(oben) > gelesenVorher && modell->rowCount(modell->index(oben)) == 41;
            }, 60000)) << "the new folders are read";
            testutil::EreignisseAbarbeiten();
            EXPECT_EQ(baum->currentIndex().data().toString(), u"auszuege");
            EXPECT_TRUE(sichtbar()) << "the import folder stays in view after a later read";
            d.reject();
        });
        f.Importlaufwerk->setFocus();
        QTest::keyClick(f.Importlaufwerk, Qt::Key_Space);
        EXPECT_EQ(gewählt, QStringLiteral("Neue Einstellung: ") + ordner);
        EXPECT_EQ(f.Importverzeichnis(), ordner) << "cancelled: nothing changes";
    });
}

// A start receipt number longer than the field Belegnummer (5 characters in a new client) is cut to
// it as it is typed, and the user is told; the lines are numbered from the cut number.
TEST_F(ImportKontoauszugFensterTest, AStartReceiptNumberCutToTheFieldIsReported)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        Testskript s({vbOK});
        f.StartbelegNr->setFocus();
        f.StartbelegNr->selectAll();
        QTest::keyClicks(f.StartbelegNr, QStringLiteral("R-0001"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u"Die Start-Belegnummer 'R-0001' ist länger als das Feld Belegnummer (5 Zeichen).\r\r"
                                       u"Sie wurde auf 'R-000' gekürzt.");
        EXPECT_EQ(f.StartbelegNr->text(), u"R-000");
        QTest::keyClick(f.StartbelegNr, Qt::Key_Tab);
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::BelegNr), u"R-000");
        EXPECT_EQ(f.Tabelle().Zellentext(2, Importtabelle::BelegNr), u"R-001");
        EXPECT_EQ(s.gezeigt().size(), 1u);
    });
}

TEST_F(ImportKontoauszugFensterTest, WordListEditorRefusesEqualsSortsAndDeletesOneRule)
{
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoauszugWortliste"), QStringLiteral("2=b=\r1=c=\r3=a=\r"), true));
    Bedienen([&](ImportKontoauszug& f) {
        f.C1Tab1->setCurrentIndex(1);
        TDBGrid* g = f.TDBGrid2;
        EXPECT_EQ(g->ZeilenAnzahl(), 4);   // three rules and the row for a new one
        g->setFocus();
        g->SetRow(0);
        g->SetCol(2);
        {
            Testskript skript({vbOK});
            ZelleTippen(g, QStringLiteral("a=b"));
            EXPECT_EQ(skript.texte().size(), 1);
        }
        if (QLineEdit* editor = Editor(g))
            QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(f.Wortlistentabelle().Regel(1).Text.isEmpty());
        // Header "Suchwörter": descending first, then ascending.
        const int x = g->horizontalHeader()->sectionViewportPosition(1) + 5;
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"1=c=\r2=b=\r3=a=\r");
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"3=a=\r2=b=\r1=c=\r");
        EXPECT_EQ(g->CellText(1, TDBGrid::ArrayBookmark(1)), u"a");
        // Ctrl+Del with three rules marked deletes only the current one.
        g->setFocus();
        for (int r = 0; r < 3; ++r)
            QTest::mouseClick(g->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(4, g->rowViewportPosition(r) + 4));
        EXPECT_EQ(g->SelBookmarksCount(), 3);
        g->SetRow(1);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(f.Wortlistentabelle().Speichern(), u"3=a=\r1=c=\r");
        // F6 copies the rule above; leaving the row writes it.
        g->SetRow(1);
        g->SetCol(1);
        QTest::keyClick(g, Qt::Key_F6);
        QTest::keyClick(g, Qt::Key_Up);
        EXPECT_EQ(f.Wortlistentabelle().Regel(2).Suchwörter, u"a");
        // A word typed into the empty last row is a new rule once the row is left.
        g->SetRow(g->ZeilenAnzahl() - 1);
        g->SetCol(1);
        ZelleTippen(g, QStringLiteral("Post"));
        QTest::keyClick(g, Qt::Key_Up);
        ASSERT_EQ(f.Wortlistentabelle().Anzahl(), 3);
        EXPECT_EQ(f.Wortlistentabelle().Regel(3).Suchwörter, u"Post");
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Wortliste"));
        f.close();
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true), u"3=a=\r1=a=\r=Post=\r");
}

TEST_F(ImportKontoauszugFensterTest, DisplayFormatsAndThePopupMenu)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        {
            // The popup of an empty table: saving and deleting are disabled, and loading while no file exists.
            Popupskript skript({0});
            QTest::mouseClick(Buchungen()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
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
        ZelleAnsteuern(0, Importtabelle::GegKto);
        ZelleTippen(Buchungen(), QStringLiteral("6805"));
        ZelleAnsteuern(1, Importtabelle::GegKto);
        ZelleTippen(Buchungen(), QStringLiteral("4210"));
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Format0"));
        SplitErreichbar(f.TDBGrid1->Split(1));
        {
            // Saving through the popup, then loading through it.
            Popupskript skript({1, 2});
            QTest::mouseClick(Buchungen()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
            EXPECT_TRUE(QFile::exists(f.Tabellendatei()));
            EXPECT_FALSE(f.TabelleGeändert);
            ZelleAnsteuern(0, Importtabelle::Text);
            QTest::keyClick(Buchungen(), Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 3);
            QTest::mouseClick(Buchungen()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
            EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 4);
            EXPECT_EQ(Buchungen()->ZeilenAnzahl(), 4);
            EXPECT_EQ(skript.gezeigt()[1].einträge.value(1), u"Gespeicherte Tabelle einlesen;Rücksichern;");
        }
        const int breite = std::max(f.TDBGrid1->width(), 400);
        f.AnzeigeFormat->setFocus();
        QTest::keyClick(f.AnzeigeFormat, Qt::Key_Down);
        QTest::keyClick(f.AnzeigeFormat, Qt::Key_Down);
        // keyboard selection does not raise "activated" in every style; apply the chosen format
        f.AnzeigeformatAnwenden(f.AnzeigeFormat->currentIndex());
        EXPECT_EQ(f.AnzeigeFormat->currentIndex(), 2);
        EXPECT_NEAR(Buchungen()->columnWidth(Importtabelle::Text), breite * 0.38, 2);
        f.Check1[6]->setFocus();
        QTest::keyClick(f.Check1[6], Qt::Key_Space);
        f.AnzeigeformatAnwenden(2);
        EXPECT_NEAR(Buchungen()->columnWidth(Importtabelle::Text), breite * 0.30, 2);
        EXPECT_FALSE(Buchungen()->isColumnHidden(Importtabelle::Kosten));
        SplitErreichbar(f.TDBGrid1->Split(1));
        f.C1Tab1->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_NEAR(f.TDBGrid2->columnWidth(1), f.TDBGrid2->viewport()->width() / 2, 2);
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportKontoauszug_Format2"));
    });
}

TEST_F(ImportKontoauszugFensterTest, PostingKeepsLockedLinesInTheOpenWindowAndClosesWhenAllArePosted)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        ZelleAnsteuern(2, Importtabelle::Text);  // the line of the year before
        QTest::keyClick(Buchungen(), Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(f.Tabelle().Zeilenanzahl(), 3);
        {
            // Without a bank account: message 1, the focus goes to the bank account.
            Testskript skript({vbOK});
            f.Command1[1]->click();
            ASSERT_EQ(skript.texte().size(), 1);
            EXPECT_TRUE(skript.texte().first().startsWith(u"Es ist noch kein Bankkonto"));
        }
        KontoTippen("1200");
        {
            // Lines without contra account: message 3.
            Testskript skript({vbOK});
            f.Command1[1]->click();
            ASSERT_EQ(skript.texte().size(), 1);
            EXPECT_TRUE(skript.texte().first().startsWith(u"Es sind 3 Buchungszeilen ohne bzw. falschem"));
        }
        for (int z = 1; z <= 3; ++z) {
            ZelleAnsteuern(z - 1, Importtabelle::GegKto);
            ZelleTippen(Buchungen(), QStringLiteral("6805"));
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
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Tabelle().Zeilenanzahl(), 3);
        EXPECT_EQ(Buchungen()->ZeilenAnzahl(), 3);
        EXPECT_TRUE(f.TabelleGeändert);
        OffenerMandant().Monatssperren[1] = false;
        {
            Testskript skript({vbOK});
            f.Command1[1]->click();
            ASSERT_EQ(skript.texte().size(), 1);
            EXPECT_TRUE(skript.texte().first().contains(u"Erzeugte Buchungen: 3"));
        }
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE Buchungsart = 'IM'"))->RecordCount(), 3);
}

TEST_F(ImportKontoauszugFensterTest, F5TakesABookingTemplateIntoTheLine)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), int16_t(1)},
                             {QStringLiteral("Buchungstext"), QStringLiteral("Telefonrechnung")},
                             {QStringLiteral("Gegenkonto"), QStringLiteral("6805")},
                             {QStringLiteral("UStKonto"), QString()}});
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        ZelleAnsteuern(0, Importtabelle::UStKto);
        ZelleTippen(Buchungen(), QStringLiteral("1576"));
        ZelleAnsteuern(0, Importtabelle::Text);
        ImDialog(QStringLiteral("SuchlisteF5"), [](QDialog& d) {
            auto& l = dynamic_cast<SuchlisteF5&>(d);
            ASSERT_EQ(l.TDBGrid1->ZeilenAnzahl(), 1);
            l.TDBGrid1->SetRow(0);
            l.TDBGrid1->setFocus();
            QTest::keyClick(l.TDBGrid1, Qt::Key_Return);
        });
        QTest::keyClick(Buchungen(), Qt::Key_F5);
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Text), u"Telefonrechnung");
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::GegKto), u"6805");
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::UStKto), u"1576");  // an empty template field keeps the cell
        EXPECT_EQ(Buchungen()->CellText(Importtabelle::Text, TDBGrid::ArrayBookmark(1)), u"Telefonrechnung");
        EXPECT_TRUE(f.TabelleGeändert);
    });
}

TEST_F(ImportKontoauszugFensterTest, DateCellArrowsAndEscInTheGrid)
{
    AuszugAblegen();
    Bedienen([&](ImportKontoauszug& f) {
        LayoutWählen(19);
        ErsteDateiLesen();
        TDBGrid* v = Buchungen();
        // Without "Datum änderbar" the date cannot be edited.
        ZelleAnsteuern(0, Importtabelle::Datum);
        QTest::keyClick(v, Qt::Key_F2);
        EXPECT_FALSE(ZelleInBearbeitung(v));
        f.Check1[3]->setFocus();
        QTest::keyClick(f.Check1[3], Qt::Key_Space);
        ZelleAnsteuern(0, Importtabelle::Datum);
        {
            // No date: refused with the date message; the cell keeps what was typed.
            Testskript s({vbOK});
            ZelleTippen(v, QStringLiteral("31.02.2025"));
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].startsWith(u"Sie haben kein gültiges Datum eingegeben!")) << s.texte()[0].toStdString();
        }
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Datum), u"02.01.2025");
        QLineEdit* abgelehnt = Editor(v);
        ASSERT_TRUE(abgelehnt);
        EXPECT_EQ(abgelehnt->text(), u"31.02.2025");
        QTest::keyClick(abgelehnt, Qt::Key_Escape);
        QApplication::processEvents();
        ZelleAnsteuern(0, Importtabelle::Datum);
        ZelleTippen(v, QStringLiteral("01.03.2025"));
        EXPECT_EQ(f.Tabelle().Zellentext(1, Importtabelle::Datum), u"01.03.2025");
        EXPECT_TRUE(f.TabelleGeändert);

        // Right on a cell with text enters it with the caret after the text; Esc leaves the entry.
        ZelleAnsteuern(1, Importtabelle::Text);
        QTest::keyClick(v, Qt::Key_Right);
        QLineEdit* editor = Editor(v);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->cursorPosition(), int(editor->text().size()));
        EXPECT_FALSE(editor->hasSelectedText());
        EXPECT_EQ(v->Col(), int(Importtabelle::Text));
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(f.isVisible());
        // Esc with nothing pending presses "Abbruch": the question comes, No keeps the window.
        {
            Testskript nein({vbNo});
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Escape);
            EXPECT_EQ(nein.texte().size(), 1);
        }
        EXPECT_TRUE(f.isVisible());
    });
}

}  // namespace
