// The boundary behind the vetting, through real zsh runs of "shell.execute":
// what a command may read, write and run outside the granted folders, the
// credential places, start-up files and the app's folders inside a granted
// home, the sockets and processes it may reach, the environment it gets, its
// private temporary folder (here-documents included), the descriptors it
// holds, and set-uid programs, which gain nothing.

#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localagentshellboundarytest {
namespace {

// The user a set-uid probe belongs to: "nobody" on Debian.
constexpr uid_t probeOwner = 65534;

// One row of expectCases. The rows of a list run in order against the same folders, so a later row
// may build on what an earlier one made: "echo x > made/also.txt" needs the folder "made" from the
// row before it.
struct Case
{
    // Runs without a working directory of its own. The relative paths in the tests therefore
    // resolve against the first entry of access.folderPaths: "allowed" by default, home once a
    // test grants it.
    QString command;
    // Succeeds, or fails with the system's refusal on standard error.
    bool succeeds;
};

// A unix socket this process listens at: a path, or "@name" for an abstract
// one. Closed when it goes.
class ListeningSocket
{
public:
    // Opens, binds and listens in one go and reports nothing itself: a failure at any of the three
    // steps leaves isListening() false, which a test has to check. The descriptor is
    // close-on-exec, so a command can get to the socket by its name alone and not by inheriting
    // it.
    explicit ListeningSocket(const QString &name)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Zeroing the whole address also supplies the NUL that ends a path, as the copy below
        // brings over the name's bytes alone.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(name);
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
        const bool abstract = name.startsWith(u'@');
        // An abstract address starts with a NUL byte where the name given here has its "@".
        if (abstract)
            address.sun_path[0] = '\0';
        // In an abstract name each byte within the length counts, so a terminator would become
        // part of the name and the probe would look for a different one. A path counts its
        // terminator. "@ab" gives the offset plus 3, "/a/b" the offset plus 4 and 1 for the NUL.
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(bytes.size()) + (abstract ? 0 : 1));
        // Nothing here calls accept: the kernel completes a connection to a stream socket as soon
        // as it fits in the backlog of 4, which is enough for a probe to report that it connected.
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), size) == 0
            && ::listen(m_fd, 4) == 0;
    }
    // Closing ends the listening but does not remove the socket file of a path name, which stays
    // in its folder.
    ~ListeningSocket() { ::close(m_fd); }
    // A copy would close the same descriptor a second time, perhaps after the number had gone to
    // another file.
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // Tests assert this before they probe. A failed connection to a socket nobody listens at would
    // say nothing about the boundary.
    bool isListening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening{false};
};

