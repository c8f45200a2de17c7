// The client dialog: presets of a new client, number and search-name matching, sorting kept in the
// settings, re-reading, change, creation and deletion through the client routines, and a deletion
// refused while another station holds the file.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Mandantenliste.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Testskript.h"
#include "reports/Druckparameter.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "shell/MandantWechselForm.h"
#include "ui/Fensterregister.h"
#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "Zeilenprobe.h"
#include "testutil.h"

namespace {

// The parenthesis makes this a function call and not the literal prefix of the same name. The
// bytes are read as UTF-8, so the umlauts in the expected texts compare correctly.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Types text as key presses with their characters (also letters beyond ASCII).
void tippen(QWidget* w, const QString& text)
{
    // sendEvent delivers at once, so the widget has handled one character before the next one is
    // sent; completion in the name field depends on that. Handlers get the character only as the
    // event's text, as the key code is Qt::Key_unknown.
    for (QChar c : text) {
        QKeyEvent drücken(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &drücken);
        QKeyEvent loslassen(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &loslassen);
    }
}

// Fixture of the dialog tests. The base class supplies the folder and the client files; this class
// adds cheap password hashing, a scripted password prompt that TearDown removes, and helpers to
// create and open clients and to read a grid column.
class Mandantendialog : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // The cost setting outlives a single test, so TearDown sets the standard cost again.
        PasswortHashAufwandMinimal();
    }

    void TearDown() override
    {
        // Goes first: a test's prompt script may hold a reference to a local of the test body,
        // which is gone by now, so no later step may call it.
        PasswortSkriptSetzen({});
        PasswortHashAufwandStandard();
        MandantUmgebung::TearDown();
        FensterregisterLeeren();
    }

    // Year 2024, EUR and two decimals are fixed here. A client created by the dialog itself gets
    // 2025 in these tests, so the year tells the two origins apart. The base method needs its
    // class name because this overload hides it.
    void Anlegen(int16_t nr, const char* name) { MandantUmgebung::Anlegen(nr, 2024, u8("EUR"), 2, u8(name)); }

    // Clients 3 "Maier", 7 "Müller" and 12 "Schulz"; 3 is open.
    void DreiMandanten()
    {
        // The list is read last, once all three files exist. A client created after that stays out
        // of the list until it is read again, which the F4 test uses.
        Anlegen(3, "Maier");
        Anlegen(7, "Müller");
        Anlegen(12, "Schulz");
        Öffnen(3);
        MandantenEinlesen();
    }

    void Öffnen(int16_t nr)
    {
        // A script without answers: opening a client must not show a box. The ASSERT leaves only
        // this helper, not the calling test; a caller that must stop wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        Testskript s;
        ASSERT_TRUE(MandantUmgebung::Öffnen(nr));
    }

    // Returns the column's texts from top to bottom as the grid shows them, so the result reveals
    // the sort order. Grid rows count from 0, while the rows of Mandantenliste count from 1.
    static QStringList Spalte(MandantWechselForm& f, int spalte)
    {
        QStringList l;
        for (long r = 0; r < f.TDBGrid1->ZeilenAnzahl(); ++r)
            l << f.TDBGrid1->CellValue(spalte, r).toString();
        return l;
    }
};

} // namespace

