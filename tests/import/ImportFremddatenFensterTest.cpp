// The foreign-data import window as the user meets it: opened by its command in the program's
// main window (modal over it), driven by keys into the focused control.
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <shapefil.h>

#include "Buchungsschreiber.h"
#include "Geschwisterdateien.h"
#include "ImDialog.h"
#include "Importfenster.h"
#include "MandantUmgebung.h"
#include "comdlg/mBrowseDialog.h"
#include "core/Belegkreise.h"
#include "core/Optionen.h"
#include "import/fenster/ImportFremddaten.h"
#include "import/fremddaten/Zuweisungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"

namespace {

// The import's messages join their lines with a bare carriage return. Appended to an expected
// count it also marks the end of the number, so "2" cannot pass for "20".
const QString CR = QStringLiteral("\r");

// Fixture that gives each test a fresh client with the year 2024 open, a few accounts and a
// visible main window. The static helpers work through focus and key events instead of calling
// slots, so focus changes and their handlers take part in each step. An ASSERT inside a helper
// leaves only that helper, and the test goes on with the failure recorded.
class ImportFremddatenFensterTest : public MandantUmgebung {
protected:
    // The order matters: the environment variable is set before the base class starts, the client
    // exists before rows are inserted into it, and the import window is registered before the main
    // window is shown, since the tests open it by its command name.
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        MandantUmgebung::SetUp();
        // A fatal failure in the helper would otherwise leave only the helper. The wrapper ends
        // SetUp here, so nothing is inserted into a client that was not opened.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // These are the accounts the journal files of the tests post to: 1200 as the starting
        // account, 4210 and 8400 as contra accounts. Account 0400 is left out because the dBase
        // test imports it.
        const char* const konten[][3] = {{"1200", "Bank", "B"}, {"4210", "Miete", "A"}, {"8400", "Erlöse", "E"}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k[0])},
                                     {QStringLiteral("Bezeichnung"), QString::fromUtf8(k[1])},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k[2])}});
        ImportFremddatenRegistrieren();
        h = HauptfensterZeigen();
    }
    // Undoes SetUp in reverse: the main window goes first, then the registered windows, then the
    // client, and the environment variable last.
    void TearDown() override
    {
        HauptfensterSchließen(h);
        FensterregisterLeeren();
        MandantUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // Opens the window by the main window's command and runs `bedienen` on it while it is shown;
    // a window still open afterwards is closed by Esc.
    void Bedienen(const std::function<void(ImportFremddaten&)>& bedienen)
    {
        // Esc goes to the focused control, as a real key press would, and to the window itself
        // only when nothing has the focus.
        EXPECT_TRUE(BefehlBedienen<ImportFremddaten>(*h, QStringLiteral("ImportFremddaten"), fenster, bedienen, [](ImportFremddaten& f) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
        }));
        // `fenster` is a QPointer, so it turns null by itself once the window object is destroyed.
        // A window that was merely hidden would fail here.
        EXPECT_FALSE(fenster) << "Esc closes the window and the command releases it";
    }

    // Moves the current entry of a list (or combo box) to `ziel` by keys.
    static void Ansteuern(QWidget* w, int ziel, const std::function<int()>& aktuell)
    {
        // Steps one key at a time and asks `aktuell` after each, so from row 0 to row 3 it sends
        // three Down keys and the second loop does nothing. The limit of 200 keys per direction
        // makes a control that ignores the keys fail the final check instead of looping forever.
        w->setFocus();
        for (int i = 0; i < 200 && aktuell() < ziel; ++i)
            QTest::keyClick(w, Qt::Key_Down);
        for (int i = 0; i < 200 && aktuell() > ziel; ++i)
            QTest::keyClick(w, Qt::Key_Up);
        ASSERT_EQ(aktuell(), ziel);
    }
    // Arrow keys on a closed combo box choose each entry they pass, so the window reacts to the
    // intermediate entries too. Where that would disturb a test, use AusListeWählen.
    static void Wählen(QComboBox* c, int ziel) { Ansteuern(c, ziel, [c] { return c->currentIndex(); }); }
    // Chooses an entry in the opened list of a drop-down (F4), so that the entries passed on the
    // way are not chosen.
    static void AusListeWählen(QComboBox* c, int ziel)
    {
        // Return commits the row reached in the popup. Until then the combo box keeps its old
        // index, which is why the steps are counted on the view's current row and the combo box is
        // checked only at the end.
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F4);
        QAbstractItemView* v = c->view();
        ASSERT_TRUE(v->isVisible());
        Ansteuern(v, ziel, [v] { return v->currentIndex().row(); });
        QTest::keyClick(v, Qt::Key_Return);
        ASSERT_EQ(c->currentIndex(), ziel);
    }
    // Finds the row by its exact text, taking the first match if there are several, and walks to
    // it by keys. A list without a current row is first given one by Home.
    static void Wählen(QListWidget* l, const QString& text)
    {
        const QList<QListWidgetItem*> t = l->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(t.isEmpty()) << text.toStdString();
        const int ziel = l->row(t.first());
        l->setFocus();
        if (l->currentRow() < 0)
            QTest::keyClick(l, Qt::Key_Home);
        Ansteuern(l, ziel, [l] { return l->currentRow(); });
        // The list may have made the entry current on taking the focus: Space selects it.
        if (!l->item(ziel)->isSelected())
            QTest::keyClick(l, Qt::Key_Space);
        // The window pairs fields by what is chosen in its lists, so being the current row is not
        // enough; the row must be selected as well.
        ASSERT_TRUE(l->item(ziel)->isSelected());
    }
    // Taking the focus first matters as much as the key: the control edited before loses it, so
    // its leave handling runs before the button's action, as it would for a user.
    static void Drücken(QPushButton* k)
    {
        k->setFocus();
        QTest::keyClick(k, Qt::Key_Space);
    }
    static QStringList Einträge(const QListWidget* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    // Flattens a whole result into one string, row after row and field after field, with "-" for
    // null or empty values. Two rows (300, Einkauf) and (400, Versand) become
    // "300|Einkauf|400|Versand". Row ends are not marked, and a result without rows gives an empty
    // string.
    QString Text(const QString& sql)
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        QStringList t;
        for (; !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i)
                t << (rs->Value(i).isNullOrEmpty() ? QStringLiteral("-") : rs->Value(i).toString());
        return t.join(u'|');
    }

    // Both are QPointers because the windows are destroyed outside the fixture's control; a
    // destroyed window reads as null here instead of dangling.
    QPointer<MDIForm1> h;
    QPointer<ImportFremddaten> fenster;
};

