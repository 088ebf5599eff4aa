#include "bench/RatioReporter.h"

#include "bench/Targets.h"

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
            timing = {run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), isMedian};
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    printRatios();
    printTargets();
}

void RatioReporter::printRatios() const
{
    std::printf("\nRatio to the floor of the same run:\n");
    for (const auto &[name, timing] : m_timingByName) {
        const auto floor = m_timingByName.find(floorOf(name));
        if (floor == m_timingByName.end() || floor->first == name || floor->second.seconds <= 0)
            continue;
        std::printf("  %-48s %6.2fx%s\n", name.c_str(), timing.seconds / floor->second.seconds,
            timing.isMedian ? " (medians)" : "");
    }
}

void RatioReporter::printTargets() const
{
    const std::vector<Target> &targets = registeredTargets();
    if (targets.empty())
        return;
    std::printf("\nTargets:\n");
    for (const Target &target : targets) {
        const auto subject = m_timingByName.find(target.subject);
        const auto reference = m_timingByName.find(target.reference);
        const bool isAbsolute = target.reference.empty();
        char wanted[160];
        if (isAbsolute)
            std::snprintf(wanted, sizeof wanted, "under %.2f ms", target.limit);
        else
            std::snprintf(wanted, sizeof wanted, "at most %.2fx %s", target.limit, target.reference.c_str());
        // A filtered run leaves some benchmarks out; their targets say so.
        if (subject == m_timingByName.end() || (!isAbsolute && reference == m_timingByName.end())) {
            std::printf("  %-40s %-12s %-44s not run\n", target.subject.c_str(), "", wanted);
            continue;
        }
        const double measured = isAbsolute ? subject->second.seconds * 1000
                                           : subject->second.seconds / reference->second.seconds;
        char shown[32];
        std::snprintf(shown, sizeof shown, isAbsolute ? "%.2f ms" : "%.2fx", measured);
        std::printf("  %-40s %-12s %-44s %s\n", target.subject.c_str(), shown, wanted,
            measured <= target.limit ? "met" : "missed");
    }
}

} // namespace quorell::bench
