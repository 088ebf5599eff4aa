#include "localagent/shell/LocalAgentShellStart.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellProcess.h"
#include "platform/launching/ChildDescriptors.h"
#include "platform/launching/ChildSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::LocalAgentShellHelper::detail {

namespace {

enum class StartStage : int { folder, confinement, shell };

struct StartReport
{
    StartStage stage;
    int error;
};

[[noreturn]] void reportFailedStart(int report, StartStage stage, int error) noexcept
{
    const StartReport failure{stage, error};
    if (::write(report, &failure, sizeof failure) < 0) {
        // The parent then sees the shell end with 127.
    }
    ::_exit(127);
}

// The child between fork and exec: a session of its own, default signal
// handling and an empty mask, the three streams, the working folder, the
// boundary, then zsh.
[[noreturn]] void becomeShell(const ChildPlan &plan) noexcept
{
    launching::restoreDefaultSignals();
    ::setsid();
    if (::dup2(plan.input, STDIN_FILENO) < 0 || ::dup2(plan.output, STDOUT_FILENO) < 0
        || ::dup2(plan.error, STDERR_FILENO) < 0)
        reportFailedStart(plan.report, StartStage::shell, errno);
    if (::chdir(plan.directory) != 0)
        reportFailedStart(plan.report, StartStage::folder, errno);
    if (const int error = plan.confinement.enter())
        reportFailedStart(plan.report, StartStage::confinement, error);
    // Nothing of this process beyond the three streams reaches the shell.
    launching::closeDescriptorsExcept(plan.report, plan.descriptorLimit);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(shellPath, plan.argv, plan.envp);
    reportFailedStart(plan.report, StartStage::shell, errno);
}

} // namespace

QString startFailure(const QString &workingDirectory, int error)
{
    return QStringLiteral("Could not start the shell in \"%1\": %2").arg(workingDirectory, systemErrorText(error));
}

QString confinementFailure(int error)
{
    return QStringLiteral("Could not confine the shell to its folders: ") + systemErrorText(error);
}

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


} // namespace quorell::LocalAgentShellHelper::detail