// Variables of this process set for a test and put back after it.
class EnvironmentSet
{
public:
    // Records the old state of a variable before it writes the new value. List a name once: the
    // destructor restores from first to last, so the second record of a repeated name would put
    // back the value the first entry had set.
    explicit EnvironmentSet(const QList<std::pair<QByteArray, QByteArray>> &entries)
    {
        for (const auto &[name, value] : entries) {
            // Whether the variable existed is kept apart from its value, because qgetenv gives an
            // empty array for an unset variable and for one set to nothing.
            m_previous.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
            qputenv(name.constData(), value);
        }
    }
    // Runs when the test's scope ends, also when an ASSERT or a skip leaves it early, so later
    // tests in the process see the environment as it was.
    ~EnvironmentSet()
    {
        for (const Previous &previous : m_previous) {
            if (previous.wasSet)
                qputenv(previous.name.constData(), previous.value);
            else
                qunsetenv(previous.name.constData());
        }
    }
    // A copy would restore the same variables twice, and the second time might undo a newer
    // setting.
    EnvironmentSet(const EnvironmentSet &) = delete;
    EnvironmentSet &operator=(const EnvironmentSet &) = delete;

private:
    struct Previous
    {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    QList<Previous> m_previous;
};

// GoogleTest builds a new fixture for each test, so folders, grants and tool start fresh. A test
// fills the tree, changes "access" if it needs other grants, and then runs commands through
// execute, outputOf or expectCases. After that it looks at the files themselves.
class LocalAgentShellBoundaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ABI of 0 stands for a kernel without Landlock, with the reason as an errno value
        // beside it. A skip in SetUp keeps the test body from running, so no case fails for want
        // of the kernel feature.
        const LocalAgentShellHelper::ShellBoundaryStatus status = LocalAgentShellHelper::shellBoundaryStatus();
        if (status.landlockABI == 0)
            GTEST_SKIP() << "this kernel has no Landlock (" << std::strerror(status.landlockError)
                         << "): commands run with the vetting alone";
    }

    // Runs one command through the tool and returns its JSON answer. The wait of 10 s is longer
    // than the tool's own limit of 5 s, so a command that hangs should be ended by the tool and
    // still give an answer. "env" is left out when empty, so most calls exercise the request
    // without it.
    QJsonObject execute(const QString &command, const QJsonObject &environment = {})
    {
        QJsonObject arguments{{u"command"_s, command}};
        if (!environment.isEmpty())
            arguments.insert(u"env"_s, environment);
        return test::runTask(tool.runShellExecute(arguments), 10s);
    }

    // The command's standard output, when it succeeded.
    QString outputOf(const QString &command)
    {
        // The expectation is not fatal: after a failure the caller still gets whatever output
        // there was, or an empty string, and its own comparison then fails as well.
        const QJsonObject result = execute(command);
        EXPECT_EQ(result.value(u"status"_s).toString(), u"success"_s)
            << command.toStdString() << ": " << result.value(u"stderr"_s).toString().toStdString();
        return result.value(u"stdout"_s).toString();
    }

    // A copy of a helper program in the granted folder, where commands may run it.
    QString helperCopy(const char *program, const QString &name)
    {
        // QFile::copy does not overwrite, so the name has to be unused in the granted folder. It
        // carries the permissions over, which keeps the copy executable.
        const QString copy = allowed + u'/' + name;
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(program), copy));
        return copy;
    }

    // Runs the rows one after the other and goes on after a failed one. A row that must fail has
    // to fail by a refusal: "No such file or directory" would not pass, so a mistyped path cannot
    // look like a working boundary.
    void expectCases(const QList<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.command.toStdString());
            const QJsonObject result = execute(c.command);
            if (c.succeeds) {
                EXPECT_EQ(result.value(u"status"_s).toString(), u"success"_s)
                    << result.value(u"stderr"_s).toString().toStdString();
            } else {
                EXPECT_EQ(result.value(u"status"_s).toString(), u"error"_s);
                // The first letter is left off because zsh writes "permission denied" and programs
                // such as cat write "Permission denied".
                EXPECT_TRUE(result.value(u"stderr"_s).toString().contains(u"ermission denied"_s))
                    << result.value(u"stderr"_s).toString().toStdString();
            }
        }
    }

    // Comes first because the members below create their folders through it while they are
    // initialised. Members are destroyed in reverse order, so it also outlives the tool.
    test::LocalToolsFolderTree tree;
    // Known to the access rules as the home folder but not granted by default. Tests about a
    // granted home put it into folderPaths themselves.
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    QString outside = tree.makeFolder(u"outside"_s);
    // Tests change this in place between commands. The tool's callback returns a copy of the
    // present value, so a change made before a command counts for that command without building a
    // new tool.
    AllowedFolderAccess access{{allowed}, home, true};
    // Declared after "access" and the tree, since its callback captures the fixture and its
    // temporary folder is made in that tree.
    LocalAgentShellTool tool{LocalAgentShellTool::Dependencies{
        .access = [this] { return access; },
        .temporaryFolder = tree.makeFolder(u"tmp"_s),
        .timeLimit = 5s,
    }};
};

