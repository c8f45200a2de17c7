/*
 * Tests the download class and the web update window against a local HTTP server. A fixture puts a
 * signed version file and the files it offers on the server and writes the server's address into a
 * settings file. The window then runs its check and, if that offers something, the download. The
 * tests look at the download button, the texts shown, the update folder and the settings entry
 * that hands a file over for installation. Message boxes are answered by a script object, which
 * has to exist before the step that shows them.
 */
#include <QComboBox>
#include <QCryptographicHash>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Bildschirmfoto.h"
#include "Signierer.h"
#include "Testserver.h"
#include "comdlg/UpdateWeb.h"
#include "comdlg/WebUpdate.h"
#include "platform/http/Download.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Testskript.h"
#include "platform/zip/ZipBearbeiten.h"
#include "testutil.h"

#include <zip.h>

using namespace comdlg;

// "/gut" is served directly and "/weiter" reaches it through a 302. The other three must fail,
// each for its own reason: "/fehlt" is not in the server's table and gives a 404, "/kurz" delivers
// 12 of 5000 announced bytes, and "/immerweiter" leads to itself, so the client has to stop
// following at some point.
TEST(Download, NurVollstaendigeAntwortenMitStatus200)
{
    Testserver server;
    testutil::TempDir tmp;
    server.Setzen("/gut", {200, QByteArray(100000, 'g')});
    server.Setzen("/kurz", {200, "nur ein Teil", 5000});
    server.Setzen("/weiter", {302, {}, -1, "/gut"});
    server.Setzen("/immerweiter", {302, {}, -1, "/immerweiter"});
    const QString ziel = tmp.file(QStringLiteral("datei"));

    struct Fall {
        const char* pfad;
        bool ok;
    };
    const Fall fälle[] = {{"/gut", true}, {"/weiter", true}, {"/fehlt", false}, {"/kurz", false}, {"/immerweiter", false}};
    for (const Fall& f : fälle) {
        // Old content is written before each case, so the content afterwards shows whether a
        // failed download touched the target.
        ASSERT_TRUE(testutil::writeFile(ziel, "vorher"));
        Http::Download d;
        int64_t zuletzt = 0;
        d.Progress = [&](int64_t geladen, int64_t) { zuletzt = geladen; };
        EXPECT_EQ(d.DoDownload(server.Adresse() + QString::fromUtf8(f.pfad), ziel), f.ok) << f.pfad;
        // The partial file has to be gone after success and after failure alike.
        EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral(".part"))) << f.pfad;
        if (f.ok) {
            EXPECT_EQ(testutil::readFile(ziel), QByteArray(100000, 'g'));
            // The last progress call has to report the full size, also when a redirect came first.
            EXPECT_EQ(zuletzt, 100000);
        } else {
            EXPECT_EQ(testutil::readFile(ziel), QByteArray("vorher")) << f.pfad;   // the old file stays
            EXPECT_FALSE(d.Fehlertext().isEmpty());
        }
    }
    // Addresses with other schemes are refused. The second one names a file that exists on a usual
    // Linux system, so the failure comes from the scheme and not from a missing file.
    Http::Download d;
    EXPECT_FALSE(d.DoDownload(QStringLiteral("ftp://127.0.0.1/x"), ziel));
    EXPECT_FALSE(d.DoDownload(QStringLiteral("file:///etc/passwd"), ziel));
}

TEST(Download, AbbruchAusDemFortschritt)
{
    Testserver server;
    testutil::TempDir tmp;
    // 4 << 20 is 4,194,304 bytes, far more than one read usually brings, so progress is reported
    // while data is still outstanding.
    server.Setzen("/gross", {200, QByteArray(4 << 20, 'x')});
    Http::Download d;
    // The abort comes from inside the callback, while DoDownload is still running, so the object
    // has to bear the call at that point.
    d.Progress = [&](int64_t geladen, int64_t) {
        if (geladen > 0)
            d.AbortDownload();
    };
    EXPECT_FALSE(d.DoDownload(server.Adresse() + QStringLiteral("/gross"), tmp.file(QStringLiteral("g"))));
    // Abgebrochen() tells a wanted stop from an error. The target did not exist before and must
    // not appear.
    EXPECT_TRUE(d.Abgebrochen());
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("g"))));
}

