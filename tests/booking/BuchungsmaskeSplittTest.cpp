// The split page of the booking entry window driven through its grid: typed cells, automatic
// lines, templates, carrying, keys, swap and moves, and the lines reaching the books only with
// their booking.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include "BuchungsUmgebung.h"
#include "MaskeTippen.h"
#include "Testtrigger.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/SplittAufteilung.h"
#include "booking/Salden.h"
#include "booking/Splittzeilen.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Zeilensicht.h"
#include "posting/Pruefung.h"
#include "ui/F6Kopie.h"
#include "ui/BuchungsmaskeLayout.h"
#include "testutil.h"

namespace {

using S = Splittentwurf::Spalte;

// Answers the amount dialog of the split lines from a watch timer while it runs modally: the
// amount goes into the Soll or the Haben field and "OK" is pressed. A guard rejects any modal box
// left open for 5 s, so that a test never waits on one; it counts what it had to close.
class Aufteilungsantwort {
public:
    // The timer fires inside the nested event loop of a modal dialog as well, so the answer
    // reaches a dialog even though the test's own code is blocked behind it. The object therefore
    // has to exist before the key press that opens the dialog, and its watch ends with its scope,
    // because the connection dies with the timer.
    Aufteilungsantwort(const QString& betrag, bool soll) : betrag_(betrag), soll_(soll)
    {
        QObject::connect(&uhr_, &QTimer::timeout, [this] { schauen(); });
        uhr_.start(20);
    }
    int gesehen = 0;        // amount dialogs answered
    int verwaist = 0;       // modal boxes the guard had to close
    int16_t modus = -1;     // the last dialog's mode

private:
    // One tick ends in one of three ways: no modal box is open and the clock is reset, a new
    // amount dialog is answered, or another box is left alone until its 5 s are over and is then
    // closed and counted.
    void schauen()
    {
        QWidget* w = QApplication::activeModalWidget();
        // Without a modal box the clock is invalidated, so the next box gets its full 5 s instead
        // of the time left over from an earlier one.
        if (!w) {
            offen_.invalidate();
            return;
        }
        if (!offen_.isValid())
            offen_.start();
        auto* d = dynamic_cast<SplittAufteilung*>(w);
        // A dialog that is still up one tick after its answer must not be answered or counted
        // twice, hence the comparison with the last one answered. An invisible dialog waits for a
        // later tick.
        if (d && d->isVisible() && d != beantwortet_) {
            beantwortet_ = d;
            ++gesehen;
            modus = d->Aufteilungsmodus;
            // Mode 0 has one amount only, in field 0, whatever side was asked for. In the other
            // modes field 0 is the Haben and field 1 the Soll; the condition groups as (mode 0 or
            // not Soll) ? field 0 : field 1.
            TDBNumber* feld = d->Aufteilungsmodus == 0 || !soll_ ? d->TDBNumber1[0] : d->TDBNumber1[1];
            feld->setFocus();
            // The text is read in German notation, "333,33" for instance. A text that does not
            // parse enters the dialog as zero and shows up later as a wrong amount in the lines.
            feld->SetValue(Variant(Currency::parseGerman(betrag_).value_or(Currency())));
            d->Command1[1]->click();
            return;
        }
        // The clock started with the first tick that saw a box, so an answered dialog that fails
        // to close ends up here too.
        if (offen_.elapsed() > 5000) {
            ++verwaist;
            // A dialog is rejected so that its modal loop ends with a refusal; a modal widget of
            // another kind can only be closed.
            if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->reject();
            else
                w->close();
            // The clock starts afresh, so a box that stays open after this is counted again only
            // after another 5 s.
            offen_.invalidate();
        }
    }
    QString betrag_;
    bool soll_;
    QTimer uhr_;
    QElapsedTimer offen_;
    // The guarded pointer turns null when the dialog is destroyed. A later dialog created at the
    // same address is then not mistaken for the one already answered.
    QPointer<QWidget> beantwortet_;
};

class BuchungsmaskeSplittTest : public BuchungsUmgebung {
protected:
    // Hands over a shown window in edit mode, on the split page and with its date set; the caller
    // owns it. The date lies in May 2024, which is why the tests read the account values from the
    // "Monat05" columns and let the booking check run for 2024.
    std::unique_ptr<Buchungsmaske> NeueSplittbuchung()
    {
        auto f = std::make_unique<Buchungsmaske>();
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        EXPECT_TRUE(f->Bearbeitungsmodus);
        // Page 0 is the normal page, page 1 the split page. The page is chosen explicitly because
        // a new booking may begin on page 0.
        f->TabOne1->setCurrentIndex(1);
        QApplication::processEvents();
        // The date fields are indexed like the pages, so index 1 is the date of the split page.
        f->TDBDate1[1]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
        return f;
    }

    // Types a text into a cell of a line (1…; one past the last is the new line) and leaves the
    // cell with Enter, as the user does.
    static void Zelle(Buchungsmaske& f, int zeile, int spalte, const QString& text)
    {
        TDBGrid* g = f.TDBGrid2;
        g->setFocus();
        // The callers count lines from 1, the grid counts its rows from 0.
        g->SetRow(zeile - 1);
        g->SetCol(spalte);
        // The editor is an index widget of the current cell and can be fetched only once editing
        // is active, so row and column have to be set before this.
        g->SetEditActive(true);
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        // A fatal assertion leaves this helper only. The calling test goes on with its next cell
        // and reports further failures from there.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // The key goes to the editor and not to the grid, so the text is confirmed the way a typed
        // one is.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Counts the lines of all bookings in the table, so a test with several bookings expects a
    // running total: two split bookings of three lines give 6.
    long Gespeichert() { return Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")).toLong(); }
};

// The same window first cancels a booking and then saves one. The table count is taken before and
// after, so lines written while typing would show up as well as lines left over from the cancelled
// booking.
TEST_F(BuchungsmaskeSplittTest, ZeilenErreichenDieBücherNurMitIhrerBuchung)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    // A cancelled split booking leaves nothing behind.
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("50"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("50"));
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    EXPECT_FALSE(f->Bearbeitungsmodus);
    EXPECT_EQ(Gespeichert(), 0);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 0);

    // A saved one writes its lines and posts them to the cent.
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    f->TabOne1->setCurrentIndex(1);
    f->TDBDate1[1]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Buchungstext, QStringLiteral("Kasse"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100,01"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Buchungstext, QStringLiteral("Erlös"));
    Zelle(*f, 2, S::Haben, QStringLiteral("60"));
    Zelle(*f, 3, S::KontoNr, QStringLiteral("8336"));
    Zelle(*f, 3, S::Buchungstext, QStringLiteral("Erlös"));
    Zelle(*f, 3, S::Haben, QStringLiteral("40,01"));
    // All three lines are typed by now and the table is still empty: they live in the window until
    // the save.
    EXPECT_EQ(Gespeichert(), 0);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Splittbuchung")).isEmpty());
    // In edit mode this tool saves, outside it begins a new booking. The save needs balanced
    // lines, and they are: 60,00 + 40,01 in Haben against 100,01 in Soll.
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));   // saves
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Gespeichert(), 3);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("100,01"));
    EXPECT_EQ(Monat("8336", "Monat05Haben"), Eur("40,01"));

    // The check rebuilds the account values from the journal and compares them with the stored
    // ones, so it would notice a line posted twice or not at all even where the two month values
    // above look right.
    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
}

