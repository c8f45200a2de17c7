// A refused value keeps what was typed: in the real main window, a date or number a field refuses
// is named in its message, and afterwards the focus is back in the field, which still shows the
// typed text, selected for the correction (never its earlier value, never empty).
#include <QLineEdit>

#include "Werkbank.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/Buchungsmaske.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "xpbutton/QZXPButton.h"

namespace {

class AbgelehnteEingabe : public Dialogwerkbank {
protected:
    void SetUp() override
    {
        Dialogwerkbank::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(u("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungswert, Anschaffungsdatum, AfADauer, "
                       "AfAProzent, AfAArt, Aufteilungsart) VALUES (1, 'Laptop', '1200', '4930', 1000, '2024-01-31', 3, 33.33, 'L', 'V')"),
                     dao::dbFailOnError);
        db().Execute(u("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
                       "VALUES (1, 'Stuhl', 'Bürostuhl', '4930', '2024-03-01', 300)"),
                     dao::dbFailOnError);
    }

    // The work window of a command.
    template <class T>
    T* Fenster(const char* befehl)
    {
        QMdiSubWindow* s = Öffnen({u(befehl), [befehl](MDIForm1& m) { m.Befehl(u(befehl)); }});
        auto* w = s ? dynamic_cast<T*>(s->widget()) : nullptr;
        EXPECT_TRUE(w) << befehl;
        return w;
    }

    // The master-data window of a command in input on the record whose key column shows
    // `schlüssel` (Enter on its list), with the focus in the field named `feld`.
    TDBFeld* Stammfeld(const char* befehl, const char* schlüsselfeld, const char* schlüssel, const char* feld)
    {
        StammMaske* m = Fenster<StammMaske>(befehl);
        if (!m)
            return nullptr;
        TDBGrid& g = *m->TDBGrid1;
        const int spalte = g.SpaltenIndex(u(schlüsselfeld));
        for (long r = 0; r < g.ZeilenAnzahl(); ++r)
            if (g.CellText(spalte, g.ZeilenBookmark(r)).trimmed() == u(schlüssel)) {
                g.setFocus();
                g.SetRow(r);
            }
        Ereignisse();
        {
            Meldungsskript still;
            Taste(Qt::Key_Return);
        }
        EXPECT_TRUE(m->Eingabemodus) << befehl;
        auto* f = m->findChild<TDBFeld*>(u(feld));
        EXPECT_TRUE(f) << feld;
        if (!f)
            return nullptr;
        for (int i = 0; i < m->TabOne1->count(); ++i)
            if (m->TabOne1->widget(i)->isAncestorOf(f))
                m->TabOne1->setCurrentIndex(i);
        Ereignisse();
        f->setFocus(Qt::OtherFocusReason);   // as a click on its label gives it
        Ereignisse();
        return f;
    }

    // Types into the focused field, leaves it by `verlassen` and answers the message: one box
    // that begins with `meldung` and names what was typed; the focus back in the field, which
    // shows the typed text, all of it selected.
    static void Prüfen(QLineEdit* feld, const char* getippt, const char* meldung, const std::function<void()>& verlassen)
    {
        ASSERT_TRUE(feld);
        ASSERT_EQ(QApplication::focusWidget(), feld);
        Tippen(u(getippt));
        ASSERT_EQ(feld->text(), u(getippt));
        Testskript s({vbOK});
        verlassen();
        ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u(meldung))) << s.gezeigt()[0].text.toStdString();
        EXPECT_TRUE(s.gezeigt()[0].text.contains(u("Ihre Eingabe: ") + u(getippt))) << s.gezeigt()[0].text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), feld) << "the focus left the field";
        EXPECT_EQ(feld->text(), u(getippt)) << "the typed text is gone";
        EXPECT_EQ(feld->selectedText(), u(getippt)) << "not selected for the correction";
    }
};

const char* const keinDatum = "Sie haben kein gültiges Datum eingegeben!";
const char* const keineZahl = "Sie haben keine gültige Zahl eingegeben!";
const char* const bereich = "Die Eingabe liegt nicht im festgelegten Bereich!";

}  // namespace

