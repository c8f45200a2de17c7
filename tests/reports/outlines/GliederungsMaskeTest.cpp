// The outline editor window offscreen through its named controls: browse and edit mode, a new
// line saved and renumbered, the rights of its commands, the name panel, the outline remembered
// for the client, the variable help and the pictures of the three states.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QApplication>

#include "GliederungTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/fenster/GliederungsMaske.h"
#include "ui/F6Kopie.h"
#include "ui/Fensterregister.h"

namespace {

// Drives a live GliederungsMaske through its own controls, on an outline database that SetUp fills
// afresh with a GuV and a Bilanz outline. Öffnen builds, loads, shows and activates the window;
// the tests then click tools, send keys and read back lines, grid cells, status texts and colours.
// Settings, options and rights live outside the window, so a test sets those that matter on
// opening before it calls Öffnen. Message boxes are answered and recorded by a Testskript, which
// has to exist before the command that shows the box.
class GliederungsMaskeTest : public GliederungUmgebung {
protected:
    void SetUp() override
    {
        GliederungUmgebung::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // outlines would be written although the client was not set up.
        if (HasFatalFailure())
            return;
        Testskript s;
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        // With both flags true the outline gets the 26 standard lines that the tests count on.
        // "Bilanz kurz" gives the list its second entry and is the name the duplicate check runs
        // into.
        StandardGliederungAnlegen(true, true, QStringLiteral("GuV HGB"), *g);
        StandardGliederungAnlegen(false, false, QStringLiteral("Bilanz kurz"), *g);
        // The handle serves only for filling the database. The windows are handed no handle and
        // reach the outlines by themselves.
        g->Close();
    }
    std::unique_ptr<GliederungsMaske> Öffnen()
    {
        // The caller owns the window. A failed activation is noted with EXPECT, because a fatal
        // ASSERT cannot be used in a function that returns a value.
        auto f = std::make_unique<GliederungsMaske>();
        f->Laden();
        f->show();
        EXPECT_TRUE(f->Aktivieren());
        return f;
    }
    static QAction* Werkzeug(GliederungsMaske& f, const char* name)
    {
        for (QAction* a : f.ActiveBar21->actions())
            if (a->objectName() == QString::fromUtf8(name))
                return a;
        return nullptr;
    }
    static QStringList Sichtbar(GliederungsMaske& f)
    {
        // Gives the texts in toolbar order, so comparing two lists checks both which tools show
        // and how they are arranged. Separators are left out, as they are no commands.
        QStringList t;
        for (QAction* a : f.ActiveBar21->actions())
            if (a->isVisible() && !a->isSeparator())
                t << a->text();
        return t;
    }
};

TEST_F(GliederungsMaskeTest, BrowseAndEditModeNewLineSavedAndPictures)
{
    // Written before Öffnen, because activation is the moment when the window chooses its outline.
    EinstellungSchreiben(QStringLiteral("LetzteGliederung"), QStringLiteral("GuV HGB"));
    auto f = Öffnen();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gliederungstexte bearbeiten"));
    ASSERT_EQ(f->Gliederungsliste().size(), 2u);
    EXPECT_EQ(f->AktuelleGliederung(), (Gliederungseintrag{QStringLiteral("GuV HGB"), true})) << "the remembered outline";
    ASSERT_EQ(f->Zeilen().size(), 26u);
    // Kept to compare with the toolbar after saving: leaving edit mode has to bring back exactly
    // these tools in this order.
    const QStringList blättern = Sichtbar(*f);
    EXPECT_TRUE(blättern.contains(QStringLiteral("Neuer Text<F9>")));
    EXPECT_FALSE(f->TextBox[0]->isEnabled()) << "fields are locked in browse mode";
    testutil::Bildschirmfoto(f.get(), QStringLiteral("GliederungsMaske"));

    // A new variable line: edit mode with "Speichern<F9>" and "Abbruch" only.
    f->ActiveBar21_ToolClick(QStringLiteral("NeuVariable"));
    ASSERT_TRUE(f->Bearbeitung());
    // The new line stands as the grid's last row, current, while it is edited.
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 27);
    // Grid rows count from 0: the 26 stored lines take rows 0 to 25, and the pending one is row
    // 26.
    EXPECT_EQ(f->TDBGrid1->Row(), 26);
    EXPECT_EQ(f->TDBGrid1->CellText(0, f->TDBGrid1->ZeilenBookmark(26)), QStringLiteral("Var"));
    EXPECT_EQ(Sichtbar(*f), (QStringList{QStringLiteral("Speichern<F9>"), QStringLiteral("Abbruch")}));
    EXPECT_TRUE(f->TextBox[0]->isEnabled());
    // With the grid locked, the user cannot move to another line while the fields hold unsaved
    // input.
    EXPECT_FALSE(f->TDBGrid1->isEnabled());
    // A new line starts with selection code K. The test sets V further down, before it puts an
    // expression of names into TextBox[1].
    EXPECT_EQ(f->SSDBOptSet1[0]->CodeWert(), QStringLiteral("K"));
    f->TextBox[0]->setPlainText(QStringLiteral("Rohertrag"));
    // Enter in the multi-line text box moves on instead of breaking the line.
    f->TextBox[0]->setFocus();
    QTest::keyClick(f->TextBox[0], Qt::Key_Return);
    EXPECT_EQ(f->TextBox[0]->toPlainText(), QStringLiteral("Rohertrag"));
    EXPECT_NE(f->focusWidget(), f->TextBox[0]);
    f->SSDBOptSet1[0]->CodeSetzen(QStringLiteral("V"));
    f->TextBox[1]->setPlainText(QStringLiteral("ERLÖSE - WARE"));
    f->TextZeile[0]->setText(QStringLiteral("ROHERTRAG"));
    testutil::Bildschirmfoto(f.get(), QStringLiteral("GliederungsMaske_Bearbeitung"));
    // F9 means save only because the window is in edit mode; in browse mode the same key belongs
    // to "Neuer Text<F9>".
    QTest::keyClick(f.get(), Qt::Key_F9);
    ASSERT_FALSE(f->Bearbeitung());
    EXPECT_EQ(Sichtbar(*f), blättern) << "each tool's visibility comes back";
    ASSERT_EQ(f->Zeilen().size(), 27u);
    // Renumbered: the variable line stands among the variable lines, numbers contiguous.
    int variable = 0;
    for (size_t i = 0; i < f->Zeilen().size(); ++i) {
        // The expected number is the position from 1, padded with zeros to five digits: index 0
        // gives "00001", index 26 gives "00027". A gap or a duplicate left by the new line would
        // show at the first index after it.
        EXPECT_EQ(f->Zeilen()[i].SortierNr, QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        // Counted from 1 to match AktuelleZeile, which leaves 0 free to mean "not found".
        if (f->Zeilen()[i].Text == QStringLiteral("Rohertrag"))
            variable = int(i) + 1;
    }
    ASSERT_GT(variable, 0);
    // Back from the position counted from 1 to the vector index. False marks a variable line.
    EXPECT_FALSE(f->Zeilen()[size_t(variable - 1)].Positionsart);
    EXPECT_EQ(f->AktuelleZeile(), variable) << "the saved line is current";

    // Esc in edit mode cancels; a pending new line leaves nothing.
    f->ActiveBar21_ToolClick(QStringLiteral("NeuText"));
    f->TextBox[0]->setPlainText(QStringLiteral("verworfen"));
    // 27 stored lines and the pending one. Cancelling has to take the grid back to 27 without the
    // stored lines having grown.
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 28);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->Bearbeitung());
    EXPECT_EQ(f->Zeilen().size(), 27u);
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 27) << "the cancelled line leaves the grid";

    // F4 in the variable assignment offers the outline's variables.
    QStringList angeboten;
    // The chooser is set through the class and not through one window, and it writes into the
    // local `angeboten`. It therefore has to be taken out again before this test ends.
    GliederungsMaske::VariablenwahlSetzen([&](const QStringList& namen, QWidget*) {
        angeboten = namen;
        // Takes the last name offered. value() gives an empty string for an empty list, so a
        // missing offer fails in the expectations and not by reading out of range.
        return namen.value(namen.size() - 1);
    });
    f->ActiveBar21_ToolClick(QStringLiteral("Ändern"));
    ASSERT_TRUE(f->Bearbeitung());
    // Emptied first, so the text found after F4 can come only from the choice.
    f->TextZeile[1]->clear();
    f->TextZeile[1]->setFocus();
    QTest::keyClick(f->TextZeile[1], Qt::Key_F4);
    // The default GuV's variables, then the one the new line assigns.
    EXPECT_EQ(angeboten, (QStringList{QStringLiteral("ERLÖS"), QStringLiteral("AUFWAND"), QStringLiteral("ERLÖS2"), QStringLiteral("AUFWAND2"),
                                      QStringLiteral("ROHERTRAG")}));
    EXPECT_EQ(f->TextZeile[1]->text(), QStringLiteral("ROHERTRAG"));
    // The Kennziffer help lists the Kennziffern of the chart of accounts; Enter takes the first.
    f->SSDBOptSet1[0]->CodeSetzen(QStringLiteral("K"));
    QString titel;
    long zeilen = 0;
    // The click below does not return while the modal list is open, so the timer is set beforehand
    // and fires inside the list's own event loop. If another window or none is modal, the function
    // returns early, and the empty title then fails the expectation.
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        titel = liste->windowTitle();
        // Title and row count are read before Return is sent, since Return takes the row and ends
        // the list.
        zeilen = liste->TDBGrid1->ZeilenAnzahl();
        QTest::keyClick(liste->TDBGrid1, Qt::Key_Return);
    });
    f->Command2[2]->click();
    EXPECT_EQ(titel, QStringLiteral("Vorhandene Kennziffern"));
    // The expected count comes from the client's own accounts, so it follows the test data.
    // DISTINCT counts a Kennziffer shared by several accounts once, and the condition drops zero
    // and missing ones.
    EXPECT_EQ(zeilen, db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT Kennziffer FROM Konten WHERE Kennziffer > 0)"))
                          ->Value(0)
                          .toLong());
    // Enter is pressed without moving, so the result is the first row. Comparing it with the
    // minimum also shows that the list begins with the lowest Kennziffer.
    EXPECT_EQ(f->TextBox[1]->toPlainText(),
              db().OpenRecordset(QStringLiteral("SELECT Min(Kennziffer) FROM Konten WHERE Kennziffer > 0"))->Value(0).toString());
    // F6 offers the earlier contents of the field's column; Enter takes the first.
    QStringList früher;
    // Again queued before the key that opens the modal list. All rows are copied first, because
    // they cannot be read from the list once Return has closed it.
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        for (long r = 0; r < liste->TDBGrid1->ZeilenAnzahl(); ++r)
            früher << liste->TDBGrid1->CellText(0, liste->TDBGrid1->ZeilenBookmark(r));
        QTest::keyClick(liste->TDBGrid1, Qt::Key_Return);
    });
    f->TextZeile[0]->clear();
    f->TextZeile[0]->setFocus();
    QTest::keyClick(f->TextZeile[0], Qt::Key_F6);
    ASSERT_FALSE(früher.isEmpty());
    EXPECT_TRUE(früher.contains(QStringLiteral("ROHERTRAG"))) << früher.join(u' ').toStdString();
    // The field was cleared before F6, so its text has to be the first row of the list as it was
    // recorded.
    EXPECT_EQ(f->TextZeile[0]->text(), früher.front());
    // Ends the edit without saving, so the values tried out above do not reach the stored line.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    // The chooser refers to locals of this test; left in place, a later F4 in another test would
    // call it after they are gone.
    GliederungsMaske::VariablenwahlSetzen(nullptr);

    // The name panel of a new outline proposes a free name; another outline loads its own lines.
    f->Command2[3]->click();
    ASSERT_TRUE(f->C1Elastic1->isVisible());
    // The bare proposal without a number, because neither of the two outlines has this name.
    EXPECT_EQ(f->Text2->text(), QStringLiteral("Neue Gliederung"));
    EXPECT_TRUE(f->Check1->isVisible());
    EXPECT_FALSE(f->TDBGrid2->isEnabled());
    testutil::Bildschirmfoto(f.get(), QStringLiteral("GliederungsMaske_Namensbereich"));
    // Differs from the existing "Bilanz kurz" only in letter case, so the refusal shows that case
    // does not make a name new.
    f->Text2->setText(QStringLiteral("bilanz KURZ"));
    {
        // One answer for the one expected message; the block ends this script before the next
        // command gets its own.
        Testskript s({vbOK});
        f->Command2[0]->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die angegebene Gliederung ist bereits vorhanden.")));
    }
    EXPECT_TRUE(f->C1Elastic1->isVisible()) << "a refused name keeps the panel open";
    f->Text2->setText(QStringLiteral("Meine GuV"));
    // Without the check mark the new outline starts with a single placeholder line instead of the
    // standard set, which the line count below confirms.
    f->Check1->setChecked(false);
    {
        Testskript s;
        f->Command2[0]->click();
    }
    EXPECT_FALSE(f->C1Elastic1->isVisible());
    EXPECT_EQ(f->AktuelleGliederung(), (Gliederungseintrag{QStringLiteral("Meine GuV"), true}));
    ASSERT_EQ(f->Zeilen().size(), 1u);
    EXPECT_EQ(f->Zeilen()[0].Text, QStringLiteral("Bitte hier Ihren Text eingeben"));
    f->close();
    // The setting held "GuV HGB" when the window was opened. Once it is closed, the outline last
    // worked on has to be remembered.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("LetzteGliederung"), Variant(QString())), QStringLiteral("Meine GuV"));
}