TEST_F(BuchungsmaskeSplittTest, NeueBuchungBeginntAufDerNormalseite)
{
    Testskript s;
    // A split booking saved; the window is closed showing it on the split page.
    {
        // The first window lives in a block of its own, so it is closed and destroyed before the
        // second one opens and can pass the booking on through the database only.
        auto f = NeueSplittbuchung();
        Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
        Zelle(*f, 1, S::Soll, QStringLiteral("50"));
        Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
        Zelle(*f, 2, S::Haben, QStringLiteral("50"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(f->TabOne1->currentIndex(), 1);
        f->close();
    }
    // Reopened, the window shows that booking on the split page again; a new booking begins on the
    // normal page, and a plain booking typed there is saved.
    auto f = std::make_unique<Buchungsmaske>();
    f->resize(1200, 800);
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->TabOne1->currentIndex(), 1);
    // The page shown is 1 at this moment, so the switch to page 0 must come from beginning the new
    // booking and not from the window's start.
    maske::Werkzeug(*f, "Neu");
    ASSERT_TRUE(f->Bearbeitungsmodus);
    EXPECT_EQ(f->TabOne1->currentIndex(), 0);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Neu_nach_Splittbuchung")).isEmpty());
    // The empty booking just begun is cancelled, because the helper below starts its booking from
    // a window outside edit mode.
    maske::Werkzeug(*f, "Schließen");
    ASSERT_TRUE(maske::PerTastenBuchen(*f, Date::fromYmd(2024, 5, 14), "1200", "8125", 0, "10"))
        << s.texte().join(QStringLiteral(" / ")).toStdString();
    // 50,00 from the split booking and 10,00 from the plain one.
    EXPECT_EQ(Monat("8125", "Monat05Haben"), Eur("60,00"));
    EXPECT_EQ(Gespeichert(), 2) << "the plain booking has no split lines";

    // Entering one booking after the other, the next one begins on the page of the one saved.
    Optionen().NeuEingabeFortsetzen = true;
    // The split page comes first, so the second round also proves that the page follows the
    // booking just saved and does not stick to page 1.
    for (const int seite : {1, 0}) {
        SCOPED_TRACE(seite);
        maske::Werkzeug(*f, "Neu");
        f->TabOne1->setCurrentIndex(seite);
        // Page number and date field share the index, so the same line serves both rounds.
        f->TDBDate1[size_t(seite)]->SetValue(Variant(Date::fromYmd(2024, 5, 15)));
        if (seite == 1) {
            Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
            Zelle(*f, 1, S::Soll, QStringLiteral("20"));
            Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
            Zelle(*f, 2, S::Haben, QStringLiteral("20"));
        } else {
            maske::Wählen(f->KontoAusgang, QStringLiteral("1200"));
            maske::Wählen(f->KontoGegen, QStringLiteral("8125"));
            f->VorlageText->SetText(QStringLiteral("Fortgesetzt"));
            maske::Betrag(f->TDBNumber1[0], QStringLiteral("20"));
        }
        // Taken after typing and before saving, so the difference below is the one booking that
        // the save writes.
        const long vorher = Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong();
        maske::Werkzeug(*f, "Neu");   // saves and begins the next booking
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), vorher + 1)
            << s.texte().join(QStringLiteral(" / ")).toStdString();
        // With the option set, saving leads straight into the next booking, so the window is in
        // edit mode again; without it the other tests expect edit mode to end here.
        ASSERT_TRUE(f->Bearbeitungsmodus);
        EXPECT_EQ(f->TabOne1->currentIndex(), seite);
        // Cancels the booking that was begun automatically, otherwise "Neu" at the top of the next
        // round would try to save it.
        maske::Werkzeug(*f, "Schließen");
    }
    // 50,00 and 10,00 from above plus 20,00 from each of the two rounds.
    EXPECT_EQ(Monat("8125", "Monat05Haben"), Eur("100,00"));
}

// Two effects of a copied cell are checked: an amount clears the opposite side of its line, and an
// account with automatic VAT asks for its amount and makes its VAT line.
TEST_F(BuchungsmaskeSplittTest, F6ÜbernimmtDieZelleDarüberMitDenRegelnDerSpalte)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    TDBGrid* g = f->TDBGrid2;
    // Moves to the cell without opening its editor, so the key press reaches the grid itself.
    // Lines are counted from 1 here as in Zelle.
    const auto f6 = [&](int zeile, int spalte) {
        g->setFocus();
        g->SetRow(zeile - 1);
        g->SetCol(spalte);
        QApplication::processEvents();
        QTest::keyClick(g, Qt::Key_F6);
        QApplication::processEvents();
    };
    // An amount: Soll taken from the line above onto a Haben line empties its Haben.
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("50"));
    f6(2, S::Soll);
    // The copy sits in the row's edit buffer until the row is written, so it has to be written
    // before the lines are read.
    ASSERT_TRUE(g->Update());
    EXPECT_EQ(f->Splittzeilen.Wert(2, S::Soll).toCurrency(), Eur("100,00"));
    EXPECT_TRUE(f->Splittzeilen.Wert(2, S::Haben).isNullOrEmpty());
    EXPECT_EQ(f->C1SumSplitt[0]->Caption(), QStringLiteral("200,00"));
    EXPECT_EQ(f->C1SumSplitt[1]->Caption(), QStringLiteral("0,00"));

    // An account: taken from the line above, it runs its automation as a typed one does.
    Zelle(*f, 2, S::KontoNr, QStringLiteral("1200"));
    {
        // This watcher lives in a block of its own: were it still running at the second dialog
        // below, two watchers would compete for the same answer and the counts would be
        // unreliable.
        Aufteilungsantwort antwort(QStringLiteral("119"), true);
        Zelle(*f, 1, S::KontoNr, QStringLiteral("4400"));
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(antwort.gesehen, 1);
    }
    ASSERT_EQ(f->Splittzeilen.Anzahl(), 2) << "the automatic VAT line overwrote line 2";
    EXPECT_EQ(f->Splittzeilen.Wert(2, S::KontoNr).toString(), QStringLiteral("1576"));
    ASSERT_TRUE(f->SplittRechenart[1]->isChecked()) << "the amount asked is the net amount";
    // A fresh watcher starts its count at 0, so one dialog seen means that the copied account, and
    // not the typed one, asked.
    Aufteilungsantwort antwort(QStringLiteral("200"), true);
    f6(2, S::KontoNr);
    testutil::EreignisseAbarbeiten();
    EXPECT_EQ(antwort.gesehen, 1) << "the copied account asks for its amount";
    EXPECT_EQ(g->Row(), 1);
    EXPECT_TRUE(f->TDBDropDown0->Visible()) << "the account list opens on the copied account once its lines are made";
    EXPECT_EQ(f->TDBDropDown0->ListFieldWert(f->TDBDropDown0->GewählteZeile()).toString(), QStringLiteral("4400"));
    ASSERT_EQ(f->Splittzeilen.Anzahl(), 3);
    EXPECT_EQ(f->Splittzeilen.Wert(2, S::KontoNr).toString(), QStringLiteral("4400"));
    EXPECT_EQ(f->Splittzeilen.Wert(2, S::Soll).toCurrency(), Eur("200,00"));
    EXPECT_EQ(f->Splittzeilen.Wert(3, S::KontoNr).toString(), QStringLiteral("1576"));
    // The amount counts as net, so the VAT line receives 19 % of 200,00, which is 38,00.
    EXPECT_EQ(f->Splittzeilen.Wert(3, S::Soll).toCurrency(), Eur("38,00"));
    EXPECT_EQ(f->Splittzeilen.Wert(1, S::KontoNr).toString(), QStringLiteral("4400")) << "the line above stays";
    EXPECT_EQ(antwort.verwaist, 0);
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
}

