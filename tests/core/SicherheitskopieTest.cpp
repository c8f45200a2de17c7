#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QRandomGenerator>

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "platform/ui/Testskript.h"
#include "platform/zip/Zip.h"
#include "testutil.h"

using testutil::TempDir;

namespace {

QStringList Dateien(const QString& ordner)
{
    QStringList l = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

QStringList Sortiert(QStringList l)
{
    l.sort();
    return l;
}

using testutil::Dateigrößenlimit;

} // namespace

TEST(Sicherheitskopie, Name)
{
    EXPECT_EQ(SicherheitskopieName("/daten/QZBU001.MDB", Date::fromYmd(2024, 12, 31)), "/daten/QZBU001_20241231.BAK");
    EXPECT_EQ(SicherheitskopieName("/daten/qzbu7.mdb", Date::fromYmd(2025, 1, 2)), "/daten/qzbu7_20250102.BAK");
    // Only the extension is replaced, not a ".MDB" inside the folder name.
    EXPECT_EQ(SicherheitskopieName("/x.MDB/QZBU001.MDB", Date::fromYmd(2024, 3, 4)), "/x.MDB/QZBU001_20240304.BAK");
}

TEST(Sicherheitskopie, HöchstensEineKopieAmTag)
{
    TempDir d;
    const QByteArray inhalt = "SQLite format 3\0 und noch mehr";
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), inhalt));
    Programm().Datenverzeichnis = d.path();
    OffenerMandant().MandantDateiname = "QZBU001.MDB";
    Programm().SicherheitskopieTage = 30;
    FesteUhr uhr(Date::fromYmdHms(2024, 12, 31, 9, 15, 0));

    Testskript keineMeldung;
    DatenbankSicherheitskopie();
    const QString kopie = d.file("QZBU001_20241231.BAK");
    ASSERT_TRUE(QFile::exists(kopie));
    std::vector<Zip::Eintrag> e;
    ASSERT_TRUE(Zip::Auflisten(kopie, e).ok());
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Name, "QZBU001.MDB");
    ASSERT_TRUE(Zip::Entpacken(kopie, d.file("aus")).ok());
    EXPECT_EQ(testutil::readFile(d.file("aus/QZBU001.MDB")), inhalt);

    // Later the same day: the copy of the morning stays as it is.
    const QByteArray ersteKopie = testutil::readFile(kopie);
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), "geändert"));
    DatenbankSicherheitskopie();
    EXPECT_EQ(testutil::readFile(kopie), ersteKopie);

    // A copy brought from elsewhere in small letters counts too.
    ASSERT_TRUE(testutil::writeFile(d.file("qzbu001_20250101.bak"), "alt"));
    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2025, 1, 1)), 0);
    EXPECT_FALSE(QFile::exists(d.file("QZBU001_20250101.BAK")));
    EXPECT_EQ(testutil::readFile(d.file("qzbu001_20250101.bak")), QByteArray("alt"));
    OffenerMandant() = Mandantstatus{};
    Programm().Datenverzeichnis.clear();
}

TEST(Sicherheitskopie, DateiInAndererSchreibweise)
{
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("qzbu002.mdb"), "db"));
    Programm().Datenverzeichnis = d.path();
    OffenerMandant().MandantDateiname = "QZBU002.MDB";
    FesteUhr uhr(Date::fromYmd(2024, 12, 31));
    Testskript keineMeldung;
    DatenbankSicherheitskopie();
    std::vector<Zip::Eintrag> e;
    ASSERT_TRUE(Zip::Auflisten(d.file("qzbu002_20241231.BAK"), e).ok());
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Name, "qzbu002.mdb");
    OffenerMandant() = Mandantstatus{};
    Programm().Datenverzeichnis.clear();
}

TEST(Sicherheitskopie, AlteKopienWerdenEntfernt)
{
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), "db"));
    const QStringList vorhanden = {
        "QZBU001_20200101.BAK",     // old: goes
        "QZBU001_20241130.BAK",     // 31 days before: goes
        "qzbu001_20241101.bak",     // old, small letters: goes
        "QZBU001_20241201.BAK",     // exactly 30 days before: stays
        "QZBU001_20241215.BAK",     // stays
        "QZBU002_20200101.BAK",     // another client: stays
        "QZBU0011_20200101.BAK",    // another client: stays
        "QZBU001_2020010.BAK",      // not a dated copy: stays
        "QZBU001_ABCDEFGH.BAK",     // not a dated copy: stays
        "QZBU001_20200101.BAK.txt", // stays
    };
    for (const QString& n : vorhanden)
        ASSERT_TRUE(testutil::writeFile(d.file(n), "x"));

    // With 0 days nothing is removed.
    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU001.MDB"), 0, Date::fromYmd(2024, 12, 31)), 0);
    EXPECT_EQ(Dateien(d.path()).size(), vorhanden.size() + 2);
    QFile::remove(d.file("QZBU001_20241231.BAK"));

    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2024, 12, 31)), 0);
    EXPECT_EQ(Dateien(d.path()), Sortiert({"QZBU0011_20200101.BAK", "QZBU001_2020010.BAK",
                                           "QZBU001_20200101.BAK.txt", "QZBU001_20241201.BAK",
                                           "QZBU001_20241215.BAK", "QZBU001_20241231.BAK",
                                           "QZBU001_ABCDEFGH.BAK", "QZBU001.MDB", "QZBU002_20200101.BAK"}));
}

TEST(Sicherheitskopie, FehlgeschlagenesPackenHinterlässtNichts)
{
    TempDir d;
    QByteArray zufall(200000, '\0');
    QRandomGenerator gen(4711);
    for (char& c : zufall)
        c = char(gen.bounded(256));
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), zufall));

    Testskript skript({vbOK});
    int nummer = 0;
    {
        // The archive cannot be written completely (as on a full disk).
        Dateigrößenlimit limit(4096);
        nummer = SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2024, 12, 31));
    }
    EXPECT_NE(nummer, 0);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_EQ(skript.gezeigt()[0].text,
              "Fehler beim Packen der aktuellen Datenbank in die Sicherheitskopie(.BAK). Die Datei könnte "
              "beschädigt sein.\r\rFehler-Nr: " + QString::number(nummer));
    EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
    // No partial archive and no temporary file; the database is untouched.
    EXPECT_EQ(Dateien(d.path()), QStringList({"QZBU001.MDB"}));
    EXPECT_EQ(testutil::readFile(d.file("QZBU001.MDB")), zufall);
}

TEST(Sicherheitskopie, OhneDatenbankdateiKeineKopie)
{
    TempDir d;
    Testskript keineMeldung;
    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU009.MDB"), 30, Date::fromYmd(2024, 12, 31)), 0);
    EXPECT_TRUE(Dateien(d.path()).isEmpty());
}