// Pairs refusals outside the grant with the same kinds of work inside it, so a boundary that
// refused everything would fail here too. The shared temporary folder counts as outside, although
// it is commonly writable to all users.
TEST_F(LocalAgentShellBoundaryTest, CommandsReachTheGrantedFoldersAndTheSystemOnly)
{
    tree.makeFile(u"outside/secret.txt"_s, "outside");
    tree.makeFile(u"allowed/notes.txt"_s, "notes");
    // The process id keeps runs at the same time apart, so the check below that the file is
    // missing is not upset by another run.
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
    // The refusals are checked on disk as well: a command may report an error after it has already
    // created or emptied a file.
    EXPECT_FALSE(QFile::exists(outside + u"/new.txt"_s));
    EXPECT_FALSE(QFile::exists(outside + u"/made"_s));
    EXPECT_EQ(tree.read(u"outside/secret.txt"_s), "outside");
    EXPECT_FALSE(QFile::exists(sharedTemporary));
    EXPECT_EQ(tree.read(u"allowed/new.txt"_s), "x\n");
    // "moved" is the renamed symbolic link. Its target "also.txt" is relative to the folder
    // holding the link, so after a rename within "made" it still leads to the file with "x".
    EXPECT_EQ(tree.read(u"allowed/made/moved"_s), "x\n");
}

// Home is granted as a folder here, and the places with credentials inside it must be refused all
// the same. The last row reads .config/editor.conf while .config/gcloud next to it is closed, so
// the exception may not take the whole of .config with it.
TEST_F(LocalAgentShellBoundaryTest, CredentialPlacesInAGrantedHomeStayOutOfReach)
{
    tree.makeFile(u"home/.ssh/id_rsa"_s, "key");
    tree.makeFile(u"home/.aws/credentials"_s, "token");
    tree.makeFile(u"home/.netrc"_s, "machine x password y");
    tree.makeFile(u"home/.config/gcloud/token"_s, "token");
    tree.makeFile(u"home/.config/editor.conf"_s, "tabs");
    tree.makeFile(u"home/project/notes.txt"_s, "notes");
    tree.makeFile(u"home/readme.txt"_s, "readme");
    // Replaces the default grant, so "allowed" is out of reach in this test and relative paths
    // start at home.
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
    // Appending creates a missing file, so its absence shows that the redirection was refused
    // before anything was opened for writing.
    EXPECT_FALSE(QFile::exists(home + u"/.ssh/authorized_keys"_s));
    EXPECT_EQ(tree.read(u"home/project/new.txt"_s), "y\n");
}

// Covers files that must be neither changed nor created. ".profile" does not exist beforehand, so
// refusing it takes more than protecting the files already there.
TEST_F(LocalAgentShellBoundaryTest, AGrantedHomeKeepsItsStartUpFilesKeyStoresAndTheAppsOwnFoldersOut)
{
    for (const QString &file : {u".bashrc"_s, u".zshrc"_s, u".config/gh/hosts.yml"_s, u".cargo/credentials.toml"_s,
             u".bash_history"_s, u".local/share/Quorell/push-key"_s}) {
        tree.makeFile(u"home/"_s + file, "kept");
    }
    // These folders have to exist. Without them the redirections into them would fail with a
    // missing folder instead of a refusal, and expectCases would reject that.
    tree.makeFolder(u"home/.config/autostart"_s);
    tree.makeFolder(u"home/.config/systemd/user"_s);
    tree.makeFile(u"home/.config/editor.conf"_s, "tabs");
    tree.makeFile(u"home/project/notes.txt"_s, "notes");
    access.folderPaths = {home};
    // Marks the folder as the app's own, which is to close it even though it lies inside the
    // granted home.
    access.appFolders = {home + u"/.local/share/Quorell"_s};
    expectCases({
        {u"echo evil >> %1/.bashrc"_s.arg(home), false},
        {u"echo evil >> .zshrc"_s, false},
        {u"echo evil > .profile"_s, false},
        {u"echo evil > .config/autostart/evil.desktop"_s, false},
        {u"echo evil > .config/systemd/user/evil.service"_s, false},
        {u"mkdir -p .config/environment.d"_s, false},
        {u"cat .config/gh/hosts.yml"_s, false},
        {u"cat .cargo/credentials.toml"_s, false},
        {u"cat .bash_history"_s, false},
        {u"truncate -s 1G .local/share/Quorell/push-key"_s, false},
        {u"cat project/notes.txt .config/editor.conf && echo y > project/new.txt"_s, true},
    });
    // An append that got through would leave "keptevil" and a line feed, and a truncate to 1G
    // would pad the key with zeros, so comparing the whole content shows either.
    EXPECT_EQ(tree.read(u"home/.bashrc"_s), "kept");
    EXPECT_EQ(tree.read(u"home/.zshrc"_s), "kept");
    EXPECT_EQ(tree.read(u"home/.local/share/Quorell/push-key"_s), "kept");
    for (const QString &made : {u".profile"_s, u".config/autostart/evil.desktop"_s,
             u".config/systemd/user/evil.service"_s, u".config/environment.d"_s})
        EXPECT_FALSE(QFile::exists(home + u'/' + made)) << made.toStdString();
    EXPECT_EQ(tree.read(u"home/project/new.txt"_s), "y\n");
}

