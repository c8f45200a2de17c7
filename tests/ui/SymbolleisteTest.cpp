/*
 * Checks how clsMenuBar turns a one-line text description into the tools of a QToolBar, and how
 * the bar behaves when it is changed afterwards. The tests build on the fixture's window, its two
 * temporary directories and the global Programm() and Optionen() objects, which SetUp fills before
 * theBar reads them. A test takes a new tool bar, calls theBar, then acts through ToolClick, the
 * bar's menu or the text editor and reads the result from the QActions. What a bar saves goes to
 * the local directory, where a second clsMenuBar can pick it up.
 */
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "testutil.h"
#include "ui/TexteSymbolleiste.h"
#include "ui/clsMenuBar.h"

namespace {

// Entries are separated by "|", the fields of an entry by ";": name, caption, picture name, tip,
// short cuts. Short cuts are separated by commas and use German key names. An empty entry stands
// for a separator. Split at "|", this text has six parts: Korrektur, empty, Belegdruck, Neu,
// Löschen, empty. Korrektur borrows the picture "Löschen", while Löschen itself leaves the picture
// field empty, so both cases occur.
const QString Beschreibung = QStringLiteral(
    "Korrektur;&Korrektur;Löschen;Korrektur-Buchung vornehmen;Alt+K||Belegdruck;&Belegdruck;Drucken;"
    "Den aktuellen Beleg als Einzel-Belegdruck ausgeben;Alt+B,F8|Neu|Löschen;&Löschen;;Buchung löschen;Strg+Entf|");

// The white square starts at a quarter of the size and covers half of it: at 4 and 8 wide for 16
// pixels, at 8 and 16 wide for 32. The ASSERT returns from this helper only, so after a failed
// save the test is marked as failed but SetUp still goes on to the next icon.
void iconSchreiben(const QString& pfad, QColor farbe, int größe)
{
    QImage bild(größe, größe, QImage::Format_ARGB32);
    bild.fill(farbe);
    QPainter p(&bild);
    p.fillRect(größe / 4, größe / 4, größe / 2, größe / 2, Qt::white);
    // Painting ends here, before save reads the pixels, and not only when the painter leaves the
    // scope.
    p.end();
    ASSERT_TRUE(bild.save(pfad, "ICO")) << pfad.toStdString();
}

// gtest builds a new fixture for each test, but Programm() and Optionen() are global and outlive
// it. A test may change the options freely because the next SetUp starts from the defaults again.
class Symbolleiste : public ::testing::Test {
protected:
    void SetUp() override
    {
        Programm().Grafikverzeichnis = grafik.path();
        Programm().LokalesVerzeichnis = lokal.path();
        // The reset must come before the single options below, or it would wipe them. It also
        // leaves the options not named here, such as IconFensterBefehleEntfernbar, at their
        // defaults, which the menu test relies on.
        Optionen() = Programmoptionen{};
        // Together with position 4 below, this is the look the tests expect wherever nothing else
        // applies: 16 pixel icons with the caption underneath.
        Optionen().IconFensterToolbarKlein = true;
        Optionen().IconFensterToolbarTextanzeige = 4;
        Optionen().IconFensterFixierenKomplett = true;
        // Icon files as they come from Windows installations: any letter case.
        iconSchreiben(grafik.file(QStringLiteral("löschen16.ico")), QColor(180, 40, 40), 16);
        // The two sizes of this picture differ in the case of the first letter and of the
        // extension, so a lookup by exact name would miss at least one of them.
        iconSchreiben(grafik.file(QStringLiteral("Löschen32.ICO")), QColor(180, 40, 40), 32);
        iconSchreiben(grafik.file(QStringLiteral("Drucken16.ICO")), QColor(40, 90, 170), 16);
        iconSchreiben(grafik.file(QStringLiteral("Drucken32.ICO")), QColor(40, 90, 170), 32);
        fenster.resize(700, 120);
    }

