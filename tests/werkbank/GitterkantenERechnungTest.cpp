// The edges of the two grids of the e-invoice assistant (the templates of the assistant's rows and
// the assignments by VAT rate), opened as booking entry opens it by Ctrl+F9 in a new booking: the
// cursor arriving and Tab across a row go by the cells that take input, typing on a locked cell is
// reported, a text the cell refuses stops every action that redraws the rows and every close, and a
// text still in its editor is taken for the templates it was typed for before another direction of
// invoices shows.
#include <QRadioButton>
#include <QTabWidget>

#include "Gittereingabe.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "platform/ui/Testskript.h"

namespace {

class GitterkantenERechnung : public Eingabewerkbank {
protected:
    // The assistant as Ctrl+F9 in a new booking of "Buchen > Bearbeiten" opens it, on its page of
    // the assistant; `schritte` run in it, and the booking mask is closed afterwards.
    bool Assistent(const std::function<void(BelegDokuExtERg&)>& schritte)
    {
        OffenerMandant().BelegDokumentAnzeigeform = 2;
        QPointer<QMdiSubWindow> rahmen = Werkfenster(u("BuchenBearbeiten"));
        auto* f = rahmen ? dynamic_cast<Buchungsmaske*>(rahmen->widget()) : nullptr;
        EXPECT_TRUE(f);
        if (!f)
            return false;
        {
            Testskript still;
            f->ActiveBar21_ToolClick(u("Neu"));
        }
        EXPECT_TRUE(f->Bearbeitungsmodus);
        const bool gezeigt = ImDialog(u("BelegDokuExtERg"), [&] { Taste(Qt::Key_F9, Qt::ControlModifier); }, [&](QDialog& d) {
            auto& e = dynamic_cast<BelegDokuExtERg&>(d);
            ASSERT_EQ(e.C1Tab1->currentIndex(), 1) << "a new booking opens on the assistant";
            schritte(e);
        });
        Meldungsskript still;
        delete rahmen.data();
        Ereignisse();
        return gezeigt;
    }

    // The templates of the assistant's rows stored for incoming or outgoing invoices.
    static QString Vorgaben(bool eingang)
    {
        return EinstellungLesen(u("ImportERgBuchungshilfe") + (eingang ? u("Eingang") : u("Ausgang")), Variant(), true);
    }
};

// A way to leave a cell or to act in the window, by its name.
template <typename Fenster>
struct Weg {
    const char* name;
    std::function<void(Fenster&)> tun;
};

// A click on a radio button, as the user points at it.
void Wählen(QRadioButton* knopf)
{
    QTest::mouseClick(knopf, Qt::LeftButton, Qt::NoModifier, QPoint(6, knopf->height() / 2));
    Ereignisse();
}

}  // namespace

// The cursor arriving in the templates (by Tab from the assignments' last cell) starts on the first
// row's BT field; Tab goes from the BT field to the template and then out of the grid, past the
// locked contents; Tab goes across all four cells of an assignment. Typing on a row's name or
// contents opens no editor and is reported, and the row keeps its values.
TEST_F(GitterkantenERechnung, TabAndTheArrivingCursorGoByTheCellsThatTakeInput)
{
    EXPECT_TRUE(Assistent([&](BelegDokuExtERg& d) {
        TDBGrid& v = *d.TDBGrid1[0];
        TDBGrid& z = *d.TDBGrid1[1];
        z.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ZelleKlicken(z, 1, 0);
        for (const int spalte : {1, 2, 3}) {
            Taste(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), &z);
            EXPECT_EQ(z.Row(), 1);
            EXPECT_EQ(z.Col(), spalte);
        }
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &v) << "Tab from the assignments' last cell did not reach the templates";
        EXPECT_EQ(v.Row(), 0);
        EXPECT_EQ(v.Col(), 1) << "the cursor arrived on a cell that takes no input";
        Taste(Qt::Key_Tab);
        EXPECT_EQ(v.Col(), 2);
        Taste(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), &v) << "Tab stopped on the locked contents";
        const QString inhalt = v.CellText(3, v.ZeilenBookmark(2));
        for (const int spalte : {0, 3}) {
            SCOPED_TRACE(spalte);
            ZelleKlicken(v, 2, spalte);
            Statustext(QString());
            Tippen(u("x"));
            EXPECT_FALSE(v.EditActive()) << "a locked cell opened an editor";
            EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
        }
        EXPECT_EQ(v.CellText(3, v.ZeilenBookmark(2)), inhalt);
        testutil::Bildschirmfoto(&d, u("gitterkanten_erechnung_gesperrt"));
    }));
}

