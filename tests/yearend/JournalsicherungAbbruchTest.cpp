// Journal backup and restore killed at random moments. A restore leaves the client whole with
// account values that agree with a rebuild from the journal, and either the books before it or the
// finished restore. A backup leaves either the earlier backup (or no file, when there was none)
// or the finished one, whole and with all its bookings and split lines; a backup of a run still
// going never replaces the earlier one half written. QZ_ABBRUCHPROBE_VERSUCHE=n runs n kills of
// each in place of three.
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Abbruchprobe.h"
#include "Jahresabschlussumgebung.h"
#include "core/Dateien.h"
#include "platform/dao/Transaktion.h"
#include "yearend/Journalsicherung.h"

namespace {

class JournalsicherungAbbruchTest : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        Jahresabschlussumgebung::SetUp();
        for (const char* k : {"1000", "1200", "8400", "8300"})
            KontoAnlegen(k, true);
        // 1500 bookings of 2024, every tenth split over three lines.
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int32_t nr = 1; nr <= 1500; ++nr) {
            Testbuchung b;
            b.LfdNr = nr;
            b.Belegdatum = Date::fromYmd(2024, 1 + nr % 12, 1 + nr % 28);
            b.Brutto = b.Netto = Currency::fromUnits(10 + nr % 500);
            if (nr % 10 == 0) {
                b.Splittbuchung = true;
                testutil::BuchungSchreiben(db(), b);
                testutil::SplittzeileSchreiben(db(), nr, 1, "1000", b.Brutto, Euro(0));
                testutil::SplittzeileSchreiben(db(), nr, 2, "8400", Euro(0), Currency::fromUnits(5));
                testutil::SplittzeileSchreiben(db(), nr, 3, "8300", Euro(0), b.Brutto - Currency::fromUnits(5));
            } else {
                b.Ausgangskonto = nr % 2 ? "1000" : "1200";
                b.Gegenkonto = "8400";
                testutil::BuchungSchreiben(db(), b);
            }
        }
        t.Commit();
        Meldungsskript still({}, [](const QString&) {});
        ASSERT_TRUE(BuchungsReorganisation(false, true));
        datei = dir.file(QStringLiteral("JOUR0001.MDB"));
    }

    Auswahlbedingung Zeitraum(int monatVon, int monatBis)
    {
        Sicherungsauswahl a;
        a.VonDatum = Variant(Date::fromYmd(2024, monatVon, 1));
        a.BisDatum = Variant(Date::fromYmd(2024, monatBis, 1).addMonths(1).addDays(-1));
        return AuswahlbedingungBilden(a);
    }

    // The backup as it is: "<keine Datei>", or its bookings and split lines after the interrupted
    // write of a run was rolled back (as any later opening does) and the whole file was checked.
    QStringList Sicherungsstand()
    {
        if (!QFileInfo::exists(datei))
            return {QStringLiteral("<keine Datei>")};
        try {
            dao::DatabasePtr d = Programm().Arbeitsbereich->OpenDatabase(datei);
            QStringList z;
            for (const char* tabelle : {"Journal", "Splittbuchungen"})
                if (!d->FindTableDef(QString::fromUtf8(tabelle)))
                    z << QStringLiteral("<keine Tabelle %1>").arg(QString::fromUtf8(tabelle));
            if (z.isEmpty())
                z = testutil::Abbild(*d, QStringLiteral("SELECT LfdNr, Belegnummer, Brutto FROM Journal ORDER BY LfdNr"))
                    + testutil::Abbild(*d, QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr, Haben FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"));
            d->Close();
            dao::CheckDatabase(datei);
            return z;
        } catch (const dao::Fehler& f) {
            return {QStringLiteral("<Fehler %1: %2>").arg(f.Nummer).arg(f.Beschreibung)};
        }
    }

    // `versuche` kills of a backup of the months `monatVon` … `monatBis` into the file as it lies
    // (`vorher` made it), anew (`neu`) or appended.
    testutil::Abbruchergebnis SicherungProben(bool neu, int monatVon, int monatBis)
    {
        const QStringList alt = Sicherungsstand();
        MandantSchließen();
        const testutil::Dateistand mandant = testutil::Dateistand::Lesen(Pfad(1));
        const testutil::Dateistand sicherung = testutil::Dateistand::Lesen(datei);
        const Auswahlbedingung auswahl = Zeitraum(monatVon, monatBis);
        QStringList fertig;
        testutil::Abbruchprobe probe(1, [&] {
            Meldungsskript still({vbOK}, [](const QString&) {});
            return JournalSichern(datei, neu, auswahl) ? 0 : 3;
        });
        return probe.Laufen(
            testutil::AbbruchprobeVersuche(3),
            [&] {
                ASSERT_TRUE(mandant.Zurücklegen());
                ASSERT_TRUE(sicherung.Zurücklegen());
            },
            [&](bool) {
                const QStringList jetzt = Sicherungsstand();
                if (fertig.isEmpty())
                    fertig = jetzt;   // the run that was not killed
                return testutil::StandVergleichen(jetzt, alt, fertig);
            });
    }

    QString datei;
};

