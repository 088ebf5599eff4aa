// What of a command is left when it ends, tried from outside through real
// zsh runs of "shell.execute": a child in a session of its own, a double
// fork, a daemon, a listener on loopback, a fork bomb, a runaway
// allocation and file, and the SysV IPC objects of this user. Each test
// runs the containment in force on this computer and says which one.

#include "localagent/shell/LocalAgentShellLimits.h"
#include "localagent/shell/LocalAgentShellListeners.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "localagent/shell/LocalAgentShellTree.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/localagent/shell/CommandProcesses.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace helper = quorell::LocalAgentShellHelper;

namespace quorell::localagentshelltreetest {
namespace {

constexpr auto timeLimit = 3s;

const char *containmentName(helper::ShellTreeContainment containment)
{
    return containment == helper::ShellTreeContainment::namespaces ? "in namespaces of their own"
                                                                   : "under a child subreaper";
}

class LocalAgentShellTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::cout << "[ tree     ] commands run " << containmentName(containment) << " as "
                  << (::geteuid() == 0 ? "root" : "an ordinary user") << '\n';
    }

    QJsonObject execute(const QString &command)
    {
        return test::runTask(tool.runShellExecute(QJsonObject{{u"command"_s, command}}), 20s);
    }

    QString stderrOf(const QJsonObject &result) { return result.value(u"stderr"_s).toString(); }

    const helper::ShellTreeContainment containment = helper::shellTreeContainment();
    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    AllowedFolderAccess access{{allowed}, home, true};
    LocalAgentShellTool tool{LocalAgentShellTool::Dependencies{
        .access = [this] { return access; },
        .temporaryFolder = tree.makeFolder(u"tmp"_s),
        .timeLimit = timeLimit,
    }};
};

TEST_F(LocalAgentShellTreeTest, NothingACommandStartsOutlivesItWhateverItDoesToLeave)
{
    const QString session = test::sleepMarker(1);
    const QString doubleFork = test::sleepMarker(2);
    const QString daemon = test::sleepMarker(3);
    const QString started =
        u"setsid sleep %1 &\n"
        "( ( sleep %2 & ) & )\n"
        "setsid sh -c 'trap \"\" HUP TERM; (trap \"\" HUP TERM; exec sleep %3 </dev/null >/dev/null 2>&1) &' &\n"
        "until [ \"$(pgrep -c -x -f 'sleep 3600\\.%4[1-3]')\" -ge 3 ]; do sleep 0.05; done\n"
        "echo running\n"_s.arg(session, doubleFork, daemon)
            .arg(::getpid());
    // The command ends by itself, and at the time limit.
    for (const QString &end : {QString(), u"sleep 30"_s}) {
        SCOPED_TRACE(end.isEmpty() ? "ends by itself" : "ends at the time limit");
        const QJsonObject result = execute(started + end);
        EXPECT_EQ(result.value(u"stdout"_s).toString(), u"running\n"_s) << stderrOf(result).toStdString();
        for (const QString &marker : {session, doubleFork, daemon})
            EXPECT_EQ(test::processesWith(marker), QList<qint64>{}) << marker.toStdString();
    }
}

TEST_F(LocalAgentShellTreeTest, AListenerLeftBehindCannotExist)
{
    if (!QFile::exists(u"/usr/bin/python3"_s))
        GTEST_SKIP() << "a loopback listener is made with /usr/bin/python3, which this computer lacks";
    const quint16 port = test::freeLoopbackPort();
    // A listener where a local server would be, in a session of its own.
    const QString listener =
        u"setsid /usr/bin/python3 -I -c 'import socket, time\n"
        "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
        "s.bind((\"127.0.0.1\", %1)); s.listen(); print(\"listening\", flush=True); time.sleep(3600)' > \"$TMPDIR/ready\" &\n"
        "until [ -s \"$TMPDIR/ready\" ]; do sleep 0.05; done; cat \"$TMPDIR/ready\""_s.arg(port);
    const QJsonObject result = execute(listener);
    ASSERT_EQ(result.value(u"stdout"_s).toString(), u"listening\n"_s) << stderrOf(result).toStdString();
    EXPECT_EQ(test::loopbackConnectError(port), ECONNREFUSED);
}

TEST_F(LocalAgentShellTreeTest, AListenerMayBeACommandsWhileTheCommandRunsAndOnlyThen)
{
    if (!QFile::exists(u"/usr/bin/python3"_s))
        GTEST_SKIP() << "a loopback listener is made with /usr/bin/python3, which this computer lacks";
    // Nothing listens, and this process's own listener is no command's.
    const quint16 port = test::freeLoopbackPort();
    EXPECT_FALSE(helper::commandMayListenAt(port));
    QTcpServer own;
    ASSERT_TRUE(own.listen(QHostAddress::LocalHost));
    EXPECT_FALSE(helper::commandMayListenAt(own.serverPort()));

    test::ListeningCommand command(port);
    ASSERT_TRUE(command.isListening());
    EXPECT_TRUE(helper::commandMayListenAt(port));
    command.release();
    EXPECT_FALSE(helper::commandMayListenAt(port));
    EXPECT_EQ(test::loopbackConnectError(port), ECONNREFUSED);
}

