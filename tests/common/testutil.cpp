/*
 * Helpers that tests share: temporary folders and fixture files, window and focus handling under
 * Qt, child processes, and forced write failures. The process part works as one unit: kindprozess
 * forks a child that runs a function and exits with its result, kindWarten collects that result,
 * and a Freigabe is a pipe on which a child waits until the test lets it go. A mutex-guarded list
 * of the open write ends ties them together, so a Freigabe has to be made before the fork that
 * uses it. GesperrterOrdner and Dateigrößenlimit change the state of a folder or of the process in
 * their constructor and undo it in their destructor.
 */
#include "testutil.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/Meldungen.h"

namespace testutil {

TempDir::TempDir() : dir_(QDir::tempPath() + "/qzbuch-test-XXXXXX") {}

// Ends in a slash, so that a file name can be appended directly.
QString TempDir::path() const { return dir_.path() + "/"; }

QString fixturesOrdner()
{
    const QString ordner = qEnvironmentVariable("QZ_TEST_FIXTURES");
    return ordner.isEmpty() ? QStringLiteral(QZ_TEST_FIXTURES_DIR) : ordner;
}

QString fixture(const QString& name)
{
    return fixturesOrdner() + "/" + name;
}

void Zeigen(QWidget* fenster)
{
    fenster->show();
    // Delivers only the queued calls addressed to this window; the event loop does not run, and
    // other posted events stay queued.
    QCoreApplication::sendPostedEvents(fenster, QEvent::MetaCall);
}

QString Bildschirmfoto(QWidget* widget, const QString& name)
{
    const QString ordner = qEnvironmentVariable("QZ_SCREENSHOTS", QStringLiteral(QZ_SCREENSHOTS_DIR));
    QDir().mkpath(ordner);
    const QString datei = ordner + "/" + name + ".png";
    return widget->grab().save(datei) ? datei : QString();
}

void EreignisseAbarbeiten()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 60000);
    // processEvents leaves deferred deletions pending when no outer loop runs, so they are
    // delivered explicitly; the second pass then handles what the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 60000);
}

void AufgeschobeneMeldungenPrüfen()
{
    for (const QString& text : AufgeschobeneMeldungen())
        ADD_FAILURE() << "a box put off was never shown (run the event loop under the case's script before it ends): "
                      << QString(text).replace(u'\r', u' ').toStdString();
}

