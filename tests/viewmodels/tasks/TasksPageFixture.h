/*
 * Wires a real TasksPageModel to queues, fakes and plain fields, so a test decides when each load,
 * gather or reminder call is answered and in what order. A test sets the fields it needs, calls
 * makePage, then usually showLoaded, which carries the page through its first load; TearDown hides
 * the page and fails whatever still waits. The closures handed to the page capture the fixture and
 * read its fields when called, so a field changed after makePage is seen at the page's next read.
 */
#pragma once

#include "base/notify/NotificationBus.h"
#include "services/appstate/TaskOpenRequests.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/tasks/TasksFixture.h"
#include "viewmodels/tasks/TaskSortPreference.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

struct TasksPageOptions
{
    std::optional<QString> wyrleId = QStringLiteral("w1");
    // When set, the selection is kept in the fixture's heldSelection through a binding; otherwise
    // the page is given no binding.
    bool holdsSelection = false;
};

// A tasks page over deferred backend calls the test answers: the list, the
// gather, both mention loads, the agents and the reminders. The host's
// new-task request and held selection are plain fields. makePage builds
// the page (a wyrle "w1" unless told, or "On me").
class TasksPageFixture : public ::testing::Test
{
protected:
    void makePage(TasksPageOptions options = {})
    {
        // The getters read the fixture's fields afresh instead of taking copies, so
        // newTaskRequested can be raised after the page is built. The page lowers it again through
        // the setter.
        TasksPageModel::Inputs inputs{
            .wyrles = [this] { return wyrles; },
            .wyrleId = options.wyrleId,
            .onOpenThread = [this](const Thread &thread) { openedThreads.append(thread.id); },
            .newTaskRequested = {.get = [this] { return newTaskRequested; },
                .set = [this](const bool &raised) { newTaskRequested = raised; }},
        };
        if (options.holdsSelection)
            inputs.heldSelectedTaskId = Binding<std::optional<QString>>{.get = [this] { return heldSelection; },
                .set = [this](const std::optional<QString> &id) { heldSelection = id; }};
        // Each call builds a new set of dependencies, but the queues, bus and stored sort behind
        // them stay those of the fixture.
        page = std::make_unique<TasksPageModel>(std::move(inputs), dependencies());
    }

    TasksPageModel::Dependencies dependencies()
    {
        TasksViewModel::Dependencies tasks{
            .loadTasks =
                [this](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    // The key joins scope and account: a page for wyrle "w1" records "w1 u1", and
                    // the "On me" page records "me u1".
                    return loads.take(tasksLoadKey(scope, account), std::move(token));
                },
            .gatherTasks =
                [this](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    return gathers.take(tasksLoadKey(scope, account), std::move(token));
                },
            .putReminder =
                [this](QString taskId, TaskReminderRequest reminder, QString, CancellationToken token) {
                    // The task id and the compact JSON body are joined by a space, so one recorded
                    // string tells which task was sent and with what.
                    return reminderPuts.take(taskId + u' ' + compactJsonText(reminder.toJson()), std::move(token));
                },
            .deleteReminder = [this](QString taskId, QString,
                                  CancellationToken token) { return reminderDeletes.take(taskId, std::move(token)); },
            .now = [this] { return now; },
            .calendar = [] { return TaskCalendar{}; },
            .turnHandoff = [](QString, std::optional<QString>, CancellationToken)
                -> QCoro::Task<std::optional<TaskHandoff>> { co_return std::nullopt; },
            .liveHandoff =
                [this](const QString &turnId, const QString &) {
                    // A turn missing from liveHandoffs gives nullopt, meaning that streaming
                    // reports nothing about it. The hash is read on every call, so a test can
                    // insert a turn while the page is up.
                    const auto found = liveHandoffs.constFind(turnId);
                    return found == liveHandoffs.cend() ? std::optional<TaskHandoff>() : std::optional(*found);
                },
            .accountId = accountId,
            .loadAgents = [this](QString wyrleId,
                              CancellationToken token) { return agentLoads.take(wyrleId, std::move(token)); },
            .agentSendsBlocked = [this] { return agentSendsBlocked; },
            .sleep = [this](std::chrono::milliseconds duration,
                         CancellationToken token) { return clock.sleep(duration, std::move(token)); },
        };
        return {
            .tasks = std::move(tasks),
            .slackMentions =
                [this](std::optional<QString> wyrleId) {
                    return SlackMentionsStore::Dependencies{.wyrleId = wyrleId,
                        .accountId = accountId,
                        .loader =
                            [this](std::optional<QString> wyrle, QString account) {
                                // A store without a wyrle records "all u1", one for "w1" records
                                // "w1 u1". The loader receives no token, so an empty one goes into
                                // the queue and a waiting call ends when the test or TearDown
                                // answers it.
                                return slackLoads.take(wyrle.value_or(QStringLiteral("all")) + u' ' + account, {});
                            },
                        .answerer = [](SlackMention, bool, QString) -> QCoro::Task<std::optional<QString>> {
                            // Answering a mention never waits on the test: it completes with
                            // nullopt without going through a queue.
                            co_return std::nullopt;
                        },
                        .announcer = announcer};
                },
            .taskMentions =
                [this](std::optional<QString> wyrleId) {
                    return TaskMentionsStore::Dependencies{.wyrleId = wyrleId,
                        .accountId = accountId,
                        .loader =
                            [this](std::optional<QString> wyrle, QString account) {
                                return mentionLoads.take(wyrle.value_or(QStringLiteral("all")) + u' ' + account, {});
                            },
                        .answerer = [](TaskMention, bool, QString) -> QCoro::Task<std::optional<QString>> {
                            co_return std::nullopt;
                        },
                        .announcer = announcer};
                },
            .bus = bus,
            .openRequests = openRequests,
            .sort = sort,
            .analytics = analytics.service,
            .announcer = announcer,
            .observeStreaming = [this](QObject &,
                                    std::function<void()> onChange) { streamingChange = std::move(onChange); },
            .addConnectionLink = [this] { return connectionLink; },
            .handleDeepLink = [this](const QString &link, AnalyticsEntryPoint) { deepLinks.append(link); },
        };
    }

