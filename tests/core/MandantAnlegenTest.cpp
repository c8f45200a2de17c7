// Creating client files, the client list and the repair of a file.
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <gtest/gtest.h>

#include "testutil.h"

#include "MandantTestHilfe.h"
#include "core/Mandantenliste.h"
#include "core/Reparatur.h"

namespace {

using testutil::Dateigrößenlimit;

} // namespace

using MandantAnlegenTest = MandantUmgebung;

// The number is padded to three digits but never cut: 5 gives 005, while 1234 stays whole.
TEST_F(MandantAnlegenTest, FileNamesHaveAtLeastThreeDigits)
{
    Anlegen(5);
    Anlegen(1234, 2023, "CHF", 0, "Großkunde");
    EXPECT_TRUE(QFile::exists(dir.file("QZBU005.MDB")));
    EXPECT_TRUE(QFile::exists(dir.file("QZBU1234.MDB")));
    // Creation has to leave the hourglass off and the status text empty once it is finished.
    EXPECT_FALSE(SanduhrAktiv());
    EXPECT_EQ(LetzterStatustext(), "");
    dao::DatabasePtr db = Datei(1234);
    EXPECT_EQ(ErsterWert(*db, "SELECT Suchname FROM Mandant").toString(), "Großkunde");
    EXPECT_EQ(ErsterWert(*db, "SELECT MandantNr FROM Mandant").toInt16(), 1234);
    db->Close();
}

TEST_F(MandantAnlegenTest, ExistingFileIsOfferedForRepairNeverReplaced)
{
    Anlegen(7);
    {
        dao::DatabasePtr db = Datei(7);
        db->Execute("UPDATE Mandant SET Suchname = 'Bestand'", dao::dbFailOnError);
        db->Close();
    }
    // The bytes of the whole file serve as reference, so that any write after a declined repair
    // shows up.
    const QByteArray vorher = testutil::readFile(Pfad(7));
    {
        Testskript s({vbNo});
        // Starts as true, so the check for false proves that the call set it.
        bool erfolg = true;
        MandantAnlegen(7, 2025, "EUR", 2, erfolg);
        EXPECT_FALSE(erfolg);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte()[0], "Die Datenbank\r" + Pfad(7) + "\rexistiert bereits! Soll ein Reparaturversuch gemacht werden?");
        // The second button is No, so pressing Enter without reading declines the repair.
        EXPECT_EQ(s.gezeigt()[0].flags, vbYesNo | vbCritical | vbDefaultButton2);
    }
    EXPECT_EQ(testutil::readFile(Pfad(7)), vorher);
    {
        Testskript s({vbYes});
        bool erfolg = true;
        MandantAnlegen(7, 2025, "EUR", 2, erfolg);
        // An accepted repair still reports no success, because no new client was made. The client
        // list is marked outdated instead, so that it gets read again.
        EXPECT_FALSE(erfolg);
        EXPECT_TRUE(Programm().MandantenListeVeraltet);
    }
    // A repair may rewrite the file, so the content is compared here and not the bytes.
    dao::DatabasePtr db = Datei(7);
    EXPECT_EQ(ErsterWert(*db, "SELECT Suchname FROM Mandant").toString(), "Bestand") << "repaired, content kept";
    db->Close();
    EXPECT_FALSE(QFile::exists(dir.file("TempQZBU007.MDB")));
}