// The file layer below a station that ends its process where SQLite would delete a super-journal:
// the moment a transaction over several files has its journals name the super-journal and is
// about to commit by deleting it.
sqlite3_vfs* g_dateischicht = nullptr;

int LöschenOderEnden(sqlite3_vfs*, const char* name, int sync)
{
    static const QRegularExpression superjournal(QStringLiteral("-mj[0-9A-F]{9}$"));
    if (superjournal.match(QString::fromUtf8(name)).hasMatch())
        _exit(77);
    return g_dateischicht->xDelete(g_dateischicht, name, sync);
}

// A backup killed at its commit over the client and its working file leaves SQLite's super-journal
// beside the client. It stays while a journal names it (here the working file's, in a backup
// folder of its own) and goes at the next cleanup of the data folder once none does; the client
// and the earlier backup stay whole.
TEST_F(JournalsicherungAbbruchTest, AKillAtTheCommitLeavesNoSuperJournalOnceNoJournalNamesIt)
{
    const QString sicherungsordner = dir.file(QStringLiteral("Sicherung"));
    ASSERT_TRUE(QDir().mkpath(sicherungsordner));
    const QString ziel = sicherungsordner + QStringLiteral("/JOUR0001.MDB");
    {
        Meldungsskript still({vbOK}, [](const QString&) {});
        ASSERT_TRUE(JournalSichern(ziel, true, Zeitraum(1, 3)));
    }
    const QByteArray früher = testutil::readFile(ziel);
    MandantSchließen();
    const Auswahlbedingung auswahl = Zeitraum(4, 12);
    const pid_t pid = testutil::kindprozess([&] {
        testutil::AlsStationBeginnen();
        static sqlite3_vfs abbrechend;
        g_dateischicht = sqlite3_vfs_find(nullptr);
        abbrechend = *g_dateischicht;
        abbrechend.zName = "abbrechend";
        abbrechend.xDelete = LöschenOderEnden;
        sqlite3_vfs_register(&abbrechend, 1);
        bool geöffnet = false;
        Meldungsskript still({vbOK}, [](const QString&) {});
        MandantÖffnen(1, geöffnet, false);
        if (!geöffnet)
            return 90;
        JournalSichern(ziel, true, auswahl);
        return 0;
    });
    ASSERT_EQ(testutil::kindWarten(pid), 77) << "the backup's commit came to no super-journal";
    auto superjournale = [&] { return QDir(dir.path()).entryList({QStringLiteral("QZBU001.MDB-mj*")}, QDir::Files | QDir::Hidden); };
    ASSERT_EQ(superjournale().size(), 1);
    {
        // Untouched for an hour, as every file the cleanup takes must be.
        QFile f(dir.file(superjournale()[0]));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    VeralteteTempdateienEntfernen(dir.path() + u'/');
    EXPECT_EQ(superjournale().size(), 1) << "removed while the working file's journal names it";
    // The next backup into that folder removes the killed run's working file with its journal.
    VeralteteTempdateienEntfernen(sicherungsordner + u'/');
    EXPECT_EQ(QDir(sicherungsordner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("JOUR0001.MDB")});
    VeralteteTempdateienEntfernen(dir.path() + u'/');
    EXPECT_EQ(superjournale(), QStringList{});
    EXPECT_EQ(testutil::readFile(ziel), früher);
    Meldungsskript still({}, [](const QString&) {});
    OffenerMandant().AktuellerMandant = -1;
    ASSERT_TRUE(Öffnen(1));
    EXPECT_NO_THROW(dao::CheckDatabase(Pfad(1)));
    EXPECT_EQ(superjournale(), QStringList{});
}

TEST_F(JournalsicherungAbbruchTest, AKilledRestoreLeavesTheBooksBeforeOrAfterIt)
{
    {
        Meldungsskript still({vbOK}, [](const QString&) {});
        ASSERT_TRUE(JournalSichern(datei, true, Zeitraum(1, 12)));
    }
    // The bookings of the file's year restored in place of the client's own.
    db().Execute(QStringLiteral("UPDATE Journal SET Brutto = Brutto + 1, Netto = Netto + 1 WHERE Splittbuchung = False"));
    {
        Meldungsskript still({}, [](const QString&) {});
        ASSERT_TRUE(BuchungsReorganisation(false, true));
    }
    auto stand = [this] {
        return testutil::Abbild(db(), QStringLiteral("SELECT LfdNr, Brutto FROM Journal ORDER BY LfdNr"))
               + testutil::Abbild(db(), QStringLiteral("SELECT LfdNr, LfdZeile, Haben FROM Splittbuchungen ORDER BY LfdNr, LfdZeile"))
               + testutil::KontenwerteAbbild(db());
    };
    MandantSchließen();
    const testutil::Dateistand mandant = testutil::Dateistand::Lesen(Pfad(1));
    const QStringList alt = testutil::StandNachÖffnen(1, stand);
    ASSERT_TRUE(mandant.Zurücklegen());
    QStringList fertig;
    testutil::Abbruchprobe probe(1, [&] {
        Meldungsskript still({vbYes}, [](const QString&) {});
        return JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))) ? 0 : 3;
    });
    const testutil::Abbruchergebnis e = probe.Laufen(
        testutil::AbbruchprobeVersuche(3), [&] { ASSERT_TRUE(mandant.Zurücklegen()); },
        [&](bool) { return testutil::MandantPrüfen(1, Pfad(1), stand, alt, fertig); });
    EXPECT_TRUE(e.Befunde.isEmpty()) << e.Bericht(QStringLiteral("journal restore")).toStdString();
    std::cout << e.Bericht(QStringLiteral("journal restore")).toStdString() << std::endl;
}