// Checks the state of a freshly opened window, then how the choice of a file and the header switch
// change the field lists, and last the second page with status text and help.
TEST_F(ImportFremddatenFensterTest, OpeningBothPagesHelpAndEscape)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("konten.csv")), "KontoNr;Bezeichnung;Kontoart\r\n0400;Maschinen;B\r\n"));
    // The assignment file must exist before the window opens, because the list of assignment files
    // is checked as it stands right after opening.
    QDir().mkpath(Zuweisungsordner());
    ASSERT_TRUE(testutil::writeFile(Zuweisungsordner() + QStringLiteral("Alt.IZW"), "Textformat\r\n"));
    Bedienen([&](ImportFremddaten& f) {
        EXPECT_EQ(f.windowTitle(), u"Import aus Fremddaten");
        EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(f.C1Tab1->tabText(0), u"Angaben zur Quelldatei");
        EXPECT_EQ(f.C1Tab1->tabText(1), u"Angaben zur Zieldatei");
        EXPECT_EQ(f.Combo1[0]->currentText(), u"Textformat");
        EXPECT_EQ(f.Combo1[2]->currentText(), u"Konten");
        EXPECT_EQ(f.Combo1[4]->currentText(), u";");
        // One fixed entry for "nothing loaded" plus the one file written above.
        EXPECT_EQ(f.Combo1[1]->count(), 2);
        EXPECT_EQ(f.Combo1[1]->itemText(0), u"keine Zuweisung geladen");
        EXPECT_EQ(f.Combo1[1]->itemText(1), u"Alt.IZW");
        EXPECT_EQ(f.Verzeichnis(), Programm().Datenverzeichnis);
        EXPECT_TRUE(Einträge(f.List1[0]).contains(QStringLiteral("KontoNr")));
        EXPECT_EQ(f.List1[1]->count(), 0);
        EXPECT_EQ(f.List1[2]->count(), 0);
        // Saving and deleting assignments have nothing to work on yet, and batch number and first
        // document number become available only with the journal as target.
        for (QWidget* w : {static_cast<QWidget*>(f.Command1[4]), static_cast<QWidget*>(f.Command1[5]),
                           static_cast<QWidget*>(f.TDBNumber1), static_cast<QWidget*>(f.StartBelegNr)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.Check2->isChecked());
        EXPECT_TRUE(f.Check3->isChecked());
        EXPECT_FALSE(f.Check4->isChecked());
        EXPECT_FALSE(f.VSElastic6->isVisible());

        // Choosing the file by keys lists its fields and assigns the equal names.
        Wählen(f.File1, QStringLiteral("konten.csv"));
        EXPECT_EQ(f.C1Label1->text(), QDir::toNativeSeparators(Programm().Datenverzeichnis + QStringLiteral("konten.csv")));
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"KontoNr", "Bezeichnung", "Kontoart"}));
        // All three column names also occur in the preset target "Konten", so each is assigned
        // without any action, and that in turn enables the save button.
        EXPECT_EQ(Einträge(f.List1[2]), QStringList({"KontoNr = KontoNr", "Bezeichnung = Bezeichnung", "Kontoart = Kontoart"}));
        EXPECT_TRUE(f.Command1[4]->isEnabled());
        EXPECT_EQ(LetzterStatustext(), u"Auswahl der zu importierenden Datei");
        // Without the header switch the fields are numbered.
        f.Check3->setFocus();
        // The first Space turns the header switch off. The numbered names match no target field,
        // so the automatic assignments vanish with the real names. The second Space further down
        // turns it on again for the screenshot.
        QTest::keyClick(f.Check3, Qt::Key_Space);
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"Datenfeld 1", "Datenfeld 2", "Datenfeld 3"}));
        EXPECT_EQ(f.List1[2]->count(), 0);
        QTest::keyClick(f.Check3, Qt::Key_Space);
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportFremddaten_Quelle"));

        QTest::keyClick(f.C1Tab1, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.C1Tab1->currentIndex(), 1);
        f.List1[2]->setFocus();
        // The status text follows the focus, so moving it to the assignment list is enough to
        // change the text.
        EXPECT_EQ(LetzterStatustext(), u"Vorhandene Zuweisungen");
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportFremddaten_Ziel"));

        // Help is requested from inside a list, so the key has to find its way from the control to
        // the window's help context, and the window has to stay open.
        QTest::keyClick(f.List1[2], Qt::Key_F1);
        EXPECT_EQ(LetzterHilfekontext(), 145);
        EXPECT_TRUE(f.isVisible());
    });
}

