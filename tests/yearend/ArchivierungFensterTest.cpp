// The archiving dialog over the main window, driven by keys: the data handover of two years with
// the copy to a folder the test chooses in the folder dialog, the entry-date question at the first
// activation, the empty fiscal year, and the internal archive's export jobs in their order.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "ImDialog.h"
#include "Jahresabschlussumgebung.h"
#include "comdlg/mBrowseDialog.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/report/Reportaufzeichnung.h"
#include "reports/Druckparameter.h"
#include "reports/Standardreports.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "yearend/Jahresarchiv.h"
#include "yearend/fenster/Jahresabschlussfenster.h"

namespace {

// Searches all descendants by object name, so controls on any tab page are found. A missing
// control, or one that is not a T, is recorded as a failure and comes back as null; the caller
// goes on, since EXPECT does not leave the test.
template <class T>
T* Element(QDialog& d, const char* name)
{
    T* w = d.findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Puts the focus on the control.
void Fokus(QDialog& d, const char* name)
{
    QWidget* w = Element<QWidget>(d, name);
    ASSERT_TRUE(w);
    // A failed ASSERT returns from this helper alone, not from the test, which is why Drücken and
    // Tippen wrap the call.
    ASSERT_TRUE(testutil::FokusSetzen(w)) << name;
}

// Presses the space bar in the control.
void Drücken(QDialog& d, const char* name)
{
    // Stops here when the focus could not be set; otherwise the key would go to whichever control
    // holds the focus instead.
    ASSERT_NO_FATAL_FAILURE(Fokus(d, name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
}

// Empties the field and types the text into it.
void Tippen(QDialog& d, const char* name, const QString& text)
{
    ASSERT_NO_FATAL_FAILURE(Fokus(d, name));
    QWidget* w = QApplication::focusWidget();
    // Select all and delete clears the old content first. With an empty text the loop below sends
    // nothing and the field stays cleared, which the test of the empty year relies on.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    for (const QChar c : text) {
        // In "Müller & Söhne" the ampersand (0x26) goes through keyClick, while ü (0xFC) and ö
        // (0xF6) take the branch below.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            // A character beyond ASCII arrives as the keyboard sends it: a key event with its text.
            QKeyEvent drücken(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent loslassen(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &drücken);
            QApplication::sendEvent(w, &loslassen);
        }
    }
    QApplication::processEvents();
}

// Test environment with the archiving window registered, two accounts and a visible main window.
// The tests reach the dialog through Zeigen, and their handler has to close it.
class ArchivierungFenster : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        // Set before the base class builds its environment and removed only after it is torn down,
        // so the variable holds for the whole life of the fixture.
        qputenv("QZBUCH_SHARE", QByteArray(QZ_SHARE_QUELLE));
        Jahresabschlussumgebung::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the accounts would be written into an environment that was not set up.
        if (HasFatalFailure())
            return;
        JahresabschlussfensterInstallieren();
        // The two accounts that Buchung posts between.
        KontoAnlegen("1000", true);
        KontoAnlegen("4400", false, false, "E");
        hf = std::make_unique<Testhauptfenster>();
        hf->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The main window goes before the environment beneath it. Left to the member's destructor,
        // it would outlive the base TearDown.
        hf.reset();
        Jahresabschlussumgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // Writes a posting of 100 euros straight into the database, past the entry mask. That way the
    // entry date can be chosen freely, including null for a posting that has none.
    void Buchung(int32_t nr, Date datum, const Variant& erfasst)
    {
        testutil::BuchungSchreiben(db(), {nr, datum, false, "1000", "4400", nullptr, Euro(100), Euro(100), Currency(), false},
                                   {{QStringLiteral("Erfassungsdatum"), erfasst}});
    }

    // Shows the dialog modally from the register, as the command does, and serves it.
    int Zeigen(std::function<void(QDialog&)> bedienen)
    {
        const Fensterfabrik f = Fensterfabrik_(QStringLiteral("Archivierung"));
        EXPECT_TRUE(f);
        // The pointer owns the dialog, so it is deleted when Zeigen returns, while the main window
        // passed to the factory still exists.
        std::unique_ptr<QWidget> w(f(Fensteraufruf(QStringLiteral("Archivierung"), {}, {}, hf.get())));
        auto* d = qobject_cast<QDialog*>(w.get());
        EXPECT_TRUE(d);
        // Has to be set up before exec, which blocks until the dialog closes. The handler runs
        // while exec is waiting, and bedienen must end the dialog or exec does not return.
        ImDialog(QStringLiteral("Archivierung"), [bedienen](QDialog& d) {
            // Key presses depend on the focus, and the focus needs an active window, hence the
            // long wait before the first key.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
            testutil::EreignisseAbarbeiten();   // the first activation, queued by the show
            bedienen(d);
        });
        return d->exec();
    }

    std::unique_ptr<Testhauptfenster> hf;
};

// Runs the handover from typed input to copied files: the keys fill the fields, the start button
// leads through the folder dialog and two messages, and the folder and settings are checked after
// the dialog has closed.
TEST_F(ArchivierungFenster, HandoverOfTwoYearsCopiedToTheChosenFolder)
{
    // Both postings carry an entry date, so the entry-date question stays away and the script
    // needs answers for the two closing messages only.
    Buchung(1, Date::fromYmd(2023, 5, 2), Variant(Date::fromYmd(2023, 5, 2)));
    Buchung(2, Date::fromYmd(2024, 5, 2), Variant(Date::fromYmd(2024, 5, 2)));
    // The control's index is one below the key's: key 2 fills TDBText1(1) here, and the text typed
    // into TDBText1(0) is read back under key 1 at the end.
    EinstellungSchreiben(ArchivZusatzangabeSchlüssel(2), QStringLiteral("Köln"));
    testutil::TempDir laufwerk;
    // Completion message, then the copy's summary.
    Testskript s({vbOK, vbOK});
    Zeigen([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Archivierungsfunktion"));
        EXPECT_EQ(Element<QLineEdit>(d, "TDBText1(1)")->text(), QStringLiteral("Köln"));
        EXPECT_TRUE(Element<QCheckBox>(d, "Check3")->isChecked());
        EXPECT_FALSE(Element<QCheckBox>(d, "Check2")->isChecked());
        EXPECT_EQ(Element<QTabWidget>(d, "C1Tab1")->currentIndex(), 0);
        // 2023 with one following year gives the years 2023 and 2024, so two databases and two
        // year folders are expected below.
        Tippen(d, "Geschäftsjahr", QStringLiteral("2023"));
        Tippen(d, "TDBNumber1", QStringLiteral("1"));
        // The ampersand tests the XML output: index.xml must hold it as &amp;, while the stored
        // setting keeps the plain character.
        Tippen(d, "TDBText1(0)", QStringLiteral("Müller & Söhne"));
        // The space bar toggles; Check2 was found unticked above, so this ticks it.
        Drücken(d, "Check2");
        Drücken(d, "Check5");
        testutil::Bildschirmfoto(&d, QStringLiteral("Archivierung_Datenueberlassung"));
        // The folder dialog starts in the home folder; the user picks the drive.
        ImDialog(QStringLiteral("mBrowseDialog"), [&](QDialog& b) {
            auto* o = dynamic_cast<comdlg::Ordnerauswahl*>(&b);
            // Inside a handler an ASSERT leaves only the lambda, not the test around it.
            ASSERT_TRUE(o);
            EXPECT_EQ(QDir::cleanPath(o->GewählterOrdner()), QDir::cleanPath(QDir::homePath()));
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Archiv-Laufwerk einstellen"));
            o->OrdnerWählen(laufwerk.path());
            QPushButton* ok = b.findChild<QPushButton*>(QStringLiteral("OK"));
            ASSERT_TRUE(ok);
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_Space);
        });
        // The press returns only when the whole run is over, with the folder dialog served and
        // both messages answered inside it. The focus check that follows therefore sees the state
        // after the archive.
        Drücken(d, "Command1(1)");
        EXPECT_EQ(d.focusWidget(), Element<QWidget>(d, "Command1(0)"));
        // The folder dialog had taken the activation; the window needs it back before Escape can
        // reach its focused control and end exec.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
    });
    // ASSERT, because the checks below index both texts.
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Die Archivierungsfunktion für die Datenüberlassung ist beendet!")));
    EXPECT_TRUE(s.texte()[0].endsWith(QStringLiteral("für die Betriebsprüfung.")));
    const QString zusammenfassung = s.texte()[1];
    // The messages separate their lines with a bare carriage return, so the expected texts do too.
    EXPECT_TRUE(zusammenfassung.contains(QStringLiteral("- Hinweisdatei für eine Betriebsprüfung:\rGDPdU-Erläuterungen.pdf\r")));
    EXPECT_TRUE(zusammenfassung.contains(QStringLiteral("- Jahresdateien im SQLite-Format:\rJahr2023QZBU001.MDB\rJahr2024QZBU001.MDB\r")));
    // Checking the end of the text also shows that no third year follows 2024.
    EXPECT_TRUE(zusammenfassung.endsWith(QStringLiteral("CSV-Format:\r2023\r2024\r"))) << zusammenfassung.toStdString();
    EXPECT_FALSE(zusammenfassung.contains(QStringLiteral("nicht kopiert")));
    // The copy: hint file, both databases, both year folders with their files.
    for (const char* n : {"GDPdU-Erläuterungen.pdf", "Jahr2023QZBU001.MDB", "Jahr2024QZBU001.MDB", "2023/index.xml", "2024/index.xml",
                          "2023/gdpdu-01-08-2002.dtd", "2024/Journal.csv", "2024/KontoblattmitBuchungen.csv"})
        EXPECT_TRUE(QFile::exists(laufwerk.file(QString::fromUtf8(n)))) << n;
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(laufwerk.file(QStringLiteral("2024/index.xml")))).contains(QStringLiteral("Müller &amp; Söhne")));
    // The settings as the window left them.
    EXPECT_EQ(EinstellungLesen(ArchivZusatzangabeSchlüssel(1)), QStringLiteral("Müller & Söhne"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("ArchivierungDatenträgerZusatzKopie")), QStringLiteral("1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("ArchivierungDatenträgerZusatzMDBKopie")), QStringLiteral("1"));
    // Archiving 2023 as well must not move the open client off its booking year or leave it
    // without its database.
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
    EXPECT_TRUE(OffenerMandant().MandantDatenbank);
}

// The question is answered with No and the dialog carries on. Starting with a cleared year is then
// refused, the focus returns to the year field, and nothing has been created on disk.
TEST_F(ArchivierungFenster, EntryDateQuestionAndEmptyYear)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Variant::null());
    // The question at the first activation (No), then the refusal of an empty year.
    Testskript s({vbNo, vbOK});
    Zeigen([&](QDialog& d) {
        Tippen(d, "Geschäftsjahr", QString());
        Drücken(d, "Command1(1)");
        EXPECT_EQ(d.focusWidget(), Element<QWidget>(d, "Geschäftsjahr"));
        Drücken(d, "Command1(0)");
    });
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_EQ(s.texte()[0], QStringLiteral("Achtung! Es wurden Buchungen ohne korrektes\rErfassungsdatum ermittelt.\r\rSollen diese jetzt korrigiert werden?"));
    EXPECT_EQ(s.texte()[1], QStringLiteral("Bitte erst das Geschäftsjahr für die Archivierung einstellen!"));
    // Not even the archive folder exists, so the refusal came before the first write.
    EXPECT_FALSE(QDir(Archivordner()).exists());
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("ArchivierungDatenDateiMitSpaltennamen")) == QStringLiteral("1"));
}

