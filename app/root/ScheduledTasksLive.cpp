/*
 * Turns one shared scheduled-task service into the load, switch, reauthorize and delete calls that
 * the automations list model makes. Each call runs as a coroutine holding its own shared pointer
 * to the service. The user id is handed to the model beside the calls, and each call takes one as
 * an argument.
 */
#include "app/root/ScheduledTasksLive.h"

#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "services/scheduledtasks/ScheduledTaskService.h"

#include <utility>

namespace quorell::automationslive {

namespace {

// The service rides in each frame: the page may go while a call waits.
QCoro::Task<QList<ScheduledTask>> liveAutomationsLoad(std::shared_ptr<ScheduledTaskService> service,
    bool includeInactive, QString userId, CancellationToken token)
{
    // The load alone takes a cancellation token; the three changes below have none, so the model
    // cannot cancel them through this table.
    co_return co_await service->loadScheduledTasks(includeInactive, std::move(userId), std::move(token));
}

// Parameters are by value because a coroutine copies them into its frame; a reference to the
// caller's string could dangle once the call waits.
QCoro::Task<void> liveAutomationSwitch(std::shared_ptr<ScheduledTaskService> service, QString taskId, bool isOn,
    QString userId)
{
    co_await service->setActive(std::move(taskId), isOn, std::move(userId));
}

QCoro::Task<void> liveAutomationDelete(std::shared_ptr<ScheduledTaskService> service, QString taskId, QString userId)
{
    co_await service->deleteTask(std::move(taskId), std::move(userId));
}

QCoro::Task<void> liveAutomationReauthorize(std::shared_ptr<ScheduledTaskService> service, QString taskId,
    QString userId)
{
    co_await service->reauthorize(std::move(taskId), std::move(userId));
}

} // namespace

ScheduledTasksModel::Dependencies listDependencies(Sources sources)
{
    // The lambdas capture this pointer rather than sources, a parameter that ends with this
    // function. The table then holds four owners of the service, one for each lambda, and two
    // calls under way add two more.
    const std::shared_ptr<ScheduledTaskService> service = sources.service;
    return {
        .loadScheduledTasks =
            [service](bool includeInactive, QString userId, CancellationToken token) {
                return liveAutomationsLoad(service, includeInactive, std::move(userId), std::move(token));
            },
        .setActive =
            [service](QString taskId, bool isOn, QString userId) {
                return liveAutomationSwitch(service, std::move(taskId), isOn, std::move(userId));
            },
        .reauthorize =
            [service](QString taskId, QString userId) {
                return liveAutomationReauthorize(service, std::move(taskId), std::move(userId));
            },
        .deleteTask =
            [service](QString taskId, QString userId) {
                return liveAutomationDelete(service, std::move(taskId), std::move(userId));
            },
        .userId = std::move(sources.userId),
        .analytics = sources.analytics,
        .changes = sources.changes,
    };
}

} // namespace quorell::automationslive