// Runs a journal import from start to end: automatic assignments, added, edited and removed ones,
// the import itself, and finally the stored bookings, the account values and the last document
// number.
TEST_F(ImportFremddatenFensterTest, JournalImportByKeysWithEditedAssignmentsAndPosting)
{
    // Three headings equal target fields; "Datum" and "Text" do not and have to be assigned by
    // hand.
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("buchungen.csv")),
                                    "Datum;Gegenkonto;Ausgangskonto;Brutto;Text\r\n"
                                    "02.02.2024;4210;1200;100,00;Miete Februar\r\n"
                                    "03.02.2024;8400;1200;250,00;Erlös\r\n"));
    Bedienen([&](ImportFremddaten& f) {
        Wählen(f.File1, QStringLiteral("buchungen.csv"));
        // The file is chosen before the target, so the automatic assignments must be worked out
        // again when the target changes.
        AusListeWählen(f.Combo1[2], int(Fremdziel::Journal));
        EXPECT_TRUE(f.TDBNumber1->isEnabled());
        EXPECT_TRUE(f.StartBelegNr->isEnabled());
        // The equal names in the order of the target fields.
        QStringList auto_ = Einträge(f.List1[2]);
        // Sorting makes the comparison independent of the order in which the window lists the
        // target fields.
        auto_.sort();
        EXPECT_EQ(auto_, QStringList({"Ausgangskonto = Ausgangskonto", "Brutto = Brutto", "Gegenkonto = Gegenkonto"}));
        f.TDBNumber1->setFocus();
        QTest::keyClicks(f.TDBNumber1, QStringLiteral("7"));
        f.StartBelegNr->setFocus();
        // Selects the preset content so that the typed number replaces it instead of being added
        // to it.
        f.StartBelegNr->selectAll();
        QTest::keyClicks(f.StartBelegNr, QStringLiteral("B0099"));

        // "Belegdatum = Datum" and "Buchungstext = Text" by choosing the two fields and the button.
        Wählen(f.List1[0], QStringLiteral("Belegdatum"));
        Drücken(f.Command1[2]);
        EXPECT_EQ(f.List1[2]->count(), 3) << "with only a target field chosen nothing is added";
        // "Belegdatum" is still selected from the refused attempt, so choosing only the source
        // field completes the pair.
        Wählen(f.List1[1], QStringLiteral("Datum"));
        Drücken(f.Command1[2]);
        Wählen(f.List1[0], QStringLiteral("Buchungstext"));
        Wählen(f.List1[1], QStringLiteral("Text"));
        Drücken(f.Command1[2]);
        ASSERT_EQ(f.List1[2]->count(), 5);
        EXPECT_EQ(f.List1[2]->item(3)->text(), u"Belegdatum = Datum");
        // A new assignment is appended and becomes current. The edit by Enter below relies on
        // that, since it acts on row 4 without choosing it.
        EXPECT_EQ(f.List1[2]->currentRow(), 4);

        {
            // Edited by Enter (as by a double click): an empty answer keeps the entry, any other
            // text replaces it as typed.
            Testskript s;
            // The answers are used in order: the prompt opened by Enter is cancelled, the one
            // opened by the double click gets the new text.
            s.eingabeAbbrechen().eingabe(QStringLiteral("Buchungstext = \"Import\""));
            f.List1[2]->setFocus();
            QTest::keyClick(f.List1[2], Qt::Key_Return);
            EXPECT_EQ(f.List1[2]->item(4)->text(), u"Buchungstext = Text");
            const QRect r = f.List1[2]->visualItemRect(f.List1[2]->item(4));
            // A Qt item view accepts a double click only on the item pressed before, hence the
            // single click first. The events go to the viewport because `visualItemRect` gives
            // viewport coordinates.
            QTest::mouseClick(f.List1[2]->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(f.List1[2]->viewport(), Qt::LeftButton, {}, r.center());
            EXPECT_EQ(f.List1[2]->item(4)->text(), u"Buchungstext = \"Import\"");
            ASSERT_EQ(s.gezeigt().size(), 2u);
            EXPECT_EQ(s.gezeigt()[0].titel, u"Feldzuweisung bearbeiten");
            EXPECT_TRUE(s.gezeigt()[0].text.endsWith(QStringLiteral("z.B. Feld1 = \"Konstanter Wert\"")));
            // The prompt offers the present assignment as its default, so the user changes it
            // rather than typing it anew.
            EXPECT_EQ(s.gezeigt()[0].vorgabe, u"Buchungstext = Text");
        }
        // Removing an entry chooses the one now in its place; removing the last one the new last.
        const QString erster = f.List1[2]->item(0)->text(), zweiter = f.List1[2]->item(1)->text();
        Wählen(f.List1[2], erster);
        Drücken(f.Command1[3]);
        EXPECT_EQ(f.List1[2]->count(), 4);
        EXPECT_EQ(f.List1[2]->currentItem()->text(), zweiter);
        // Both sides of an automatic assignment have the same name, so the part before the first
        // space names the target field and the source field alike. The pair is added again at the
        // end, as row 4, and removing it there leaves row 3 as the new last row.
        Wählen(f.List1[0], erster.section(u' ', 0, 0));
        Wählen(f.List1[1], erster.section(u' ', 0, 0));
        Drücken(f.Command1[2]);
        Wählen(f.List1[2], erster);
        Drücken(f.Command1[3]);
        EXPECT_EQ(f.List1[2]->currentRow(), 3);
        // Both field choices outlast the removal, so pressing the add button once more restores
        // the assignment and the count returns to five.
        Drücken(f.Command1[2]);
        ASSERT_EQ(f.List1[2]->count(), 5);

        // The reorganisation of every year with its own question, in the import's transaction,
        // then the summary.
        Testskript s({vbNo, vbOK});
        // The reorganisation question is answered with No and the summary with OK, which makes
        // exactly two messages.
        Drücken(f.Command1[1]);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Der Import wurde abgeschlossen.")));
        EXPECT_TRUE(s.texte().last().contains(QStringLiteral("Importierte Datensätze: 2") + CR));
        EXPECT_TRUE(f.BuchungenImportiert);
        ASSERT_FALSE(f.Fortschrittswerte().empty());
        EXPECT_EQ(f.Fortschrittswerte().back(), 100);
        EXPECT_FALSE(f.VSElastic6->isVisible());
        // After the import the focus rests on the first button, not on the import button that was
        // pressed.
        EXPECT_EQ(f.focusWidget(), f.Command1[0]);
    });
    // Both rows carry the typed batch 7 and the constant text "Import" in place of the file's own
    // texts. Document numbers count up from the typed start, B0099 and then B0100. The two
    // amounts, 100 and 250, add up to the 350 expected in the February value of account 1200.
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, Belegdatum, StapelNr, Belegnummer, Buchungstext, Brutto FROM Journal ORDER BY LfdNr")),
              QStringLiteral("1|02.02.2024|7|B0099|Import|100|2|03.02.2024|7|B0100|Import|250"));
    // The bookings were posted again into the account values.
    EXPECT_EQ(Text(QStringLiteral("SELECT Monat02Soll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")), QStringLiteral("350"));
    // The last number given out is remembered for the next booking. The clamp turns a negative
    // circle index into 0, so the lookup stays in range.
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[size_t(std::max<int16_t>(0, OffenerMandant().Belegkreislauf))], u"B0100");
}

