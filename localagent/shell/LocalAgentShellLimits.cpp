#include "localagent/shell/LocalAgentShellLimits.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace quorell::LocalAgentShellHelper {

namespace {

using Resource = decltype(RLIMIT_AS);

// The lower of the wanted limit and this process's own.
rlim_t withinOwn(Resource resource, rlim_t wanted)
{
    rlimit own{};
    if (::getrlimit(resource, &own) != 0)
        return wanted;
    return own.rlim_cur == RLIM_INFINITY ? wanted : std::min(wanted, own.rlim_cur);
}

int lower(Resource resource, rlim_t value) noexcept
{
    if (value == RLIM_INFINITY)
        return 0;
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0 ? 0 : errno;
}

} // namespace

ShellResourceLimits shellResourceLimits(std::chrono::milliseconds timeLimit, ShellTreeContainment containment)
{
    struct sysinfo memory{};
    const rlim_t physical = ::sysinfo(&memory) == 0 ? rlim_t(memory.totalram) * memory.mem_unit : 0;
    const auto processors = rlim_t(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    const auto seconds = rlim_t(std::chrono::ceil<std::chrono::seconds>(timeLimit).count());
    return ShellResourceLimits{
        .processes = containment == ShellTreeContainment::namespaces ? withinOwn(RLIMIT_NPROC, processLimit)
                                                                     : RLIM_INFINITY,
        .addressSpace = withinOwn(RLIMIT_AS, std::max(physical / 2, smallestAddressSpace)),
        .fileSize = withinOwn(RLIMIT_FSIZE, fileSizeLimit),
        .processorSeconds = withinOwn(RLIMIT_CPU, std::max<rlim_t>(seconds, 1) * processors),
    };
}

int applyShellResourceLimits(const ShellResourceLimits &limits) noexcept
{
    for (const auto &[resource, value] : {std::pair{RLIMIT_NPROC, limits.processes},
                                          std::pair{RLIMIT_AS, limits.addressSpace},
                                          std::pair{RLIMIT_FSIZE, limits.fileSize},
                                          std::pair{RLIMIT_CPU, limits.processorSeconds}}) {
        if (const int error = lower(resource, value))
            return error;
    }
    return 0;
}

} // namespace quorell::LocalAgentShellHelper
