#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace quorell::bench {

// Console output plus, at the end, each benchmark's time as a ratio to the
// floor of its group, both measured in the same run; with repetitions, the
// ratio of their medians. Names follow
// "<group>/floor[/args]" and "<group>/<subject>[/args]".
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Timing
    {
        double time = 0;
        bool isMedian = false;
    };
    std::map<std::string, Timing> m_timingByName;
};

} // namespace quorell::bench
