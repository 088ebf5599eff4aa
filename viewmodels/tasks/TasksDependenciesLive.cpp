/*
 * Connects the task view model to the real services. liveDependencies fills a table of callbacks,
 * many of which pass a single request on to TaskService. Work of several steps sits in coroutines
 * outside the lambdas: createTaskThread settles the agent before it creates, startTaskTurn sends
 * and then polls the streaming session, and liveTaskThread looks up the account's thread service
 * before fetching. The services are captured by reference, so they must outlive the returned
 * Dependencies.
 */
#include "viewmodels/tasks/TasksDependenciesLive.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/time/Clock.h"
#include "models/tasks/TaskRequests.h"
#include "models/workspace/ThreadRules.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnSend.h"
#include "services/tasks/TaskService.h"
#include "services/threads/ThreadService.h"
#include "viewmodels/tasks/TaskHandoffDerivation.h"
#include "viewmodels/tasks/TasksViewModel.h"
#include "viewmodels/thread/NewThreadComposerRoles.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <chrono>
#include <utility>

namespace quorell {
namespace taskslive {

// services is taken by value, so the threads function stays alive in the coroutine frame across
// the role load. The references inside it still need their services to be alive.
QCoro::Task<Thread> createTaskThread(ThreadCreation services, QString text, QString wyrleId,
    std::optional<QString> agentId, std::optional<QString> account, CancellationToken token)
{
    // An agent id given by the caller skips the role load, and with it that load's failures.
    if (!agentId) {
        const QList<Role> roles = co_await services.roles.loadRoles(wyrleId, false, token);
        agentId = preferredThreadRole(services.defaults, wyrleId, roles);
    }
    // Looked up after the await and not before, so that a sign-out during the role load is
    // noticed.
    const OptionalRef<ThreadService> threads = services.threads();
    if (!account || !threads)
        throw APIError(apierror::NoAuthToken{});
    // text serves only as the source of the title; it is not sent to the thread as a message.
    std::optional<QString> title = suggestedTitle(text);
    co_return co_await threads->createThread(std::move(title), std::move(wyrleId), std::move(agentId), QStringList(),
        std::move(account), std::move(token));
}

// The message goes out before the waiting starts, so cancelling the token ends only the wait for
// the id and does not by itself stop the session.
QCoro::Task<std::optional<QString>> startTaskTurn(ChatStreamingManager &streaming, Clock &clock, Thread thread,
    QString text, std::optional<Role> agent, CancellationToken token)
{
    TurnSend send;
    send.threadId = thread.id;
    send.content = std::move(text);
    // The roles list carries just this one agent. Without an agent both fields keep the defaults
    // of TurnSend.
    if (agent) {
        send.roleId = agent->id;
        send.roles = {*agent};
    }
    const ChatStreamingManager::SessionPtr session = streaming.sender().sendMessage(send);
    if (!session)
        co_return std::nullopt;
    // The wait ends when the id arrives, when the session stops sending, or when another session
    // has taken its place for the thread. Without the last test, a replaced session that still
    // says it is sending would be polled on. An id that arrives after 450 ms is seen at the look
    // after about 600 ms.
    while (!session->turnId() && session->isSending && streaming.session(thread.id) == session) {
        try {
            co_await clock.sleep(std::chrono::milliseconds(200), token);
        } catch (const Cancelled &) {
            co_return std::nullopt;
        }
    }
    // The loop can also end without an id, and the result is then empty, which callers treat as a
    // turn that did not start.
    co_return session->turnId();
}

} // namespace taskslive

namespace {

// A named coroutine copies its value parameters into its frame, whereas a lambda that awaits reads
// its captures from the closure object and depends on that object staying alive. tasks remains a
// reference and must outlive the call.
QCoro::Task<std::optional<TaskHandoff>> liveTurnHandoff(QString turnId, std::optional<QString> account,
    TaskService &tasks, CancellationToken token)
{
    co_return handoffOfTurnState(co_await tasks.lastTurnState(std::move(turnId), std::move(account), std::move(token)));
}

// Takes the lookup function and not a service, so each fetch uses the service of the account
// signed in at that moment. The exception thrown without one reaches the caller when the task is
// awaited.
QCoro::Task<Thread> liveTaskThread(std::function<OptionalRef<ThreadService>()> accountThreads, QString threadId,
    std::optional<QString> account, CancellationToken token)
{
    const OptionalRef<ThreadService> threads = accountThreads();
    if (!threads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await threads->fetchThread(std::move(threadId), std::move(account), std::move(token));
}

} // namespace

TasksViewModel::Dependencies TasksViewModel::liveDependencies(const LiveServices &services)
{
    // Bound to local references first, so that the lambdas capture the services themselves and not
    // the LiveServices argument, which may be gone when they run.
    TaskService &tasks = services.tasks;
    RoleService &roles = services.roles;
    ChatStreamingManager &streaming = services.streaming;
    Clock &clock = services.clock;
    const taskslive::ThreadCreation creation{.roles = roles,
        .threads = services.accountThreads,
        .defaults = services.defaults};

    return Dependencies{
        .loadTasks =
            [&tasks](Scope scope, QString account, CancellationToken token) {
                return tasks.tasks(scope.wyrleId(), std::move(account), std::move(token));
            },
        .gatherTasks =
            [&tasks](Scope scope, QString account, CancellationToken token) {
                return tasks.gather(scope.wyrleId(), std::move(account), std::move(token));
            },
        .createTask =
            [&tasks](NewTask task, QString idempotencyKey, QString account, CancellationToken token) {
                // The key comes from addTask, which passes the same one again for a retry of the
                // same title.
                return tasks.create(std::move(task), std::move(idempotencyKey), std::move(account), std::move(token));
            },
        .updateTask =
            [&tasks](QString taskId, TaskChange change, QString account, CancellationToken token) {
                return tasks.update(std::move(taskId), std::move(change), std::move(account), std::move(token));
            },
        .putPin =
            [&tasks](QString taskId, TaskPinRequest pin, QString account, CancellationToken token) {
                return tasks.pin(std::move(taskId), std::move(pin), std::move(account), std::move(token));
            },
        .setDue =
            [&tasks](QString taskId, TaskDueChange change, QString account, CancellationToken token) {
                return tasks.setDue(std::move(taskId), std::move(change), std::move(account), std::move(token));
            },
        .putReminder =
            [&tasks](QString taskId, TaskReminderRequest reminder, QString account, CancellationToken token) {
                return tasks.setReminder(std::move(taskId), std::move(reminder), std::move(account), std::move(token));
            },
        .deleteReminder =
            [&tasks](QString taskId, QString account, CancellationToken token) {
                return tasks.deleteReminder(std::move(taskId), std::move(account), std::move(token));
            },
        .deletePin =
            [&tasks](QString taskId, QString account, CancellationToken token) {
                return tasks.unpin(std::move(taskId), std::move(account), std::move(token));
            },
        .reviewPins =
            [&tasks](TaskPinReviewRequest review, QString account, CancellationToken token) {
                return tasks.reviewPins(std::move(review), std::move(account), std::move(token));
            },
        .now = [&clock] { return clock.now(); },
        .calendar =
            [] {
                // Built on each call and not stored, so reminderStep gets the time zone the system
                // reports when the request leaves.
                return TaskCalendar{.zone = QTimeZone::systemTimeZone(),
                    .firstWeekday = QLocale::system().firstDayOfWeek()};
            },
        .turnHandoff =
            [&tasks](QString turnId, std::optional<QString> account, CancellationToken token) {
                return liveTurnHandoff(std::move(turnId), std::move(account), tasks, std::move(token));
            },
        .liveHandoff = [&streaming](const QString &turnId, const QString &threadId) -> std::optional<Handoff> {
            // Sessions are found by thread and not by turn, so the turn id is handed on with the
            // session. A thread without a session gives an empty result.
            const ChatStreamingManager::SessionPtr session = streaming.session(threadId);
            return session ? handoffOfLiveSession(*session, turnId) : std::nullopt;
        },
        .accountId = services.accountId,
        .getThread =
            [threads = services.accountThreads](QString threadId, std::optional<QString> account,
                CancellationToken token) {
                // The closure owns a copy of the lookup function, and the function is called anew
                // for each request.
                return liveTaskThread(threads, std::move(threadId), std::move(account), std::move(token));
            },
        .loadAgents =
            [&roles](QString wyrleId, CancellationToken token) {
                return roles.loadRoles(std::move(wyrleId), false, std::move(token));
            },
        .createThread =
            [creation](QString text, QString wyrleId, std::optional<QString> agentId, std::optional<QString> account,
                CancellationToken token) {
                // creation is captured by copy, and each call copies it again into the coroutine,
                // so a running creation does not depend on this closure.
                return taskslive::createTaskThread(creation, std::move(text), std::move(wyrleId), std::move(agentId),
                    std::move(account), std::move(token));
            },
        .startTurn =
            [&streaming, &clock](Thread thread, QString text, std::optional<Role> agent, CancellationToken token) {
                return taskslive::startTaskTurn(streaming, clock, std::move(thread), std::move(text), std::move(agent),
                    std::move(token));
            },
        .agentSendsBlocked = services.agentSendsBlocked,
        .sleep = [&clock](std::chrono::milliseconds duration,
                     CancellationToken token) { return clock.sleep(duration, std::move(token)); },
    };
}

} // namespace quorell
