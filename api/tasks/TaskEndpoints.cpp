/*
 * Pairs the description of each task request with a function that sends it. The spec builders all
 * go through taskEndpointSpec, so path, method and decode mode vary while the policy stays the
 * same. The sending functions are not coroutines themselves: they build the spec at once, move
 * their arguments on to requestArray, sendTaskBody or sendDiscardingReply, and return the task
 * they get from there. The APIClient is passed by reference all the way, so it has to outlive that
 * task.
 */
#include "api/tasks/TaskEndpoints.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"

#include <utility>

namespace quorell {

namespace {

// Sets the policy for all task requests in one place: changing a flag here changes it for reads
// and writes alike. The decode mode is left to the builder, because it depends on what the reply
// may look like.
APIRequestSpec taskEndpointSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode}};
}

// Encoding happens before a suffix is added, so the "/" of "/pin" or "/reminder" stays a separator
// while the id remains a single segment: "t1" gives "/tasks/t1", then "/tasks/t1/pin".
QString taskPath(const QString &taskId)
{
    return appendingEncodedPathSegment(QStringLiteral("/tasks/"), taskId);
}

// Reply cannot be deduced, so callers name it; Body follows from the argument. Everything but the
// client is taken by value because this is a coroutine: the values live in its frame while the
// request is pending, when the caller's own variables may be gone.
template <typename Reply, typename Body>
QCoro::Task<Reply> sendTaskBody(APIRequestSpec spec, Body body, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    // body is passed on as an lvalue and stays in the frame until the awaited reply has arrived.
    co_return co_await client.request<Reply>(std::move(spec), body, std::move(options), std::move(token));
}

// Sends spec, with the body when there is one, and discards the reply.
template <typename... Body>
QCoro::Task<void> sendDiscardingReply(APIRequestSpec spec, std::optional<QString> accountId, APIClient &client,
    CancellationToken token, Body... body)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    // The pack stands last in the signature so that it can be deduced and left out. Without a body
    // the call shrinks to spec, options and token; with one, the body becomes the second argument.
    co_await client.request<EmptyResponse>(std::move(spec), body..., std::move(options), std::move(token));
}

} // namespace

APIRequestSpec taskListSpec(const QString &wyrleId)
{
    return taskEndpointSpec(appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/tasks"),
        HTTPMethod::get, APIDecodeMode::strictArray);
}

QCoro::Task<QList<TaskItem>> fetchWyrleTasks(QString wyrleId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    // The spec is built before there is a task, so an id that cannot be encoded throws from this
    // call itself, not when the result is awaited. The same holds for the operations below that
    // take a task id.
    return client.requestArray<TaskItem>(taskListSpec(wyrleId), std::move(accountId), std::move(token));
}

APIRequestSpec myTasksSpec()
{
    return taskEndpointSpec(QStringLiteral("/tasks"), HTTPMethod::get, APIDecodeMode::strictArray);
}

QCoro::Task<QList<TaskItem>> fetchMyTasks(std::optional<QString> accountId, APIClient &client, CancellationToken token)
{
    return client.requestArray<TaskItem>(myTasksSpec(), std::move(accountId), std::move(token));
}

APIRequestSpec taskCreateSpec(const QString &idempotencyKey)
{
    APIRequestSpec spec = taskEndpointSpec(QStringLiteral("/tasks"), HTTPMethod::post, APIDecodeMode::strict);
    // taskEndpointSpec sets no headers, so the key is added afterwards, as the UTF-8 bytes of the
    // given string. A retry has to pass the same key again for both requests to count as one
    // creation.
    spec.headers = QMap<QByteArray, QByteArray>{{"Idempotency-Key", idempotencyKey.toUtf8()}};
    return spec;
}

QCoro::Task<TaskItem> createTask(NewTask task, QString idempotencyKey, std::optional<QString> accountId,
    APIClient &client, CancellationToken token)
{
    return sendTaskBody<TaskItem>(taskCreateSpec(idempotencyKey), std::move(task), std::move(accountId), client,
        std::move(token));
}