// Each case copies into one cell, looks at the row's edit buffer and the account list, and then
// drops the copy, so all the cases start from the same three lines.
TEST_F(BuchungsmaskeSplittTest, F6NimmtDieAngezeigteZeileDarüberUndÖffnetDieKontenliste)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    TDBGrid* g = f->TDBGrid2;
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Buchungstext, QStringLiteral("Kasse"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Buchungstext, QStringLiteral("Erlös 19"));
    Zelle(*f, 2, S::Haben, QStringLiteral("60"));
    Zelle(*f, 3, S::KontoNr, QStringLiteral("8336"));
    Zelle(*f, 3, S::Buchungstext, QStringLiteral("Erlös 7"));
    Zelle(*f, 3, S::Haben, QStringLiteral("40"));
    // The last line typed is still in the edit buffer; written, it counts as the third line.
    ASSERT_TRUE(g->Update());
    ASSERT_EQ(f->Splittzeilen.Anzahl(), 3);
    // True when one of the three drop-down lists is open, so a case also fails when the wrong list
    // opens.
    const auto listeOffen = [&] { return f->TDBDropDown0->Visible() || f->TDBDropDown1->Visible() || f->TDBDropDown2->Visible(); };

    struct Fall {
        const char* name;
        int zeile;            // 1…; one past the last is the new row
        int spalte;
        const char* erwartet; // the cell after F6
        bool kontenliste;     // the account list is open afterwards
    };
    // The expected text is the cell of the row above. In the top row, which has none above it, the
    // cell keeps its own content and no list opens.
    const Fall fälle[] = {
        {"account of line 2 onto line 3", 3, S::KontoNr, "8125", true},
        {"text of line 2 onto line 3, no list", 3, S::Buchungstext, "Erlös 19", false},
        {"amount of line 2 onto line 3", 3, S::Haben, "60", false},
        {"the new row takes the last line", 4, S::KontoNr, "8336", true},
        {"the top row has no row above", 1, S::KontoNr, "1200", false},
        {"nor in its text column", 1, S::Buchungstext, "Kasse", false},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        g->setFocus();
        g->SetRow(fall.zeile - 1);
        g->SetCol(fall.spalte);
        QApplication::processEvents();
        // A list left open by the previous case would take the keys meant for the grid, so the
        // test stops here instead of reporting errors that follow from it.
        ASSERT_FALSE(listeOffen());
        QTest::keyClick(g, Qt::Key_F6);
        QApplication::processEvents();
        EXPECT_EQ(g->Row(), fall.zeile - 1);
        // The copied value is not written yet, so it is read from the edit buffer and not from the
        // lines.
        const Variant wert = g->PufferWert(fall.spalte);
        // Amounts are compared as amounts, because the text "60" need not match the way the grid
        // words 60,00.
        if (fall.spalte == S::Haben)
            EXPECT_EQ(wert.toCurrency(), Eur(fall.erwartet));
        else
            EXPECT_EQ(wert.toString(), QString::fromUtf8(fall.erwartet));
        EXPECT_EQ(f->TDBDropDown0->Visible(), fall.kontenliste);
        EXPECT_FALSE(f->TDBDropDown2->Visible());
        if (fall.kontenliste) {
            // The list stands on the copied account; Enter takes it and closes the list.
            EXPECT_EQ(f->TDBDropDown0->ListFieldWert(f->TDBDropDown0->GewählteZeile()).toString(), QString::fromUtf8(fall.erwartet));
            // The picture shows the list where it drops down over the window (it is a window of its own).
            const QString bild = testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Splitt_F6_Kontenliste"));
            ASSERT_FALSE(bild.isEmpty());
            QPixmap foto(bild);
            {
                // The painter must be gone before the picture is saved, so the block ends its life
                // here. The list's corner is taken to screen coordinates and back into the
                // window's, which also works for a list that is a window of its own.
                QPainter maler(&foto);
                maler.drawPixmap(f->mapFromGlobal(f->TDBDropDown0->mapToGlobal(QPoint())), f->TDBDropDown0->grab());
            }
            EXPECT_TRUE(foto.save(bild));
            // The key is sent to the grid although the list is open, since the grid keeps the
            // focus while its list is down.
            QTest::keyClick(g, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_FALSE(f->TDBDropDown0->Visible());
            EXPECT_EQ(g->PufferWert(S::KontoNr).toString(), QString::fromUtf8(fall.erwartet));
        }
        // Without dropping the buffer the next case would write this copy when it changes the row,
        // and the case in the new row would leave a fourth line.
        g->CancelUpdate();
        QApplication::processEvents();
    }
    EXPECT_EQ(f->Splittzeilen.Anzahl(), 3) << "each copy was dropped again";
    EXPECT_EQ(f->Splittzeilen.Wert(3, S::KontoNr).toString(), QStringLiteral("8336"));

    // Outside edit mode F6 changes nothing and opens nothing.
    maske::Werkzeug(*f, "Neu");   // saves
    // The save succeeds because the dropped copies left the lines balanced: 100 in Soll against 60
    // + 40 in Haben.
    ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    g->setFocus();
    // Row 2 is the third line. The cell above holds 8125, so a copy made in spite of the missing
    // edit mode would change the 8336 expected below.
    g->SetRow(2);
    g->SetCol(S::KontoNr);
    QTest::keyClick(g, Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_FALSE(g->DataChanged());
    EXPECT_EQ(g->CellValue(S::KontoNr, 2).toString(), QStringLiteral("8336"));
    EXPECT_FALSE(listeOffen());
}

TEST_F(BuchungsmaskeSplittTest, SummenDifferenzUndKostenspalteFolgenDerMaske)
{
    Testskript s;
    // Set before the window is made, so that the column is already shown when the window first
    // lays out its grid. The elements are shared by all windows and not part of this one.
    Maskenelemente()[4].Verborgen = false;   // the mask shows its cost-centre field
    auto f = NeueSplittbuchung();
    // The empty booking shows its sums as amounts, the difference of a balanced one as 0,00.
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("0,00"));
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("150"));
    EXPECT_EQ(f->C1SumSplitt[0]->Caption(), QStringLiteral("100,00"));
    EXPECT_EQ(f->C1SumSplitt[1]->Caption(), QStringLiteral("150,00"));
    // 100,00 in Soll against 150,00 in Haben: the difference is shown without a sign.
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("50,00"));
    // Overtyping the Haben replaces it, so the sums must follow a changed cell as well as a new
    // one.
    Zelle(*f, 2, S::Haben, QStringLiteral("100"));
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("0,00"));

    // The cost-centre column is shown on the split page while the mask shows its cost-centre
    // field, although that field sits on the other page; hidden, its width goes to the text.
    EXPECT_TRUE(f->TDBGrid2->Columns(S::Kostenstelle).Visible);
    const double textMitKosten = f->TDBGrid2->Columns(S::Buchungstext).Width;
    Maskenelemente()[4].Verborgen = true;
    // Changing the shared element alone does not touch the open window; this call lays the columns
    // out again from it.
    f->SplittWährungsspaltenAnzeigen();
    EXPECT_FALSE(f->TDBGrid2->Columns(S::Kostenstelle).Visible);
    // The text column has 39 parts of the width with the cost-centre column and 48 without it, so
    // it takes over 9 parts and grows by a factor of about 1.23. The tolerance covers rounding.
    EXPECT_NEAR(f->TDBGrid2->Columns(S::Buchungstext).Width / textMitKosten, 48.0 / 39.0, 0.01);
    Maskenelemente()[4].Verborgen = false;
    f->SplittWährungsspaltenAnzeigen();
    EXPECT_TRUE(f->TDBGrid2->Columns(S::Kostenstelle).Visible);
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
}

