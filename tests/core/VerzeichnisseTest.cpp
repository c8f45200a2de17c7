/*
 * Checks how the program settles its folders from environment variables, built-in fallbacks and a
 * key in the settings file. Each test builds a temporary tree, points the process at it through an
 * Umgebung object, calls the lookup functions and compares the resulting paths, mostly those
 * stored in the global Programm(). Environment and Programm() are shared by the whole process, so
 * Umgebung has to put both back before the next test runs. Paths are compared as plain strings,
 * which makes the trailing slash part of what is checked.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "testutil.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// beside QString; inside the anonymous namespace below it would not be found.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Sets environment variables (nullopt = unset) and the directory state for one test, and puts
// everything back afterwards.
class Umgebung {
public:
    // The members are initialized before this body runs, so status_ already holds the old folders.
    // Variables that are not named in werte are neither changed nor restored.
    explicit Umgebung(const std::map<QByteArray, std::optional<QString>>& werte)
    {
        for (const auto& [name, wert] : werte) {
            // The optional keeps "was not set" apart from "was set to an empty text", which an
            // empty byte array alone could not.
            alt_[name] = qEnvironmentVariableIsSet(name.constData())
                             ? std::optional<QByteArray>(qgetenv(name.constData()))
                             : std::nullopt;
            if (wert)
                qputenv(name.constData(), wert->toLocal8Bit());
            else
                qunsetenv(name.constData());
        }
    }
    // Objects may be nested: the later one is destroyed first and puts back what the earlier one
    // had set, then the earlier one restores the original state.
    ~Umgebung()
    {
        for (const auto& [name, wert] : alt_) {
            if (wert)
                qputenv(name.constData(), *wert);
            else
                qunsetenv(name.constData());
        }
        // A field is restored only if it appears both here and in status_; a test that touches
        // another folder field needs it added in both places.
        Programm().Programmverzeichnis = status_.Programmverzeichnis;
        Programm().Grafikverzeichnis = status_.Grafikverzeichnis;
        Programm().LokalesVerzeichnis = status_.LokalesVerzeichnis;
        Programm().GlobalesVerzeichnis = status_.GlobalesVerzeichnis;
        Programm().ReportVerzeichnis = status_.ReportVerzeichnis;
        Programm().DruckerVerzeichnis = status_.DruckerVerzeichnis;
        Programm().Datenverzeichnis = status_.Datenverzeichnis;
        Programm().Hilfedatei = status_.Hilfedatei;
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> alt_;
    // The default initializers copy the fields of Programm() at the moment the Umgebung is
    // constructed, so it must be created before the call that changes them.
    struct {
        QString Programmverzeichnis = Programm().Programmverzeichnis;
        QString Grafikverzeichnis = Programm().Grafikverzeichnis;
        QString LokalesVerzeichnis = Programm().LokalesVerzeichnis;
        QString GlobalesVerzeichnis = Programm().GlobalesVerzeichnis;
        QString ReportVerzeichnis = Programm().ReportVerzeichnis;
        QString DruckerVerzeichnis = Programm().DruckerVerzeichnis;
        QString Datenverzeichnis = Programm().Datenverzeichnis;
        QString Hilfedatei = Programm().Hilfedatei;
    } status_;
};

} // namespace

TEST(Verzeichnisse, UserFoldersFromTheEnvironment)
{
    testutil::TempDir tmp;
    ASSERT_TRUE(testutil::writeFile(tmp.file("share/Grafik/Fehler.ico"), "ico"));
    ASSERT_TRUE(testutil::writeFile(tmp.file("share/qzbuch.chm"), "help"));
    // One base folder is given with a trailing slash and the others without; the expected paths
    // have exactly one slash at each joint either way.
    Umgebung u({{"XDG_CONFIG_HOME", tmp.file("cfg")},
                {"XDG_DATA_HOME", tmp.file("data/")},
                {"QZBUCH_SHARE", tmp.file("share")}});

    StandardverzeichnisseSetzen();
    const Programmstatus& p = Programm();
    EXPECT_EQ(p.LokalesVerzeichnis, tmp.file("cfg/qzbuch/"));
    // Five fields share the one data folder; only the settings folder comes from XDG_CONFIG_HOME.
    EXPECT_EQ(p.Datenverzeichnis, tmp.file("data/qzbuch/"));
    EXPECT_EQ(p.Programmverzeichnis, tmp.file("data/qzbuch/"));
    EXPECT_EQ(p.ReportVerzeichnis, tmp.file("data/qzbuch/"));
    EXPECT_EQ(p.DruckerVerzeichnis, tmp.file("data/qzbuch/"));
    EXPECT_EQ(p.GlobalesVerzeichnis, tmp.file("data/qzbuch/"));
    EXPECT_EQ(p.Grafikverzeichnis, tmp.file("share/Grafik/"));
    EXPECT_EQ(p.Hilfedatei, tmp.file("share/qzbuch.chm"));  // found in any letter case
    // The test itself writes only below share, so finding these two folders shows that the call
    // creates them.
    EXPECT_TRUE(QFileInfo(p.LokalesVerzeichnis).isDir());
    EXPECT_TRUE(QFileInfo(p.Datenverzeichnis).isDir());
    EXPECT_EQ(Installationsverzeichnis(), tmp.file("share/"));
}

TEST(Verzeichnisse, FallbacksWhenVariablesAreMissingOrRelative)
{
    testutil::TempDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.file("sys/qzbuch/Grafik")));
    // A relative XDG_CONFIG_HOME counts as missing, just like the unset XDG_DATA_HOME, so both
    // folders are derived from HOME.
    Umgebung u({{"HOME", tmp.file("home")},
                {"XDG_CONFIG_HOME", QStringLiteral("relativ/cfg")},
                {"XDG_DATA_HOME", std::nullopt},
                {"QZBUCH_SHARE", std::nullopt},
                {"XDG_DATA_DIRS", tmp.file("fehlt") + u':' + tmp.file("sys")}});

    StandardverzeichnisseSetzen();
    const Programmstatus& p = Programm();
    EXPECT_EQ(p.LokalesVerzeichnis, tmp.file("home/.config/qzbuch/"));
    EXPECT_EQ(p.Datenverzeichnis, tmp.file("home/.local/share/qzbuch/"));
    EXPECT_TRUE(QFileInfo(p.LokalesVerzeichnis).isDir());
    // The relative value has to be rejected before any folder is made, or the test would leave one
    // in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/relativ"));
    // Without QZBUCH_SHARE the delivered folder is looked up from the program's folder (below).
    EXPECT_EQ(p.Grafikverzeichnis, InstallationsverzeichnisSuchen(QCoreApplication::applicationDirPath()) + QStringLiteral("Grafik/"));
    EXPECT_EQ(p.Hilfedatei, QString());
}

TEST(Verzeichnisse, DeliveredFolderBesideTheBuiltProgramWhereInstalledOrInTheDataDirs)
{
    testutil::TempDir tmp;
    for (const char* ordner : {"quellen/share/qzbuch", "quellen/build/share/qzbuch", "usr/bin", "usr/share/qzbuch", "opt/bin",
                               "sys/qzbuch"})
        ASSERT_TRUE(QDir().mkpath(tmp.file(QString::fromLatin1(ordner))));
    // For opt/bin neither opt/bin/share nor opt/share exists, so the list decides: the relative
    // entry is passed over, fehlt has no qzbuch folder, and sys/qzbuch is taken.
    Umgebung u({{"XDG_DATA_DIRS", QStringLiteral("relativ:") + tmp.file("fehlt") + u':' + tmp.file("sys")}});
    struct Fall {
        const char* programm;
        const char* erwartet;
    } const fälle[] = {
        // The build's own delivered folder wins over the source tree's beside it.
        {"quellen/build", "quellen/build/share/qzbuch/"},
        {"usr/bin", "usr/share/qzbuch/"},
        {"opt/bin", "sys/qzbuch/"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(InstallationsverzeichnisSuchen(tmp.file(QString::fromLatin1(f.programm))), tmp.file(QString::fromLatin1(f.erwartet)))
            << f.programm;
    // Created while u is still alive, this replaces the list by one without a match, so opt/bin
    // has nothing left to find.
    Umgebung ohne({{"XDG_DATA_DIRS", tmp.file("fehlt")}});
    EXPECT_EQ(InstallationsverzeichnisSuchen(tmp.file("opt/bin")), tmp.file("opt/share/qzbuch/")) << "none found: where it would be installed";
}

TEST(Verzeichnisse, LocalSettingsFolderFollowsTheKeyInTheSettingsFolder)
{
    testutil::TempDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.file("woanders")));
    ASSERT_TRUE(QDir().mkpath(tmp.file("dritter")));
    const QString start = tmp.file("cfg/qzbuch/");
    struct Fall {
        const char* name;
        // QString() is null and QStringLiteral("") is not, which is how the loop tells a missing
        // file from a file with an empty value.
        QString wert;   // null: no settings file at all
        QString erwartet;
    };
    // The key is followed only to an absolute path of an existing folder; otherwise the start
    // folder stays. The last row names the settings file itself, which exists by then but is no
    // folder.
    const Fall fälle[] = {
        {"no file", QString(), start},
        {"empty value", QStringLiteral(""), start},
        {"existing folder", tmp.file("woanders"), tmp.file("woanders/")},
        {"existing folder with slash", tmp.file("woanders/"), tmp.file("woanders/")},
        {"folder that no longer exists", tmp.file("weg"), start},
        {"relative path", QStringLiteral("woanders"), start},
        {"a file, not a folder", tmp.file("cfg/qzbuch/QZBUCH.INI"), start},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Built anew for each row, so the folder chosen by one row is undone and cannot make the
        // next row pass.
        Umgebung u({{"XDG_CONFIG_HOME", tmp.file("cfg")}, {"XDG_DATA_HOME", tmp.file("data")}});
        // The rows share one temporary folder. In the first row there is nothing to remove yet,
        // and the failed removal is ignored.
        QFile::remove(start + "QZBUCH.INI");
        if (!f.wert.isNull()) {
            ASSERT_TRUE(testutil::writeFile(start + "QZBUCH.INI",
                                            "[AlleMandanten]\r\nVerzeichnisZusatzdateienLokal=" + f.wert.toLocal8Bit() + "\r\n"));
        }
        StandardverzeichnisseSetzen();
        EXPECT_EQ(Programm().LokalesVerzeichnis, f.erwartet);
    }

    // Only the settings folder's file decides: the key in the chosen folder's file is not followed,
    // and the later reads use the chosen folder's file.
    Umgebung u({{"XDG_CONFIG_HOME", tmp.file("cfg")}, {"XDG_DATA_HOME", tmp.file("data")}});
    // The two files form a chain from start to woanders to dritter, and their Datenlaufwerk values
    // differ so that a read reveals which file it came from.
    ASSERT_TRUE(testutil::writeFile(start + "QZBUCH.INI",
                                    "[AlleMandanten]\r\nVerzeichnisZusatzdateienLokal=" + tmp.file("woanders").toLocal8Bit()
                                        + "\r\nDatenlaufwerk=start\r\n"));
    ASSERT_TRUE(testutil::writeFile(tmp.file("woanders/QZBUCH.INI"),
                                    "[AlleMandanten]\r\nVerzeichnisZusatzdateienLokal=" + tmp.file("dritter").toLocal8Bit()
                                        + "\r\nDatenlaufwerk=gewaehlt\r\n"));
    // Called on its own here; the last row's Umgebung has already restored LokalesVerzeichnis, so
    // the folder checked next comes from this call.
    LokalesVerzeichnisWählen();
    EXPECT_EQ(Programm().LokalesVerzeichnis, tmp.file("woanders/"));
    EXPECT_EQ(IniLesen(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"), {}),
              QStringLiteral("gewaehlt"));
}