TEST_F(GliederungsMaskeTest, CommandsNeedTheirRightsAndTheLevelStaysWithinItsRange)
{
    auto f = Öffnen();
    ASSERT_EQ(f->AktuelleGliederung().Name, QStringLiteral("GuV HGB")) << "no outline remembered: the first";
    Mandantstatus& m = OffenerMandant();
    // The rights count only with user administration switched on. All are granted first, so that a
    // refusal below can come only from the one taken away.
    m.BenutzerverwaltungAktiv = true;
    m.Benutzerrechte.fill(true);
    const int vorher = int(f->Zeilen().size());
    const QString text = f->Zeilen()[0].Text;
    // Pairs the index of a right in Benutzerrechte with a command that needs it. Some rights guard
    // two commands: 84 covers a new line as well as inserting, and 87 covers two of the Command1
    // buttons.
    const struct Fall {
        int recht;
        std::function<void()> befehl;
    } fälle[] = {
        {84, [&] { f->ActiveBar21_ToolClick(QStringLiteral("NeuText")); }},
        {84, [&] { f->ActiveBar21_ToolClick(QStringLiteral("Einfügen")); }},
        {85, [&] { f->ActiveBar21_ToolClick(QStringLiteral("Ändern")); }},
        {86, [&] { f->ActiveBar21_ToolClick(QStringLiteral("Löschen")); }},
        {87, [&] { f->Command1[1]->click(); }},
        {87, [&] { f->Command1[3]->click(); }},
    };
    for (const Fall& fall : fälle) {
        // Taken away for this command only and given back at the end of the round, so the cases do
        // not influence each other.
        m.Benutzerrechte[size_t(fall.recht)] = false;
        Testskript s({vbOK});
        fall.befehl();
        // Exactly one message: the command has to stop at the refusal and must not go on to a
        // further question.
        ASSERT_EQ(s.gezeigt().size(), 1u) << fall.recht;
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Diese Aktion ist über die Benutzerverwaltung"))) << fall.recht;
        EXPECT_FALSE(f->Bearbeitung());
        m.Benutzerrechte[size_t(fall.recht)] = true;
    }
    EXPECT_EQ(int(f->Zeilen().size()), vorher);
    EXPECT_EQ(f->Zeilen()[0].Text, text);

    // The level of a text line: raised up to 3, shown with four blanks per level in the grid.
    f->ZeileWählen(1);
    // ZeileWählen counts lines from 1, Zeilen() from 0, so both mean the same line. It has to be a
    // text line, since variable lines have no level.
    ASSERT_TRUE(f->Zeilen()[0].Positionsart);
    // An empty level counts as 0. The value is used only to explain a failure of the level check.
    const int ebene = f->Zeilen()[0].Gliederungsebene.isNullOrEmpty() ? 0 : f->Zeilen()[0].Gliederungsebene.toLong();
    // Five clicks reach the limit from whatever level the line starts with: from 0 they give 1, 2,
    // 3, and the last two change nothing.
    for (int i = 0; i < 5; ++i)
        f->Command1[3]->click();
    EXPECT_EQ(f->Zeilen()[0].Gliederungsebene.toLong(), 3) << "from " << ebene;
    // Level 3 times four blanks makes the twelve blanks before the text. `text` was read from the
    // same line before the clicks.
    EXPECT_EQ(f->TDBGrid1->CellText(1, f->TDBGrid1->ZeilenBookmark(0)), QStringLiteral("            ") + text);

    // Delete of a line asks; No keeps it.
    {
        // The answer No has to be in place before the command, because the question is asked
        // during the call.
        Testskript nein({vbNo});
        f->ActiveBar21_ToolClick(QStringLiteral("Löschen"));
        ASSERT_EQ(nein.gezeigt().size(), 1u);
        EXPECT_EQ(nein.gezeigt()[0].text, QStringLiteral("Möchten Sie den Datensatz löschen?"));
    }
    EXPECT_EQ(int(f->Zeilen().size()), vorher);
    f->close();
}