TEST_F(BuchungsmaskeSplittTest, FehlerBeimSpeichernHinterlässtKeineZeile)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("60"));
    Zelle(*f, 3, S::KontoNr, QStringLiteral("8336"));
    Zelle(*f, 3, S::Haben, QStringLiteral("40"));
    // Read before the failing save, so the comparison does not depend on what the test database
    // already contains.
    const Variant journalVorher = Wert(QStringLiteral("SELECT Count(*) FROM Journal"));
    {
        // The third line cannot be written: the booking with its first two lines is rolled back.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Splittbuchungen"), testutil::Einfügen, QStringLiteral("NEW.LfdZeile = 3"));
        ASSERT_TRUE(sperre.aktiv());
        // The failed save shows a message that has to be answered, so the answer is laid ready
        // before the save.
        s.antwort(vbOK);
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        // Edit mode has to survive the failure, since the window is the only place where the lines
        // still exist.
        EXPECT_TRUE(f->Bearbeitungsmodus);
        EXPECT_EQ(Gespeichert(), 0);
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), journalVorher.toLong());
        // The first line posts to 1200, so a value left here would mean that the account was
        // posted outside the rolled-back booking.
        EXPECT_TRUE(Monat("1200", "Monat05Soll").isZero());
        EXPECT_FALSE(s.texte().isEmpty());
    }
    // The lines stay in the window and are saved once the table takes them.
    ASSERT_EQ(f->Splittzeilen.Anzahl(), 3);
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Gespeichert(), 3);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("100,00"));
    EXPECT_EQ(Monat("8336", "Monat05Haben"), Eur("40,00"));
}

// An account with automatic VAT typed into a line asks once for the amount and fills its line and
// the VAT line by the chosen computation; the lines then save with the booking, to the cent.
TEST_F(BuchungsmaskeSplittTest, AutomatikkontoFragtEinmalUndFülltSeineZeilen)
{
    struct Fall {
        const char* name;
        bool brutto;
        const char* betrag;
        bool soll;
        const char* netto;
        const char* steuer;
    };
    // Gross 119,00 splits into 100,00 + 19,00. Gross 10,00 divided by 1.19 is 8,403, so the net
    // amount is 8,40 and the VAT gets the remaining 1,60; the two always add up to the gross
    // amount again.
    const Fall fälle[] = {
        {"Brutto 119,00 Soll", true, "119,00", true, "100,00", "19,00"},
        {"Netto 100,00 Soll", false, "100,00", true, "100,00", "19,00"},
        {"Brutto 10,00 Haben", true, "10,00", false, "8,40", "1,60"},
    };
    Testskript s;
    long gespeichert = 0;
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        auto f = NeueSplittbuchung();
        // The computation is chosen before the account is typed, because typing the account
        // already makes the lines.
        f->SplittRechenart[fall.brutto ? 0 : 1]->setChecked(true);
        // All cases book into the same accounts of one database, so the month values are compared
        // as differences from here.
        const Currency vorherNetto = Monat("4400", fall.soll ? "Monat05Soll" : "Monat05Haben");
        const Currency vorherSteuer = Monat("1576", fall.soll ? "Monat05Soll" : "Monat05Haben");
        // Started before the account is typed, since the dialog that it answers holds up the test.
        Aufteilungsantwort antwort(QString::fromUtf8(fall.betrag), fall.soll);
        Zelle(*f, 1, S::KontoNr, QStringLiteral("4400"));
        testutil::EreignisseAbarbeiten();
        EXPECT_EQ(antwort.gesehen, 1) << "the amount is asked once";
        EXPECT_EQ(antwort.modus, 2) << "an expense account proposes the Soll side";
        ASSERT_EQ(f->Splittzeilen.Anzahl(), 2);
        const int betragsspalte = fall.soll ? S::Soll : S::Haben;
        const int gegenspalte = fall.soll ? S::Haben : S::Soll;
        const Splittzeile z1 = SplittzeileLesen(f->Splittzeilen, 1);
        const Splittzeile z2 = SplittzeileLesen(f->Splittzeilen, 2);
        EXPECT_EQ(z1[size_t(S::KontoNr)].toString(), QStringLiteral("4400"));
        EXPECT_EQ(z1[size_t(betragsspalte)].toCurrency(), Eur(fall.netto)) << (fall.soll ? "Soll" : "Haben");
        // The other side may be empty or hold a zero; both mean that nothing is posted there.
        EXPECT_TRUE(z1[size_t(gegenspalte)].isNullOrEmpty() || z1[size_t(gegenspalte)].toCurrency().isZero());
        EXPECT_EQ(z2[size_t(S::KontoNr)].toString(), QStringLiteral("1576"));
        EXPECT_EQ(z2[size_t(betragsspalte)].toCurrency(), Eur(fall.steuer));

        // The counter line; moving about the lines asks nothing again.
        const Currency gesamt = Eur(fall.netto) + Eur(fall.steuer);
        // The two automatic lines stand on one side only, so the booking needs their gross amount
        // on the other side before it can be saved: 8,40 + 1,60 in Haben takes 10,00 in Soll.
        Zelle(*f, 3, S::KontoNr, QStringLiteral("1200"));
        Zelle(*f, 3, fall.soll ? S::Haben : S::Soll, BetragText(Variant(gesamt)));
        // Leaving the third line writes it. Passing over the 4400 line on the way must not start
        // its automation a second time.
        f->TDBGrid2->SetRow(0);
        testutil::EreignisseAbarbeiten();
        f->TDBGrid2->SetRow(2);
        testutil::EreignisseAbarbeiten();
        EXPECT_EQ(antwort.gesehen, 1);
        EXPECT_EQ(antwort.verwaist, 0);
        EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("0,00"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));   // saves
        EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        gespeichert += 3;
        EXPECT_EQ(Gespeichert(), gespeichert);
        EXPECT_EQ(Monat("4400", fall.soll ? "Monat05Soll" : "Monat05Haben") - vorherNetto, Eur(fall.netto));
        EXPECT_EQ(Monat("1576", fall.soll ? "Monat05Soll" : "Monat05Haben") - vorherSteuer, Eur(fall.steuer));
        f->close();
    }
}

