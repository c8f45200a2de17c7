// The EÜR page of the GuV window over the books of the evaluation client: business data, yearly
// statements, the form grid with its locked and coloured cells, a typed value stored with the
// totals at once, and the assignment dialog behind "Kontenzuweisungen ändern".
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "AbschlussTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/statements/fenster/EURSeite.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "testutil.h"
#include "ui/Fensterregister.h"

namespace {

class EURSeiteFenster : public AbschlussUmgebung {
protected:
    void SetUp() override
    {
        AbschlussUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        EURSeiteInstallieren();
        Testskript s;
        // 8400 (credits 1 400 in 2024) as receipts, 4210 (debit 500) as goods.
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), u("+8400")));
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(16, 2), u("+4210")));
        ASSERT_TRUE(EinstellungSchreiben(u("BetriebName"), u("Muster GmbH")));
    }
    void TearDown() override
    {
        FormularseiteAnschließen({});
        EURZuweisungsdialogSetzen({});
        FensterregisterLeeren();
        AbschlussUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    std::unique_ptr<GuvBilanz> Öffnen()
    {
        auto f = std::make_unique<GuvBilanz>();
        f->Daten(true);
        f->Laden();
        f->resize(1150, 720);
        f->show();
        QApplication::processEvents();
        f->C1Tab1->setCurrentIndex(3);
        QApplication::processEvents();
        return f;
    }

    static QString Wert(GuvBilanz& f, int zeile, int spalte)
    {
        TDBGrid& g = *f.TDBGrid1[5];
        return g.CellText(1 + spalte, g.ZeilenBookmark(zeile - 1));
    }
    static QModelIndex Zelle(GuvBilanz& f, int zeile, int spalte) { return f.TDBGrid1[5]->model()->index(zeile - 1, 1 + spalte); }
    // Makes the cell current, as a click would.
    static void Betreten(GuvBilanz& f, int zeile, int spalte)
    {
        f.TDBGrid1[5]->setCurrentIndex(Zelle(f, zeile, spalte));
        QApplication::processEvents();
    }
};

TEST_F(EURSeiteFenster, FormShowsAccountsTypedValuesAndTotalsAtOnce)
{
    Testskript s;
    auto f = Öffnen();
    TDBGrid& g = *f->TDBGrid1[5];
    EXPECT_EQ(f->Betriebsangaben[0]->text(), u("Muster GmbH"));
    EXPECT_EQ(Wert(*f, 4, 2), u("1.400,00"));
    EXPECT_EQ(Wert(*f, 16, 2), u("500,00"));
    EXPECT_EQ(Wert(*f, 83, 2), u("900,00"));
    EXPECT_EQ(g.Columns(3).FooterText, u("900,00"));
    EXPECT_EQ(g.Columns(1).FooterText, u("Steuerpflichtiger Gewinn/Verlust"));

    // Only manual cells open: assigned or kind 0 stay locked.
    const struct {
        int zeile, spalte;
        bool gesperrt;
    } zellen[] = {{16, 2, true}, {12, 2, true}, {16, 1, true}, {18, 2, false}, {40, 1, false}};
    for (const auto& z : zellen) {
        Betreten(*f, z.zeile, z.spalte);
        EXPECT_EQ(!g.ZelleTippbar(g.Row(), 1 + z.spalte), z.gesperrt) << z.zeile << ":" << z.spalte;
        EXPECT_EQ(!(Zelle(*f, z.zeile, z.spalte).flags() & Qt::ItemIsEditable), z.gesperrt) << z.zeile << ":" << z.spalte;
    }
    // Colours: kind 1 yellow, kind 2 green, computed lines grey, headings plain.
    auto farbe = [&](int zeile, int spalte) { return Zelle(*f, zeile, spalte).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(farbe(16, 2), QColor(255, 255, 0));
    EXPECT_EQ(farbe(4, 2), QColor(0, 255, 0));
    EXPECT_EQ(farbe(12, 2), QColor(128, 128, 128));
    EXPECT_NE(farbe(13, 2), QColor(128, 128, 128));

    // A value typed into line 18 is stored and line 83 follows.
    Betreten(*f, 18, 2);
    ASSERT_TRUE(g.ZelleTippbar(g.Row(), 3));
    g.edit(Zelle(*f, 18, 2));
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u("100,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(EinstellungLesen(EURManuellSchlüssel(2024), Variant(), true), u("18;2;100,5|"));
    EXPECT_EQ(Wert(*f, 83, 2), u("799,50"));
    EXPECT_EQ(g.Columns(3).FooterText, u("799,50"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("EURSeite")).isEmpty());

    // The right arrow in the filled cell edits with the caret at the end.
    Betreten(*f, 18, 2);
    QTest::keyClick(&g, Qt::Key_Right);
    QApplication::processEvents();
    auto* e = qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex()));
    ASSERT_TRUE(e && e->isVisible()) << "no editor after the right arrow";
    EXPECT_EQ(e->cursorPosition(), int(e->text().size()));
    EXPECT_FALSE(e->hasSelectedText());
    QTest::keyClick(e, Qt::Key_Escape);
    f->close();
}

