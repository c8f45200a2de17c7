// What a bookkeeper types is what is stored: in the real main window, numbers typed with a point
// ("0.9", "1.0850", "150.75", "250.50") reach the database as meant in the exchange rates, the
// month budgets of an account and the BWA plan figures; a cell text that is no number is refused
// with the number message, keeps its editor and its text, and stops the save or close; the
// monthly budgets dialog checks its months before "Speichern".
#include <QCheckBox>
#include <QLineEdit>

#include "Gittereingabe.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "platform/ui/Testskript.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/Planwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "reports/planning/fenster/Budgetwerte.h"

namespace {

class GetippteZahlen : public Eingabewerkbank {};

}  // namespace

// "Währungsangaben" as the options menu opens it: each rate typed into the new row and the row
// left by Tab past its last cell; "0.9" is stored as 0,9 and "1.0850" as 1,085. A rate in no
// reading ("1,234.56") is refused with the number message and stays in its cell for the
// correction.
TEST_F(GetippteZahlen, ExchangeRatesAreStoredAsTyped)
{
    EXPECT_TRUE(ImDialog(u("Währungsangaben"), [&] { h->Befehl(u("OptionenWährungsangaben")); }, [&](QDialog& d) {
        auto* g = d.findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(g);
        g->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_End, Qt::ControlModifier);
        Taste(Qt::Key_Home);
        ASSERT_EQ(g->AddNewMode(), 1) << "Ctrl+End did not reach the new row";
        Testskript s;
        for (const char* währung : {"USD", "CHF"}) {
            Zelle("1");
            Zelle(währung);
            Zelle(währung == std::string("USD") ? "0.9" : "1.0850");
            Zelle("EUR");
            Zelle("01.01.2024");
            Taste(Qt::Key_Tab);   // no end
            Zelle("4");
        }
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'USD'")), u("0.9"));
        EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'CHF'")), u("1.085"));

        Zelle("1");
        Zelle("GBP");
        s.antwort(vbOK);
        Zelle("1,234.56");
        ASSERT_EQ(s.gezeigt().size(), 1u);
        const QString meldung = s.gezeigt()[0].text;
        EXPECT_TRUE(meldung.startsWith(u("Sie haben keine gültige Zahl eingegeben!"))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(u("Eingabefeld: Kurs"))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(u("Ihre Eingabe: 1,234.56"))) << meldung.toStdString();
        EXPECT_EQ(g->Col(), 2);
        QLineEdit* e = Editor(*g);
        ASSERT_TRUE(e) << "the refused cell lost its editor";
        EXPECT_EQ(e->text(), u("1,234.56"));
        EXPECT_EQ(QApplication::focusWidget(), e);
        testutil::Bildschirmfoto(&d, u("GetippteZahlen_Wechselkurs_abgelehnt"));
        // Corrected over the selected text, the row goes in.
        Zelle("0,85");
        Zelle("EUR");
        Zelle("01.01.2024");
        Taste(Qt::Key_Tab);
        Zelle("4");
        EXPECT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Betrag(u("SELECT Kurs FROM Wechselkurse WHERE Währung = 'GBP'")), u("0.85"));
    }));
}

// The month budgets of an account in the year grid: "150.75" is 150,75, "1.5" is 1,5 and
// "1.234" is 1 234, saved by F9. A month "250,5x" stops F9 with the number message; the input
// goes on with the cell's editor and text, and nothing of it is saved.
TEST_F(GetippteZahlen, MonthBudgetsOfAnAccountAreStoredAsTyped)
{
    StammMaske* m = Konto4930();
    ASSERT_TRUE(m && m->Eingabemodus);
    TDBGrid* g = m->TDBGrid2[0];
    const std::pair<int, const char*> eingaben[] = {{2, "150.75"}, {3, "1.5"}, {4, "1.234"}};
    for (const auto& [monat, text] : eingaben) {
        ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, monat));
        Tippen(u(text));
        Taste(Qt::Key_Return);
    }
    {
        Testskript s;
        Taste(Qt::Key_F9);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    EXPECT_FALSE(m->Eingabemodus);
    const QString monate = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = 2024");
    EXPECT_EQ(Betrag(monate.arg(u("02"))), u("150.75"));
    EXPECT_EQ(Betrag(monate.arg(u("03"))), u("1.5"));
    EXPECT_EQ(Betrag(monate.arg(u("04"))), u("1234"));
    const QString vorher = Betrag(monate.arg(u("05")));

    {
        Meldungsskript still;
        m->TDBGrid1->setFocus();
        Taste(Qt::Key_Return);
    }
    ASSERT_TRUE(m->Eingabemodus);
    ASSERT_NO_FATAL_FAILURE(Monatsbudget(*m, 5));
    Tippen(u("250,5x"));
    Testskript s({vbOK});
    Taste(Qt::Key_F9);
    ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Sie haben keine gültige Zahl eingegeben!"))) << s.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(s.gezeigt()[0].text.contains(u("Ihre Eingabe: 250,5x")));
    EXPECT_TRUE(m->Eingabemodus) << "the save went on";
    QLineEdit* e = Editor(*g);
    ASSERT_TRUE(e) << "the refused month lost its editor";
    EXPECT_EQ(e->text(), u("250,5x"));
    EXPECT_EQ(g->Row(), 4);
    EXPECT_EQ(Betrag(monate.arg(u("05"))), vorher);
    testutil::Bildschirmfoto(h, u("GetippteZahlen_Monatsbudget_abgelehnt"));
    Meldungsskript still;
    delete m->parentWidget();
    Ereignisse();
}