// The lines of the window as "account/cost centre/text/Soll/Haben/SollW/HabenW | …".
std::string Zeilentext(const Splittentwurf& z)
{
    QStringList zeilen;
    // The lines count from 1, while the cells within a line count from 0.
    for (int i = 1; i <= z.Anzahl(); ++i) {
        const Splittzeile zeile = SplittzeileLesen(z, i);
        QStringList zellen;
        for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s) {
            const Variant& v = zeile[size_t(s)];
            // The columns from Soll onwards are amounts and come out as plain numbers with a
            // point; those before it are text. An empty cell leaves nothing between its
            // separators, so "1200///100//100/" is a line with an account, Soll and SollW.
            zellen << (v.isNullOrEmpty() ? QString() : s >= S::Soll ? v.toCurrency().toPlainString() : v.toString());
        }
        zeilen << zellen.join(u'/');
    }
    return zeilen.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(BuchungsmaskeSplittTest, GetippteZellenFolgenDenZeilenregeln)
{
    // One typed cell; the inputs of a case are typed in the order given, which matters where one
    // of them clears or proposes another.
    struct Eingabe {
        int zeile;
        S spalte;
        const char* text;
    };
    struct Fall {
        const char* name;
        std::vector<Eingabe> eingaben;
        const char* zeilen;       // the lines afterwards
        const char* meldung;      // the box shown, empty for none
        bool schleppen = false;   // "SplittbuchungSchleppen"
    };
    const QString unbekannt =
        QStringLiteral("Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!");
    // 12,345 is half a cent and goes up to 12.35. With carrying on, a new line takes the text and
    // the open difference: after 119 in Soll and 100 in Haben the third line gets 19 without being
    // typed. The "x" only marks that a box is expected; its wording is compared separately.
    const Fall fälle[] = {
        {"Soll auf Haben leert Haben", {{1, S::KontoNr, "1200"}, {1, S::Haben, "50"}, {1, S::Soll, "100"}}, "1200///100//100/", ""},
        {"Cent gerundet", {{1, S::KontoNr, "1200"}, {1, S::Haben, "12,345"}}, "1200////12.35//12.35", ""},
        {"unbekanntes Konto", {{1, S::KontoNr, "9999"}}, "", "x"},
        {"Kostenstelle gekürzt", {{1, S::KontoNr, "8125"}, {1, S::Kostenstelle, "12,5"}}, "8125/12/////", ""},
        {"Kostenstelle zu lang", {{1, S::KontoNr, "8125"}, {1, S::Kostenstelle, "40000"}}, "8125//////", ""},
        {"Schleppen in neue Zeilen",
         {{1, S::KontoNr, "1200"}, {1, S::Buchungstext, "Einkauf"}, {1, S::Soll, "119"}, {2, S::KontoNr, "8125"},
          {2, S::Haben, "100"}, {3, S::KontoNr, "8336"}},
         "1200//Einkauf/119//119/ | 8125//Einkauf//100//100 | 8336//Einkauf//19//19", "", true},
        {"ohne Schleppen bleibt die neue Zeile leer",
         {{1, S::KontoNr, "1200"}, {1, S::Buchungstext, "Einkauf"}, {1, S::Soll, "119"}, {2, S::KontoNr, "8125"}},
         "1200//Einkauf/119//119/ | 8125//////", "", false},
    };
    // Four digits are allowed, so 12,5 is cut to 12, while 40000 with its five digits leaves the
    // cell empty.
    OffenerMandant().KostenstellenLänge = 4;
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        // Written before the window is made and in each case, both on and off, so that no case
        // inherits the setting of the one before.
        IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("SplittbuchungSchleppen"),
                     Variant(fall.schleppen ? QStringLiteral("1") : QStringLiteral("0")));
        // A new script for each case starts with an empty list of messages, which the counts below
        // rely on.
        Testskript s;
        if (*fall.meldung)
            s.antwort(vbOK);
        auto f = NeueSplittbuchung();
        for (const Eingabe& e : fall.eingaben)
            Zelle(*f, e.zeile, e.spalte, QString::fromUtf8(e.text));
        // The line in edit joins the lines when it is left or the booking is saved.
        if (!*fall.meldung) {
            // Skipped for the unknown account: its cell is still refused, so there is no line to
            // take over and the expected text is empty.
            EXPECT_TRUE(f->SplittZeileÜbernehmen());
        }
        EXPECT_EQ(Zeilentext(f->Splittzeilen), fall.zeilen);
        if (*fall.meldung) {
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_EQ(s.texte().front(), unbekannt);
            // The refused cell keeps the cursor, so the user can correct the account at once.
            EXPECT_EQ(f->TDBGrid2->Col(), int(S::KontoNr)) << "the cursor stays in the cell";
        } else {
            EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
        }
        f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        EXPECT_EQ(Gespeichert(), 0);
    }
}

