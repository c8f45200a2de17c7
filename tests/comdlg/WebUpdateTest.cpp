#include <QComboBox>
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
        ASSERT_TRUE(testutil::writeFile(ziel, "vorher"));
        Http::Download d;
        int64_t zuletzt = 0;
        d.Progress = [&](int64_t geladen, int64_t) { zuletzt = geladen; };
        EXPECT_EQ(d.DoDownload(server.Adresse() + QString::fromUtf8(f.pfad), ziel), f.ok) << f.pfad;
        EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral(".part"))) << f.pfad;
        if (f.ok) {
            EXPECT_EQ(testutil::readFile(ziel), QByteArray(100000, 'g'));
            EXPECT_EQ(zuletzt, 100000);
        } else {
            EXPECT_EQ(testutil::readFile(ziel), QByteArray("vorher")) << f.pfad;   // the old file stays
            EXPECT_FALSE(d.Fehlertext().isEmpty());
        }
    }
    Http::Download d;
    EXPECT_FALSE(d.DoDownload(QStringLiteral("ftp://127.0.0.1/x"), ziel));
    EXPECT_FALSE(d.DoDownload(QStringLiteral("file:///etc/passwd"), ziel));
}

TEST(Download, AbbruchAusDemFortschritt)
{
    Testserver server;
    testutil::TempDir tmp;
    server.Setzen("/gross", {200, QByteArray(4 << 20, 'x')});
    Http::Download d;
    d.Progress = [&](int64_t geladen, int64_t) {
        if (geladen > 0)
            d.AbortDownload();
    };
    EXPECT_FALSE(d.DoDownload(server.Adresse() + QStringLiteral("/gross"), tmp.file(QStringLiteral("g"))));
    EXPECT_TRUE(d.Abgebrochen());
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("g"))));
}

TEST(WebUpdate, VersionsdateiLesen)
{
    const std::pair<const char*, const char*> versionen[] = {{"Version: 36", "36"}, {"Version: 100", "10"}, {"Version: 07", "7"}, {"Version: x", ""}};
    for (const auto& [zeile, erwartet] : versionen)
        EXPECT_EQ(VersionsdateiAuswerten(QString::fromUtf8(zeile)).Version, QString::fromUtf8(erwartet)) << zeile;
    const Versionsinfo v = VersionsdateiAuswerten(
        QStringLiteral("Version: 36\r\nRelease: 03\r\nReleaseHinweiseStart:\r\nNeu in Release 3\r\nRelease 2: alt\r\nKelvarsen GmbH\r\nReleaseHinweiseEnde:\r\n"
                       "ReleaseDatei: u.zip;Update|s.exe;Setup\r\nFolgeversion: 37\r\n"));
    EXPECT_EQ(v.Release, QStringLiteral("3"));
    EXPECT_EQ(v.Hinweise, QStringLiteral("Neu in Release 3\r\nRelease 2: alt\r\nKelvarsen GmbH\r\n"));
    EXPECT_EQ(v.Dateien, (QStringList{QStringLiteral("u.zip"), QStringLiteral("s.exe")}));
    EXPECT_EQ(v.Beschreibungen, (QStringList{QStringLiteral("Update"), QStringLiteral("Setup")}));
    EXPECT_TRUE(v.Folgeversion);
    EXPECT_FALSE(v.SetupNeu);
    EXPECT_EQ(NeuereHinweise(v.Hinweise, v.Version, v.Release, 2), QStringLiteral("Neu in Release 3\r\nKelvarsen GmbH\r\n"));
    EXPECT_TRUE(EinfacherDateiname(QStringLiteral("qzbuch.zip")));
    for (const char* schlecht : {"../x.zip", "/etc/x", "a/b.zip", "", ".."})
        EXPECT_FALSE(EinfacherDateiname(QString::fromUtf8(schlecht))) << schlecht;
}