TEST_F(Mandantendialog, NewClientPresetsAndExistingNumber)
{
    DreiMandanten();
    MandantWechselForm f;
    // The mode is set before show, because title, presets and visible fields follow from it: 0
    // changes the client, 1 creates one, 2 deletes one.
    f.ActArt(1);
    f.show();
    EXPECT_EQ(f.windowTitle(), u8("Neuen Mandanten anlegen"));
    EXPECT_EQ(f.Command1[1]->text(), u8("Neu anlegen"));
    // The preset is the highest number in the list plus one: 3, 7 and 12 give 13. The gaps below
    // 12 are not filled.
    EXPECT_EQ(f.MandantNr->text(), u8("13"));
    EXPECT_EQ(f.Währung->text(), u8("EUR"));
    EXPECT_EQ(f.Nachkomma->text(), u8("2"));
    EXPECT_EQ(f.Suchname->text(), u8("Neuer Mandant"));
    EXPECT_TRUE(f.Währung->isVisible());
    EXPECT_TRUE(f.Command1[1]->isEnabled());
    EXPECT_EQ(f.TDBGrid1->Caption(), u8("3 Vorhandene Mandanten  in: ") + dir.path());
    // The grid shows its caption itself; no label repeats it.
    for (QLabel* l : f.findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && l->text().contains(u8("Vorhandene Mandanten"))) << l->objectName().toStdString();
    // The new number matches no client: no row looks chosen.
    EXPECT_TRUE(HervorgehobeneZeilen(*f.TDBGrid1).empty());
    testutil::Bildschirmfoto(&f, u8("MandantWechselForm_Neu"));

    // An existing number selects its row and disables the button; the action refuses it.
    f.MandantNr->setText(u8("7"));
    // Treffer counts rows from 1 and gives 0 for no match, while the highlighted rows count from
    // 0. Client 7 is the second of 3, 7, 12, hence Treffer 2 but row 1.
    EXPECT_EQ(f.Treffer(), 2);
    EXPECT_EQ(HervorgehobeneZeilen(*f.TDBGrid1), std::vector<long>{1});
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    {
        Testskript s({vbOK});
        // Called directly, since a click on the disabled button would do nothing. This shows that
        // the action checks the number itself and doesn't rely on the button's state.
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Die Mandanten-Nummer existiert bereits!\r\rBitte eine nicht vorhandene Nummer angeben"));
        EXPECT_EQ(s.gezeigt()[0].titel, u8("Neuen Mandanten anlegen"));
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbExclamation);
    }
    EXPECT_TRUE(f.isVisible());
    f.MandantNr->setText(u8("20"));
    EXPECT_TRUE(f.Command1[1]->isEnabled());

    // Creating: empty currency and search name take their defaults; the new client is opened.
    f.Währung->clear();
    f.Suchname->clear();
    {
        Testskript s({vbOK});
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Der neue Mandant wurde erfolgreich angelegt!\r\rDieser wird anschließend aktiviert und\r"
                                          "die allgemeinen Mandanten-Angaben können gemacht werden."));
    }
    EXPECT_FALSE(f.isVisible());
    // The success box announces the activation, and the action has carried it out by the time it
    // returns: client 20 is the open one and the dialog is hidden.
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 20);
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, u8("EUR"));
    const Mandantenliste& l = Programm().MandantenListe;
    // The program's list has been brought up to date as well, without F4. Number 20 is the
    // highest, so it stands in the fourth and last row.
    ASSERT_EQ(l.Zeilen(), 4);
    EXPECT_EQ(l.Zeile(4).MandantNr, 20);
    EXPECT_EQ(l.Zeile(4).Suchname, u8("Neuer Mandant"));
    EXPECT_EQ(l.Zeile(4).Buchungsjahr, 2025);
}

TEST_F(Mandantendialog, PresetBeyondTheHighestNumberTakesTheLowestFree)
{
    Anlegen(0, "Null");
    Anlegen(9999, "Letzter");
    Öffnen(0);
    MandantenEinlesen();
    MandantWechselForm f;
    f.ActArt(1);
    f.show();
    // The highest number plus one would be 10000, beyond the limit of 9999, so the search starts
    // from the bottom: 0 is taken, 1 is free.
    EXPECT_EQ(f.MandantNr->text(), u8("1"));
    EXPECT_TRUE(f.Command1[1]->isEnabled());
}

TEST_F(Mandantendialog, AllNumbersTakenPresetsNoneAndSaysSo)
{
    Anlegen(0, "Null");
    Öffnen(0);
    // A reference to the program's own list: the assignment below empties that list, and the rows
    // added afterwards are what the dialog sees. Filling it in memory avoids creating 10000 files.
    Mandantenliste& l = Programm().MandantenListe;
    l = Mandantenliste{};
    for (int nr = 0; nr <= 9999; ++nr) {
        // A fresh list already has its row 1, so number 0 goes there and only the other 9999
        // numbers append a row. Appending for 0 too would give 10001 rows and leave an unfilled
        // one at the top.
        MandantenlistenZeile& z = nr == 0 ? l.Zeile(1) : l.ZeileAnfügen();
        z.MandantNr = nr;
        z.Suchname = QStringLiteral("Mandant %1").arg(nr);
    }
    // Marks the hand-made list as current. The folder holds only client 0, so reading it again
    // would replace the full list and leave free numbers.
    Programm().MandantenListeVeraltet = false;
    MandantWechselForm f;
    f.ActArt(1);
    {
        Testskript s({vbOK});
        f.show();
        // The box comes once the dialog is shown, never inside its show.
        EXPECT_TRUE(s.gezeigt().empty());
        // Waiting runs the event loop, which lets the postponed box appear. The script must still
        // be alive then, so the wait stays inside its block. The 60 seconds are only an upper
        // limit; the wait ends with the first box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s.gezeigt().empty(); }, 60000));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Es sind bereits alle Mandanten-Nummern von 0 bis 9999 vergeben!\r\r"
                                          "Ein neuer Mandant kann erst angelegt werden, wenn ein vorhandener gelöscht wurde."));
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbExclamation);
    }
    EXPECT_TRUE(f.MandantNr->text().isEmpty());
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    {
        Testskript s;   // the action creates nothing and asks nothing
        f.Aktion();
    }
    EXPECT_EQ(l.Zeilen(), 10000);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Mandantendialog, GridHeadingsAndStatusLineFollowThePanelsFont)
{
    DreiMandanten();
    // Set before the dialog is built, so that its panel starts with this font.
    Programm().Programmschrift = {u8("DejaVu Sans"), 11};
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    EXPECT_EQ(f.ElasticOne1->font().pointSizeF(), 11) << "the work-window font";
    // A font the panel takes later reaches the grid, its headings and the status line at the next resize.
    QFont größer = f.ElasticOne1->font();
    größer.setPointSizeF(13);
    f.ElasticOne1->setFont(größer);
    // The resize is what carries the new font on; setFont on the panel alone is not expected to
    // reach the grid.
    f.resize(f.width() + 120, f.height() + 80);
    EXPECT_EQ(f.TDBGrid1->font(), größer);
    EXPECT_EQ(f.Statusbar->font(), größer);
    const QList<QHeaderView*> köpfe = f.TDBGrid1->findChildren<QHeaderView*>();
    ASSERT_FALSE(köpfe.isEmpty());
    for (QHeaderView* kopf : köpfe)
        EXPECT_EQ(kopf->font(), größer);
    // Every heading shows whole ("Buchungsjahr" too), with room for the sort arrow, in either font.
    for (const QFont& schrift : {QFont(u8("DejaVu Sans"), 11), größer}) {
        f.ElasticOne1->setFont(schrift);
        // One pixel is enough, but the size has to change: a resize to the present size causes no
        // resize event, and the font would stay where it is.
        f.resize(f.width() + 1, f.height());
        QHeaderView* kopf = f.TDBGrid1->horizontalHeader();
        QFont fett = kopf->font();
        fett.setBold(true);
        for (int i = 0; i < f.TDBGrid1->SpaltenAnzahl(); ++i) {
            const QString text = f.TDBGrid1->Columns(i).Caption;
            // The width is measured in bold, so a heading drawn bold fits too. A caption 100
            // pixels wide in bold needs a section of at least 124 pixels.
            EXPECT_GE(kopf->sectionSize(i), QFontMetrics(fett).horizontalAdvance(text) + 24) << text.toStdString() << " " << schrift.pointSize();
        }
    }
}

