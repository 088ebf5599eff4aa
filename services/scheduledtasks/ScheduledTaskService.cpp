#include "services/scheduledtasks/ScheduledTaskService.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "base/json/RawValue.h"
#include "base/text/StandardOutput.h"
#include "models/tasks/AutomationGrant.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "models/tasks/UpdateScheduledTaskRequest.h"

#include <utility>

namespace quorell {

ScheduledTaskService::ScheduledTaskService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
    if (!m_deps.printLine)
        m_deps.printLine = printToStandardOutput;
}

QCoro::Task<QList<ScheduledTask>> ScheduledTaskService::loadScheduledTasks(bool includeInactive,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = scheduledTasksListSpec(includeInactive);
    QList<ScheduledTask> tasks =
        co_await m_deps.api.requestArray<ScheduledTask>(std::move(spec), std::move(expectedUserId), std::move(token));
    m_deps.printLine(QStringLiteral("📅 Loaded %1 scheduled tasks").arg(tasks.size()));
    co_return tasks;
}

QCoro::Task<ScheduledTask> ScheduledTaskService::updateTask(QString taskId, UpdateScheduledTaskRequest request,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    ScheduledTask task = co_await updateScheduledTask(std::move(taskId), std::move(request),
        std::move(expectedUserId), m_deps.api, std::move(token));
    m_deps.printLine(QStringLiteral("📅 Updated task: ") + task.title);
    co_return task;
}

QCoro::Task<ScheduledTask> ScheduledTaskService::setActive(QString taskId, bool isActive,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    UpdateScheduledTaskRequest request;
    request.isActive = isActive;
    co_return co_await updateTask(std::move(taskId), std::move(request), std::move(expectedUserId), std::move(token));
}

QCoro::Task<void> ScheduledTaskService::deleteTask(QString taskId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    co_await deleteScheduledTask(taskId, std::move(expectedUserId), m_deps.api, std::move(token));
    m_deps.printLine(QStringLiteral("📅 Deleted task: ") + taskId);
}

QCoro::Task<ScheduledTaskDetail> ScheduledTaskService::updateExecutionSpec(QString taskId,
    SetExecutionSpecRequest request, std::optional<QString> expectedUserId, CancellationToken token)
{
    ScheduledTaskDetail detail = co_await setScheduledTaskExecutionSpec(taskId, std::move(request),
        std::move(expectedUserId), m_deps.api, std::move(token));
    m_deps.printLine(QStringLiteral("📅 Updated execution spec for task: ") + taskId);
    co_return detail;
}

QCoro::Task<ScheduledTaskDetail> ScheduledTaskService::setAutomationHold(QString taskId, GrantItemKind kind,
    QString resourceId, bool held, std::optional<QString> expectedUserId, CancellationToken token)
{
    const QString path = scheduledTaskPath(taskId) + QStringLiteral("/automation/holds/") + json::rawValue(kind)
        + QLatin1Char('/') + apiPathSegment(resourceId);
    APIRequestSpec spec =
        scheduledTaskSpec(path, held ? HTTPMethod::put : HTTPMethod::delete_, APIDecodeMode::strict);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await m_deps.api.request<ScheduledTaskDetail>(std::move(spec), std::move(boundUser),
        std::move(token));
}

QCoro::Task<bool> ScheduledTaskService::revokeAutomationGrant(QString taskId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    APIRequestSpec spec = automationRevokeSpec(taskId);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    const RevokeAutomationResponse reply =
        co_await m_deps.api.request<RevokeAutomationResponse>(std::move(spec), std::move(boundUser), std::move(token));
    m_deps.printLine(QStringLiteral("📅 Revoked automation grant for task: ") + taskId);
    co_return reply.revoked;
}

} // namespace quorell
