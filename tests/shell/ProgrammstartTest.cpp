// The start of the program in this process: folders, first start, client choice, command line.
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/Einstellungsdatei.h"
#include "ShellTestHilfe.h"
#include "ui/BuchungsmaskeLayout.h"

namespace {
// A script that records every box without failing the test (the start may show notices whose
// number depends on the files found); answers come in order, OK for any box left over.
struct Mitschrift {
    // Declared before skript, whose callback writes into it: members are built in this order and
    // destroyed in reverse. The callback holds this object's address, so a Mitschrift must stay
    // where it was made and not be copied.
    QStringList fehler;
    Meldungsskript skript;
    explicit Mitschrift(std::vector<int> antworten = {})
        : skript(std::move(antworten), [this](const QString& m) { fehler << m; })
    {
    }
};
} // namespace

TEST_F(Startumgebung, FirstStartCreatesClientZeroAndTheSettingsFileAndShowsAllMenus)
{
    // No answers are given: a first start without any files has to get by without a box.
    Testskript s;
    ASSERT_TRUE(Startablauf(QString()));
    EXPECT_TRUE(QFile::exists(Daten("QZBU000.MDB")));
    EXPECT_TRUE(QFile::exists(Konfig("QZBUCH.INI")));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    ASSERT_NE(Haupt(), nullptr);
    EXPECT_EQ(Haupt()->windowTitle(), u("QZ-Buch 36 Grundversion "));
    EXPECT_EQ(Haupt()->Hilfe(), u("Bereit"));
    EXPECT_TRUE(s.gezeigt().empty());

    QStringList hauptmenü;
    for (QAction* a : Haupt()->menuBar()->actions())
        hauptmenü << a->text();
    EXPECT_EQ(hauptmenü, (QStringList{u("&Buchen"), u("&Auswerten"), u("&Stammdaten"), u("&Optionen"), u("Fenster"), u("?")}));
    // Every tool of every band of the layout has its action, named like the tool.
    for (const Band& b : Haupt()->Layout().Bänder) {
        // These two have no fixed tool actions to look up: the status line consists of panels,
        // which are checked below.
        if (b.Art == Bandart::Statuszeile || b.Name == u"MDIListe")
            continue;
        for (const Werkzeug& w : b.Werkzeuge) {
            if (w.Art != Werkzeugart::Knopf)
                continue;
            EXPECT_NE(Haupt()->Werkzeugaktion(b.Name, w.Name), nullptr) << b.Name.toStdString() << " " << w.Name.toStdString();
        }
    }
    EXPECT_EQ(Haupt()->Werkzeugaktion(u("Buchen"), u("BuchenBuchungsjahr"))->text(), u("Jahreswechsel / Monatsabschluss"));
    ASSERT_NE(Haupt()->Symbolleiste(u("mtbHauptleiste")), nullptr);
    EXPECT_EQ(Haupt()->Statuspanel(u("AktiverMandant"))->text(), u("  0  "));
    EXPECT_EQ(Haupt()->Statuspanel(u("Buchungsjahr"))->text(), u("  2025  "));

    // The new size takes effect in the layout only once the events are processed, so the picture
    // is taken after that.
    Haupt()->resize(1100, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(Haupt(), u("MDIForm1")).isEmpty());
}

TEST_F(Startumgebung, WantedClientMissingOpensAnotherWithANotice)
{
    MandantVorgeben(3);
    IniVorgeben("[FensterStatus]\nState=1\n[AlleMandanten]\nAktiver Mandant=7\n");
    // Three answers are a reserve, not an expected count. The check below looks for one notice
    // among all recorded texts, so other boxes don't disturb it.
    Mitschrift m({vbOK, vbOK, vbOK});
    ASSERT_TRUE(Startablauf(QString()));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 3);
    EXPECT_TRUE(m.skript.texte().contains(u("Anstelle des zuletzt benutzten Mandanten wurde der Mandant-Nr: 3 aktiviert!")))
        << m.skript.texte().join(u" | ").toStdString();
}

