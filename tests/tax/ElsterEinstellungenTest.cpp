// What the ELSTER windows keep: secrets only in the keyring (a clear value found in a setting is
// moved and blanked), the data-protection notice once per installation, and the search for
// certificate files.
#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "platform/geheim/Geheimnisspeicher.h"
#include "platform/ui/Testskript.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ZMPortaldatei.h"
#include "testutil.h"

namespace {

// Calls the ELSTER settings functions and then checks the outcome from a second side: the raw
// client setting, the INI text or the secret store itself. The fixture opens client 7 for 2024 and
// puts a fresh secret store in place before each test; its derived fixture differs only in the
// flag handed to that store. The certificate search needs no client, so its tests are plain ones
// working on temporary folders. The last test builds its own table in the open client's database
// and looks values up there.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class ElsterEinstellungen : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the helper would only leave the helper; the wrapper ends SetUp as
        // well, so no test body runs without a client.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        GeheimnisspeicherSetzen(std::make_unique<SpeicherGeheimnisse>(dauerhaft_));
    }
    void TearDown() override
    {
        // The session can still hold a PIN the store did not keep, and the next test in the same
        // process would read it.
        ElsterSitzungLeeren();
        GeheimnisspeicherSetzen(nullptr);
        MandantUmgebung::TearDown();
    }
    QString Ini() { return QString::fromUtf8(testutil::readFile(IniDateipfad())); }
    bool dauerhaft_ = true;
};

class ElsterOhneSchluesselbund : public ElsterEinstellungen {
protected:
    // SetUp reads the flag only after construction, so setting it here is enough to reach the
    // store.
    ElsterOhneSchluesselbund() { dauerhaft_ = false; }
};

}  // namespace

TEST_F(ElsterEinstellungen, PinAndProxyPasswordLiveInTheKeyringExactlyAsTyped)
{
    EXPECT_TRUE(ElsterZertifikatSpeichern(u("/home/max/zert.pfx"), u(" 12 34 ")));
    EXPECT_EQ(ElsterZertifikatPfad(), u("/home/max/zert.pfx"));
    EXPECT_EQ(ElsterPinLesen(), u(" 12 34 "));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
    // The PIN's key carries the client number padded to three digits, 7 becoming 007, while the
    // proxy password's key has no client part.
    EXPECT_EQ(Geheimnisse().Lesen(u("Mandant007/ElsterUStZMBeschPIN")), u(" 12 34 "));

    EXPECT_TRUE(ElsterProxySchreiben({u("proxy.local"), u("8080"), u("max"), u("Pw mit Blank ")}));
    const ElsterProxy p = ElsterProxyLesen();
    EXPECT_EQ(p.Server, u("proxy.local"));
    EXPECT_EQ(p.Pwd, u("Pw mit Blank "));
    // Searched without the trailing blank, so a trimmed copy in the file would be found too.
    EXPECT_FALSE(Ini().contains(u("Pw mit Blank"))) << Ini().toStdString();
}

TEST_F(ElsterEinstellungen, ClearValuesFoundInSettingsAreMovedAndBlanked)
{
    // Both clear values are planted past the ELSTER functions. Reading is what moves them, so each
    // read has to come before the check that its setting is blank.
    ASSERT_TRUE(EinstellungSchreiben(u("ElsterUStZMBeschPIN"), u("4711 ")));
    ASSERT_TRUE(IniSchreiben(QString(), u("ElsterProxy"), u("Pwd"), Variant(u("altes Passwort"))));
    EXPECT_EQ(ElsterPinLesen(), u("4711 "));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
    EXPECT_EQ(ElsterProxyLesen().Pwd, u("altes Passwort"));
    EXPECT_FALSE(Ini().contains(u("altes Passwort")));
    EXPECT_EQ(Geheimnisse().Lesen(u("ElsterProxy/Pwd")), u("altes Passwort"));
}

TEST_F(ElsterOhneSchluesselbund, WithoutAKeyringSecretsLastOnlyTheRun)
{
    // False reports that the PIN was not kept for good, yet it stays readable until the session is
    // cleared.
    EXPECT_FALSE(ElsterZertifikatSpeichern(u("/home/max/zert.pfx"), u("1234")));
    EXPECT_EQ(ElsterPinLesen(), u("1234"));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
    ElsterSitzungLeeren();
    EXPECT_EQ(ElsterPinLesen(), QString());
}

TEST_F(ElsterEinstellungen, DataProtectionNoticeOncePerInstallation)
{
    {
        Testskript s({vbCancel});
        EXPECT_FALSE(ElsterDatenschutzhinweis());
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, u("Datenschutzhinweis der Finanzverwaltung"));
        EXPECT_EQ(s.gezeigt()[0].flags, vbOKCancel | vbInformation | vbDefaultButton2);
    }
    {
        Testskript s({vbOK});
        EXPECT_TRUE(ElsterDatenschutzhinweis());
    }
    // No answer is scripted here: the result has to come from the confirmation stored in the block
    // before, whereas the earlier Cancel left the notice due.
    Testskript s;
    EXPECT_TRUE(ElsterDatenschutzhinweis());
    EXPECT_EQ(IniLesen(QString(), u("AlleMandanten"), u("ElsterDatenschutzhinweis"), QString()), u("-1"));
    EXPECT_FALSE(IniLesen(QString(), u("AlleMandanten"), u("ElsterDatenschutzhinweisBestätigtAm"), QString()).isEmpty());
}

