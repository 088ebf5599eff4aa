#pragma once

#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/shell/LocalAgentShellLimits.h"
#include "localagent/shell/LocalAgentShellTree.h"

#include <QtCore/QString>

#include <sys/types.h>

#include <chrono>
#include <variant>

// Starting zsh in a child that is set up between fork and exec; private to
// this folder.
namespace quorell::LocalAgentShellHelper {
class ShellConfinement;
}

namespace quorell::LocalAgentShellHelper::detail {

// What the child needs, all made before the fork: after it, the child may
// only make async-signal-safe calls.
struct ChildPlan
{
    int input;
    int output;
    int error;
    // The writing end of the pipe that tells the parent why the start failed.
    int report;
    // The writing end of the pipe on which the supervisor tells how the
    // shell ended (a ShellOutcome).
    int outcome;
    int descriptorLimit;
    ShellTreeContainment containment;
    // This process's user and group, mapped to themselves in the namespaces.
    uid_t user;
    gid_t group;
    ShellResourceLimits limits;
    // How long the shell has after the terminate signal.
    std::chrono::milliseconds terminationGrace;
    const char *directory;
    char *const *argv;
    char *const *envp;
    const ShellConfinement &confinement;
};

// Starts the supervisor with every signal blocked, so that no handler of
// this process runs in it: in the command's namespaces or as a child
// subreaper, a session of its own, default signal handling; it starts the
// shell as its child (a process group of its own, the three streams, the
// working folder, the resource limits, the boundary, an empty mask, then
// zsh), supervises it (LocalAgentShellSupervisor.h), writes its outcome and
// ends. The supervisor's pid, or why the shell did not start, which the
// supervisor or the shell tells over the report pipe (close-on-exec)
// before the exec.
std::variant<pid_t, QString> startShell(const ChildPlan &plan, UniqueFileDescriptor reportReading,
    UniqueFileDescriptor reportWriting, const QString &workingDirectory);

// "Could not start the shell in ...", with the system's error.
QString startFailure(const QString &workingDirectory, int error);
// "Could not confine the shell to its folders: ...".
QString confinementFailure(int error);
// "Could not contain the shell's processes: ...".
QString containmentFailure(int error);

} // namespace quorell::LocalAgentShellHelper::detail