TEST(WebUpdate, VersionsdateiLesen)
{
    // The cases fix how the number is read: at most two digits count, so "100" gives "10"; a
    // leading zero is dropped, so "07" gives "7"; text that is no number gives an empty version.
    const std::pair<const char*, const char*> versionen[] = {{"Version: 36", "36"}, {"Version: 100", "10"}, {"Version: 07", "7"}, {"Version: x", ""}};
    for (const auto& [zeile, erwartet] : versionen)
        EXPECT_EQ(VersionsdateiAuswerten(QString::fromUtf8(zeile)).Version, QString::fromUtf8(erwartet)) << zeile;
    // Lines between the start and end marks are plain text. "Release 2: alt" must therefore stay
    // in the notes and not replace the release, which is 3 from "03". In the file line "|"
    // separates the variants and ";" separates a file from its description.
    const Versionsinfo v = VersionsdateiAuswerten(
        QStringLiteral("Version: 36\r\nRelease: 03\r\nReleaseHinweiseStart:\r\nNeu in Release 3\r\nRelease 2: alt\r\nKelvarsen GmbH\r\nReleaseHinweiseEnde:\r\n"
                       "ReleaseDatei: u.zip;Update|s.exe;Setup\r\nFolgeversion: 37\r\n"));
    EXPECT_EQ(v.Release, QStringLiteral("3"));
    EXPECT_EQ(v.Hinweise, QStringLiteral("Neu in Release 3\r\nRelease 2: alt\r\nKelvarsen GmbH\r\n"));
    EXPECT_EQ(v.Dateien, (QStringList{QStringLiteral("u.zip"), QStringLiteral("s.exe")}));
    EXPECT_EQ(v.Beschreibungen, (QStringList{QStringLiteral("Update"), QStringLiteral("Setup")}));
    EXPECT_TRUE(v.Folgeversion);
    EXPECT_FALSE(v.SetupNeu);
    // With release 2 installed, the line about release 2 drops out. The last line names no release
    // and stays.
    EXPECT_EQ(NeuereHinweise(v.Hinweise, v.Version, v.Release, 2), QStringLiteral("Neu in Release 3\r\nKelvarsen GmbH\r\n"));
    // A name counts as simple only without any folder part; an empty name and ".." name no file
    // and are refused too.
    EXPECT_TRUE(EinfacherDateiname(QStringLiteral("qzbuch.zip")));
    for (const char* schlecht : {"../x.zip", "/etc/x", "a/b.zip", "", ".."})
        EXPECT_FALSE(EinfacherDateiname(QString::fromUtf8(schlecht))) << schlecht;
}

