// Commands run through a real zsh: exit statuses, large output, the time
// limit against a shell that ignores the terminate signal and against a
// child that would outlive the shell, a stop from outside, and a folder
// that does not exist.

#include "localagent/shell/LocalAgentShellProcess.h"
#include "localagent/shell/LocalAgentShellEnvironment.h"
#include "localagent/shell/LocalAgentShellOutput.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/localagent/shell/CommandProcesses.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <signal.h>

#include <functional>
#include <thread>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace helper = quorell::LocalAgentShellHelper;

namespace quorell::localagentshellprocesstest {
namespace {

class LocalAgentShellProcessTest : public ::testing::Test
{
protected:
    helper::ShellRunResult run(const QString &command, std::chrono::milliseconds limit = 20s,
        std::stop_token stop = {}) const
    {
        return helper::runShellCommand(command, places(tree.root()), helper::shellEnvironment({}), limit,
            std::move(stop));
    }

    helper::ShellPlaces places(const QString &workingDirectory) const
    {
        return helper::ShellPlaces{.workingDirectory = workingDirectory, .temporaryParent = temporary};
    }

    // Polls the condition, from any thread, until it holds or the deadline
    // passed.
    static bool holdsWithin(std::chrono::milliseconds deadline, const std::function<bool()> &condition)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            if (condition())
                return true;
            std::this_thread::sleep_for(10ms);
        } while (waited.elapsed() < deadline.count());
        return false;
    }

    test::LocalToolsFolderTree tree;
    QString temporary = tree.makeFolder(u"tmp"_s);
};

TEST_F(LocalAgentShellProcessTest, StatusAndBothStreams)
{
    const helper::ShellRunResult ok = run(u"echo out; echo err >&2; pwd"_s);
    EXPECT_EQ(ok.startError, std::nullopt);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.standardOutput, u"out\n"_s + tree.root() + u"\n"_s);
    EXPECT_EQ(ok.standardError, u"err\n"_s);

    EXPECT_EQ(run(u"exit 3"_s).status, 3);
    // Input is empty, not this process's terminal.
    EXPECT_EQ(run(u"cat; echo done"_s).standardOutput, u"done\n"_s);
    // The environment is exactly the one given.
    EXPECT_EQ(helper::runShellCommand(u"echo $FOO"_s, places(tree.root()), {u"FOO=1"_s}, 20s).standardOutput, u"1\n"_s);
}

TEST_F(LocalAgentShellProcessTest, LargeOutputIsCappedPerStream)
{
    const helper::ShellRunResult result =
        run(u"head -c 2097152 /dev/zero | tr '\\0' a; head -c 2097152 /dev/zero | tr '\\0' b >&2"_s);
    EXPECT_EQ(result.status, 0);
    const QString note = u"\n\n[Truncated - output is 2097152 bytes]"_s;
    EXPECT_EQ(result.standardOutput, QString(helper::OutputCollector::keptLimit, u'a') + note);
    EXPECT_EQ(result.standardError, QString(helper::OutputCollector::keptLimit, u'b') + note);
}

TEST_F(LocalAgentShellProcessTest, AShellThatIgnoresTheTerminateSignalIsKilledAfterTheGrace)
{
    QElapsedTimer timer;
    timer.start();
    const helper::ShellRunResult result = run(u"trap '' TERM; echo started; sleep 30"_s, 300ms);
    EXPECT_EQ(result.status, SIGKILL);
    EXPECT_EQ(result.standardOutput, u"started\n"_s);
    EXPECT_GE(timer.elapsed(), 300 + 900);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(LocalAgentShellProcessTest, AChildThatWouldOutliveTheShellEndsAtTheTimeLimit)
{
    // The child ignores the terminate signal and keeps the output open; the
    // shell itself ends at the terminate signal.
    const QString marker = test::sleepMarker(1);
    const helper::ShellRunResult result = run(u"(trap '' TERM; sleep %1) & sleep 30"_s.arg(marker), 300ms);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_EQ(test::processesWith(marker), QList<qint64>{});
}

TEST_F(LocalAgentShellProcessTest, AStopEndsTheRunAsTheTimeLimitWould)
{
    // The stop comes once the shell runs the command: it writes the file
    // first.
    const QString startedFile = tree.path(u"started"_s);
    std::stop_source stop;
    bool sawStart = false;
    std::thread stopper([&stop, &sawStart, &startedFile] {
        sawStart = holdsWithin(4s, [&startedFile] { return QFile::exists(startedFile); });
        stop.request_stop();
    });
    QElapsedTimer timer;
    timer.start();
    const helper::ShellRunResult result = run(u": > started; sleep 30"_s, 20s, stop.get_token());
    stopper.join();
    ASSERT_TRUE(sawStart);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(LocalAgentShellProcessTest, AFolderThatDoesNotExistIsAStartError)
{
    const QString missing = tree.path(u"missing"_s);
    const helper::ShellRunResult result =
        helper::runShellCommand(u"echo x"_s, places(missing), helper::shellEnvironment({}), 20s);
    EXPECT_EQ(result.startError, u"Could not start the shell in \"%1\": No such file or directory"_s.arg(missing));
    EXPECT_EQ(result.standardOutput, u""_s);
}

} // namespace
} // namespace quorell::localagentshellprocesstest
