// The window "Variable Datenstrukturen" as the dispatcher shows it: the client closed before, the
// file held by the window alone, typed into through the focused control.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Fensterumgebung.h"
#include "Testtrigger.h"
#include "admin/fenster/VariableStrukturen.h"
#include "core/Mandant.h"
#include "platform/controls/Eingabefelder.h"

namespace {

using VariableStrukturenFenster = Fensterumgebung;

// The list with and without the additional functions: every entry shows a length.
TEST_F(VariableStrukturenFenster, JederListeneintrag)
{
    // Each round closes the client first, because the window needs the client file to itself.
    // DatenbankAktualisieren at the end of a round opens the client again, so the second round
    // also starts from an open client.
    for (bool zusatz : {false, true}) {
        Optionen().ZusatzfunktionenAktiv = zusatz;
        MandantSchließen();
        Testskript s;
        Zeigen<VariableStrukturen>(QStringLiteral("VariableStrukturen"), [&](VariableStrukturen& w) {
            ASSERT_TRUE(w.Verbindung());
            ASSERT_EQ(w.List1->count(), zusatz ? 6 : 5);
            EXPECT_EQ(w.List1->item(w.List1->count() - 1)->text(),
                      zusatz ? QStringLiteral("Kostenstelle alphanumerisch") : QStringLiteral("Kostenstelle"));
            EXPECT_FALSE(w.Command1[1]->isEnabled());
            EXPECT_TRUE(w.TDBNumber1->text().isEmpty());
            Fokus(w.List1);
            // Focus alone makes row 0 the current one, so the first Down lands on row 1. With the
            // additional functions the keys go on to row 5, without them to row 4.
            for (int i = 1; i < w.List1->count(); ++i) {
                Taste(Qt::Key_Down);
                EXPECT_EQ(w.List1->currentRow(), i);
                EXPECT_TRUE(w.Command1[1]->isEnabled());
                EXPECT_FALSE(w.TDBNumber1->text().isEmpty()) << i;
            }
            Taste(Qt::Key_Escape);   // Esc closes as "Abbruch" does
            EXPECT_FALSE(w.isVisible());
        });
        ASSERT_TRUE(DatenbankAktualisieren());
    }
}

// Two lengths are typed into the same open window, so a refused value must leave the window usable
// for the next try.
TEST_F(VariableStrukturenFenster, BuchungstextGetipptAendern)
{
    MandantSchließen();
    // Each try takes two answers: Yes to the question, OK to the message after it. The shown
    // messages add up over both tries, so the outcome of the first is at index 1 and that of the
    // second at index 3.
    Testskript s({vbYes, vbOK, vbYes, vbOK});
    Zeigen<VariableStrukturen>(QStringLiteral("VariableStrukturen"), [&](VariableStrukturen& w) {
        ASSERT_TRUE(w.Verbindung());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Variable Datenstrukturen"));
        EXPECT_TRUE(w.C1Label1->text().startsWith(QStringLiteral("Für die auszuwählenden Datenfelder")));
        w.List1->setCurrentRow(3);
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("VariableStrukturen")).isEmpty());
        // 29 is refused after the question, 60 is taken.
        Fokus(w.TDBNumber1);
        // The field already holds the present length. Without the selection the typed digits would
        // be added to it instead of replacing it.
        w.TDBNumber1->selectAll();
        Tippen(QStringLiteral("29"));
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Für den Buchungstext kann nur zwischen 30 und 255 Zeichen gewählt werden."));
        Fokus(w.TDBNumber1);
        w.TDBNumber1->selectAll();
        Tippen(QStringLiteral("60"));
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        ASSERT_EQ(s.gezeigt().size(), 4u);
        EXPECT_EQ(s.gezeigt()[3].text, QStringLiteral("Die Strukturänderung ist durchgeführt worden."));
        // Read through the window's own connection, which still holds the file at this point.
        EXPECT_EQ(StrukturLänge(*w.Verbindung(), Strukturfeld::Buchungstext), 60);
        w.Command1_Click(0);
    });
    ASSERT_TRUE(DatenbankAktualisieren());
    // The length must have changed in the table's field too, not just in the value that
    // StrukturLänge reports.
    EXPECT_EQ(db().TableDefs(QStringLiteral("Splittvorlagen"))->Fields(QStringLiteral("Buchungstext")).Size(), 60);
}