// Saves an assignment file in one window session and loads it in a second one, so everything the
// second session shows must have come from the file.
TEST_F(ImportFremddatenFensterTest, AssignmentFilesSavedRefusedLoadedAndDeleted)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("kst.txt")), "Nr,Bez\r\n100,Vertrieb\r\n"));
    Bedienen([&](ImportFremddaten& f) {
        // The separator "," typed, then the file chosen; the target "Kostenstellen"; two assignments.
        f.Combo1[4]->setFocus();
        f.Combo1[4]->lineEdit()->selectAll();
        QTest::keyClicks(f.Combo1[4], QStringLiteral(","));
        Wählen(f.File1, QStringLiteral("kst.txt"));
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"Nr", "Bez"}));
        AusListeWählen(f.Combo1[2], int(Fremdziel::Kostenstellen));
        // Neither "Nr" nor "Bez" equals a target field, so there are no assignments and nothing to
        // save.
        EXPECT_FALSE(f.Command1[4]->isEnabled());
        Wählen(f.List1[0], QStringLiteral("Kostenstelle"));
        Wählen(f.List1[1], QStringLiteral("Nr"));
        Drücken(f.Command1[2]);
        Wählen(f.List1[0], QStringLiteral("Text"));
        Wählen(f.List1[1], QStringLiteral("Bez"));
        Drücken(f.Command1[2]);
        EXPECT_TRUE(f.Command1[4]->isEnabled());

        Testskript s({vbOK});
        // One answer for each press of the save button. The first contains a path and brings up a
        // refusal, which the scripted OK closes; the second is used by the next press.
        s.eingabe(QStringLiteral("../weg")).eingabe(QStringLiteral("Kst.Vorlage"));
        Drücken(f.Command1[4]);
        // The prompt and the refusal are counted together.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].titel, u"Importzuweisung speichern");
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("../weg")));
        EXPECT_TRUE(QDir(Zuweisungsordner()).entryList(QDir::Files).isEmpty());
        Drücken(f.Command1[4]);
        // The extension typed by the user is replaced, so "Kst.Vorlage" is stored as "Kst.IZW".
        EXPECT_EQ(Zuweisungsdateien(), QStringList{QStringLiteral("Kst.IZW")});
    });
    // A name leading out of the assignment folder must not have left a file outside it either.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("weg.IZW"))));

    Bedienen([&](ImportFremddaten& f) {
        ASSERT_EQ(f.Combo1[1]->count(), 2);
        // Loading restores separator, source file, target and assignments together. The source
        // file's fields are read again as well, which works only with the restored separator.
        Wählen(f.Combo1[1], 1);
        EXPECT_EQ(f.Combo1[4]->currentText(), u",");
        EXPECT_EQ(f.File1->currentItem()->text(), u"kst.txt");
        EXPECT_EQ(f.Combo1[2]->currentText(), u"Kostenstellen");
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"Nr", "Bez"}));
        EXPECT_EQ(Einträge(f.List1[2]), QStringList({"Kostenstelle = Nr", "Text = Bez"}));
        EXPECT_TRUE(f.Command1[5]->isEnabled());
        {
            Testskript s({vbOK});
            Drücken(f.Command1[1]);
            ASSERT_EQ(s.texte().size(), 1);
            // The cost centre did not exist before, so it counts as imported but not as changed.
            // The changed count is the last line of the summary, hence the check at its end.
            EXPECT_TRUE(s.texte().first().endsWith(QStringLiteral("Davon geänderte Datensätze: 0") + CR)) << s.texte().first().toStdString();
        }
        // The flag is for bookings only; an import of cost centres leaves it unset.
        EXPECT_FALSE(f.BuchungenImportiert);
        Testskript s({vbNo, vbYes});
        // The same button is pressed twice: No keeps the file, Yes deletes it.
        Drücken(f.Command1[5]);
        EXPECT_TRUE(QFile::exists(Zuweisungsordner() + QStringLiteral("Kst.IZW")));
        Drücken(f.Command1[5]);
        EXPECT_TRUE(s.texte().first().startsWith(QStringLiteral("Möchten Sie die Importzuweisungen in der Datei")));
        EXPECT_FALSE(QFile::exists(Zuweisungsordner() + QStringLiteral("Kst.IZW")));
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen")), QStringLiteral("100|Vertrieb"));
}

