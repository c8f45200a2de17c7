// The client dialog: presets of a new client, number and search-name matching, sorting kept in the
// settings, re-reading, change, creation and deletion through the client routines, and a deletion
// refused while another station holds the file.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Mandantenliste.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "shell/Fensterregister.h"
#include "shell/MandantWechselForm.h"
#include "testutil.h"

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Types text as key presses with their characters (also letters beyond ASCII).
void tippen(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent drücken(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &drücken);
        QKeyEvent loslassen(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &loslassen);
    }
}

class Mandantendialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        OffenerMandant() = Mandantstatus{};
        Programmstatus& p = Programm();
        p.Arbeitsbereich = std::make_shared<dao::Workspace>();
        p.Datenverzeichnis = dir.path();
        p.GlobalesVerzeichnis = dir.path();
        p.LokalesVerzeichnis = dir.path();
        p.VorgabeWährung = u8("EUR");
        uhr = std::make_unique<FesteUhr>(Date::fromYmd(2025, 3, 15));
        PasswortHashAufwandMinimal();
    }

    void TearDown() override
    {
        PasswortSkriptSetzen({});
        PasswortHashAufwandStandard();
        {
            Meldungsskript still;
            MandantSchließen();
        }
        OffenerMandant() = Mandantstatus{};
        Programm() = Programmstatus{};
        FensterregisterLeeren();
        uhr.reset();
    }

    void Anlegen(int16_t nr, const char* name)
    {
        Testskript s;
        bool ok = false;
        MandantAnlegen(nr, 2024, u8("EUR"), 2, ok, u8(name));
        ASSERT_TRUE(ok);
    }

    // Clients 3 "Maier", 7 "Müller" and 12 "Schulz"; 3 is open.
    void DreiMandanten()
    {
        Anlegen(3, "Maier");
        Anlegen(7, "Müller");
        Anlegen(12, "Schulz");
        Öffnen(3);
        MandantenEinlesen();
    }

    void Öffnen(int16_t nr)
    {
        Testskript s;
        bool ok = false;
        MandantÖffnen(nr, ok, false);
        ASSERT_TRUE(ok);
    }

    static QStringList Spalte(MandantWechselForm& f, int spalte)
    {
        QStringList l;
        for (long r = 0; r < f.TDBGrid1->ZeilenAnzahl(); ++r)
            l << f.TDBGrid1->CellValue(spalte, r).toString();
        return l;
    }

    testutil::TempDir dir;
    std::unique_ptr<FesteUhr> uhr;
};

} // namespace

TEST_F(Mandantendialog, NewClientPresetsAndExistingNumber)
{
    DreiMandanten();
    MandantWechselForm f;
    f.ActArt(1);
    f.show();
    EXPECT_EQ(f.windowTitle(), u8("Neuen Mandanten anlegen"));
    EXPECT_EQ(f.Command1[1]->text(), u8("Neu anlegen"));
    EXPECT_EQ(f.MandantNr->text(), u8("13"));
    EXPECT_EQ(f.Währung->text(), u8("EUR"));
    EXPECT_EQ(f.Nachkomma->text(), u8("2"));
    EXPECT_EQ(f.Suchname->text(), u8("Neuer Mandant"));
    EXPECT_TRUE(f.Währung->isVisible());
    EXPECT_TRUE(f.Command1[1]->isEnabled());
    EXPECT_EQ(f.TDBGrid1->Caption(), u8("3 Vorhandene Mandanten  in: ") + dir.path());
    testutil::Bildschirmfoto(&f, u8("MandantWechselForm_Neu"));

    // An existing number selects its row and disables the button; the action refuses it.
    f.MandantNr->setText(u8("7"));
    EXPECT_EQ(f.Treffer(), 2);
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    {
        Testskript s({vbOK});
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
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 20);
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, u8("EUR"));
    const Mandantenliste& l = Programm().MandantenListe;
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
    EXPECT_EQ(f.MandantNr->text(), u8("1"));
    EXPECT_TRUE(f.Command1[1]->isEnabled());
}