namespace {

// Gives 64 lower-case hex digits, the form in which the version file carries a checksum.
QByteArray Sha256(const QByteArray& d)
{
    return QCryptographicHash::hash(d, QCryptographicHash::Sha256).toHex();
}

// One complete update scenario with its own folders, server, signer and settings file, so nothing
// carries over from one instance to the next. The server is a member and already runs when the
// constructor body asks for its address.
struct UpdateUmgebung {
    testutil::TempDir tmp;
    Testserver server;
    Signierer signierer;
    QString prog, update, ini;
    UpdateUmgebung()
    {
        // Both folder names end in a slash, so file names are appended directly. Only the program
        // folder is created here; the update folder does not exist until a test or the updater
        // makes it.
        prog = tmp.path() + QStringLiteral("prog/");
        update = tmp.path() + QStringLiteral("update/");
        QDir().mkpath(prog);
        ini = tmp.file(QStringLiteral("QZBUCH.INI"));
        IniWertSchreiben(QString(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), server.Adresse(), ini);
    }
    void Datei(const std::string& name, const QByteArray& inhalt)
    {
        // The path matches what UpdateAdresse builds from a server address, which ends in
        // /html/download/.
        server.Setzen("/html/download/" + name, {200, inhalt});
    }
    // A signed version file of `release` that offers the files with their sizes and checksums.
    static QByteArray VersionsText(const char* release, const std::vector<std::pair<QString, QByteArray>>& dateien)
    {
        QByteArray varianten, hashes;
        for (const auto& [name, inhalt] : dateien) {
            // For qzbuch.zip and setup.exe this builds "qzbuch.zip;Update|setup.exe;Setup". The
            // checksum line lists the same files in the same order as name, size and SHA-256.
            varianten += (varianten.isEmpty() ? "" : "|") + name.toUtf8() + ";" + (name.endsWith(u".exe") ? "Setup" : "Update");
            hashes += (hashes.isEmpty() ? "" : "|") + name.toUtf8() + ";" + QByteArray::number(inhalt.size()) + ";" + Sha256(inhalt);
        }
        return QByteArray("Version: 36\r\nRelease: ") + release + "\r\nReleaseHinweiseStart:\r\nRelease " + release
             + ": Fehler behoben\r\nReleaseHinweiseEnde:\r\nReleaseDatei: " + varianten + "\r\nReleaseDateiHash: " + hashes + "\r\n";
    }
    void Versionsdatei(const QByteArray& text)
    {
        // The signature covers exactly these bytes. A case that needs a mismatch therefore sets
        // the two files separately through Datei().
        Datei("qzbuch36.txt", text);
        Datei("qzbuch36.txt.sig", signierer.Signatur(text));
    }
    // Offers the files as `release` and serves them.
    void Angebot(const char* release, const std::vector<std::pair<QString, QByteArray>>& dateien)
    {
        // Size and checksum are fixed in the signed text from the files given here. A later
        // Datei() call with the same name swaps the served file only, and several cases below use
        // this to make the two disagree.
        Versionsdatei(VersionsText(release, dateien));
        for (const auto& [name, inhalt] : dateien)
            Datei(name.toStdString(), inhalt);
    }
    UpdateParameter Parameter() const
    {
        UpdateParameter p;
        p.mAppName = QStringLiteral("QZ-Buch");
        p.mAppVerzeichnis = prog;
        p.mAppExeName = QStringLiteral("qzbuch");
        p.mAppProductName = QStringLiteral("QZ-Buch");
        // The installed program is version 36, release 2. That makes "03" an update, "02" the same
        // release and "01" an older one.
        p.mAppMajor = 36;
        p.mAppRevision = 2;
        // The server's table is case-sensitive and holds "qzbuch36.txt", so the check only finds
        // the file if the window asks for the name in lower case.
        p.mUrlPrüfDatei = QStringLiteral("QZBuch36.Txt");
        p.mIniDatei = ini;
        p.mIniAnwendung = QStringLiteral("QZ-Buch für Windows");
        p.mHaupt = Hauptfenstermaß{800, 1000, 0, 0};
        p.Updateordner = update;
        // The public key belongs to this fixture's own signer, so signatures made with another
        // instance's signer do not match it.
        p.Schlüssel = signierer.Oeffentlich();
        return p;
    }
    QString Handover() const
    {
        // "?" is passed as the default, so that a missing entry does not read like an empty one.
        // Cases that hand nothing over expect the entry to be empty.
        return IniWertLesen(QString(), QStringLiteral("WebUpdate"), QStringLiteral("WebupdateV4_DateiAktion"), QStringLiteral("?"), ini);
    }
};

QByteArray ZipMit(const std::vector<std::pair<QString, QByteArray>>& einträge)
{
    testutil::TempDir tmp;
    const QString pfad = tmp.file(QStringLiteral("a.zip"));
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    // libzip does not copy the data given to zip_source_buffer, and the last argument 0 leaves
    // ownership with the caller. The arrays kept here must therefore live until zip_close has read
    // them.
    std::vector<QByteArray> puffer;
    // Reserving the full size keeps the arrays in place while libzip holds pointers to their data.
    puffer.reserve(einträge.size());
    for (const auto& [name, inhalt] : einträge) {
        puffer.push_back(inhalt);
        zip_source_t* s = zip_source_buffer(z, puffer.back().constData(), zip_uint64_t(puffer.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written only on closing, so the file can be read back only after this call.
    zip_close(z);
    return testutil::readFile(pfad);
}

// An update archive as the maker builds it: the new program file and its signature.
QByteArray Updatearchiv(const Signierer& s, const QByteArray& programm)
{
    return ZipMit({{QStringLiteral("qzbuch.e32"), programm}, {QStringLiteral("qzbuch.e32.sig"), s.Signatur(programm)}});
}

} // namespace

TEST(WebUpdate, SigniertesZipUebergibtDieProgrammdatei)
{
    UpdateUmgebung u;
    const QByteArray programm = "#!/bin/sh\necho neu\n";
    // Two variants are offered and the test leaves the selection alone, so the download takes the
    // first one, the archive.
    u.Angebot("03", {{QStringLiteral("qzbuch.zip"), Updatearchiv(u.signierer, programm)}, {QStringLiteral("setup.exe"), "installer"}});
    // A stale program file of an earlier update is gone before the download.
    QDir().mkpath(u.update);
    testutil::writeFile(u.update + QStringLiteral("alt.e32"), "alt");

    WebUpdate w(u.Parameter());
    w.show();
    // Index 0 shows the installed state and index 1 what the server offers. Before the check there
    // is no offer, so the download button is off.
    EXPECT_EQ(w.ReleaseNr[0]->text(), QStringLiteral("2"));
    EXPECT_FALSE(w.QZXPButton1[2]->isEnabled());
    w.Prüfen();
    EXPECT_EQ(w.VersionsNr[1]->text(), QStringLiteral("36"));
    // "03" in the version file is shown as a plain 3.
    EXPECT_EQ(w.ReleaseNr[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(w.UpdateVariante->count(), 2);
    EXPECT_EQ(w.UpdateVariante->itemText(1), QStringLiteral("Setup"));
    EXPECT_TRUE(w.QZXPButton1[2]->isEnabled());
    EXPECT_EQ(w.FortschrittText->text(), QStringLiteral("Prüfung durchgeführt! Ein neues Update ist verfügbar und kann jetzt heruntergeladen werden."));
    EXPECT_TRUE(w.TDBText1->toPlainText().contains(QStringLiteral("Fehler behoben")));
    BildschirmfotoSchreiben(&w, QStringLiteral("WebUpdate"));
    // Created before the download starts, because the closing message would otherwise wait for a
    // user. One answer stands ready for the one message expected.
    Testskript skript({vbOK});
    w.Herunterladen();
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.contains(QStringLiteral("Die neue Programmdatei wird durch Umbenennen")));
    // The settings entry holds only the name; the file itself lies in the update folder, unpacked
    // from the archive and with the signed content.
    EXPECT_EQ(u.Handover(), QStringLiteral("qzbuch.e32"));
    EXPECT_EQ(testutil::readFile(u.update + QStringLiteral("qzbuch.e32")), programm);
    EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("alt.e32")));
    BildschirmfotoSchreiben(&w, QStringLiteral("WebUpdate_Heruntergeladen"));
}

// What a hostile or broken server can do: nothing of it is ever handed over for installation,
// and the user learns why.
TEST(WebUpdate, AngriffeDesServersUebergebenNichts)
{
    const QByteArray programm3 = "Release 3";
    const QByteArray programm1 = "Release 1";
    // einrichten prepares the server before the window exists. antworten holds the replies to the
    // message boxes in order and is empty for cases whose reason is expected in the progress text
    // alone.
    struct Fall {
        const char* name;
        std::function<void(UpdateUmgebung&)> einrichten;
        bool angeboten;   // the check offers a download
        std::vector<int> antworten;
        QString hinweis;  // in the progress text or a message
    };
    const std::vector<Fall> fälle = {
        {"verändertes Archiv", [&](UpdateUmgebung& u) {
             const QByteArray echt = Updatearchiv(u.signierer, programm3);
             u.Angebot("03", {{QStringLiteral("qzbuch.zip"), echt}});
             QByteArray falsch = echt;
             // Flipping one bit in the middle leaves the size as announced, so only the checksum
             // can show the change.
             falsch[falsch.size() / 2] = char(falsch[falsch.size() / 2] ^ 1);
             u.Datei("qzbuch.zip", falsch);
         }, true, {vbOK}, QStringLiteral("Die heruntergeladene Datei ist nicht die angekündigte")},
        {"Signatur einer anderen Datei", [&](UpdateUmgebung& u) {
             // The signature is made with the right key but over another text, the one for release
             // 02. The check has to refuse the version file before it offers anything.
             u.Datei("qzbuch36.txt", UpdateUmgebung::VersionsText("03", {{QStringLiteral("qzbuch.zip"), "x"}}));
             u.Datei("qzbuch36.txt.sig", u.signierer.Signatur(UpdateUmgebung::VersionsText("02", {})));
         }, false, {vbOK}, QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig.")},
        {"Rückstufung", [&](UpdateUmgebung& u) {
             u.Angebot("03", {{QStringLiteral("qzbuch.zip"), Updatearchiv(u.signierer, programm3)}});
             // The program in this archive carries a valid signature of its own, so that signature
             // alone would not reveal the older release. The size and checksum in the version file
             // do.
             u.Datei("qzbuch.zip", Updatearchiv(u.signierer, programm1));   // release 1's signed archive
         }, true, {vbOK}, QStringLiteral("Die heruntergeladene Datei ist nicht die angekündigte")},
        {"wiederholte alte Versionsdatei", [&](UpdateUmgebung& u) {
             // Everything here is signed correctly and consistent; the only objection is that
             // release 1 is older than the installed release 2.
             u.Angebot("01", {{QStringLiteral("qzbuch.zip"), Updatearchiv(u.signierer, programm1)}});
         }, false, {vbOK}, QStringLiteral("Die Versionsdatei des Update-Servers ist älter als das installierte Programm")},
        {"größer als angekündigt", [&](UpdateUmgebung& u) {
             const QByteArray echt = Updatearchiv(u.signierer, programm3);
             u.Angebot("03", {{QStringLiteral("qzbuch.zip"), echt}});
             // The extra 1 << 20 bytes make the file longer than announced. The expected text is
             // about the size, not the checksum, so the excess is noticed before the two checksums
             // are compared.
             u.Datei("qzbuch.zip", echt + QByteArray(1 << 20, 'x'));
         }, true, {}, QStringLiteral("Die Datei ist größer als angekündigt")},
        {"endloses Archiv", [&](UpdateUmgebung& u) {
             u.Angebot("03", {{QStringLiteral("qzbuch.zip"), Updatearchiv(u.signierer, programm3)}});
             // No length is sent and the 65536-byte block repeats, so the client has to count the
             // bytes itself and stop at the announced size.
             u.server.Setzen("/html/download/qzbuch.zip", {200, QByteArray(1 << 16, 'e'), -1, {}, true});
         }, true, {}, QStringLiteral("Die Datei ist größer als angekündigt")},
        {"endlose Versionsdatei", [&](UpdateUmgebung& u) {
             // The first block of 1 << 16 = 65536 bytes just reaches the limit for the version
             // file, and the repetition goes past it.
             u.server.Setzen("/html/download/qzbuch36.txt", {200, QByteArray(1 << 16, 'v'), -1, {}, true});
         }, false, {}, QStringLiteral("Die Datei ist größer als angekündigt (höchstens 65536 Bytes)")},
        {"Weiterleitung auf einen anderen Server", [&](UpdateUmgebung& u) {
             const QByteArray echt = Updatearchiv(u.signierer, programm3);
             u.Angebot("03", {{QStringLiteral("qzbuch.zip"), echt}});
             // "localhost" leads back to the same server under another name, and the file there is
             // the announced one. The change of host is thus the only reason to refuse it.
             const QByteArray anderswo = u.server.Adresse().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toUtf8();
             u.server.Setzen("/html/download/qzbuch.zip", {302, {}, -1, anderswo + "/html/download/echt.zip"});
             u.Datei("echt.zip", echt);
         }, true, {}, QStringLiteral("Der Server leitet auf einen anderen Server weiter")},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        UpdateUmgebung u;
        f.einrichten(u);
        WebUpdate w(u.Parameter());
        // Set up before the check, since some cases already show their message there.
        Testskript skript(f.antworten);
        w.Prüfen();
        // Stops the whole test on a mismatch, as the steps after it depend on whether a download
        // is offered.
        ASSERT_EQ(w.QZXPButton1[2]->isEnabled(), f.angeboten);
        if (f.angeboten)
            w.Herunterladen();
        // Progress text and message texts are joined, so a case need not say in which of them the
        // reason appears.
        const QString gesehen = w.FortschrittText->text() + u'\n' + skript.texte().join(u'\n');
        EXPECT_TRUE(gesehen.contains(f.hinweis)) << gesehen.toStdString();
        // Nothing may be left in any of three places: the settings entry, the unpacked program
        // file and the downloaded archive.
        EXPECT_EQ(u.Handover(), QString());
        EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("qzbuch.e32")));
        EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("qzbuch.zip")));
    }
}