APIRequestSpec taskUpdateSpec(const QString &taskId)
{
    return taskEndpointSpec(taskPath(taskId), HTTPMethod::patch, APIDecodeMode::strict);
}

QCoro::Task<TaskItem> updateTask(QString taskId, TaskChange change, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    return sendTaskBody<TaskItem>(taskUpdateSpec(taskId), std::move(change), std::move(accountId), client,
        std::move(token));
}

QCoro::Task<TaskItem> setTaskDue(QString taskId, TaskDueChange change, std::optional<QString> accountId,
    APIClient &client, CancellationToken token)
{
    // Shares the PATCH spec with updateTask; the body type is the only difference in what is sent.
    return sendTaskBody<TaskItem>(taskUpdateSpec(taskId), std::move(change), std::move(accountId), client,
        std::move(token));
}

APIRequestSpec taskPinSpec(const QString &taskId)
{
    return taskEndpointSpec(taskPath(taskId) + QStringLiteral("/pin"), HTTPMethod::put, APIDecodeMode::strict);
}

QCoro::Task<TaskPin> pinTask(QString taskId, TaskPinRequest pin, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    return sendTaskBody<TaskPin>(taskPinSpec(taskId), std::move(pin), std::move(accountId), client, std::move(token));
}

APIRequestSpec taskUnpinSpec(const QString &taskId)
{
    // Same path as taskPinSpec, but strict decoding would turn the empty reply of a removal into a
    // failure.
    return taskEndpointSpec(taskPath(taskId) + QStringLiteral("/pin"), HTTPMethod::delete_,
        APIDecodeMode::allowEmptyBody);
}

QCoro::Task<void> deleteTaskPin(QString taskId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    return sendDiscardingReply(taskUnpinSpec(taskId), std::move(accountId), client, std::move(token));
}

APIRequestSpec taskReminderSpec(const QString &taskId, HTTPMethod method)
{
    // The mode follows from the method: delete_ gives allowEmptyBody for deleteTaskReminder, while
    // put gives strict for setTaskReminder, which needs a TaskReminder to decode.
    return taskEndpointSpec(taskPath(taskId) + QStringLiteral("/reminder"), method,
        method == HTTPMethod::delete_ ? APIDecodeMode::allowEmptyBody : APIDecodeMode::strict);
}

QCoro::Task<TaskReminder> setTaskReminder(QString taskId, TaskReminderRequest reminder,
    std::optional<QString> accountId, APIClient &client, CancellationToken token)
{
    return sendTaskBody<TaskReminder>(taskReminderSpec(taskId, HTTPMethod::put), std::move(reminder),
        std::move(accountId), client, std::move(token));
}

QCoro::Task<void> deleteTaskReminder(QString taskId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    return sendDiscardingReply(taskReminderSpec(taskId, HTTPMethod::delete_), std::move(accountId), client,
        std::move(token));
}

APIRequestSpec taskGatheringSpec()
{
    return taskEndpointSpec(QStringLiteral("/tasks/gather"), HTTPMethod::post, APIDecodeMode::allowEmptyBody);
}

QCoro::Task<void> requestTaskGathering(std::optional<QString> wyrleId, std::optional<QString> accountId,
    APIClient &client, CancellationToken token)
{
    // A body is sent even without a wyrle: GatherTasks then carries an empty optional, whereas the
    // two deletions above leave the body pack empty.
    return sendDiscardingReply(taskGatheringSpec(), std::move(accountId), client, std::move(token),
        GatherTasks{.wyrleId = std::move(wyrleId)});
}

APIRequestSpec taskPinReviewSpec()
{
    return taskEndpointSpec(QStringLiteral("/tasks/pins/review"), HTTPMethod::post, APIDecodeMode::strict);
}

QCoro::Task<TaskPinReviewResponse> reviewTaskPins(TaskPinReviewRequest review, std::optional<QString> accountId,
    APIClient &client, CancellationToken token)
{
    return sendTaskBody<TaskPinReviewResponse>(taskPinReviewSpec(), std::move(review), std::move(accountId), client,
        std::move(token));
}

} // namespace quorell