// A year or a count of following years out of the field's range, typed and left for the button,
// is reported with the field's message when the archive is started; no archive is made for the
// value the field held before.
TEST_F(ArchivierungFenster, RefusedYearOrCountStopsTheArchive)
{
    struct Fall {
        const char* feld;
        const char* getippt;
    };
    // Each case gets its own script and a newly built dialog, so a refused value cannot carry over
    // into the next one.
    for (const Fall& fall : {Fall{"Geschäftsjahr", "2200"}, Fall{"TDBNumber1", "5"}}) {
        SCOPED_TRACE(fall.feld);
        Testskript s({vbOK});
        Zeigen([&](QDialog& d) {
            Tippen(d, fall.feld, QString::fromUtf8(fall.getippt));
            // Drücken first moves the focus, so the field is left with the bad value before the
            // button is pressed. Only one message may result from the two steps together, and the
            // focus must return to the field.
            Drücken(d, "Command1(1)");
            EXPECT_EQ(d.focusWidget(), Element<QWidget>(d, fall.feld));
            Drücken(d, "Command1(0)");
        });
        ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!")));
        // The message quotes what was typed, for instance 2200, and not the value the field held
        // before.
        EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Ihre Eingabe: ") + QString::fromUtf8(fall.getippt)));
    }
}

