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
void wholeApp(benchmark::State &state, bench::WholeAppScenario scenario, const std::string &shot)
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
            figures = bench::runWholeApp(scenario, QStringLiteral("1440x900"),
                shots + QStringLiteral("/whole-app-%1.png").arg(QString::fromStdString(shot)));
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
    if (scenario.threadsOpened > 0) {
        state.counters["rss_rested_MiB"] = figures.residentRestedMiB;
        state.counters["rss_opened_MiB"] = figures.residentOpenedMiB;
        state.counters["rss_closed_MiB"] = figures.residentClosedMiB;
        state.counters["heap_rested_MiB"] = figures.heapRestedMiB;
        state.counters["heap_opened_MiB"] = figures.heapOpenedMiB;
        state.counters["heap_closed_MiB"] = figures.heapClosedMiB;
        state.counters["event_requests"] = figures.eventRequests;
        state.counters["event_KiB"] = figures.eventBytes / 1024;
        // How many times the whole log came, when one reply brought it.
        state.counters["event_logs_read"] =
            figures.largestEventReplyBytes > 0 ? figures.eventBytes / figures.largestEventReplyBytes : 0;
    }
    if (scenario.answerBytes > 0) {
        state.counters["answer_early_cpu_us"] = figures.answerEarlyCpuUs;
        state.counters["answer_late_cpu_us"] = figures.answerLateCpuUs;
        state.counters["answer_stream_stall_ms"] = figures.answerStreamStallMs;
        state.counters["answer_completion_stall_ms"] = figures.answerCompletionStallMs;
        state.counters["answer_widgets"] = figures.answerWindowWidgets;
        state.counters["answer_rss_MiB"] = figures.answerResidentMiB;
    }
    if (scenario.pagesBack) {
        state.counters["paging_opened_widgets"] = figures.pagingOpenedWidgets;
        state.counters["paging_opened_rss_MiB"] = figures.pagingOpenedResidentMiB;
        state.counters["paging_opened_heap_used_MiB"] = figures.pagingOpenedHeapInUseMiB;
        state.counters["paging_opened_heap_free_MiB"] = figures.pagingOpenedHeapFreeMiB;
        state.counters["paged_widgets"] = figures.pagedWidgets;
        state.counters["paged_rss_MiB"] = figures.pagedResidentMiB;
        state.counters["paged_heap_used_MiB"] = figures.pagedHeapInUseMiB;
        state.counters["paged_heap_free_MiB"] = figures.pagedHeapFreeMiB;
        state.counters["pages"] = double(figures.pageMs.size());
        state.counters["paging_stall_ms"] = figures.pagingStallMs;
        // A page is 20 messages, the first too: the mean time of the pages
        // pressed with 100 to 199 messages loaded, and with 1,900 to 1,999.
        const auto pagesAt = [&figures](int loaded) {
            double sum = 0;
            int count = 0;
            for (qsizetype index = 0; index < figures.pageMs.size(); ++index) {
                const qsizetype before = 20 * (index + 1);
                if (before >= loaded && before < loaded + 100) {
                    sum += figures.pageMs.at(index);
                    ++count;
                }
            }
            return count > 0 ? sum / count : 0.0;
        };
        state.counters["page_ms_at_100"] = pagesAt(100);
        state.counters["page_ms_at_2000"] = pagesAt(1900);
    }
    if (!figures.settled)
        state.SetLabel("never settled");
}