TEST_F(EURSeiteFenster, YearlyStatementsBusinessDataAndAssignmentDialog)
{
    Testskript s;
    auto f = Öffnen();
    EXPECT_EQ(f->Check1[7]->text(), u("Verkauf/Aufgabe 2024"));
    EXPECT_TRUE(f->Check1[9]->isVisibleTo(f.get()));
    bool label = false;
    for (QLabel* l : f->findChildren<QLabel*>())
        label = label || l->text() == u("Betriebsart;Rechtsform");
    EXPECT_TRUE(label);
    f->FensterBereit = true;
    f->Check1[7]->click();
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2024")), u("1"));
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2023"), u("fehlt")), u("fehlt"));
    f->Betriebsangaben[3]->setText(u("3"));

    // "Kontenzuweisungen ändern": the dialog gets the table and the cell; the lists are read again.
    int zeile = 0, spalte = 0;
    EURZuweisungsdialogSetzen([&](QWidget*, const ArrayObjekt& t, int z, int c) {
        zeile = z;
        spalte = c;
        EXPECT_EQ(t.Value(16, EURSpalte::Kontenliste2), Variant(u("+4210")));
        EinstellungSchreiben(EURZuweisungsschlüssel(17, 2), u("+4930"));
    });
    f->TDBGrid1[5]->setCurrentIndex(Zelle(*f, 17, 2));
    f->Command1_Click(0);
    QApplication::processEvents();
    EXPECT_EQ(zeile, 17);
    EXPECT_EQ(spalte, 2);
    EXPECT_EQ(EURFormularJahr, 2024);
    EXPECT_EQ(f->EURZeilentabelle.Value(17, EURSpalte::Kontenliste2), Variant(u("+4930")));
    EXPECT_EQ(Wert(*f, 17, 2), u("100,00"));
    f->close();
    EXPECT_EQ(EinstellungLesen(u("EÜRFormular2006EinkunftsArt")), u("3"));
    EXPECT_EQ(EinstellungLesen(u("BetriebName")), u("Muster GmbH"));
}

// "Jahr - 1"/"Jahr + 1" carry the yearly statements, their captions and the kind label to the new
// year at once, and a tick afterwards writes the new year's key.
TEST_F(EURSeiteFenster, YearChangeCarriesTheYearlyStatementsAlong)
{
    Testskript s;
    ASSERT_TRUE(EinstellungSchreiben(u("EÜRFormularVerkaufAufgabe2023"), u("1")));
    ASSERT_TRUE(EinstellungSchreiben(u("EÜRFormularGrundstücksentnahme2012"), u("1")));
    auto f = Öffnen();
    f->FensterBereit = true;
    auto kindLabel = [&] {
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text().startsWith(u("Betriebsart")))
                return l->text();
        return QString();
    };
    struct Schritt {
        const char* werkzeug;
        int klicks;
        int jahr;
        bool verkauf, entnahme, übertragungSichtbar;
        const char* label;
    };
    const Schritt schritte[] = {
        {"Jahr - 1", 1, 2023, true, false, true, "Betriebsart;Rechtsform"},
        {"Jahr + 1", 1, 2024, false, false, true, "Betriebsart;Rechtsform"},
        {"Jahr - 1", 6, 2018, false, false, false, "Betriebsart;Rechtsform"},
        {"Jahr - 1", 6, 2012, false, true, false, "Betriebsart"},
    };
    for (const Schritt& st : schritte) {
        for (int i = 0; i < st.klicks; ++i)
            f->Werkzeug(u(st.werkzeug))->trigger();
        QApplication::processEvents();
        const QString jahr = QString::number(st.jahr);
        ASSERT_EQ(f->Auswertungsjahr, st.jahr);
        EXPECT_EQ(f->Check1[7]->text(), u("Verkauf/Aufgabe ") + jahr);
        EXPECT_EQ(f->Check1[5]->text(), u("Grundstücksentnahme ") + jahr);
        EXPECT_EQ(f->Check1[7]->isChecked(), st.verkauf) << st.jahr;
        EXPECT_EQ(f->Check1[5]->isChecked(), st.entnahme) << st.jahr;
        EXPECT_EQ(f->Check1[9]->isVisibleTo(f.get()), st.übertragungSichtbar) << st.jahr;
        EXPECT_EQ(kindLabel(), u(st.label)) << st.jahr;
    }
    // Setting the boxes on the change wrote nothing; a click now writes 2012's key only.
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2024"), u("fehlt")), u("fehlt"));
    f->Check1[7]->click();
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2012")), u("1"));
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2024"), u("fehlt")), u("fehlt"));
    EXPECT_EQ(EinstellungLesen(u("EÜRFormularVerkaufAufgabe2023")), u("1"));
    // The form holds the lines of the new year.
    EXPECT_EQ(f->EURZeilentabelle.UpperBound(1) - f->EURZeilentabelle.LowerBound(1) + 1, EURZeilenanzahl(2012));
    EXPECT_NE(EURZeilenanzahl(2012), EURZeilenanzahl(2024));
    f->close();
}

}  // namespace