TEST_F(Mandantendialog, SearchNameCompletesAndWritesTheNumber)
{
    DreiMandanten();
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    // A child widget gets the keyboard focus only while its window is the active one, so this
    // comes before setFocus.
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.MandantNr->text(), u8("3"));
    EXPECT_EQ(f.Treffer(), 1);
    f.Suchname->setFocus();
    // The single letter finds the first name beginning with it, regardless of case, and the field
    // takes over the spelling of the list: "m" becomes "Maier".
    tippen(f.Suchname, u8("m"));
    EXPECT_EQ(f.Suchname->text(), u8("Maier"));
    // The typed letter replaces the completed part behind the "M", which leaves "Mü". That matches
    // "Müller", and the added "ller" is selected so that the next key overwrites it again. The
    // number field follows to 7.
    tippen(f.Suchname, u8("ü"));
    EXPECT_EQ(f.Suchname->text(), u8("Müller"));
    EXPECT_EQ(f.Suchname->selectedText(), u8("ller"));
    EXPECT_EQ(f.MandantNr->text(), u8("7"));
    EXPECT_EQ(f.Treffer(), 2);
    EXPECT_TRUE(f.Command1[1]->isEnabled());
    // A character that matches no name is entered normally; completion stays off.
    tippen(f.Suchname, u8("x"));
    // The "x" has replaced the selected "ller". Without a match the button is disabled, so a
    // half-typed name can't open a client.
    EXPECT_EQ(f.Suchname->text(), u8("Müx"));
    EXPECT_EQ(f.Treffer(), 0);
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    QTest::keyClick(f.Suchname, Qt::Key_Backspace);
    // "Mü" would match "Müller" again, yet nothing is completed. Otherwise each Backspace would
    // bring back the letters just removed.
    EXPECT_EQ(f.Suchname->text(), u8("Mü"));
    EXPECT_EQ(f.Treffer(), 0) << "completion stays off until the field is emptied";

    // Changing: the typed client is opened and the dialog closes.
    f.MandantNr->setFocus();
    // The number finds its client although completion in the name field is still switched off.
    f.MandantNr->setText(u8("12"));
    EXPECT_TRUE(f.Command1[1]->isEnabled());
    {
        Testskript s;
        f.Command1[1]->click();
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 12);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Mandantendialog, SortSurvivesReopeningAndF4ReReads)
{
    DreiMandanten();
    {
        // The first dialog has its own block, so it is destroyed before the settings are read and
        // the second one is built. The second dialog can know the sort only from the settings.
        MandantWechselForm f;
        f.ActArt(0);
        f.show();
        EXPECT_EQ(Spalte(f, 0), (QStringList{u8("3"), u8("7"), u8("12")}));
        // The dialog starts sorted by column 0 ascending. A click on another column starts with
        // ascending, and a further click on the same column reverses the direction.
        emit f.TDBGrid1->HeadClick(1);
        EXPECT_EQ(f.SortSpalte(), 1);
        EXPECT_EQ(f.SortRichtung(), u8("ASC"));
        EXPECT_EQ(f.TDBGrid1->Columns(1).HeadingStyle, u8("Aufsteigend"));
        emit f.TDBGrid1->HeadClick(1);
        EXPECT_EQ(f.SortRichtung(), u8("DESC"));
        EXPECT_EQ(f.TDBGrid1->Columns(1).HeadingStyle, u8("Absteigend"));
        EXPECT_EQ(f.TDBGrid1->Columns(0).HeadingStyle, u8("Heading"));
        EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Müller"), u8("Maier")}));
        // The number field still holds 3. Maier is last in the descending order, so the match
        // moves from row 1 to row 3 with its client.
        EXPECT_EQ(f.Treffer(), 3) << "the typed number keeps its row";
    }
    // The column is stored as its number counted from 0, so "1" is the search name.
    EXPECT_EQ(IniLesen({}, u8("MandantWechselForm"), u8("SortFeld"), {}), u8("1"));
    EXPECT_EQ(IniLesen({}, u8("MandantWechselForm"), u8("SortRichtung"), {}), u8("DESC"));

    // Creates only the file, as another station would. The program's list isn't read again, so the
    // next dialog still shows three clients until F4.
    Anlegen(5, "Neu von anderswo");
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    EXPECT_EQ(f.SortSpalte(), 1);
    EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Müller"), u8("Maier")})) << "the list as read before";
    QTest::keyClick(&f, Qt::Key_F4);
    // The new client is sorted in and not appended: S, N, M in descending order. Reading again
    // keeps column and direction.
    EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Neu von anderswo"), u8("Müller"), u8("Maier")}));
    EXPECT_EQ(f.TDBGrid1->Caption(), u8("Neu eingelesen: 4 Vorhandene Mandanten  in: ") + dir.path());
}

