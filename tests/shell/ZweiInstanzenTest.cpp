// The program as a process: a second start beside a running one refuses and touches no file.
#include <csignal>
#include <map>

#include <sys/types.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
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

// The state of a process as the system gives it ('T' while it is stopped), 0 when it is gone.
char Prozesszustand(pid_t pid)
{
    // "pid (name) S …": the name may hold blanks and brackets, the state follows the last ')'.
    const QByteArray stat = testutil::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype ende = stat.lastIndexOf(')');
    return ende >= 0 && ende + 2 < stat.size() ? stat.at(ende + 2) : 0;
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
    const bool bereit = QTest::qWaitFor([&] { return QFileInfo::exists(mdb) && testutil::readFile(ini).contains("Maskenform"); }, 120000);
    ASSERT_TRUE(bereit) << erste.readAll().toStdString();
    // It is held still while the second one runs, so that whatever changes in between is the
    // second one's doing, however long the first one's start still writes on a busy machine.
    const pid_t pid = pid_t(erste.processId());
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(QTest::qWaitFor([pid] { return Prozesszustand(pid) == 'T'; }, 60000)) << "the first instance stops";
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

    kill(pid, SIGCONT);
    erste.kill();
    erste.waitForFinished(30000);
}