// The batch number typed and left for the import button: the bookings carry it. One out of range
// is reported with the field's message and nothing is imported under the number held before.
TEST_F(ImportFremddatenFensterTest, BatchNumberTypedIsImportedOrRefused)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("buchungen.csv")),
                                    "Datum;Gegenkonto;Ausgangskonto;Brutto;Text\r\n"
                                    "02.02.2024;4210;1200;100,00;Miete Februar\r\n"));
    struct Fall {
        const char* getippt;
        const char* journal;   // the batch numbers imported, "" for none
    };
    // One number the field accepts and one it refuses, each typed into a newly opened window.
    for (const Fall& fall : {Fall{"7", "7"}, Fall{"150", ""}}) {
        SCOPED_TRACE(fall.getippt);
        // Removes the booking of the previous case, which would otherwise show up in the journal
        // read at the end of this one.
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Bedienen([&](ImportFremddaten& f) {
            Wählen(f.File1, QStringLiteral("buchungen.csv"));
            AusListeWählen(f.Combo1[2], int(Fremdziel::Journal));
            Wählen(f.List1[0], QStringLiteral("Belegdatum"));
            Wählen(f.List1[1], QStringLiteral("Datum"));
            Drücken(f.Command1[2]);
            // The number field is on the second page and can take the focus only once that page is
            // shown.
            QTest::keyClick(f.C1Tab1, Qt::Key_Tab, Qt::ControlModifier);
            f.TDBNumber1->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), f.TDBNumber1);
            QTest::keyClicks(f.TDBNumber1, QString::fromUtf8(fall.getippt));
            ASSERT_EQ(f.TDBNumber1->text(), QString::fromUtf8(fall.getippt));
            // A case expects a refusal when its list of batch numbers has no first character. This
            // decides how many messages are scripted: one for the refusal, or question and summary
            // for an import.
            const bool abgelehnt = *fall.journal == 0;
            Testskript s(abgelehnt ? std::vector<int>{vbOK} : std::vector<int>{vbNo, vbOK});
            // The button takes the focus from the number field while the number is still
            // unconfirmed. This is the step under test: the typed value has to be taken over or
            // refused before the import starts.
            Drücken(f.Command1[1]);
            ASSERT_FALSE(s.texte().isEmpty());
            if (abgelehnt) {
                ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Ihre Eingabe: 150"))) << s.texte().front().toStdString();
                // After the refusal the focus is back in the field, so the user can correct the
                // number at once.
                EXPECT_EQ(QApplication::focusWidget(), f.TDBNumber1);
                EXPECT_FALSE(f.BuchungenImportiert);
            } else {
                EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Der Import wurde abgeschlossen.")));
            }
        });
        EXPECT_EQ(Text(QStringLiteral("SELECT StapelNr FROM Journal ORDER BY LfdNr")), QString::fromUtf8(fall.journal));
    }
}