TEST_F(Mandantendialog, SearchNameCompletesAndWritesTheNumber)
{
    DreiMandanten();
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.MandantNr->text(), u8("3"));
    EXPECT_EQ(f.Treffer(), 1);
    f.Suchname->setFocus();
    tippen(f.Suchname, u8("m"));
    EXPECT_EQ(f.Suchname->text(), u8("Maier"));
    tippen(f.Suchname, u8("ü"));
    EXPECT_EQ(f.Suchname->text(), u8("Müller"));
    EXPECT_EQ(f.Suchname->selectedText(), u8("ller"));
    EXPECT_EQ(f.MandantNr->text(), u8("7"));
    EXPECT_EQ(f.Treffer(), 2);
    EXPECT_TRUE(f.Command1[1]->isEnabled());
    // A character that matches no name is entered normally; completion stays off.
    tippen(f.Suchname, u8("x"));
    EXPECT_EQ(f.Suchname->text(), u8("Müx"));
    EXPECT_EQ(f.Treffer(), 0);
    EXPECT_FALSE(f.Command1[1]->isEnabled());
    QTest::keyClick(f.Suchname, Qt::Key_Backspace);
    EXPECT_EQ(f.Suchname->text(), u8("Mü"));
    EXPECT_EQ(f.Treffer(), 0) << "completion stays off until the field is emptied";

    // Changing: the typed client is opened and the dialog closes.
    f.MandantNr->setFocus();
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
        MandantWechselForm f;
        f.ActArt(0);
        f.show();
        EXPECT_EQ(Spalte(f, 0), (QStringList{u8("3"), u8("7"), u8("12")}));
        emit f.TDBGrid1->HeadClick(1);
        EXPECT_EQ(f.SortSpalte(), 1);
        EXPECT_EQ(f.SortRichtung(), u8("ASC"));
        EXPECT_EQ(f.TDBGrid1->Columns(1).HeadingStyle, u8("Aufsteigend"));
        emit f.TDBGrid1->HeadClick(1);
        EXPECT_EQ(f.SortRichtung(), u8("DESC"));
        EXPECT_EQ(f.TDBGrid1->Columns(1).HeadingStyle, u8("Absteigend"));
        EXPECT_EQ(f.TDBGrid1->Columns(0).HeadingStyle, u8("Heading"));
        EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Müller"), u8("Maier")}));
        EXPECT_EQ(f.Treffer(), 3) << "the typed number keeps its row";
    }
    EXPECT_EQ(IniLesen({}, u8("MandantWechselForm"), u8("SortFeld"), {}), u8("1"));
    EXPECT_EQ(IniLesen({}, u8("MandantWechselForm"), u8("SortRichtung"), {}), u8("DESC"));

    Anlegen(5, "Neu von anderswo");
    MandantWechselForm f;
    f.ActArt(0);
    f.show();
    EXPECT_EQ(f.SortSpalte(), 1);
    EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Müller"), u8("Maier")})) << "the list as read before";
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(Spalte(f, 1), (QStringList{u8("Schulz"), u8("Neu von anderswo"), u8("Müller"), u8("Maier")}));
    EXPECT_EQ(f.TDBGrid1->Caption(), u8("Neu eingelesen: 4 Vorhandene Mandanten  in: ") + dir.path());
}

TEST_F(Mandantendialog, DeletionAsksThePasswordAndTheQuestion)
{
    DreiMandanten();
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
    PasswortSkriptSetzen([&gefragt](const QString& text) {
        gefragt << text;
        return PasswortAntwort{u8("geh"), 0};
    });
    {
        Testskript s({vbNo});
        f.Aktion();
    }
    EXPECT_EQ(gefragt.size(), 1);
    EXPECT_TRUE(QFile::exists(dir.file(u8("QZBU007.MDB"))));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);

    {
        Testskript s({vbYes, vbOK});
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, u8("Soll der Mandant 7 wirklich gelöscht werden?\r\r"
                                          "Die Datenbank wird dann komplett mit sämtlichen Daten dieses Mandanten gelöscht!\r\r"
                                          "Datenbank: ")
                                           + dir.path() + u8("QZBU007.MDB"));
        EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbYesNo);
        EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        EXPECT_EQ(s.gezeigt()[0].titel, u8("Mandant löschen"));
        EXPECT_EQ(s.gezeigt()[1].text, u8("Der Mandant 7 wurde erfolgreich gelöscht!"));
    }
    EXPECT_EQ(gefragt.size(), 2) << "the target's password is asked";
    EXPECT_FALSE(QFile::exists(dir.file(u8("QZBU007.MDB"))));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
    EXPECT_EQ(Spalte(f, 0), (QStringList{u8("3"), u8("12")}));
    EXPECT_EQ(Programm().MandantenListe.Zeilen(), 2);
    EXPECT_EQ(f.MandantNr->text(), u8("3"));
    EXPECT_TRUE(f.Suchname->text().isEmpty());
    EXPECT_TRUE(f.isVisible()) << "delete mode ends only by Abbruch";

    // A wrong password deletes nothing.
    f.MandantNr->setText(u8("12"));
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
    int bereit[2], ende[2];
    ASSERT_EQ(pipe(bereit), 0);
    ASSERT_EQ(pipe(ende), 0);
    const pid_t kind = testutil::kindprozess([&] {
        close(bereit[0]);
        close(ende[1]);
        dao::Workspace ws;
        auto db = ws.OpenDatabase(pfad);
        (void)!write(bereit[1], "x", 1);
        char c;
        (void)!read(ende[0], &c, 1);
        db->Close();
        return 0;
    });
    close(bereit[1]);
    close(ende[0]);
    char c;
    ASSERT_EQ(read(bereit[0], &c, 1), 1);

    MandantWechselForm f;
    f.ActArt(2);
    f.show();
    f.MandantNr->setText(u8("7"));
    {
        Testskript s({vbYes, vbOK});
        f.Aktion();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(u8("Fehler beim Löschen des Mandanten!\r\rNr: 3045\rBeschreibung: ")))
            << s.gezeigt()[1].text.toStdString();
    }
    (void)!write(ende[1], "x", 1);
    close(ende[1]);
    close(bereit[0]);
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
    MandantWechselFormRegistrieren();
    const Fensterfabrik fabrik = Fensterfabrik_(u8("MandantWechselForm"));
    ASSERT_TRUE(fabrik);
    std::unique_ptr<QWidget> w(fabrik(Fensteraufruf{u8("MandantWechselForm"), 2, {}, nullptr}));
    auto* f = qobject_cast<MandantWechselForm*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ActArt(), 2);
    Testskript s({vbOK});
    f->Command1[2]->click();   // printing the list comes with the report engine
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].text, ProgrammteilFolgtText(u8("Mandantenliste drucken")));
}
