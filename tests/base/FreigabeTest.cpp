// The release a test gives a child process (testutil::Freigabe): it reaches the child it was made
// for also when the test ends it without giving it, whatever the test started after it.
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <memory>

#include <QProcess>
#include <gtest/gtest.h>

#include "testutil.h"

namespace {

// Waits until the child has ended and tells whether it ended with `code`. A child that is never
// released is ended by the test's time limit of CTest, which fails the case.
bool EndetMit(pid_t pid, int code)
{
    return testutil::kindWarten(pid) == code;
}

bool WartetNoch(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

} // namespace

// A release ended without being given (a test that fails on the way) lets its child go, while a
// child or a program started after it still holds on to its own release.
TEST(Freigabe, ErreichtIhrKindAuchWennDanachWeitereGestartetWurden)
{
    struct Fall {
        const char* was;
        // Starts whatever comes after the first child; returns what ends it.
        std::function<std::function<void()>(testutil::Freigabe&)> danach;
    };
    const Fall fälle[] = {
        {"ein weiteres Kind",
         [](testutil::Freigabe& zweite) -> std::function<void()> {
             const pid_t pid = testutil::kindprozess([&zweite] {
                 zweite.Warten();
                 return 8;
             });
             EXPECT_GT(pid, 0);
             return [pid, &zweite] {
                 EXPECT_TRUE(WartetNoch(pid)) << "the second child waits for its own release";
                 zweite.Geben();
                 EXPECT_TRUE(EndetMit(pid, 8));
             };
         }},
        {"ein gestartetes Programm",
         [](testutil::Freigabe&) -> std::function<void()> {
             auto programm = std::make_shared<QProcess>();
             programm->start(QStringLiteral("sleep"), {QStringLiteral("600")});
             EXPECT_TRUE(programm->waitForStarted(60000));
             return [programm] {
                 EXPECT_EQ(programm->state(), QProcess::Running);
                 programm->kill();
                 programm->waitForFinished(60000);
             };
         }},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        auto erste = std::make_unique<testutil::Freigabe>();
        const pid_t kind = testutil::kindprozess([&erste] {
            erste->Warten();
            return 7;
        });
        ASSERT_GT(kind, 0);
        testutil::Freigabe zweite;
        const std::function<void()> beenden = f.danach(zweite);
        erste.reset();   // never given
        EXPECT_TRUE(EndetMit(kind, 7)) << "the first child is still held";
        beenden();
    }
}