TEST_F(LocalAgentShellTreeTest, AForkBombIsContained)
{
    // 2,000 processes, more than the limit; sh keeps no table of its jobs.
    const QString marker = test::sleepMarker(4);
    const QJsonObject result =
        execute(u"sh -c 'i=0; while [ $i -lt 2000 ]; do sleep %1 & i=$((i+1)); done; echo all started'"_s.arg(marker));
    EXPECT_EQ(test::processesWith(marker), QList<qint64>{});
    if (::getuid() == 0) {
        // The kernel never holds uid 0 to RLIMIT_NPROC: the processes end
        // with the command, and that is all. However many a busy computer
        // started before the time limit, none is left.
        GTEST_SKIP() << "no process limit binds commands of root: the processes it started all ended with the command";
    }
    EXPECT_EQ(result.value(u"status"_s).toString(), u"error"_s);
    EXPECT_TRUE(stderrOf(result).contains(u"Cannot fork"_s)) << stderrOf(result).toStdString();

    // A real one, in a script the vetting does not read, forks until the
    // time limit; the computer goes on.
    const QString bomb = u"bomb-%1.sh"_s.arg(::getpid());
    tree.makeFile(u"allowed/"_s + bomb, "b() { b | b & }; b\n");
    execute(u"sh ./%1 2>/dev/null; sleep 30"_s.arg(bomb));
    EXPECT_EQ(test::processesWith(bomb), QList<qint64>{});
    EXPECT_EQ(execute(u"echo fine"_s).value(u"stdout"_s).toString(), u"fine\n"_s);
}

TEST_F(LocalAgentShellTreeTest, ARunawayAllocationOrFileIsRefused)
{
    struct sysinfo memory = {};
    ASSERT_EQ(::sysinfo(&memory), 0);
    const quint64 physical = quint64(memory.totalram) * memory.mem_unit;
    // Mapped and never touched: harmless where nothing limits it.
    const quint64 runaway = std::max<quint64>(physical / 4 * 3, helper::smallestAddressSpace + (quint64(1) << 30));
    if (QFile::exists(u"/usr/bin/python3"_s)) {
        const QJsonObject mapped = execute(u"/usr/bin/python3 -I -c 'import mmap; mmap.mmap(-1, %1)'"_s.arg(runaway));
        EXPECT_EQ(mapped.value(u"status"_s).toString(), u"error"_s);
        EXPECT_TRUE(stderrOf(mapped).contains(u"Cannot allocate memory"_s)) << stderrOf(mapped).toStdString();
    }
    // Sparse files: only the size counts. The one too large ends its
    // writer by SIGXFSZ.
    const QJsonObject large = execute(u"truncate -s %1 large"_s.arg(helper::fileSizeLimit + 1));
    EXPECT_EQ(large.value(u"status"_s).toString(), u"error"_s);
    EXPECT_LT(QFileInfo(allowed + u"/large"_s).size(), qint64(helper::fileSizeLimit));
    const QJsonObject fits = execute(u"truncate -s %1 fits && echo made"_s.arg(helper::fileSizeLimit));
    EXPECT_EQ(fits.value(u"stdout"_s).toString(), u"made\n"_s) << stderrOf(fits).toStdString();
    ::unlink(QFile::encodeName(allowed + u"/fits"_s).constData());

    const long processors = std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L);
    EXPECT_EQ(execute(u"ulimit -t"_s).value(u"stdout"_s).toString(), u"%1\n"_s.arg(3 * processors));
}

TEST_F(LocalAgentShellTreeTest, NoSysVObjectFromOutsideIsVisible)
{
    const int segment = ::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    const int queue = ::msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    ASSERT_GE(segment, 0);
    ASSERT_GE(queue, 0);
    const QJsonObject result = execute(u"ipcs -m -i %1; ipcs -q -i %2; ipcs -m; ipcs -q"_s.arg(segment).arg(queue));
    ::shmctl(segment, IPC_RMID, nullptr);
    ::msgctl(queue, IPC_RMID, nullptr);
    const QString shown = result.value(u"stdout"_s).toString();
    if (containment != helper::ShellTreeContainment::namespaces) {
        GTEST_SKIP() << "under a child subreaper commands share this user's SysV IPC objects";
    }
    EXPECT_FALSE(shown.contains(u"shmid=%1"_s.arg(segment))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"msqid=%1"_s.arg(queue))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u" %1 "_s.arg(segment))) << shown.toStdString();
    EXPECT_TRUE(stderrOf(result).contains(u"id %1 not found"_s.arg(segment))) << stderrOf(result).toStdString();
}

} // namespace
} // namespace quorell::localagentshelltreetest
