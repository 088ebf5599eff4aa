/*
 * Creates the Activity page and keeps it up to date by passing badge store changes on to its
 * model. The pane maker wraps the same function for the shell, adding a way to open tabs through
 * the home controller.
 */
#include "app/root/ActivityPaneAssembly.h"

#include "services/activity/ActivityBadgeStore.h"
#include "ui/activity/ActivityView.h"
#include "viewmodels/shell/HomeController.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

ActivityView *makeActivityView(const ActivityPaneServices &services, ActivityPageModel::OpenTab onOpenTab,
    bool isExplicitlyVisible, QWidget *parent)
{
    auto *view = new ActivityView(services.page, std::move(onOpenTab), isExplicitlyVisible, parent);
    ActivityBadgeStore *const badges = &services.badges;
    ActivityPageModel *const page = &view->model();
    // With the page model as context, the connection ends when the model is destroyed, so neither
    // captured pointer is used after that. Changes to other fields are ignored.
    QObject::connect(badges, &ActivityBadgeStore::changed, page, [badges, page](ActivityBadgeStore::Field field) {
        if (field == ActivityBadgeStore::Field::hasUnreadActivity)
            page->unreadActivityChanged(badges->hasUnreadActivity());
        else if (field == ActivityBadgeStore::Field::feedRevision)
            page->feedRevisionChanged();
    });
    return view;
}

ShellPaneFactory::Make makeActivityPane(HomeController &home, ActivityPaneServices services)
{
    // The closure may outlive the controller: the QPointer then turns null and opening a tab does
    // nothing. The badge store is held by plain reference and must outlive the closure.
    return [controller = QPointer<HomeController>(&home), services = std::move(services)](const ShellPaneChoice &,
               ShellContentModel &, QWidget *parent) -> QWidget * {
        return makeActivityView(
            services,
            [controller](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
                if (controller)
                    controller->openType(type, entryPoint);
            },
            true, parent);
    };
}

} // namespace quorell
