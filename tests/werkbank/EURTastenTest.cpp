// The EÜR page of the GuV window by keys, in a real main window: the assignment dialog gives the
// focus back to the button that opened it, whichever way it closes, and the check's result grid
// is one stop of the Tab chain, moved through by the arrow keys.
#include <QComboBox>
#include <QTableWidget>

#include "ImDialog.h"
#include "Werkbank.h"

namespace {

QString Fokusname()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            return w->objectName();
    return u("(keiner)");
}

// Runs `bedienen` in the modal dialog named `name` once it is active and holds the focus; a
// dialog still open afterwards is cancelled.
void Bedienen(const QString& name, std::function<void(QDialog&)> bedienen)
{
    SobaldModal(
        name,
        [name](QWidget& w) { return w.objectName() == name && w.isActiveWindow() && QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget()); },
        [bedienen = std::move(bedienen)](QWidget& w) {
            QPointer<QDialog> d = qobject_cast<QDialog*>(&w);
            if (!d)
                return;
            Ereignisse();
            bedienen(*d);
            if (d && d->isVisible())
                d->reject();
        });
}

class EURTasten : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The dialogs of these tests are shown on purpose; the tests serve them.
        if (wächter)
            wächter->stop();
    }

    // The GuV window on its EÜR page, the focus on "Kontenzuweisungen ändern".
    QPushButton* ZuweisungsknopfFokussieren()
    {
        QMdiSubWindow* s = Öffnen({u("AuswertenGuV"), [](MDIForm1& m) { m.Befehl(u("AuswertenGuV")); }});
        EXPECT_TRUE(s);
        if (!s)
            return nullptr;
        fenster = s->widget();
        auto* seiten = fenster->findChild<QTabWidget*>(u("C1Tab1"));
        EXPECT_TRUE(seiten);
        if (!seiten)
            return nullptr;
        seiten->setCurrentIndex(3);
        Ereignisse();
        auto* knopf = fenster->findChild<QPushButton*>(u("Command1(0)"));
        EXPECT_TRUE(knopf && knopf->isVisible());
        if (!knopf)
            return nullptr;
        EXPECT_TRUE(testutil::FokusSetzen(knopf));
        Ereignisse();
        return knopf;
    }

    QPointer<QWidget> fenster;
};

} // namespace

// "Kontenzuweisungen ändern" pressed by Enter opens the assignment dialog; closed by Esc, by
// "Abbruch" and by "OK" (which writes the assignments), it gives the focus back to the button,
// and Tab goes on from there as it does before the dialog.
TEST_F(EURTasten, TheAssignmentDialogGivesTheFocusBackToItsButton)
{
    QPushButton* knopf = ZuweisungsknopfFokussieren();
    ASSERT_TRUE(knopf);
    Taste(Qt::Key_Tab);
    const QString nachher = Fokusname();
    ASSERT_NE(nachher, u("Command1(0)"));
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Fokusname(), u("Command1(0)"));

    const struct {
        const char* Weg;
        std::function<void(QDialog&)> Schließen;
    } wege[] = {
        {"Esc", [](QDialog&) { Taste(Qt::Key_Escape); }},
        {"Abbruch", [](QDialog& d) {
             auto* abbruch = d.findChild<QPushButton*>(u("Command1(0)"));
             ASSERT_TRUE(abbruch && testutil::FokusSetzen(abbruch));
             Taste(Qt::Key_Return);
         }},
        {"OK", [](QDialog& d) {
             auto* ok = d.findChild<QPushButton*>(u("Command1(1)"));
             ASSERT_TRUE(ok && testutil::FokusSetzen(ok));
             Taste(Qt::Key_Return);
         }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.Weg);
        bool gezeigt = false, offen = true;
        Bedienen(u("EURZuweisungen"), [&](QDialog& d) {
            gezeigt = true;
            Meldungsskript still;
            w.Schließen(d);
            offen = d.isVisible();
        });
        Taste(Qt::Key_Return);
        ASSERT_TRUE(gezeigt);
        EXPECT_FALSE(offen) << "the dialog did not close by its keys";
        ASSERT_TRUE(fenster);
        EXPECT_EQ(QApplication::focusWidget(), knopf) << "the focus is on " << Fokusname().toStdString();
        Taste(Qt::Key_Tab);
        EXPECT_EQ(Fokusname(), nachher) << "Tab after the dialog";
        Taste(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), knopf);
    }
    testutil::Bildschirmfoto(h, u("eur_fokus_nach_zuweisungen"));
}

