// The year-change dialog over the main window's MDI area, driven by keys: the year buttons with
// another window open and after "Alle Fenster schließen", a raise, the month list after locking
// with month closing, and the hand-over to the closing assistant.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ImDialog.h"
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "yearend/fenster/BuchungsjahrWechsel.h"
#include "yearend/fenster/Jahresabschlussfenster.h"

namespace {

// A work window that refuses to close.
class Störrisch : public QWidget {
protected:
    // An ignored close event makes close() return false, and the MDI subwindow around this widget
    // then stays open as well.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Returns null after recording a failure when the name is missing or the control has another type;
// the test itself goes on.
template <class T>
T* Element(QDialog& d, const char* name)
{
    T* w = d.findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Puts the focus on the control and presses the space bar in it.
void Drücken(QDialog& d, const char* name)
{
    QWidget* w = Element<QWidget>(d, name);
    // Leaves only this helper on failure, so no key is sent to a control that does not exist,
    // though the calling test continues.
    ASSERT_TRUE(w);
    // The window's activation puts the focus on "Schließen"; wait until it has run.
    ASSERT_TRUE(testutil::FokusSetzen(w)) << name;
    // Sent to the widget that really holds the focus, as a keyboard would do it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
}

// Test environment with the year-end windows registered and a main window whose MDI area takes the
// work windows. Zeigen builds a new dialog at each call, so what survives from one opening to the
// next comes from the stored settings or the open client.
class BuchungsjahrWechselFenster : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        Jahresabschlussumgebung::SetUp();
        JahresabschlussfensterInstallieren();
        hf = std::make_unique<Testhauptfenster>();
        hf->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The main window and its work windows go before the environment they were built on.
        hf.reset();
        Jahresabschlussumgebung::TearDown();
    }

    // Shows the dialog modally from the register, as the command does, and serves it.
    int Zeigen(std::function<void(QDialog&)> bedienen)
    {
        const Fensterfabrik f = Fensterfabrik_(QStringLiteral("BuchungsjahrWechsel"));
        EXPECT_TRUE(f);
        // Owned here and deleted when Zeigen returns, before the main window it was created over.
        std::unique_ptr<QWidget> w(f(Fensteraufruf(QStringLiteral("BuchungsjahrWechsel"), {}, {}, hf.get())));
        auto* d = qobject_cast<QDialog*>(w.get());
        EXPECT_TRUE(d);
        // Registered before exec, because exec blocks until the handler has closed the dialog.
        ImDialog(QStringLiteral("BuchungsjahrWechsel"), [bedienen](QDialog& d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
            QApplication::processEvents();
            bedienen(d);
        });
        return d->exec();
    }

