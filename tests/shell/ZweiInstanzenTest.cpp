// The program as a process: a second start beside a running one refuses and touches no file.
#include <map>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "testutil.h"

namespace {

// Every file below the folder with its size, time and content hash.
std::map<QString, QString> Bestand(const QString& ordner)
{
    std::map<QString, QString> b;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QFileInfo fi(pfad);
        b[pfad] = QString::number(fi.size()) + u' ' + QString::number(fi.lastModified().toMSecsSinceEpoch()) + u' '
                  + QString::fromLatin1(QCryptographicHash::hash(testutil::readFile(pfad), QCryptographicHash::Sha256).toHex());
    }
    return b;
}

QProcessEnvironment Umgebung(const testutil::TempDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QZBUCH_SHARE"));
    return env;
}

} // namespace

TEST(ZweiInstanzen, SecondStartEndsWithTheNoticeAndChangesNoFile)
{
    testutil::TempDir dir;
    QProcess erste;
    erste.setProcessEnvironment(Umgebung(dir));
    erste.setProcessChannelMode(QProcess::MergedChannels);
    erste.start(QStringLiteral(QZBUCH_PROGRAMM), {});
    ASSERT_TRUE(erste.waitForStarted(30000));

    // The first instance is ready when the client exists and the start wrote its last setting.
    const QString ini = dir.path() + QStringLiteral("config/qzbuch/QZBUCH.INI");
    const QString mdb = dir.path() + QStringLiteral("data/qzbuch/QZBU000.MDB");
    bool bereit = false;
    for (int i = 0; i < 1200 && !bereit; ++i) {
        bereit = QFileInfo::exists(mdb) && testutil::readFile(ini).contains("Maskenform");
        if (!bereit)
            QThread::msleep(100);
    }
    ASSERT_TRUE(bereit) << erste.readAll().toStdString();
    QThread::msleep(500);
    const std::map<QString, QString> vorher = Bestand(dir.path());

    QProcess zweite;
    zweite.setProcessEnvironment(Umgebung(dir));
    zweite.setProcessChannelMode(QProcess::MergedChannels);
    zweite.start(QStringLiteral(QZBUCH_PROGRAMM), {QStringLiteral("/NR:3")});
    ASSERT_TRUE(zweite.waitForFinished(120000));
    const QString ausgabe = QString::fromUtf8(zweite.readAll());
    EXPECT_EQ(zweite.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Das Programm QZ-Buch ist bereits aktiviert!"))) << ausgabe.toStdString();
    EXPECT_EQ(Bestand(dir.path()), vorher);
    EXPECT_EQ(erste.state(), QProcess::Running);

    erste.kill();
    erste.waitForFinished(30000);
}
