#pragma once

#include "localagent/files/UniqueFileDescriptor.h"

#include <QtCore/QString>

#include <sys/types.h>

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
    int descriptorLimit;
    const char *directory;
    char *const *argv;
    char *const *envp;
    const ShellConfinement &confinement;
};

// Forks the child with every signal blocked, so that no handler of this
// process runs in it: a session of its own, default signal handling and an
// empty mask, the three streams, the working folder, the boundary, then
// zsh. The child's pid, or why it did not start, which the child tells
// over the report pipe (close-on-exec) before the exec.
std::variant<pid_t, QString> startShell(const ChildPlan &plan, UniqueFileDescriptor reportReading,
                                        UniqueFileDescriptor reportWriting, const QString &workingDirectory);

// "Could not start the shell in ...", with the system's error.
QString startFailure(const QString &workingDirectory, int error);
// "Could not confine the shell to its folders: ...".
QString confinementFailure(int error);

} // namespace quorell::LocalAgentShellHelper::detail
