// Windows whose first steps can end in a box, opened as the user opens them: the box comes once the
// window's show has returned, never inside it (the test main fails a test in which a box or the
// event loop runs inside a show), and the window then does what the box says.
#include <unistd.h>

#include <QDialog>

#include "Stationen.h"
#include "Werkbank.h"
#include "ImDialog.h"
#include "core/Benutzerrechte.h"
#include "core/Mandant.h"
#include "platform/ui/Testskript.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "ui/SuchlisteF5.h"

namespace {

class Zeigen : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The modal windows of these tests close by themselves or are served by the test.
        if (wächter)
            wächter->stop();
    }
};

// The list window a command opened into the MDI area.
StammTabellen* Liste(QMdiSubWindow* s)
{
    return s ? dynamic_cast<StammTabellen*>(s->widget()) : nullptr;
}

} // namespace

// "Export" of a list, with user management on and the export right (104) refused: the right is told
// in a box after the export window has shown, and the window closes without writing anything.
TEST_F(Zeigen, TheRefusedExportRightIsToldAfterTheShow)
{
    StammTabellen* liste = Liste(Öffnen({u("AuswertenKontenplan"), [](MDIForm1& m) { m.Befehl(u("AuswertenKontenplan")); }}));
    ASSERT_TRUE(liste);
    Mandantstatus& s = OffenerMandant();
    s.BenutzerverwaltungAktiv = true;
    s.Benutzerrechte.fill(true);
    s.Benutzerrechte[104] = false;
    Testskript skript({vbOK});
    liste->ActiveBar21_ToolClick(u("Export"));
    Ereignisse();
    s.BenutzerverwaltungAktiv = false;
    ASSERT_EQ(skript.texte().size(), 1);
    EXPECT_TRUE(skript.texte()[0].startsWith(u("Diese Aktion ist über die Benutzerverwaltung"))) << skript.texte()[0].toStdString();
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the export window closed";
}

// A list whose data cannot be read (its table is gone): the error is told after the list window
// has shown, and the window stays open with its panel.
TEST_F(Zeigen, AListsDatabaseErrorIsToldAfterTheShow)
{
    db().Execute(u("DROP TABLE Buchungsvorlagen"), dao::dbFailOnError);
    Testskript skript({vbOK});
    h->Befehl(u("AuswertenVorlagenliste"));
    Ereignisse();
    StammTabellen* liste = Liste(h->mdiArea()->activeSubWindow());
    ASSERT_TRUE(liste);
    ASSERT_EQ(skript.texte().size(), 1);
    EXPECT_TRUE(skript.texte()[0].startsWith(u("Fehler beim Ermitteln der Daten!"))) << skript.texte()[0].toStdString();
    EXPECT_TRUE(liste->isVisible());
    EXPECT_TRUE(liste->Band && !liste->Band->actions().isEmpty()) << "the tools are set up";
    testutil::Bildschirmfoto(h, u("Zeigen_Listenfehler"));
}

// "Variable Datenstrukturen" while another station has the client open: the file cannot be opened
// exclusively, which is told after the window has shown; the window closes and the client is open
// again afterwards.
TEST_F(Zeigen, AFileHeldByAnotherStationIsToldAfterTheShow)
{
    testutil::Freigabe ende;
    testutil::Freigabe bereit;
    const pid_t station = testutil::kindprozess([&] {
        testutil::AlsStationBeginnen();
        bool geöffnet = false;
        {
            Meldungsskript still({}, [](const QString&) {});
            MandantÖffnen(1, geöffnet, false);
        }
        bereit.Geben();
        ende.Warten();
        return geöffnet ? 0 : testutil::StationÖffnenFehlgeschlagen;
    });
    ASSERT_GT(station, 0);
    bereit.Warten();
    {
        // The boxes of the client's closing and reopening around the window are not this test's.
        Meldungsskript skript({}, [](const QString&) {});
        h->Befehl(u("OptionenVariableDatenstrukturen"));
        Ereignisse();
        ASSERT_GE(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte()[0].startsWith(u("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus"))) << skript.texte()[0].toStdString();
    }
    ende.Geben();
    EXPECT_EQ(testutil::kindWarten(station), 0);
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the structure window closed";
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    EXPECT_TRUE(OffenerMandant().MandantDatenbank->IsOpen());
}

// The search list (F5) over a condition its query cannot run: the error is told after the list has
// been read, never inside its show; the list shows and is left by Esc.
TEST_F(Zeigen, TheSearchListsQueryErrorIsToldOutsideItsShow)
{
    bool gezeigt = false;
    ImDialog(u("SuchlisteF5"), [&gezeigt](QDialog& d) {
        gezeigt = true;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
    });
    Testskript skript({vbOK});
    const dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
    const QByteArray marke = SuchlisteF5::Zeigen(h, rs, u("LfdNr"), u("SELECT * FROM Journal"), QFont(), Variant(), u("LfdNr >"), QString(),
                                                 QString(), 2);
    EXPECT_TRUE(marke.isEmpty());
    EXPECT_TRUE(gezeigt);
    ASSERT_EQ(skript.texte().size(), 1);
    EXPECT_TRUE(skript.texte()[0].startsWith(u("Fehler bei der Datenermittlung!"))) << skript.texte()[0].toStdString();
}