// Twenty bookings typed: split bookings with automatic VAT lines by both computations and sides,
// one changed and one change cancelled, plain and foreign-currency bookings, an amount taken with
// F6 from earlier bookings, a split template by percentages, and two reversals, one of them of a
// split booking. The account values always equal what the booking check rebuilds from the
// journal, and the lines in the table are those of the last save.
TEST_F(BuchungsmaskeSplittTest, NeueGeänderteUndAbgebrocheneSplittbuchungenHaltenDieKontenwerte)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    // Saves whichever window it is given and returns the number of the booking then shown, so
    // later steps can open, change or reverse that booking.
    const auto speichern = [&](Buchungsmaske& fenster) {
        fenster.ActiveBar21_ToolClick(QStringLiteral("Neu"));
        EXPECT_FALSE(fenster.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        return fenster.AktuelleZeileLfdNr();
    };
    // Run after each group of bookings, so a deviation is reported with the step that caused it.
    // The assertion inside ends only this helper, not the test.
    const auto prüfen = [&](const char* schritt) {
        SCOPED_TRACE(schritt);
        Prüfungsrechner rechner;
        rechner.Prüfungsjahr = 2024;
        ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
        EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
    };

    // 1: three plain lines.
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100,01"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("60"));
    Zelle(*f, 3, S::KontoNr, QStringLiteral("8336"));
    Zelle(*f, 3, S::Haben, QStringLiteral("40,01"));
    // The number is kept for the change in step 6 and the reversal at the end.
    const int32_t erste = speichern(*f);
    ASSERT_GT(erste, 0);
    prüfen("plain");

    // 2 to 5: an account with automatic VAT, its counter line on the cash account.
    struct Automatik {
        bool brutto;
        const char* betrag;
        bool soll;
        const char* summe;   // the gross amount of the two lines
    };
    int32_t zweite = 0;
    // The sum is what both lines together must give: net 100,00 becomes 119,00 and net 50,00
    // becomes 59,50, while a gross amount stays as it was entered.
    for (const Automatik& a : {Automatik{true, "119,00", true, "119,00"}, Automatik{false, "100,00", true, "119,00"},
                               Automatik{true, "10,00", false, "10,00"}, Automatik{false, "50,00", false, "59,50"}}) {
        SCOPED_TRACE(a.betrag);
        // The window is used again after its save, and a new booking may begin on the normal page,
        // so page and date are set in each round.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        f->TabOne1->setCurrentIndex(1);
        QApplication::processEvents();
        f->TDBDate1[1]->SetValue(Variant(Date::fromYmd(2024, 5, 12)));
        f->SplittRechenart[a.brutto ? 0 : 1]->setChecked(true);
        Aufteilungsantwort antwort(QString::fromUtf8(a.betrag), a.soll);
        Zelle(*f, 1, S::KontoNr, QStringLiteral("4400"));
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(antwort.gesehen, 1);
        ASSERT_EQ(f->Splittzeilen.Anzahl(), 2);
        const S seite = a.soll ? S::Soll : S::Haben;
        // The counter line is built from the amounts that the lines really hold. Should the split
        // be wrong, the comparison with the expected sum fails, but the booking still balances.
        const Currency gesamt = SplittzeileLesen(f->Splittzeilen, 1)[size_t(seite)].toCurrency()
                                + SplittzeileLesen(f->Splittzeilen, 2)[size_t(seite)].toCurrency();
        EXPECT_EQ(gesamt, Eur(a.summe));
        Zelle(*f, 3, S::KontoNr, QStringLiteral("1200"));
        Zelle(*f, 3, a.soll ? S::Haben : S::Soll, BetragText(Variant(gesamt)));
        const int32_t nr = speichern(*f);
        // Keeps only the first of the four, gross 119,00 in Soll, which step 7 opens for its
        // cancelled change.
        if (!zweite)
            zweite = nr;
        EXPECT_EQ(antwort.verwaist, 0);
    }
    prüfen("automatic VAT");
    // Five split bookings of three lines each.
    EXPECT_EQ(Gespeichert(), 15);
    f->close();
    f.reset();

    // 6: the first booking changed in a window opened on it: the lines and values follow.
    const Currency erlösVorher = Monat("8125", "Monat05Haben");
    {
        auto g = std::make_unique<Buchungsmaske>();
        g->Daten(erste);
        g->resize(1200, 800);
        g->show();
        QApplication::processEvents();
        ASSERT_EQ(g->AktuelleZeileLfdNr(), erste);
        g->ActiveBar21_ToolClick(QStringLiteral("Ändern"));
        ASSERT_TRUE(g->Bearbeitungsmodus);
        ASSERT_EQ(g->TabOne1->currentIndex(), 1);
        ASSERT_EQ(g->Splittzeilen.Anzahl(), 3);
        Zelle(*g, 2, S::Haben, QStringLiteral("50"));
        Zelle(*g, 3, S::Haben, QStringLiteral("50,01"));
        EXPECT_EQ(speichern(*g), erste);
    }
    // 8125 had 60,00 from this booking and now has 50,00. The old posting has to be taken back
    // before the new one, otherwise the difference would be +50,00.
    EXPECT_EQ(Monat("8125", "Monat05Haben") - erlösVorher, Eur("-10,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE LfdNr = ? AND LfdZeile = 3"), {Variant(erste)}).toCurrency(),
              Eur("50,01"));
    // The count is unchanged, so the stored lines were replaced and no second set was added.
    EXPECT_EQ(Gespeichert(), 15);
    prüfen("changed");

    // 7: a change of the second one cancelled: nothing moves.
    const Currency steuerVorher = Monat("1576", "Monat05Soll");
    {
        auto g = std::make_unique<Buchungsmaske>();
        g->Daten(zweite);
        g->resize(1200, 800);
        g->show();
        QApplication::processEvents();
        g->ActiveBar21_ToolClick(QStringLiteral("Ändern"));
        ASSERT_TRUE(g->Bearbeitungsmodus);
        // The VAT goes from 19 to 25 and the counter line from 119 to 125. The change balances, so
        // it is the cancelling alone that discards it.
        Zelle(*g, 2, S::Soll, QStringLiteral("25"));
        Zelle(*g, 3, S::Haben, QStringLiteral("125"));
        g->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        EXPECT_FALSE(g->Bearbeitungsmodus);
        // Reads the lines from the table again, so the check sees what is stored and not what the
        // window still held.
        g->Splittzeilen.Laden(zweite);
        EXPECT_EQ(SplittzeileLesen(g->Splittzeilen, 2)[size_t(S::Soll)].toCurrency(), Eur("19,00")) << "the stored line stays";
    }
    EXPECT_EQ(Monat("1576", "Monat05Soll"), steuerVorher);
    EXPECT_EQ(Gespeichert(), 15);
    prüfen("cancelled");

    // 8 to 18: plain bookings by all four computations and three in foreign currency.
    maske::Kurs(db(), "USD", Date::fromYmd(2024, 1, 1), 0.5);
    maske::Kurs(db(), "CHF", Date::fromYmd(2024, 1, 1), 1.25);
    auto h = std::make_unique<Buchungsmaske>();
    h->resize(1200, 800);
    h->show();
    QApplication::processEvents();
    h->TabOne1->setCurrentIndex(0);   // the window opens on the split page it was left on
    QApplication::processEvents();
    struct Tippbuchung {
        const char* ausgang;
        const char* gegen;
        int art;
        const char* betrag;
        const char* währung;
        const char* hauptbetrag;   // what the cash or bank account receives
    };
    // The VAT and the rate show in the last column: net 0,99 gives 1,1781 and so 1,18; 300 USD at
    // 0.5 gives 150,00, 40 CHF at 1.25 gives 50,00, and 0,03 USD gives 0,015, rounded up to 0,02.
    const Tippbuchung tippbuchungen[] = {
        {"1200", "8400", 0, "119", nullptr, "119,00"},    {"1200", "8400", 1, "119", nullptr, "119,00"},
        {"1200", "8400", 2, "100", nullptr, "119,00"},    {"1200", "8400", 3, "100", nullptr, "110,00"},
        {"1000", "8400", 0, "59,50", nullptr, "59,50"},   {"1000", "8125", 0, "0,01", nullptr, "0,01"},
        {"1200", "8336", 2, "33,33", nullptr, "33,33"},   {"1000", "8400", 2, "0,99", nullptr, "1,18"},
        {"1200", "8125", 0, "300", "USD", "150,00"},      {"1200", "8336", 0, "40", "CHF", "50,00"},
        {"1000", "8125", 0, "0,03", "USD", "0,02"},
    };
    for (const Tippbuchung& t : tippbuchungen) {
        SCOPED_TRACE(std::string(t.gegen) + " " + t.betrag + " " + (t.währung ? t.währung : ""));
        // The accounts already carry the earlier steps, so only the growth is compared.
        const Currency vorher = Monat(t.ausgang, "Monat05Soll");
        ASSERT_TRUE(maske::PerTastenBuchen(*h, Date::fromYmd(2024, 5, 14), t.ausgang, t.gegen, t.art, t.betrag, t.währung))
            << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(Monat(t.ausgang, "Monat05Soll") - vorher, Eur(t.hauptbetrag));
    }
    prüfen("plain and foreign currency");

    // 19: the amount taken with F6 from the amounts of earlier bookings.
    {
        maske::Werkzeug(*h, "Neu");
        ASSERT_TRUE(h->Bearbeitungsmodus);
        h->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 5, 15)));
        maske::Wählen(h->KontoAusgang, QStringLiteral("1200"));
        maske::Wählen(h->KontoGegen, QStringLiteral("8125"));
        h->VorlageText->SetText(QStringLiteral("Szenario F6"));
        h->Rechenartoption[0]->click();
        h->Speicherfeldname = QStringLiteral("Brutto");
        // The callback shares ownership of the list, so the list exists whenever the callback
        // runs, and the test can read it after the dialog has closed.
        auto liste = std::make_shared<QStringList>();
        // Has to be queued before the key press: F6 opens its dialog modally and returns only when
        // it is closed, so the callback runs inside the dialog's event loop.
        QTimer::singleShot(0, [liste] {
            auto* d = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (long r = 0; r < d->TDBGrid1->ZeilenAnzahl(); ++r)
                *liste << BetragText(d->TDBGrid1->CellValue(0, r));
            // The list was filled row by row, so the position of the text in it is also its row in
            // the dialog.
            d->TDBGrid1->SetRow(liste->indexOf(QStringLiteral("59,50")));
            QTest::keyClick(d->TDBGrid1, Qt::Key_Return);
        });
        maske::Taste(h->TDBNumber1[0], Qt::Key_F6);
        QApplication::processEvents();
        EXPECT_TRUE(liste->contains(QStringLiteral("59,50"))) << liste->join(QStringLiteral(" ")).toStdString();
        // 119,00 was booked several times, for instance by three of the plain bookings, yet it is
        // offered once.
        EXPECT_EQ(liste->count(QStringLiteral("119,00")), 1) << "each amount once";
        EXPECT_EQ(h->TDBNumber1[0]->Value().toCurrency(), Eur("59,50"));
        const Currency vorher = Monat("8125", "Monat05Haben");
        // Enter in the amount field finishes the booking; no tool is pressed here.
        maske::Taste(h->TDBNumber1[0], Qt::Key_Return);
        ASSERT_FALSE(h->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(Monat("8125", "Monat05Haben") - vorher, Eur("59,50")) << Inhalt(QStringLiteral("Journal")).last().toStdString();
    }

    // 20: a split template by percentages: the amount asked once is shared out to the cent.
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), Variant(int16_t(9))},
                             {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Aufteilung"))},
                             {QStringLiteral("SplittvorlageAlsProzent"), Variant(true)}});
    struct Vorlagenzeile {
        const char* konto;
        const char* soll;
        const char* haben;
    };
    int16_t lfd = 0;
    // The figures are percentages and not amounts: the whole amount in Soll, shared 60 to 40
    // between the two accounts in Haben. The absent side is stored as null.
    for (const Vorlagenzeile& z : {Vorlagenzeile{"1200", "100", nullptr}, Vorlagenzeile{"8125", nullptr, "60"},
                                   Vorlagenzeile{"8336", nullptr, "40"}})
        testutil::ZeileEinfügen(db(), QStringLiteral("Splittvorlagen"),
                                {{QStringLiteral("VorlagenNr"), Variant(int32_t(9))},
                                 {QStringLiteral("LfdZeile"), Variant(++lfd)},
                                 {QStringLiteral("KontoNr"), Variant(QString::fromUtf8(z.konto))},
                                 {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Anteil"))},
                                 {QStringLiteral("Soll"), z.soll ? Variant(Eur(z.soll)) : Variant::null()},
                                 {QStringLiteral("Haben"), z.haben ? Variant(Eur(z.haben)) : Variant::null()}});
    // The window is closed before the next one is made, so the template is booked in a window that
    // opened after it was stored.
    h->close();
    h.reset();
    int32_t vorlagenbuchung = 0;
    {
        auto v = NeueSplittbuchung();
        // The side given here has no effect, because mode 0 offers a single amount field.
        Aufteilungsantwort antwort(QStringLiteral("333,33"), true);
        // Column 7 comes after the seven cells that a line is compared by, 0 to 6; a template
        // number typed there fills the lines from the template.
        Zelle(*v, 1, 7, QStringLiteral("9"));
        testutil::EreignisseAbarbeiten();
        EXPECT_EQ(antwort.gesehen, 1);
        EXPECT_EQ(antwort.modus, 0) << "a template by percentages asks for the amount alone";
        ASSERT_EQ(v->Splittzeilen.Anzahl(), 3) << Zeilentext(v->Splittzeilen);
        // 60 % of 333,33 is 199,998 and so 200,00, and 40 % is 133,332 and so 133,33. Together
        // they give 333,33 again and no difference remains.
        EXPECT_EQ(v->C1SumSplitt[2]->Caption(), QStringLiteral("0,00")) << Zeilentext(v->Splittzeilen);
        vorlagenbuchung = speichern(*v);
        EXPECT_EQ(antwort.verwaist, 0);
    }
    // The 15 lines from before and the three of the template.
    EXPECT_EQ(Gespeichert(), 18);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Sum(Haben) FROM Splittbuchungen WHERE LfdNr = ?"), {Variant(vorlagenbuchung)}).toCurrency(),
              Eur("333,33"));
    prüfen("split template");

    // Two reversals through the correction dialog: of the last plain booking and of the changed
    // split booking. Each leaves its accounts as before the booking.
    struct Umkehr {
        int32_t nr;
        const char* konto;
    };
    // The highest number among the USD bookings is the one of 0,03 USD on 8125, the last in the
    // table of typed bookings.
    const int32_t letzteEinfache = Wert(QStringLiteral("SELECT Max(LfdNr) FROM Journal WHERE Währung = 'USD'")).toLong();
    for (const Umkehr& u : {Umkehr{letzteEinfache, "8125"}, Umkehr{erste, "8336"}}) {
        SCOPED_TRACE(u.nr);
        // The balance is taken over both sides, so the check holds whether a reversal posts to the
        // opposite side or lowers the original one.
        const Currency saldoVorher = Monat(u.konto, "Monat05Haben") - Monat(u.konto, "Monat05Soll");
        const long journalVorher = Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong();
        auto k = std::make_unique<Buchungsmaske>();
        k->Daten(u.nr);
        k->resize(1200, 800);
        k->show();
        QApplication::processEvents();
        ASSERT_EQ(k->AktuelleZeileLfdNr(), u.nr);
        maske::Umkehren(*k);
        // A reversal adds an entry of its own to the journal and leaves the reversed booking in
        // place.
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), journalVorher + 1)
            << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_NE(Monat(u.konto, "Monat05Haben") - Monat(u.konto, "Monat05Soll"), saldoVorher) << "the reversal posts";
        prüfen("reversal");
    }
    // What is left on 8336 is the plain 33,33, the 40 CHF as 50,00 and the template's 133,33,
    // together 216,66. The first booking appears with its changed 50,01 and not with the 40,01
    // first typed, so its reversal has to use the changed lines.
    EXPECT_EQ(Monat("8336", "Monat05Haben") - Monat("8336", "Monat05Soll"),
              Eur("33,33") + Eur("50,00") + Eur("133,33")) << "the split booking's 50,01 taken back";
    // One plain split booking, four with automatic VAT, eleven typed ones, the F6 and the template
    // booking make 18; the two reversals make 20. The changed and the cancelled booking add no
    // entry.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 20);

    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    // The quick check lists one row per period, 13 in all, and its flag in column 5 must be unset
    // in each.
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(rechner.Ergebnisliste[0].Value(z, 5).toBool()) << "month " << z;
}