// A re-sort by a click on a heading, or a re-read (F4), keeps the typed client: the number field
// keeps its number and that client's row stays current, also when the grid takes the focus.
TEST_F(Mandantendialog, ReSortAndReReadKeepTheTypedClient)
{
    DreiMandanten();
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 60000));
    f.MandantNr->setFocus();
    // The field holds the 3 of the open client. With everything selected the typed digits replace
    // it; otherwise they would be added to it.
    f.MandantNr->selectAll();
    tippen(f.MandantNr, u8("12"));
    ASSERT_EQ(f.MandantNr->text(), u8("12"));
    // Takes the grid's current row at the moment of the call, so it can be asked again after each
    // sort. Column 1 is the search name.
    const auto aktuellerName = [&] { return f.TDBGrid1->CellValue(1, f.TDBGrid1->Row()).toString(); };
    ASSERT_EQ(aktuellerName(), u8("Schulz"));
    QHeaderView* kopf = f.TDBGrid1->horizontalHeader();
    for (const char* richtung : {"ASC", "DESC"}) {
        // A real mouse click and not the emitted signal, because the effect of a click on the
        // focus is part of what is tested. The point lies 10 pixels inside the section, away from
        // the border where a drag would change the column width.
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(1) + 10, kopf->height() - 6));
        QApplication::processEvents();
        ASSERT_EQ(f.SortRichtung(), u8(richtung));
        EXPECT_EQ(f.MandantNr->text(), u8("12")) << richtung;
        EXPECT_EQ(aktuellerName(), u8("Schulz")) << richtung;
    }
    EXPECT_EQ(f.Treffer(), 1) << "Schulz first by name descending";
    testutil::Bildschirmfoto(&f, u8("MandantWechselForm_Sortiert"));
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(f.MandantNr->text(), u8("12"));
    EXPECT_EQ(aktuellerName(), u8("Schulz"));
    EXPECT_EQ(HervorgehobeneZeilen(*f.TDBGrid1), std::vector<long>{0});
    // The grid has the focus now and leads: the next row's client goes into the number field.
    ASSERT_TRUE(f.TDBGrid1->hasFocus());
    // In descending order the rows are Schulz, Müller, Maier. Down moves from row 0 to row 1, so
    // 12 in the number field gives way to 7.
    QTest::keyClick(f.TDBGrid1, Qt::Key_Down);
    EXPECT_EQ(f.MandantNr->text(), u8("7"));
    EXPECT_EQ(aktuellerName(), u8("Müller"));
    EXPECT_EQ(HervorgehobeneZeilen(*f.TDBGrid1), std::vector<long>{1});
}