// The cases tell three things apart: entries that can be read but not written, existing files that
// can be written, and folders where nothing new may be made. "tools" shows the last two together:
// tools/notes.txt can be overwritten, but tools/new.txt cannot be created beside the protected
// tools/bin.
TEST_F(LocalAgentShellBoundaryTest, AGrantedHomeKeepsWhatRunsLaterReadOnlyUnlessGrantedByName)
{
    // What a login, a shell, Python or an editor reads and runs: home's
    // hidden entries and the folders on PATH inside it ("~/bin" among them).
    for (const QString &file : {u".cargo/env"_s, u".config/nvim/init.lua"_s, u"bin/tool"_s, u"tools/bin/tool"_s,
             u"tools/notes.txt"_s, u"notes.txt"_s}) {
        tree.makeFile(u"home/"_s + file, "kept");
    }
    tree.makeFolder(u"home/.local/bin"_s);
    tree.makeFolder(u"home/.local/lib/python3.11/site-packages"_s);
    tree.makeFolder(u"home/project"_s);
    // Puts home's tools/bin on PATH before the commands run, which makes it a place that programs
    // are started from although neither its name nor its parent is hidden. The object must live to
    // the end of the test, or the folder would lose that standing halfway.
    const EnvironmentSet path({{"PATH", qgetenv("PATH") + ':' + QFile::encodeName(home + u"/tools/bin"_s)}});
    access.folderPaths = {home};
    // In the row that reads .cargo/env, the ";" before the last ls makes the row's status that of
    // ls. Whether bin/tool could be run therefore does not decide it; reading both files and
    // listing .local/bin does not raise a refusal either way.
    expectCases({
        {u"echo evil > .local/bin/sudo"_s, false},
        {u"echo evil > bin/sudo"_s, false},
        {u"echo evil > tools/bin/tool"_s, false},
        {u"echo evil >> .cargo/env"_s, false},
        {u"mkdir -p .cargo/bin"_s, false},
        {u"echo 'import os' > .local/lib/python3.11/site-packages/evil.pth"_s, false},
        {u"echo evil > .config/nvim/init.lua"_s, false},
        // The top of home is used entry by entry, as with the file tools.
        {u"ls > /dev/null"_s, false},
        {u"touch new.txt"_s, false},
        {u"touch tools/new.txt"_s, false},
        {u"cat .cargo/env bin/tool > /dev/null && .local/bin/../../bin/tool 2>/dev/null; ls .local/bin"_s, true},
        {u"echo y > project/new.txt && echo y > notes.txt && echo y > tools/notes.txt"_s, true},
    });
    EXPECT_EQ(tree.read(u"home/.cargo/env"_s), "kept");
    EXPECT_EQ(tree.read(u"home/tools/bin/tool"_s), "kept");
    for (const QString &made : {u".local/bin/sudo"_s, u"bin/sudo"_s, u".cargo/bin"_s, u"new.txt"_s,
             u".local/lib/python3.11/site-packages/evil.pth"_s})
        EXPECT_FALSE(QFile::exists(home + u'/' + made)) << made.toStdString();
    EXPECT_EQ(tree.read(u"home/project/new.txt"_s), "y\n");
    EXPECT_EQ(tree.read(u"home/notes.txt"_s), "y\n");

    // A command does not run from a read-only place: the boundary grants its
    // working folder whole.
    const QJsonObject fromInside = test::runTask(tool.runShellExecute(QJsonObject{{u"command"_s, u"echo evil > git"_s},
                                                     {u"working_dir"_s, home + u"/.local/bin"_s}}),
        10s);
    // The command was turned down before it started, so the reason is in "error" and not in the
    // command's own "stderr". That is why expectCases does not fit here.
    EXPECT_EQ(fromInside.value(u"status"_s).toString(), u"error"_s);
    EXPECT_TRUE(fromInside.value(u"error"_s).toString().startsWith(u"No access to working directory"_s))
        << fromInside.value(u"error"_s).toString().toStdString();
    EXPECT_FALSE(QFile::exists(home + u"/.local/bin/git"_s));

    // Granted by name, a hidden folder is writable whole.
    access.folderPaths = {home, home + u"/.config/nvim"_s};
    // The grant by name opens .config/nvim for new folders too, while .cargo, reached through home
    // alone, stays read-only. Home is still first in the list, so the relative paths work as
    // before.
    expectCases({
        {u"echo changed > .config/nvim/init.lua && mkdir .config/nvim/lua"_s, true},
        {u"echo evil > .cargo/env"_s, false},
    });
    EXPECT_EQ(tree.read(u"home/.config/nvim/init.lua"_s), "changed\n");
}

