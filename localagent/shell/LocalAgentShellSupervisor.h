#pragma once

#include "localagent/shell/LocalAgentShellTree.h"

#include <sys/types.h>

#include <chrono>

// The supervising process of one command, between the app and the shell;
// private to this folder. Async-signal-safe: it runs in a child of this
// multi-threaded process and never execs.
namespace quorell::LocalAgentShellHelper::detail {

// How the shell ended, as waitid tells it: CLD_EXITED and the exit status,
// or CLD_KILLED (CLD_DUMPED) and the signal.
struct ShellOutcome
{
    int code{0};
    int status{-1};
};

// With every signal blocked and the shell its child (leading a process group
// of its own): waits for the shell to end, reaping every orphan handed to
// it meanwhile; a terminate signal is passed on to the shell's group, and
// when the shell still runs after grace every process of the command gets
// the kill signal. Once the shell has ended, whatever of the command is
// left is killed and reaped before it returns: in namespaces of its own
// (the supervisor is their first process) every other process in them, as
// a subreaper each child it has until none is left.
ShellOutcome superviseShell(pid_t shell, ShellTreeContainment containment, std::chrono::milliseconds grace) noexcept;

} // namespace quorell::LocalAgentShellHelper::detail
