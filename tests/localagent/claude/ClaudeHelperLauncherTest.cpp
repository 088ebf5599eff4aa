// The helper launcher over real processes: a helper app of our own
// (tests/localagent/helpers/FakeClaudeHelper.cpp) copied under a program
// name of the test's own, started detached, found in /proc and publishing
// "helper.json" in a temporary runtime folder; the launcher's clock is
// the fake one.

#include "localagent/claude/ClaudeHelperLauncher.h"

#include "localagent/claude/ClaudeHelperError.h"
#include "platform/launching/DetachedLaunch.h"
#include "platform/launching/RunningProcesses.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <memory>

#include <signal.h>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::claudehelperlaunchertest {
namespace {

using EndpointAndPid = ClaudeHelperFile::EndpointAndPid;

// Gives each test a runtime folder, a helper program and a launcher. Processes and files change in
// real time and are waited for with pumpUntil(), while the launcher's own timing moves only when a
// test advances the clock.
class ClaudeHelperLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"runtime"_s));
        // Access for the owner alone, as the XDG specification demands of a runtime folder.
        ASSERT_TRUE(
            QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"bundle"_s));
        // The helper finds its place as the real one does.
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        installProgram(QStringLiteral(QUORELL_FAKE_CLAUDE_HELPER), bundled());
    }

    // Whatever the test's program name still runs was started here; it ends
    // by its ids.
    void TearDown() override
    {
        launcher.reset();
        for (const qint64 pid : launching::runningProcessesNamed(name))
            ::kill(pid_t(pid), SIGTERM);
    }

    QString runtime() const { return root.filePath(u"runtime"_s); }
    QString bundled() const { return root.filePath(u"bundle/"_s + name); }
    ClaudeHelperFile::Location location() const
    {
        // The slot is read when makeLauncher() runs, so a test has to set it before that.
        return {.containerFolder = ClaudeHelperFile::standardContainerFolder(runtime()), .devSlot = devSlot};
    }

    void installProgram(const QString &from, const QString &to) const
    {
        // QFile::copy() does not overwrite, so a target path can be installed only once per test.
        // A copy is needed because processes are looked up by program name.
        ASSERT_TRUE(QFile::copy(from, to));
        ASSERT_TRUE(QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    ClaudeHelperLauncher &makeLauncher(QString bundledPath)
    {
        // Replaces the launcher of an earlier call, so a reference returned by that call must not
        // be used any more.
        launcher = std::make_unique<ClaudeHelperLauncher>(ClaudeHelperLauncher::Dependencies{
            .clock = clock,
            .helperFile = location(),
            .bundledHelperPath = std::move(bundledPath),
            .programName = name,
        });
        return *launcher;
    }
    ClaudeHelperLauncher &makeLauncher() { return makeLauncher(bundled()); }

    std::optional<EndpointAndPid> helperFile() const
    {
        // Leaves the slot out, so that the test can read the file even where the launcher may not.
        return ClaudeHelperFile::helperFileEndpointAndPid({.containerFolder = location().containerFolder});
    }

    // The helper's own file, as it writes it.
    void writeHelperFile(const QJsonObject &content) const
    {
        const QString folder = location().containerFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(u"helper.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        file.write(QJsonDocument(content).toJson());
    }

    // A helper started as someone else would, up once it published its file.
    EndpointAndPid startHelperElsewhere()
    {
        // ASSERT macros cannot be used in a function that returns a value. If the wait fails, the
        // failure is recorded and the caller gets a default EndpointAndPid.
        EXPECT_TRUE(launching::startDetached(bundled()));
        EXPECT_TRUE(test::pumpUntil([&] { return helperFile().has_value(); }));
        return helperFile().value_or(EndpointAndPid{});
    }

    // A helper that answers its status.
    bool answers(const EndpointAndPid &file) const
    {
        const ClaudeHelperClient client([endpoint = file.endpoint] { return endpoint; },
            ClaudeHelperClient::ephemeralSession());
        try {
            test::runTask(client.status());
            return true;
        } catch (const ClaudeHelperError &) {
            // A rejected status counts as no answer here, unlike in the launcher, which takes an
            // error reply as a sign of a running helper.
            return false;
        }
    }

    void quitElsewhere(const EndpointAndPid &file) const
    {
        const ClaudeHelperClient client([endpoint = file.endpoint] { return endpoint; },
            ClaudeHelperClient::ephemeralSession());
        test::runTask(client.quit());
    }

    // Lets one step of the launch's process watch run.
    void nextWatchStep()
    {
        // The watch waits on the fake clock, so it looks again only after an advance, and the
        // event loop then has to run for it to go on.
        clock.advance(ClaudeHelperLauncher::processWatchInterval);
        QCoreApplication::processEvents();
    }

    QTemporaryDir root;
    test::ScopedEnvironment environment;
    // Unique per test, so neither the lookup nor the kill in TearDown() touches another test's
    // helper. It has 27 characters and differs only from the 16th on, while Linux keeps 15 in a
    // process's comm: that field alone could not tell two tests apart.
    const QString name = u"quorell-helper-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    std::optional<int> devSlot;
    test::FakeClock clock;
    test::LogCapture log{"quorell.ClaudeHelperLauncher"};
    std::unique_ptr<ClaudeHelperLauncher> launcher;
};

TEST_F(ClaudeHelperLauncherTest, LaunchesAHelperThatDoesNotAnswerAndQuitsOnlyTheOneItStarted)
{
    ClaudeHelperLauncher &helper = makeLauncher();
    // The launch is pending at once, but the pid stays unknown until the watch has found the
    // process.
    test::runTask(helper.launchIfNeeded());
    EXPECT_TRUE(helper.isLaunchPending());
    EXPECT_EQ(helper.launchedPid(), std::nullopt);

    // Its process shows up, then the watch's next look records it.
    ASSERT_TRUE(test::pumpUntil([&] { return helper.runningHelperPids().size() == 1 && helperFile(); }));
    const EndpointAndPid published = *helperFile();
    EXPECT_EQ(helper.runningHelperPids(), QList<qint64>{published.pid});
    nextWatchStep();
    ASSERT_TRUE(test::pumpUntil([&] { return helper.launchedPid().has_value(); }));
    EXPECT_EQ(helper.launchedPid(), published.pid);
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: opened"_s});

    // Still pending: a second check launches nothing and says nothing.
    test::runTask(helper.launchIfNeeded());
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: opened"_s});
    EXPECT_EQ(helper.runningHelperPids().size(), 1);

    // Restarted by someone else under another pid: not ours, left running.
    QJsonObject other{{u"port"_s, published.endpoint.port}, {u"secret"_s, published.endpoint.secret},
        {u"pid"_s, published.pid + 1}};
    // Port and secret still lead to the running helper, which would obey a quit. Only the pid, one
    // higher than the launched one, keeps quitIfOurs() from sending it.
    writeHelperFile(other);
    test::runTask(helper.quitIfOurs());
    EXPECT_EQ(log.lines().last(), u"helper quit: not ours"_s);
    EXPECT_TRUE(answers(published));

    // Ours, but nobody answers where the file points: the quit fails, quietly.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    // This time the pid is ours and the port is closed. quitIfOurs() has to log the failure
    // without throwing, or the exception would end the test here.
    writeHelperFile({{u"port"_s, closedPort}, {u"secret"_s, published.endpoint.secret}, {u"pid"_s, published.pid}});
    test::runTask(helper.quitIfOurs());
    EXPECT_EQ(log.lines().last(), u"helper quit: failed"_s);

    // The file names our process where it listens: asked to quit, it ends.
    other[u"pid"_s] = published.pid;
    writeHelperFile(other);
    // The failed attempt must not have made the launcher forget its pid, or this one would end as
    // "not ours".
    test::runTask(helper.quitIfOurs());
    EXPECT_EQ(log.lines().last(), u"helper quit: sent"_s);
    EXPECT_TRUE(test::pumpUntil([&] { return helper.runningHelperPids().isEmpty(); }));
}

TEST_F(ClaudeHelperLauncherTest, AHelperThatAlreadyRunsIsNeverStartedAgainNorTakenForOurs)
{
    const EndpointAndPid running = startHelperElsewhere();
    ClaudeHelperLauncher &helper = makeLauncher();
    test::runTask(helper.launchIfNeeded());
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: already running"_s});
    EXPECT_EQ(helper.launchedAt(), std::nullopt);

    // As the connection views launch it when a status check failed.
    helper.launch(bundled());
    // launch() goes ahead although a helper already answers, so the program is opened a second
    // time.
    EXPECT_TRUE(helper.isLaunchPending());
    // Takes the watch through its last attempt, so that no later look can still record a pid after
    // the checks below.
    for (int step = 0; step < ClaudeHelperLauncher::processWatchAttempts; ++step)
        nextWatchStep();
    ASSERT_TRUE(test::pumpUntil([&] { return log.lines().size() == 2; }));
    EXPECT_EQ(log.lines().last(), u"helper launch: opened"_s);
    // Only the helper started earlier is left. The launcher must not record its pid, since it ran
    // before the launch; otherwise quitIfOurs() would end someone else's helper.
    EXPECT_EQ(helper.runningHelperPids(), QList<qint64>{running.pid});
    EXPECT_EQ(helper.launchedPid(), std::nullopt);

    test::runTask(helper.quitIfOurs());
    EXPECT_EQ(log.lines().last(), u"helper quit: not ours"_s);
    EXPECT_TRUE(answers(running));
    quitElsewhere(running);
}

TEST_F(ClaudeHelperLauncherTest, ALaunchStaysPendingForAMinuteUnlessTheHelperAnswers)
{
    // A program that ends at once: launched, but no helper ever answers.
    const QString quick = root.filePath(u"bundle/quick-"_s + name);
    // The program "true" exits without publishing a file, so nothing can answer and the pending
    // launch has to run out by the clock.
    installProgram(QStandardPaths::findExecutable(u"true"_s), quick);
    ClaudeHelperLauncher &helper = makeLauncher(quick);
    EXPECT_FALSE(helper.isLaunchPending());
    test::runTask(helper.launchIfNeeded());
    ASSERT_TRUE(test::pumpUntil([&] { return log.lines().size() == 1; }));
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: opened"_s});

    // After 30 s a second call starts nothing. At 30 + 29.9 = 59.9 s the launch is still pending,
    // and at exactly 60 s it is not, so the end of the minute is excluded.
    clock.advance(30s);
    test::runTask(helper.launchIfNeeded());
    EXPECT_EQ(log.lines().size(), 1);
    clock.advance(29900ms);
    EXPECT_TRUE(helper.isLaunchPending());
    clock.advance(100ms);
    EXPECT_FALSE(helper.isLaunchPending());

    clock.advance(1s);
    test::runTask(helper.launchIfNeeded());
    ASSERT_TRUE(test::pumpUntil([&] { return log.lines().size() == 2; }));
    EXPECT_EQ(log.lines().last(), u"helper launch: opened"_s);
    EXPECT_TRUE(helper.isLaunchPending());
    helper.markAnswered();
    EXPECT_FALSE(helper.isLaunchPending());
    EXPECT_EQ(helper.launchedPid(), std::nullopt);
}

TEST_F(ClaudeHelperLauncherTest, AFailedOpenEndsThePendingLaunchAtOnce)
{
    const QString notAProgram = root.filePath(u"bundle/broken-"_s + name);
    QFile file(notAProgram);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text in a file created without execute permission, so starting it fails.
    file.write("no program\n");
    file.close();
    ClaudeHelperLauncher &helper = makeLauncher(notAProgram);
    test::runTask(helper.launchIfNeeded());
    ASSERT_TRUE(test::pumpUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: failed"_s});
    EXPECT_FALSE(helper.isLaunchPending());
    EXPECT_EQ(helper.launchedAt(), std::nullopt);

    // Unlike a launch that opened, a failed one does not hold back the next for a minute: the
    // program is tried again with no advance of the clock.
    test::runTask(helper.launchIfNeeded());
    ASSERT_TRUE(test::pumpUntil([&] { return log.lines().size() == 2; }));
    EXPECT_EQ(log.lines().last(), u"helper launch: failed"_s);
}

TEST_F(ClaudeHelperLauncherTest, AHelperThatAnswersWithAnErrorCountsAsRunning)
{
    fake::FakeBackend answering;
    ASSERT_TRUE(answering.listen());
    // The first call gets a 503, the second a 200 whose object lacks "claude" and so decodes as
    // malformed(). Either way something listens at the endpoint, which is enough for the launcher
    // not to start a helper.
    answering.on("GET", "/v1/status").once(fake::Reply::empty(503)).once(fake::Reply::json(test::object("{}")));
    writeHelperFile({{u"port"_s, answering.port()}, {u"secret"_s, u"s"_s}, {u"pid"_s, 1}});
    ClaudeHelperLauncher &helper = makeLauncher();
    test::runTask(helper.launchIfNeeded());
    test::runTask(helper.launchIfNeeded());
    EXPECT_EQ(log.lines(), (QStringList{u"helper launch: already running"_s, u"helper launch: already running"_s}));
    EXPECT_EQ(answering.requests().size(), 2);
    EXPECT_EQ(helper.launchedAt(), std::nullopt);
    // The answering server lives in the test's own process, so no process runs under the helper's
    // name.
    EXPECT_TRUE(helper.runningHelperPids().isEmpty());
}

TEST_F(ClaudeHelperLauncherTest, ADevelopmentSlotBuildNeitherLaunchesNorQuits)
{
    // A valid file at the usual place, so that the slot and not a missing file decides what
    // happens below.
    writeHelperFile({{u"port"_s, 4100}, {u"secret"_s, u"s"_s}, {u"pid"_s, 1}});
    devSlot = 2;
    ClaudeHelperLauncher &helper = makeLauncher();
    test::runTask(helper.launchIfNeeded());
    helper.launch(bundled());
    test::runTask(helper.quitIfOurs());
    // Three calls leave two lines: launchIfNeeded() and launch() account for a single "dev slot"
    // between them.
    EXPECT_EQ(log.lines(), (QStringList{u"helper launch: dev slot"_s, u"helper quit: not ours"_s}));
    EXPECT_EQ(helper.launchedAt(), std::nullopt);
    EXPECT_TRUE(helper.runningHelperPids().isEmpty());
}

TEST_F(ClaudeHelperLauncherTest, TheBundledHelperIsPreferredOverOneOnThePath)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(u"path"_s));
    const QString onPath = root.filePath(u"path/"_s + name);
    // PATH now holds just this folder, still without a program, so nothing installed on the
    // machine can be found.
    environment.set("PATH", QFile::encodeName(root.filePath(u"path"_s)));
    EXPECT_EQ(makeLauncher().helperAppURL(), bundled());
    EXPECT_EQ(makeLauncher(root.filePath(u"bundle/missing"_s)).helperAppURL(), std::nullopt);
    // The launcher is the one made last, with a missing bundled path and nothing on PATH.
    test::runTask(launcher->launchIfNeeded());
    EXPECT_EQ(log.lines(), QStringList{u"helper launch: not installed"_s});

    installProgram(QStringLiteral(QUORELL_FAKE_CLAUDE_HELPER), onPath);
    // PATH is the fallback for a bundled path where no program exists; the next line shows that
    // the bundled one still wins when both are there.
    EXPECT_EQ(makeLauncher(root.filePath(u"bundle/missing"_s)).helperAppURL(), onPath);
    EXPECT_EQ(makeLauncher().helperAppURL(), bundled());
}

} // namespace
} // namespace quorell::claudehelperlaunchertest
