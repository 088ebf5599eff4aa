#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace quorell::bench {

// Console output plus, at the end, each benchmark's time as a ratio to the
// floor of its group, both measured in the same run; with repetitions, the
// ratio of their medians, and so for the counters a group compares
// (bench::ComparedCounters). Names follow
// "<group>/floor[/args]" and "<group>/<subject>[/args]". Then each registered
// target (Targets.h) beside what the run measured and "met" or "missed".
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Timing
    {
        // Seconds, whatever unit the benchmark prints in.
        double seconds = 0;
        bool isMedian = false;
        std::map<std::string, double> counters;
    };
    void printRatios() const;
    void printTargets() const;

    std::map<std::string, Timing> m_timingByName;
};

} // namespace quorell::bench
