#include "bench/TasksBenchPage.h"
#include "bench/Targets.h"
#include "ui/tasks/TaskBoardContent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

#include <benchmark/benchmark.h>

// The board of a wyrle's tasks: a publish that changes one task (the list
// reloads with that task renamed and the board refills its four columns),
// whose time should grow with the board, not with its square; the board
// from nothing to its first cards painted; and the widgets it holds.
namespace quorell {

namespace {

// The board over the page, 1400×900, shown offscreen.
struct TaskBoardBenchPage
{
    explicit TaskBoardBenchPage(int count)
        : data(bench::tasksBenchTasks(count))
    {
        board.resize(1400, 900);
        board.show();
        exposed = QTest::qWaitForWindowExposed(&board);
        QCoreApplication::processEvents();
    }

    void publish() { data.publish(); }

    bench::TasksBenchPage data;
    TaskBoardContent board{data.page, data.clock};
    bool exposed = false;
};

// Renames the task in the middle of the board, a different title each time.
void renameMiddleTask(QList<TaskItem> &tasks, int64_t round)
{
    tasks[tasks.size() / 2].title = QStringLiteral("Renamed %1").arg(round);
}

// The same change on a bare copy of the list, each task's id hashed once:
// what any publish of the list costs at the least.
void TaskBoard_floor(benchmark::State &state)
{
    QList<TaskItem> served = bench::tasksBenchTasks(int(state.range(0)));
    int64_t round = 0;
    for (auto _ : state) {
        renameMiddleTask(served, ++round);
        const QList<TaskItem> copy(served.cbegin(), served.cend());
        QHash<QString, const TaskItem *> byId;
        byId.reserve(copy.size());
        for (const TaskItem &task : copy)
            byId.insert(task.id, &task);
        benchmark::DoNotOptimize(byId.size());
    }
}

void TaskBoard_publish(benchmark::State &state)
{
    TaskBoardBenchPage bench(int(state.range(0)));
    if (!bench.exposed)
        state.SkipWithError("the board was never shown");
    int64_t round = 0;
    for (auto _ : state) {
        renameMiddleTask(bench.data.served, ++round);
        bench.publish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A board made over a loaded page, shown and painted.
std::unique_ptr<TaskBoardContent> shownBoard(bench::TasksBenchPage &data)
{
    auto board = std::make_unique<TaskBoardContent>(data.page, data.clock);
    board->resize(1400, 900);
    board->show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return board;
}

void TaskBoard_firstCards(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(int(state.range(0))));
    for (auto _ : state) {
        std::unique_ptr<TaskBoardContent> board = shownBoard(data);
        state.PauseTiming();
        board.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The widgets the board holds for that many tasks: the same for a small
// wyrle and a large one.
void TaskBoard_widgets(benchmark::State &state)
{
    bench::TasksBenchPage data(bench::tasksBenchTasks(int(state.range(0))));
    qsizetype widgets = 0;
    for (auto _ : state) {
        const std::unique_ptr<TaskBoardContent> board = shownBoard(data);
        // Once it has built what it builds after its first paint.
        bench::settle();
        widgets = board->findChildren<QWidget *>().size();
    }
    state.counters["widgets"] = double(widgets);
}

} // namespace

BENCHMARK(TaskBoard_floor)->Name("TaskBoard/floor")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskBoard_publish)->Name("TaskBoard/publish")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskBoard_firstCards)->Name("TaskBoard/firstCards")->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskBoard_widgets)
    ->Name("TaskBoard/widgets")
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const bench::Targets taskBoardTargets{
    bench::atMostTimes("TaskBoard/publish/4000", 2.3, "TaskBoard/publish/2000"),
    bench::atMostTimes("TaskBoard/firstCards/10000", 1.5, "TaskBoard/firstCards/100"),
    bench::counterSameAs("TaskBoard/widgets/10000/iterations:1", "widgets", "TaskBoard/widgets/100/iterations:1"),
};

} // namespace quorell
