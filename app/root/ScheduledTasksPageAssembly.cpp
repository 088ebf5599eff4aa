/*
 * Makes a new automations page on each call: a service, a list model over it, and the view, which
 * can open a task's detail page. List and detail share the account, the change notices and the
 * client, but the detail page's calls do not go through the list's service.
 */
#include "app/root/ScheduledTasksPageAssembly.h"

#include "models/tasks/ScheduledTask.h"
#include "services/scheduledtasks/ScheduledTaskService.h"
#include "ui/automations/ScheduledTaskDetailView.h"
#include "ui/automations/ScheduledTasksView.h"
#include "app/root/ScheduledTasksLive.h"

#include <memory>
#include <utility>

namespace quorell {

std::function<QWidget *(const QString &wyrleId, QWidget *parent)> scheduledTasksPageMaker(
    ScheduledTasksPageServices services)
{
    return [s = std::move(services)](const QString &wyrleId, QWidget *parent) -> QWidget * {
        const auto service = std::make_shared<ScheduledTaskService>(ScheduledTaskService::Dependencies{.api = s.api});
        // The account id is read here, once for each page, so the list keeps asking for the
        // account it was made for.
        auto *model = new ScheduledTasksModel(automationslive::listDependencies({
                                                  .service = service,
                                                  .userId = s.account.accountId(),
                                                  .analytics = s.analytics,
                                                  .changes = s.changes,
                                              }),
            wyrleId);
        // Built once for the page and copied into makeDetail, so opening several details reuses
        // the same set of calls.
        ScheduledTaskDetailView::Services detail = scheduledTaskDetailViewServices(s);
        return new ScheduledTasksView(model,
            {.makeDetail = [detail](const QString &taskId, std::function<void()> onChanged,
                               std::function<void()> onDeleted) -> QWidget * {
                 // Both callbacks are passed on, so the list hears of changes made in the detail
                 // as well as of a deletion.
                 return new ScheduledTaskDetailView(taskId, detail,
                     {.onChanged = std::move(onChanged), .onDeleted = std::move(onDeleted)});
             },
                .clock = s.clock},
            parent);
    };
}

} // namespace quorell