// A template with the separator "|", then every key, every control that shows other rows or other
// contents (the other direction of invoices, "Vorgabewerte einsetzen", another e-invoice, a VAT line)
// and every way to close or hand over: one message each; the window stays, the incoming invoices stay
// chosen, no question follows, and the cell keeps the text selected with the focus. Esc takes the
// text back. Typed again correctly, the close stores the template.
TEST_F(GitterkantenERechnung, ARefusedTemplateStopsEveryActionAndEveryClose)
{
    const QString rg = dir.path() + u("cii_zwei_saetze.xml"), rg2 = dir.path() + u("cii_zwei_saetze_2.xml");
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("erechnung/cii_zwei_saetze.xml")), rg));
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("erechnung/cii_zwei_saetze.xml")), rg2));
    QString wahl = rg;
    BelegDokuExtERg::DateiwahlSetzen([&wahl](const QString&, const QString&, const QString&, const QString&) { return wahl; });
    bool zu = false;
    EXPECT_TRUE(Assistent([&](BelegDokuExtERg& d) {
        ASSERT_TRUE(d.Option1[0]->isChecked());
        // An invoice of two VAT rates read, whose lines can be chosen.
        Klicken(d.Command1[5]);
        ASSERT_EQ(d.ERechnungDatei(), rg);
        ASSERT_EQ(d.TDBGrid1[2]->ZeilenAnzahl(), 2);
        wahl = rg2;
        TDBGrid& v = *d.TDBGrid1[0];
        v.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ZelleKlicken(v, 4, 2);
        const Weg<BelegDokuExtERg> wege[] = {
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Up", [](auto&) { Taste(Qt::Key_Up); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"Shift+Tab", [](auto&) { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"Enter", [](auto&) { Taste(Qt::Key_Return); }},
            {"a click into the assignments", [](auto& f) { ZelleKlicken(*f.TDBGrid1[1], 0, 2); }},
            {"a click into the other VAT line", [](auto& f) { ZelleKlicken(*f.TDBGrid1[2], 1, 0); }},
            {"outgoing invoices", [](auto& f) { Wählen(f.Option1[1]); }},
            {"\"Vorgabewerte einsetzen\"", [](auto& f) { Klicken(f.Command1[7]); }},
            {"another e-invoice", [](auto& f) { Klicken(f.Command1[5]); }},
            {"\"Angaben in die Buchungsmaske übernehmen\"", [](auto& f) { Klicken(f.Command1[6]); }},
            {"\"Schließen\"", [](auto& f) { Klicken(f.Command1[0]); }},
            {"the close box", [](auto& f) { f.close(); }},
        };
        const QString vorher = Vorgaben(true);
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            Abgelehnt(v, u("Rg|4"), [&] { weg.tun(d); });
            EXPECT_TRUE(d.Option1[0]->isChecked()) << "the other direction was chosen over the refused cell";
            EXPECT_EQ(d.ERechnungDatei(), rg) << "another e-invoice was read over the refused cell";
            EXPECT_EQ(Vorgaben(true), vorher);
            EXPECT_EQ(v.Row(), 4);
        }
        testutil::Bildschirmfoto(&d, u("gitterkanten_erechnung_abgelehnt"));
        {
            // Esc takes back what was typed, and the window stays.
            Testskript s;
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(Editor(v));
            EXPECT_EQ(v.CellText(2, v.ZeilenBookmark(4)), QString());
            EXPECT_TRUE(d.isVisible());
        }
        ZelleKlicken(v, 4, 2);
        Tippen(u("Rg 4"));
        Testskript s;
        Klicken(d.Command1[0]);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        zu = !d.isVisible();
    }));
    BelegDokuExtERg::DateiwahlSetzen({});
    EXPECT_TRUE(zu) << "\"Schließen\" did not close the window";
    EXPECT_TRUE(Vorgaben(true).contains(u("~Rg 4|"))) << Vorgaben(true).toStdString();
}

