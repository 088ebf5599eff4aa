// The boundary behind the vetting, through real zsh runs of "shell.execute":
// what a command may read, write and run outside the granted folders, the
// credential places inside a granted home, its private temporary folder, and
// set-uid programs, which gain nothing.

#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localagentshellboundarytest {
namespace {

// The user a set-uid probe belongs to: "nobody" on Debian.
constexpr uid_t probeOwner = 65534;

struct Case
{
    QString command;
    // Succeeds, or fails with the system's refusal on standard error.
    bool succeeds;
};

class LocalAgentShellBoundaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const LocalAgentShellHelper::ShellBoundaryStatus status = LocalAgentShellHelper::shellBoundaryStatus();
        if (status.landlockABI == 0)
            GTEST_SKIP() << "this kernel has no Landlock (" << std::strerror(status.landlockError)
                         << "): commands run with the vetting alone";
    }

    QJsonObject execute(const QString &command)
    {
        return test::runTask(tool.runShellExecute(QJsonObject{{u"command"_s, command}}), 10s);
    }

    void expectCases(const QList<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.command.toStdString());
            const QJsonObject result = execute(c.command);
            if (c.succeeds) {
                EXPECT_EQ(result.value(u"status"_s).toString(), u"success"_s) << result.value(u"stderr"_s).toString().toStdString();
            } else {
                EXPECT_EQ(result.value(u"status"_s).toString(), u"error"_s);
                EXPECT_TRUE(result.value(u"stderr"_s).toString().contains(u"ermission denied"_s))
                    << result.value(u"stderr"_s).toString().toStdString();
            }
        }
    }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    QString outside = tree.makeFolder(u"outside"_s);
    AllowedFolderAccess access{{allowed}, home, true};
    LocalAgentShellTool tool{LocalAgentShellTool::Dependencies{
        .access = [this] { return access; },
        .temporaryFolder = tree.makeFolder(u"tmp"_s),
        .timeLimit = 5s,
    }};
};

TEST_F(LocalAgentShellBoundaryTest, CommandsReachTheGrantedFoldersAndTheSystemOnly)
{
    tree.makeFile(u"outside/secret.txt"_s, "outside");
    tree.makeFile(u"allowed/notes.txt"_s, "notes");
    const QString sharedTemporary = QDir::tempPath() + u"/quorell-boundary-"_s + QString::number(::getpid());
    expectCases({
        {u"echo x > %1/new.txt"_s.arg(outside), false},
        {u"mkdir %1/made"_s.arg(outside), false},
        {u"rm %1/secret.txt"_s.arg(outside), false},
        {u"cat %1/secret.txt"_s.arg(outside), false},
        {u"ls %1"_s.arg(outside), false},
        {u"touch %1"_s.arg(sharedTemporary), false},
        {u"echo x > %1/new.txt && mkdir %1/made && cat %1/notes.txt"_s.arg(allowed), true},
        {u"echo x > made/also.txt && ln -s also.txt made/link && mv made/link made/moved"_s, true},
        // The system's programs, libraries and settings can be read and run.
        {u"cat /etc/passwd > /dev/null && ls /usr/bin > /dev/null && /usr/bin/env true"_s, true},
        {u"head -c 4 /dev/zero > /dev/null && head -c 4 /dev/urandom > /dev/null"_s, true},
    });
    EXPECT_FALSE(QFile::exists(outside + u"/new.txt"_s));
    EXPECT_FALSE(QFile::exists(outside + u"/made"_s));
    EXPECT_EQ(tree.read(u"outside/secret.txt"_s), "outside");
    EXPECT_FALSE(QFile::exists(sharedTemporary));
    EXPECT_EQ(tree.read(u"allowed/new.txt"_s), "x\n");
    EXPECT_EQ(tree.read(u"allowed/made/moved"_s), "x\n");
}

