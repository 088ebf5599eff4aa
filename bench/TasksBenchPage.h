#pragma once

#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "bench/BenchClient.h"
#include "bench/RunTask.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/TaskOpenRequests.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "services/slack/SlackMentionsStore.h"
#include "viewmodels/tasks/TaskSortPreference.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

// The tasks page of one wyrle over a backend that answers at once, for the
// benchmarks of its list and its board.
namespace quorell::bench {

inline const QString tasksBenchAccount = QStringLiteral("uid-bench");
inline const QString tasksBenchWyrle = QStringLiteral("w-bench");

// count tasks spread over the four columns, a quarter finished; two agents in the wyrle.
QList<TaskItem> tasksBenchTasks(int count);

// Runs what the event loop holds, the layouts it posts and what they post,
// until a view has done what it does after its first paint.
void settle();

// count Slack mentions in the wyrle, a line of text each.
QList<SlackMention> tasksBenchMentions(int count);

// The page of one wyrle whose backend serves these tasks and Slack mentions,
// finished tasks shown, its lists loaded. A view made over it fills from them.
struct TasksBenchPage
{
    explicit TasksBenchPage(QList<TaskItem> tasks, QList<SlackMention> mentions = {});

    // Reloads the list and lets the views over it redraw what changed.
    void publish();

    QList<TaskItem> served;
    QList<SlackMention> servedMentions;
    BackendInfo info{QUrl()};
    QTemporaryDir folder;
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    SystemClock clock;
    NotificationBus bus;
    TaskOpenRequests openRequests;
    TaskSortPreference sort{defaults};
    ScreenReaderAnnouncer announcer;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(tasksBenchAccount); },
        .info = info,
        .clock = clock,
    }};
    TasksPageModel page{TasksPageModel::Inputs{
                            .wyrles = [] { return QList<Wyrle>{}; },
                            .wyrleId = tasksBenchWyrle,
                            .onOpenThread = [](const Thread &) {},
                            .newTaskRequested = {.get = [] { return false; }, .set = [](const bool &) {}},
                        },
        TasksPageModel::Dependencies{
            .tasks =
                {
                    .loadTasks = [this](TasksViewModel::Scope, QString,
                                     CancellationToken) -> QCoro::Task<QList<TaskItem>> {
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
                    .accountId = tasksBenchAccount,
                    .getThread = {},
                    .loadAgents = [](QString wyrleId, CancellationToken) -> QCoro::Task<QList<Role>> {
                        co_return QList<Role>{Role{.id = QStringLiteral("agent-1"),
                                                  .wyrleId = wyrleId,
                                                  .name = QStringLiteral("Ada")},
                            Role{.id = QStringLiteral("agent-2"), .wyrleId = wyrleId, .name = QStringLiteral("Bo")}};
                    },
                    .createThread = {},
                    .startTurn = {},
                    .agentSendsBlocked = [] { return false; },
                    .sleep = {},
                },
            .slackMentions =
                [this](std::optional<QString> wyrleId) {
                    return SlackMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                        .accountId = tasksBenchAccount,
                        .loader = [this](std::optional<QString>, QString) -> QCoro::Task<SlackMentions> {
                            co_return SlackMentions{.mentions = servedMentions, .complete = true};
                        },
                        .answerer = [](SlackMention, bool, QString) -> QCoro::Task<std::optional<QString>> {
                            co_return std::nullopt;
                        },
                        .announcer = announcer};
                },
            .taskMentions =
                [this](std::optional<QString> wyrleId) {
                    return TaskMentionsStore::Dependencies{.wyrleId = std::move(wyrleId),
                        .accountId = tasksBenchAccount,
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
};

} // namespace quorell::bench
