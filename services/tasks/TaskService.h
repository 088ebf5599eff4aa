#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/slack/SlackMention.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// The task items of a wyrle and of the user, their changes, the hand-off
// turns they follow and the Slack message a gathered task stands for. Made in
// each account's session over its client; each call still names the account
// it goes for, refused before sending when another one is signed in; the
// endpoint's failures reach the caller.
class TaskService
{
public:
    explicit TaskService(APIClient &api)
        : m_api(api)
    {
    }
    TaskService(const TaskService &) = delete;
    TaskService &operator=(const TaskService &) = delete;

    // A wyrle's tasks, or the user's own across wyrles without one.
    QCoro::Task<QList<TaskItem>> tasks(std::optional<QString> wyrleId, QString account, CancellationToken token = {});
    // Asks the backend to gather tasks anew, in the wyrle or in every wyrle.
    QCoro::Task<void> gather(std::optional<QString> wyrleId, QString account, CancellationToken token = {});
    QCoro::Task<TaskItem> create(NewTask task, QString idempotencyKey, QString account, CancellationToken token = {});
    QCoro::Task<TaskItem> update(QString taskId, TaskChange change, QString account, CancellationToken token = {});
    QCoro::Task<TaskItem> setDue(QString taskId, TaskDueChange change, QString account, CancellationToken token = {});
    QCoro::Task<TaskPin> pin(QString taskId, TaskPinRequest pin, QString account, CancellationToken token = {});
    QCoro::Task<void> unpin(QString taskId, QString account, CancellationToken token = {});
    QCoro::Task<TaskPinReviewResponse> reviewPins(TaskPinReviewRequest review, QString account,
        CancellationToken token = {});
    QCoro::Task<TaskReminder> setReminder(QString taskId, TaskReminderRequest reminder, QString account,
        CancellationToken token = {});
    QCoro::Task<void> deleteReminder(QString taskId, QString account, CancellationToken token = {});

    // The state of the last turn of the chain that starts at turnId, each
    // turn fetched for account and the next one named by continuedByTurnId.
    // A turn met again ends the walk at the one in hand, so a chain that
    // loops back still ends. The first failed fetch fails the walk.
    QCoro::Task<TurnStateSnapshot> lastTurnState(QString turnId, std::optional<QString> account,
        CancellationToken token = {});

    // The Slack message a task gathered from Slack stands for.
    QCoro::Task<SlackTaskMessage> slackMessage(QString taskId, QString account, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
