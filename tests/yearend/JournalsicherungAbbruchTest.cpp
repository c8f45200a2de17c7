// Journal backup and restore killed at random moments. A restore leaves the client whole with
// account values that agree with a rebuild from the journal, and either the books before it or the
// finished restore. A backup leaves either the earlier backup (or no file, when there was none)
// or the finished one, whole and with all its bookings and split lines; a backup of a run still
// going never replaces the earlier one half written. QZ_ABBRUCHPROBE_VERSUCHE=n runs n kills of
// each in place of three.
#include <QDir>

#include <gtest/gtest.h>

#include "Abbruchprobe.h"
#include "Jahresabschlussumgebung.h"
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
