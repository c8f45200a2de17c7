#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

#include <QRandomGenerator>

#include <zip.h>

#include "platform/zip/Zip.h"
#include "testutil.h"

using testutil::TempDir;

namespace {

// Writes an archive with raw entry names through libzip itself, bypassing the layer's checks.
void RohesArchiv(const QString& pfad, const std::vector<std::pair<std::string, std::string>>& eintraege)
{
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, inhalt] : eintraege) {
        zip_source_t* s = zip_source_buffer(z, inhalt.data(), inhalt.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// `groesse` bytes of journal lines: they pack well, but far less than 1 : 200.
std::string Buchungszeilen(size_t groesse)
{
    std::string s;
    for (uint32_t i = 1; s.size() < groesse; ++i)
        s += "Buchung " + std::to_string(i) + ";1200;" + std::to_string((i * 7919u) % 100000u) + ","
             + std::to_string(i % 100) + ";Beleg R" + std::to_string(i * 31u % 9973u) + "\n";
    s.resize(groesse);
    return s;
}

QStringList Dateien(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(Zip, PackenAuflistenEntpacken)
{
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("QZBU001.MDB"), QByteArray(100000, 'x') + "ende"));
    ASSERT_TRUE(testutil::writeFile(d.file("Grüße.txt"), "Äpfel"));
    const QString archiv = d.file("a.zip");
    Zip::Ergebnis r = Zip::Packen(archiv, {{d.file("QZBU001.MDB"), "QZBU001.MDB"},
                                           {d.file("Grüße.txt"), "unter/Grüße.txt"}});
    ASSERT_TRUE(r.ok()) << r.Nummer << r.Text.toStdString();

    std::vector<Zip::Eintrag> e;
    ASSERT_TRUE(Zip::Auflisten(archiv, e).ok());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Name, "QZBU001.MDB");
    EXPECT_EQ(e[0].Groesse, 100004);
    EXPECT_EQ(e[1].Name, "unter/Grüße.txt");
    EXPECT_FALSE(e[1].Ordner);

    QStringList geschrieben;
    ASSERT_TRUE(Zip::Entpacken(archiv, d.file("aus"), &geschrieben).ok());
    EXPECT_EQ(geschrieben.size(), 2);
    EXPECT_EQ(testutil::readFile(d.file("aus/QZBU001.MDB")), QByteArray(100000, 'x') + "ende");
    EXPECT_EQ(testutil::readFile(d.file("aus/unter/Grüße.txt")), QByteArray("Äpfel"));
    // No temporary file stays beside the archive.
    EXPECT_EQ(Dateien(d.path()), QStringList({"Grüße.txt", "QZBU001.MDB", "a.zip"}));
}

TEST(Zip, FehlgeschlagenesPackenHinterlässtKeinArchiv)
{
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("da.txt"), "x"));
    // A missing source file: no archive, no temporary file.
    Zip::Ergebnis r = Zip::Packen(d.file("neu.zip"), {{d.file("da.txt"), "da.txt"},
                                                      {d.file("fehlt.txt"), "fehlt.txt"}});
    EXPECT_NE(r.Nummer, 0);
    EXPECT_FALSE(r.Text.isEmpty());
    EXPECT_EQ(Dateien(d.path()), QStringList({"da.txt"}));

    // An existing archive stays as it was when packing over it fails.
    ASSERT_TRUE(Zip::DateiPacken(d.file("alt.zip"), d.file("da.txt")).ok());
    const QByteArray vorher = testutil::readFile(d.file("alt.zip"));
    EXPECT_NE(Zip::DateiPacken(d.file("alt.zip"), d.file("fehlt.txt")).Nummer, 0);
    EXPECT_EQ(testutil::readFile(d.file("alt.zip")), vorher);

    // Nothing to pack, and a folder that does not exist.
    EXPECT_EQ(Zip::Packen(d.file("leer.zip"), {}).Nummer, Zip::FehlerKeineDateien);
    EXPECT_NE(Zip::DateiPacken(d.file("gibtsnicht/x.zip"), d.file("da.txt")).Nummer, 0);
    EXPECT_EQ(Dateien(d.path()), QStringList({"alt.zip", "da.txt"}));

    // The last step fails (a folder has the archive's name): the temporary file goes too.
    ASSERT_TRUE(QDir().mkdir(d.file("ordner.zip")));
    EXPECT_EQ(Zip::DateiPacken(d.file("ordner.zip"), d.file("da.txt")).Nummer, Zip::FehlerUmbenennen);
    EXPECT_EQ(Dateien(d.path()), QStringList({"alt.zip", "da.txt"}));
    EXPECT_TRUE(QDir(d.file("ordner.zip")).isEmpty());
}

