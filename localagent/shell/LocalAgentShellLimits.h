#pragma once

#include "localagent/shell/LocalAgentShellTree.h"

#include <sys/resource.h>

#include <chrono>

// The resource limits of one command: generous for real builds (a parallel
// compile, a linker with a thread per core, a test run), small enough that a
// fork bomb or a runaway allocation cannot take the computer down.
namespace quorell::LocalAgentShellHelper {

// Processes and threads of the command at once.
inline constexpr rlim_t processLimit = 1024;
// The largest file a command may write.
inline constexpr rlim_t fileSizeLimit = rlim_t(16) << 30;
// The smallest address space a process of a command may have.
inline constexpr rlim_t smallestAddressSpace = rlim_t(4) << 30;

struct ShellResourceLimits
{
    // RLIM_INFINITY where a limit is left as it is.
    rlim_t processes{RLIM_INFINITY};
    rlim_t addressSpace{RLIM_INFINITY};
    rlim_t fileSize{RLIM_INFINITY};
    // Seconds of processor time of each process.
    rlim_t processorSeconds{RLIM_INFINITY};
};

// The limits of a command with this time limit: processLimit in its own
// namespaces; under a subreaper, where RLIMIT_NPROC counts every process
// and thread of this user, the session's included, processLimit more than
// this user has when the command starts; none for root, whom the kernel
// never holds to it; an address space
// of half the physical memory (at least smallestAddressSpace) for each
// process; fileSizeLimit; and as much processor time as every processor
// could give it within the time limit. Never above this process's own.
ShellResourceLimits shellResourceLimits(std::chrono::milliseconds timeLimit, ShellTreeContainment containment);

// Async-signal-safe, in the child: 0, or the errno of the limit that could
// not be set.
int applyShellResourceLimits(const ShellResourceLimits &limits) noexcept;

} // namespace quorell::LocalAgentShellHelper
