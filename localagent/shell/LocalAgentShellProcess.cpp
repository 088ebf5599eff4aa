#include "localagent/shell/LocalAgentShellProcess.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/shell/LocalAgentShellOutput.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace quorell::LocalAgentShellHelper {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds runningCheck{50};
constexpr milliseconds endingCheck{10};

struct SpawnActions
{
    posix_spawn_file_actions_t value{};
    SpawnActions() { ::posix_spawn_file_actions_init(&value); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&value); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
};

struct SpawnAttributes
{
    posix_spawnattr_t value{};
    SpawnAttributes() { ::posix_spawnattr_init(&value); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&value); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
};

// A NULL-terminated array of C strings over texts that outlive it.
std::vector<char *> cStrings(QByteArrayList &texts)
{
    std::vector<char *> pointers;
    pointers.reserve(size_t(texts.size()) + 1);
    for (QByteArray &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// One stream of the shell: the reading end of its pipe and what it held.
struct Stream
{
    UniqueFileDescriptor pipe;
    OutputCollector collector{};

    void readAvailable()
    {
        char buffer[65536];
        const ssize_t count = ::read(pipe.get(), buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (count <= 0) {
            collector.markEnded();
            pipe.reset();
            return;
        }
        collector.append(QByteArrayView(buffer, count));
    }
};

// A started shell, until it is reaped.
class RunningShell
{
public:
    RunningShell(pid_t pid, UniqueFileDescriptor standardOutput, UniqueFileDescriptor standardError)
        : m_pid(pid), m_streams{Stream{std::move(standardOutput)}, Stream{std::move(standardError)}}
    {
    }

    // Reads output until the shell has ended, the moment has come or stop is
    // requested; true when the shell has ended.
    bool waitForExit(SteadyClock::time_point until, milliseconds step, const std::stop_token &stop = {})
    {
        while (!hasExited()) {
            const auto now = SteadyClock::now();
            if (now >= until || stop.stop_requested())
                return false;
            pump(std::min(step, std::chrono::ceil<milliseconds>(until - now)));
        }
        return true;
    }

    // Ends the shell and every process of its group.
    void end()
    {
        ::kill(-m_pid, SIGTERM);
        waitForExit(SteadyClock::now() + terminationGrace, endingCheck);
        // Also what ignored the terminate signal, children that would outlive
        // the shell included; the unreaped shell keeps the group's id ours.
        ::kill(-m_pid, SIGKILL);
        while (!waitForExit(SteadyClock::now() + terminationGrace, endingCheck)) {
        }
    }

    void drain(SteadyClock::time_point until)
    {
        while (m_streams[0].pipe.isOpen() || m_streams[1].pipe.isOpen()) {
            const auto now = SteadyClock::now();
            if (now >= until)
                return;
            pump(std::chrono::ceil<milliseconds>(until - now));
        }
    }

    // The exit status, or the number of the signal that ended the shell.
    int reap()
    {
        siginfo_t info{};
        while (::waitid(P_PID, id_t(m_pid), &info, WEXITED) != 0) {
            if (errno != EINTR)
                return -1;
        }
        return info.si_status;
    }

    QString text(int stream) const { return m_streams[stream].collector.collectedText(); }

private:
    bool hasExited()
    {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
                return info.si_pid != 0;
            if (errno != EINTR)
                return true; // not our child any more: nothing to wait for
        }
    }

    // Waits up to timeout for output on the open streams and reads it.
    void pump(milliseconds timeout)
    {
        std::array<pollfd, 2> fds{};
        std::array<Stream *, 2> streams{};
        nfds_t count = 0;
        for (Stream &stream : m_streams) {
            if (!stream.pipe.isOpen())
                continue;
            fds[count] = pollfd{stream.pipe.get(), POLLIN, 0};
            streams[count] = &stream;
            ++count;
        }
        if (::poll(fds.data(), count, int(std::max<milliseconds::rep>(timeout.count(), 0))) <= 0)
            return;
        for (nfds_t index = 0; index < count; ++index) {
            if (fds[index].revents != 0)
                streams[index]->readAvailable();
        }
    }

    pid_t m_pid;
    std::array<Stream, 2> m_streams;
};

std::optional<std::array<UniqueFileDescriptor, 2>> makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return std::array{UniqueFileDescriptor(fds[0]), UniqueFileDescriptor(fds[1])};
}

QString startFailure(const QString &workingDirectory, int error)
{
    return QStringLiteral("Could not start the shell in \"%1\": %2").arg(workingDirectory, systemErrorText(error));
}

} // namespace

ShellRunResult runShellCommand(const QString &command, const QString &workingDirectory,
                               const QStringList &environment, milliseconds timeLimit, std::stop_token stop)
{
    auto standardOutput = makePipe();
    auto standardError = makePipe();
    const UniqueFileDescriptor noInput(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!standardOutput || !standardError || !noInput.isOpen())
        return ShellRunResult{.startError = startFailure(workingDirectory, errno)};

    SpawnActions actions;
    ::posix_spawn_file_actions_adddup2(&actions.value, noInput.get(), STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions.value, (*standardOutput)[1].get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions.value, (*standardError)[1].get(), STDERR_FILENO);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    ::posix_spawn_file_actions_addchdir_np(&actions.value, directory.constData());
    // Nothing of this process beyond the three streams reaches the shell.
    ::posix_spawn_file_actions_addclosefrom_np(&actions.value, STDERR_FILENO + 1);

    // Its own session and group, so that the time limit reaches every child;
    // default signal handling and an empty mask, whatever this process set.
    SpawnAttributes attributes;
    sigset_t defaults;
    ::sigemptyset(&defaults);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaddset(&defaults, signal);
    }
    sigset_t noMask;
    ::sigemptyset(&noMask);
    ::posix_spawnattr_setsigdefault(&attributes.value, &defaults);
    ::posix_spawnattr_setsigmask(&attributes.value, &noMask);
    ::posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    QByteArrayList arguments{QByteArray(shellPath), QByteArray("-lc"), command.toUtf8()};
    QByteArrayList entries;
    for (const QString &entry : environment)
        entries.append(entry.toUtf8());
    std::vector<char *> argv = cStrings(arguments);
    std::vector<char *> envp = cStrings(entries);

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, shellPath, &actions.value, &attributes.value, argv.data(), envp.data());
    if (failed != 0)
        return ShellRunResult{.startError = startFailure(workingDirectory, failed)};
    const auto deadline = SteadyClock::now() + timeLimit;
    (*standardOutput)[1].reset();
    (*standardError)[1].reset();

    RunningShell shell(pid, std::move((*standardOutput)[0]), std::move((*standardError)[0]));
    auto drainUntil = deadline;
    if (shell.waitForExit(deadline, runningCheck, stop)) {
        drainUntil = std::min(deadline, SteadyClock::now() + drainGrace);
    } else {
        shell.end();
        drainUntil = SteadyClock::now() + drainGrace;
    }
    shell.drain(drainUntil);
    const int status = shell.reap();
    return ShellRunResult{.status = status, .standardOutput = shell.text(0), .standardError = shell.text(1)};
}

} // namespace quorell::LocalAgentShellHelper