TEST(Zip, PackenInSchreibgeschütztenOrdner)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions";
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("da.txt"), "x"));
    QDir().mkdir(d.file("ro"));
    QFile::setPermissions(d.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_NE(Zip::DateiPacken(d.file("ro/x.zip"), d.file("da.txt")).Nummer, 0);
    EXPECT_TRUE(QDir(d.file("ro")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QFile::setPermissions(d.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Zip, AbbruchBeimSchreibenHinterlässtKeinArchiv)
{
    TempDir d;
    QByteArray zufall(300000, '\0');
    QRandomGenerator gen(17);
    for (char& c : zufall)
        c = char(gen.bounded(256));
    ASSERT_TRUE(testutil::writeFile(d.file("gross.bin"), zufall));
    ASSERT_TRUE(testutil::writeFile(d.file("klein.txt"), "x"));
    ASSERT_TRUE(Zip::DateiPacken(d.file("alt.zip"), d.file("klein.txt")).ok());
    const QByteArray alt = testutil::readFile(d.file("alt.zip"));

    // Writes beyond 8 KiB fail, as on a full disk.
    auto* vorherSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit vorher{};
    getrlimit(RLIMIT_FSIZE, &vorher);
    rlimit neu = vorher;
    neu.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &neu);
    const Zip::Ergebnis neuesArchiv = Zip::DateiPacken(d.file("neu.zip"), d.file("gross.bin"));
    const Zip::Ergebnis überschrieben = Zip::DateiPacken(d.file("alt.zip"), d.file("gross.bin"));
    setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, vorherSignal);

    EXPECT_NE(neuesArchiv.Nummer, 0);
    EXPECT_NE(überschrieben.Nummer, 0);
    EXPECT_EQ(Dateien(d.path()), QStringList({"alt.zip", "gross.bin", "klein.txt"}));
    EXPECT_EQ(testutil::readFile(d.file("alt.zip")), alt);
}

TEST(Zip, SichererEintragspfad)
{
    const std::vector<std::pair<QString, QString>> faelle = {
        {"a.txt", "a.txt"},
        {"ordner/b.txt", "ordner/b.txt"},
        {"ordner\\b.txt", "ordner/b.txt"},
        {"./a//b.txt", "a/b.txt"},
        {"ordner/", "ordner"},
        {"../a.txt", ""},
        {"a/../../b.txt", ""},
        {"a/..", ""},
        {"..\\a.txt", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\x", ""},
        {"C:/x.txt", ""},
        {"c:x.txt", ""},
        {"", ""},
        {".", ""},
    };
    for (const auto& [name, erwartet] : faelle)
        EXPECT_EQ(Zip::SichererEintragspfad(name), erwartet) << name.toStdString();
}

TEST(Zip, EntpackenVerweigertPfadeAusserhalbDesZiels)
{
    for (const std::string boese : {"../boese.txt", "/tmp/boese.txt", "a/../../boese.txt", "C:/boese.txt",
                                    "..\\boese.txt"}) {
        TempDir d;
        const QString archiv = d.file("b.zip");
        RohesArchiv(archiv, {{"gut.txt", "gut"}, {boese, "boese"}});
        Zip::Ergebnis r = Zip::Entpacken(archiv, d.file("ziel/innen"));
        EXPECT_EQ(r.Nummer, Zip::FehlerUnsichererPfad) << boese;
        // Nothing at all is written, not even the harmless entry.
        EXPECT_FALSE(QFile::exists(d.file("ziel/innen/gut.txt"))) << boese;
        EXPECT_FALSE(QFile::exists(d.file("ziel/boese.txt"))) << boese;
    }
}

TEST(Zip, EntpackenFolgtKeinemLinkNachAussen)
{
    TempDir d;
    QDir().mkpath(d.file("ziel"));
    QDir().mkpath(d.file("draussen"));
    ASSERT_TRUE(QFile::link(d.file("draussen"), d.file("ziel/link")));
    RohesArchiv(d.file("l.zip"), {{"link/x.txt", "x"}});
    EXPECT_EQ(Zip::Entpacken(d.file("l.zip"), d.file("ziel")).Nummer, Zip::FehlerUnsichererPfad);
    EXPECT_FALSE(QFile::exists(d.file("draussen/x.txt")));
}

TEST(Zip, EntpackenLegtVorDerPruefungNichtsAn)
{
    // A link inside the target pointing out: "link/neu/datei.txt" used to make the folder "neu"
    // outside the target before the entry was refused.
    struct Fall { const char* name; std::vector<std::pair<std::string, std::string>> eintraege; };
    const Fall fälle[] = {
        {"folder below a link", {{"gut.txt", "gut"}, {"link/neu/datei.txt", "x"}}},
        {"folder entry below a link", {{"gut.txt", "gut"}, {"link/neu/", ""}}},
        {"link itself as folder", {{"gut.txt", "gut"}, {"link/", ""}, {"link/a.txt", "a"}}},
        {"file replacing a link", {{"gut.txt", "gut"}, {"dateilink", "x"}}},
        {"a name that is file and folder", {{"gut.txt", "gut"}, {"a", "x"}, {"a/b.txt", "y"}}},
    };
    for (const Fall& f : fälle) {
        TempDir d;
        QDir().mkpath(d.file("ziel"));
        QDir().mkpath(d.file("draussen"));
        ASSERT_TRUE(testutil::writeFile(d.file("draussen/datei"), "alt"));
        ASSERT_TRUE(QFile::link(d.file("draussen"), d.file("ziel/link")));
        ASSERT_TRUE(QFile::link(d.file("draussen/datei"), d.file("ziel/dateilink")));
        RohesArchiv(d.file("l.zip"), f.eintraege);
        EXPECT_EQ(Zip::Entpacken(d.file("l.zip"), d.file("ziel")).Nummer, Zip::FehlerUnsichererPfad) << f.name;
        EXPECT_EQ(QDir(d.file("draussen")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("datei")})
            << f.name;
        EXPECT_EQ(testutil::readFile(d.file("draussen/datei")), QByteArray("alt")) << f.name;
        EXPECT_EQ(QDir(d.file("ziel")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  (QStringList{QStringLiteral("dateilink"), QStringLiteral("link")}))
            << f.name << ": nothing written for a refused archive";
    }
    // A link that stays inside the target is a folder like any other.
    TempDir d;
    QDir().mkpath(d.file("ziel/echt"));
    ASSERT_TRUE(QFile::link(d.file("ziel/echt"), d.file("ziel/innen")));
    RohesArchiv(d.file("i.zip"), {{"innen/x.txt", "x"}});
    EXPECT_TRUE(Zip::Entpacken(d.file("i.zip"), d.file("ziel")).ok());
    EXPECT_EQ(testutil::readFile(d.file("ziel/echt/x.txt")), QByteArray("x"));
}

TEST(Zip, EntpackenVerweigertArchiveUeberDerGrenze)
{
    // 2 MB of booking lines pack to a fraction of that; the limit is checked on the stated sizes
    // before anything is written, not even the target folder.
    const std::string zeilen = Buchungszeilen(2 << 20);
    TempDir d;
    const QString archiv = d.file("gross.zip");
    RohesArchiv(archiv, {{"klein.txt", "x"}, {"a.bin", zeilen}, {"b.bin", zeilen}});
    ASSERT_LT(QFileInfo(archiv).size(), 2 << 20);
    struct Fall { int64_t grenze; int nummer; };
    const Fall fälle[] = {
        {(4 << 20) + 1, 0},
        {4 << 20, Zip::FehlerZuGross},
        {1 << 20, Zip::FehlerZuGross},
        {0, Zip::FehlerZuGross},
    };
    for (const Fall& f : fälle) {
        const QString ziel = d.file(QStringLiteral("ziel%1").arg(f.grenze));
        const Zip::Ergebnis r = Zip::Entpacken(archiv, ziel, nullptr, f.grenze);
        EXPECT_EQ(r.Nummer, f.nummer) << f.grenze << " " << r.Text.toStdString();
        if (f.nummer != 0) {
            EXPECT_TRUE(r.Text.startsWith(QStringLiteral("Das Archiv ist entpackt zu groß ("))) << r.Text.toStdString();
            EXPECT_FALSE(QFileInfo::exists(ziel)) << f.grenze;
        } else {
            EXPECT_EQ(QFileInfo(ziel + "/b.bin").size(), 2 << 20);
        }
    }
    // Under the default limit the archive unpacks.
    EXPECT_TRUE(Zip::Entpacken(archiv, d.file("standard")).ok());
}

// A few packed bytes that would fill the disk: an entry of 1 MiB or more that unpacks to more than
// 200 times its packed size is refused before anything is written, also far below the size limit;
// smaller entries and ordinary data unpack. An entry whose stated size was lowered below 1 MiB
// (so that its stated ratio passes) is stopped at its stated size by the bytes actually unpacked.
TEST(Zip, EntpackenVerweigertZuStarkGepackteEintraege)
{
    TempDir d;
    struct Fall {
        const char* name;
        std::string inhalt;
        bool erlaubt;
    };
    const Fall fälle[] = {
        {"nullen.bin", std::string(2 << 20, '\0'), false},
        {"knapp.bin", std::string((1 << 20) - 1, '\0'), true},
        {"buchungen.txt", Buchungszeilen(3 << 20), true},
        {"einerlei.txt", std::string(5 << 20, 'a'), false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        const QString archiv = d.file(QStringLiteral("%1.zip").arg(QString::fromUtf8(f.name)));
        RohesArchiv(archiv, {{"klein.txt", "x"}, {f.name, f.inhalt}});
        const QString ziel = d.file(QStringLiteral("ziel-%1").arg(QString::fromUtf8(f.name)));
        const Zip::Ergebnis r = Zip::Entpacken(archiv, ziel);
        if (f.erlaubt) {
            EXPECT_TRUE(r.ok()) << r.Text.toStdString();
            EXPECT_EQ(QFileInfo(ziel + "/" + f.name).size(), qint64(f.inhalt.size()));
            continue;
        }
        EXPECT_EQ(r.Nummer, Zip::FehlerZuGross);
        EXPECT_TRUE(r.Text.startsWith(QStringLiteral("Das Archiv wird nicht entpackt: ") + QString::fromUtf8(f.name) + " ergäbe "))
            << r.Text.toStdString();
        EXPECT_TRUE(r.Text.contains(QStringLiteral("mehr als das 200fache"))) << r.Text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ziel)) << "nothing is written, not even the folder";
    }

    // The stated size lowered to 1000 bytes: the bomb passes the stated check, and the bytes
    // actually unpacked stop it before its file is written.
    const QString archiv = d.file("gelogen.zip");
    RohesArchiv(archiv, {{"a.bin", std::string(4 << 20, '\0')}});
    QByteArray bytes = testutil::readFile(archiv);
    const QByteArray tausend("\xE8\x03\0\0", 4);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    bytes.replace(22, 4, tausend);
    const qsizetype zentral = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(zentral, 0);
    bytes.replace(zentral + 24, 4, tausend);
    ASSERT_TRUE(testutil::writeFile(archiv, bytes));
    const Zip::Ergebnis r = Zip::Entpacken(archiv, d.file("gelogen"));
    EXPECT_NE(r.Nummer, 0);
    EXPECT_EQ(Dateien(d.file("gelogen")), QStringList());
}

// On a file system with little room the default limit is its free space less the reserve: an
// archive that would leave less than the reserve free is refused before anything is written, one
// that fits unpacks. The small file system is a memory file system of a child process.
TEST(Zip, EntpackenLaesstDieReserveFrei)
{
    TempDir d;
    const QString klein = d.file("klein.zip"), gross = d.file("gross.zip");
    RohesArchiv(klein, {{"a.txt", Buchungszeilen(8 << 20)}});
    RohesArchiv(gross, {{"a.txt", Buchungszeilen(40 << 20)}});
    const QString ziel = d.file("platte");
    ASSERT_TRUE(QDir().mkpath(ziel));
    const pid_t pid = testutil::kindprozess([&] {
        // 96 MiB, of which 64 MiB stay free: 32 MiB to unpack into.
        if (!testutil::KleinesDateisystem(ziel, 96 << 20))
            return 77;
        const Zip::Ergebnis zuGross = Zip::Entpacken(gross, ziel + "/g");
        if (zuGross.Nummer != Zip::FehlerZuGross || !zuGross.Text.startsWith(QStringLiteral("Nicht genug freier Speicherplatz zum Entpacken (")))
            return 3;
        if (QFileInfo::exists(ziel + "/g"))
            return 4;
        const Zip::Ergebnis passt = Zip::Entpacken(klein, ziel + "/k");
        if (!passt.ok() || QFileInfo(ziel + "/k/a.txt").size() != (8 << 20))
            return 5;
        return 0;
    });
    const int rc = testutil::kindWarten(pid);
    if (rc == 77)
        GTEST_SKIP() << "no private memory file system can be mounted here";
    EXPECT_EQ(rc, 0);
}

TEST(Zip, EntpackenStopptBeiMehrDatenAlsAngegeben)
{
    // The stated size of an entry is lowered in the archive: the extra data is not written.
    TempDir d;
    const QString archiv = d.file("luege.zip");
    RohesArchiv(archiv, {{"a.txt", std::string(1000, 'a')}});
    QByteArray bytes = testutil::readFile(archiv);
    // Local header (offset 22) and central directory entry (offset 24 after its signature) hold
    // the uncompressed size; set both to 10.
    const QByteArray zehn("\x0A\0\0\0", 4);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    bytes.replace(22, 4, zehn);
    const qsizetype zentral = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(zentral, 0);
    bytes.replace(zentral + 24, 4, zehn);
    ASSERT_TRUE(testutil::writeFile(archiv, bytes));
    const Zip::Ergebnis r = Zip::Entpacken(archiv, d.file("ziel"));
    EXPECT_NE(r.Nummer, 0);
    EXPECT_FALSE(QFileInfo::exists(d.file("ziel/a.txt")));
}

TEST(Zip, KeinArchiv)
{
    TempDir d;
    ASSERT_TRUE(testutil::writeFile(d.file("kein.zip"), "das ist kein Archiv"));
    std::vector<Zip::Eintrag> e;
    EXPECT_NE(Zip::Auflisten(d.file("kein.zip"), e).Nummer, 0);
    EXPECT_TRUE(e.empty());
    EXPECT_NE(Zip::Entpacken(d.file("kein.zip"), d.file("aus")).Nummer, 0);
    EXPECT_NE(Zip::Auflisten(d.file("fehlt.zip"), e).Nummer, 0);
}