TEST(Zertifikatsuche, PatternEndingLinksAndUnreadableFolders)
{
    testutil::TempDir dir;
    const QString w = dir.path();
    for (const char* f : {"a/abc.pfx", "a/b/AB_neu.PFX", "a/ba.pfx", "a/ab.txt", "c/abx.pfx", "c/treiber.dll", "zu/ab1.pfx"})
        ASSERT_TRUE(testutil::writeFile(w + u(f), "x"));
    // The link leads back to folder a; following it would list that folder's two hits a second
    // time.
    ASSERT_TRUE(QFile::link(w + u("a"), w + u("c/verweis")));
    QFile::setPermissions(w + u("zu"), QFileDevice::Permissions());
    // Measured rather than assumed, because an administrator can read the folder even without
    // permission bits.
    const bool gesperrt = !QDir(w + u("zu")).isReadable();
    auto funde = ZertifikateSuchen(w, u(".pfx"), u("ab"));
    QFile::setPermissions(w + u("zu"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList namen;
    for (const auto& f : funde)
        namen << f.Ordner.mid(w.size()) + f.Datei;
    // The order follows the file name without regard to case, not the folder: "_" sorts before the
    // small "b", so AB_neu comes ahead of abc.
    QStringList erwartet = {u("a/b/AB_neu.PFX"), u("a/abc.pfx"), u("c/abx.pfx")};
    if (!gesperrt)
        erwartet.prepend(u("zu/ab1.pfx"));   // the administrator reads every folder; "1" sorts before "_"
    EXPECT_EQ(namen, erwartet);

    // A pattern has to match from the start of the name, and whatever follows is free. With "z*25"
    // on zert2025.pfx the star takes "ert20", and ".pfx" is left over. An empty pattern fits every
    // name.
    const struct {
        const char* name;
        const char* muster;
        bool passt;
    } fälle[] = {
        {"abc.pfx", "ab", true}, {"ABC.pfx", "ab", true}, {"xab.pfx", "ab", false}, {"a1.pfx", "a#", true},
        {"ax.pfx", "a#", false}, {"cert.pfx", "c?r", true}, {"bc.pfx", "[ab]c", true}, {"cc.pfx", "[ab]c", false},
        {"zert2025.pfx", "z*25", true}, {"x.pfx", "", true},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(DateinameBeginntMit(u(f.name), u(f.muster)), f.passt) << f.name << " " << f.muster;
    // A stop between folders ends the search.
    int gefragt = 0;
    // The first question gets true (1 < 2), the second false (2 < 2); a count still at 2 shows
    // that nothing was asked after the refusal.
    ZertifikateSuchen(w, u(".pfx"), QString(), [&] { return ++gefragt < 2; });
    EXPECT_EQ(gefragt, 2);
}

// A found file shows its stored time in UTC, whatever the local zone: date, five blanks, time.
TEST(Zertifikatsuche, FileTimeInUtcWithFiveBlanks)
{
    // A zone away from UTC makes a local time visible: in March it would show 15:07:09 instead of
    // 14:07:09.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    testutil::TempDir dir;
    const QString datei = dir.path() + u("zert.pfx");
    ASSERT_TRUE(testutil::writeFile(datei, "x"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9), Qt::UTC), QFileDevice::FileModificationTime));
    }
    const auto funde = ZertifikateSuchen(dir.path(), u(".pfx"), QString());
    ASSERT_EQ(funde.size(), 1u);
    EXPECT_EQ(funde[0].Geaendert, u("05.03.2013     14:07:09"));
    EXPECT_EQ(DateizeitText(QDateTime(QDate(2024, 12, 31), QTime(23, 30, 0), QTimeZone(QByteArrayLiteral("Europe/Berlin")))),
              u("31.12.2024     22:30:00"));
}

TEST_F(ElsterEinstellungen, DefaultKindOfTurnoverIsLookedUpWithTheVatIdAsABoundValue)
{
    db().Execute(u("CREATE TABLE Personenkonten (OPKontoNr TEXT(10), UStIdNr TEXT(20), EGUmsatzVorgabe TEXT(5))"));
    db().Execute(u("INSERT INTO Personenkonten VALUES ('70001', 'ATU12345678', '1')"));
    // Doubled quotes stand for single ones inside the literal, so the stored id is FR' OR '1'='1.
    db().Execute(u("INSERT INTO Personenkonten VALUES ('70002', 'FR'' OR ''1''=''1', '2')"));
    EXPECT_EQ(EGUmsatzVorgabe(u("ATU12345678")), 1);
    EXPECT_EQ(EGUmsatzVorgabe(u("FR' OR '1'='1")), 2);
    // Pasted into the SQL text, this id would make the condition true for every row; as a bound
    // value it equals no stored id and gives no result.
    EXPECT_EQ(EGUmsatzVorgabe(u("X' OR '1'='1")), std::nullopt);
    EXPECT_EQ(EGUmsatzVorgabe(u("DE999")), std::nullopt);
}