TEST_F(Startumgebung, BadSettingsAndDamagedClientFilesStillStart)
{
    // "Aktiver Mandant" that is no number: client 0.
    MandantVorgeben(0);
    IniVorgeben("[FensterStatus]\nState=1\n[AlleMandanten]\nAktiver Mandant=abc\n");
    {
        Testskript s;
        ASSERT_TRUE(Startablauf(QString()));
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    // A second start in the same process needs both steps: the first program is ended, then its
    // global state is reset. Otherwise the next start would find the client and window of the last
    // one.
    Beenden();
    Zurücksetzen();

    // A damaged file of the wanted client: another client opens, with the notice.
    ASSERT_TRUE(testutil::writeFile(Daten("QZBU005.MDB"), QByteArray(4096, 'x')));
    IniVorgeben("[FensterStatus]\nState=1\n[AlleMandanten]\nAktiver Mandant=5\n");
    Mitschrift m({vbOK, vbOK, vbOK, vbOK});
    ASSERT_TRUE(Startablauf(QString()));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    EXPECT_TRUE(m.skript.texte().contains(u("Anstelle des zuletzt benutzten Mandanten wurde der Mandant-Nr: 0 aktiviert!")));
    EXPECT_EQ(testutil::readFile(Daten("QZBU005.MDB")), QByteArray(4096, 'x'));
}

TEST_F(Startumgebung, FirstStartWithFilesOpensTheLowestWhateverTheCommandLineSays)
{
    MandantVorgeben(4);
    MandantVorgeben(2);
    Testskript s;
    // Without a settings file this counts as a first start, so 4 from the command line is ignored
    // and 2, the lowest number present, is opened. Client 0 is created only when there is no
    // client file at all.
    ASSERT_TRUE(Startablauf(u("/NR:4")));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 2);
    EXPECT_FALSE(QFile::exists(Daten("QZBU000.MDB")));
}

TEST_F(Startumgebung, FirstStartOffersTheSettingsOfThe16BitVersion)
{
    // A parameter file of the 16-bit version beside the settings: maximised window, last client 3.
    QByteArray satz(512, '\0');
    // Replaces 130 bytes by 130 blanks, so the record keeps its 512 bytes and the positions set
    // below stay right.
    satz.replace(0, 130, QByteArray(130, ' '));
    satz[130] = char(0xff);
    satz[131] = char(0xff);
    satz[142] = 3;
    QDir().mkpath(Konfig(""));
    ASSERT_TRUE(testutil::writeFile(Konfig("QZBUCH.DEF"), satz));
    {
        Testskript s({vbYes});
        ASSERT_TRUE(Startablauf(QString()));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Möchten Sie die Programmeinstellungen aus einer 16-Bit-Version\r"
                                         "von QZ-Buch (Version 12 oder älter) übernehmen?"));
    }
    EXPECT_TRUE(Haupt()->isMaximized());
    // The last client of the old file now stands in the new settings as text. Which client is open
    // isn't checked, as no file of client 3 was provided.
    EXPECT_EQ(IniLesen(u("QZ-Buch für Windows"), u("AlleMandanten"), u("Aktiver Mandant"), QString()), u("3"));
    Beenden();

    // The next start is no first start: nothing is asked again.
    Zurücksetzen();
    Testskript s;
    ASSERT_TRUE(Startablauf(QString()));
    EXPECT_TRUE(s.gezeigt().empty());
}

// An installation of the program before: its account sheet is the one an earlier version
// delivered (without Vorsaldo and Saldo), its GuV the user's own. The start brings the account
// sheet up to date, adds the projects missing and leaves the user's GuV alone.
TEST_F(Startumgebung, TheStartBringsUnchangedEarlierReportProjectsUpToDate)
{
    const QString quelle = QStringLiteral(QZBUCH_SHARE_QUELLE) + u("Report/");
    QDir().mkpath(Daten(""));
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("report/Kontenblatt1.LST")), Daten("Kontenblatt1.LST")));
    // Makes sure that the earlier sheet really differs from the delivered one; if they were equal,
    // the later comparison would hold even without an update.
    ASSERT_NE(testutil::readFile(Daten("Kontenblatt1.LST")), testutil::readFile(quelle + u("Kontenblatt1.LST")));
    ASSERT_TRUE(testutil::writeFile(Daten("GUV1.LST"), "eigen"));
    Testskript s;
    ASSERT_TRUE(Startablauf(QString()));
    ASSERT_EQ(Programm().ReportVerzeichnis, Daten(""));
    EXPECT_EQ(testutil::readFile(Daten("Kontenblatt1.LST")), testutil::readFile(quelle + u("Kontenblatt1.LST")));
    EXPECT_EQ(testutil::readFile(Daten("GUV1.LST")), QByteArray("eigen"));
    EXPECT_EQ(testutil::readFile(Daten("Journal1.LST")), testutil::readFile(quelle + u("Journal1.LST")));
}