TEST_F(ImportFremddatenFensterTest, RefusalsPersonAccountsNoFileNoAssignments)
{
    // The headings "A" and "B" equal no target field, so choosing this file produces no
    // assignments.
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("leer.csv")), "A;B\r\n1;2\r\n"));
    Bedienen([&](ImportFremddaten& f) {
        {
            Testskript s({vbOK});
            AusListeWählen(f.Combo1[2], int(Fremdziel::Kostenstellen));
            // Sets the index directly, as a single change from one valid target to the refused
            // one. The window then has to return to the target held before, together with its
            // field list, and not to the preset one.
            f.Combo1[2]->setCurrentIndex(int(Fremdziel::Personenkonten));
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte().first().startsWith(QStringLiteral("Personenkonten werden in dieser Ausgabe nicht geführt.")));
            EXPECT_EQ(f.Combo1[2]->currentIndex(), int(Fremdziel::Kostenstellen));
            EXPECT_TRUE(Einträge(f.List1[0]).contains(QStringLiteral("Kostenstelle")));
        }
        Testskript s({vbOK, vbOK});
        // The assignment is put in by hand so that the missing file is the only reason for the
        // first refusal.
        f.List1[2]->addItem(QStringLiteral("Text = \"x\""));
        Drücken(f.Command1[1]);
        Wählen(f.File1, QStringLiteral("leer.csv"));
        // Choosing a file rebuilds the assignments, so the one added by hand disappears and the
        // second attempt fails for lack of assignments.
        EXPECT_EQ(f.List1[2]->count(), 0);
        Drücken(f.Command1[1]);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_EQ(s.texte()[0], QStringLiteral("Es wurde noch keine Exportdatei gewählt!") + CR +
                                    QStringLiteral("Ohne die Dateiangabe kann kein Import erfolgen."));
        EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Es wurden noch keine Zuweisungen für die")));
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")), QStringLiteral("0"));
}

