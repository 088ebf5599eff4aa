#include "bench/Targets.h"
#include "bench/WholeAppRun.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <exception>
#include <string>

namespace {

using namespace quorell;

// The whole app, signed in, at the demo and with generated threads in its
// first wyrle. The time is from the app's start to the sidebar's first
// thread rows; the counters say the rest (WholeAppFigures). Each iteration
// starts the app afresh and waits for an idle minute, so one is enough.
void wholeApp(benchmark::State &state, int generatedThreads)
{
    // The run writes a demo session into the keyring: only a throwaway one.
    if (!qEnvironmentVariableIsSet("QUORELL_BENCH_PRIVATE_SESSION")) {
        state.SkipWithError("needs a session of its own: run it through bench/whole-app-session.sh");
        return;
    }
    const QString shots = qEnvironmentVariable("QUORELL_BENCH_SHOTS", QDir::currentPath());
    bench::WholeAppFigures figures;
    for (auto _ : state) {
        try {
            figures = bench::runWholeApp(generatedThreads, QStringLiteral("1440x900"),
                shots + QStringLiteral("/whole-app-%1.png").arg(generatedThreads));
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(figures.toFirstRowsMs / 1000);
    }
    state.counters["overview_ms"] = figures.toOverviewRowsMs;
    state.counters["window_widgets"] = figures.windowWidgets;
    state.counters["overview_widgets"] = figures.overviewWidgets;
    state.counters["rss_MiB"] = figures.residentMiB;
    state.counters["heap_used_MiB"] = figures.heapInUseMiB;
    state.counters["heap_free_MiB"] = figures.heapFreeMiB;
    state.counters["idle_cpu_pct"] = figures.idleCpuPercent;
    if (!figures.settled)
        state.SetLabel("never settled");
}

void registerWholeApp(const std::string &name, int generatedThreads)
{
    benchmark::RegisterBenchmark(name.c_str(), wholeApp, generatedThreads)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The demo is the floor the others are measured against in the same run.
const bool wholeAppRegistered = [] {
    registerWholeApp("WholeApp/floor", 0);
    for (const int threads : {100, 5000, 10000})
        registerWholeApp("WholeApp/" + std::to_string(threads), threads);
    return true;
}();

// Run names as printed: one iteration, timed by hand.
std::string runName(const char *threads)
{
    return std::string("WholeApp/") + threads + "/iterations:1/manual_time";
}

const bench::ComparedCounters wholeAppCounters{
    "WholeApp", {"overview_ms", "window_widgets", "overview_widgets", "rss_MiB", "heap_used_MiB", "heap_free_MiB",
                    "idle_cpu_pct"}};

const bench::Targets wholeAppTargets{
    bench::counterAtMostTimes(runName("5000"), "rss_MiB", 1.6, runName("floor")),
    bench::counterAtMostTimes(runName("10000"), "overview_ms", 1.5, runName("floor")),
    bench::counterSameAs(runName("10000"), "overview_widgets", runName("100")),
};

} // namespace
