// The main window's services: status text, menu keys, layout files, tool-bar set-up, status
// panels, menu modes, the settings reset, the about box and the customise dialog.
#include <QImage>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/ui/fenster/Bilder.h"
#include "shell/Infofenster.h"
#include "shell/MenueAnpassen.h"
#include "shell/TastaturAnpassen.h"
#include "ui/Schriftwahl.h"
#include "ui/TexteSymbolleiste.h"
#include "ShellTestHilfe.h"

namespace {

// Gives the tests a common start: the base set-up runs first, then the standard folders are set,
// then the tool bar's caption option. The value 4 puts captions under the pictures, as the
// tool-bar test shows with Qt::ToolButtonTextUnderIcon; a test that wants another display changes
// the option before it calls Laden().
class Hauptfensterumgebung : public Startumgebung {
protected:
    void SetUp() override
    {
        Startumgebung::SetUp();
        StandardverzeichnisseSetzen();
        Optionen().IconHauptToolbarTextanzeige = 4;
    }
    // Both paths are put together at the call from the current program status, so they follow the
    // local folder when a test resets the status and sets the folders again.
    QString Layoutdatei() const { return Programm().LokalesVerzeichnis + u("QZBuchMenu.cb2"); }
    QString Änderungsdatei() const { return Programm().LokalesVerzeichnis + u("QZBuchMenu.chg"); }
};

// Lists a band's tools in their order, with "-" for a separator. Separators therefore count in the
// positions the tests use: tool, separator, tool gives the second tool position 2.
QStringList Namen(const Band& b)
{
    QStringList n;
    for (const Werkzeug& w : b.Werkzeuge)
        n << (w.Art == Werkzeugart::Trenner ? u("-") : w.Name);
    return n;
}

} // namespace

TEST_F(Hauptfensterumgebung, StatusTextDropsAmpersandsAndShowsBereitWhenEmpty)
{
    MDIForm1* h = Laden();
    struct Fall { const char* text; const char* gezeigt; };
    // A doubled ampersand is dropped whole: "A&&B" gives "AB", not the "A&B" that Qt's own
    // mnemonic rule would show. The text is compared both as the window returns it and as the
    // panel shows it.
    for (const Fall& f : {Fall{"&Drucken", "Drucken"}, Fall{"", "Bereit"}, Fall{"A&&B", "AB"}}) {
        h->Hilfe(u(f.text));
        EXPECT_EQ(h->Hilfe(), u(f.gezeigt));
        EXPECT_EQ(h->Statuspanel(u("Hilfstext"))->text(), u(f.gezeigt));
    }
    // Every module's status text reaches the panel.
    Statustext(u("Bitte warten!"));
    EXPECT_EQ(h->Hilfe(), u("Bitte warten!"));
}