TEST_F(AbgelehnteEingabe, TheFieldKeepsWhatWasTypedAfterItsMessage)
{
    const auto tab = [] { Taste(Qt::Key_Tab); };
    const struct Fall {
        const char* name;
        std::function<void()> prüfen;
    } fälle[] = {
        {"Buchungsmaske Belegdatum",
         [&] {
             auto* f = Fenster<Buchungsmaske>("BuchenBearbeiten");
             ASSERT_TRUE(f);
             {
                 Meldungsskript still;
                 Taste(Qt::Key_F9);
             }
             ASSERT_TRUE(f->Bearbeitungsmodus);
             Prüfen(f->TDBDate1[0], "15.03.2023", bereich, tab);
         }},
        {"Buchungstabelle Datum",
         [&] {
             auto* f = Fenster<BuchungsTabelle>("BuchenTabelle");
             ASSERT_TRUE(f);
             // The cash account 1200 chosen by keys.
             f->Finanzkonto->setFocus(Qt::OtherFocusReason);
             Ereignisse();
             for (int i = 0; i < 20 && f->Finanzkonto->currentData().toString() != u("1200"); ++i)
                 Taste(Qt::Key_Down);
             ASSERT_EQ(f->Finanzkonto->currentData().toString(), u("1200"));
             {
                 Meldungsskript still;
                 f->ToolClick(u("Neu"));
             }
             ASSERT_TRUE(f->Eingabemodus);
             TDBGrid& g = *f->TDBGrid1;
             g.setFocus(Qt::OtherFocusReason);
             g.SetCol(f->Spalte(u("Datum")));
             Ereignisse();
             Tippen(u("1"));   // opens the date's editor over the cell
             ASSERT_EQ(QApplication::focusWidget(), f->TDBDate1) << "no date editor";
             Taste(Qt::Key_Backspace);
             Prüfen(f->TDBDate1, "15.03.2023", bereich, tab);
             EXPECT_TRUE(g.EditActive()) << "the cell's editor closed";
             EXPECT_TRUE(f->Eingabemodus);
         }},
        {"Kostenstelle Projektstart",
         [&] { Prüfen(Stammfeld("StammdatenKostenstellen", "Kostenstelle", "10", "TDBDate1(2)"), "31.02.2024", keinDatum, tab); }},
        {"Anlage Anschaffungsdatum",
         [&] { Prüfen(Stammfeld("StammdatenAnlagegüter", "Nr", "1", "TDBDate1(0)"), "31.02.2024", keinDatum, tab); }},
        {"GWG Anschaffungsdatum",
         [&] { Prüfen(Stammfeld("GWGBearbeiten", "Nr", "1", "TDBDate1(4)"), "31.02.2024", keinDatum, tab); }},
        {"Konto AB Soll",
         [&] { Prüfen(Stammfeld("StammdatenKonten", "KontoNr", "4930", "ABWert(0)"), "1.2.3", keineZahl, tab); }},
        {"Optionen Verzögerung",
         [&] {
             EXPECT_TRUE(ImModalen([&] { h->Befehl(u("OptionenAllgemeines")); }, [&](QDialog& d) {
                 auto* feld = d.findChild<TDBNumber*>(u("TDBNumber1(0)"));
                 ASSERT_TRUE(feld);
                 feld->setFocus(Qt::OtherFocusReason);
                 Ereignisse();
                 auto* ok = d.findChild<QZXPButton*>(u("Commask1(1)"));
                 ASSERT_TRUE(ok);
                 Prüfen(feld, "40000", bereich, [&] {
                     Taste(Qt::Key_Tab);
                     QTest::mouseClick(ok, Qt::LeftButton);
                     Ereignisse();
                 });
                 EXPECT_TRUE(d.isVisible()) << "the options were taken";
             }));
         }},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        f.prüfen();
        testutil::Bildschirmfoto(h, u("AbgelehnteEingabe_") + u(f.name).replace(u' ', u'_'));
        Meldungsskript still;
        for (QMdiSubWindow* r : Rahmen())
            delete r;
        Ereignisse();
    }
}