    // Shows the page and answers its first load with tasks, everything else
    // of the load empty.
    void showLoaded(QList<TaskItem> tasks)
    {
        // Call this once, on a page that has not loaded yet, because the wait for two loads below
        // counts from the start. Afterwards two list loads are on record, so a test waits for a
        // third to see the next reload. Agent loads are not answered here; a test that needs them
        // finds them still waiting.
        page->shown();
        ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
        loads.calls.last().reply.finish(std::move(tasks));
        ASSERT_TRUE(pumpUntil([&] { return !gathers.calls.isEmpty(); }));
        gathers.calls.last().reply.finish();
        // The gather reloads once more.
        ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
        // Answering with the tasks the page already holds makes the second load change nothing.
        loads.calls.last().reply.finish(page->viewModel().tasks());
        ASSERT_TRUE(pumpUntil([&] { return !slackLoads.calls.isEmpty(); }));
        // Slack is answered before the task mentions are awaited, so the helper also works when
        // the second store starts only after the first has finished.
        slackLoads.calls.last().reply.finish(SlackMentions{.complete = true});
        ASSERT_TRUE(pumpUntil([&] { return !mentionLoads.calls.isEmpty(); }));
        mentionLoads.calls.last().reply.finish(TaskMentions{});
        pumpEvents();
    }

    void TearDown() override
    {
        // A test that never reached makePage has no page to hide. Hiding comes first because it
        // stops the page's timed loops before their calls are failed.
        if (page)
            page->hidden();
        // Failing one call can let waiting code run on and start another, so the sweep is repeated
        // with events pumped in between.
        for (int round = 0; round < 3; ++round) {
            loads.failWaiting(tasksCancellation());
            gathers.failWaiting(tasksCancellation());
            slackLoads.failWaiting(tasksCancellation());
            mentionLoads.failWaiting(tasksCancellation());
            agentLoads.failWaiting(tasksCancellation());
            reminderPuts.failWaiting(tasksCancellation());
            reminderDeletes.failWaiting(tasksCancellation());
            pumpEvents();
        }
        // The page goes while the bus, queues and clock it works with still exist, and the last
        // pump runs what its destruction left queued.
        page.reset();
        pumpEvents();
    }

    FakeClock clock;
    // The wall time the view model reads. It is separate from clock: advancing clock wakes
    // sleepers but leaves this at 10:00 UTC.
    QDateTime now{QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()};
    const QString accountId = QStringLiteral("u1");
    QList<Wyrle> wyrles;
    bool newTaskRequested = false;
    bool agentSendsBlocked = false;
    std::optional<QString> heldSelection;
    std::optional<QString> connectionLink;
    QStringList deepLinks;
    QStringList openedThreads;
    // What the app's streaming reports of a turn, by turn id.
    QHash<QString, TaskHandoff> liveHandoffs;
    // Empty until the page hands over its callback. Calling an empty std::function throws, so
    // assert that it is set first.
    std::function<void()> streamingChange;

    DeferredCalls<QList<TaskItem>> loads;
    DeferredCalls<void> gathers;
    DeferredCalls<SlackMentions> slackLoads;
    DeferredCalls<TaskMentions> mentionLoads;
    DeferredCalls<QList<Role>> agentLoads;
    DeferredCalls<TaskReminder> reminderPuts;
    DeferredCalls<void> reminderDeletes;

    // Members are built in the order they are declared: defaults must stand before sort, and clock
    // before analytics, since each is passed to the other's constructor.
    FakeUserDefaults defaults;
    TaskSortPreference sort{defaults};
    NotificationBus bus;
    TaskOpenRequests openRequests;
    RecordingAnnouncer announcer;
    RecordedAnalytics analytics{clock};
    std::unique_ptr<TasksPageModel> page;
};

} // namespace quorell::test