TEST_F(GliederungsMaskeTest, TheCommandOpensTheEditor)
{
    // The register outlives a single test. Emptied first, it can only find a factory that the next
    // call has put there.
    FensterregisterLeeren();
    GliederungsfensterInstallieren();
    const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("GliederungsMaske"));
    ASSERT_TRUE(fabrik);
    // The factory hands over a bare pointer, and the caller has to take ownership.
    std::unique_ptr<QWidget> w(fabrik(Fensteraufruf(QStringLiteral("GliederungsMaske"))));
    auto* f = qobject_cast<GliederungsMaske*>(w.get());
    ASSERT_NE(f, nullptr);
    // The unique_ptr already owns the window, so Qt must not delete it as well when it closes.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    QCoreApplication::processEvents();   // the first activation chooses the outline
    EXPECT_EQ(f->AktuelleGliederung().Name, QStringLiteral("GuV HGB"));
    f->close();
}

// Each control puts what it is for into the status bar when it gets the focus; with "Eingabefelder
// hervorheben" the focused field turns yellow and gets its colour back when the focus leaves.
TEST_F(GliederungsMaskeTest, StatusTextsAndHighlightedFieldFollowTheFocus)
{
    // Switched on before the window opens. The end of the test switches it off while the same
    // window stays open.
    Optionen().EingabefelderHervorheben = true;
    auto f = Öffnen();
    QApplication::setActiveWindow(f.get());
    // Focus events arrive reliably only in an active window, so the test waits for that, up to 60
    // seconds on a slow machine.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), 60000));
    // The option set is a container whose radio buttons take the focus, while the colour changes
    // on the container. That is why the cases name the focused control and the coloured one
    // separately.
    QRadioButton* kennziffer = f->SSDBOptSet1[0]->findChildren<QRadioButton*>().value(0);
    ASSERT_NE(kennziffer, nullptr);
    // The browse cases have to stand first: the loop enters edit mode at the first case that needs
    // it and does not leave it again. A browse case placed after an edit case would stop at the
    // mode assertion.
    const struct {
        bool bearbeiten;
        QWidget* feld;
        QString text;
        QWidget* gelb;   // the control that turns yellow; none for grids and buttons
    } fälle[] = {
        {false, f->TDBGrid2, QStringLiteral("Auswahl der aktuell zu bearbeitenden Gliederung"), nullptr},
        {false, f->Command2[3], QStringLiteral("Neue Gliederung erzeugen"), nullptr},
        {false, f->Command1[2], QStringLiteral("aktuelle Gliederungsebene vermindern"), nullptr},
        {false, f->TDBGrid1, QStringLiteral("Blättern in den Daten, Ändern per<ENTER>/Doppelklick"), nullptr},
        {true, f->TextBox[0], QStringLiteral("Eingabefeld Text"), f->TextBox[0]},
        {true, f->Check2[0], QStringLiteral("Null-Unterdrückung ein/aus"), f->Check2[0]},
        {true, f->TDBNumber1[0], QStringLiteral("Eingabe Gliederungsebene"), f->TDBNumber1[0]},
        {true, kennziffer, QStringLiteral("Eingabefeld Selektionsart"), f->SSDBOptSet1[0]},
        {true, f->TextZeile[0], QStringLiteral("Eingabefeld VariablenZuweisung"), f->TextZeile[0]},
        {true, f->Command2[2], QStringLiteral("Eingabehilfe Wertermittlung"), nullptr},
    };
    const QColor gelb(255, 255, 0);
    // Check boxes and group boxes show their colour in the Window role, the input fields in the
    // Base role. Asking for the wrong role would miss the highlight.
    auto farbe = [](QWidget* w) {
        const bool fläche = qobject_cast<QCheckBox*>(w) || qobject_cast<QGroupBox*>(w);
        return w->palette().color(fläche ? QPalette::Window : QPalette::Base);
    };
    for (const auto& fall : fälle) {
        if (fall.bearbeiten && !f->Bearbeitung())
            f->ActiveBar21_ToolClick(QStringLiteral("Ändern"));
        ASSERT_EQ(f->Bearbeitung(), fall.bearbeiten);
        // The colour of the field while another control has the focus.
        if (fall.gelb) {
            // The focus is parked on a button that is not highlighted. If the field already held
            // the focus, its yellow would be taken for the resting colour.
            f->Command2[2]->setFocus();
            QApplication::processEvents();
        }
        const QColor vorher = fall.gelb ? farbe(fall.gelb) : QColor();
        fall.feld->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), fall.text) << fall.feld->objectName().toStdString();
        if (!fall.gelb)
            continue;
        EXPECT_EQ(farbe(fall.gelb), gelb) << fall.feld->objectName().toStdString();
        // Moving the focus away has to restore the exact colour noted before, not just some
        // default.
        f->Command2[2]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(farbe(fall.gelb), vorher) << fall.feld->objectName().toStdString();
        // Needed beside the comparison with `vorher`: had the resting colour itself been yellow,
        // that comparison alone would pass.
        EXPECT_NE(farbe(fall.gelb), gelb);
    }
    // In edit mode this tool only ends the editing. The window stays open, and the steps below go
    // on using it.
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    ASSERT_FALSE(f->Bearbeitung());
    // The name panel's kind buttons.
    f->Command2_Click(3);
    ASSERT_TRUE(f->C1Elastic1->isVisible());
    f->Option1[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Gliederungsart einstellen"));
    f->Command2_Click(1);

    // Without the option nothing turns yellow.
    Optionen().EingabefelderHervorheben = false;
    // The colour without focus, taken from the same window after the option was switched off. The
    // option therefore has to be looked up when the focus changes, not just once at opening.
    const QColor vorher = f->Text2->palette().color(QPalette::Base);
    f->Command2_Click(3);
    f->Text2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->Text2->palette().color(QPalette::Base), vorher);
    f->Command2_Click(1);
    f->close();
}

