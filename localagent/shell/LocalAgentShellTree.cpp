#include "localagent/shell/LocalAgentShellTree.h"

#include "localagent/files/SystemErrorText.h"
#include "localagent/shell/LocalAgentShellBoundary.h"
#include "platform/logging/LoggingCategory.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorell::LocalAgentShellHelper {

namespace {

QUORELL_LOGGING_CATEGORY(lcShellTree, "localagent.shell")

// Writes the whole text to the file; 0 or the errno.
int writeFile(const char *path, const char *text, size_t size) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const ssize_t written = ::write(fd, text, size);
    const int error = written == ssize_t(size) ? 0 : (written < 0 ? errno : EIO);
    ::close(fd);
    return error;
}

// "id id 1\n" into the buffer, without the library's formatting; its size.
size_t identityMapping(unsigned long id, char (&buffer)[48]) noexcept
{
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = char('0' + id % 10);
        id /= 10;
    } while (id != 0);
    size_t at = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (size_t index = count; index > 0; --index)
            buffer[at++] = digits[index - 1];
        buffer[at++] = ' ';
    }
    buffer[at++] = '1';
    buffer[at++] = '\n';
    return at;
}

// 0 when a child can make the command's namespaces and map itself in
// them, else the errno of the step that failed.
int namespacesError()
{
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    const pid_t pid = cloneProcess(commandNamespaces);
    if (pid == 0)
        ::_exit(enterCommandNamespaces(user, group) & 0xff);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return cloneError;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    if (!WIFEXITED(status))
        return ECHILD;
    return WEXITSTATUS(status);
}

} // namespace

pid_t cloneProcess(unsigned long namespaces) noexcept
{
    return pid_t(::syscall(SYS_clone, namespaces | SIGCHLD, nullptr, nullptr, nullptr, 0));
}

int enterCommandNamespaces(uid_t user, gid_t group) noexcept
{
    char mapping[48];
    if (const int error = writeFile("/proc/self/setgroups", "deny", 4))
        return error;
    if (const int error = writeFile("/proc/self/uid_map", mapping, identityMapping(user, mapping)))
        return error;
    if (const int error = writeFile("/proc/self/gid_map", mapping, identityMapping(group, mapping)))
        return error;
    // Nothing mounted here reaches the system's mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return errno;
    return 0;
}

ShellTreeContainment shellTreeContainment()
{
    static const ShellTreeContainment containment = [] {
        const int error = namespacesError();
        if (error == 0) {
            qCInfo(lcShellTree) << "Commands run in user, PID and IPC namespaces of their own: nothing of a command "
                                   "outlives it, and it sees no SysV IPC object from outside";
            return ShellTreeContainment::namespaces;
        }
        // Only Landlock's signal scope keeps a command from killing its
        // supervisor, whose children would then go to init.
        const bool supervisorSignalled = shellBoundaryStatus().landlockABI < 6;
        qCWarning(lcShellTree).noquote()
            << "No user namespaces for commands:" << systemErrorText(error)
            << "- a child subreaper ends every process of a command with it; commands share this user's SysV IPC "
               "objects, and their process limit counts the whole session's"
            << (supervisorSignalled ? "; without Landlock ABI 6 a command can kill its supervisor and leave processes"
                                    : "");
        return ShellTreeContainment::subreaper;
    }();
    return containment;
}

} // namespace quorell::LocalAgentShellHelper