TEST_F(Hauptfensterumgebung, CtrlShiftF12ResetsTheLayoutF12AloneDoesNothing)
{
    MDIForm1* h = Laden();
    // Both files are put on disk before any key is pressed, so their presence afterwards tells
    // whether a reset took place.
    ASSERT_TRUE(testutil::writeFile(Layoutdatei(), h->Layout().AlsJson()));
    ASSERT_TRUE(testutil::writeFile(Änderungsdatei(), NutzungAlsJson({{u("BuchenBearbeiten"), 3}})));
    {
        Testskript s;   // no box may come
        // No modifier, Ctrl alone and Shift alone are tried in turn; the reset needs both
        // modifiers together.
        for (auto m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
            QTest::keyClick(h, Qt::Key_F12, m);
    }
    EXPECT_TRUE(QFile::exists(Layoutdatei()));
    {
        Testskript s({vbNo});
        QTest::keyClick(h, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, u("QZ-Buch -> Menüsystem zurücksetzen"));
        // The second button is the default, so pressing Enter without reading does not throw the
        // user's menus away.
        EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
    }
    // Answering No leaves the layout file on disk and the flag for running without a layout unset.
    EXPECT_TRUE(QFile::exists(Layoutdatei()));
    EXPECT_FALSE(Programm().OhneMenülayout);
    {
        Testskript s({vbYes});
        QTest::keyClick(h, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_FALSE(QFile::exists(Layoutdatei()));
    EXPECT_FALSE(QFile::exists(Änderungsdatei()));
    // Closing normally writes the layout file, as the load-and-save test shows. After a reset it
    // must not, or the discarded layout would be back at the next start.
    Beenden();
    EXPECT_FALSE(QFile::exists(Layoutdatei()));
    EXPECT_FALSE(QFile::exists(Änderungsdatei()));
}

TEST_F(Hauptfensterumgebung, ToolsOfLaterVersionsAreAddedOnceInTheirPlaces)
{
    Menülayout l = Entwurfslayout();
    // The designed layout lacks this tool, so finding it further down proves that LayoutErgänzen
    // inserted it.
    EXPECT_EQ(l.BandSuchen(u("Auswerten"))->WerkzeugSuchen(u("GWGListe")), nullptr);
    LayoutErgänzen(l);
    // mid(14) takes everything from position 14 to the end, so the band must hold exactly 18
    // entries, separators included. An extra tool at the end would fail here too.
    EXPECT_EQ(Namen(*l.BandSuchen(u("Optionen"))).mid(14),
              (QStringList{u("-"), u("OptionenMenupersonalisiert"), u("OptionenMenuanpassen"), u("OptionenWebupdate")}));
    EXPECT_EQ(Namen(*l.BandSuchen(u("Optionen"))).at(7), u("ErweitertesSicherheitskonzept"));
    // The positions below hold for the finished band. Inserting another tool further up shifts the
    // ones after it: one more entry before position 6 would move "GuVJahresverlauf" to 7 and
    // "GWGListe" from 26 to 27.
    const QStringList auswerten = Namen(*l.BandSuchen(u("Auswerten")));
    EXPECT_EQ(auswerten.at(3), u("Buchungshistorie"));
    EXPECT_EQ(auswerten.at(6), u("GuVJahresverlauf"));
    EXPECT_EQ(auswerten.at(12), u("UStVAJahresübersicht"));
    EXPECT_EQ(auswerten.indexOf(u("GWGListe")), 26);
    EXPECT_EQ(Namen(*l.BandSuchen(u("Stammdaten"))).mid(2, 3),
              (QStringList{u("KostenstellenBudget"), u("StammdatenVorlagen"), u("StammdatenAnlagegüter")}));
    EXPECT_EQ(Namen(*l.BandSuchen(u("Stammdaten"))).at(5), u("GWGBearbeiten"));
    EXPECT_EQ(l.BandSuchen(u("mi?"))->WerkzeugSuchen(u("Benutzeranmeldung"))->Tastenkürzel, u("Ctrl+Shift+B"));
    EXPECT_NE(l.BandSuchen(u("MDIListe")), nullptr);
    // Completing a layout does more than add tools: it also gives this existing one its present
    // caption.
    EXPECT_EQ(l.BandSuchen(u("Buchen"))->WerkzeugSuchen(u("BuchenBuchungsjahr"))->Beschriftung, u("Jahreswechsel / Monatsabschluss"));

    // Saved and loaded again, nothing is added a second time.
    const std::optional<Menülayout> wieder = Menülayout::AusJson(l.AlsJson());
    ASSERT_TRUE(wieder);
    Menülayout zweite = *wieder;
    LayoutErgänzen(zweite);
    // Comparing the whole JSON text catches a doubled tool as well as a changed order or caption,
    // which a search for single names would miss.
    EXPECT_EQ(zweite.AlsJson(), l.AlsJson());

    // The options group is tested once: a layout with "OptionenMenuanpassen" gets no web update.
    Menülayout alt = Entwurfslayout();
    Werkzeug anpassen;
    anpassen.Name = u("OptionenMenuanpassen");
    alt.BandSuchen(u("Optionen"))->Werkzeuge.push_back(anpassen);
    LayoutErgänzen(alt);
    EXPECT_EQ(alt.BandSuchen(u("Optionen"))->WerkzeugSuchen(u("OptionenWebupdate")), nullptr);
}

TEST_F(Hauptfensterumgebung, LayoutFilesAreLoadedAndSavedByTheRules)
{
    // A change file without the layout file is not loaded.
    ASSERT_TRUE(testutil::writeFile(Änderungsdatei(), NutzungAlsJson({{u("BuchenBearbeiten"), 5}})));
    Menülayout l = Entwurfslayout();
    Menünutzung n;
    // The usage counts stay empty although the change file holds a 5: without a layout file the
    // function returns false and leaves the counts alone.
    EXPECT_FALSE(MenülayoutLaden(l, n));
    EXPECT_TRUE(n.empty());

    // A saved layout with an older caption: loaded, relabelled, saved at the end.
    Menülayout gespeichert = Entwurfslayout();
    gespeichert.BandSuchen(u("mtbHauptleiste"))->WerkzeugSuchen(u("StammdatenKonten"))->Beschriftung = u("Kontenpflege");
    gespeichert.BandSuchen(u("Buchen"))->WerkzeugSuchen(u("BuchenBuchungsjahr"))->Beschriftung = u("Buchungsjahr");
    ASSERT_TRUE(testutil::writeFile(Layoutdatei(), gespeichert.AlsJson()));
    MDIForm1* h = Laden();
    // The two saved captions fare differently. "Kontenpflege" is kept as the user's own, while the
    // caption of "BuchenBuchungsjahr" is replaced on loading, whatever the file says.
    EXPECT_EQ(h->Werkzeugaktion(u("mtbHauptleiste"), u("StammdatenKonten"))->text(), u("Kontenpflege"));
    EXPECT_EQ(h->Werkzeugaktion(u("Buchen"), u("BuchenBuchungsjahr"))->text(), u("Jahreswechsel / Monatsabschluss"));
    // This is the 5 from the change file written at the start. It is taken up now because a layout
    // file lies beside it.
    EXPECT_EQ(h->Nutzung().at(u("BuchenBearbeiten")), 5);
    Beenden();
    const std::optional<Menülayout> danach = Menülayout::AusJson(testutil::readFile(Layoutdatei()));
    ASSERT_TRUE(danach);
    // The tools added on loading are part of what is saved, so the file on disk is complete after
    // one run.
    EXPECT_NE(danach->BandSuchen(u("Auswerten"))->WerkzeugSuchen(u("GWGListe")), nullptr);

    // "/NOMENU": the designed layout, nothing saved; "NOSPEICHERNMENU": loaded, nothing saved.
    const QByteArray vorher = testutil::readFile(Layoutdatei());
    // The first pass sets only the flag for the designed layout, the second only the flag against
    // saving. Either one alone must leave the file as it was, down to the byte.
    for (bool ohneMenü : {true, false}) {
        Zurücksetzen();
        // The folders are set again after the reset, as in SetUp, because Layoutdatei() is built
        // from them.
        StandardverzeichnisseSetzen();
        Programm().OhneMenülayout = ohneMenü;
        Programm().MenülayoutNichtSpeichern = !ohneMenü;
        h = Laden();
        EXPECT_EQ(h->Werkzeugaktion(u("mtbHauptleiste"), u("StammdatenKonten"))->text(), ohneMenü ? u("Konten") : u("Kontenpflege"));
        // Changes the layout in memory so that a save would alter the file. Without this step an
        // unwanted save could write the same bytes and pass unnoticed.
        h->Layout().BandSuchen(u("mtbHauptleiste"))->Beschriftung = u("Geändert");
        Beenden();
        EXPECT_EQ(testutil::readFile(Layoutdatei()), vorher);
    }
}

TEST_F(Hauptfensterumgebung, ToolBarSetUpFollowsTheDisplayOptions)
{
    // The options are set before loading, so the first checks cover the set-up at the start: 0
    // gives pictures without captions, and small pictures measure 16 pixels. The commands further
    // down cover a change while the window is open.
    Optionen().IconHauptToolbarTextanzeige = 0;
    Optionen().IconHauptToolbarKlein = true;
    MDIForm1* h = Laden();
    QToolBar* t = h->Symbolleiste(u("mtbHauptleiste"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(t->iconSize(), QSize(16, 16));
    EXPECT_TRUE(h->Werkzeugaktion(u("mpAnpassenText"), u("mpTextaus"))->isChecked());
    EXPECT_FALSE(h->Werkzeugaktion(u("mpAnpassenText"), u("mpTextunten"))->isChecked());
    EXPECT_TRUE(h->Werkzeugaktion(u("mpAnpassenGröße"), u("mpklein"))->isChecked());
    // Every tool of the tool bar shows a picture of the theme, none a name the table lacks.
    for (QAction* a : t->actions())
        if (!a->isSeparator() && !a->text().isEmpty()) {
            EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
            // The property stays empty while a picture comes from the theme; for a picture file of
            // the user's it holds that file's path, as the checks below show.
            EXPECT_TRUE(a->property("Bilddatei").toString().isEmpty()) << a->objectName().toStdString();
        }
    EXPECT_TRUE(UnbekannteBildnamen().isEmpty()) << UnbekannteBildnamen().join(u' ').toStdString();
    // A picture file of the user's: the small one on the tool bar, the 32-pixel one in the menus.
    Programm().Grafikverzeichnis = dir.path() + u("bilder/");
    ASSERT_TRUE(QDir().mkpath(Programm().Grafikverzeichnis));
    // One name is in lower case and one in upper case. Both must be found, and the path in the
    // property keeps the spelling on disk.
    for (const char* datei : {"konten16.ico", "KONTEN32.ICO"}) {
        // The edge length follows the file name: 16 pixels if it contains "16", otherwise 32.
        QImage bild(QString::fromUtf8(datei).contains(u"16") ? 16 : 32, QString::fromUtf8(datei).contains(u"16") ? 16 : 32, QImage::Format_ARGB32);
        bild.fill(Qt::red);
        ASSERT_TRUE(bild.save(Programm().Grafikverzeichnis + u(datei), "ICO"));
    }
    h->ToolbarGrundeinstellung(false);
    EXPECT_TRUE(h->Werkzeugaktion(u("mtbHauptleiste"), u("StammdatenKonten"))->property("Bilddatei").toString().endsWith(u("konten16.ico")));
    EXPECT_TRUE(h->Werkzeugaktion(u("Stammdaten"), u("StammdatenKonten"))->property("Bilddatei").toString().endsWith(u("KONTEN32.ICO")));
    EXPECT_EQ(h->Werkzeugaktion(u("mi?"), u("Direkthilfe"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    Testskript s;
    // Each command has to store its option and redraw the bar at once. The pointer t is used again
    // afterwards, so the tool bar itself must survive the change.
    h->Befehl(u("mpTextunten"));
    h->Befehl(u("mpgross"));
    EXPECT_EQ(Optionen().IconHauptToolbarTextanzeige, 4);
    EXPECT_EQ(t->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(t->iconSize(), QSize(32, 32));
    EXPECT_TRUE(h->Werkzeugaktion(u("mpAnpassenText"), u("mpTextunten"))->isChecked());
    EXPECT_FALSE(h->Werkzeugaktion(u("mpAnpassenText"), u("mpTextaus"))->isChecked());
    // With large pictures the tool bar changes over to the user's 32-pixel file, which until now
    // only the menu entry used.
    EXPECT_TRUE(h->Werkzeugaktion(u("mtbHauptleiste"), u("StammdatenKonten"))->property("Bilddatei").toString().endsWith(u("KONTEN32.ICO")));
}

TEST_F(Hauptfensterumgebung, StatusPanelsShowTheClientAsWideAsTheirTexts)
{
    MDIForm1* h = Laden();
    OffenerMandant().AktuellerMandant = 7;
    OffenerMandant().AktuellesBuchungsjahr = 2024;
    OffenerMandant().AktuelleHauptwährung = u("EUR");
    OffenerMandant().MandantDateiname = u("QZBU007.MDB");
    // The name comes with two blanks in front and one behind, yet the panel shows one on each
    // side. So the text is trimmed before the panel adds its own margin.
    h->StatuszeileAktualisieren(true, u("  Muster GmbH "));
    const QFontMetrics maß(h->statusBar()->font());
    struct Fall { const char* panel; const char* text; };
    for (const Fall& f : {Fall{"AktiverMandant", "  7  "}, Fall{"Buchungsjahr", "  2024  "}, Fall{"Hauptwährung", " EUR "},
                          Fall{"MandantSuchname", " Muster GmbH "}}) {
        Statusfeld* p = h->Statuspanel(u(f.panel));
        EXPECT_EQ(p->text(), u(f.text)) << f.panel;
        // The panel is as wide as its text in the status bar's font plus the frame on both sides:
        // a text of 40 pixels in a frame of 1 gives 42. Blanks count as text, so they serve as the
        // margin.
        EXPECT_EQ(p->width(), maß.horizontalAdvance(u(f.text)) + 2 * p->frameWidth()) << f.panel;
    }
    EXPECT_TRUE(h->Statuspanel(u("AktiverMandant"))->toolTip().endsWith(u(" Datenbank: ") + Programm().Datenverzeichnis + u("QZBU007.MDB")));
    EXPECT_FALSE(h->Werkzeugaktion(u("Optionen"), u("OptionenEuroassistent"))->isVisible());

    // With false the panels are emptied even though a name is passed, and the tool tip returns to
    // its general text without the database path.
    h->StatuszeileAktualisieren(false, u("Muster GmbH"));
    for (const char* p : {"AktiverMandant", "Buchungsjahr", "Hauptwährung", "MandantSuchname"})
        EXPECT_TRUE(h->Statuspanel(u(p))->text().isEmpty()) << p;
    EXPECT_EQ(h->Statuspanel(u("AktiverMandant"))->toolTip(), u("Aktiver Mandant (Wechsel per Mausklick)"));
}

// A help text longer than the room beside the panels is cut at the panels, not drawn under them,
// and never makes the window wider.
TEST_F(Hauptfensterumgebung, LongStatusHelpStaysBesideThePanels)
{
    MDIForm1* h = Laden();
    OffenerMandant().AktuellerMandant = 7;
    OffenerMandant().AktuellesBuchungsjahr = 2024;
    OffenerMandant().AktuelleHauptwährung = u("EUR");
    h->StatuszeileAktualisieren(true, u("  Muster GmbH "));
    h->resize(760, 500);
    QApplication::processEvents();   // the activation of the window says "Bereit"
    const QString lang = u("Buchungen in Maskenform bearbeiten: Belegdatum, Belegnummer, Konto und Gegenkonto, "
                           "Betrag, Steuerschlüssel und Buchungstext eingeben und mit der Eingabetaste buchen");
    h->Hilfe(lang);
    QApplication::processEvents();
    // A label normally asks for room for its whole text and could push the window wider; the width
    // set above must hold.
    EXPECT_EQ(h->width(), 760);
    EXPECT_EQ(h->Hilfe(), lang) << "the whole text is kept";
    Statusfeld* hilfe = h->Statuspanel(u("Hilfstext"));
    ASSERT_NE(hilfe, nullptr);
    // Looks for the left edge of the leftmost visible panel. The search starts at the full width
    // of the bar, so hidden panels do not count: visible ones at 500 and 620 give 500.
    int links = h->statusBar()->width();
    for (const char* p : {"AktiverMandant", "Buchungsjahr", "Hauptwährung", "MandantSuchname", "Datum"})
        if (Statusfeld* f = h->Statuspanel(u(p)); f && f->isVisible())
            links = std::min(links, f->x());
    EXPECT_LE(hilfe->geometry().right(), links) << "the help ends before the first panel";
    EXPECT_EQ(hilfe->toolTip(), lang) << "a cut help text is whole in its tip";
    testutil::Bildschirmfoto(h, u("MDIForm1_LangeHilfe"));
}

// At 960 pixels, with large pictures and the captions under them, every tool of the tool bar is on
// it, "Ende" too, none behind the bar's "»".
TEST_F(Hauptfensterumgebung, EveryToolFitsTheToolBarAt960Pixels)
{
    Optionen().IconHauptToolbarKlein = false;
    Optionen().IconHauptToolbarTextanzeige = 4;
    MDIForm1* h = Laden();
    h->resize(960, 600);
    QApplication::processEvents();
    QToolBar* t = h->Symbolleiste(u("mtbHauptleiste"));
    ASSERT_NE(t, nullptr);
    // Holds the right edge of the tool that reaches furthest. Separators and hidden actions are
    // left out, since they need no button. A tool pushed behind the bar's extension button has an
    // invisible widget and fails inside the loop.
    int rechts = 0;
    for (QAction* a : t->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        QWidget* knopf = t->widgetForAction(a);
        ASSERT_NE(knopf, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(knopf->isVisible()) << a->objectName().toStdString();
        rechts = std::max(rechts, knopf->geometry().right());
    }
    EXPECT_LE(rechts, t->width());
    testutil::Bildschirmfoto(h, u("MDIForm1_960"));
}

TEST_F(Hauptfensterumgebung, MenuModesEnableExactlyTheirEntries)
{
    MDIForm1* h = Laden();
    // The window pointer is captured by reference, so the same helper works on the new window
    // after the restart below. A missing tool is reported by EXPECT_NE and then returned as
    // disabled; otherwise a misspelt name would pass where EXPECT_FALSE is used.
    auto an = [&h](const char* band, const char* name) {
        QAction* a = h->Werkzeugaktion(u(band), u(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    };
    Optionen().HauptMenuForm = 1;
    // Changing the option alone does not touch the menus that are already built; this call applies
    // the mode to them.
    h->MenüEinstellen();
    EXPECT_TRUE(an("Buchen", "BuchenBearbeiten"));
    EXPECT_TRUE(an("Buchen", "BuchenTabelle"));
    EXPECT_FALSE(an("Buchen", "BuchenBuchungsjahr"));
    EXPECT_FALSE(an("Import", "ImportQZ-Buch"));
    for (const char* n : {"AuswertenJournal", "AuswertenEGListen", "AuswertenKontoblatt", "AuswertenUStVA"})
        EXPECT_TRUE(an("Auswerten", n)) << n;
    // "GWGListe" is absent from the designed layout and comes in when the layout is completed. It
    // has to follow the mode like the others.
    for (const char* n : {"AuswertenKontenplan", "AuswertenGuV", "AuswertenBWA", "GWGListe"})
        EXPECT_FALSE(an("Auswerten", n)) << n;
    EXPECT_TRUE(an("Stammdaten", "StammdatenMandanten-Wechsel"));
    EXPECT_FALSE(an("Stammdaten", "StammdatenKonten"));
    EXPECT_TRUE(an("Optionen", "OptionenDatensicherung"));
    EXPECT_FALSE(an("Optionen", "OptionenDatenlaufwerk"));
    // The year panel in the status bar is locked along with the menu entry "BuchenBuchungsjahr",
    // so the mode cannot be bypassed there.
    EXPECT_FALSE(h->Statuspanel(u("Buchungsjahr"))->isEnabled());

    Optionen().HauptMenuForm = 2;
    h->MenüEinstellen();
    // Mode 1 had disabled this entry. Going to mode 2 in the same window must enable it again, not
    // just switch further entries off.
    EXPECT_TRUE(an("Buchen", "BuchenBuchungsjahr"));
    EXPECT_TRUE(an("Import", "ImportKontoauszug"));
    for (const char* n : {"StammdatenKonten", "StammdatenVorlagen", "StammdatenKostenstellen", "StammdatenUStKürzel",
                          "StammdatenAnlagegüter", "StammdatenMandantenAllgemein", "StammdatenGliederungstexte",
                          "StammdatenKonten-Budget"})
        EXPECT_TRUE(an("Stammdaten", n)) << n;
    for (const char* n : {"GWGBearbeiten", "KostenstellenBudget", "StammdatenMandantNeu", "StammdatenReparatur"})
        EXPECT_FALSE(an("Stammdaten", n)) << n;
    EXPECT_TRUE(an("Auswerten", "AuswertenKontenplan"));
    EXPECT_FALSE(an("Auswerten", "AuswertenGuV"));

    // The mode holds from the start, also when no layout is loaded.
    Beenden();
    Zurücksetzen();
    StandardverzeichnisseSetzen();
    // Set before Laden(), and MenüEinstellen() is not called here, so the mode must be applied
    // during loading itself.
    Optionen().HauptMenuForm = 1;
    Programm().OhneMenülayout = true;
    h = Laden();
    EXPECT_FALSE(an("Auswerten", "AuswertenGuV"));
}

TEST_F(Hauptfensterumgebung, SettingsResetKeepsCirclesLocksAndVatKeys)
{
    // An ASSERT inside a helper ends only the helper. The wrapper also ends this test, which would
    // be meaningless without an open client.
    ASSERT_NO_FATAL_FAILURE(MandantGeöffnetVorgeben(1));
    // The first three keys must survive the reset and the last three must be empty after it.
    // "BelegKreislauf2024" and "BelegKreisKopierAktion2024" share their beginning, so a rule that
    // keeps everything starting with "BelegKreis" would keep too much.
    for (const char* k : {"BelegKreislauf2024", "MonatSperre2024", "UStVAErinnerung", "VGStatus2:", "FormZustandA01",
                          "BelegKreisKopierAktion2024"})
        ASSERT_TRUE(EinstellungSchreiben(u(k), u("1")));
    MDIForm1* h = Laden();
    {
        Testskript s({vbYes});
        // No options password is set: the question comes at once.
        EinstellungSchreiben(u("VGStatus2:"), QString());
        h->Befehl(u("ReparaturGrundwerte"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, u("Grundwerte einstellen"));
    }
    // The client stays open through the reset; the settings read below are still those of client
    // 1.
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    for (const char* k : {"BelegKreislauf2024", "MonatSperre2024", "UStVAErinnerung"})
        EXPECT_EQ(EinstellungLesen(u(k)), u("1")) << k;
    for (const char* k : {"VGStatus2:", "FormZustandA01", "BelegKreisKopierAktion2024"})
        EXPECT_EQ(EinstellungLesen(u(k)), QString()) << k;
}

TEST_F(Hauptfensterumgebung, FontSizesAndTextChangeOfTheOnlyToolBar)
{
    // A half goes to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Other values go to
    // the nearest whole number, 9.4 to 9.
    EXPECT_EQ(SchriftgrößeGerundet(10.5), 10);
    EXPECT_EQ(SchriftgrößeGerundet(11.5), 12);
    EXPECT_EQ(SchriftgrößeGerundet(9.4), 9);

    MDIForm1* h = Laden();
    Programm().Programmschrift = Schriftangabe{u("DejaVu Sans"), 10.5, true};
    int angeboten = 0;
    // Stands in for the font dialog. It notes the size it is offered, 10 for the stored 10.5, puts
    // in a new name and size, and returns true as if the user had confirmed.
    SchriftwahlSkriptSetzen([&angeboten](QString& name, int& größe) {
        angeboten = größe;
        name = u("DejaVu Serif");
        größe = 14;
        return true;
    });
    h->Befehl(u("Schriftart"));
    // The script refers to a local variable of this test, so it has to be removed before that
    // variable goes out of scope.
    SchriftwahlSkriptSetzen({});
    EXPECT_EQ(angeboten, 10);
    EXPECT_EQ(Programm().Programmschrift.Name, u("DejaVu Serif"));
    EXPECT_EQ(Programm().Programmschrift.Groesse, 14);
    // The dialog hands back a name and a size only; the bold setting made before must be kept.
    EXPECT_TRUE(Programm().Programmschrift.Fett);

    // One ordinary tool bar: its text dialog opens without a popup. A caption typed there stays
    // when the menus are built again and at the next start.
    const QString werkzeug = u("BuchenBearbeiten");
    ASSERT_NE(h->Werkzeugaktion(u("mtbHauptleiste"), werkzeug), nullptr);
    bool gezeigt = false;
    // The timer has to be set before the command, because the dialog is modal and Befehl() does
    // not return until it is closed. The function then runs in the dialog's own event loop. An
    // ASSERT in it leaves only the function, so the flag is checked again after the command.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TexteSymbolleiste*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        gezeigt = true;
        const QList<QListWidgetItem*> treffer = d->List1->findItems(werkzeug, Qt::MatchExactly);
        ASSERT_EQ(treffer.size(), 1);
        d->List1->setCurrentItem(treffer.first());
        // The first field becomes the tool's caption and the second its tool tip, as the checks
        // after the rebuild show.
        d->MskInp[0]->setText(u("Erfassen"));
        d->MskInp[1]->setText(u("Buchungen erfassen"));
        testutil::Bildschirmfoto(d, u("TexteSymbolleiste"));
        d->Command1->click();
    });
    TestPopupskript p;
    Testskript s;
    h->Befehl(u("mTextanpassen"));
    ASSERT_TRUE(gezeigt);
    EXPECT_TRUE(p.gezeigt().empty());
    EXPECT_TRUE(s.gezeigt().empty());
    // Rebuilding takes the texts from the layout, so a caption written to the action alone would
    // be lost here. That is also why the actions are looked up afresh below.
    h->MenüsAufbauen();
    EXPECT_EQ(h->Werkzeugaktion(u("mtbHauptleiste"), werkzeug)->text(), u("Erfassen"));
    EXPECT_EQ(h->Werkzeugaktion(u("mtbHauptleiste"), werkzeug)->toolTip(), u("Buchungen erfassen"));

    Beenden();
    MDIForm1* neu = Laden();
    EXPECT_EQ(neu->Werkzeugaktion(u("mtbHauptleiste"), werkzeug)->text(), u("Erfassen"));
    EXPECT_EQ(neu->Werkzeugaktion(u("mtbHauptleiste"), werkzeug)->toolTip(), u("Buchungen erfassen"));
}

TEST_F(Hauptfensterumgebung, AboutBoxTextsAndPicture)
{
    const QString text = InfoText(27);
    EXPECT_TRUE(text.startsWith(u("QZ-Buch Version: 36  Release: 2\n")));
    EXPECT_TRUE(text.endsWith(u("\nReport-/Druckmodul Version 27")));
    // Three cases are told apart: a positive number is shown as it is, -1 means not yet
    // determined, and 0 means it cannot be determined and printing is impossible.
    EXPECT_TRUE(InfoText(-1).endsWith(u("Report-/Druckmodul Version \nnoch nicht festgestellt.")));
    EXPECT_TRUE(InfoText(0).endsWith(u("Report-/Druckmodul Version \nnicht feststellbar, Druckausgaben nicht möglich.\n"
                                       "Bitte die Installation prüfen/wiederholen.")));
    Programm().DruckmodulVersion = 0;
    about box;
    box.WeiterZeigen(true);
    // isVisible() is true only when the enclosing window is shown, so the box must be on screen
    // before the button can be checked.
    box.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.Label1->text(), InfoText(0));
    EXPECT_TRUE(box.Command1->isVisible());
    EXPECT_FALSE(testutil::Bildschirmfoto(&box, u("about")).isEmpty());
}

TEST_F(Hauptfensterumgebung, LoadingGivesTheReportJobTheLineSpacingOfTheOption)
{
    for (const bool genau : {true, false}) {
        SCOPED_TRACE(genau);
        auto job = std::make_unique<Reportaufzeichnung>();
        // The job's ownership passes to DruckjobSetzen() two lines down. The plain pointer keeps
        // it readable until the job is taken away at the end of the pass.
        Reportaufzeichnung* aufzeichnung = job.get();
        // Starts the job with the opposite of what is expected: 0 where the option asks for 1, and
        // 1 where it asks for 0. Loading must really write the value, or the check fails.
        aufzeichnung->Joboptionen[Reportoption::GenauerZeilenabstand] = genau ? 0 : 1;
        DruckjobSetzen(std::move(job));
        Optionen().ZeilenAbstandGenauer = genau;
        Laden();
        EXPECT_EQ(aufzeichnung->GetOption(Reportoption::GenauerZeilenabstand), genau ? 1 : 0);
        Beenden();
        DruckjobSetzen(nullptr);
    }
}

TEST_F(Hauptfensterumgebung, CustomiseDialogIsLockedWithoutTheRightAndHasAPicture)
{
    MDIForm1* h = Laden();
    {
        // The second argument is the lock: false leaves the dialog open for changes, true further
        // down disables its controls except the one for closing.
        Anpassen offen(h->Layout(), false, h);
        offen.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(offen.Neu->isEnabled());
        EXPECT_GT(offen.Befehle->count(), 0);
        EXPECT_FALSE(testutil::Bildschirmfoto(&offen, u("Anpassen")).isEmpty());
        offen.Register->setCurrentIndex(1);
        // Lets Qt lay out and paint the newly chosen page before its picture is taken.
        QCoreApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(&offen, u("Anpassen_Befehle")).isEmpty());
        offen.Register->setCurrentIndex(2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(&offen, u("Anpassen_Optionen")).isEmpty());
    }
    Anpassen zu(h->Layout(), true, h);
    EXPECT_FALSE(zu.Neu->isEnabled());
    EXPECT_FALSE(zu.Hinzufügen->isEnabled());
    EXPECT_FALSE(zu.ZuletztVerwendete->isEnabled());
    EXPECT_TRUE(zu.Schließen->isEnabled());
}

TEST_F(Hauptfensterumgebung, PersonalisedMenusShowUsedCommandsAndOnRequestAll)
{
    MDIForm1* h = Laden();
    h->Layout().VollständigNachVerzögerung = false;
    // Two recorded uses make this command count as used. "BuchenTabelle" has no entry here and
    // serves as the unused one.
    h->Nutzung()[u("BuchenBearbeiten")] = 2;
    {
        Testskript s;
        h->Befehl(u("OptionenMenupersonalisiert"));
    }
    EXPECT_EQ(h->Layout().PersonalisierteMenüs, 1);
    EXPECT_TRUE(h->Werkzeugaktion(u("Optionen"), u("OptionenMenupersonalisiert"))->isChecked());
    QMenu* m = h->Bandmenü(u("Buchen"));
    ASSERT_NE(m, nullptr);
    auto sichtbar = [h](const char* name) { return h->Werkzeugaktion(u("Buchen"), u(name))->isVisible(); };
    // Finds the entry for showing all commands by its property, not its caption, and gives nullptr
    // if the menu has none. It searches anew at each call, because the entry comes and goes with
    // the state of the menu.
    auto erweiterung = [m]() -> QAction* {
        for (QAction* a : m->actions())
            if (a->property("Erweitern").toBool())
                return a;
        return nullptr;
    };
    // The menu decides what to show when it is about to open. Sending the signal by hand triggers
    // this without a real popup that would wait for input.
    Q_EMIT m->aboutToShow();
    EXPECT_TRUE(sichtbar("BuchenBearbeiten"));
    EXPECT_FALSE(sichtbar("BuchenTabelle"));
    EXPECT_TRUE(sichtbar("BuchenImport"));   // opens a menu of its own
    QAction* mehr = erweiterung();
    ASSERT_NE(mehr, nullptr);
    EXPECT_EQ(mehr->text(), u("Alle Befehle anzeigen"));
    // Pointing at the entry is enough, no click is needed. The entry leaves the menu as it
    // expands, so the pointer is not used after this line.
    Q_EMIT mehr->hovered();
    EXPECT_TRUE(sichtbar("BuchenTabelle"));
    EXPECT_EQ(erweiterung(), nullptr);

    // Switched off again, every entry shows.
    {
        Testskript s;
        h->Befehl(u("OptionenMenupersonalisiert"));
    }
    EXPECT_EQ(h->Layout().PersonalisierteMenüs, 0);
    Q_EMIT m->aboutToShow();
    EXPECT_TRUE(sichtbar("BuchenTabelle"));
    EXPECT_TRUE(sichtbar("BuchenStapelbearbeitung"));
    EXPECT_EQ(erweiterung(), nullptr);
}

namespace {

// The short-cut of the first tool called `name` in the bands.
QString KürzelVon(const Menülayout& l, const QString& name)
{
    for (const Band& b : l.Bänder)
        if (const Werkzeug* w = b.WerkzeugSuchen(name))
            return w->Tastenkürzel;
    // Tells a tool that is missing from a tool without a short-cut, which gives an empty text. The
    // checks for a removed key depend on this difference.
    return u("<fehlt>");
}

// Chooses the command `name` in the keyboard dialog's lists.
bool BefehlWählen(TastaturAnpassen& t, const QString& name)
{
    for (int k = 0; k < t.Kategorien->count(); ++k) {
        // Choosing a category decides which commands the second list shows, so that list is
        // counted and searched only after this line. On success both lists stay on the command
        // found, ready for the dialog's buttons.
        t.Kategorien->setCurrentRow(k);
        for (int i = 0; i < t.Befehle->count(); ++i)
            if (t.Befehle->item(i)->data(Qt::UserRole).toString() == name) {
                t.Befehle->setCurrentRow(i);
                return true;
            }
    }
    return false;
}

} // namespace

TEST_F(Hauptfensterumgebung, KeyboardDialogAssignsMovesRemovesAndResetsShortCuts)
{
    MDIForm1* h = Laden();
    Menülayout& l = h->Layout();
    ASSERT_EQ(KürzelVon(l, u("Benutzeranmeldung")), u("Ctrl+Shift+B"));
    // The dialog works on the window's own layout, so an assignment can be read from l straight
    // after the click, while the dialog is still open.
    TastaturAnpassen t(l, false, h);
    t.show();
    ASSERT_TRUE(BefehlWählen(t, u("Benutzeranmeldung")));
    ASSERT_EQ(t.Momentane->count(), 1);
    // The dialog shows the key in German, while the layout stores the form with "Ctrl" and
    // "Shift".
    EXPECT_EQ(t.Momentane->item(0)->text(), u("Strg+Umschalt+B"));

    // A new key for the user login.
    t.NeueTaste->setKeySequence(QKeySequence(u("Ctrl+Shift+K")));
    // Entering a key only tells who holds it at present; the layout changes when the button is
    // clicked.
    EXPECT_EQ(t.Zugewiesen->text(), u("Momentan nicht zugewiesen"));
    t.Zuweisen->click();
    EXPECT_EQ(KürzelVon(l, u("Benutzeranmeldung")), u("Ctrl+Shift+K"));
    EXPECT_TRUE(t.Geändert());

    // The same key for another command takes it from the login.
    ASSERT_TRUE(BefehlWählen(t, u("OptionenWebupdate")));
    t.NeueTaste->setKeySequence(QKeySequence(u("Ctrl+Shift+K")));
    EXPECT_TRUE(t.Zugewiesen->text().startsWith(u("Momentan zugewiesen an: Benutzeranmeldung")));
    t.Zuweisen->click();
    EXPECT_EQ(KürzelVon(l, u("OptionenWebupdate")), u("Ctrl+Shift+K"));
    // A short-cut belongs to one command at a time, so the previous holder ends up with none. The
    // tool itself is still there, otherwise "<fehlt>" would come back.
    EXPECT_EQ(KürzelVon(l, u("Benutzeranmeldung")), QString());
    for (QLineEdit* e : t.NeueTaste->findChildren<QLineEdit*>())
        EXPECT_EQ(e->placeholderText(), u("Tastenkombination drücken"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&t, u("TastaturAnpassen")).isEmpty());

    t.Entfernen->click();
    EXPECT_EQ(KürzelVon(l, u("OptionenWebupdate")), QString());

    {
        // The reset asks first. After No the login still has no key; after Yes it gets its
        // original one back, although its key had been taken by another command.
        Testskript nein({vbNo});
        t.AlleZurücksetzen->click();
    }
    EXPECT_EQ(KürzelVon(l, u("Benutzeranmeldung")), QString());
    {
        Testskript ja({vbYes});
        t.AlleZurücksetzen->click();
    }
    EXPECT_EQ(KürzelVon(l, u("Benutzeranmeldung")), u("Ctrl+Shift+B"));

    // The rebuilt menus carry the keys.
    TastenkürzelZuweisen(l, u("Benutzeranmeldung"), u("Ctrl+Shift+J"));
    // TastenkürzelZuweisen() writes to the layout; the menu's actions take the key over when they
    // are built again.
    h->MenüsAufbauen();
    EXPECT_EQ(h->Werkzeugaktion(u("mi?"), u("Benutzeranmeldung"))->shortcut(), QKeySequence(u("Ctrl+Shift+J")));

    TastaturAnpassen zu(l, true, h);
    // A free key is entered on purpose: without one, a disabled button would not prove that the
    // lock is the cause.
    zu.NeueTaste->setKeySequence(QKeySequence(u("Ctrl+Shift+L")));
    EXPECT_FALSE(zu.Zuweisen->isEnabled());
    EXPECT_FALSE(zu.AlleZurücksetzen->isEnabled());
}

TEST_F(Hauptfensterumgebung, SystemMenuOfAWorkWindowIsGermanAndOffersTheNextWindowOnlyWithASecond)
{
    MDIForm1* h = Laden();
    auto* erstes = new QWidget;
    erstes->setWindowTitle(u("Erstes"));
    QMdiSubWindow* s1 = h->Arbeitsfenster(erstes);
    QMenu* menü = s1->systemMenu();
    ASSERT_TRUE(menü);
    // The menu is brought up to date when it is about to open. With a single window the entry for
    // the next window must not be visible, so exactly these six remain, in this order.
    Q_EMIT menü->aboutToShow();
    QStringList sichtbar;
    for (QAction* a : menü->actions())
        if (a->isVisible() && !a->isSeparator())
            sichtbar << a->text();
    EXPECT_EQ(sichtbar, (QStringList{u("Wiederherstellen"), u("Verschieben"), u("Größe ändern"), u("Minimieren"),
                                     u("Maximieren"), u("Schließen")}));
    EXPECT_EQ(menü->actions().last()->shortcut(), QKeySequence(u("Ctrl+F4")));

    auto* zweites = new QWidget;
    zweites->setWindowTitle(u("Zweites"));
    h->Arbeitsfenster(zweites);
    Q_EMIT menü->aboutToShow();
    Q_EMIT menü->aboutToShow();   // opened twice: still one entry
    int nächste = 0;
    for (QAction* a : menü->actions())
        if (a->text() == u("Nächstes Fenster")) {
            ++nächste;
            EXPECT_EQ(a->shortcut(), QKeySequence(u("Ctrl+F6")));
        }
    EXPECT_EQ(nächste, 1);
    // Makes the first window active again, so that the step to the second one shows as a change.
    h->mdiArea()->setActiveSubWindow(s1);
    for (QAction* a : menü->actions())
        if (a->text() == u("Nächstes Fenster"))
            a->trigger();
    EXPECT_EQ(h->mdiArea()->activeSubWindow()->widget(), zweites);
    h->mdiArea()->closeAllSubWindows();
}
