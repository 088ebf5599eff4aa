#pragma once

#include "ui/shell/ShellPaneFactory.h"
#include "viewmodels/activity/ActivityPageModel.h"

class QWidget;

namespace quorell {

class ActivityBadgeStore;
class ActivityView;
class HomeController;

// What the desktop shell's Activity page reaches; the root fills it.
struct ActivityPaneServices
{
    ActivityPageServices page;
    // Its unread flag turning on and each new feed revision reload the page.
    ActivityBadgeStore &badges;
};

// The Activity page, reloaded by the badge store; both layouts make it so.
ActivityView *makeActivityView(const ActivityPaneServices &services, ActivityPageModel::OpenTab onOpenTab,
    bool isExplicitlyVisible, QWidget *parent);

// The Activity page in the desktop shell's pane switch: always explicitly
// visible, opening places through the session's controller.
ShellPaneFactory::Make makeActivityPane(HomeController &home, ActivityPaneServices services);

} // namespace quorell
