#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <benchmark/benchmark.h>

// N tasks that wait on one gate and all end when it opens, as a burst of
// relay messages does: started in a TaskGroup, beside the same tasks started
// on their own (no group to keep). The ratio stays flat as N grows only while
// a group adds and removes a child in constant time.
namespace {

using namespace quorell;

auto waitingFor(SharedCompletion<void> gate)
{
    return [gate](CancellationToken token) -> QCoro::Task<void> { co_await gate.wait(token); };
}

void TaskGroup_floor(benchmark::State &state)
{
    const auto count = state.range(0);
    for (auto _ : state) {
        SharedCompletion<void> gate;
        for (int64_t i = 0; i < count; ++i)
            startTaskNow(waitingFor(gate));
        gate.finish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void TaskGroup_children(benchmark::State &state)
{
    const auto count = state.range(0);
    for (auto _ : state) {
        TaskGroup group;
        SharedCompletion<void> gate;
        for (int64_t i = 0; i < count; ++i)
            group.startNow(waitingFor(gate));
        gate.finish();
        if (group.runningCount() != 0)
            state.SkipWithError("children left running");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(TaskGroup_floor)
    ->Name("TaskGroup/floor")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(80'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TaskGroup_children)
    ->Name("TaskGroup/children")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(80'000)
    ->Unit(benchmark::kMillisecond);
