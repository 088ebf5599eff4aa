#include "localagent/shell/LocalAgentShellSupervisor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::LocalAgentShellHelper::detail {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

nanoseconds monotonicNow() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

timespec asTimespec(nanoseconds span) noexcept
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(span);
    return timespec{time_t(seconds.count()), long((span - seconds).count())};
}

// Waits for a child to end, a terminate signal or the timeout (none: no
// end); the signal taken, or -1.
int awaitSignal(const nanoseconds *timeout) noexcept
{
    sigset_t awaited;
    ::sigemptyset(&awaited);
    ::sigaddset(&awaited, SIGCHLD);
    ::sigaddset(&awaited, SIGTERM);
    timespec span{};
    if (timeout)
        span = asTimespec(*timeout);
    return ::sigtimedwait(&awaited, nullptr, timeout ? &span : nullptr);
}

class Supervision
{
public:
    Supervision(pid_t shell, ShellTreeContainment containment)
        : m_shell(shell)
        , m_containment(containment)
    {
    }

    // Reaps what has ended; false once no child is left.
    bool reapEnded() noexcept
    {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) != 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (info.si_pid == 0)
                return true;
            if (info.si_pid == m_shell) {
                m_outcome = ShellOutcome{info.si_code, info.si_status};
                m_shellEnded = true;
            }
        }
    }

    // Every process of the command but this one gets the kill signal, until
    // none is left.
    void endEveryProcess() noexcept
    {
        while (killChildren() && reapEnded()) {
            const nanoseconds pause = milliseconds(5);
            awaitSignal(&pause);
        }
        reapEnded();
    }

    bool shellEnded() const noexcept { return m_shellEnded; }
    ShellOutcome outcome() const noexcept { return m_outcome; }

private:
    // False when nothing more can be done to end the others.
    bool killChildren() noexcept
    {
        if (m_containment == ShellTreeContainment::namespaces) {
            // Only as the namespace's first process is "every process" the
            // command's own.
            if (::getpid() != 1)
                return false;
            ::kill(-1, SIGKILL);
            return true;
        }
        const int list = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
        if (list < 0) {
            // Without the kernel's list, the shell's group is what is known.
            ::kill(-m_shell, SIGKILL);
            return false;
        }
        char buffer[4096];
        pid_t child = 0;
        for (ssize_t count; (count = ::read(list, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR);) {
            for (ssize_t at = 0; at < count; ++at) {
                if (buffer[at] >= '0' && buffer[at] <= '9') {
                    child = child * 10 + (buffer[at] - '0');
                } else if (child > 0) {
                    ::kill(child, SIGKILL);
                    child = 0;
                }
            }
        }
        if (child > 0)
            ::kill(child, SIGKILL);
        ::close(list);
        return true;
    }

    pid_t m_shell;
    ShellTreeContainment m_containment;
    ShellOutcome m_outcome{};
    bool m_shellEnded{false};
};

} // namespace

ShellOutcome superviseShell(pid_t shell, ShellTreeContainment containment, milliseconds grace) noexcept
{
    Supervision supervision(shell, containment);
    bool ending = false;
    nanoseconds killAt{};
    while (supervision.reapEnded() && !supervision.shellEnded()) {
        if (!ending) {
            if (awaitSignal(nullptr) == SIGTERM) {
                ::kill(-shell, SIGTERM);
                ending = true;
                killAt = monotonicNow() + grace;
            }
            continue;
        }
        const nanoseconds left = killAt - monotonicNow();
        if (left <= nanoseconds::zero()) {
            supervision.endEveryProcess();
            continue;
        }
        awaitSignal(&left);
    }
    supervision.endEveryProcess();
    return supervision.outcome();
}

} // namespace quorell::LocalAgentShellHelper::detail