TEST_F(Mandantendialog, DeletionAsksThePasswordAndTheQuestion)
{
    DreiMandanten();
    // A password is stored in the client that is open, so 7 has to be opened for it. Afterwards 3
    // is opened again, because the active client can't be deleted.
    Öffnen(7);
    ASSERT_TRUE(PasswortSpeichern(1, u8("geh")));
    Öffnen(3);
    MandantWechselForm f;
    f.ActArt(2);
    f.show();
    EXPECT_EQ(f.windowTitle(), u8("Mandant löschen"));
    EXPECT_FALSE(f.Währung->isVisible());
    // The active client's row can be chosen, but not deleted.
    EXPECT_EQ(f.Treffer(), 1);
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    {
        Testskript s({vbOK});
        // As with the existing number above, the action is called past the disabled button and
        // must refuse by itself, here with one box and no password prompt.
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Der aktive Mandant kann nicht gelöscht werden!\r\r"
                                          "Sie müssen dazu zuerst per Mandanten-Wechsel einen anderen\r"
                                          "Mandanten aktivieren und können dann den gewünschten Mandanten löschen."));
    }
    f.MandantNr->setText(u8("7"));
    EXPECT_TRUE(f.Command1[1]->isEnabled());

    // "No" deletes nothing.
    QStringList gefragt;
    // Answers each prompt with "geh" and notes its text, so the size of the list is the number of
    // prompts so far. It stays in force until TearDown.
    PasswortSkriptSetzen([&gefragt](const QString& text) {
        gefragt << text;
        return PasswortAntwort{u8("geh"), 0};
    });
    {
        Testskript s({vbNo});
        f.Aktion();
    }
    // The password has been asked although the answer was No, so the prompt comes before the
    // question or at least doesn't depend on a Yes.
    EXPECT_EQ(gefragt.size(), 1);
    EXPECT_TRUE(QFile::exists(dir.file(u8("QZBU007.MDB"))));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);

    {
        // Answers are used in order: Yes for the question, OK for the message of success.
        Testskript s({vbYes, vbOK});
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Soll der Mandant 7 wirklich gelöscht werden?\r\r"
                                          "Die Datenbank wird dann komplett mit sämtlichen Daten dieses Mandanten gelöscht!\r\r"
                                          "Datenbank: ")
                                           + dir.path() + u8("QZBU007.MDB"));
        EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbYesNo);
        // The second button is No, so pressing Enter without reading deletes nothing.
        EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        EXPECT_EQ(s.gezeigt()[0].titel, u8("Mandant löschen"));
        EXPECT_EQ(s.gezeigt()[1].text, u8("Der Mandant 7 wurde erfolgreich gelöscht!"));
    }
    // One prompt per attempt: the password given before the earlier No isn't remembered.
    EXPECT_EQ(gefragt.size(), 2) << "the target's password is asked";
    EXPECT_FALSE(QFile::exists(dir.file(u8("QZBU007.MDB"))));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
    EXPECT_EQ(Spalte(f, 0), (QStringList{u8("3"), u8("12")}));
    EXPECT_EQ(Programm().MandantenListe.Zeilen(), 2);
    // The deleted number can't stay in the field; it goes back to the active client.
    EXPECT_EQ(f.MandantNr->text(), u8("3"));
    EXPECT_TRUE(f.Suchname->text().isEmpty());
    EXPECT_TRUE(f.isVisible()) << "delete mode ends only by Abbruch";

    // A wrong password deletes nothing.
    f.MandantNr->setText(u8("12"));
    // Client 12 is opened only to store its password, then 3 again, since an active 12 would be
    // refused for that reason before any password counted. The prompt script still answers "geh",
    // which is wrong for "zwölf".
    Öffnen(12);
    ASSERT_TRUE(PasswortSpeichern(1, u8("zwölf")));
    Öffnen(3);
    {
        Meldungsskript s({vbOK, vbOK});
        f.Aktion();
    }
    EXPECT_TRUE(QFile::exists(dir.file(u8("QZBU012.MDB"))));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
}

TEST_F(Mandantendialog, AnotherStationHoldingTheFileStopsTheDeletion)
{
    DreiMandanten();
    const QString pfad = dir.file(u8("QZBU007.MDB"));
    // Two pipes keep parent and child in step: through bereit the child reports that it has the
    // file open, through ende the parent tells it to let go. Index 0 is the reading end, index 1
    // the writing end.
    int bereit[2], ende[2];
    ASSERT_EQ(pipe(bereit), 0);
    ASSERT_EQ(pipe(ende), 0);
    const pid_t kind = testutil::kindprozess([&] {
        close(bereit[0]);
        // Each side closes the ends it doesn't use. If the child kept this writing end, its own
        // read on ende would never see the end of the pipe should the parent go away.
        close(ende[1]);
        // A separate process with its own workspace stands for the other station, so its hold on
        // the file is foreign to the test process.
        dao::Workspace ws;
        auto db = ws.OpenDatabase(pfad);
        (void)!write(bereit[1], "x", 1);
        // The read below blocks until the parent writes its byte. Until then the database stays
        // open, which covers the whole attempt to delete.
        char c;
        (void)!read(ende[0], &c, 1);
        db->Close();
        return 0;
    });
    // With the parent's copy closed, a child that dies before its byte makes the read below return
    // 0 and the test fail, where it would otherwise wait for good.
    close(bereit[1]);
    close(ende[0]);
    char c;
    // Only after this byte is the file surely held; a deletion tried earlier could succeed.
    ASSERT_EQ(read(bereit[0], &c, 1), 1);

    MandantWechselForm f;
    f.ActArt(2);
    f.show();
    f.MandantNr->setText(u8("7"));
    {
        Testskript s({vbYes, vbOK});
        f.Aktion();
        // The question comes as usual, since the obstacle shows only when the deletion is tried.
        // The second box then reports the error in place of success.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(u8("Fehler beim Löschen des Mandanten!\r\rNr: 3045\rBeschreibung: ")))
            << s.gezeigt()[1].text.toStdString();
    }
    (void)!write(ende[1], "x", 1);
    close(ende[1]);
    close(bereit[0]);
    // Waits until the child has closed the database and ended; 0 is the value its function
    // returns. The checks of the file below then run without a second holder.
    EXPECT_EQ(testutil::kindWarten(kind), 0);
    EXPECT_TRUE(QFile::exists(pfad));
    {
        // The file is intact: it opens and holds its client.
        auto db = Programm().Arbeitsbereich->OpenDatabase(pfad, false, true);
        auto rs = db->OpenRecordset(u8("SELECT MandantNr, Suchname FROM Mandant"), dao::RecordsetTyp::Snapshot);
        EXPECT_EQ(rs->Value(0).toLong(), 7);
        EXPECT_EQ(rs->Value(1).toString(), u8("Müller"));
        db->Close();
    }
    EXPECT_EQ(Spalte(f, 0), (QStringList{u8("3"), u8("7"), u8("12")}));
}