TEST_F(Startumgebung, TheStatusBarSaysTheDataAreReadUntilTheStartIsDone)
{
    QStringList gesehen;
    QTimer beobachter;
    // An interval of 0 fires on each pass of the event loop, so the observer sees the texts that
    // are current whenever the start processes events. A text is noted only when it differs from
    // the last one, and the window may not exist yet.
    beobachter.setInterval(0);
    QObject::connect(&beobachter, &QTimer::timeout, [&gesehen] {
        if (MDIForm1* h = MDIForm1::Instanz(); h && (gesehen.isEmpty() || gesehen.last() != h->Hilfe()))
            gesehen << h->Hilfe();
    });
    beobachter.start();
    Testskript s;
    ASSERT_TRUE(Startablauf(QString()));
    beobachter.stop();
    EXPECT_TRUE(gesehen.contains(u("Aktuelle Mandanten-Daten werden eingelesen! Bitte warten..."))) << gesehen.join(u'|').toStdString();
    // The observer must not have met "Bereit" while the start was running, although it is the text
    // afterwards. It may be set only once nothing more is processed.
    EXPECT_FALSE(gesehen.contains(u("Bereit"))) << gesehen.join(u'|').toStdString();
    EXPECT_EQ(Haupt()->Hilfe(), u("Bereit"));
}