    // The window is the parent and deletes the bar. A test may call this several times; the bars
    // then stand in the window side by side, each with its own clsMenuBar.
    QToolBar* neueLeiste()
    {
        auto* t = new QToolBar(&fenster);
        fenster.addToolBar(t);
        return t;
    }

    // Members are destroyed in reverse order, so the window with its bars goes first and the
    // directories with the icon and layout files last.
    testutil::TempDir grafik, lokal;
    QMainWindow fenster;
};

// Gives each action as name#Id in bar order, for instance "Neu#4", so one comparison covers names,
// numbering and order.
QStringList namen(QToolBar* t)
{
    QStringList n;
    for (QAction* a : t->actions())
        n << a->objectName() + QLatin1Char('#') + a->property("Id").toString();
    return n;
}

TEST_F(Symbolleiste, FülltDasBandAusDerBeschreibung)
{
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    bar.theBar(QStringLiteral("MenuPrüfungMaske.cb2"), Beschreibung, t);
    EXPECT_EQ(t->objectName(), QStringLiteral("mitb"));
    // Separators take a number as well: the empty second part becomes Trennlinie#2, which is why
    // Belegdruck has 3 and not 2.
    EXPECT_EQ(namen(t), (QStringList{"Korrektur#1", "Trennlinie#2", "Belegdruck#3", "Neu#4", "Löschen#5", "Trennlinie#6"}));
    EXPECT_TRUE(t->actions()[1]->isSeparator());
    EXPECT_TRUE(t->actions()[5]->isSeparator()) << "a final | gives a last separator";

    QAction* korrektur = bar.Werkzeug(QStringLiteral("Korrektur"));
    EXPECT_EQ(korrektur->text(), QStringLiteral("&Korrektur"));
    EXPECT_EQ(korrektur->toolTip(), QStringLiteral("Korrektur-Buchung vornehmen"));
    EXPECT_FALSE(korrektur->icon().isNull());
    // The picture name "Löschen" plus the small size 16 leads to the file written as
    // "löschen16.ico", and the property keeps the spelling found on disk.
    EXPECT_TRUE(korrektur->property("Bilddatei").toString().endsWith(QStringLiteral("löschen16.ico")))
        << "the picture name's file is found in any letter case";
    EXPECT_EQ(korrektur->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+K"))});

    QAction* druck = bar.Werkzeug(QStringLiteral("Belegdruck"));
    // The order of the comma list is kept, with Alt+B as the first short cut and F8 as the second.
    EXPECT_EQ(druck->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+B")), QKeySequence(Qt::Key_F8)}));
    // "Strg+Entf" has to be translated, since Qt's portable names for these keys are Ctrl and Del.
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Löschen"))->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Delete)});

    // Only a name: caption and picture name are the name; no tip, no short cut; no file: the theme's picture.
    QAction* neu = bar.Werkzeug(QStringLiteral("Neu"));
    EXPECT_EQ(neu->text(), QStringLiteral("Neu"));
    EXPECT_EQ(neu->property("Tag").toString(), QStringLiteral("Neu"));
    // QAction returns its text as the tool tip when none was set, so this value does not mean that
    // a tip was stored.
    EXPECT_EQ(neu->toolTip(), QStringLiteral("Neu")) << "no tip of its own";
    EXPECT_TRUE(neu->shortcuts().isEmpty());
    EXPECT_FALSE(neu->icon().isNull());
    // SetUp writes no icon for "Neu". The empty file property together with a non-null icon shows
    // that the picture came from elsewhere than the icon directory.
    EXPECT_TRUE(neu->property("Bilddatei").toString().isEmpty());
    // The empty picture name of "Löschen" falls back to its name.
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Löschen"))->icon().isNull());

    // One entry without "|", and "||" between two tools.
    QToolBar* t2 = neueLeiste();
    clsMenuBar bar2;
    // Without any "|" the description is a single entry, so there is one tool with number 1 and no
    // separator after it.
    bar2.theBar(QString(), QStringLiteral("Drucken"), t2);
    EXPECT_EQ(namen(t2), QStringList{"Drucken#1"});
}

TEST_F(Symbolleiste, DieShortcutsLösenDasWerkzeugImFensterAus)
{
    QToolBar* t = neueLeiste();
    auto* feld = new QLineEdit(&fenster);
    fenster.setCentralWidget(feld);
    clsMenuBar bar;
    bar.theBar(QString(), Beschreibung, t);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    // Qt delivers window short cuts only in the active window, so the key presses below would have
    // no effect without this wait of up to 60000 ms.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    // The focus lies in the edit field and not on the bar: the short cuts must work from anywhere
    // in the window while the user is typing.
    feld->setFocus();
    QStringList geklickt;
    QObject::connect(t, &QToolBar::actionTriggered, [&](QAction* a) { geklickt << a->objectName(); });
    QTest::keyClick(feld, Qt::Key_F8);
    QTest::keyClick(feld, Qt::Key_B, Qt::AltModifier);
    // F8 and Alt+B are two short cuts of one tool, hence the same name twice.
    EXPECT_EQ(geklickt, (QStringList{"Belegdruck", "Belegdruck"}));
}

TEST_F(Symbolleiste, TextpositionUndSymbolgrößeNachDenOptionen)
{
    // Indexed by caption position: 0 none, 1 left, 2 right, 3 above, 4 below. Qt has only one
    // style for beside and one for under, so 1 and 2 share a value, as do 3 and 4; the checks
    // below tell the pairs apart.
    const Qt::ToolButtonStyle erwartet[] = {Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon,
                                            Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextUnderIcon};
    for (int position = 0; position <= 4; ++position) {
        Optionen().IconFensterToolbarTextanzeige = int16_t(position);
        // Even positions run with small icons and odd ones with large, so the loop covers both
        // sizes without a second pass: position 2 expects 16 pixels, position 3 expects 32.
        Optionen().IconFensterToolbarKlein = position % 2 == 0;
        QToolBar* t = neueLeiste();
        clsMenuBar bar;
        bar.theBar(QString(), Beschreibung, t);
        SCOPED_TRACE(position);
        EXPECT_EQ(t->toolButtonStyle(), erwartet[position]);
        EXPECT_EQ(bar.Textposition(), position);
        auto* knopf = qobject_cast<QToolButton*>(t->widgetForAction(bar.Werkzeug(QStringLiteral("Korrektur"))));
        ASSERT_NE(knopf, nullptr);
        // Position 1 uses the same Qt style as 2 and gets its caption on the left only by turning
        // the button's layout direction round.
        EXPECT_EQ(knopf->layoutDirection(), position == 1 ? Qt::RightToLeft : Qt::LeftToRight) << "left: caption before picture";
        // The button carries the position itself, the one value here that separates captions above
        // from captions below.
        EXPECT_EQ(knopf->property("Textposition").toInt(), position);
        const int größe = position % 2 == 0 ? 16 : 32;
        EXPECT_EQ(t->iconSize(), QSize(größe, größe));
        // Compared without regard to case because the large file was written with the extension
        // "ICO".
        EXPECT_TRUE(bar.Werkzeug(QStringLiteral("Korrektur"))->property("Bilddatei").toString().endsWith(
            QStringLiteral("%1.ico").arg(größe), Qt::CaseInsensitive));
    }
}

TEST_F(Symbolleiste, GespeichertesLayoutGiltNurOhneFixierung)
{
    {
        QToolBar* t = neueLeiste();
        clsMenuBar bar;
        // IconFensterFixierenKomplett is still true from SetUp. It keeps a stored layout from
        // being used, as the second part shows, but not from being saved, as the end of this block
        // shows.
        Optionen().IconFensterBefehleEntfernbar = true;
        bar.theBar(QStringLiteral("MenuPrüfungMaske.cb2"), Beschreibung, t);
        bar.Werkzeug(QStringLiteral("Belegdruck"))->setText(QStringLiteral("Drucken!"));
        bar.WerkzeugZeigen(QStringLiteral("Neu"), false);
        // Right of the icon (2) and 32 pixels both differ from the options' 4 and 16, so a look
        // read from the file can later be told from the default one.
        bar.ToolClick(QStringLiteral("mpTextrechts"));
        bar.ToolClick(QStringLiteral("mpgross"));
        Optionen().IconFensterFixierenAktuell = true;
        EXPECT_FALSE(bar.LayoutSpeichern()) << "the option keeps the saved layout as it is";
        Optionen().IconFensterFixierenAktuell = false;
        ASSERT_TRUE(bar.LayoutSpeichern());
    }
    // The first argument of theBar is the name of the layout file, placed in the local directory.
    ASSERT_TRUE(QFile::exists(lokal.file(QStringLiteral("MenuPrüfungMaske.cb2"))));

    // Fixed tool bars: the description wins.
    QToolBar* fest = neueLeiste();
    clsMenuBar fix;
    fix.theBar(QStringLiteral("MenuPrüfungMaske.cb2"), Beschreibung, fest);
    EXPECT_EQ(fix.Werkzeug(QStringLiteral("Belegdruck"))->text(), QStringLiteral("&Belegdruck"));
    EXPECT_TRUE(fix.Werkzeug(QStringLiteral("Neu"))->isVisible());
    EXPECT_EQ(fix.Textposition(), 4);

    // Not fixed: the stored layout wins, the file name found in any letter case.
    Optionen().IconFensterFixierenKomplett = false;
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    // The name differs in case from the file saved above, yet it must lead to the same layout,
    // even on a file system that distinguishes case.
    bar.theBar(QStringLiteral("menuprüfungmaske.CB2"), Beschreibung, t);
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Belegdruck"))->text(), QStringLiteral("Drucken!"));
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Neu"))->isVisible());
    EXPECT_EQ(bar.Textposition(), 2);
    EXPECT_EQ(t->iconSize(), QSize(32, 32));
    EXPECT_EQ(t->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Korrektur"))->icon().isNull());

    // A file that cannot be read counts as absent: the described tools with the options' look.
    ASSERT_TRUE(testutil::writeFile(lokal.file(QStringLiteral("MenuPrüfungMaske.cb2")), QByteArray("\x01{kaputt")));
    // Fixing is still off here, so the bar does try the damaged file. The caption position 4
    // therefore shows the fallback to the options and not the effect of fixed bars.
    QToolBar* t3 = neueLeiste();
    clsMenuBar kaputt;
    kaputt.theBar(QStringLiteral("MenuPrüfungMaske.cb2"), Beschreibung, t3);
    EXPECT_EQ(namen(t3).size(), 6);
    EXPECT_EQ(kaputt.Textposition(), 4);
    EXPECT_FALSE(kaputt.Werkzeug(QStringLiteral("Korrektur"))->icon().isNull()) << "pictures as described";
}

TEST_F(Symbolleiste, SperrenÜberlebenJedeÄnderung)
{
    // Two locks are in play: this option disables Löschen, and KorrekturSperre(false) disables
    // Korrektur. The argument says whether correcting is allowed, so false is the locked state.
    Optionen().LöschsperreStammdaten = true;
    Optionen().IconFensterBefehleEntfernbar = true;
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    bar.theBar(QString(), Beschreibung, t);
    bar.KorrekturSperre(false);
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Löschen"))->isEnabled());
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Korrektur"))->isEnabled());

    // A plain setEnabled is not a lock. The bar does not remember it, and the reset below enables
    // Neu again.
    bar.Werkzeug(QStringLiteral("Neu"))->setEnabled(false);
    // Hiding and showing a tool, like a change of the caption position, must not enable it as a
    // side effect.
    bar.WerkzeugZeigen(QStringLiteral("Löschen"), false);
    bar.WerkzeugZeigen(QStringLiteral("Löschen"), true);
    bar.ToolClick(QStringLiteral("mpTextoben"));
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Löschen"))->isEnabled());
    // The reset restores the described tools and the options' look, undoing the position 3 chosen
    // above, and must then apply both locks again.
    bar.Reset();
    EXPECT_EQ(namen(t).size(), 6);
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Löschen"))->isEnabled());
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Korrektur"))->isEnabled());
    EXPECT_TRUE(bar.Werkzeug(QStringLiteral("Neu"))->isEnabled()) << "every other tool is enabled after a reset";
    EXPECT_TRUE(bar.Werkzeug(QStringLiteral("Belegdruck"))->isEnabled());
    EXPECT_EQ(bar.Textposition(), 4) << "the reset gives the look of the options";

    bar.KorrekturSperre(true);
    EXPECT_TRUE(bar.Werkzeug(QStringLiteral("Korrektur"))->isEnabled());
    // The last value given to KorrekturSperre counts: after true, a reset must not bring the
    // earlier lock back.
    bar.Reset();
    EXPECT_TRUE(bar.Werkzeug(QStringLiteral("Korrektur"))->isEnabled());
}

// findChild searches nested objects too, so entries of submenus are found from the top menu. The
// result is null if there is no such entry, which the tests use to show that one is left out.
QAction* menüaktion(QMenu* m, const QString& name)
{
    return m->findChild<QAction*>(name);
}

TEST_F(Symbolleiste, KontextmenüMitTextanzeigeGrößeUndSchaltflächen)
{
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    bar.theBar(QString(), Beschreibung, t);
    // The caller owns the returned menu, hence the unique_ptr. Each call builds a menu for the
    // state at that moment, so the test asks for a new one to see new check marks.
    std::unique_ptr<QMenu> m(bar.Anpassungsmenü());
    ASSERT_TRUE(m);
    EXPECT_TRUE(menüaktion(m.get(), QStringLiteral("mpTextunten"))->isChecked());
    EXPECT_EQ(menüaktion(m.get(), QStringLiteral("SchaltflaechenHinzufuegen")), nullptr) << "tools may not be removed";
    EXPECT_EQ(menüaktion(m.get(), QStringLiteral("LeisteSchliessen")), nullptr);
    QStringList texte;
    for (QAction* a : m->actions())
        if (!a->isSeparator())
            texte << a->text();
    EXPECT_EQ(texte, (QStringList{"Textanzeige", "Symbolgröße", "Texte ändern...", "Zurücksetzen"}));

    menüaktion(m.get(), QStringLiteral("mpTextoben"))->trigger();
    EXPECT_EQ(bar.Textposition(), 3);
    auto* knopf = t->widgetForAction(bar.Werkzeug(QStringLiteral("Belegdruck")));
    EXPECT_EQ(knopf->property("Textposition").toInt(), 3);
    std::unique_ptr<QMenu> m2(bar.Anpassungsmenü());
    EXPECT_TRUE(menüaktion(m2.get(), QStringLiteral("mpTextoben"))->isChecked()) << "the choice is checked next time";
    EXPECT_FALSE(menüaktion(m2.get(), QStringLiteral("mpTextunten"))->isChecked());
    menüaktion(m2.get(), QStringLiteral("mpgross"))->trigger();
    EXPECT_EQ(t->iconSize(), QSize(32, 32));
    EXPECT_EQ(bar.Textposition(), 3) << "the icon size keeps the caption position";

    // The bar was set up before these options changed. The next menu shows the additional entries
    // because the options are read when the menu is built.
    Optionen().IconFensterBefehleEntfernbar = true;
    Optionen().IconFensterLeisteSchliessbar = true;
    std::unique_ptr<QMenu> m3(bar.Anpassungsmenü());
    // The lookup runs inside the submenu, where each tool has an entry under its own name; the
    // check mark stands for its visibility.
    QAction* neu = menüaktion(m3.get(), QStringLiteral("SchaltflaechenHinzufuegen"))->menu()->findChild<QAction*>(QStringLiteral("Neu"));
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(neu->isChecked());
    neu->trigger();
    EXPECT_FALSE(bar.Werkzeug(QStringLiteral("Neu"))->isVisible());
    // With the window on screen, the hidden state checked below comes from the menu entry alone.
    fenster.show();
    menüaktion(m3.get(), QStringLiteral("LeisteSchliessen"))->trigger();
    EXPECT_TRUE(t->isHidden());

    bar.ÄndernSperre(true);
    EXPECT_EQ(bar.Anpassungsmenü(), nullptr) << "the change lock opens no menu";
}

TEST_F(Symbolleiste, TexteÄndernBearbeitetDieWerkzeugeSofort)
{
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    bar.theBar(QString(), Beschreibung, t);

    TexteSymbolleiste editor;
    editor.Datenband(t);
    QStringList gelistet;
    for (int i = 0; i < editor.List1->count(); ++i)
        gelistet << editor.List1->item(i)->text();
    EXPECT_EQ(gelistet, (QStringList{"Korrektur", "Belegdruck", "Neu", "Löschen"})) << "no separators";
    // Datenband also chooses the first tool, so its caption and tip are in the fields without a
    // click on the list.
    EXPECT_EQ(editor.MskInp[0]->text(), QStringLiteral("&Korrektur"));
    EXPECT_EQ(editor.MskInp[1]->text(), QStringLiteral("Korrektur-Buchung vornehmen"));

    QTest::keyClicks(editor.MskInp[0], QStringLiteral("X"));
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Korrektur"))->text(), QStringLiteral("&KorrekturX")) << "every keystroke counts";
    // Text set by code reaches the tool just as typed text does.
    editor.MskInp[1]->setText(QStringLiteral("Neuer Hinweis"));
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Korrektur"))->toolTip(), QStringLiteral("Neuer Hinweis"));

    // Choosing a row fills both fields by code, which must not count as an edit. Otherwise the
    // texts of one tool could end up in the other.
    editor.List1->setCurrentRow(2);
    EXPECT_EQ(editor.MskInp[0]->text(), QStringLiteral("Neu"));
    // The field is empty although toolTip() would return "Neu": the editor leaves out Qt's
    // substitute for a missing tip.
    EXPECT_EQ(editor.MskInp[1]->text(), QString());
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Neu"))->text(), QStringLiteral("Neu")) << "choosing copies nothing";
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Korrektur"))->text(), QStringLiteral("&KorrekturX"));
    editor.MskInp[0]->clear();
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Neu"))->text(), QString());
    // Calling Datenband again reads the tools afresh and returns to the first row, with the edited
    // caption.
    editor.Datenband(t);
    EXPECT_EQ(editor.MskInp[0]->text(), QStringLiteral("&KorrekturX"));
    editor.show();
    testutil::Bildschirmfoto(&editor, QStringLiteral("TexteSymbolleiste"));

    // Through the bar's menu: the editor is modal; closing it right away changes nothing.
    bool gesehen = false;
    // The timer must be set before ToolClick, which returns only when the modal editor is closed.
    // It fires inside the editor's own event loop and closes it there; without it the test would
    // hang.
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<TexteSymbolleiste*>(QApplication::activeModalWidget());
        gesehen = e != nullptr;
        if (e)
            e->Command1->click();
    });
    const QString vorher = bar.Werkzeug(QStringLiteral("Belegdruck"))->text();
    bar.ToolClick(QStringLiteral("mTextanpassen"));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(bar.Werkzeug(QStringLiteral("Belegdruck"))->text(), vorher);
}

TEST_F(Symbolleiste, Bildschirmfoto)
{
    Optionen().IconFensterToolbarKlein = false;
    QToolBar* t = neueLeiste();
    clsMenuBar bar;
    bar.theBar(QString(), Beschreibung, t);
    fenster.setCentralWidget(new QWidget(&fenster));
    fenster.show();
    // Pending events must run first so that the layout and painting are finished when the picture
    // is taken.
    QApplication::processEvents();
    EXPECT_EQ(t->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(testutil::Bildschirmfoto(&fenster, QStringLiteral("Symbolleiste_TexteUnten")).isEmpty());
    bar.ToolClick(QStringLiteral("mpTextoben"));
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&fenster, QStringLiteral("Symbolleiste_TexteOben")).isEmpty());
}

}  // namespace