// Chooses the folder through the dialog, then meets an unreadable and a valid dBase file in turn.
TEST_F(ImportFremddatenFensterTest, DBaseFromAChosenFolder)
{
    const QString ordner = dir.path() + QStringLiteral("dbase/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    // The text file must be filtered out by its extension, while the damaged .dbf file is listed
    // and fails only when it is opened.
    ASSERT_TRUE(testutil::writeFile(ordner + QStringLiteral("notiz.txt"), "kein dBase"));
    ASSERT_TRUE(testutil::writeFile(ordner + QStringLiteral("kaputt.dbf"), "kein dBase"));
    DBFHandle d = DBFCreate(QFile::encodeName(ordner + QStringLiteral("konten.dbf")).constData());
    ASSERT_TRUE(d);
    DBFAddField(d, "KONTONR", FTString, 10, 0);
    // dBase field names hold at most ten characters, so "Bezeichnung" is cut short and cannot be
    // matched by equal names.
    DBFAddField(d, "BEZEICHNUN", FTString, 40, 0);
    DBFWriteStringAttribute(d, 0, 0, "0400");
    DBFWriteStringAttribute(d, 0, 1, "Maschinen");
    // Closing writes the header and the pending record to disk; the window must not read the file
    // before that.
    DBFClose(d);
    Bedienen([&](ImportFremddaten& f) {
        Wählen(f.Combo1[0], int(Fremdformat::DBase));
        EXPECT_EQ(f.File1->count(), 0);
        // The handler is set up before the button is pressed, because the folder dialog is modal
        // and the press returns only after it has closed.
        ImDialog(QStringLiteral("mBrowseDialog"), [&](QDialog& w) {
            auto* o = qobject_cast<comdlg::Ordnerauswahl*>(&w);
            ASSERT_TRUE(o);
            o->OrdnerWählen(ordner);
            QTest::keyClick(&w, Qt::Key_Return);
        });
        Drücken(f.Dir1);
        EXPECT_EQ(f.Verzeichnis(), ordner);
        EXPECT_EQ(Einträge(f.File1), QStringList({"kaputt.dbf", "konten.dbf"}));
        {
            Testskript s({vbOK});
            Wählen(f.File1, QStringLiteral("kaputt.dbf"));
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte().first().startsWith(QStringLiteral("Fehler beim Öffnen der gewählten dBase-Datei!") + CR + CR + QStringLiteral("Nr: ")));
            // A file that cannot be opened leaves no fields behind from an earlier choice or a
            // partial read.
            EXPECT_EQ(f.List1[1]->count(), 0);
        }
        Wählen(f.File1, QStringLiteral("konten.dbf"));
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"KONTONR", "BEZEICHNUN"}));
        // Written in lower case although the file's field is in capitals, so the lookup of source
        // fields must ignore case. KONTONR is not assigned here: it already matches KontoNr
        // without regard to case, and the query at the end finds the record by that number.
        f.List1[2]->addItem(QStringLiteral("Bezeichnung = bezeichnun"));
        Testskript s({vbOK});
        Drücken(f.Command1[1]);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().first().contains(QStringLiteral("Importierte Datensätze: 1")));
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '0400'")), QStringLiteral("Maschinen"));
}

