#include "app/root/ActivityPaneAssembly.h"

#include "services/activity/ActivityBadgeStore.h"
#include "ui/activity/ActivityView.h"
#include "viewmodels/shell/HomeController.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

ShellPaneFactory::Make makeActivityPane(HomeController &home, ActivityPaneServices services)
{
    return [controller = QPointer<HomeController>(&home), services = std::move(services)](
               const ShellPaneChoice &, ShellContentModel &, QWidget *parent) -> QWidget * {
        auto *view = new ActivityView(services.page,
            [controller](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
                if (controller)
                    controller->openType(type, entryPoint);
            },
            true, parent);
        ActivityBadgeStore *const badges = &services.badges;
        ActivityPageModel *const page = &view->model();
        QObject::connect(badges, &ActivityBadgeStore::changed, page, [badges, page](ActivityBadgeStore::Field field) {
            if (field == ActivityBadgeStore::Field::hasUnreadActivity)
                page->unreadActivityChanged(badges->hasUnreadActivity());
            else if (field == ActivityBadgeStore::Field::feedRevision)
                page->feedRevisionChanged();
        });
        return view;
    };
}

} // namespace quorell
