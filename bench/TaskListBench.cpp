#include "bench/TasksBenchPage.h"
#include "bench/Targets.h"
#include "ui/tasks/TaskListContent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <memory>

#include <benchmark/benchmark.h>

// The tasks list of a wyrle, and the Slack mentions it shows above its
// tasks: from nothing to the first rows painted, the widgets it holds, and a
// publish that renames one task.
namespace quorell {

namespace {

// A list made over a loaded page, shown 1400×900 offscreen and painted.
std::unique_ptr<TaskListContent> shownList(bench::TasksBenchPage &data)
{
    auto list = std::make_unique<TaskListContent>(data.page, data.clock);
    list->resize(1400, 900);
    list->show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return list;
}

void timeFirstRows(benchmark::State &state, bench::TasksBenchPage &data)
{
    for (auto _ : state) {
        std::unique_ptr<TaskListContent> list = shownList(data);
        state.PauseTiming();
        list.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Counted once the list has built what it builds after its first paint.
void countWidgets(benchmark::State &state, bench::TasksBenchPage &data)
{
    qsizetype widgets = 0;
    for (auto _ : state) {
        const std::unique_ptr<TaskListContent> list = shownList(data);
        bench::settle();
        widgets = list->findChildren<QWidget *>().size();
    }
    state.counters["widgets"] = double(widgets);
}

void TaskList_firstRows(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(int(state.range(0))));
    timeFirstRows(state, data);
}

void TaskList_widgets(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(int(state.range(0))));
    countWidgets(state, data);
}

// Ten tasks under that many Slack mentions.
void TaskListMentions_firstRows(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(10), bench::tasksBenchMentions(int(state.range(0))));
    timeFirstRows(state, data);
}

void TaskListMentions_widgets(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(10), bench::tasksBenchMentions(int(state.range(0))));
    countWidgets(state, data);
}

// The list shown, one task in the middle renamed at each publish.
void TaskList_publish(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(int(state.range(0))));
    const std::unique_ptr<TaskListContent> list = shownList(data);
    int64_t round = 0;
    for (auto _ : state) {
        data.served[data.served.size() / 2].title = QStringLiteral("Renamed %1").arg(++round);
        data.publish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(TaskList_firstRows)->Name("TaskList/firstRows")->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskList_widgets)
    ->Name("TaskList/widgets")
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TaskList_publish)->Name("TaskList/publish")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskListMentions_firstRows)
    ->Name("TaskListMentions/firstRows")
    ->Arg(100)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TaskListMentions_widgets)
    ->Name("TaskListMentions/widgets")
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const bench::Targets taskListTargets{
    bench::atMostTimes("TaskList/firstRows/10000", 1.5, "TaskList/firstRows/100"),
    bench::counterSameAs("TaskList/widgets/10000/iterations:1", "widgets", "TaskList/widgets/100/iterations:1"),
    bench::atMostTimes("TaskList/publish/4000", 2.3, "TaskList/publish/2000"),
    bench::atMostTimes("TaskListMentions/firstRows/10000", 1.5, "TaskListMentions/firstRows/100"),
    bench::counterSameAs("TaskListMentions/widgets/10000/iterations:1", "widgets",
        "TaskListMentions/widgets/100/iterations:1"),
};

} // namespace quorell