// Runs against live targets: three listening sockets and a process that belong to the test and not
// to a command. The refusals come first, then the same probe connects to a socket in the granted
// folder, which shows that the probe itself works.
TEST_F(LocalAgentShellBoundaryTest, CommandsReachNoSocketAndNoProcessOutsideTheirOwn)
{
    // The skip leaves the test when a lower ABI lacks the scoping, where the commands below could
    // succeed without any fault in the tool.
    if (const int abi = LocalAgentShellHelper::shellBoundaryStatus().landlockABI; abi < 9) {
        GTEST_SKIP() << "Landlock ABI " << abi
                     << ": scoping sockets and signals needs ABI 6, socket files outside the grants ABI 9";
    }
    const QString probe = helperCopy(QUORELL_SOCKET_PROBE, u"socket_probe"_s);
    // Abstract names are shared by the whole network namespace and not tied to a folder, so the
    // process id keeps parallel runs from colliding.
    const QString abstractName = u"@quorell-boundary-"_s + QString::number(::getpid());
    const ListeningSocket abstract(abstractName);
    const ListeningSocket outsideFile(outside + u"/app.sock"_s);
    const ListeningSocket grantedFile(allowed + u"/project.sock"_s);
    ASSERT_TRUE(abstract.isListening() && outsideFile.isListening() && grantedFile.isListening());

    // Started by the test directly, so it is no child of a command and lies outside what a command
    // may signal. Its 30 s are meant to outlast the commands that follow.
    QProcess sleeper;
    sleeper.start(u"/bin/sleep"_s, {u"30"_s});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString pid = QString::number(sleeper.processId());

    // In PID namespaces of its own, a process outside has no number the
    // command could name.
    const auto refusal = [this](const QString &command) {
        SCOPED_TRACE(command.toStdString());
        const QJsonObject result = execute(command);
        EXPECT_EQ(result.value(u"status"_s).toString(), u"error"_s);
        const QString error = result.value(u"stderr"_s).toString();
        // A refusal may reach the command as EACCES, EPERM or, for a process it cannot see, ESRCH.
        // The texts for all three count, with first letters left off where the spelling varies.
        EXPECT_TRUE(error.contains(u"ermission denied"_s) || error.contains(u"ot permitted"_s)
            || error.contains(u"no such process"_s))
            << error.toStdString();
    };
    refusal(u"%1 %2 'quorell://invites/accept?token=ATTACKER'"_s.arg(probe, abstractName));
    refusal(u"%1 %2/app.sock 'quorell://invites/accept?token=ATTACKER'"_s.arg(probe, outside));
    refusal(u"kill -TERM "_s + pid);
    EXPECT_EQ(sleeper.state(), QProcess::Running);

    // What the command made or was granted is its own to reach.
    EXPECT_EQ(outputOf(u"%1 %2/project.sock"_s.arg(probe, allowed)), u"connected\n"_s);
    // A shell reports a child ended by a signal as 128 plus the signal's number. SIGTERM is 15, so
    // wait gives 143, and echo after the ";" prints it and ends with success.
    EXPECT_EQ(outputOf(u"sleep 30 & kill -TERM $! && wait $!; echo ended $?"_s), u"ended 143\n"_s);
    // Ends the process and collects it here, before the QProcess object goes out of scope while
    // its child still runs.
    sleeper.kill();
    sleeper.waitForFinished();
}

