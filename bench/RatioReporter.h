#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace quorell::bench {

// Console output plus, at the end, each benchmark's time as a ratio to the
// floor of its group, both measured in the same run. Names follow
// "<group>/floor[/args]" and "<group>/<subject>[/args]".
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> m_timeByName;
};

} // namespace quorell::bench