TEST_F(Mandantendialog, RegisteredForTheCommands)
{
    DreiMandanten();
    // The factory is found by name only after this registration. TearDown empties the register
    // again, so each test starts without entries.
    MandantWechselFormRegistrieren();
    const Fensterfabrik fabrik = Fensterfabrik_(u8("MandantWechselForm"));
    ASSERT_TRUE(fabrik);
    std::unique_ptr<QWidget> w(fabrik(Fensteraufruf{u8("MandantWechselForm"), 2, {}, nullptr}));
    auto* f = qobject_cast<MandantWechselForm*>(w.get());
    ASSERT_NE(f, nullptr);
    // The 2 in the call has become the mode, so a command can open the same window for changing,
    // creating or deleting.
    EXPECT_EQ(f->ActArt(), 2);
}

namespace {

// The print button with the print dialog answered by a script and the engine replaced.
class Mandantenlistendruck : public Mandantendialog {
protected:
    void SetUp() override
    {
        Mandantendialog::SetUp();
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        Programm().ReportVerzeichnis = dir.path() + u8("Report/");
        AusgabeReportDatum() = Date::fromYmd(2025, 3, 31);
        DruckParameter() = Druckparameter{};
        // The replacement returns the dialog used before, which TearDown puts back. The lambda
        // holds this fixture, so it must not stay installed beyond the test.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& z) {
            gesehen << z;
            // With no answer left the dialog counts as cancelled. An unexpected further request
            // therefore ends the print and shows up in the size of gesehen, which notes the state
            // before anything is changed.
            z.Abbruch = antworten.isEmpty();
            if (z.Abbruch)
                return;
            const Druckdialogzustand a = antworten.takeFirst();
            z.Knopf = a.Knopf;
            z.Ausgabeoption = a.Ausgabeoption;
            z.Format = a.Format;
            z.Exportdatei = a.Exportdatei;
            // The entry follows from the selection the dialog was opened with. A selection of -1,
            // or one beyond the list, gives an empty text.
            z.Eintrag = z.Auswahl >= 0 ? z.Einträge.value(z.Auswahl) : QString();
        });
    }

    void TearDown() override
    {
        DruckdialogSetzen(std::move(dialogVorher));
        // Set only in tests that replaced the engine. Putting the old one back also ends the
        // replacement, so pointers to it are good only until here.
        if (jobVorher)
            DruckjobSetzen(std::move(jobVorher));
        ReportausgabeSetzen({});
        qunsetenv("QZBUCH_SHARE");
        Mandantendialog::TearDown();
    }

    // Clients 3, 7 and 12 as in DreiMandanten; 7 has a tax number and a two-line address.
    void MandantenMitAnschrift()
    {
        ASSERT_NO_FATAL_FAILURE(Anlegen(3, "Maier"));
        ASSERT_NO_FATAL_FAILURE(Anlegen(7, "Müller"));
        ASSERT_NO_FATAL_FAILURE(Anlegen(12, "Schulz"));
        {
            auto db = Programm().Arbeitsbereich->OpenDatabase(dir.file(u8("QZBU007.MDB")));
            // The values are bound to the question marks in order, so umlauts, slashes and the
            // ampersand need no quoting.
            db->Execute(u8("UPDATE Mandant SET SteuerNr = ?, Adresse1 = ?, Adresse2 = ?"), dao::dbFailOnError,
                        {Variant(u8("12/345/67890")), Variant(u8("Müller & Söhne GmbH")), Variant(u8("Am Markt 1"))});
            db->Close();
        }
        ASSERT_NO_FATAL_FAILURE(Öffnen(3));
        MandantenEinlesen();
    }

    Reportaufzeichnung* Aufzeichnung()
    {
        auto f = std::make_unique<Reportaufzeichnung>();
        // The plain pointer is taken before the move, because f is empty afterwards. The program
        // owns the recorder from then on; the test only reads it.
        Reportaufzeichnung* z = f.get();
        jobVorher = DruckjobSetzen(std::move(f));
        return z;
    }

    // Button 1 prints and 2 opens the designer. Output option 0 goes to the screen, 3 to the named
    // file as PDF.
    static Druckdialogzustand Antwort(int knopf, int ausgabeoption = 0, const QString& exportdatei = {})
    {
        Druckdialogzustand a;
        a.Knopf = knopf;
        a.Ausgabeoption = ausgabeoption;
        a.Exportdatei = exportdatei;
        return a;
    }

    QList<Druckdialogzustand> antworten, gesehen;
    Druckdialog dialogVorher;
    std::unique_ptr<Reportengine> jobVorher;
};

} // namespace