TEST_F(JournalsicherungAbbruchTest, AKilledBackupLeavesTheEarlierOneOrTheFinishedOne)
{
    struct Fall {
        const char* name;
        bool vorhanden;   // a backup of the first quarter lies there
        bool neu;
    } fälle[] = {{"backup into a new file", false, true},
                 {"backup made anew over an earlier one", true, true},
                 {"backup appended to an earlier one", true, false}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        if (!OffenerMandant().MandantDatenbank) {
            Meldungsskript still({}, [](const QString&) {});
            OffenerMandant().AktuellerMandant = -1;
            ASSERT_TRUE(Öffnen(1));
        }
        QFile::remove(datei);
        if (f.vorhanden) {
            Meldungsskript still({vbOK}, [](const QString&) {});
            ASSERT_TRUE(JournalSichern(datei, true, Zeitraum(1, 3)));
        }
        const testutil::Abbruchergebnis e = SicherungProben(f.neu, 4, 12);
        EXPECT_TRUE(e.Befunde.isEmpty()) << e.Bericht(QString::fromUtf8(f.name)).toStdString();
        std::cout << e.Bericht(QString::fromUtf8(f.name)).toStdString() << std::endl;
    }
    // The working files of killed runs go with the next backup into that folder.
    Meldungsskript still({}, [](const QString&) {});
    OffenerMandant().AktuellerMandant = -1;
    ASSERT_TRUE(Öffnen(1));
    still.antwort(vbOK);
    ASSERT_TRUE(JournalSichern(datei, true, Zeitraum(1, 3)));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".JOUR0001.MDB.sicherung-*")}, QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
