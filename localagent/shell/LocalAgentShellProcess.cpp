#include "localagent/shell/LocalAgentShellProcess.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellOutput.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/ProtectedFileError.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <variant>
#include <vector>

namespace quorell::LocalAgentShellHelper {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds runningCheck{50};
constexpr milliseconds endingCheck{10};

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

QString confinementFailure(int error)
{
    return QStringLiteral("Could not confine the shell to its folders: ") + systemErrorText(error);
}

// A folder of the command's own in the app's private temporary folder
// (0700), removed with all it holds, without following a link, when the run
// is over.
class PrivateTemporaryFolder
{
public:
    explicit PrivateTemporaryFolder(const QString &parent)
    {
        QByteArray name = QFile::encodeName(parent + QStringLiteral("/shell-XXXXXX"));
        if (::mkdtemp(name.data()) == nullptr) {
            m_error = errno;
            return;
        }
        // The boundary grants real paths.
        char real[PATH_MAX];
        m_path = QFile::decodeName(::realpath(name.constData(), real) ? real : name.constData());
    }
    ~PrivateTemporaryFolder()
    {
        if (m_path.isEmpty())
            return;
        try {
            ProtectedFiles::removeTree(m_path);
        } catch (const ProtectedFileError &) {
            // A child left running may still change it; what stays is private.
        }
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder &) = delete;
    PrivateTemporaryFolder &operator=(const PrivateTemporaryFolder &) = delete;

    // Empty when the folder could not be made.
    const QString &path() const { return m_path; }
    int error() const { return m_error; }

private:
    QString m_path{};
    int m_error{0};
};

enum class StartStage : int { folder, confinement, shell };

struct StartReport
{
    StartStage stage;
    int error;
};

// What the child needs, all made before the fork: after it, the child may
// only make async-signal-safe calls.
struct ChildPlan
{
    int input;
    int output;
    int error;
    // The writing end of the pipe that tells the parent why the start failed.
    int report;
    int descriptorLimit;
    const char *directory;
    char *const *argv;
    char *const *envp;
    const ShellConfinement *confinement;
};

[[noreturn]] void reportFailedStart(int report, StartStage stage, int error) noexcept
{
    const StartReport failure{stage, error};
    if (::write(report, &failure, sizeof failure) < 0) {
        // The parent then sees the shell end with 127.
    }
    ::_exit(127);
}

// Every descriptor from 3 on but keep.
void closeDescriptorsBut(int keep, int limit) noexcept
{
    if ((keep == 3 || ::close_range(3, unsigned(keep - 1), 0) == 0) && ::close_range(unsigned(keep + 1), ~0U, 0) == 0)
        return;
    for (int fd = 3; fd < limit; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

// The child between fork and exec: a session of its own, default signal
// handling and an empty mask, the three streams, the working folder, the
// boundary, then zsh.
[[noreturn]] void becomeShell(const ChildPlan &plan) noexcept
{
    struct sigaction defaults{};
    defaults.sa_handler = SIG_DFL;
    ::sigemptyset(&defaults.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);
    }
    ::setsid();
    if (::dup2(plan.input, STDIN_FILENO) < 0 || ::dup2(plan.output, STDOUT_FILENO) < 0
        || ::dup2(plan.error, STDERR_FILENO) < 0)
        reportFailedStart(plan.report, StartStage::shell, errno);
    if (::chdir(plan.directory) != 0)
        reportFailedStart(plan.report, StartStage::folder, errno);
    if (const int error = plan.confinement->enter())
        reportFailedStart(plan.report, StartStage::confinement, error);
    // Nothing of this process beyond the three streams reaches the shell.
    closeDescriptorsBut(plan.report, plan.descriptorLimit);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(shellPath, plan.argv, plan.envp);
    reportFailedStart(plan.report, StartStage::shell, errno);
}

// Forks the child with every signal blocked, so that no handler of this
// process runs in it; the child's pid, or why it did not start.
std::variant<pid_t, QString> startShell(const ChildPlan &plan, UniqueFileDescriptor reportReading,
                                        UniqueFileDescriptor reportWriting, const QString &workingDirectory)
{
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeShell(plan);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return startFailure(workingDirectory, forkError);
    reportWriting.reset();

    StartReport failure{};
    ssize_t count = 0;
    do {
        count = ::read(reportReading.get(), &failure, sizeof failure);
    } while (count < 0 && errno == EINTR);
    if (count != ssize_t(sizeof failure))
        return pid; // the exec closed the pipe
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return failure.stage == StartStage::confinement ? confinementFailure(failure.error)
                                                     : startFailure(workingDirectory, failure.error);
}

} // namespace

ShellRunResult runShellCommand(const QString &command, const ShellPlaces &places, QStringList environment,
                               milliseconds timeLimit, std::stop_token stop)
{
    const QString &workingDirectory = places.workingDirectory;
    const PrivateTemporaryFolder temporary(places.temporaryParent);
    if (temporary.path().isEmpty()) {
        return ShellRunResult{.startError = QStringLiteral("Could not make the shell's temporary folder: ")
                                  + systemErrorText(temporary.error())};
    }
    environment.removeIf([](const QString &entry) { return entry.startsWith(u"TMPDIR="); });
    environment.append(QStringLiteral("TMPDIR=") + temporary.path());
    const ShellBoundaryFolders reach{
        .folders = places.grantedFolders + QStringList{workingDirectory, temporary.path()},
        .homeDirectory = places.homeDirectory,
    };
    std::variant<ShellConfinement, int> confinement = ShellConfinement::prepare(reach, shellBoundaryStatus());
    if (const int *error = std::get_if<int>(&confinement))
        return ShellRunResult{.startError = confinementFailure(*error)};

    auto standardOutput = makePipe();
    auto standardError = makePipe();
    auto report = makePipe();
    const UniqueFileDescriptor noInput(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!standardOutput || !standardError || !report || !noInput.isOpen())
        return ShellRunResult{.startError = startFailure(workingDirectory, errno)};

    QByteArrayList arguments{QByteArray(shellPath), QByteArray("-lc"), command.toUtf8()};
    QByteArrayList entries;
    for (const QString &entry : std::as_const(environment))
        entries.append(entry.toUtf8());
    std::vector<char *> argv = cStrings(arguments);
    std::vector<char *> envp = cStrings(entries);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    const ChildPlan plan{
        .input = noInput.get(),
        .output = (*standardOutput)[1].get(),
        .error = (*standardError)[1].get(),
        .report = (*report)[1].get(),
        .descriptorLimit = int(std::min<rlim_t>(descriptors.rlim_cur, 65536)),
        .directory = directory.constData(),
        .argv = argv.data(),
        .envp = envp.data(),
        .confinement = &std::get<ShellConfinement>(confinement),
    };
    const std::variant<pid_t, QString> started =
        startShell(plan, std::move((*report)[0]), std::move((*report)[1]), workingDirectory);
    if (const QString *failure = std::get_if<QString>(&started))
        return ShellRunResult{.startError = *failure};
    const pid_t pid = std::get<pid_t>(started);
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