bool FokusSetzen(QWidget* w)
{
    return QTest::qWaitFor(
        [w] {
            if (QApplication::focusWidget() == w)
                return true;
            // Asked again on each poll, because a window that is not active yet cannot give its
            // control the focus.
            w->setFocus();
            return false;
        },
        60000);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

namespace {

// The test's ends of the releases not yet given. A child process closes them all as it starts: only
// the test may hold a release back, never a child forked after the release was made, which would
// otherwise keep the child it was meant for waiting when the test ends it without giving it.
std::mutex freigabenSperre;
// The entries point into living Freigabe objects, so that closing an end also sets the object's
// own descriptor to -1.
std::vector<int*> offeneFreigaben;

void FreigabeVermerken(int* ende)
{
    const std::lock_guard<std::mutex> sperre(freigabenSperre);
    offeneFreigaben.push_back(ende);
}

// May be called repeatedly for the same end: Geben, Warten and the destructor all do, and -1 marks
// it as closed.
void FreigabeSchließen(int* ende)
{
    const std::lock_guard<std::mutex> sperre(freigabenSperre);
    std::erase(offeneFreigaben, ende);
    if (*ende >= 0) {
        close(*ende);
        *ende = -1;
    }
}

} // namespace

pid_t kindprozess(const std::function<int()>& arbeit)
{
    // Held across the fork, so that the child finds the list whole and the lock free.
    freigabenSperre.lock();
    const pid_t pid = fork();
    if (pid == 0) {
        for (int* ende : offeneFreigaben) {
            close(*ende);
            *ende = -1;
        }
        offeneFreigaben.clear();
        freigabenSperre.unlock();
        int rc = 1;
        try {
            rc = arbeit();
        } catch (...) {
            rc = 2;
        }
        // Leaves without static destructors or exit handlers, which would act on state copied from
        // the test process.
        _exit(rc);
    }
    freigabenSperre.unlock();
    return pid;
}

// Gives the low 8 bits of the child's result, or -1 when a signal ended it.
int kindWarten(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Freigabe::Freigabe()
{
    // Neither end reaches a program that a process starts (QProcess, exec).
    if (pipe2(rohr_, O_CLOEXEC) != 0)
        rohr_[0] = rohr_[1] = -1;
    else
        FreigabeVermerken(&rohr_[1]);
}

Freigabe::~Freigabe()
{
    FreigabeSchließen(&rohr_[1]);
    if (rohr_[0] >= 0) {
        close(rohr_[0]);
        rohr_[0] = -1;
    }
}

void Freigabe::Geben()
{
    if (rohr_[1] >= 0)
        (void)!write(rohr_[1], "x", 1);
    // The end of the pipe reaches every child that waits, also when several wait for one release.
    FreigabeSchließen(&rohr_[1]);
}

void Freigabe::Warten()
{
    // A child started by kindprozess holds no write end; one forked otherwise drops its copy here.
    FreigabeSchließen(&rohr_[1]);
    char c;
    // Both a byte and the end of the pipe (0) end the wait; only an interrupted read is repeated.
    while (read(rohr_[0], &c, 1) < 0 && errno == EINTR) {
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void MitGoldenVergleichen(const QString& text, const QString& name)
{
    const QString pfad = fixture(name);
    // In writing mode the golden file is replaced first and then compared like any other.
    if (qEnvironmentVariableIntValue("QZ_GOLDEN_SCHREIBEN") == 1) {
        ASSERT_TRUE(writeFile(pfad, text.toUtf8())) << pfad.toStdString();
    }
    const QByteArray golden = readFile(pfad);
    ASSERT_FALSE(golden.isEmpty()) << "golden file missing: " << pfad.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden).toStdString());
}

GesperrterOrdner::GesperrterOrdner(const QString& ordner) : pfad_(QFile::encodeName(ordner))
{
    // Permission bits do not stop root from writing, so root takes the immutable flag instead.
    if (::geteuid() != 0) {
        gesperrt_ = ::chmod(pfad_.constData(), 0555) == 0;
        return;
    }
    const int fd = ::open(pfad_.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        // Added to the flags just read, so that the folder's other attributes survive.
        flags |= FS_IMMUTABLE_FL;
        immutable_ = gesperrt_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
}

GesperrterOrdner::~GesperrterOrdner()
{
    if (!gesperrt_)
        return;
    if (!immutable_) {
        ::chmod(pfad_.constData(), 0755);
        return;
    }
    const int fd = ::open(pfad_.constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
}

Dateigrößenlimit::Dateigrößenlimit(rlim_t bytes)
{
    // With the signal ignored, a write beyond the limit fails with EFBIG instead of killing the
    // process.
    vorherSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &vorher_);
    rlimit neu = vorher_;
    // Only the soft limit changes; an unprivileged process could not raise a lowered hard limit
    // again.
    neu.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &neu);
}

Dateigrößenlimit::~Dateigrößenlimit()
{
    setrlimit(RLIMIT_FSIZE, &vorher_);
    std::signal(SIGXFSZ, vorherSignal_);
}

// On a timeout the thread keeps running detached, so whatever `arbeit` refers to must outlive this
// call. The promise is shared with the thread for the same reason.
bool InnerhalbVon(int millisekunden, std::function<void()> arbeit)
{
    auto fertig = std::make_shared<std::promise<void>>();
    std::future<void> ende = fertig->get_future();
    std::thread([fertig, arbeit = std::move(arbeit)] {
        arbeit();
        fertig->set_value();
    }).detach();
    return ende.wait_for(std::chrono::milliseconds(millisekunden)) == std::future_status::ready;
}

} // namespace testutil
