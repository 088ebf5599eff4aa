#include "localagent/shell/LocalAgentShellStart.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "localagent/shell/LocalAgentShellListeners.h"
#include "localagent/shell/LocalAgentShellProcess.h"
#include "localagent/shell/LocalAgentShellSupervisor.h"
#include "platform/launching/ChildDescriptors.h"
#include "platform/launching/ChildSignals.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::LocalAgentShellHelper::detail {

namespace {

enum class StartStage : int { folder, confinement, containment, limits, shell };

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

// The shell, a child of the supervisor: a process group of its own (the
// one the terminate signal goes to), the three streams, the working
// folder, the limits, the boundary, an empty mask, then zsh.
[[noreturn]] void becomeShell(const ChildPlan &plan) noexcept
{
    ::setpgid(0, 0);
    if (::dup2(plan.input, STDIN_FILENO) < 0 || ::dup2(plan.output, STDOUT_FILENO) < 0
        || ::dup2(plan.error, STDERR_FILENO) < 0)
        reportFailedStart(plan.report, StartStage::shell, errno);
    if (::chdir(plan.directory) != 0)
        reportFailedStart(plan.report, StartStage::folder, errno);
    if (const int error = applyShellResourceLimits(plan.limits))
        reportFailedStart(plan.report, StartStage::limits, error);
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

// The supervisor: made in the namespaces (its own user mapped to itself
// there) or made a subreaper here, it keeps every signal blocked and
// holds nothing but the outcome pipe once the shell runs.
[[noreturn]] void becomeSupervisor(const ChildPlan &plan) noexcept
{
    launching::restoreDefaultSignals();
    ::setsid();
    ::prctl(PR_SET_NAME, supervisorName, 0, 0, 0);
    const int contained = plan.containment == ShellTreeContainment::namespaces
        ? enterCommandNamespaces(plan.user, plan.group)
        : (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno);
    if (contained != 0)
        reportFailedStart(plan.report, StartStage::containment, contained);
    const pid_t shell = cloneProcess(0);
    if (shell == 0)
        becomeShell(plan);
    if (shell < 0)
        reportFailedStart(plan.report, StartStage::shell, errno);
    launching::closeDescriptorsExcept(plan.outcome, plan.descriptorLimit);
    const ShellOutcome outcome = superviseShell(shell, plan.containment, plan.terminationGrace);
    if (::write(plan.outcome, &outcome, sizeof outcome) < 0) {
        // The parent then takes the supervisor's own end.
    }
    ::_exit(0);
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

QString containmentFailure(int error)
{
    return QStringLiteral("Could not contain the shell's processes: ") + systemErrorText(error);
}

std::variant<pid_t, QString> startShell(const ChildPlan &plan, UniqueFileDescriptor reportReading,
    UniqueFileDescriptor reportWriting, const QString &workingDirectory)
{
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = cloneProcess(plan.containment == ShellTreeContainment::namespaces ? commandNamespaces : 0);
    if (pid == 0)
        becomeSupervisor(plan);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        return plan.containment == ShellTreeContainment::namespaces ? containmentFailure(forkError)
                                                                    : startFailure(workingDirectory, forkError);
    }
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
    switch (failure.stage) {
    case StartStage::confinement:
        return confinementFailure(failure.error);
    case StartStage::containment:
        return containmentFailure(failure.error);
    case StartStage::limits:
        return QStringLiteral("Could not limit the shell's resources: ") + systemErrorText(failure.error);
    case StartStage::folder:
    case StartStage::shell:
        break;
    }
    return startFailure(workingDirectory, failure.error);
}

} // namespace quorell::LocalAgentShellHelper::detail
