/*
 * Passes each scheduled-task call on to the API functions and, for some of them, prints a line
 * once the reply is in. The printing comes after the await, so a call that throws never reaches
 * it. The service has to outlive its running calls, because m_deps is read again when they resume.
 */
#include "services/scheduledtasks/ScheduledTaskService.h"

#include "api/scheduledtasks/ScheduledTasksAPI.h"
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
    // Filled in once here, so the methods can call printLine without checking for an empty
    // function.
    if (!m_deps.printLine)
        m_deps.printLine = printToStandardOutput;
}

QCoro::Task<QList<ScheduledTask>> ScheduledTaskService::loadScheduledTasks(bool includeInactive,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    QList<ScheduledTask> tasks =
        co_await listScheduledTasks(includeInactive, std::move(expectedUserId), m_deps.api, std::move(token));
    // Printed for an empty list as well, with a count of 0.
    m_deps.printLine(QStringLiteral("📅 Loaded %1 scheduled tasks").arg(tasks.size()));
    co_return tasks;
}

QCoro::Task<ScheduledTask> ScheduledTaskService::updateTask(QString taskId, UpdateScheduledTaskRequest request,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    ScheduledTask task = co_await updateScheduledTask(std::move(taskId), std::move(request), std::move(expectedUserId),
        m_deps.api, std::move(token));
    // The title comes from the server's reply, so after a rename the line shows the new one.
    m_deps.printLine(QStringLiteral("📅 Updated task: ") + task.title);
    co_return task;
}

QCoro::Task<ScheduledTask> ScheduledTaskService::setActive(QString taskId, bool isActive,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    UpdateScheduledTaskRequest request;
    request.isActive = isActive;
    // Going through updateTask means that switching a task prints the same "Updated task" line as
    // other updates.
    co_return co_await updateTask(std::move(taskId), std::move(request), std::move(expectedUserId), std::move(token));
}

QCoro::Task<void> ScheduledTaskService::deleteTask(QString taskId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    // taskId is copied into the call rather than moved, because the line below still needs it.
    co_await deleteScheduledTask(taskId, std::move(expectedUserId), m_deps.api, std::move(token));
    m_deps.printLine(QStringLiteral("📅 Deleted task: ") + taskId);
}

QCoro::Task<ScheduledTaskDetail> ScheduledTaskService::reauthorize(QString taskId,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    // The empty second argument names no term of its own, which leaves the length of the renewed
    // grant to the server.
    co_return co_await reauthorizeScheduledTaskAutomation(std::move(taskId), std::nullopt, std::move(expectedUserId),
        m_deps.api, std::move(token));
}

QCoro::Task<ScheduledTaskDetail> ScheduledTaskService::updateExecutionSpec(QString taskId,
    SetExecutionSpecRequest request, std::optional<QString> expectedUserId, CancellationToken token)
{
    // Here too taskId is copied, as it is printed after the await; the request is not needed again
    // and is moved.
    ScheduledTaskDetail detail = co_await setScheduledTaskExecutionSpec(taskId, std::move(request),
        std::move(expectedUserId), m_deps.api, std::move(token));
    m_deps.printLine(QStringLiteral("📅 Updated execution spec for task: ") + taskId);
    co_return detail;
}

QCoro::Task<ScheduledTaskDetail> ScheduledTaskService::setAutomationHold(QString taskId, GrantItemKind kind,
    QString resourceId, bool held, std::optional<QString> expectedUserId, CancellationToken token)
{
    // One call covers both directions: held picks between putting the connection back and taking
    // it out.
    co_return co_await setScheduledTaskAutomationHold(std::move(taskId), kind, std::move(resourceId), held,
        std::move(expectedUserId), m_deps.api, std::move(token));
}

QCoro::Task<bool> ScheduledTaskService::revokeAutomationGrant(QString taskId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    const bool revoked =
        co_await revokeScheduledTaskAutomation(taskId, std::move(expectedUserId), m_deps.api, std::move(token));
    // Printed whenever the call itself succeeds, whichever value the reply gave; callers learn the
    // result from the returned bool.
    m_deps.printLine(QStringLiteral("📅 Revoked automation grant for task: ") + taskId);
    co_return revoked;
}

} // namespace quorell