// The BWA plan figures as the BWA's "Planzahlen" opens them: "250.50" typed in January and
// "Speichern" clicked stores 250,5. "250,5x" in February is refused with the number message by
// "Speichern", by the close through the frame and by "Jahr + 1", each time once; the cell keeps
// its editor and text, and nothing of it is stored. Corrected, it is stored.
TEST_F(GetippteZahlen, BwaPlanFiguresAreStoredAsTypedAndARefusedCellStopsEveryWayOut)
{
    ASSERT_NO_FATAL_FAILURE(BWAStandardgliederungSpeichern({{u("Umsatzerlöse"), u("8400,8300")}}));
    QMdiSubWindow* rahmen = Öffnen({u("AuswertenBWA"), [](MDIForm1& m) { m.Befehl(u("AuswertenBWA")); }});
    auto* liste = rahmen ? qobject_cast<StammTabellen*>(rahmen->widget()) : nullptr;
    ASSERT_TRUE(liste);
    {
        Meldungsskript still;
        Klicken(liste->Check1[2]);   // "Gliederung"
    }
    ASSERT_TRUE(liste->Command2->isVisible());
    const QString monat = u("SELECT PlanzahlMonat%1 FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?");
    bool gespeichert = false;
    EXPECT_TRUE(ImDialog(u("BWAPlanzahlen"), [&] { QTest::mouseClick(liste->Command2, Qt::LeftButton); }, [&](QDialog& d) {
        auto& w = dynamic_cast<BWAPlanzahlen&>(d);
        TDBGrid& g = *w.TDBGrid1;
        ASSERT_GT(w.Planzeilen().Count(1), 0);
        const Variant lfd(int32_t(w.Planzeilen().Value(0, BWAPlanspalte::LfdNr).toLong()));
        const Variant jahr(w.Jahr());
        ZelleKlicken(g, 0, BWAPlanspalte::Monat(1));
        Tippen(u("250.50"));
        Taste(Qt::Key_Return);
        Testskript s;
        Klicken(w.Command1[1]);   // "Speichern"
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Betrag(monat.arg(u("01")), {lfd, jahr}), u("250.5"));

        ZelleKlicken(g, 0, BWAPlanspalte::Monat(2));
        Tippen(u("250,5x"));
        const auto abgelehnt = [&](const char* weg, size_t meldungen) {
            SCOPED_TRACE(weg);
            ASSERT_EQ(s.gezeigt().size(), meldungen) << s.texte().join(u" | ").toStdString();
            const QString t = s.gezeigt().back().text;
            EXPECT_TRUE(t.startsWith(u("Sie haben keine gültige Zahl eingegeben!"))) << t.toStdString();
            EXPECT_TRUE(t.contains(u("Eingabefeld: Planzahl Februar"))) << t.toStdString();
            EXPECT_TRUE(t.contains(u("Ihre Eingabe: 250,5x"))) << t.toStdString();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(w.Jahr(), jahr.toLong());
            QLineEdit* e = Editor(g);
            ASSERT_TRUE(e) << "the refused cell lost its editor";
            EXPECT_EQ(e->text(), u("250,5x"));
            EXPECT_EQ(QApplication::focusWidget(), e);
            EXPECT_EQ(Betrag(monat.arg(u("02")), {lfd, jahr}), u("0"));
        };
        s.antwort(vbOK);
        Klicken(w.Command1[1]);   // "Speichern"
        abgelehnt("Speichern", 1);
        testutil::Bildschirmfoto(&d, u("GetippteZahlen_BWAPlanzahl_abgelehnt"));
        s.antwort(vbOK);
        d.close();
        Ereignisse();
        abgelehnt("Rahmen", 2);
        s.antwort(vbOK);
        Klicken(w.Command1[3]);   // "Jahr + 1"
        abgelehnt("Jahr + 1", 3);
        s.antwort(vbOK);
        Klicken(w.Command1[0]);   // "Schließen"
        abgelehnt("Schließen", 4);

        // Corrected over the selected text and saved.
        Tippen(u("250,5"));
        Taste(Qt::Key_Return);
        Klicken(w.Command1[1]);
        EXPECT_EQ(s.gezeigt().size(), 4u) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Betrag(monat.arg(u("02")), {lfd, jahr}), u("250.5"));
        EXPECT_EQ(Betrag(monat.arg(u("01")), {lfd, jahr}), u("250.5"));
        Klicken(w.Command1[0]);   // "Schließen": nothing unsaved, no question
        EXPECT_EQ(s.gezeigt().size(), 4u);
        gespeichert = !d.isVisible();
    }));
    EXPECT_TRUE(gespeichert) << "\"Schließen\" did not close the saved figures";
    Meldungsskript still;
    delete rahmen;
    Ereignisse();
}