TEST_F(BuchungsmaskeSplittTest, DieSpaltenFüllenDieZeilenbreite)
{
    maske::Kurs(db(), "USD", Date::fromYmd(2024, 5, 1), 0.5);
    // The mask elements outlive the window and this test, so the setting is remembered here and
    // put back at the end.
    const bool kostenVorher = Maskenelemente()[4].Verborgen;
    struct Fall {
        const char* was;
        bool fremd;
        bool ohneKosten;
        int zeilen;
        double textZuSoll;   // the ratio of the text's share to Soll's
        const char* bild;
    };
    // The ratios come from the column shares: 39 to 13 with the cost centre, 48 to 13 without it
    // and 25 to 10 with the currency columns shown. The last case is there for the vertical scroll
    // bar, which takes width away from the rows.
    const Fall fälle[] = {
        {"main currency", false, false, 3, 39.0 / 13.0, "Buchungsmaske_Splitt_Hauptwaehrung"},
        {"main currency, no cost centre", false, true, 3, 48.0 / 13.0, nullptr},
        {"foreign currency", true, false, 3, 25.0 / 10.0, "Buchungsmaske_Splitt_Fremdwaehrung"},
        {"main currency, more lines than fit", false, false, 16, 39.0 / 13.0, nullptr},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.was);
        Testskript s;
        Maskenelemente()[4].Verborgen = fall.ohneKosten;
        auto f = NeueSplittbuchung();
        if (fall.fremd) {
            // Setting the text and reporting the change are two steps here; the handler is called
            // directly so that the grid changes to its currency columns.
            f->Währung->setCurrentText(QStringLiteral("USD"));
            f->Währung_ItemChange();
        }
        // Odd lines go into Soll and even ones into Haben, so both amount columns are filled.
        for (int z = 1; z <= fall.zeilen; ++z) {
            Zelle(*f, z, S::KontoNr, z % 2 ? QStringLiteral("1200") : QStringLiteral("8125"));
            Zelle(*f, z, z % 2 ? S::Soll : S::Haben, QStringLiteral("10"));
        }
        QApplication::processEvents();
        TDBGrid* g = f->TDBGrid2;
        QHeaderView* kopf = g->horizontalHeader();
        // The 10 merely separates the cases with 3 lines from the one with 16; it is not the
        // number of rows that fit.
        EXPECT_EQ(g->verticalScrollBar()->isVisible(), fall.zeilen > 10);
        EXPECT_EQ(!kopf->isSectionHidden(S::SollW), fall.fremd);
        EXPECT_EQ(!kopf->isSectionHidden(S::Kostenstelle), !fall.ohneKosten);
        int summe = 0;
        for (int i = 0; i < kopf->count(); ++i)
            if (!kopf->isSectionHidden(i))
                summe += kopf->sectionSize(i);
        // The viewport is measured without the scroll bar, so the sum also has to match when the
        // bar is shown. It must match exactly: rounding the shares to whole pixels may leave no
        // gap.
        EXPECT_EQ(summe, g->viewport()->width()) << "the shown columns fill the rows' width";
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        // Widths are whole pixels, so the ratio can only come close to the ideal one.
        EXPECT_NEAR(double(kopf->sectionSize(S::Buchungstext)) / kopf->sectionSize(S::Soll), fall.textZuSoll, 0.03);
        EXPECT_NEAR(double(kopf->sectionSize(S::Haben)) / kopf->sectionSize(S::Soll), 1.0, 0.02);
        if (fall.bild) {
            EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QString::fromUtf8(fall.bild)).isEmpty());
        }
        f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    }
    Maskenelemente()[4].Verborgen = kostenVorher;
}