TEST(WebUpdate, GleichesReleaseIstKeinUpdate)
{
    UpdateUmgebung u;
    // The content "zip" is no real archive, which is enough because the check alone does not fetch
    // the file.
    u.Angebot("02", {{QStringLiteral("qzbuch.zip"), "zip"}});
    WebUpdate w(u.Parameter());
    w.Prüfen();
    EXPECT_FALSE(w.QZXPButton1[2]->isEnabled());
    EXPECT_EQ(w.FortschrittText->text(), QStringLiteral("Prüfung durchgeführt! Ein neues Update ist nicht verfügbar."));
    // A variant without size and checksum in the signed file is never offered.
    UpdateUmgebung v;
    QByteArray text = UpdateUmgebung::VersionsText("03", {{QStringLiteral("qzbuch.zip"), "zip"}});
    // The renamed label hides size and checksum from the reader. The text is signed only after
    // this change, so the signature is valid and the missing line is the only reason to offer
    // nothing.
    text.replace("ReleaseDateiHash:", "Anderes:");
    v.Versionsdatei(text);
    WebUpdate w2(v.Parameter());
    w2.Prüfen();
    EXPECT_FALSE(w2.QZXPButton1[2]->isEnabled());
    EXPECT_EQ(w2.UpdateVariante->count(), 0);
}

