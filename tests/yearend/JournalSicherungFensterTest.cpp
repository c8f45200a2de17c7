// The journal-backup window over the main window's MDI area in both modes: the caption counts,
// the number field typed by keys, the file status, a backup and a restore through its buttons.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ImDialog.h"
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "yearend/fenster/Jahresabschlussfenster.h"
#include "yearend/fenster/JournalSicherung.h"

namespace {

// Drives the journal-backup window through its own controls, once saving bookings to a file and
// once restoring them. SetUp fills the client with three bookings and stores the file path as a
// setting before the main window appears. Zeigen builds the window from its registered factory and
// runs it modally, while the test's lambda types and presses keys inside that modal loop. The
// tests then check the outcome in the database and in the scripted messages.
class JournalSicherungFenster : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        Jahresabschlussumgebung::SetUp();
        JahresabschlussfensterInstallieren();
        for (const char* k : {"1000", "8400", "8300"})
            KontoAnlegen(k, true);
        for (int32_t nr = 1; nr <= 3; ++nr) {
            Testbuchung b;
            // Booking nr falls on April nr with an amount of 10 * nr, so number and date filters
            // can pick out the same bookings. Only number 3 is split.
            b.LfdNr = nr;
            b.Belegdatum = Date::fromYmd(2024, 4, nr);
            b.Ausgangskonto = "1000";
            b.Gegenkonto = "8400";
            b.Brutto = b.Netto = Euro(10 * nr);
            b.Splittbuchung = nr == 3;
            testutil::BuchungSchreiben(db(), b);
        }
        // The two lines carry 30 each on opposite sides, matching the amount of booking 3.
        testutil::SplittzeileSchreiben(db(), 3, 1, "1000", Euro(30), Euro(0));
        testutil::SplittzeileSchreiben(db(), 3, 2, "8300", Euro(0), Euro(30));
        datei = dir.file(QStringLiteral("JOUR0007.MDB"));
        EinstellungSchreiben(QStringLiteral("JournalSicherungsdatei"), datei);
        hf = std::make_unique<Testhauptfenster>();
        hf->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The main window goes before the base class tears down the environment it was built on.
        hf.reset();
        Jahresabschlussumgebung::TearDown();
    }

    int Zeigen(bool sichern, std::function<void(JournalSicherung&)> bedienen)
    {
        const Fensterfabrik f = Fensterfabrik_(QStringLiteral("JournalSicherung"));
        EXPECT_TRUE(f);
        // The flag chooses the mode: true for backup, false for restore.
        std::unique_ptr<QWidget> w(f(Fensteraufruf(QStringLiteral("JournalSicherung"), sichern, {}, hf.get())));
        auto* d = dynamic_cast<JournalSicherung*>(w.get());
        EXPECT_TRUE(d);
        // The handler has to be in place before exec(), which blocks until the dialog closes. Each
        // handler therefore ends by pressing Command1[0], or exec() would not return.
        ImDialog(QStringLiteral("JournalSicherung"), [&](QDialog& dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
            QApplication::processEvents();
            bedienen(static_cast<JournalSicherung&>(dlg));
        });
        return d->exec();
    }

    static void Tippen(QWidget* feld, const QString& text)
    {
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(testutil::FokusSetzen(feld));
        QTest::keyClicks(feld, text);
    }
    static void Drücken(QWidget* knopf)
    {
        ASSERT_TRUE(testutil::FokusSetzen(knopf));
        // The key goes to the widget that actually holds the focus, which need not be knopf
        // itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
    }

    std::unique_ptr<Testhauptfenster> hf;
    QString datei;
};