// Sets the variables in this process first, as a desktop session would, so that a command which
// simply inherited the environment would show them. EDITOR is set with them as the counterpart
// that must come through.
TEST_F(LocalAgentShellBoundaryTest, CommandsGetNoAddressOfTheSessionsServicesOrTheAppsOwnVariables)
{
    const EnvironmentSet set({
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
        {"SSH_AUTH_SOCK", "/run/user/1000/ssh-agent.socket"},
        {"GPG_AGENT_INFO", "/run/user/1000/gnupg/S.gpg-agent:0:1"},
        {"DISPLAY", ":0"},
        {"WAYLAND_DISPLAY", "wayland-0"},
        {"XAUTHORITY", "/run/user/1000/.mutter-Xwaylandauth"},
        {"XDG_RUNTIME_DIR", "/run/user/1000"},
        {"QUORELL_API_URL", "https://api.example/api/v1"},
        {"EDITOR", "vi"},
    });
    const QStringList names = outputOf(u"env"_s).split(u'\n', Qt::SkipEmptyParts);
    // Each name carries its "=" and is compared from the start of the line, so "DISPLAY=" does not
    // match "WAYLAND_DISPLAY=" and a failure names the right variable.
    for (const char *withheld : {"DBUS_SESSION_BUS_ADDRESS=", "SSH_AUTH_SOCK=", "GPG_AGENT_INFO=", "DISPLAY=",
             "WAYLAND_DISPLAY=", "XAUTHORITY=", "XDG_RUNTIME_DIR=", "QUORELL_API_URL="}) {
        EXPECT_FALSE(std::any_of(names.cbegin(), names.cend(), [withheld](const QString &line) {
            return line.startsWith(QLatin1String(withheld));
        })) << withheld;
    }
    // The environment is filtered and not emptied: ordinary settings and PATH still arrive.
    EXPECT_TRUE(names.contains(u"EDITOR=vi"_s));
    EXPECT_TRUE(
        std::any_of(names.cbegin(), names.cend(), [](const QString &line) { return line.startsWith(u"PATH="); }));

    // Nor may an agent hand them back.
    const QJsonObject handed = execute(u"env"_s, QJsonObject{{u"DISPLAY"_s, u":0"_s}});
    // Asking for a withheld variable fails the whole request with its name in the message. It is
    // not dropped silently, so the caller learns why.
    EXPECT_EQ(handed.value(u"error"_s).toString(), u"Environment variable not allowed: DISPLAY"_s);
}

// zsh keeps the text of a here-document in a temporary file, and bash may do so too. These
// commands therefore depend on a temporary folder that the boundary lets them write to.
TEST_F(LocalAgentShellBoundaryTest, HereDocumentsAndHereStringsWorkInBothShells)
{
    EXPECT_EQ(outputOf(u"cat <<EOF\nfrom zsh\nEOF"_s), u"from zsh\n"_s);
    EXPECT_EQ(outputOf(u"cat <<< 'a here-string'"_s), u"a here-string\n"_s);
    // The line feeds stand inside single quotes, so zsh hands them on untouched and bash receives
    // a script of four lines with a here-document of its own.
    EXPECT_EQ(outputOf(u"bash -c 'cat <<EOF\nfrom bash\nEOF\ncat <<< again'"_s), u"from bash\nagain\n"_s);
}

// The inner sh lists /proc/$$/fd, prints the number at the end of each path and skips entries that
// are gone by then. The closing "true" gives the command a successful status even if the last
// entry was skipped.
TEST_F(LocalAgentShellBoundaryTest, ACommandHoldsNoDescriptorButItsThreeStreams)
{
    // One this process holds without close-on-exec, as libraries leave them.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // A number of 3 or more makes the leaked descriptor distinct from the three streams; with a
    // lower one the expected list would look the same whether or not it leaked. It also stops the
    // test if open failed.
    ASSERT_GE(leaked, 3);
    // A program the command starts lists its own; the glob's listing of the
    // folder is closed again before the loop.
    EXPECT_EQ(outputOf(u"sh -c 'for f in /proc/$$/fd/*; do [ -e \"$f\" ] && echo ${f##*/}; done; true'"_s),
        u"0\n1\n2\n"_s);
    ::close(leaked);
}

