// Programs started detached and found again in /proc: a copy of sleep under
// a file name of the test's own, so that nothing else running matches it.

#include "platform/launching/DetachedLaunch.h"
#include "platform/launching/RunningProcesses.h"

#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <cerrno>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::runningprocessestest {
namespace {

// The PPid line of the process's status.
qint64 parentOf(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            return line.mid(5).trimmed().toLongLong();
    }
    return -1;
}

class RunningProcessesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
        ASSERT_FALSE(sleep.isEmpty());
        ASSERT_TRUE(QFile::copy(sleep, program));
        ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    // What the test started ends with it, by its ids.
    void TearDown() override
    {
        for (const qint64 pid : launching::runningProcessesNamed(name))
            ::kill(pid_t(pid), SIGKILL);
    }

    QTemporaryDir folder;
    const QString name = u"launching-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString program = folder.filePath(name);
};

TEST_F(RunningProcessesTest, AStartedProgramRunsOnItsOwnAndIsFoundByItsName)
{
    EXPECT_TRUE(launching::runningProcessesNamed(name).isEmpty());
    ASSERT_TRUE(launching::startDetached(program, {u"30"_s}));
    ASSERT_TRUE(test::pumpUntil([&] { return launching::runningProcessesNamed(name).size() == 1; }));
    const qint64 pid = launching::runningProcessesNamed(name).first();

    // Not our child: nothing here could reap it, and it is in a session of
    // its own, apart from any terminal of ours.
    EXPECT_NE(parentOf(pid), qint64(::getpid()));
    errno = 0;
    EXPECT_EQ(::waitpid(pid_t(pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_NE(::getsid(pid_t(pid)), ::getsid(0));

    ASSERT_TRUE(launching::startDetached(program, {u"30"_s}));
    ASSERT_TRUE(test::pumpUntil([&] { return launching::runningProcessesNamed(name).size() == 2; }));
    const QList<qint64> both = launching::runningProcessesNamed(name);
    EXPECT_LT(both.first(), both.last());
    EXPECT_TRUE(both.contains(pid));

    // An ended process is gone from the list, reaped or not.
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(test::pumpUntil([&] { return !launching::runningProcessesNamed(name).contains(pid); }));
    EXPECT_EQ(launching::runningProcessesNamed(name).size(), 1);
}

TEST_F(RunningProcessesTest, AProgramThatCannotRunIsNotStarted)
{
    const QString text = folder.filePath(u"not-a-program"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words\n");
    file.close();
    EXPECT_FALSE(launching::startDetached(text));
    EXPECT_FALSE(launching::startDetached(folder.filePath(u"missing"_s)));
    EXPECT_TRUE(launching::runningProcessesNamed(QString()).isEmpty());
}

} // namespace
} // namespace quorell::runningprocessestest
