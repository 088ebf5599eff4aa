#pragma once

#include <sched.h>
#include <sys/types.h>

// How the whole process tree of one command ends with it, whatever its
// processes do to leave their group or session. Every command runs under a
// supervising process of its own (LocalAgentShellSupervisor.h) that ends
// every process left when the shell ends, or when it is told to end.
namespace quorell::LocalAgentShellHelper {

enum class ShellTreeContainment {
    // The supervisor is the first process of a user, PID, IPC and mount
    // namespace of the command's own: its end ends every process in it,
    // none of them sees a SysV IPC object or a process from outside (/proc
    // is the namespace's), and the process limit counts the command's
    // processes alone.
    namespaces,
    // Where the kernel makes no user namespace for this process: the
    // supervisor is a child subreaper, so every orphan of the command
    // becomes its child, and it kills them all. The command shares this
    // user's SysV IPC objects and sees every process, and its process limit
    // counts all of this user's processes. Without Landlock's signal scope
    // (ABI 6) a command could kill its supervisor and leave its processes.
    subreaper,
};

// The namespaces a command's supervisor is made in.
inline constexpr unsigned long commandNamespaces = CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWIPC | CLONE_NEWNS;

// Asked once per process, by entering the namespaces in a child that ends
// at once; the first call logs which one is in force. Any thread.
ShellTreeContainment shellTreeContainment();

// Async-signal-safe, in a child just made in commandNamespaces: maps this
// process's user and group (the identities given) to themselves there,
// with setgroups denied, and mounts the PID namespace's own /proc, private
// to it. 0, or the errno of the step that failed.
int enterCommandNamespaces(uid_t user, gid_t group) noexcept;

// Async-signal-safe: a child made with clone and these namespace flags
// (none: a plain child), sharing nothing else, that goes on from this point
// as fork's child would without running the fork handlers of the libraries.
pid_t cloneProcess(unsigned long namespaces) noexcept;

} // namespace quorell::LocalAgentShellHelper
