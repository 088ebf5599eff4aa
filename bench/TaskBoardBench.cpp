#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "bench/BenchClient.h"
#include "bench/RunTask.h"
#include "bench/Targets.h"
#include "platform/accessibility/LogAnnouncer.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/TaskOpenRequests.h"
#include "ui/tasks/TaskBoardContent.h"
#include "viewmodels/tasks/TaskSortPreference.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

// A publish that changes one task of a wyrle's board: the list reloads with
// that task renamed and the board refills its four columns. The time should
// grow with the board, not with its square.
namespace quorell {

namespace {

const QString taskBoardBenchAccount = QStringLiteral("uid-bench");
const QString taskBoardBenchWyrle = QStringLiteral("w-bench");

// count tasks spread over the four columns, a quarter finished; two agents in the wyrle.
QList<TaskItem> taskBoardBenchTasks(int count)
{
    static const QStringList stages{QStringLiteral("backlog"), QStringLiteral("in_progress"),
                                    QStringLiteral("review"), QStringLiteral("review")};
    QList<TaskItem> tasks;
    tasks.reserve(count);
    const QDateTime created(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        TaskItem task;
        task.id = QStringLiteral("task-%1").arg(i);
        task.title = QStringLiteral("Task number %1").arg(i);
        task.wyrleId = taskBoardBenchWyrle;
        task.createdAt = created.addSecs(i);
        task.status = i % 4 == 3 ? QStringLiteral("done") : QStringLiteral("open");
        task.payload.stage = stages.at(i % 4);
        // Now and then a finished task an agent did, so the wyrle has a last-used agent.
        if (i % 40 == 3) {
            task.handoffAgentId = QStringLiteral("agent-%1").arg(i % 80 == 3 ? 1 : 2);
            task.payload.handedOffAt = created.addSecs(i).toString(Qt::ISODate);
        }
        tasks.append(std::move(task));
    }
    return tasks;
}

// The tasks page of one wyrle over a backend that answers at once with
// served, shown as the board with finished tasks visible.
struct TaskBoardBenchPage
{
    explicit TaskBoardBenchPage(int count) : served(taskBoardBenchTasks(count))
    {
        board.resize(1400, 900);
        board.show();
        exposed = QTest::qWaitForWindowExposed(&board);
        page.toggleDone();
        publish();
        // As the shown page does: the agents of the open tasks' wyrle, which each card's menu lists.
        bench::runTask(page.viewModel().loadLeadAgents(true));
        QCoreApplication::processEvents();
    }

    // Reloads the list and lets the board redraw what it changed.
    void publish()
    {
        bench::runTask(page.viewModel().reload());
        QCoreApplication::processEvents();
    }

    QList<TaskItem> served;
    bool exposed = false;
    bench::BackendInfo info{QUrl()};
    QTemporaryDir folder;
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    SystemClock clock;
    NotificationBus bus;
    TaskOpenRequests openRequests;
    TaskSortPreference sort{defaults};
    LogAnnouncer announcer;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(taskBoardBenchAccount); },
        .info = info,
        .clock = clock,
    }};
    TasksPageModel page{
        TasksPageModel::Inputs{
            .wyrles = [] { return QList<Wyrle>{}; },
            .wyrleId = taskBoardBenchWyrle,
            .onOpenThread = [](const Thread &) {},
            .newTaskRequested = {.get = [] { return false; }, .set = [](const bool &) {}},
        },
        TasksPageModel::Dependencies{
            .tasks =
                {
                    .loadTasks = [this](TasksViewModel::Scope, QString, CancellationToken)
                        -> QCoro::Task<QList<TaskItem>> {
                        // A copy named as one: GCC 12 moves a member out of a bare co_return.
                        co_return QList<TaskItem>(served);
                    },
                    .gatherTasks = {},
                    .createTask = {},
                    .updateTask = {},
                    .putPin = {},
                    .setDue = {},
                    .putReminder = {},
                    .deleteReminder = {},
                    .deletePin = {},
                    .reviewPins = {},
                    .now = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()); },
                    .calendar = [] { return TaskCalendar{}; },
                    .turnHandoff = [](QString, std::optional<QString>, CancellationToken)
                        -> QCoro::Task<std::optional<TaskHandoff>> { co_return std::nullopt; },
                    .liveHandoff = [](const QString &, const QString &) { return std::optional<TaskHandoff>(); },
                    .account = [] { return std::optional<QString>(taskBoardBenchAccount); },
                    .getThread = {},
                    .loadAgents = [](QString wyrleId, CancellationToken) -> QCoro::Task<QList<Role>> {
                        co_return QList<Role>{
                            Role{.id = QStringLiteral("agent-1"), .wyrleId = wyrleId, .name = QStringLiteral("Ada")},
                            Role{.id = QStringLiteral("agent-2"), .wyrleId = wyrleId, .name = QStringLiteral("Bo")}};
                    },
                    .createThread = {},
                    .startTurn = {},
                    .agentSendsBlocked = [] { return false; },
                    .sleep = {},
                },
            .slackMentions = [this](std::optional<QString> wyrleId) {
                return SlackMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                    .currentAccount = [] { return std::optional<QString>(taskBoardBenchAccount); },
                    .loader = [](std::optional<QString>, QString) -> QCoro::Task<SlackMentions> { co_return {}; },
                    .answerer = [](SlackMention, bool, QString) -> QCoro::Task<std::optional<QString>> {
                        co_return std::nullopt;
                    },
                    .announcer = announcer};
            },
            .taskMentions = [this](std::optional<QString> wyrleId) {
                return TaskMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                    .currentAccount = [] { return std::optional<QString>(taskBoardBenchAccount); },
                    .loader = [](std::optional<QString>, QString) -> QCoro::Task<TaskMentions> { co_return {}; },
                    .answerer = [](TaskMention, bool, QString) -> QCoro::Task<std::optional<QString>> {
                        co_return std::nullopt;
                    },
                    .announcer = announcer};
            },
            .bus = bus,
            .openRequests = openRequests,
            .sort = sort,
            .analytics = analytics,
            .announcer = announcer,
            .observeStreaming = [](QObject &, std::function<void()>) {},
            .addConnectionLink = [] { return std::optional<QString>(); },
            .handleDeepLink = [](const QString &, AnalyticsEntryPoint) {},
        }};
    TaskBoardContent board{page, clock};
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
    QList<TaskItem> served = taskBoardBenchTasks(int(state.range(0)));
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
        renameMiddleTask(bench.served, ++round);
        bench.publish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(TaskBoard_floor)->Name("TaskBoard/floor")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TaskBoard_publish)->Name("TaskBoard/publish")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);

const bench::Targets taskBoardTargets{
    bench::atMostTimes("TaskBoard/publish/4000", 2.3, "TaskBoard/publish/2000"),
};

} // namespace quorell
