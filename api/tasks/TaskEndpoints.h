#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct NewTask;
struct TaskChange;
struct TaskDueChange;
struct TaskItem;
struct TaskPin;
struct TaskPinRequest;
struct TaskPinReviewRequest;
struct TaskPinReviewResponse;
struct TaskReminder;
struct TaskReminderRequest;

// The task items of a wyrle and of the signed-in user. Every call needs the
// ID token and sends the account key when it can be had: the two lists go
// without it, every write fails without it. Ids go in as one encoded segment
// each. Each operation takes the account the caller captured and is refused
// before sending when another one is signed in; failures reach the caller
// unchanged.

// GET "/wyrles/{id}/tasks", strict array: one bad task fails the list.
APIRequestSpec taskListSpec(const QString &wyrleId);
QCoro::Task<QList<TaskItem>> fetchWyrleTasks(QString wyrleId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// GET "/tasks": the user's own tasks across wyrles, strict array.
APIRequestSpec myTasksSpec();
QCoro::Task<QList<TaskItem>> fetchMyTasks(std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// POST "/tasks" with "Idempotency-Key" set to the caller's key, so that a
// creation sent twice makes one task. Strict TaskItem.
APIRequestSpec taskCreateSpec(const QString &idempotencyKey);
QCoro::Task<TaskItem> createTask(NewTask task, QString idempotencyKey, std::optional<QString> accountId,
    APIClient &client, CancellationToken token = {});

// PATCH "/tasks/{id}", strict TaskItem: a change of fields, or of the due day.
APIRequestSpec taskUpdateSpec(const QString &taskId);
QCoro::Task<TaskItem> updateTask(QString taskId, TaskChange change, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<TaskItem> setTaskDue(QString taskId, TaskDueChange change, std::optional<QString> accountId,
    APIClient &client, CancellationToken token = {});

// PUT "/tasks/{id}/pin", strict TaskPin.
APIRequestSpec taskPinSpec(const QString &taskId);
QCoro::Task<TaskPin> pinTask(QString taskId, TaskPinRequest pin, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// DELETE "/tasks/{id}/pin"; an empty 2xx body is success.
APIRequestSpec taskUnpinSpec(const QString &taskId);
QCoro::Task<void> deleteTaskPin(QString taskId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// method "/tasks/{id}/reminder": an empty 2xx body is success for DELETE
// only; any other method decodes strictly.
APIRequestSpec taskReminderSpec(const QString &taskId, HTTPMethod method);
// PUT: a strict TaskReminder.
QCoro::Task<TaskReminder> setTaskReminder(QString taskId, TaskReminderRequest reminder,
    std::optional<QString> accountId, APIClient &client, CancellationToken token = {});
QCoro::Task<void> deleteTaskReminder(QString taskId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// POST "/tasks/gather" with the wyrle, or "{}" for every wyrle; an empty 2xx
// body is success.
APIRequestSpec taskGatheringSpec();
QCoro::Task<void> requestTaskGathering(std::optional<QString> wyrleId, std::optional<QString> accountId,
    APIClient &client, CancellationToken token = {});

// POST "/tasks/pins/review", strict TaskPinReviewResponse.
APIRequestSpec taskPinReviewSpec();
QCoro::Task<TaskPinReviewResponse> reviewTaskPins(TaskPinReviewRequest review, std::optional<QString> accountId,
    APIClient &client, CancellationToken token = {});

} // namespace quorell