TEST_F(JournalSicherungFenster, BackupModeCountsTypedNumbersAndSaves)
{
    Testskript s({vbOK});
    Zeigen(true, [&](JournalSicherung& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Journal-Sicherung"));
        // Three bookings, the split one with two lines.
        EXPECT_EQ(d.TDBGrid1->Caption(), QStringLiteral("4 Buchungen (inkl. Splittzeilen) im aktuellen Mandanten"));
        // A split booking counts by its lines: bookings 1 and 2 give one row each, booking 3 gives
        // two.
        EXPECT_EQ(d.TDBGrid1->ZeilenAnzahl(), 4);
        EXPECT_FALSE(d.DateiStatus->isVisible());
        EXPECT_EQ(d.Sicherungsdatei->text(), datei);
        testutil::Bildschirmfoto(&d, QStringLiteral("JournalSicherung_Sichern"));
        Tippen(d.NrVonBis, QStringLiteral("B2-B3"));
        // The count is checked only after Tab has left the field, so the typed range is complete
        // by then.
        QTest::keyClick(d.NrVonBis, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.TDBGrid1->Caption(), QStringLiteral("3 Buchungen (inkl. Splittzeilen) im aktuellen Mandanten"));
        Drücken(d.Command1[1]);
        Drücken(d.Command1[0]);
    });
    EXPECT_EQ(s.texte().at(0), QStringLiteral("Die Journalsicherung ist beendet!"));
    dao::DatabasePtr f = Programm().Arbeitsbereich->OpenDatabase(datei, false, true);
    // Bookings 2 and 3 make two journal rows here, although the caption said 3, because the split
    // lines lie in their own table.
    EXPECT_EQ(f->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal"))->Value(0).toLong(), 2);
    EXPECT_EQ(f->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Splittbuchungen"))->Value(0).toLong(), 2);
    f->Close();
}

TEST_F(JournalSicherungFenster, RestoreModeFileStatusCountsAndRestore)
{
    // Without the file: its status shows, the restore button is off, no message.
    {
        Testskript s;
        Zeigen(false, [&](JournalSicherung& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Journal-RückSicherung"));
            EXPECT_TRUE(d.DateiStatus->isVisible());
            EXPECT_FALSE(d.Command1[1]->isEnabled());
            EXPECT_FALSE(d.NrVonBis->isEnabled());
            EXPECT_EQ(d.TDBGrid1->Caption(), QStringLiteral("0 Buchungen (inkl. Splittzeilen) in der Sicherungsdatei: ") + datei);
            Drücken(d.Command1[0]);
        });
    }
    {
        Testskript s({vbOK});
        Auswahlbedingung alle;
        ASSERT_TRUE(JournalSichern(datei, true, alle));
    }
    // Bookings 2 and 3 stay in the client, so the restore meets numbers already in use.
    db().Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = 1"));
    Testskript s({vbYes, vbNo, vbOK});   // the reorganisation asks about the split-line check
    Zeigen(false, [&](JournalSicherung& d) {
        EXPECT_FALSE(d.DateiStatus->isVisible());
        EXPECT_TRUE(d.Command1[1]->isEnabled());
        EXPECT_TRUE(d.Option[0]->isChecked());
        EXPECT_EQ(d.Option[0]->text(), QStringLiteral("Vor der Rücksicherung Daten löschen"));
        EXPECT_EQ(d.TDBGrid1->Caption(), QStringLiteral("4 Buchungen (inkl. Splittzeilen) in der Sicherungsdatei: ") + datei);
        testutil::Bildschirmfoto(&d, QStringLiteral("JournalSicherung_Ruecksichern"));
        // Only April 2 and 3 from the file.
        d.VonBisDatum[0]->setFocus();
        QApplication::processEvents();
        // Selecting everything lets the typed date replace what the field holds.
        d.VonBisDatum[0]->selectAll();
        QTest::keyClicks(d.VonBisDatum[0], QStringLiteral("02.04.2024"));
        QTest::keyClick(d.VonBisDatum[0], Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.TDBGrid1->Caption(), QStringLiteral("3 Buchungen (inkl. Splittzeilen) in der Sicherungsdatei: ") + datei);
        // Moves the choice away from Option[0], which would delete data before the restore.
        Drücken(d.Option[1]);
        Drücken(d.Command1[1]);
        Drücken(d.Command1[0]);
    });
    EXPECT_EQ(s.texte().back(), QStringLiteral("Die Journalrücksicherung ist beendet!"));
    // The two bookings left plus the two restored from April 2 and 3.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Journal")), 4);
    // The restored bookings follow the highest number, 3: booking 2 becomes 4 and split booking 3
    // becomes 5, taking its two lines along.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = 5")), 2);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("JournalSicherungsdatei")), datei);
}

}  // namespace