TEST_F(BuchungsmaskeSplittTest, NachDerGrößenänderungBleibtDieAktuelleZelleImBlickUndOffen)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    // The number must exceed what the grid shows at once, and it is even, so the last line is a
    // Haben line; the end of the test relies on that.
    const int zeilen = 16;
    for (int z = 1; z <= zeilen; ++z) {
        Zelle(*f, z, S::KontoNr, z % 2 ? QStringLiteral("1200") : QStringLiteral("8125"));
        Zelle(*f, z, z % 2 ? S::Soll : S::Haben, QStringLiteral("10"));
    }
    TDBGrid* g = f->TDBGrid2;
    g->SetRow(0);   // the last line is written when it is left
    QApplication::processEvents();
    ASSERT_EQ(f->Splittzeilen.Anzahl(), zeilen);
    const long vorher = AngezeigteZeilen(*g);
    // If all the lines were visible, scrolling away could not hide the last one and the rest would
    // prove nothing.
    ASSERT_LT(vorher, zeilen) << "the lines do not fit at once";
    g->setFocus();
    g->SetRow(zeilen - 1);
    g->SetCol(S::Soll);
    QApplication::processEvents();
    ASSERT_TRUE(ZeileAngezeigt(*g, zeilen - 1));
    g->SetEditActive(true);
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The text is only set and not confirmed, so it exists in the editor alone while the window is
    // resized.
    editor->setText(QStringLiteral("12"));

    // Scrolled away, then the window widened: the line being typed in is in view again, its cell
    // still current with its editor open on the typed text, and nothing was asked.
    g->verticalScrollBar()->setValue(0);
    // Confirms that the line being edited really is out of view, so that only the resize can bring
    // it back.
    ASSERT_FALSE(ZeileAngezeigt(*g, zeilen - 1));
    // Only the width changes. The new column widths are laid out while the events run, so they
    // have to be processed before the checks.
    f->resize(1300, 800);
    QApplication::processEvents();
    EXPECT_TRUE(ZeileAngezeigt(*g, zeilen - 1));
    EXPECT_EQ(g->Row(), zeilen - 1);
    EXPECT_EQ(g->Col(), int(S::Soll));
    EXPECT_TRUE(g->EditActive());
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    EXPECT_TRUE(g->viewport()->rect().contains(editor->geometry())) << "the editor sits on its cell in view";
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Splitt_breit")).isEmpty());
    // Compared as the same object: a new editor with the same text would have lost the cursor and
    // the selection.
    EXPECT_EQ(g->indexWidget(g->currentIndex()), editor) << "the same editor on the same cell";
    // Confirmed and left, the typed amount reaches the line (and replaces its Haben).
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Enter confirms the cell, but the line itself is written only when the row is left.
    g->SetRow(0);
    QApplication::processEvents();
    EXPECT_EQ(f->Splittzeilen.Wert(zeilen, S::Soll).toCurrency(), Eur("12,00"));
    // The line was typed with 10 in Haben, so the 12 in Soll must have cleared it; a line carries
    // its amount on one side only.
    EXPECT_TRUE(f->Splittzeilen.Wert(zeilen, S::Haben).isNullOrEmpty());
}

}  // namespace
