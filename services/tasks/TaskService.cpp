/*
 * Forwards each task operation to its endpoint function over the one client, with the account and
 * the cancellation token of the call. Nearly all methods are plain functions that return the
 * endpoint's task as it is, so results and errors pass through unchanged. Only lastTurnState is a
 * coroutine of its own, because it may need several requests in a row. Nothing is kept between
 * calls.
 */
#include "services/tasks/TaskService.h"

#include "api/slack/SlackMentionsAPI.h"
#include "api/tasks/TaskEndpoints.h"
#include "api/turns/TurnsAPI.h"

#include <QtCore/QSet>

#include <utility>

namespace quorell {

QCoro::Task<QList<TaskItem>> TaskService::tasks(std::optional<QString> wyrleId, QString account,
    CancellationToken token)
{
    // Only the chosen branch is evaluated, so the arguments are moved from once.
    return wyrleId ? fetchWyrleTasks(std::move(*wyrleId), std::move(account), m_api, std::move(token))
                   : fetchMyTasks(std::move(account), m_api, std::move(token));
}

QCoro::Task<void> TaskService::gather(std::optional<QString> wyrleId, QString account, CancellationToken token)
{
    return requestTaskGathering(std::move(wyrleId), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskItem> TaskService::create(NewTask task, QString idempotencyKey, QString account,
    CancellationToken token)
{
    // The key comes from the caller and is passed on as it is; none is made here.
    return createTask(std::move(task), std::move(idempotencyKey), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskItem> TaskService::update(QString taskId, TaskChange change, QString account, CancellationToken token)
{
    return updateTask(std::move(taskId), std::move(change), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskItem> TaskService::setDue(QString taskId, TaskDueChange change, QString account,
    CancellationToken token)
{
    return setTaskDue(std::move(taskId), std::move(change), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskPin> TaskService::pin(QString taskId, TaskPinRequest pin, QString account, CancellationToken token)
{
    return pinTask(std::move(taskId), std::move(pin), std::move(account), m_api, std::move(token));
}

QCoro::Task<void> TaskService::unpin(QString taskId, QString account, CancellationToken token)
{
    return deleteTaskPin(std::move(taskId), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskPinReviewResponse> TaskService::reviewPins(TaskPinReviewRequest review, QString account,
    CancellationToken token)
{
    return reviewTaskPins(std::move(review), std::move(account), m_api, std::move(token));
}

QCoro::Task<TaskReminder> TaskService::setReminder(QString taskId, TaskReminderRequest reminder, QString account,
    CancellationToken token)
{
    return setTaskReminder(std::move(taskId), std::move(reminder), std::move(account), m_api, std::move(token));
}

QCoro::Task<void> TaskService::deleteReminder(QString taskId, QString account, CancellationToken token)
{
    return deleteTaskReminder(std::move(taskId), std::move(account), m_api, std::move(token));
}

QCoro::Task<TurnStateSnapshot> TaskService::lastTurnState(QString turnId, std::optional<QString> account,
    CancellationToken token)
{
    // The account and token are copied, not moved, because each later fetch in the loop needs them
    // again.
    TurnStateSnapshot snapshot = co_await TurnsAPI::fetchTurnState(turnId, account, m_api, token);
    // The starting turn counts as seen, so a chain that leads back to it ends too.
    QSet<QString> seen{turnId};
    // Take a chain A, B, C where C names A again: A, B and C are fetched once each, A is found in
    // seen, and the state of C is returned. A turn without a successor ends the loop at once.
    while (snapshot.continuedByTurnId && !seen.contains(*snapshot.continuedByTurnId)) {
        // Copied out first, since the assignment below replaces the snapshot that holds this id.
        const QString next = *snapshot.continuedByTurnId;
        seen.insert(next);
        snapshot = co_await TurnsAPI::fetchTurnState(next, account, m_api, token);
    }
    co_return snapshot;
}

QCoro::Task<SlackTaskMessage> TaskService::slackMessage(QString taskId, QString account, CancellationToken token)
{
    return SlackMentionsAPI::taskMessage(std::move(taskId), std::move(account), m_api, std::move(token));
}

} // namespace quorell
