#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
enum class GrantItemKind;
struct ScheduledTask;
struct ScheduledTaskDetail;
struct SetExecutionSpecRequest;
struct UpdateScheduledTaskRequest;

// The backend calls of a wyrle's scheduled tasks (automations). Each sends
// the account key when it can be had; a write fails before it is sent when
// the key cannot be had. Each call goes out for the expected user only (none:
// whoever is signed in), so that a change begun for one account never lands
// on the next. Failures reach the caller unchanged.

// "/scheduled-tasks/" + the id as one encoded segment.
QString scheduledTaskPath(const QString &taskId);

// GET "/scheduled-tasks", with "?include_inactive=true" only when asked.
// Strict array of ScheduledTask.
APIRequestSpec scheduledTasksListSpec(bool includeInactive);
// PUT the task path + "/execution-spec". Strict.
APIRequestSpec executionSpecRequestSpec(const QString &taskId);
// POST the task path + "/automation/reauthorize". Strict.
APIRequestSpec automationReauthorizeSpec(const QString &taskId);
// POST the task path + "/automation/revoke". Strict.
APIRequestSpec automationRevokeSpec(const QString &taskId);
// GET scheduledTasksListSpec.
QCoro::Task<QList<ScheduledTask>> listScheduledTasks(bool includeInactive, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});

// PATCH the task path with the fields set in request. Strict ScheduledTask.
QCoro::Task<ScheduledTask> updateScheduledTask(QString taskId, UpdateScheduledTaskRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// DELETE the task path; an empty body or an empty object both do.
QCoro::Task<void> deleteScheduledTask(QString taskId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// GET the task path. Strict ScheduledTaskDetail.
QCoro::Task<ScheduledTaskDetail> fetchScheduledTaskDetail(QString taskId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<ScheduledTaskDetail> setScheduledTaskExecutionSpec(QString taskId, SetExecutionSpecRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// PUT (held) or DELETE the task path + "/automation/holds/" + the kind's
// wire name + "/" + the encoded resource id. Strict ScheduledTaskDetail.
QCoro::Task<ScheduledTaskDetail> setScheduledTaskAutomationHold(QString taskId, GrantItemKind kind, QString resourceId,
    bool held, std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// POST automationRevokeSpec; whether a grant was revoked.
QCoro::Task<bool> revokeScheduledTaskAutomation(QString taskId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// ttlDays left out sends the empty object.
QCoro::Task<ScheduledTaskDetail> reauthorizeScheduledTaskAutomation(QString taskId, std::optional<qint64> ttlDays,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});

} // namespace quorell
