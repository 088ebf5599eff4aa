/*
 * Builds the table of calls an automation's page works with, and a maker that opens such pages.
 * Fetching and reauthorizing go to free functions, while the spec, hold, revoke and delete calls
 * go through small coroutines that each create their own service. All of them end at the same
 * APIClient, captured by reference, so the client must outlive the pages and their running calls.
 */
#include "app/root/ScheduledTaskDetailAssembly.h"

#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "models/tasks/ExecutionSpec.h"
#include "services/scheduledtasks/ScheduledTaskService.h"

#include <utility>

namespace quorell {

namespace {

// The service keeps nothing, so each call has its own for as long as it runs.
QCoro::Task<ScheduledTaskDetail> automationDetailSpecChange(APIClient &api, QString taskId,
    SetExecutionSpecRequest request, std::optional<QString> userId, CancellationToken token)
{
    // A local of the coroutine, so it lives in the frame until the awaited call is done. If the
    // lambda in the table made the service and returned its task directly, the service would be
    // destroyed while the call was still waiting.
    ScheduledTaskService service({.api = api});
    QCoro::Task<ScheduledTaskDetail> sent =
        service.updateExecutionSpec(std::move(taskId), std::move(request), std::move(userId), std::move(token));
    co_return co_await std::move(sent);
}

QCoro::Task<ScheduledTaskDetail> automationDetailHoldChange(APIClient &api, QString taskId, GrantItemKind kind,
    QString itemId, bool addBack, std::optional<QString> userId, CancellationToken token)
{
    ScheduledTaskService service({.api = api});
    QCoro::Task<ScheduledTaskDetail> sent = service.setAutomationHold(std::move(taskId), kind, std::move(itemId),
        addBack, std::move(userId), std::move(token));
    co_return co_await std::move(sent);
}

QCoro::Task<bool> automationDetailRevoke(APIClient &api, QString taskId, std::optional<QString> userId,
    CancellationToken token)
{
    ScheduledTaskService service({.api = api});
    // The bool is the service's own answer, handed on unchanged to the page.
    QCoro::Task<bool> sent = service.revokeAutomationGrant(std::move(taskId), std::move(userId), std::move(token));
    co_return co_await std::move(sent);
}

QCoro::Task<void> automationDetailDelete(APIClient &api, QString taskId, std::optional<QString> userId,
    CancellationToken token)
{
    ScheduledTaskService service({.api = api});
    QCoro::Task<void> sent = service.deleteTask(std::move(taskId), std::move(userId), std::move(token));
    // There is no result to pass on, but the await is still needed: it keeps the service alive
    // until the deletion ends and lets an exception from it reach the page.
    co_await std::move(sent);
}

} // namespace

ScheduledTaskDetailView::Services scheduledTaskDetailViewServices(const ScheduledTaskDetailServices &s)
{
    // Taken out of the struct so that the lambdas capture the client itself. Capturing s by
    // reference would leave them dangling, since the table outlives this call and the struct may
    // be a temporary.
    APIClient &api = s.api;
    return {
        .fetchDetail =
            [&api](QString taskId, std::optional<QString> userId, CancellationToken token) {
                return fetchScheduledTaskDetail(std::move(taskId), std::move(userId), api, std::move(token));
            },
        .updateExecutionSpec =
            [&api](QString taskId, SetExecutionSpecRequest request, std::optional<QString> userId,
                CancellationToken token) {
                return automationDetailSpecChange(api, std::move(taskId), std::move(request), std::move(userId),
                    std::move(token));
            },
        .reauthorize =
            [&api](QString taskId, std::optional<QString> userId, CancellationToken token) {
                return reauthorizeScheduledTaskAutomation(std::move(taskId), std::nullopt, std::move(userId), api,
                    std::move(token));
            },
        .setHold =
            [&api](QString taskId, GrantItemKind kind, QString itemId, bool addBack, std::optional<QString> userId,
                CancellationToken token) {
                return automationDetailHoldChange(api, std::move(taskId), kind, std::move(itemId), addBack,
                    std::move(userId), std::move(token));
            },
        .revokeGrant =
            [&api](QString taskId, std::optional<QString> userId, CancellationToken token) {
                return automationDetailRevoke(api, std::move(taskId), std::move(userId), std::move(token));
            },
        .deleteTask =
            [&api](QString taskId, std::optional<QString> userId, CancellationToken token) {
                return automationDetailDelete(api, std::move(taskId), std::move(userId), std::move(token));
            },
        .account = s.account,
        .changes = s.changes,
        .analytics = s.analytics,
        .announcer = s.announcer,
        .clock = s.clock,
    };
}

// The returned maker keeps its own copy of the struct. That copies the account handle, but the
// reference members still name the same objects, which must outlive the maker and the pages it
// makes.
MakeAutomationDetail automationDetailMaker(ScheduledTaskDetailServices services)
{
    return [services](const QString &taskId, std::function<void()> onDeleted) -> QWidget * {
        // Each page gets a freshly built table. It is made without a parent, so the caller has to
        // place it in a widget or delete it. Only deletion is reported back; onChanged is left
        // empty.
        return new ScheduledTaskDetailView(taskId, scheduledTaskDetailViewServices(services),
            {.onChanged = {}, .onDeleted = std::move(onDeleted)});
    };
}

} // namespace quorell
