#pragma once

#include <QtCore/QtGlobal>

// Whether a command of the shell tool may be what listens at a loopback
// port. Nothing a command starts outlives it (LocalAgentShellTree.h), so
// only a command still running can hold a listener; its processes all
// descend from its supervisor, a child of this process, whether they run
// in the command's namespaces (orphans go to the supervisor, their first
// process) or under the supervisor as a subreaper.
namespace quorell::LocalAgentShellHelper {

// The name a supervisor gives itself (at most 15 bytes).
inline constexpr char supervisorName[] = "shellsupervisor";

// True when a TCP socket of this user listens at the port (the kernel's
// tables of this network namespace, IPv4 and IPv6) and belongs to a process
// descended from a supervisor of this process, or to none this process can
// find: an answer from there may be a command's bait. False when nothing
// listens there, or only sockets of other users or of processes that are
// no command's. Reads /proc; any thread.
bool commandMayListenAt(quint16 port);

} // namespace quorell::LocalAgentShellHelper