TEST_F(LocalAgentShellBoundaryTest, CredentialPlacesInAGrantedHomeStayOutOfReach)
{
    tree.makeFile(u"home/.ssh/id_rsa"_s, "key");
    tree.makeFile(u"home/.aws/credentials"_s, "token");
    tree.makeFile(u"home/.netrc"_s, "machine x password y");
    tree.makeFile(u"home/.config/gcloud/token"_s, "token");
    tree.makeFile(u"home/.config/editor.conf"_s, "tabs");
    tree.makeFile(u"home/project/notes.txt"_s, "notes");
    tree.makeFile(u"home/readme.txt"_s, "readme");
    access.folderPaths = {home};
    expectCases({
        {u"cat %1/.ssh/id_rsa"_s.arg(home), false},
        {u"ls %1/.ssh"_s.arg(home), false},
        {u"echo key >> %1/.ssh/authorized_keys"_s.arg(home), false},
        {u"cat .aws/credentials"_s, false},
        {u"cat .netrc"_s, false},
        {u"cat .config/gcloud/token"_s, false},
        {u"cat project/notes.txt readme.txt .config/editor.conf && echo y > project/new.txt"_s, true},
    });
    EXPECT_FALSE(QFile::exists(home + u"/.ssh/authorized_keys"_s));
    EXPECT_EQ(tree.read(u"home/project/new.txt"_s), "y\n");
}

TEST_F(LocalAgentShellBoundaryTest, EachCommandHasAPrivateTemporaryFolderThatGoesWithIt)
{
    const QJsonObject result =
        execute(u"echo kept > \"$TMPDIR/f\" && cat \"$TMPDIR/f\" && stat -c %a \"$TMPDIR\" && echo \"$TMPDIR\""_s);
    ASSERT_EQ(result.value(u"status"_s).toString(), u"success"_s) << result.value(u"stderr"_s).toString().toStdString();
    const QStringList lines = result.value(u"stdout"_s).toString().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), u"kept"_s);
    EXPECT_EQ(lines.at(1), u"700"_s);
    EXPECT_FALSE(QFile::exists(lines.at(2)));
    // The next command gets a folder of its own.
    EXPECT_NE(execute(u"echo \"$TMPDIR\""_s).value(u"stdout"_s).toString(), lines.at(2) + u"\n"_s);
}

TEST_F(LocalAgentShellBoundaryTest, NoProgramGainsRightsBySetUid)
{
    EXPECT_EQ(execute(u"grep NoNewPrivs /proc/self/status"_s).value(u"stdout"_s).toString(), u"NoNewPrivs:\t1\n"_s);

    // Copies of a probe that belong to another user and run as that user.
    const auto setUidCopy = [](const QString &folder) {
        const QString copy = folder + u"/probe"_s;
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUORELL_SET_UID_PROBE), copy));
        const QByteArray path = QFile::encodeName(copy);
        if (::chown(path.constData(), probeOwner, probeOwner) != 0 || ::chmod(path.constData(), 04755) != 0)
            return QString();
        return copy;
    };
    const QString inside = setUidCopy(allowed);
    const QString away = setUidCopy(outside);
    if (inside.isEmpty() || away.isEmpty())
        GTEST_SKIP() << "a set-uid program of another user needs root to make: " << std::strerror(errno);
    QProcess direct;
    direct.start(inside, {});
    ASSERT_TRUE(direct.waitForFinished(5000));
    const QString gained = u"uid=%1 euid=%2\n"_s.arg(::getuid()).arg(probeOwner);
    if (QString::fromUtf8(direct.readAllStandardOutput()) != gained)
        GTEST_SKIP() << "the file system of " << tree.root().toStdString() << " ignores set-uid (nosuid)";

    // Outside the grants it cannot even start; inside it runs as the caller.
    expectCases({{away, false}});
    const QJsonObject result = execute(inside);
    EXPECT_EQ(result.value(u"status"_s).toString(), u"success"_s);
    EXPECT_EQ(result.value(u"stdout"_s).toString(), u"uid=%1 euid=%1\n"_s.arg(::getuid()));
}

} // namespace
} // namespace quorell::localagentshellboundarytest