// "Budgetwerte bearbeiten" as the account budgets open it by F4 on a plan column: a month below
// 0 and one beyond 99 999 999 are refused by "Speichern" with the field's message, the dialog
// stays open with the typed text in the field; corrected, the months are stored ("1.234,5").
TEST_F(GetippteZahlen, MonthlyBudgetsDialogChecksItsMonthsBeforeSaving)
{
    int16_t jahr = 0;
    bool gespeichert = false;
    EXPECT_TRUE(ImDialog(u("Planzahlen"), [&] { h->Befehl(u("StammdatenKonten-Budget")); }, [&](QDialog& p) {
        auto* g = p.findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(g);
        const int schlüssel = Planspalte::Schlüssel;
        long zeile = -1;
        for (long r = 0; r < g->ZeilenAnzahl() && zeile < 0; ++r)
            if (g->CellValue(schlüssel, r).toString().trimmed() == u("4930"))
                zeile = r;
        ASSERT_GE(zeile, 0);
        g->setFocus(Qt::OtherFocusReason);
        g->SetRow(zeile);
        g->SetCol(Planspalte::Plan(0));
        Ereignisse();
        jahr = PlanspaltenJahr(g->Columns(Planspalte::Plan(0)).Caption);
        EXPECT_TRUE(ImDialog(u("Budgetwerte"), [&] { Taste(Qt::Key_F4); }, [&](QDialog& d) {
            auto& b = dynamic_cast<Budgetwerte&>(d);
            const auto monat = [&](int m, const char* text) {
                b.TDBNumber1[size_t(m)]->setFocus(Qt::TabFocusReason);
                Ereignisse();
                Tippen(u(text));
            };
            Testskript s;
            monat(1, "-500");
            monat(2, "123456789");
            s.antwort(vbOK);
            Klicken(b.Command1[1]);   // "Speichern"
            ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Die Eingabe liegt nicht im festgelegten Bereich!")));
            EXPECT_TRUE(s.gezeigt()[0].text.contains(u("Eingabefeld: Januar")));
            EXPECT_TRUE(s.gezeigt()[0].text.contains(u("Ihre Eingabe: -500")));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), b.TDBNumber1[1]);
            EXPECT_EQ(b.TDBNumber1[1]->text(), u("-500"));
            testutil::Bildschirmfoto(&d, u("GetippteZahlen_Budgetwerte_abgelehnt"));
            Tippen(u("500"));
            s.antwort(vbOK);
            Klicken(b.Command1[1]);
            ASSERT_EQ(s.gezeigt().size(), 2u) << s.texte().join(u" | ").toStdString();
            EXPECT_TRUE(s.gezeigt()[1].text.contains(u("Eingabefeld: Februar")));
            EXPECT_TRUE(s.gezeigt()[1].text.contains(u("Maximalwert: 99999999")));
            EXPECT_EQ(QApplication::focusWidget(), b.TDBNumber1[2]);
            EXPECT_EQ(b.TDBNumber1[2]->text(), u("123456789"));
            Tippen(u("1.234,5"));
            Klicken(b.Command1[1]);
            EXPECT_EQ(s.gezeigt().size(), 2u) << s.texte().join(u" | ").toStdString();
            gespeichert = !d.isVisible();
        }));
    }));
    EXPECT_TRUE(gespeichert);
    const QString monate = u("SELECT BudgetMonat%1 FROM Kontenwerte WHERE KontoNr = '4930' AND Buchungsjahr = ?");
    EXPECT_EQ(Betrag(monate.arg(u("01")), {Variant(jahr)}), u("500"));
    EXPECT_EQ(Betrag(monate.arg(u("02")), {Variant(jahr)}), u("1234.5"));
}
