// The split page of the booking entry window driven through its grid: typed cells, automatic
// lines, templates, carrying, keys, swap and moves, and the lines reaching the books only with
// their booking.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "BuchungsUmgebung.h"
#include "Testtrigger.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "posting/Pruefung.h"
#include "ui/BuchungsmaskeLayout.h"
#include "testutil.h"

namespace {

using S = Splittentwurf::Spalte;

class BuchungsmaskeSplittTest : public BuchungsUmgebung {
protected:
    std::unique_ptr<Buchungsmaske> NeueSplittbuchung()
    {
        auto f = std::make_unique<Buchungsmaske>();
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        EXPECT_TRUE(f->Bearbeitungsmodus);
        f->TabOne1->setCurrentIndex(1);
        QApplication::processEvents();
        f->TDBDate1[1]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
        return f;
    }

    // Types a text into a cell of a line (1…; one past the last is the new line) and leaves the
    // cell with Enter, as the user does.
    static void Zelle(Buchungsmaske& f, int zeile, int spalte, const QString& text)
    {
        TDBGrid* g = f.TDBGrid2;
        g->setFocus();
        g->SetRow(zeile - 1);
        g->SetCol(spalte);
        g->SetEditActive(true);
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    long Gespeichert() { return Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")).toLong(); }
};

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
    EXPECT_EQ(Gespeichert(), 0);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Splittbuchung")).isEmpty());
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));   // saves
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Gespeichert(), 3);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("100,01"));
    EXPECT_EQ(Monat("8336", "Monat05Haben"), Eur("40,01"));

    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
}

TEST_F(BuchungsmaskeSplittTest, SummenDifferenzUndKostenspalteFolgenDerMaske)
{
    Testskript s;
    auto f = NeueSplittbuchung();
    // The empty booking shows its sums as amounts, the difference of a balanced one as 0,00.
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("0,00"));
    Zelle(*f, 1, S::KontoNr, QStringLiteral("1200"));
    Zelle(*f, 1, S::Soll, QStringLiteral("100"));
    Zelle(*f, 2, S::KontoNr, QStringLiteral("8125"));
    Zelle(*f, 2, S::Haben, QStringLiteral("150"));
    EXPECT_EQ(f->C1SumSplitt[0]->Caption(), QStringLiteral("100,00"));
    EXPECT_EQ(f->C1SumSplitt[1]->Caption(), QStringLiteral("150,00"));
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("50,00"));
    Zelle(*f, 2, S::Haben, QStringLiteral("100"));
    EXPECT_EQ(f->C1SumSplitt[2]->Caption(), QStringLiteral("0,00"));

    // The cost-centre column is shown on the split page while the mask shows its cost-centre
    // field, although that field sits on the other page; hidden, its width goes to the text.
    EXPECT_TRUE(f->TDBGrid2->Columns(S::Kostenstelle).Visible);
    const double textMitKosten = f->TDBGrid2->Columns(S::Buchungstext).Width;
    Maskenelemente()[4].Verborgen = true;
    f->SplittWährungsspaltenAnzeigen();
    EXPECT_FALSE(f->TDBGrid2->Columns(S::Kostenstelle).Visible);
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
    const Variant journalVorher = Wert(QStringLiteral("SELECT Count(*) FROM Journal"));
    {
        // The third line cannot be written: the booking with its first two lines is rolled back.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Splittbuchungen"), testutil::Einfügen, QStringLiteral("NEW.LfdZeile = 3"));
        ASSERT_TRUE(sperre.aktiv());
        s.antwort(vbOK);
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        EXPECT_TRUE(f->Bearbeitungsmodus);
        EXPECT_EQ(Gespeichert(), 0);
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), journalVorher.toLong());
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

}  // namespace