// Templates typed and left in their editors, then the other direction of invoices chosen: each is
// taken for the direction it was typed for, and the rows of the other direction start on their
// first cell to type into. "Vorgabewerte einsetzen" (answered "Nein") and another e-invoice take the
// text first too, and keep the cursor where it is. The close stores both directions' templates.
TEST_F(GitterkantenERechnung, ATemplateInItsEditorIsTakenForItsDirectionFirst)
{
    const QString rg = dir.path() + u("cii_zwei_saetze.xml");
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("erechnung/cii_zwei_saetze.xml")), rg));
    BelegDokuExtERg::DateiwahlSetzen([rg](const QString&, const QString&, const QString&, const QString&) { return rg; });
    EXPECT_TRUE(Assistent([&](BelegDokuExtERg& d) {
        TDBGrid& v = *d.TDBGrid1[0];
        v.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        struct Fall {
            int zeile;
            const char* text;
            std::function<void()> aktion;
            bool neueZeilen;   // the other direction's rows show
        };
        const Fall fälle[] = {
            {4, "Eingang 4", [&] { Wählen(d.Option1[1]); }, true},
            {5, "Ausgang 5", [&] { Wählen(d.Option1[0]); }, true},
            {6, "Eingang 6",
             [&] {
                 Testskript nein({vbNo});
                 Klicken(d.Command1[7]);
                 EXPECT_EQ(nein.gezeigt().size(), 1u);
             },
             false},
            {7, "Eingang 7", [&] { Klicken(d.Command1[5]); }, false},
        };
        for (const Fall& f : fälle) {
            SCOPED_TRACE(f.text);
            ZelleKlicken(v, f.zeile, 2);
            Tippen(u(f.text));
            ASSERT_TRUE(Editor(v));
            f.aktion();
            EXPECT_FALSE(Editor(v)) << "the text stayed in its editor";
            if (f.neueZeilen) {
                EXPECT_EQ(v.Row(), 0) << "the other direction's rows did not start on their first cell";
                EXPECT_EQ(v.Col(), 1);
            } else {
                EXPECT_EQ(v.Row(), f.zeile);
                EXPECT_EQ(v.Col(), 2);
                EXPECT_EQ(v.CellText(2, v.ZeilenBookmark(f.zeile)), u(f.text));
            }
        }
        EXPECT_EQ(d.ERechnungDatei(), rg);
        testutil::Bildschirmfoto(&d, u("gitterkanten_erechnung_richtung"));
        Testskript s;
        Klicken(d.Command1[0]);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }));
    BelegDokuExtERg::DateiwahlSetzen({});
    const QString eingang = Vorgaben(true), ausgang = Vorgaben(false);
    for (const char* t : {"~Eingang 4|", "~Eingang 6|", "~Eingang 7|"}) {
        EXPECT_TRUE(eingang.contains(u(t))) << t << " in " << eingang.toStdString();
        EXPECT_FALSE(ausgang.contains(u(t))) << t << " in " << ausgang.toStdString();
    }
    EXPECT_TRUE(ausgang.contains(u("~Ausgang 5|"))) << ausgang.toStdString();
    EXPECT_FALSE(eingang.contains(u("Ausgang 5"))) << eingang.toStdString();
}
