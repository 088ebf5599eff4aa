/*
 * Stretches a deadline by the load per usable core, held between 1 and 4, then multiplies it by a
 * whole factor from the environment. The load is read at each call, the factor once per process.
 */
#include "tests/support/Deadlines.h"

#include <QtCore/QFile>
#include <QtCore/QtGlobal>

#include <sched.h>

#include <algorithm>

namespace quorell::test {

namespace {

constexpr double mostStretch = 4.0;

// The runnable threads per core the test may run on, over the last minute.
double loadPerCore()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return 1.0;
    bool read = false;
    const double threads = load.readLine().split(' ').value(0).toDouble(&read);
    cpu_set_t cores;
    const int count = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return read ? threads / std::max(count, 1) : 1.0;
}

} // namespace

std::chrono::milliseconds machineDeadline(std::chrono::milliseconds deadline)
{
    // Unset or not a number reads as 0, which becomes 1.
    static const int slowdown = std::max(1, qEnvironmentVariableIntValue("QUORELL_E2E_SLOWDOWN"));
    // A load of 12 on 8 cores gives 1.5: 5000 ms becomes 7500.
    const double stretch = std::clamp(loadPerCore(), 1.0, mostStretch);
    return std::chrono::milliseconds(qint64(double(deadline.count()) * stretch) * slowdown);
}

} // namespace quorell::test
