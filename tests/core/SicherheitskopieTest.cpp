#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <sqlite3.h>

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "platform/dao/Dao.h"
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

// A database file with a table of `zeilen` rows, the first holding `text`.
void Datenbank(const QString& pfad, const QString& text, int zeilen = 1)
{
    dao::Workspace ws;
    auto db = ws.CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("T"));
    td->AppendField(dao::Field(QStringLiteral("Nr"), dao::dbLong));
    td->AppendField(dao::Field(QStringLiteral("Text"), dao::dbMemo));
    db->AppendTableDef(td);
    ws.BeginTrans();
    for (int i = 1; i <= zeilen; ++i)
        db->Execute(QStringLiteral("INSERT INTO T (Nr, Text) VALUES (?, ?)"), dao::dbFailOnError,
                    {Variant(int32_t(i)), Variant(i == 1 ? text : QString(200, QChar(u'a' + i % 26)))});
    ws.CommitTrans();
    db->Close();
}

QVariant Abfrage(const QString& pfad, const QString& sql)
{
    dao::Workspace ws;
    auto db = ws.OpenDatabase(pfad);
    auto rs = db->OpenRecordset(sql);
    const Variant v = rs->Eof() ? Variant() : rs->Value(0);
    rs->Close();
    db->Close();
    return v.isNullOrEmpty() ? QVariant() : QVariant(v.toString());
}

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
    Datenbank(d.file("QZBU001.MDB"), QStringLiteral("am Morgen"));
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
    EXPECT_EQ(Abfrage(d.file("aus/QZBU001.MDB"), "SELECT Text FROM T"), QVariant("am Morgen"));

    // Later the same day: the copy of the morning stays as it is.
    const QByteArray ersteKopie = testutil::readFile(kopie);
    QFile::remove(d.file("QZBU001.MDB"));
    Datenbank(d.file("QZBU001.MDB"), QStringLiteral("geändert"));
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
    Datenbank(d.file("qzbu002.mdb"), QStringLiteral("db"));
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
    Datenbank(d.file("QZBU001.MDB"), QStringLiteral("db"));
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
    Datenbank(d.file("QZBU001.MDB"), QStringLiteral("groß"), 1000);
    const QByteArray vorher = testutil::readFile(d.file("QZBU001.MDB"));

    Testskript skript({vbOK});
    int nummer = 0;
    {
        // The copy cannot be written completely (as on a full disk).
        Dateigrößenlimit limit(4096);
        nummer = SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2024, 12, 31));
    }
    EXPECT_NE(nummer, 0);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(
        "Fehler beim Packen der aktuellen Datenbank in die Sicherheitskopie(.BAK). Die Datei könnte "
        "beschädigt sein.\r\rFehler-Nr: " + QString::number(nummer)));
    EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
    // No partial archive and no temporary file; the database is untouched.
    EXPECT_EQ(Dateien(d.path()), QStringList({"QZBU001.MDB"}));
    EXPECT_EQ(testutil::readFile(d.file("QZBU001.MDB")), vorher);
}

// A file that is damaged gives no copy that would only look like one: the failure is shown.
TEST(Sicherheitskopie, BeschädigteDateiGibtKeineKopie)
{
    TempDir d;
    QByteArray zufall(200000, '\0');
    QRandomGenerator gen(4711);
    for (char& c : zufall)
        c = char(gen.bounded(256));
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), zufall));
    Testskript skript({vbOK});
    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2024, 12, 31)), dao::Fehlernummer::Beschaedigt);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_EQ(Dateien(d.path()), QStringList({"QZBU001.MDB"}));
    EXPECT_EQ(testutil::readFile(d.file("QZBU001.MDB")), zufall);
}

// While another station writes (its transaction already partly in the file), the copy holds the
// last committed state, whole: the rows of the open transaction are not in it.
TEST(Sicherheitskopie, KopieWährendEinAndererArbeitsplatzSchreibt)
{
    TempDir d;
    Datenbank(d.file("QZBU001.MDB"), QStringLiteral("festgeschrieben"), 50);
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    const pid_t pid = testutil::kindprozess([&] {
        close(rohr[0]);
        dao::Workspace ws;
        auto db = ws.OpenDatabase(d.file("QZBU001.MDB"));
        sqlite3_exec(db->Handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
        ws.BeginTrans();
        for (int i = 1000; i < 3000; ++i)
            db->Execute(QStringLiteral("INSERT INTO T (Nr, Text) VALUES (?, 'halb')"), dao::dbFailOnError, {Variant(int32_t(i))});
        (void)!write(rohr[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));   // its work, then it gives up
        ws.Rollback();
        return 0;
    });
    close(rohr[1]);
    char c;
    ASSERT_EQ(read(rohr[0], &c, 1), 1);
    close(rohr[0]);
    {
        // The copy waits for the other station's transaction: as long as a busy machine needs.
        const int wartezeit = ArbeitsbereichHolen().LockTimeout();
        ArbeitsbereichHolen().SetLockTimeout(60000);
        Testskript keineMeldung;
        EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU001.MDB"), 30, Date::fromYmd(2024, 12, 31)), 0);
        ArbeitsbereichHolen().SetLockTimeout(wartezeit);
    }
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    ASSERT_TRUE(Zip::Entpacken(d.file("QZBU001_20241231.BAK"), d.file("aus")).ok());
    EXPECT_EQ(Abfrage(d.file("aus/QZBU001.MDB"), "SELECT Count(*) FROM T"), QVariant("50"));
    EXPECT_EQ(Abfrage(d.file("aus/QZBU001.MDB"), "SELECT Count(*) FROM T WHERE Text = 'halb'"), QVariant("0"));
}

TEST(Sicherheitskopie, OhneDatenbankdateiKeineKopie)
{
    TempDir d;
    Testskript keineMeldung;
    EXPECT_EQ(SicherheitskopieErstellen(d.file("QZBU009.MDB"), 30, Date::fromYmd(2024, 12, 31)), 0);
    EXPECT_TRUE(Dateien(d.path()).isEmpty());
}