namespace {

struct UpdateUmgebung {
    testutil::TempDir tmp;
    Testserver server;
    Signierer signierer;
    QString prog, update, ini;
    UpdateUmgebung()
    {
        prog = tmp.path() + QStringLiteral("prog/");
        update = tmp.path() + QStringLiteral("update/");
        QDir().mkpath(prog);
        ini = tmp.file(QStringLiteral("QZBUCH.INI"));
        testutil::writeFile(prog + QStringLiteral("update.pub"), signierer.Oeffentlich());
        IniWertSchreiben(QString(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), server.Adresse(), ini);
    }
    void Datei(const std::string& name, const QByteArray& inhalt, bool signiert = true)
    {
        server.Setzen("/html/download/" + name, {200, inhalt});
        if (signiert)
            server.Setzen("/html/download/" + name + ".sig", {200, signierer.Signatur(inhalt)});
    }
    void Versionsdatei(const char* release, const char* datei)
    {
        Datei("qzbuch36.txt", QByteArray("Version: 36\r\nRelease: ") + release + "\r\nReleaseHinweiseStart:\r\nRelease " + release
                                  + ": Fehler behoben\r\nReleaseHinweiseEnde:\r\nReleaseDatei: " + datei + "\r\n");
    }
    UpdateParameter Parameter() const
    {
        UpdateParameter p;
        p.mAppName = QStringLiteral("QZ-Buch");
        p.mAppVerzeichnis = prog;
        p.mAppExeName = QStringLiteral("qzbuch");
        p.mAppProductName = QStringLiteral("QZ-Buch");
        p.mAppMajor = 36;
        p.mAppRevision = 2;
        p.mUrlPrüfDatei = QStringLiteral("QZBuch36.Txt");
        p.mIniDatei = ini;
        p.mIniAnwendung = QStringLiteral("QZ-Buch für Windows");
        p.mHaupt = Hauptfenstermaß{800, 1000, 0, 0};
        p.Updateordner = update;
        return p;
    }
    QString Handover() const
    {
        return IniWertLesen(QString(), QStringLiteral("WebUpdate"), QStringLiteral("WebupdateV4_DateiAktion"), QStringLiteral("?"), ini);
    }
};

QByteArray ZipMit(const std::vector<std::pair<QString, QByteArray>>& einträge)
{
    testutil::TempDir tmp;
    const QString pfad = tmp.file(QStringLiteral("a.zip"));
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    std::vector<QByteArray> puffer;
    for (const auto& [name, inhalt] : einträge) {
        puffer.push_back(inhalt);
        zip_source_t* s = zip_source_buffer(z, puffer.back().constData(), zip_uint64_t(puffer.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    return testutil::readFile(pfad);
}

} // namespace

TEST(WebUpdate, SigniertesZipUebergibtDieProgrammdatei)
{
    UpdateUmgebung u;
    u.Versionsdatei("03", "qzbuch.zip;Update|setup.exe;Setup");
    const QByteArray programm = "#!/bin/sh\necho neu\n";
    u.Datei("qzbuch.zip", ZipMit({{QStringLiteral("qzbuch.e32"), programm}, {QStringLiteral("qzbuch.e32.sig"), u.signierer.Signatur(programm)}}));
    // A stale program file of an earlier update is gone before the download.
    QDir().mkpath(u.update);
    testutil::writeFile(u.update + QStringLiteral("alt.e32"), "alt");

    WebUpdate w(u.Parameter());
    w.show();
    EXPECT_FALSE(w.QZXPButton1[2]->isEnabled());
    w.Prüfen();
    EXPECT_EQ(w.VersionsNr[1]->text(), QStringLiteral("36"));
    EXPECT_EQ(w.ReleaseNr[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(w.UpdateVariante->count(), 2);
    EXPECT_EQ(w.UpdateVariante->itemText(1), QStringLiteral("Setup"));
    EXPECT_TRUE(w.QZXPButton1[2]->isEnabled());
    EXPECT_EQ(w.FortschrittText->text(), QStringLiteral("Prüfung durchgeführt! Ein neues Update ist verfügbar und kann jetzt heruntergeladen werden."));
    EXPECT_TRUE(w.TDBText1->toPlainText().contains(QStringLiteral("Fehler behoben")));
    BildschirmfotoSchreiben(&w, QStringLiteral("WebUpdate"));
    Testskript skript({vbOK});
    w.Herunterladen();
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.contains(QStringLiteral("Die neue Programmdatei wird durch Umbenennen")));
    EXPECT_EQ(u.Handover(), QStringLiteral("qzbuch.e32"));
    EXPECT_EQ(testutil::readFile(u.update + QStringLiteral("qzbuch.e32")), programm);
    EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("alt.e32")));
}

TEST(WebUpdate, FehlerUndUngueltigeSignaturUebergebenNichts)
{
    struct Fall {
        const char* name;
        std::function<void(UpdateUmgebung&)> einrichten;
        std::vector<int> antworten;
        QString text;
    };
    const QByteArray programm = "neu";
    const std::vector<Fall> fälle = {
        {"404", [](UpdateUmgebung&) {}, {}, QStringLiteral("Updatedownload mit Fehler beendet / abgebrochen!")},
        {"kurz", [](UpdateUmgebung& u) { u.server.Setzen("/html/download/qzbuch.zip", {200, "PK", 100}); }, {},
         QStringLiteral("Updatedownload mit Fehler beendet / abgebrochen!")},
        {"falsche Signatur", [](UpdateUmgebung& u) {
             u.server.Setzen("/html/download/qzbuch.zip", {200, "PK-Inhalt"});
             u.server.Setzen("/html/download/qzbuch.zip.sig", {200, u.signierer.Signatur("anderer Inhalt")});
         }, {vbOK}, QStringLiteral("Updatedownload mit Fehler beendet / abgebrochen!")},
        {"Pfad im Archiv", [&](UpdateUmgebung& u) {
             u.Datei("qzbuch.zip", ZipMit({{QStringLiteral("../x"), "boese"}, {QStringLiteral("qzbuch.e32"), programm}}));
         }, {vbOK, vbOK}, QStringLiteral("Download durchgeführt und mit Fehler entpackt!\nDatei: ")},
    };
    for (const Fall& f : fälle) {
        UpdateUmgebung u;
        u.Versionsdatei("03", "qzbuch.zip;Update");
        f.einrichten(u);
        WebUpdate w(u.Parameter());
        w.Prüfen();
        ASSERT_TRUE(w.QZXPButton1[2]->isEnabled()) << f.name;
        Testskript skript(f.antworten);
        w.Herunterladen();
        EXPECT_TRUE(w.FortschrittText->text().startsWith(f.text)) << f.name << " " << w.FortschrittText->text().toStdString();
        EXPECT_EQ(u.Handover(), QString()) << f.name;
        EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("qzbuch.zip"))
                     && std::string(f.name) == "falsche Signatur") << f.name;
        EXPECT_FALSE(QFileInfo::exists(u.tmp.path() + QStringLiteral("x"))) << f.name;
        if (std::string(f.name) == "falsche Signatur") {
            EXPECT_EQ(skript.texte(), QStringList{QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht.")});
        }
    }
}

TEST(WebUpdate, GleichesReleaseUndUnsignierteVersionsdatei)
{
    {
        UpdateUmgebung u;
        u.Versionsdatei("02", "qzbuch.zip;Update");
        WebUpdate w(u.Parameter());
        w.Prüfen();
        EXPECT_FALSE(w.QZXPButton1[2]->isEnabled());
        EXPECT_EQ(w.FortschrittText->text(), QStringLiteral("Prüfung durchgeführt! Ein neues Update ist nicht verfügbar."));
    }
    UpdateUmgebung u;
    u.Datei("qzbuch36.txt", "Version: 36\r\nRelease: 09\r\nReleaseDatei: qzbuch.zip;Update\r\n", false);
    u.server.Setzen("/html/download/qzbuch36.txt.sig", {200, QByteArray(64, 'x')});
    WebUpdate w(u.Parameter());
    Testskript skript({vbOK});
    w.Prüfen();
    EXPECT_EQ(skript.texte(), QStringList{QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht.")});
    EXPECT_FALSE(w.QZXPButton1[2]->isEnabled());
    EXPECT_EQ(w.ReleaseNr[1]->text(), QString());
    EXPECT_FALSE(QFileInfo::exists(u.update + QStringLiteral("qzbuch36.txt")));
}