TEST_F(Mandantenlistendruck, GridRowsInTheirOrderAndTheReportDateGoToTheEngine)
{
    ASSERT_NO_FATAL_FAILURE(MandantenMitAnschrift());
    Reportaufzeichnung* job = Aufzeichnung();
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    QApplication::setActiveWindow(&f);
    emit f.TDBGrid1->HeadClick(0);   // numbers descending: the print follows the grid
    f.Suchname->setFocus();
    antworten << Antwort(1);
    // The click returns only when the print is finished, since the dialog is answered by the
    // script without waiting for a user. The checks can follow directly.
    f.Command1[2]->click();

    ASSERT_EQ(gesehen.size(), 1);
    EXPECT_EQ(gesehen[0].Rahmentitel, u8("Reportdateien  (Dateimaske: Mandant*.)"));
    ASSERT_EQ(gesehen[0].Einträge.size(), 1) << "the delivered project, copied into the report folder";
    EXPECT_TRUE(gesehen[0].Einträge[0].startsWith(u8("Mandant1.LST : Mandantenliste"))) << gesehen[0].Einträge[0].toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + u8("Report/Mandant1.LST")));

    const QString projekt = dir.path() + u8("Report/Mandant1.LST");
    EXPECT_EQ(job->Nur({u8("PrintWithBoxStart")}), (QStringList{u8("PrintWithBoxStart 2 ") + projekt + u8(" 800 0 Reportausgabe")}));
    EXPECT_EQ(job->Nur({u8("PrintSetOption 13=")}), (QStringList{u8("PrintSetOption 13=2")})) << "shown on the screen";
    // The date goes to the engine as a day number: 1 January 2025 is 45658, and 31 March lies 89
    // days later, which makes 45747.
    EXPECT_EQ(job->Nur({u8("DefineVariableExt")}),
              (QStringList{u8("DefineVariableExt Allgemeines.AusgabeReportDatum= 45747 [4000002]")}));
    // One for each client; the set of sample values only declares the fields and prints no line.
    EXPECT_EQ(job->Anzahl(u8("PrintFields")), 3);
    // Definition with sample values, then one set per row in the grid's order.
    EXPECT_EQ(job->Nur({u8("DefineFieldExt MandantNr=")}),
              (QStringList{u8("DefineFieldExt MandantNr=12345 [8000000]"), u8("DefineFieldExt MandantNr=12 [8000000]"),
                           u8("DefineFieldExt MandantNr=7 [8000000]"), u8("DefineFieldExt MandantNr=3 [8000000]")}));
    // mid(1) drops the sample value in front, leaving the three rows in grid order.
    EXPECT_EQ(job->Nur({u8("DefineFieldExt Suchname=")}).mid(1),
              (QStringList{u8("DefineFieldExt Suchname=Schulz [10000000]"), u8("DefineFieldExt Suchname=Müller [10000000]"),
                           u8("DefineFieldExt Suchname=Maier [10000000]")}));
    // The filter keeps these fields from the samples and all three rows. Tax number and address
    // exist only in client 7, so finding them identifies its row; year and currency are the same
    // in each row. The two address lines are joined by a comma.
    const QStringList zeile7 = job->Nur({u8("DefineFieldExt SteuerNr="), u8("DefineFieldExt Buchungsjahr="),
                                         u8("DefineFieldExt Hauptwährung="), u8("DefineFieldExt Adresse=")});
    EXPECT_TRUE(zeile7.contains(u8("DefineFieldExt SteuerNr=12/345/67890 [10000000]")));
    EXPECT_TRUE(zeile7.contains(u8("DefineFieldExt Buchungsjahr=2024 [8000000]")));
    EXPECT_TRUE(zeile7.contains(u8("DefineFieldExt Hauptwährung=EUR [10000000]")));
    EXPECT_TRUE(zeile7.contains(u8("DefineFieldExt Adresse=Müller & Söhne GmbH, Am Markt 1 [10000000]")));
    EXPECT_TRUE(job->Nur({u8("DefineSortOrder")}).isEmpty()) << "a grid brings its rows sorted";
    EXPECT_EQ(job->Nur({u8("PreviewDisplay")}), (QStringList{u8("PreviewDisplay ") + projekt}));
    // The chosen project is stored as the preset for the next print of this kind.
    EXPECT_EQ(EinstellungLesen(u8("VorgabeRPTMandant"), QString()), u8("Mandant1.LST"));
    EXPECT_EQ(QApplication::focusWidget(), f.Suchname) << "the focus goes back where it was";
}

