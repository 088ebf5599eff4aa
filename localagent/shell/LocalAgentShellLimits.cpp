/*
 * Works out the limits of one command and, in a separate step, sets them on the process that calls
 * for it. The first step reads /proc, allocates and asks the system for memory and processors, so
 * it has to be done before the fork; its plain struct of numbers is all that the second step needs
 * in the child, where only system calls are made.
 */
#include "localagent/shell/LocalAgentShellLimits.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>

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
    // The soft limit is never above the hard one, so lower() can set the result as both without
    // asking for a raise.
    return own.rlim_cur == RLIM_INFINITY ? wanted : std::min(wanted, own.rlim_cur);
}

// The processes and threads of this user now: what RLIMIT_NPROC counts
// outside a user namespace of the command's own.
rlim_t userTasks()
{
    const QByteArray ownUser = QByteArray::number(::getuid());
    rlim_t tasks = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        // A process that ended since the listing fails to open and counts nothing.
        if (!entry.front().isDigit() || !status.open(QIODevice::ReadOnly))
            continue;
        bool ours = false;
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The first number is the real uid, and the kernel writes this line before "Threads:",
            // so ours is settled when the threads are added.
            if (fields.size() > 1 && fields[0] == "Uid:")
                ours = fields[1] == ownUser;
            else if (ours && fields.size() > 1 && fields[0] == "Threads:")
                tasks += fields[1].toULongLong();
        }
    }
    return tasks;
}

int lower(Resource resource, rlim_t value) noexcept
{
    if (value == RLIM_INFINITY)
        return 0;
    // Soft and hard alike, so that an unprivileged command cannot raise its limit again.
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0 ? 0 : errno;
}

} // namespace

ShellResourceLimits shellResourceLimits(std::chrono::milliseconds timeLimit, ShellTreeContainment containment)
{
    struct sysinfo memory = {};
    // 0 when sysinfo fails, which leaves smallestAddressSpace to decide below.
    const rlim_t physical = ::sysinfo(&memory) == 0 ? rlim_t(memory.totalram) * memory.mem_unit : 0;
    const auto processors = rlim_t(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    // Rounded up: 1500 ms gives 2 seconds, on 8 processors 16 of processor time.
    const auto seconds = rlim_t(std::chrono::ceil<std::chrono::seconds>(timeLimit).count());
    // uid 0 is never held to the process limit.
    const rlim_t processes = ::getuid() == 0              ? RLIM_INFINITY
        : containment == ShellTreeContainment::namespaces ? processLimit
                                                          : userTasks() + processLimit;
    return ShellResourceLimits{
        .processes = withinOwn(RLIMIT_NPROC, processes),
        .addressSpace = withinOwn(RLIMIT_AS, std::max(physical / 2, smallestAddressSpace)),
        .fileSize = withinOwn(RLIMIT_FSIZE, fileSizeLimit),
        .processorSeconds = withinOwn(RLIMIT_CPU, std::max<rlim_t>(seconds, 1) * processors),
    };
}

int applyShellResourceLimits(const ShellResourceLimits &limits) noexcept
{
    for (const auto &[resource, value] :
        {std::pair{RLIMIT_NPROC, limits.processes}, std::pair{RLIMIT_AS, limits.addressSpace},
            std::pair{RLIMIT_FSIZE, limits.fileSize}, std::pair{RLIMIT_CPU, limits.processorSeconds}}) {
        // Stops at the first failure; limits already lowered stay so.
        if (const int error = lower(resource, value))
            return error;
    }
    return 0;
}

} // namespace quorell::LocalAgentShellHelper
