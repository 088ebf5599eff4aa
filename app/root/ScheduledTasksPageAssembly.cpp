#include "app/root/ScheduledTasksPageAssembly.h"

#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "models/tasks/AutomationGrant.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "services/appstate/AppState.h"
#include "services/auth/SignedInAccount.h"
#include "services/scheduledtasks/ScheduledTaskService.h"
#include "ui/automations/ScheduledTaskDetailView.h"
#include "ui/automations/ScheduledTasksView.h"
#include "viewmodels/automations/ScheduledTasksLive.h"

#include <memory>
#include <utility>

namespace quorell {

namespace {

// The service rides in each frame: a change outlives the page that sent it.
QCoro::Task<ScheduledTaskDetail> automationDetailPlan(std::shared_ptr<ScheduledTaskService> service, QString taskId,
    SetExecutionSpecRequest request, std::optional<QString> userId, CancellationToken token)
{
    co_return co_await service->updateExecutionSpec(std::move(taskId), std::move(request), std::move(userId),
        std::move(token));
}

QCoro::Task<ScheduledTaskDetail> automationDetailHold(std::shared_ptr<ScheduledTaskService> service, QString taskId,
    GrantItemKind kind, QString itemId, bool addBack, std::optional<QString> userId, CancellationToken token)
{
    co_return co_await service->setAutomationHold(std::move(taskId), kind, std::move(itemId), !addBack,
        std::move(userId), std::move(token));
}

QCoro::Task<bool> automationDetailRevoke(std::shared_ptr<ScheduledTaskService> service, QString taskId,
    std::optional<QString> userId, CancellationToken token)
{
    co_return co_await service->revokeAutomationGrant(std::move(taskId), std::move(userId), std::move(token));
}

QCoro::Task<void> automationDetailDelete(std::shared_ptr<ScheduledTaskService> service, QString taskId,
    std::optional<QString> userId, CancellationToken token)
{
    co_await service->deleteTask(std::move(taskId), std::move(userId), std::move(token));
}

ScheduledTaskDetailView::Services automationDetailServices(const ScheduledTasksPageServices &s,
    const std::shared_ptr<ScheduledTaskService> &service)
{
    return {
        .fetchDetail = [&api = s.api](QString taskId, std::optional<QString> userId, CancellationToken token) {
            return fetchScheduledTaskDetail(std::move(taskId), std::move(userId), api, std::move(token));
        },
        .updateExecutionSpec = [service](QString taskId, SetExecutionSpecRequest request,
                                   std::optional<QString> userId, CancellationToken token) {
            return automationDetailPlan(service, std::move(taskId), std::move(request), std::move(userId),
                std::move(token));
        },
        .reauthorize = [&api = s.api](QString taskId, std::optional<QString> userId, CancellationToken token) {
            return reauthorizeScheduledTaskAutomation(std::move(taskId), std::nullopt, std::move(userId), api,
                std::move(token));
        },
        .setHold = [service](QString taskId, GrantItemKind kind, QString itemId, bool addBack,
                       std::optional<QString> userId, CancellationToken token) {
            return automationDetailHold(service, std::move(taskId), kind, std::move(itemId), addBack,
                std::move(userId), std::move(token));
        },
        .revokeGrant = [service](QString taskId, std::optional<QString> userId, CancellationToken token) {
            return automationDetailRevoke(service, std::move(taskId), std::move(userId), std::move(token));
        },
        .deleteTask = [service](QString taskId, std::optional<QString> userId, CancellationToken token) {
            return automationDetailDelete(service, std::move(taskId), std::move(userId), std::move(token));
        },
        .currentUserId = [&signedIn = s.signedIn] { return signedIn.currentFirebaseUserID(); },
        .signInEpoch = [&appState = s.appState] { return qint64(appState.signInEpoch()); },
        .changes = s.changes,
        .analytics = s.analytics,
        .announcer = s.announcer,
        .clock = s.clock,
    };
}

} // namespace

std::function<QWidget *(const QString &wyrleId, QWidget *parent)> scheduledTasksPageMaker(
    ScheduledTasksPageServices services)
{
    return [s = std::move(services)](const QString &wyrleId, QWidget *parent) -> QWidget * {
        const auto service =
            std::make_shared<ScheduledTaskService>(ScheduledTaskService::Dependencies{.api = s.api});
        auto *model = new ScheduledTasksModel(automationslive::listDependencies({
                                                  .service = service,
                                                  .api = s.api,
                                                  .currentUserId = [&signedIn = s.signedIn] {
                                                      return signedIn.currentFirebaseUserID();
                                                  },
                                                  .signInEpoch = [&appState = s.appState] {
                                                      return quint64(appState.signInEpoch());
                                                  },
                                                  .analytics = s.analytics,
                                                  .changes = s.changes,
                                              }),
            wyrleId);
        ScheduledTaskDetailView::Services detail = automationDetailServices(s, service);
        return new ScheduledTasksView(model,
            {.makeDetail = [detail](const QString &taskId, std::function<void()> onChanged,
                               std::function<void()> onDeleted) -> QWidget * {
                return new ScheduledTaskDetailView(taskId, detail,
                    {.onChanged = std::move(onChanged), .onDeleted = std::move(onDeleted)});
            }},
            parent);
    };
}

} // namespace quorell