TEST_F(MandantAnlegenTest, FailedCreationLeavesNoFileBehind)
{
    // An unknown cost-centre type makes the tables with a cost-centre field fail.
    Programm().KostenstellenFeldtyp = 99;
    // More than one table can fail, and the number of messages is left open: nine OK answers are
    // held ready, and only the last text is checked.
    Meldungsskript s({vbOK, vbOK, vbOK, vbOK, vbOK, vbOK, vbOK, vbOK, vbOK});
    bool erfolg = true;
    MandantAnlegen(9, 2024, "EUR", 2, erfolg);
    EXPECT_FALSE(erfolg);
    ASSERT_FALSE(s.texte().isEmpty());
    EXPECT_TRUE(s.texte().last().startsWith("Fehler bei der Neuanlage der Mandanten-Datenbank!\r\rNr: "))
        << s.texte().last().toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "neither the file nor a temporary file";

    // The valid type is put back, so the next failure can only come from the number -1.
    Programm().KostenstellenFeldtyp = 0;
    Testskript t({vbOK});
    MandantAnlegen(-1, 2024, "EUR", 2, erfolg);
    EXPECT_FALSE(erfolg);
    ASSERT_EQ(t.texte().size(), 1);
    EXPECT_TRUE(t.texte()[0].endsWith("Die Mandanten-Nummer -1 ist ungültig."));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Values too long for their fields (currency 5, search name 50 characters): the field's
    // error, and again no file.
    const std::pair<QString, QString> zuLang[] = {{"EURO12", ""}, {"EUR", QString(51, u'x')}};
    // Each pair breaks one limit by a single character, 6 against 5 and 51 against 50, while its
    // other value is valid.
    for (const auto& [währung, suchname] : zuLang) {
        Testskript u({vbOK});
        // The call before left this false, so it is set again for each pass.
        erfolg = true;
        MandantAnlegen(3, 2024, währung, 2, erfolg, suchname);
        EXPECT_FALSE(erfolg);
        ASSERT_EQ(u.texte().size(), 1);
        EXPECT_TRUE(u.texte()[0].startsWith("Fehler bei der Neuanlage der Mandanten-Datenbank!\r\rNr: 3163\r"))
            << u.texte()[0].toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(MandantAnlegenTest, ReadOnlyDataDirectoryGivesAClearMessageAndKeepsTheOpenClient)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    // A folder without write permission; for a user whom permissions do not stop (root), a folder
    // of a file system that takes no new files.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // The test folder itself is the first choice, as it has just lost its write permission.
    QString nurLesen = dir.path();
    // Still writable means that the permissions do not bind this user. The folder gets its rights
    // back, and another place is tried.
    if (QFileInfo(dir.path()).isWritable()) {
        chmod(QFile::encodeName(dir.path()).constData(), 0755);
        nurLesen = QStringLiteral("/sys/");
        // The probe shows whether new files are really refused there. If it can be created, it is
        // removed and the test is skipped; the data directory has not been changed by then, so
        // there is nothing to put back.
        QFile probe(nurLesen + QStringLiteral("qzbuch-probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "no read-only folder available";
        }
    }
    // Only the setting changes; client 1 stays open from the old folder while the creation is
    // tried in the new one.
    Programm().Datenverzeichnis = nurLesen;
    {
        Testskript s({vbOK});
        bool erfolg = true;
        MandantAnlegen(2, 2024, "EUR", 2, erfolg);
        EXPECT_FALSE(erfolg);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Fehler bei der Neuanlage der Mandanten-Datenbank!\r\rNr: "))
            << s.texte()[0].toStdString();
        EXPECT_TRUE(s.texte()[0].contains("Beschreibung: ")) << s.texte()[0].toStdString();
    }
    // The rights must return before the test ends, since files cannot be removed from a folder
    // without write permission. If the other folder was used, this changes nothing.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    Programm().Datenverzeichnis = dir.path();
    EXPECT_FALSE(QFile::exists(nurLesen + "QZBU002.MDB"));
    EXPECT_FALSE(QFile::exists(nurLesen + "NeuQZBU002.MDB"));
    // The number alone would not prove that the client is still usable, so the handle is checked
    // and a query is run through it.
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    EXPECT_EQ(ErsterWert(*OffenerMandant().MandantDatenbank, "SELECT MandantNr FROM Mandant").toInt16(), 1);
}

TEST_F(MandantAnlegenTest, ClientListNamesDamagedFilesAndSkipsOthers)
{
    // Five files are laid out below: 3 and 42 are valid, 7 and 11 are damaged, and the last one
    // has too few digits in its name.
    Anlegen(3, 2024, "EUR", 2, "Bäckerei");
    Anlegen(42, 2022, "CHF", 2, "Zweiundvierzig");
    {
        dao::DatabasePtr db = Datei(42);
        db->Execute("UPDATE Mandant SET SteuerNr = '12/345', Adresse1 = 'Hauptstr. 1', Adresse3 = 'Ulm'",
                    dao::dbFailOnError);
        db->Close();
    }
    // The number is taken from the digits, so 0042 is still client 42 although a new file would be
    // named with 042.
    ASSERT_TRUE(QFile::rename(Pfad(42), dir.file("QZBU0042.MDB")));
    ASSERT_TRUE(testutil::writeFile(dir.file("QZBU007.MDB"), QByteArray(4096, 'x')));
    ASSERT_TRUE(testutil::writeFile(dir.file("QZBU011.MDB"), "kaputt"));
    // The content is a valid client, but the two-digit name keeps it out of the list and also out
    // of the damaged numbers.
    ASSERT_TRUE(QFile::copy(Pfad(3), dir.file("QZBU12.MDB")));
    // Set by hand so that the check after the reading shows it being cleared.
    Programm().MandantenListeVeraltet = true;

    {
        Testskript s;
        MandantenEinlesen();
    }
    // A reference to the live state, not a copy: the later updates are visible through it.
    const Programmstatus& p = Programm();
    EXPECT_EQ(p.BeschädigteMandanten, "7, 11");
    EXPECT_FALSE(p.MandantenListeVeraltet);
    // Rows count from 1 and columns from 0. Row 1 is client 3 and row 2 is client 42; the columns
    // used are number, search name, tax number, booking year, currency and address.
    ASSERT_EQ(p.MandantenListe.Zeilen(), 2);
    EXPECT_EQ(p.MandantenListe.Wert(1, 0), Variant(int32_t(3)));
    EXPECT_EQ(p.MandantenListe.Wert(1, 1), Variant(QStringLiteral("Bäckerei")));
    EXPECT_EQ(p.MandantenListe.Wert(2, 0), Variant(int32_t(42)));
    EXPECT_EQ(p.MandantenListe.Wert(2, 2), Variant(QStringLiteral("12/345")));
    EXPECT_EQ(p.MandantenListe.Wert(2, 3), Variant(int16_t(2022)));
    EXPECT_EQ(p.MandantenListe.Wert(2, 4), Variant(QStringLiteral("CHF")));
    // The empty Adresse2 keeps its own line between the two filled ones, so an address line stays
    // at its position whatever the others hold.
    EXPECT_EQ(p.MandantenListe.Wert(2, 5), Variant(QStringLiteral("Hauptstr. 1\r\n\r\nUlm\r\n\r\n")));

    // Updating in place: empty values keep the column, an unknown client marks the list outdated.
    MandantenlisteAktualisieren(42, "", 2025, "", "", "");
    // Only the year was passed with a value, so the name stays and the year goes from 2022 to
    // 2025.
    EXPECT_EQ(p.MandantenListe.Zeile(2).Suchname, "Zweiundvierzig");
    EXPECT_EQ(p.MandantenListe.Zeile(2).Buchungsjahr, 2025);
    EXPECT_FALSE(p.MandantenListeVeraltet);
    MandantenlisteAktualisieren(99, "Neu", 2025, "EUR", "", "");
    EXPECT_TRUE(p.MandantenListeVeraltet);
    // The unknown client 99 gets no row of its own; it would appear only after the directory is
    // read again.
    EXPECT_EQ(p.MandantenListe.Zeilen(), 2);

    // A damaged client is not opened.
    Testskript s({vbNo});
    bool ergebnis = true;
    MandantÖffnen(7, ergebnis, true);
    EXPECT_FALSE(ergebnis);
    // No client was open before, and the refused opening must not leave a handle behind.
    EXPECT_EQ(OffenerMandant().MandantDatenbank, nullptr);
}

TEST_F(MandantAnlegenTest, EmptyDirectoryGivesOneEmptyRow)
{
    Testskript s;
    MandantenEinlesen();
    // The list never shrinks to nothing here: one blank row stands for no clients, so a row count
    // of 1 does not prove that a client exists.
    EXPECT_EQ(Programm().MandantenListe.Zeilen(), 1);
    EXPECT_EQ(Programm().MandantenListe.Zeile(1).Suchname, "");
    EXPECT_EQ(Programm().BeschädigteMandanten, "");
}

TEST_F(MandantAnlegenTest, CompactionReplacesTheFileOnlyWhenTheCopyIsComplete)
{
    Anlegen(1);
    {
        dao::DatabasePtr db = Datei(1);
        db->Execute("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES ('1000', 'Kasse')", dao::dbFailOnError);
        db->Close();
    }
    // A leftover temporary file of an earlier crash is removed first.
    ASSERT_TRUE(testutil::writeFile(dir.file("TempQZBU001.MDB"), "Rest"));
    {
        Testskript s({vbOK});
        // The last argument asks for the message on success; the calls below pass false and still
        // report their errors.
        DatenbankReparieren("QZBU001.MDB", false, false, true);
        ASSERT_EQ(s.texte().size(), 1);
        const QStringList zeilen = s.texte()[0].split('\r');
        // The message is split at its carriage returns; the second of the four lines is not
        // checked.
        ASSERT_EQ(zeilen.size(), 4);
        EXPECT_EQ(zeilen[0], "Die Komprimierung wurde erfolgreich beendet!");
        EXPECT_TRUE(zeilen[2].startsWith("Alte Größe: ") && zeilen[2].endsWith(" Bytes"));
        // The size is read from the file now on disk, so the message has to describe the file
        // after the replacement.
        EXPECT_EQ(zeilen[3], "Neue Größe: " + GrößeText(QFileInfo(Pfad(1)).size()) + " Bytes");
    }
    EXPECT_FALSE(QFile::exists(dir.file("TempQZBU001.MDB")));
    dao::DatabasePtr db = Datei(1);
    EXPECT_EQ(ErsterWert(*db, "SELECT Bezeichnung FROM Konten").toString(), "Kasse");
    db->Close();

    // A missing file: the compaction error, nothing made.
    {
        Testskript s({vbOK});
        DatenbankReparieren("QZBU002.MDB", false, false, false);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Fehler beim Komprimieren der Datenbank!\r\rDatenbank: "));
    }
    EXPECT_FALSE(QFile::exists(dir.file("TempQZBU002.MDB")));
    EXPECT_FALSE(QFile::exists(Pfad(2)));
    // The open client's file is not touched.
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    // Taken while the client is open, to show that the refused repair below leaves its file as it
    // is.
    const QByteArray offen = testutil::readFile(Pfad(1));
    {
        Testskript s({vbOK});
        DatenbankReparieren("QZBU001.MDB", true, false, false);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].endsWith("ist geöffnet und kann jetzt nicht repariert oder komprimiert werden!"));
    }
    EXPECT_EQ(testutil::readFile(Pfad(1)), offen);
    // Dots separate groups of three digits from the right; 999 has a single group and gets none.
    EXPECT_EQ(GrößeText(5242880), "5.242.880");
    EXPECT_EQ(GrößeText(999), "999");
}