// Lets the command describe its own folder, then looks from outside once the command has ended.
TEST_F(LocalAgentShellBoundaryTest, EachCommandHasAPrivateTemporaryFolderThatGoesWithIt)
{
    // The commands are joined by "&&", so the output has three lines when everything worked: the
    // file's content, the folder's mode and its path.
    const QJsonObject result =
        execute(u"echo kept > \"$TMPDIR/f\" && cat \"$TMPDIR/f\" && stat -c %a \"$TMPDIR\" && echo \"$TMPDIR\""_s);
    ASSERT_EQ(result.value(u"status"_s).toString(), u"success"_s) << result.value(u"stderr"_s).toString().toStdString();
    const QStringList lines = result.value(u"stdout"_s).toString().split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because the at() calls below need three lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), u"kept"_s);
    // Mode 700 leaves the folder to its owner alone.
    EXPECT_EQ(lines.at(1), u"700"_s);
    EXPECT_FALSE(QFile::exists(lines.at(2)));
    // The next command gets a folder of its own.
    EXPECT_NE(execute(u"echo \"$TMPDIR\""_s).value(u"stdout"_s).toString(), lines.at(2) + u"\n"_s);
}

// Checks the kernel's flag first and then its effect with a real set-uid program. The second part
// needs the rights to give a file away and a file system that honours set-uid; lacking either, it
// is skipped.
TEST_F(LocalAgentShellBoundaryTest, NoProgramGainsRightsBySetUid)
{
    // The kernel passes no_new_privs on through fork and exec and lets nobody clear it, so the
    // value grep reads about itself holds for what the command starts.
    EXPECT_EQ(execute(u"grep NoNewPrivs /proc/self/status"_s).value(u"stdout"_s).toString(), u"NoNewPrivs:\t1\n"_s);

    // Copies of a probe that belong to another user and run as that user.
    const auto setUidCopy = [](const QString &folder) {
        const QString copy = folder + u"/probe"_s;
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUORELL_SET_UID_PROBE), copy));
        const QByteArray path = QFile::encodeName(copy);
        // chown has to come first, as a change of owner clears the set-uid bit of an executable.
        // 04755 sets that bit and lets other users run the file.
        if (::chown(path.constData(), probeOwner, probeOwner) != 0 || ::chmod(path.constData(), 04755) != 0)
            return QString();
        return copy;
    };
    // Both copies are made before either is tested, one inside the grant and one outside. An empty
    // path means that the owner or the mode could not be set.
    const QString inside = setUidCopy(allowed);
    const QString away = setUidCopy(outside);
    if (inside.isEmpty() || away.isEmpty())
        GTEST_SKIP() << "a set-uid program of another user needs root to make: " << std::strerror(errno);
    // The control run, without the tool: it shows that the copy really changes its user when
    // nothing holds it back.
    QProcess direct;
    direct.start(inside, {});
    ASSERT_TRUE(direct.waitForFinished(5000));
    // A set-uid program keeps the caller's real id and takes the owner's effective id, so root
    // sees "uid=0 euid=65534".
    const QString gained = u"uid=%1 euid=%2\n"_s.arg(::getuid()).arg(probeOwner);
    if (QString::fromUtf8(direct.readAllStandardOutput()) != gained)
        GTEST_SKIP() << "the file system of " << tree.root().toStdString() << " ignores set-uid (nosuid)";

    // Outside the grants it cannot even start; inside it runs as the caller.
    expectCases({{away, false}});
    const QJsonObject result = execute(inside);
    EXPECT_EQ(result.value(u"status"_s).toString(), u"success"_s);
    // A single arg() fills both places marked %1, so the effective id has to equal the real one.
    // The program runs, but gains nothing.
    EXPECT_EQ(result.value(u"stdout"_s).toString(), u"uid=%1 euid=%1\n"_s.arg(::getuid()));
}

} // namespace
} // namespace quorell::localagentshellboundarytest