    std::unique_ptr<Testhauptfenster> hf;
};

// Follows one dialog through three states: year buttons locked by open windows, buttons free after
// closing them, and the new year after a raise. Each state is read from the controls before the
// next key.
TEST_F(BuchungsjahrWechselFenster, YearButtonsWithAnotherWindowOpenAndAfterClosingThem)
{
    KontoAnlegen("1000", true);
    // These 250 euros of debit in January 2024 are the account's only movement; after the raise
    // they must appear as its opening balance for 2025, 250.00/0.00.
    WerteSchreiben("1000", 2024, {{QStringLiteral("Monat01Soll"), Variant(Euro(250))}});
    // Makes 2024 the first booking year, so the button for going back must stay disabled until the
    // raise to 2025.
    db().Execute(QStringLiteral("UPDATE Mandant SET ErstesBuchungsjahr = 2024"));
    // Added before the ordinary window, so that closing meets the stubborn one first.
    auto* störrisch = new Störrisch;
    störrisch->setWindowTitle(QStringLiteral("Bleibt offen"));
    hf->Arbeitsfenster(störrisch);
    auto* buchung = new QWidget;
    buchung->setWindowTitle(QStringLiteral("Buchungsmaske"));
    hf->Arbeitsfenster(buchung);
    Testskript s({vbYes});
    const int r = Zeigen([&](QDialog& d) {
        QApplication::processEvents();
        auto* erhöhen = Element<QPushButton>(d, "Commask(1)");
        auto* zurück = Element<QPushButton>(d, "Commask(2)");
        auto* schließen = Element<QPushButton>(d, "Commask(4)");
        EXPECT_EQ(Element<QLabel>(d, "C1Elastic3")->text(),
                  QStringLiteral("Zum Erhöhen / Vermindern des Buchungsjahres schließen Sie bitte alle geöffneten Arbeitsfenster."));
        EXPECT_FALSE(erhöhen->isEnabled());
        EXPECT_FALSE(zurück->isEnabled());
        EXPECT_TRUE(schließen->isVisible());
        EXPECT_EQ(erhöhen->text(), QStringLiteral("Erhöhen auf: 2025"));
        EXPECT_EQ(Element<QLabel>(d, "C1Label1(4)")->text(), QStringLiteral("01.01.2024 - 31.12.2024"));
        testutil::Bildschirmfoto(&d, QStringLiteral("BuchungsjahrWechsel_mitFenster"));
        // The first window refuses to close: the closing stops there, the message stays.
        Drücken(d, "Commask(4)");
        // Both are still there: had the closing skipped the refusal and gone on, only the stubborn
        // window would remain.
        EXPECT_EQ(hf->mdi->subWindowList().size(), 2);
        EXPECT_FALSE(erhöhen->isEnabled());
        EXPECT_FALSE(Element<QLabel>(d, "C1Elastic3")->text().isEmpty());
        // Once it gives way every window closes.
        QMdiSubWindow* erstes = hf->mdi->subWindowList(QMdiArea::CreationOrder).first();
        // Fetched before the exchange, since widget() returns the new content afterwards.
        // setWidget releases the old widget from the subwindow without deleting it, so the test
        // has to do that.
        QWidget* alt = erstes->widget();
        erstes->setWidget(new QWidget);
        delete alt;
        Drücken(d, "Commask(4)");
        EXPECT_TRUE(hf->mdi->subWindowList().isEmpty());
        EXPECT_TRUE(erhöhen->isEnabled());
        EXPECT_FALSE(zurück->isEnabled());   // the booking year is the first booking year
        EXPECT_FALSE(schließen->isVisible());
        EXPECT_TRUE(Element<QLabel>(d, "C1Elastic3")->text().isEmpty());
        testutil::Bildschirmfoto(&d, QStringLiteral("BuchungsjahrWechsel"));
        // A raise: the window stays open on the new year.
        Drücken(d, "Commask(1)");
        // The same dialog now shows 2025, and its raise button already offers 2026.
        EXPECT_EQ(Element<QLabel>(d, "C1Label1(2)")->text(), QStringLiteral("2025"));
        EXPECT_EQ(erhöhen->text(), QStringLiteral("Erhöhen auf: 2026"));
        EXPECT_TRUE(zurück->isEnabled());
        EXPECT_EQ(Element<QComboBox>(d, "Combo1")->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), Element<QWidget>(d, "Commask(0)"));
        Drücken(d, "Commask(0)");
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    // The main window has been told of the new year too, not only the open client.
    EXPECT_EQ(hf->statuszeileJahr, 2025);
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("250.00/0.00"));
}

// Locks January together with closing the month, and checks the counts before and after, the
// stored month list and the period left behind.
TEST_F(BuchungsjahrWechselFenster, MonthListAfterLockingWithMonthClosing)
{
    for (int32_t nr = 1; nr <= 3; ++nr) {
        Testbuchung b;
        b.LfdNr = nr;
        // Gives 11, 12 and 13 January, so all three postings fall into the same month.
        b.Belegdatum = Date::fromYmd(2024, 1, 10 + nr);
        b.Ausgangskonto = "1000";
        b.Gegenkonto = "8400";
        b.Brutto = b.Netto = Euro(1);
        // Only the third posting is already locked. The labels must therefore show 3 postings, 1
        // locked and 2 open, and the final message must speak of 2.
        testutil::BuchungSchreiben(db(), b, nr == 3 ? Feldwerte{{QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 2, 1))}}
                                                   : Feldwerte{});
    }
    Testskript s({vbYes, vbOK});
    Zeigen([&](QDialog& d) {
        QApplication::processEvents();
        auto* monat = Element<QComboBox>(d, "Combo1");
        EXPECT_EQ(monat->currentIndex(), 1);
        EXPECT_EQ(monat->currentText(), QStringLiteral("Januar"));
        EXPECT_EQ(Element<QLabel>(d, "AnzBuchg(1)")->text(), QStringLiteral("3"));
        EXPECT_EQ(Element<QLabel>(d, "AnzBuchg(2)")->text(), QStringLiteral("1"));
        EXPECT_EQ(Element<QLabel>(d, "AnzBuchg(3)")->text(), QStringLiteral("2"));
        EXPECT_TRUE(Element<QPushButton>(d, "Commask(3)")->isEnabled());
        // This pending tick must survive the locking: the list saved at the end holds it next to
        // the January entry that the locking sets.
        Drücken(d, "Monat(5)");   // ticked, not yet saved
        Drücken(d, "Option1(1)");
        EXPECT_TRUE(Element<QRadioButton>(d, "Option1(1)")->isChecked());
        Drücken(d, "Commask(3)");
        EXPECT_TRUE(Element<QCheckBox>(d, "Monat(0)")->isChecked());
        // The list moves on from January to the next month, which has no postings; hence the count
        // of 0 and the disabled lock button.
        EXPECT_EQ(monat->currentIndex(), 2);
        EXPECT_EQ(Element<QLabel>(d, "AnzBuchg(1)")->text(), QStringLiteral("0"));
        EXPECT_FALSE(Element<QPushButton>(d, "Commask(3)")->isEnabled());
        Drücken(d, "Commask(0)");
    });
    // Twelve places, one for each month, where place n belongs to Monat(n) counted from 0: January
    // comes from the month closing, June from the tick by hand.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;0;0;0;0;1;0;0;0;0;0;0;"));
    EXPECT_EQ(s.texte().at(1), QStringLiteral("Es wurden 2 Buchungen erfolgreich festgeschrieben."));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BuchJahrFestschreibenPlusMonatsabschluss")), QStringLiteral("-1"));
    // The period stays on the month counted last.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 2, 1));
}

