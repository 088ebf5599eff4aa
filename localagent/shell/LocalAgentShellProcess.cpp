#include "localagent/shell/LocalAgentShellProcess.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellOutput.h"
#include "localagent/shell/LocalAgentShellStart.h"
#include "localagent/shell/LocalAgentShellSupervisor.h"
#include "localagent/shell/LocalAgentShellTree.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/ProtectedFileError.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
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

// A started shell, through its supervisor, until the supervisor is reaped.
class RunningShell
{
public:
    RunningShell(pid_t supervisor, UniqueFileDescriptor outcome, UniqueFileDescriptor standardOutput,
        UniqueFileDescriptor standardError)
        : m_pid(supervisor)
        , m_outcome(std::move(outcome))
        , m_streams{Stream{std::move(standardOutput)}, Stream{std::move(standardError)}}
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

    // Ends the shell and every process of the command: the supervisor
    // passes the terminate signal on and kills what is left after the
    // grace. Should it not have ended well after that, it is killed too.
    void end()
    {
        ::kill(m_pid, SIGTERM);
        if (waitForExit(SteadyClock::now() + 3 * terminationGrace, endingCheck))
            return;
        ::kill(m_pid, SIGKILL);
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

    // The exit status, or the number of the signal that ended the shell:
    // as the supervisor tells it, or its own end when it was killed.
    int reap()
    {
        siginfo_t info{};
        while (::waitid(P_PID, id_t(m_pid), &info, WEXITED) != 0) {
            if (errno != EINTR)
                return -1;
        }
        detail::ShellOutcome outcome{};
        ssize_t count = 0;
        do {
            count = ::read(m_outcome.get(), &outcome, sizeof outcome);
        } while (count < 0 && errno == EINTR);
        return count == ssize_t(sizeof outcome) ? outcome.status : info.si_status;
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
    UniqueFileDescriptor m_outcome;
    std::array<Stream, 2> m_streams;
};

std::optional<std::array<UniqueFileDescriptor, 2>> makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return std::array{UniqueFileDescriptor(fds[0]), UniqueFileDescriptor(fds[1])};
}

// A folder of the command's own in the app's private temporary folder
// (0700), removed with all it holds, without following a link, when the run
// is over.
class PrivateTemporaryFolder
{
public:
    explicit PrivateTemporaryFolder(const QString &parent)
    {
        // No folder given is none to make one in (not "/").
        if (parent.isEmpty()) {
            m_error = ENOENT;
            return;
        }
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
    // Here-documents and here-strings go where the command may write: bash
    // writes them under TMPDIR, zsh under TMPPREFIX.
    environment.removeIf(
        [](const QString &entry) { return entry.startsWith(u"TMPDIR=") || entry.startsWith(u"TMPPREFIX="); });
    environment.append(QStringLiteral("TMPDIR=") + temporary.path());
    environment.append(QStringLiteral("TMPPREFIX=") + temporary.path() + QStringLiteral("/zsh"));
    const ShellBoundaryFolders reach{
        .folders = places.grantedFolders + QStringList{workingDirectory},
        .homeDirectory = places.homeDirectory,
        .appFolders = places.appFolders,
        .temporaryFolder = temporary.path(),
    };
    std::variant<ShellConfinement, int> confinement = ShellConfinement::prepare(reach, shellBoundaryStatus());
    if (const int *error = std::get_if<int>(&confinement))
        return ShellRunResult{.startError = detail::confinementFailure(*error)};

    auto standardOutput = makePipe();
    auto standardError = makePipe();
    auto report = makePipe();
    auto outcome = makePipe();
    const UniqueFileDescriptor noInput(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!standardOutput || !standardError || !report || !outcome || !noInput.isOpen())
        return ShellRunResult{.startError = detail::startFailure(workingDirectory, errno)};

    QByteArrayList arguments{QByteArray(shellPath), QByteArray("-lc"), command.toUtf8()};
    QByteArrayList entries;
    for (const QString &entry : std::as_const(environment))
        entries.append(entry.toUtf8());
    std::vector<char *> argv = cStrings(arguments);
    std::vector<char *> envp = cStrings(entries);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    const ShellTreeContainment containment = shellTreeContainment();
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    const detail::ChildPlan plan{
        .input = noInput.get(),
        .output = (*standardOutput)[1].get(),
        .error = (*standardError)[1].get(),
        .report = (*report)[1].get(),
        .outcome = (*outcome)[1].get(),
        .descriptorLimit = int(std::min<rlim_t>(descriptors.rlim_cur, 65536)),
        .containment = containment,
        .user = ::geteuid(),
        .group = ::getegid(),
        .limits = shellResourceLimits(timeLimit, containment),
        .terminationGrace = terminationGrace,
        .directory = directory.constData(),
        .argv = argv.data(),
        .envp = envp.data(),
        .confinement = std::get<ShellConfinement>(confinement),
    };
    const std::variant<pid_t, QString> started =
        detail::startShell(plan, std::move((*report)[0]), std::move((*report)[1]), workingDirectory);
    if (const QString *failure = std::get_if<QString>(&started))
        return ShellRunResult{.startError = *failure};
    const pid_t pid = std::get<pid_t>(started);
    const auto deadline = SteadyClock::now() + timeLimit;
    (*standardOutput)[1].reset();
    (*standardError)[1].reset();
    (*outcome)[1].reset();

    RunningShell shell(pid, std::move((*outcome)[0]), std::move((*standardOutput)[0]), std::move((*standardError)[0]));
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
