/*
 * Turns each operation on a scheduled task into one HTTP request and hands the decoded reply to
 * the awaiting caller. A path, a method and a decode mode go through scheduledTaskSpec, which adds
 * the same login and key policy to all of them; the coroutines then bind the request to the
 * expected user and await the client. No state is kept here between calls. The coroutines take ids
 * and bodies by value but the client by reference, so the client has to outlive the running task.
 */
#include "api/scheduledtasks/ScheduledTasksAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/RawValue.h"
#include "models/tasks/AutomationGrant.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "models/tasks/UpdateScheduledTaskRequest.h"

#include <utility>

namespace quorell {

namespace {

// Sole source of the policy for these endpoints: a new request built without it would have to set
// the ID token and the account key itself. The key is included here without requiresEncryptionKey,
// which the Slack drafts do set.
APIRequestSpec scheduledTaskSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode}};
}

} // namespace

QString scheduledTaskPath(const QString &taskId)
{
    // The id is encoded before suffixes are appended, so it fills exactly one segment: t1 gives
    // /scheduled-tasks/t1, and a revoke then /scheduled-tasks/t1/automation/revoke.
    return QStringLiteral("/scheduled-tasks/") + apiPathSegment(taskId);
}

APIRequestSpec scheduledTasksListSpec(bool includeInactive)
{
    // The query travels as part of the path string. With false no parameter is added at all, so
    // the backend's default decides what the list holds.
    return scheduledTaskSpec(includeInactive ? QStringLiteral("/scheduled-tasks?include_inactive=true")
                                             : QStringLiteral("/scheduled-tasks"),
        HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec executionSpecRequestSpec(const QString &taskId)
{
    return scheduledTaskSpec(scheduledTaskPath(taskId) + QStringLiteral("/execution-spec"), HTTPMethod::put,
        APIDecodeMode::strict);
}

APIRequestSpec automationReauthorizeSpec(const QString &taskId)
{
    return scheduledTaskSpec(scheduledTaskPath(taskId) + QStringLiteral("/automation/reauthorize"), HTTPMethod::post,
        APIDecodeMode::strict);
}

APIRequestSpec automationRevokeSpec(const QString &taskId)
{
    return scheduledTaskSpec(scheduledTaskPath(taskId) + QStringLiteral("/automation/revoke"), HTTPMethod::post,
        APIDecodeMode::strict);
}

QCoro::Task<ScheduledTask> updateScheduledTask(QString taskId, UpdateScheduledTaskRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = scheduledTaskSpec(scheduledTaskPath(taskId), HTTPMethod::patch, APIDecodeMode::strict);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // request is passed without a move; as a parameter it lives in the coroutine frame and stays
    // valid while the call is suspended.
    co_return co_await client.request<ScheduledTask>(std::move(spec), request, std::move(boundUser), std::move(token));
}

QCoro::Task<void> deleteScheduledTask(QString taskId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // A delete may succeed with no body to decode, hence the looser mode; the other requests in
    // this group decode strictly and would treat an empty reply as a failure.
    APIRequestSpec spec =
        scheduledTaskSpec(scheduledTaskPath(taskId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_await client.request<EmptyResponse>(std::move(spec), std::move(boundUser), std::move(token));
}

QCoro::Task<ScheduledTaskDetail> fetchScheduledTaskDetail(QString taskId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = scheduledTaskSpec(scheduledTaskPath(taskId), HTTPMethod::get, APIDecodeMode::strict);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ScheduledTaskDetail>(std::move(spec), std::move(boundUser), std::move(token));
}

QCoro::Task<ScheduledTaskDetail> setScheduledTaskExecutionSpec(QString taskId, SetExecutionSpecRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = executionSpecRequestSpec(taskId);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ScheduledTaskDetail>(std::move(spec), request, std::move(boundUser),
        std::move(token));
}

QCoro::Task<QList<ScheduledTask>> listScheduledTasks(bool includeInactive, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = scheduledTasksListSpec(includeInactive);
    // requestArray takes the expected user directly, so no RequestOptions are built as they are
    // for single objects.
    co_return co_await client.requestArray<ScheduledTask>(std::move(spec), std::move(expectedUserId), std::move(token));
}

QCoro::Task<ScheduledTaskDetail> setScheduledTaskAutomationHold(QString taskId, GrantItemKind kind, QString resourceId,
    bool held, std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    // kind is an enum, so its wire name goes in as it is, while resourceId is free text and has to
    // be encoded to stay one segment. For task t1 and resource r7 the path is
    // /scheduled-tasks/t1/automation/holds/, then the kind's name, then /r7.
    const QString path = scheduledTaskPath(taskId) + QStringLiteral("/automation/holds/") + json::rawValue(kind)
        + QLatin1Char('/') + apiPathSegment(resourceId);
    // Setting and releasing a hold share the path and differ in the method alone. The DELETE still
    // decodes strictly, because its reply is the task's detail and not an empty body.
    APIRequestSpec spec = scheduledTaskSpec(path, held ? HTTPMethod::put : HTTPMethod::delete_, APIDecodeMode::strict);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ScheduledTaskDetail>(std::move(spec), std::move(boundUser), std::move(token));
}

QCoro::Task<bool> revokeScheduledTaskAutomation(QString taskId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = automationRevokeSpec(taskId);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    const RevokeAutomationResponse reply =
        co_await client.request<RevokeAutomationResponse>(std::move(spec), std::move(boundUser), std::move(token));
    // false comes from a decoded reply; a failed request leaves through the co_await above and
    // never reaches this line.
    co_return reply.revoked;
}

QCoro::Task<ScheduledTaskDetail> reauthorizeScheduledTaskAutomation(QString taskId, std::optional<qint64> ttlDays,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = automationReauthorizeSpec(taskId);
    // The optional is handed on as it is, so that "no value given" stays distinct from a number:
    // 30 is sent as 30, and an empty optional is not replaced by a default.
    const ReauthorizeRequest body{.ttlDays = ttlDays};
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ScheduledTaskDetail>(std::move(spec), body, std::move(boundUser),
        std::move(token));
}

} // namespace quorell