// Replaces the print job with a recorder and reads the order of the exports from the recorded
// calls instead of from files.
TEST_F(ArchivierungFenster, InternalArchiveJobsInTheirOrder)
{
    Programm().ReportVerzeichnis = dir.path();
    // Resets the shared print parameters, so that values left by an earlier test have no
    // influence.
    DruckParameter() = Druckparameter{};
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    auto job = std::make_unique<Reportaufzeichnung>();
    // The raw pointer is taken before ownership moves to DruckjobSetzen. It may be used only until
    // the previous job is put back at the end.
    Reportaufzeichnung* aufzeichnung = job.get();
    auto vorher = DruckjobSetzen(std::move(job));
    Buchung(1, Date::fromYmd(2024, 5, 2), Variant(Date::fromYmd(2024, 5, 2)));
    QStringList titel;
    Testskript s({vbOK});
    Zeigen([&](QDialog& d) {
        auto* tabs = Element<QTabWidget>(d, "C1Tab1");
        // Ctrl+Tab switches pages only when the key comes from inside the tab widget. Activation
        // can still move the focus, so the condition sets it again and lets the next poll confirm
        // it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (QApplication::focusWidget() && tabs->isAncestorOf(QApplication::focusWidget()))
                    return true;
                tabs->setFocus();
                return false;
            },
            60000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Element<QTabWidget>(d, "C1Tab1")->currentIndex(), 1);
        // Controls of the first page must be hidden now, which shows that the page really changed.
        EXPECT_FALSE(Element<QWidget>(d, "Check2")->isVisible());
        EXPECT_FALSE(Element<QWidget>(d, "TDBNumber1")->isVisible());
        for (const char* n : {"Check1(0)", "Check1(1)", "Check1(2)", "Check1(3)", "Check1(4)"})
            Drücken(d, n);
        testutil::Bildschirmfoto(&d, QStringLiteral("Archivierung_Intern"));
        Drücken(d, "Command1(1)");
        titel << d.windowTitle();
        Drücken(d, "Command1(0)");
    });
    // Keeps only the parameter calls that name an export file, in the order they were made: three
    // reports, each as PDF and then as XML, so six entries.
    const QStringList dateien = aufzeichnung->Nur({QStringLiteral("XSetParameter")}).filter(QStringLiteral("Export.File="));
    EXPECT_EQ(dateien.size(), 6) << dateien.join(u'\n').toStdString();
    const char* erwartet[] = {"Summen- u. Saldenliste2024.PDF", "Summen- u. Saldenliste2024.XML", "Kontoblätter2024.PDF",
                              "Kontoblätter2024.XML", "Journal2024.PDF", "Journal2024.XML"};
    // The size check above does not stop the test, so the second bound keeps a short list from
    // being read past its end.
    for (int i = 0; i < 6 && i < dateien.size(); ++i)
        EXPECT_TRUE(dateien[i].endsWith(QStringLiteral("Export.File=") + QString::fromUtf8(erwartet[i]))) << dateien[i].toStdString();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Die Archivierungsfunktion für interne Zwecke ist beendet!")));
    EXPECT_EQ(titel, QStringList{QStringLiteral("Archivierungsfunktion")});
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 1, 1));
    // The print job is shared by the whole program; the previous one has to return before other
    // tests print.
    DruckjobSetzen(std::move(vorher));
}

}  // namespace
