// Helper of the whole-update test (gesamtupdate.sh), two commands:
//   updatehilfe anbieten <program file> <port file>
//     serves on 127.0.0.1 the signed version file of the next release and the archive
//     "qzbuch.zip" that holds <program file> as "qzbuch.e32" with its signature, all signed with
//     the tests' key; writes the port into <port file> once it listens and runs until SIGTERM.
//   updatehilfe foto <png file>
//     saves a picture of the whole X screen (QT_QPA_PLATFORM=xcb).
#include <csignal>
#include <cstdio>

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>

#include <zip.h>

#include "Signierer.h"
#include "Testserver.h"
#include "base/Programmversion.h"

namespace {

int Fehler(const char* text)
{
    std::fprintf(stderr, "updatehilfe: %s\n", text);
    return 2;
}

// An archive with the given entries, made through libzip in a temporary file.
QByteArray Archiv(const std::vector<std::pair<const char*, QByteArray>>& einträge)
{
    QTemporaryDir ordner;
    if (!ordner.isValid())
        return {};
    const QByteArray pfad = QFile::encodeName(ordner.filePath(QStringLiteral("a.zip")));
    int fehler = 0;
    zip_t* z = zip_open(pfad.constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    if (!z)
        return {};
    for (const auto& [name, inhalt] : einträge) {
        zip_source_t* s = zip_source_buffer(z, inhalt.constData(), zip_uint64_t(inhalt.size()), 0);
        if (!s || zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return {};
        }
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    QFile f(ordner.filePath(QStringLiteral("a.zip")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Anbieten(const QString& programmdatei, const QString& portdatei)
{
    QFile f(programmdatei);
    if (!f.open(QIODevice::ReadOnly))
        return Fehler("die Programmdatei ist nicht lesbar");
    const QByteArray programm = f.readAll();
    const Signierer s = Signierer::Testschluessel();
    const QByteArray zip = Archiv({{"qzbuch.e32", programm}, {"qzbuch.e32.sig", s.Signatur(programm)}});
    if (zip.isEmpty())
        return Fehler("das Archiv ließ sich nicht schreiben");
    const QByteArray release = QByteArray::number(ProgrammRelease + 1);
    const QByteArray version = "Version: " + QByteArray::number(ProgrammHauptversion) + "\r\nRelease: " + release
                             + "\r\nReleaseHinweiseStart:\r\nRelease " + release + ": Neue Programmdatei zum Test\r\nReleaseHinweiseEnde:\r\n"
                             + "ReleaseDatei: qzbuch.zip;Update\r\nReleaseDateiHash: qzbuch.zip;" + QByteArray::number(zip.size()) + ";"
                             + QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex() + "\r\n";
    const std::string name = "/html/download/qzbuch" + std::to_string(ProgrammHauptversion) + ".txt";

    // SIGTERM and SIGINT end the run; they are taken by sigwait below, in this thread only.
    sigset_t signale;
    sigemptyset(&signale);
    sigaddset(&signale, SIGTERM);
    sigaddset(&signale, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signale, nullptr);

    Testserver server;
    server.Setzen(name, {200, version});
    server.Setzen(name + ".sig", {200, s.Signatur(version)});
    server.Setzen("/html/download/qzbuch.zip", {200, zip});
    QSaveFile port(portdatei);
    if (!port.open(QIODevice::WriteOnly) || port.write(server.Adresse().toUtf8() + "\n") < 0 || !port.commit())
        return Fehler("die Portdatei ließ sich nicht schreiben");
    int signal = 0;
    sigwait(&signale, &signal);
    return 0;
}

int Foto(int argc, char** argv, const QString& datei)
{
    QGuiApplication app(argc, argv);
    QScreen* bildschirm = QGuiApplication::primaryScreen();
    if (!bildschirm)
        return Fehler("kein Bildschirm");
    const QPixmap bild = bildschirm->grabWindow(0);
    if (bild.isNull() || !bild.save(datei))
        return Fehler("das Bild ließ sich nicht speichern");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString befehl = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (befehl == u"anbieten" && argc == 4)
        return Anbieten(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (befehl == u"foto" && argc == 3)
        return Foto(argc, argv, QString::fromLocal8Bit(argv[2]));
    return Fehler("Aufruf: updatehilfe anbieten <programmdatei> <portdatei> | foto <png-datei>");
}
