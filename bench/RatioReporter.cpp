#include "bench/RatioReporter.h"

#include <cstdio>

namespace quorell::bench {

namespace {
// "Group/subject/args" -> "Group/floor/args".
std::string floorOf(const std::string &name)
{
    const auto first = name.find('/');
    if (first == std::string::npos)
        return {};
    const auto second = name.find('/', first + 1);
    return name.substr(0, first) + "/floor" + (second == std::string::npos ? "" : name.substr(second));
}
} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            m_timeByName[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nRatio to the floor of the same run:\n");
    for (const auto &[name, time] : m_timeByName) {
        const auto floor = m_timeByName.find(floorOf(name));
        if (floor == m_timeByName.end() || floor->first == name || floor->second <= 0)
            continue;
        std::printf("  %-48s %6.2fx\n", name.c_str(), time / floor->second);
    }
}

} // namespace quorell::bench
