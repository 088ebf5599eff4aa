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
        if (run.error_occurred)
            continue;
        // With repetitions the median stands for the benchmark; a single
        // repetition has no aggregates and its one run does.
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !isMedian)
            continue;
        Timing &timing = m_timingByName[run.run_name.str()];
        if (isMedian || !timing.isMedian)
            timing = {run.GetAdjustedRealTime(), isMedian};
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nRatio to the floor of the same run:\n");
    for (const auto &[name, timing] : m_timingByName) {
        const auto floor = m_timingByName.find(floorOf(name));
        if (floor == m_timingByName.end() || floor->first == name || floor->second.time <= 0)
            continue;
        std::printf("  %-48s %6.2fx%s\n", name.c_str(), timing.time / floor->second.time,
            timing.isMedian ? " (medians)" : "");
    }
}

} // namespace quorell::bench