// The record navigator wears the colours of the program options and names the button under the mouse
// with the number of lines.
TEST_F(GliederungsMaskeTest, NavigatorColoursAndTips)
{
    Optionen().VideoleisteFarbeHintergrund = 0x00336699;   // blue 0x33, green 0x66, red 0x99
    Optionen().VideoleisteFarbeText = 0x00FFFFFF;
    EinstellungSchreiben(QStringLiteral("LetzteGliederung"), QStringLiteral("GuV HGB"));
    auto f = Öffnen();
    ASSERT_EQ(f->Zeilen().size(), 26u);
    // The lowest byte of the option value is red: 0x00336699 splits into blue 0x33, green 0x66 and
    // red 0x99, which QColor takes in the order red, green, blue.
    EXPECT_EQ(f->SSDBData1->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(f->SSDBData1->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    const QPoint vor = f->SSDBData1->findChild<QWidget*>(QStringLiteral("Vor"))->geometry().center();
    // The signal is emitted by hand with the centre of the button "Vor" as position, so the tip
    // does not depend on a real mouse pointer.
    emit f->SSDBData1->MouseMove(0, 0, vor.x(), vor.y());
    EXPECT_EQ(f->SSDBData1->ToolTipText(), QStringLiteral("Nächster Datensatz (Datensätze: 26)"));
    f->close();

    // Options that set no colour (both 0) leave the navigator as the style draws it.
    Optionen().VideoleisteFarbeHintergrund = 0;
    Optionen().VideoleisteFarbeText = 0;
    // A second window, because the first was opened while the colours were set.
    auto g = Öffnen();
    // The reference is the palette of a plain widget, since the default colour depends on the
    // style in use.
    EXPECT_EQ(g->SSDBData1->palette().color(QPalette::Window), QWidget().palette().color(QPalette::Window));
    g->close();
}

// F1 asks for the help (none installed: the status bar says so), F11 activates the next window.
TEST_F(GliederungsMaskeTest, F1ShowsHelpAndF11ActivatesTheNextWindow)
{
    // The area owns its subwindows and through them the widgets, so the two objects made with new
    // below are not deleted by hand.
    QMdiArea mdi;
    mdi.resize(1200, 800);
    auto* f = new GliederungsMaske;
    f->Laden();
    QMdiSubWindow* editor = mdi.addSubWindow(f);
    auto* anderes = new QWidget;
    anderes->setObjectName(QStringLiteral("Anderes"));
    QMdiSubWindow* zweites = mdi.addSubWindow(anderes);
    mdi.show();
    editor->show();
    zweites->show();
    ASSERT_TRUE(f->Aktivieren());
    // Both subwindows have just been shown, so the editor is made the active one explicitly;
    // otherwise F11 would have no defined starting point.
    mdi.setActiveSubWindow(editor);
    QApplication::setActiveWindow(&mdi);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi, 60000));
    f->TDBGrid1->setFocus();

    // The counter runs on across tests, so only the increase by one says anything.
    const int hilfen = HilfeAufrufe();
    QTest::keyClick(f->TDBGrid1, Qt::Key_F1);
    EXPECT_EQ(HilfeAufrufe(), hilfen + 1);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Es ist keine Hilfedatei installiert."));
    EXPECT_EQ(mdi.activeSubWindow(), editor);

    QTest::keyClick(f->TDBGrid1, Qt::Key_F11);
    QApplication::processEvents();
    // With just two subwindows, the one after the editor can only be the other.
    EXPECT_EQ(mdi.activeSubWindow(), zweites);
    f->close();
}

}  // namespace
