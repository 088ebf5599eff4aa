#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
enum class GrantItemKind;
struct ScheduledTask;
struct ScheduledTaskDetail;
struct SetExecutionSpecRequest;
struct UpdateScheduledTaskRequest;

// How the automation views list and change a wyrle's scheduled tasks: the
// scheduled-task calls with the request that only switches a task, the
// holds of a grant, and one line per completed change. It keeps nothing:
// callers hold what they get back. Every call goes out for the user the
// caller started it for (none: whoever is signed in). Failures reach the
// caller unchanged, and a failed call prints nothing. Main thread only.
class ScheduledTaskService
{
public:
    struct Dependencies
    {
        APIClient &api;
        // Where the "📅" lines go; the process's standard output by default.
        std::function<void(const QString &line)> printLine{};
    };

    explicit ScheduledTaskService(Dependencies dependencies);

    // In reply order.
    QCoro::Task<QList<ScheduledTask>> loadScheduledTasks(bool includeInactive, std::optional<QString> expectedUserId,
        CancellationToken token = {});
    QCoro::Task<ScheduledTask> updateTask(QString taskId, UpdateScheduledTaskRequest request,
        std::optional<QString> expectedUserId, CancellationToken token = {});
    // An update whose only field is isActive.
    QCoro::Task<ScheduledTask> setActive(QString taskId, bool isActive, std::optional<QString> expectedUserId,
        CancellationToken token = {});
    QCoro::Task<void> deleteTask(QString taskId, std::optional<QString> expectedUserId, CancellationToken token = {});
    QCoro::Task<ScheduledTaskDetail> updateExecutionSpec(QString taskId, SetExecutionSpecRequest request,
        std::optional<QString> expectedUserId, CancellationToken token = {});
    // Puts a connection back into the task's grant (held) or takes it out:
    // PUT or DELETE the task path + "/automation/holds/" + the kind's word +
    // "/" + the resource id as one encoded segment. Prints nothing.
    QCoro::Task<ScheduledTaskDetail> setAutomationHold(QString taskId, GrantItemKind kind, QString resourceId,
        bool held, std::optional<QString> expectedUserId, CancellationToken token = {});
    // Renews the task's grant for the server's default term. Prints nothing.
    QCoro::Task<ScheduledTaskDetail> reauthorize(QString taskId, std::optional<QString> expectedUserId,
        CancellationToken token = {});
    // The reply's "revoked"; its "success" is not read.
    QCoro::Task<bool> revokeAutomationGrant(QString taskId, std::optional<QString> expectedUserId,
        CancellationToken token = {});

private:
    Dependencies m_deps;
};

} // namespace quorell
