#pragma once
// Small helpers for tests: a temporary folder that is removed afterwards, fixture paths, golden
// files, screenshots, locked folders, file-size limits and child processes.
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace testutil {

// A fresh temporary directory, removed when the object goes out of scope. path() ends in "/".
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// The fixtures folder: QZ_TEST_FIXTURES when set, otherwise tests/fixtures of this source tree,
// so a test binary run on its own finds its files.
QString fixturesOrdner();
// Path of a file under the fixtures folder.
QString fixture(const QString& name);

// Saves a picture of the widget as build/screenshots/<name>.png (the folder comes from
// $QZ_SCREENSHOTS when set) and returns the file written, empty on failure.
QString Bildschirmfoto(QWidget* widget, const QString& name);

// Shows a window and lets it do what it queued for the moment its show has returned (its first
// activation, which runs the event loop and so never runs inside the show).
void Zeigen(QWidget* fenster);

// Runs the events pending now and those they post in turn until none is left (at most 60 s), then
// deletes the objects whose deletion they queued: for a step whose work the event loop finishes
// without waiting for anything (no timer with a time, no other thread or process).
void EreignisseAbarbeiten();

// Fails the running case for every box put off (MeldungenNachher) that the event loop has not shown
// yet: a user would still see it, and a script of answers has not. The test main checks it at the
// end of every case; a case that ends right after such a box runs the loop first
// (EreignisseAbarbeiten) under its script.
void AufgeschobeneMeldungenPrüfen();

// Puts the focus on `w` and waits until it stays there once the pending events have run (a window's
// activation may still move it), however long a busy machine takes, at most 60 s: false when it
// never does.
bool FokusSetzen(QWidget* w);

// Runs `arbeit` on a thread of its own and waits for it at most `millisekunden`: true when it ended
// in time. A run that does not end in time is left running (the test fails and its process ends
// it), so `arbeit` must own whatever it uses: capture by value. For tests that hostile input is
// answered at all, so that a reader that hangs fails its test instead of holding up the suite; the
// bound is generous (a minute), as a busy machine may take many times the usual time.
bool InnerhalbVon(int millisekunden, std::function<void()> arbeit);

// Writes bytes to a file (creating folders); returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Compares a text with the golden file tests/fixtures/<name> (a test failure when they differ or
// the file is missing). With QZ_GOLDEN_SCHREIBEN=1 in the environment the file is written
// instead, then checked by reading it back.
void MitGoldenVergleichen(const QString& text, const QString& name);

// Makes a folder unwritable for its lifetime: by its permissions, or, for the administrator whom
// permissions do not bind, by the file system's immutable flag. gesperrt() is false where neither
// works (the test then cannot run).
class GesperrterOrdner {
public:
    explicit GesperrterOrdner(const QString& ordner);
    ~GesperrterOrdner();
    GesperrterOrdner(const GesperrterOrdner&) = delete;
    GesperrterOrdner& operator=(const GesperrterOrdner&) = delete;
    bool gesperrt() const { return gesperrt_; }

private:
    QByteArray pfad_;
    bool gesperrt_ = false;
    bool immutable_ = false;
};

// Limits the size of files this process may write, for the lifetime of the object (a full disk).
class Dateigrößenlimit {
public:
    explicit Dateigrößenlimit(rlim_t bytes);
    ~Dateigrößenlimit();
    Dateigrößenlimit(const Dateigrößenlimit&) = delete;
    Dateigrößenlimit& operator=(const Dateigrößenlimit&) = delete;

private:
    rlimit vorher_{};
    void (*vorherSignal_)(int) = nullptr;
};

// Runs `arbeit` in a child process (fork) and returns its pid; the child ends with _exit and the
// value `arbeit` returns (2 when it throws), never running the rest of the test program.
pid_t kindprozess(const std::function<int()>& arbeit);
// Waits for the child; its exit code, or -1 when a signal ended it.
int kindWarten(pid_t pid);

// A release the test gives a child process (kindprozess): made before the child, it lets the child
// hold what it holds (a lock, an open file) in Warten() until the test calls Geben(), however long
// a busy machine takes to get there. Ending the object releases the child too, so that a test that
// fails on the way leaves no child waiting. Only the test holds a release back: no child process
// (kindprozess) nor program it starts keeps the test's end, so the release reaches its child on
// every path, whatever children were started after it. Several children may wait for one release.
class Freigabe {
public:
    Freigabe();
    ~Freigabe();
    Freigabe(const Freigabe&) = delete;
    Freigabe& operator=(const Freigabe&) = delete;
    // In the test.
    void Geben();
    // In the child: returns once the test has given the release (or ended it).
    void Warten();

private:
    int rohr_[2] = {-1, -1};
};

// Only in a child process (kindprozess): mounts a memory file system of `bytes` on the existing
// folder `ordner`, seen by this process alone (a mount namespace of its own), so that a test can
// fill a small disk. False where the system does not allow it.
bool KleinesDateisystem(const QString& ordner, long long bytes);

} // namespace testutil