// A refused write of a typed change: the error with its number and description; the receipt
// number keeps its length.
TEST_F(VariableStrukturenFenster, VerweigerteAenderungMitFehlernummer)
{
    MandantSchließen();
    Testskript s({vbYes, vbOK});
    int vorher = 0;
    Zeigen<VariableStrukturen>(QStringLiteral("VariableStrukturen"), [&](VariableStrukturen& w) {
        ASSERT_TRUE(w.Verbindung());
        // An unreadable length becomes -1 here, but the comparison after the refusal is with the
        // optional itself. An empty optional is not equal to -1, so a missing length fails the
        // test instead of passing unnoticed.
        vorher = StrukturLänge(*w.Verbindung(), Strukturfeld::Belegnummer).value_or(-1);
        // Both INSERT and UPDATE on QZSysFelder are aborted, so the write is refused whether the
        // change adds a row for the field or alters an existing one.
        testutil::Testtrigger neu(*w.Verbindung(), QStringLiteral("BEFORE INSERT ON main.QZSysFelder BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        testutil::Testtrigger geändert(*w.Verbindung(),
                                       QStringLiteral("BEFORE UPDATE ON main.QZSysFelder BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        Fokus(w.List1);
        Taste(Qt::Key_Down);
        ASSERT_EQ(w.List1->currentItem()->text(), QStringLiteral("Beleg-Nr"));
        Fokus(w.TDBNumber1);
        w.TDBNumber1->selectAll();
        Tippen(QStringLiteral("12"));
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        ASSERT_EQ(s.gezeigt().size(), 2u);
        const QString text = s.gezeigt()[1].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Beim Ändern sind Fehler aufgetreten!\r\rNr: "))) << text.toStdString();
        // Split at the carriage returns, the text is the headline, an empty part, "Nr: ..." and
        // "Beschreibung: ...", so the description is part 3. Exactly three carriage returns mean
        // that nothing follows the description.
        EXPECT_TRUE(text.section(u'\r', 3).startsWith(QStringLiteral("Beschreibung: "))) << text.toStdString();
        EXPECT_EQ(text.count(u'\r'), 3) << text.toStdString();
        // The triggers go while the window's connection is still open, and before
        // DatenbankAktualisieren works on the file.
        neu.Aufheben();
        geändert.Aufheben();
        EXPECT_EQ(StrukturLänge(*w.Verbindung(), Strukturfeld::Belegnummer), vorher);
        w.Command1_Click(0);
    });
    ASSERT_TRUE(DatenbankAktualisieren());
    EXPECT_EQ(db().TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Belegnummer")).Size(), vorher);
}

// The window is built through the factory instead of Zeigen, because its opening is meant to fail
// and exec() has to return by itself.
TEST_F(VariableStrukturenFenster, ZweiteVerbindungVerhindertDasOeffnen)
{
    // The client stays open (as on another station): the window says so and closes by itself.
    Testskript s({vbOK});
    std::unique_ptr<QWidget> w(Fensterfabrik_(QStringLiteral("VariableStrukturen"))(
        Fensteraufruf(QStringLiteral("VariableStrukturen"), {}, QString(), haupt.get())));
    auto* d = dynamic_cast<VariableStrukturen*>(w.get());
    ASSERT_NE(d, nullptr);
    // setParent without flags would turn the dialog into a plain child widget, so its own flags
    // are passed along with Qt::Dialog. The unique_ptr still deletes it, and a deleted child takes
    // itself off its parent's list.
    d->setParent(haupt.get(), d->windowFlags() | Qt::Dialog);
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    EXPECT_FALSE(d->Verbindung());
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus")));
    // The failed exclusive opening must not cost the client its own connection.
    EXPECT_TRUE(OffenerMandant().MandantDatenbank->IsOpen());
}

} // namespace