void registerWholeApp(const std::string &name, bench::WholeAppScenario scenario)
{
    benchmark::RegisterBenchmark(("WholeApp/" + name).c_str(), wholeApp, scenario, name)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The demo is the floor the others are measured against in the same run.
// The roads: 200 threads of 30 messages opened one after another and closed
// again, a thread of 10,000 messages opened beside one of 100, a 200 KiB
// answer streamed into a thread beside a 25 KiB one, and a thread of 10,000
// messages paged back to its start beside one of 100.
const bool wholeAppRegistered = [] {
    registerWholeApp("floor", {});
    for (const int threads : {100, 5000, 10000})
        registerWholeApp(std::to_string(threads), {.generatedThreads = threads});
    registerWholeApp("open-close-200", {.generatedThreads = 200, .messagesEach = 30, .threadsOpened = 200});
    for (const int messages : {100, 10000})
        registerWholeApp("thread-" + std::to_string(messages),
            {.generatedThreads = 1, .messagesEach = messages, .threadsOpened = 1});
    for (const int kib : {25, 200})
        registerWholeApp("answer-" + std::to_string(kib) + "k", {.answerBytes = kib * 1024});
    for (const int messages : {100, 10000})
        registerWholeApp("paged-" + std::to_string(messages),
            {.generatedThreads = 1, .messagesEach = messages, .pagesBack = true});
    return true;
}();

// Run names as printed: one iteration, timed by hand.
std::string runName(const std::string &name)
{
    return "WholeApp/" + name + "/iterations:1/manual_time";
}

const bench::ComparedCounters wholeAppCounters{"WholeApp",
    {"overview_ms", "window_widgets", "overview_widgets", "rss_MiB", "heap_used_MiB", "heap_free_MiB", "idle_cpu_pct"}};

const bench::Targets wholeAppTargets{
    bench::counterAtMostTimes(runName("5000"), "rss_MiB", 1.6, runName("floor")),
    bench::counterAtMostTimes(runName("10000"), "overview_ms", 1.5, runName("floor")),
    bench::counterSameAs(runName("10000"), "overview_widgets", runName("100")),
    // What 200 threads held goes back once they are closed, and the app
    // idles with a thread on screen.
    bench::counterAtMostTimesOf(runName("open-close-200"), "rss_closed_MiB", 1.1, runName("open-close-200"),
        "rss_rested_MiB"),
    bench::counterUnder(runName("open-close-200"), "idle_cpu_pct", 0.1),
    // A long thread's event log is read once, costs what a short one's does,
    // and goes back once the thread is closed.
    bench::counterUnder(runName("thread-10000"), "event_logs_read", 1.05),
    bench::counterAtMostTimes(runName("thread-10000"), "rss_opened_MiB", 1.3, runName("thread-100")),
    bench::counterAtMostTimesOf(runName("thread-10000"), "rss_closed_MiB", 1.1, runName("thread-10000"),
        "rss_rested_MiB"),
    // A long answer's pieces cost as much at its end as at its start, its
    // end blocks the event loop for no longer than a frame or three, and what
    // it leaves does not grow with it.
    bench::counterAtMostTimesOf(runName("answer-200k"), "answer_late_cpu_us", 1.5, runName("answer-200k"),
        "answer_early_cpu_us"),
    bench::counterUnder(runName("answer-200k"), "answer_completion_stall_ms", 50),
    bench::counterAtMostTimes(runName("answer-200k"), "answer_widgets", 1.5, runName("answer-25k")),
    bench::counterAtMostTimes(runName("answer-200k"), "answer_rss_MiB", 1.5, runName("answer-25k")),
    // A long thread costs what a short one does, opened and paged back to
    // its start, and an older page takes as long deep in it as near its end.
    bench::counterAtMostTimes(runName("paged-10000"), "paging_opened_widgets", 1.3, runName("paged-100")),
    bench::counterAtMostTimes(runName("paged-10000"), "paging_opened_rss_MiB", 1.3, runName("paged-100")),
    bench::counterAtMostTimes(runName("paged-10000"), "paged_widgets", 1.3, runName("paged-100")),
    bench::counterAtMostTimes(runName("paged-10000"), "paged_rss_MiB", 1.3, runName("paged-100")),
    bench::counterAtMostTimesOf(runName("paged-10000"), "page_ms_at_2000", 1.3, runName("paged-10000"),
        "page_ms_at_100"),
    bench::counterUnder(runName("paged-10000"), "paging_stall_ms", 50),
};

} // namespace