// The check's result, a list to read: once it has rows, Tab from the choice reaches it as one
// stop, Down moves inside it, Tab leaves it for "Drucken" and Shift+Tab comes back to the row
// reached; Shift+Tab from it goes to the choice. Closing the check gives the focus back to
// "Prüfen..." of the assignment dialog.
TEST_F(EURTasten, TheChecksResultGridIsOneStopOfTheTabChain)
{
    QPushButton* knopf = ZuweisungsknopfFokussieren();
    ASSERT_TRUE(knopf);
    bool geprüft = false;
    Bedienen(u("EURZuweisungen"), [&](QDialog& z) {
        auto* prüfen = z.findChild<QPushButton*>(u("Command1(6)"));
        ASSERT_TRUE(prüfen && testutil::FokusSetzen(prüfen));
        Bedienen(u("EURPruefen"), [&](QDialog& d) {
            auto* wahl = d.findChild<QComboBox*>(u("Combo1"));
            auto* gitter = d.findChild<QTableWidget*>(u("TDBGrid1"));
            ASSERT_TRUE(wahl && gitter);
            ASSERT_TRUE(testutil::FokusSetzen(wahl));
            // "Aktive GuV-Konten ohne Zeilenzuweisung": the client's GuV accounts, none assigned.
            for (int i = 0; i < 3; ++i)
                Taste(Qt::Key_Down);
            ASSERT_EQ(wahl->currentIndex(), 3);
            ASSERT_GE(gitter->rowCount(), 3);
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname(), u("TDBGrid1"));
            Taste(Qt::Key_Home, Qt::ControlModifier);
            Taste(Qt::Key_Down);
            Taste(Qt::Key_Down);
            EXPECT_EQ(gitter->currentRow(), 2) << "Down moves inside the list";
            const int spalte = gitter->currentColumn();
            Taste(Qt::Key_Tab);
            EXPECT_EQ(Fokusname(), u("Command1(1)")) << "Tab from the list";
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Fokusname(), u("TDBGrid1")) << "Shift+Tab back";
            EXPECT_EQ(gitter->currentRow(), 2);
            EXPECT_EQ(gitter->currentColumn(), spalte);
            testutil::Bildschirmfoto(&d, u("eur_pruefen_ergebnis"));
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Fokusname(), u("Combo1")) << "Shift+Tab from the list";
            Taste(Qt::Key_Escape);
            geprüft = true;
        });
        Taste(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), prüfen) << "after the check the focus is on " << Fokusname().toStdString();
        Taste(Qt::Key_Escape);
    });
    Taste(Qt::Key_Return);
    EXPECT_TRUE(geprüft);
    EXPECT_EQ(QApplication::focusWidget(), knopf) << "the focus is on " << Fokusname().toStdString();
}

// Tab through the business data of the EÜR page: each field shows its hint in the status bar as
// one line of plain text (the income kind's formatted tip too), and the status bar keeps its
// height of one line.
TEST_F(EURTasten, TheBusinessDataShowTheirHintsAsOneLineOfTheStatusBar)
{
    QPushButton* knopf = ZuweisungsknopfFokussieren();
    ASSERT_TRUE(knopf);
    QStatusBar* leiste = h->statusBar();
    ASSERT_TRUE(leiste);
    const int höhe = leiste->height();
    auto* einkunft = fenster->findChild<QLineEdit*>(u("Betriebsangaben(3)"));
    ASSERT_TRUE(einkunft);
    for (int i = 0; i < 4; ++i) {
        auto* feld = fenster->findChild<QLineEdit*>(u("Betriebsangaben(%1)").arg(i));
        ASSERT_TRUE(feld);
        feld->setFocus(Qt::BacktabFocusReason);
        Ereignisse();
        Taste(Qt::Key_Backtab, Qt::ShiftModifier);
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), feld);
        const QString text = h->Hilfe();
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.contains(u'<') || text.contains(u'\r') || text.contains(u'\n'));
        EXPECT_EQ(leiste->height(), höhe) << "the status bar grew";
    }
    EXPECT_TRUE(h->Hilfe().startsWith(u("Einkunftsart Hier geben Sie die Zuordnung zur Einkunftsart an."))) << h->Hilfe().toStdString();
    testutil::Bildschirmfoto(h, u("eur_betriebsangaben_status"));
}