// With the box ticked, the raise button starts the assistant instead of raising the year itself,
// and the dialog ends with Accepted without a press on its close button.
TEST_F(BuchungsjahrWechselFenster, RaiseHandsOverToTheAssistantWhenItsBoxIsTicked)
{
    int assistent = 0;
    FensterfabrikRegistrieren(QStringLiteral("AbschlussAssistent"), [&](const Fensteraufruf& a) -> QWidget* {
        ++assistent;
        auto* w = new QDialog(a.Hauptfenster);
        w->setObjectName(QStringLiteral("AbschlussAssistent"));
        // Runs only once an event loop is turning, so the dialog is accepted after it has been
        // opened and not while the factory is still building it.
        QTimer::singleShot(0, w, &QDialog::accept);
        return w;
    });
    Testskript s;
    const int r = Zeigen([&](QDialog& d) {
        QApplication::processEvents();
        Drücken(d, "Check1(4)");
        // Ticked without any saving step of its own; the setting checked below shows that the
        // hand-over stores the month list as well.
        Drücken(d, "Monat(3)");
        Drücken(d, "Commask(1)");
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(assistent, 1);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("0;0;0;1;0;0;0;0;0;0;0;0;"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BuchJahrErhöhenMitAssistent")), QStringLiteral("1"));
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);   // the stand-in raised nothing
}

// Opens the dialog twice to tell the two kinds of box apart: Check1(0) starts ticked whatever was
// left behind, while the others come back as they were stored.
TEST_F(BuchungsjahrWechselFenster, CarryForwardBoxIsTickedAtEveryOpeningAndOptionsAreKept)
{
    // Stored before the first opening, so Check1(3) must already be ticked there.
    EinstellungSchreiben(QStringLiteral("BuchJahrGDPdUDatenErzeugen"), QStringLiteral("1"));
    Testskript s;
    Zeigen([&](QDialog& d) {
        EXPECT_TRUE(Element<QCheckBox>(d, "Check1(0)")->isChecked());
        EXPECT_TRUE(Element<QCheckBox>(d, "Check1(3)")->isChecked());
        EXPECT_FALSE(Element<QCheckBox>(d, "Check1(2)")->isChecked());
        // Unticks the box just before closing; the second opening must show it ticked again.
        Drücken(d, "Check1(0)");
        Drücken(d, "Check1(2)");
        // After these two presses no month may be left ticked: with only Monat(11) pressed
        // afterwards, the stored list has a 1 in its last place and 0 in the others.
        Drücken(d, "Commask(5)");
        Drücken(d, "Commask(6)");
        Drücken(d, "Monat(11)");
        Drücken(d, "Commask(0)");
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BuchJahrAlleBuchungenFestschreiben")), QStringLiteral("1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;1;"));
    // A newly built dialog, so the ticks on Check1(2) and Monat(11) can only come from what the
    // first one stored.
    Zeigen([&](QDialog& d) {
        EXPECT_TRUE(Element<QCheckBox>(d, "Check1(0)")->isChecked());
        EXPECT_TRUE(Element<QCheckBox>(d, "Check1(2)")->isChecked());
        EXPECT_TRUE(Element<QCheckBox>(d, "Monat(11)")->isChecked());
        Drücken(d, "Commask(0)");
    });
}

}  // namespace