TEST_F(Mandantenlistendruck, CancelPrintsNothingAndTheDesignerAsksAgain)
{
    ASSERT_NO_FATAL_FAILURE(MandantenMitAnschrift());
    Reportaufzeichnung* job = Aufzeichnung();
    MandantWechselForm f;
    f.ActArt(2);
    f.show();
    {
        Testskript s;   // no box at all
        f.Command1[2]->click();
    }
    // The answer queue is empty, so the replaced dialog cancels at once.
    EXPECT_EQ(gesehen.size(), 1);
    EXPECT_TRUE(job->Nur({u8("PrintWithBoxStart"), u8("Print"), u8("DefineLayout")}).isEmpty());

    // "Report ändern" runs the designer, then the choice comes again; there OK prints.
    gesehen.clear();
    // The first answer leads to the designer, the second belongs to the dialog that comes back
    // after it.
    antworten << Antwort(2) << Antwort(1);
    {
        Testskript s;
        f.Command1[2]->click();
    }
    EXPECT_EQ(gesehen.size(), 2);
    const QString projekt = dir.path() + u8("Report/Mandant1.LST");
    EXPECT_EQ(job->Nur({u8("DefineLayout")}), (QStringList{u8("DefineLayout Mandant löschen 2 ") + projekt}));
    // The cancelled attempt sent no rows, so these three all come from the second click.
    EXPECT_EQ(job->Anzahl(u8("PrintFields")), 3);
    EXPECT_FALSE(DruckParameter().DesignerAufrufen);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Mandantenlistendruck, PrintsThroughTheDeliveredProjectToPdf)
{
    ASSERT_NO_FATAL_FAILURE(MandantenMitAnschrift());
    ReportfensterInstallieren();
    // The real engine takes the recorder's place here, so the delivered project is read and laid
    // out and the file is written.
    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    jobVorher = DruckjobSetzen(std::move(m));
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    const QString pdf = dir.file(u8("Mandantenliste.pdf"));
    antworten << Antwort(1, 3, pdf);   // file, format PDF
    {
        Testskript s;
        f.Command1[2]->click();
    }
    EXPECT_TRUE(maschine->LetzterFehler().isEmpty()) << maschine->LetzterFehler().toStdString();
    const Reportdokument& d = maschine->Dokument();
    EXPECT_EQ(d.Spaltenköpfe, (QStringList{u8("Nr."), u8("Suchname"), u8("Steuer-Nr."), u8("Jahr"), u8("Währung"), u8("Anschrift")}));
    ASSERT_EQ(d.Zeilen.size(), 3u);
    // Client 3 has neither tax number nor address. Both cells stay empty and keep their place, so
    // the other columns don't move.
    EXPECT_EQ(d.Zeilen[0], (QStringList{u8("3"), u8("Maier"), QString(), u8("2024"), u8("EUR"), QString()}));
    EXPECT_EQ(d.Zeilen[1], (QStringList{u8("7"), u8("Müller"), u8("12/345/67890"), u8("2024"), u8("EUR"), u8("Müller & Söhne GmbH, Am Markt 1")}));
    EXPECT_EQ(d.Zeilen[2][1], u8("Schulz"));

    // The file holds the clients and the report date of the print dialog.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_GT(doc.pagePointSize(0).width(), doc.pagePointSize(0).height()) << "landscape, so that the address has room";
    // Compared without white space: the text extraction breaks lines where it likes.
    const auto ohneLeerraum = [](QString t) { return t.remove(QRegularExpression(u8("\\s"))); };
    const QString text = ohneLeerraum(doc.getAllText(0).text());
    for (const char* erwartet : {"Mandantenliste", "Stand 31.03.2025", "Maier", "Müller", "Schulz", "12/345/67890",
                                 "Müller & Söhne GmbH, Am Markt 1"})
        EXPECT_TRUE(text.contains(ohneLeerraum(u8(erwartet)))) << erwartet << " in " << text.toStdString();
    // Page size is in points, and 1.5 pixels per point keep small print readable: a width of 842
    // points gives 1263 pixels.
    testutil::PdfSeiteFotografieren(doc, (doc.pagePointSize(0) * 1.5).toSize(), u8("Report_Mandantenliste"));
}

// A decimal count the field refuses ("12", the field takes -1 to 9), typed and left by the click on
// "Neu anlegen", stops the new client with the field's message: no client is made, the dialog stays
// open with the typed text in the field.
TEST_F(Mandantendialog, ARefusedDecimalCountStopsTheNewClient)
{
    DreiMandanten();
    MandantWechselForm f;
    f.ActArt(1);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 60000));
    // Number 20 is free, so the decimal count is the only thing that can stop the creation.
    f.MandantNr->setText(u8("20"));
    f.Nachkomma->setFocus();
    QApplication::processEvents();
    f.Nachkomma->selectAll();
    tippen(f.Nachkomma, u8("12"));
    // Stands ready before the click, because the field checks its text when it loses the focus,
    // and that happens during the click.
    Testskript s({vbOK});
    // A mouse click takes the focus away from the field, which starts its check. Calling click()
    // on the button would leave the focus where it is and pass the check by.
    QTest::mouseClick(f.Command1[1], Qt::LeftButton);
    QApplication::processEvents();
    // Exactly one box: had the creation gone on after the refusal, its own message would follow.
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u8("Die Eingabe liegt nicht im festgelegten Bereich!"))) << s.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Nachkomma->text(), u8("12"));
    EXPECT_EQ(Programm().MandantenListe.Zeilen(), 3);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
}