TEST(WebUpdate, AdresseOhneSchemaIstHostUndPfad)
{
    testutil::TempDir tmp;
    const QString ini = tmp.file(QStringLiteral("QZBUCH.INI"));
    const std::pair<const char*, const char*> fälle[] = {
        {"www.qz-buch.de/update", "http://www.qz-buch.de/update/html/download/"},
        {"https://www.qz-buch.de/", "https://www.qz-buch.de/html/download/"},
        {"", "https://www.qz-buch.de/html/download/"},
    };
    for (const auto& [eingestellt, adresse] : fälle) {
        IniWertSchreiben(QString(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), QString::fromUtf8(eingestellt), ini);
        EXPECT_EQ(UpdateAdresse(ini, QStringLiteral("WebUpdate")), QString::fromUtf8(adresse)) << eingestellt;
    }
    // And a check against such an address works.
    UpdateUmgebung u;
    u.Angebot("03", {{QStringLiteral("qzbuch.zip"), "zip"}});
    IniWertSchreiben(QString(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), u.server.Adresse().mid(7), u.ini);
    WebUpdate w(u.Parameter());
    w.Prüfen();
    EXPECT_TRUE(w.QZXPButton1[2]->isEnabled());
}

TEST(Download, FehlerAufDeutschMitTechnischerZeile)
{
    testutil::TempDir tmp;
    // A port on which nobody listens.
    int frei = 0;
    {
        // The server gets a free port from the system and is destroyed at the end of the block, so
        // the connection attempt below finds no listener there.
        Testserver s;
        frei = QUrl(s.Adresse()).port();
    }
    // The top-level domain .invalid is reserved and does not resolve, so the first case fails at
    // the name lookup and the second only when connecting. Each needs its own message.
    const std::pair<QString, QString> fälle[] = {
        {QStringLiteral("http://nicht-vorhanden.invalid/x"), QStringLiteral("Der Server nicht-vorhanden.invalid wurde nicht gefunden.")},
        {QStringLiteral("http://127.0.0.1:%1/x").arg(frei), QStringLiteral("Zum Server 127.0.0.1 konnte keine Verbindung hergestellt werden.")},
    };
    for (const auto& [adresse, anfang] : fälle) {
        Http::Download d;
        EXPECT_FALSE(d.DoDownload(adresse, tmp.file(QStringLiteral("x"))));
        // The first line is the German sentence for the user, the second the technical detail.
        // Only the first is compared; the second merely has to be there.
        const QStringList zeilen = d.Fehlertext().split(u'\n');
        ASSERT_EQ(zeilen.size(), 2) << d.Fehlertext().toStdString();
        EXPECT_TRUE(zeilen[0].startsWith(anfang)) << zeilen[0].toStdString();
        EXPECT_FALSE(zeilen[1].isEmpty());
    }
}