TEST_F(Startumgebung, AnUnwritableSettingsFolderIsNamedWithItsReasonAndNothingStarts)
{
    const QString ordner = dir.path() + u("config/qzbuch");
    // The settings folder's parent is a file.
    ASSERT_TRUE(testutil::writeFile(dir.path() + u("config"), "kein Ordner"));
    {
        Testskript s({vbOK});
        // With a file in place of the parent folder the settings folder can't be created. The
        // message must give this reason and not claim that the program is already running.
        EXPECT_FALSE(EinzelinstanzSichern());
        ASSERT_EQ(s.gezeigt().size(), 1u);
        const QString text = s.gezeigt()[0].text;
        EXPECT_TRUE(text.contains(u("\r\r") + ordner + u("\r\r"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Ein Teil des Pfades ist eine Datei, kein Ordner."))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("bereits aktiviert")));
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbCritical);
    }
    EXPECT_EQ(testutil::readFile(dir.path() + u("config")), QByteArray("kein Ordner"));

    // A folder that is there but takes no file.
    ASSERT_TRUE(QFile::remove(dir.path() + u("config")));
    ASSERT_TRUE(QDir().mkpath(ordner));
    testutil::GesperrterOrdner sperre(ordner);
    // Some users, such as root, can write despite the permissions. The refusal can't be produced
    // then, so the rest is skipped.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "the folder cannot be locked here";
    Testskript s({vbOK});
    EXPECT_FALSE(EinzelinstanzSichern());
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.contains(u("Keine Schreibberechtigung für diesen Ordner."))) << s.gezeigt()[0].text.toStdString();
}

TEST_F(Startumgebung, CommandLineClientNumberHasNoRangeCheckButTheSettingHas)
{
    MandantVorgeben(0);
    IniVorgeben("[FensterStatus]\nState=1\n[AlleMandanten]\nAktiver Mandant=12000\n");
    {
        Testskript s;
        ASSERT_TRUE(Startablauf(QString()));   // 12000 from the settings counts as 0: no notice
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    Beenden();
    Zurücksetzen();

    Mitschrift m({vbOK, vbOK, vbOK});
    // The number from the command line is taken as it stands. No client 12000 exists, so 0 opens
    // as a substitute and the notice appears; above, 12000 had already become 0 and so the wanted
    // client was opened.
    ASSERT_TRUE(Startablauf(u("/NR:12000")));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    EXPECT_TRUE(Programm().MandantAusBefehlszeile);
    EXPECT_TRUE(m.skript.texte().contains(u("Anstelle des zuletzt benutzten Mandanten wurde der Mandant-Nr: 0 aktiviert!")));
}

TEST_F(Startumgebung, MissingDataFolderAndCancelWritesNothing)
{
    IniVorgeben("[FensterStatus]\nState=1\n[AlleMandanten]\nDatenlaufwerk=/gibt/es/nicht\n");
    const QByteArray vorher = testutil::readFile(Konfig("QZBUCH.INI"));
    Testskript s({vbCancel});
    EXPECT_FALSE(Startablauf(QString()));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    // The folder is shown with a closing slash that the setting lacks, so the program completes
    // the path before it checks it.
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Das zuletzt eingestellte Datenlaufwerk/Verzeichnis ist nicht vorhanden/verfügbar!\r\r/gibt/es/nicht/")));
    EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
    EXPECT_TRUE(Programm().StartAbgebrochen);
    // Cancelling leaves the settings byte for byte as they were, so a drive that is only
    // temporarily missing is still set at the next start.
    EXPECT_EQ(testutil::readFile(Konfig("QZBUCH.INI")), vorher);
    EXPECT_TRUE(QDir(dir.path() + u("data/qzbuch")).entryList(QDir::Files).isEmpty());
}

TEST_F(Startumgebung, DataFolderFromTheCommandLineHoldsForThisRunOnly)
{
    testutil::TempDir anderer;
    IniVorgeben("[AlleMandanten]\nDatenlaufwerk=/gibt/es/auch/nicht\n");
    {
        Testskript s;
        // The folder in the settings doesn't exist either, yet no box appears: the one from the
        // command line takes precedence before the setting is checked.
        ASSERT_TRUE(Startablauf(u("/DLW:") + anderer.path() + u(" /NR:0")));
        EXPECT_EQ(Programm().Datenverzeichnis, anderer.path());
        EXPECT_TRUE(QFile::exists(anderer.file(u("QZBU000.MDB"))));
    }
    // Ending the program writes settings, so only after this can the test tell that the folder of
    // this run did not replace the stored one.
    Beenden();
    EXPECT_EQ(IniLesen(u("QZ-Buch für Windows"), u("AlleMandanten"), u("Datenlaufwerk"), QString()), u("/gibt/es/auch/nicht"));
}

TEST_F(Startumgebung, UpdateQuestionAfterTheSetDays)
{
    MandantVorgeben(0);
    // 8 March plus 7 days is 15 March 2025; the day of the start has to be late enough for the
    // check to be due. With AutoPrüfung the interval is given in days.
    IniVorgeben("[FensterStatus]\nState=1\n[WebUpdate]\nAutoPrüfung=7\nZuletztgeprüftam=08.03.2025\n");
    Testskript s({vbNo});
    ASSERT_TRUE(Startablauf(QString()));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].titel, u("QZ-Buch / Web-Update"));
    EXPECT_EQ(s.gezeigt()[0].text, u("Die automatische Update-Prüfung ist eingeschaltet\rund die letzte Prüfung war am: 08.03.2025\r\r"
                                     "Möchten Sie jetzt nach einem neuen Update suchen?"));
}

TEST_F(Startumgebung, WindowStateOfTheSettings)
{
    MandantVorgeben(0);
    // State 2 means maximised. The saved rectangle counts only with state 0, and only if it fits
    // on a screen; in the other cases the window takes a size of its own.
    struct Fall { const char* ini; bool maximiert; bool gespeicherteGeometrie; };
    const Fall fälle[] = {
        {"[FensterStatus]\nState=2\n", true, false},
        {"[FensterStatus]\nState=0\nTop=1500\nLeft=3000\nHeight=6000\nWidth=9000\n", false, true},
        {"[FensterStatus]\nState=1\nTop=1500\nLeft=3000\nHeight=6000\nWidth=9000\n", false, false},
        // Saved off every screen or larger than it (another monitor, another resolution).
        {"[FensterStatus]\nState=0\nTop=-9000\nLeft=150000\nHeight=6000\nWidth=9000\n", false, false},
        {"[FensterStatus]\nState=0\nTop=-300\nLeft=-300\nHeight=90000\nWidth=90000\n", false, false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.ini);
        IniVorgeben(f.ini);
        {
            Testskript s;
            ASSERT_TRUE(Startablauf(QString()));
        }
        EXPECT_EQ(Haupt()->isMaximized(), f.maximiert);
        // The settings hold twips, 1440 to the inch. At 96 pixels per inch that is 15 per pixel,
        // so left 3000, top 1500, width 9000 and height 6000 become 200, 100, 600 and 400.
        const double tpp = TwipsProPixel();
        const QRect g = Haupt()->geometry();
        if (f.gespeicherteGeometrie) {
            // The saved rectangle is the outer one, frame included.
            EXPECT_EQ(Haupt()->frameGeometry(), QRect(int(3000 / tpp), int(1500 / tpp), int(9000 / tpp), int(6000 / tpp)));
        } else if (!f.maximiert) {
            EXPECT_NE(g.width(), int(9000 / tpp));
        }
        // Title bar and menu are always on a screen.
        const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(schirm.contains(Haupt()->frameGeometry())) << Haupt()->frameGeometry().x() << "," << Haupt()->frameGeometry().y() << " "
                                                              << Haupt()->frameGeometry().width() << "x" << Haupt()->frameGeometry().height();
        Beenden();
        Zurücksetzen();
    }
}

