/*
 * Records the time and counters of each benchmark while the console output goes on as usual, then
 * prints two closing tables from them. ReportRuns fills m_timingByName as results arrive, and
 * Finalize reads it once the runs are over. The first table divides by the group's floor, the
 * second checks the registered targets. Both look benchmarks up by full name, arguments included.
 */
#include "bench/RatioReporter.h"

#include "bench/Targets.h"

#include <cstdio>
#include <optional>

namespace quorell::bench {

namespace {
// "Group/subject/args" -> "Group/floor/args".
std::string floorOf(const std::string &name)
{
    // "Sidebar/fill/4000" has slashes at 7 and 12, which gives "Sidebar/floor/4000";
    // "Sidebar/fill" has no second slash and gives "Sidebar/floor". A name without a slash gives
    // an empty string, which finds no floor.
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
        // Drops the other aggregates, such as mean and standard deviation, which would otherwise
        // overwrite the entry under the same run name.
        if (run.run_type != Run::RT_Iteration && !isMedian)
            continue;
        Timing &timing = m_timingByName[run.run_name.str()];
        // A median replaces whatever is there, while a single run replaces only another single
        // run. With repetitions of 10, 12 and 14 ms the entry holds 14 until the median sets it to
        // 12.
        if (isMedian || !timing.isMedian) {
            // The multiplier is the number of units in a second, so 5 ms becomes 5 / 1000 = 0.005
            // s. The empty braces clear the counters of the run being replaced.
            timing = {run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), isMedian, {}};
            for (const auto &[counter, value] : run.counters)
                timing.counters[counter] = value.value;
        }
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
        // Skips benchmarks without a floor, the floor itself, and a floor time that cannot be
        // divided by.
        if (floor == m_timingByName.end() || floor->first == name || floor->second.seconds <= 0)
            continue;
        std::printf("  %-48s %6.2fx%s\n", name.c_str(), timing.seconds / floor->second.seconds,
            timing.isMedian ? " (medians)" : "");
        const std::string group = name.substr(0, name.find('/'));
        for (const auto &[counter, value] : timing.counters) {
            const auto floorValue = floor->second.counters.find(counter);
            // A counter needs a nonzero value on the floor as well, or there is no ratio to print.
            if (isComparedCounter(group, counter) && floorValue != floor->second.counters.end()
                && floorValue->second != 0) {
                std::printf("  %-48s %6.2fx\n", (name + " " + counter).c_str(), value / floorValue->second);
            }
        }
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
        // An empty reference means the limit is itself the bound: milliseconds for a time, a plain
        // number for a counter.
        const bool isAbsolute = target.reference.empty();
        const std::string name = target.counter.empty() ? target.subject : target.subject + " " + target.counter;
        // Unless the target names another counter for the reference, the same counter is read on
        // both sides.
        const std::string &referenceCounter =
            target.referenceCounter.empty() ? target.counter : target.referenceCounter;
        char wanted[160];
        if (isAbsolute)
            std::snprintf(wanted, sizeof wanted, target.counter.empty() ? "under %.2f ms" : "under %.2f", target.limit);
        else if (target.same)
            std::snprintf(wanted, sizeof wanted, "the same as %s", target.reference.c_str());
        else if (!target.referenceCounter.empty())
            std::snprintf(wanted, sizeof wanted, "at most %.2fx %s %s", target.limit,
                target.reference == target.subject ? "its" : target.reference.c_str(), referenceCounter.c_str());
        else
            std::snprintf(wanted, sizeof wanted, "at most %.2fx %s", target.limit, target.reference.c_str());
        // A filtered run leaves some benchmarks out, a failed one its
        // counters; their targets say so.
        const auto counterOf = [](const Timing &timing, const std::string &counter) {
            // An optional keeps a missing counter distinct from one that measured zero.
            const auto found = timing.counters.find(counter);
            return found == timing.counters.end() ? std::optional<double>() : found->second;
        };
        // Must come before the comparisons below, which dereference these iterators and optionals
        // unchecked. An absolute target has no reference to find, so only its subject and counter
        // are required.
        if (subject == m_timingByName.end() || (!isAbsolute && reference == m_timingByName.end())
            || (!target.counter.empty()
                && (!counterOf(subject->second, target.counter)
                    || (!isAbsolute && !counterOf(reference->second, referenceCounter))))) {
            std::printf("  %-40s %-12s %-44s not run\n", name.c_str(), "", wanted);
            continue;
        }
        char shown[48];
        bool met = false;
        if (target.same) {
            const double measured = *counterOf(subject->second, target.counter);
            const double wantedValue = *counterOf(reference->second, referenceCounter);
            std::snprintf(shown, sizeof shown, "%g / %g", measured, wantedValue);
            // Exact equality of the stored doubles decides, not the rounded digits shown.
            met = measured == wantedValue;
        } else if (isAbsolute && !target.counter.empty()) {
            const double measured = *counterOf(subject->second, target.counter);
            std::snprintf(shown, sizeof shown, "%.3g", measured);
            met = measured <= target.limit;
        } else {
            // Three cases remain: a ratio of counters, an absolute time, or a ratio of times.
            // 0.0065 s against a limit of 8 ms shows "6.50 ms"; 44 ms against a reference of 20 ms
            // shows "2.20x", which meets a limit of 2.3.
            const double measured = !target.counter.empty()
                ? *counterOf(subject->second, target.counter) / *counterOf(reference->second, referenceCounter)
                : isAbsolute ? subject->second.seconds * 1000
                             : subject->second.seconds / reference->second.seconds;
            // Absolute counters were handled above, so an absolute value here is a time in
            // milliseconds.
            std::snprintf(shown, sizeof shown, isAbsolute ? "%.2f ms" : "%.2fx", measured);
            // The limit is inclusive: a value equal to it counts as met.
            met = measured <= target.limit;
        }
        std::printf("  %-40s %-12s %-44s %s\n", name.c_str(), shown, wanted, met ? "met" : "missed");
    }
}

} // namespace quorell::bench