TEST_F(ImportFremddatenFensterTest, AccessTablesListedChosenAndImported)
{
    // A database file of another program: its tables are listed, the first is chosen, another
    // table's rows are imported. A file that is no database is refused by name.
    const QString ordner = dir.path() + QStringLiteral("access/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(testutil::writeFile(ordner + QStringLiteral("kaputt.mdb"), "keine Datenbank"));
    {
        // The source database is created, filled and closed within its own block, so the test
        // holds no open handle when the file's bytes are read and the window opens it.
        auto quelle = ArbeitsbereichHolen().CreateDatabase(ordner + QStringLiteral("FREMD.MDB"));
        geschwistertest::Tabelle(*quelle, QStringLiteral("Artikel"), QStringLiteral("ArtNr:4;Name:10:30"));
        geschwistertest::Tabelle(*quelle, QStringLiteral("Abteilungen"), QStringLiteral("Kostenstelle:4;Text:10:40"));
        quelle->Execute(QStringLiteral("INSERT INTO Abteilungen (Kostenstelle, Text) VALUES (300, 'Einkauf')"));
        quelle->Execute(QStringLiteral("INSERT INTO Abteilungen (Kostenstelle, Text) VALUES (400, 'Versand')"));
        quelle->Close();
    }
    // Kept for the comparison at the end, which shows that the import only reads the foreign file.
    const QByteArray vorher = testutil::readFile(ordner + QStringLiteral("FREMD.MDB"));
    Bedienen([&](ImportFremddaten& f) {
        Wählen(f.Combo1[0], int(Fremdformat::Access));
        f.VerzeichnisSetzen(ordner);
        // The upper-case extension of FREMD.MDB is recognised too.
        EXPECT_EQ(Einträge(f.File1), QStringList({"FREMD.MDB", "kaputt.mdb"}));
        {
            Testskript s({vbOK});
            Wählen(f.File1, QStringLiteral("kaputt.mdb"));
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte().first().startsWith(QStringLiteral("Fehler beim Öffnen der gewählten MDB-Datei!") + CR + CR + QStringLiteral("Nr: ")));
            // No table can be offered from a file that is not a database.
            EXPECT_EQ(f.Combo1[3]->count(), 0);
        }
        Wählen(f.File1, QStringLiteral("FREMD.MDB"));
        ASSERT_EQ(f.Combo1[3]->count(), 2);
        EXPECT_EQ(f.Combo1[3]->currentText(), u"Artikel");
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"ArtNr", "Name"}));
        // The target is set before the table, so the change of table alone has to bring up the
        // matching assignments for the cost centres.
        AusListeWählen(f.Combo1[2], int(Fremdziel::Kostenstellen));
        // Row 1 is "Abteilungen". Its two fields carry the names of the target's fields, so the
        // import needs no assignment by hand.
        Wählen(f.Combo1[3], 1);
        EXPECT_EQ(Einträge(f.List1[1]), QStringList({"Kostenstelle", "Text"}));
        EXPECT_EQ(Einträge(f.List1[2]), QStringList({"Kostenstelle = Kostenstelle", "Text = Text"}));
        Testskript s({vbOK});
        Drücken(f.Command1[1]);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().first().contains(QStringLiteral("Importierte Datensätze: 2") + CR)) << s.texte().first().toStdString();
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen ORDER BY Kostenstelle")), QStringLiteral("300|Einkauf|400|Versand"));
    EXPECT_EQ(testutil::readFile(ordner + QStringLiteral("FREMD.MDB")), vorher);
}

}  // namespace