// The window is ended and started three times: it keeps its place and size each time (the
// offscreen platform adds a frame of its own, as a window manager does).
TEST_F(Startumgebung, TheMainWindowKeepsPlaceAndSizeOverSeveralStarts)
{
    MandantVorgeben(0);
    // Written once, before the loop. The second and third start therefore live on what the program
    // itself stored when it ended.
    IniVorgeben("[FensterStatus]\nState=0\nTop=1500\nLeft=3000\nHeight=6000\nWidth=9000\n");
    auto gespeichert = [this] {
        QStringList l;
        for (const char* k : {"Top", "Left", "Height", "Width"})
            l << IniLesen(u("QZ-Buch für Windows"), u("FensterStatus"), u(k), {});
        return l.join(u';');
    };
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        {
            Testskript s;
            ASSERT_TRUE(Startablauf(QString()));
        }
        QCoreApplication::processEvents();
        Beenden();
        // Saving and restoring have to use the same outer rectangle. If only one of them counted
        // the frame, the values would shift by its width with each start.
        EXPECT_EQ(gespeichert(), u("1500;3000;6000;9000"));
        Zurücksetzen();
    }
}

TEST_F(Startumgebung, BookingMaskLayoutIsAppliedAndAFallbackWrittenBack)
{
    // A user mask without its elements falls back to mask 1; the number written back says so.
    MandantVorgeben(0);
    IniVorgeben("[AlleMandanten]\nAktiver Mandant=0\n[BuchungsmaskeV13]\nMaskenform=-1\n");
    // Both elements are set to the opposite of what mask 1 demands, so the checks at the end can
    // hold only if the start applied the layout.
    Maskenelemente()[3].Verborgen = false;
    Maskenelemente()[1].Verborgen = true;
    {
        Testskript s;
        ASSERT_TRUE(Startablauf(QString()));
    }
    // Masks are numbered from 0 in the settings, so mask 1 is stored as 0.
    EXPECT_EQ(Programm().AktuelleMaskenform, 0);
    EXPECT_EQ(IniLesen(u("QZ-Buch für Windows"), u("BuchungsmaskeV13"), u("Maskenform"), QString()), u("0"));
    // Mask 1 hides element 3 and shows element 1.
    EXPECT_TRUE(Maskenelemente()[3].Verborgen);
    EXPECT_FALSE(Maskenelemente()[1].Verborgen);
}

TEST(DeutscheOberflaeche, QtsOwnButtonsAndMonthNamesAreGerman)
{
    // Comes before the button box is built, since the box fetches its button texts when it creates
    // them.
    ASSERT_TRUE(DeutscheOberflächeEinrichten());
    EXPECT_EQ(QLocale().monthName(3), u("März"));
    EXPECT_EQ(QLocale().dayName(1), u("Montag"));
    QDialogButtonBox knöpfe(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    // The ampersand marks the shortcut letter and may be missing on some platforms, so it is
    // removed before comparing.
    EXPECT_EQ(knöpfe.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u("Abbrechen"));
    EXPECT_EQ(knöpfe.button(QDialogButtonBox::Yes)->text().remove(u'&'), u("Ja"));
}