TEST_F(MandantAnlegenTest, CompactionThatFailsHalfWayKeepsTheFile)
{
    Anlegen(1);
    {
        dao::DatabasePtr db = Datei(1);
        dao::Workspace& ws = ArbeitsbereichHolen();
        // One transaction around all 3000 inserts saves a commit for each row.
        ws.BeginTrans();
        for (int i = 1; i <= 3000; ++i)
            db->Execute("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, ?)", dao::dbFailOnError,
                        {Variant(QString::asprintf("%06d", i)),
                         Variant(QString::asprintf("Konto %06d mit langer Bezeichnung", i))});
        ws.CommitTrans();
        db->Close();
    }
    const QByteArray vorher = testutil::readFile(Pfad(1));
    // Guards the test itself: the file must be larger than 131072 bytes, twice the limit of 65536
    // set below. With a small file the copy could fit, and nothing would fail.
    ASSERT_GT(vorher.size(), 128 * 1024);
    {
        Testskript s({vbOK});
        {
            // The compacted copy cannot be written completely.
            Dateigrößenlimit limit(64 * 1024);
            // The limit lives only in this inner block, so the checks and the later opening run
            // without it.
            DatenbankReparieren("QZBU001.MDB", false, false, true);
        }
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Fehler beim Komprimieren der Datenbank!\r\rDatenbank: " + Pfad(1) + "\rFehler: "))
            << s.texte()[0].toStdString();
    }
    // The original may only be replaced by a complete copy, so after the failure it is still the
    // same byte for byte.
    EXPECT_EQ(testutil::readFile(Pfad(1)), vorher);
    // Hidden files are listed too, so a leftover under any name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QZBU001.MDB"}) << "no temporary file stays";
    // The error path has to reset the hourglass and the status text just as the successful one
    // does.
    EXPECT_FALSE(SanduhrAktiv());
    EXPECT_EQ(LetzterStatustext(), "");
    dao::DatabasePtr db = Datei(1);
    EXPECT_EQ(ErsterWert(*db, "SELECT Count(*) FROM Konten").toLong(), 3000);
    db->Close();
}
