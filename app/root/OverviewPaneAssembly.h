#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "ui/shell/ShellPaneFactory.h"

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class ActivityBadgeStore;
class LocalAgentService;
class PushNotificationService;
class SharedProposalStore;

// What the desktop shell's wyrle overview reaches beyond the composer of its
// ask area; the root fills it.
struct OverviewPaneServices
{
    // Sends the task list and the runs for the account that asked.
    APIClient &api;
    ActivityBadgeStore &badges;
    SharedProposalStore &proposals;
    LocalAgentService &localAgent;
    PushNotificationService &push;
};

// The overview in the desktop shell's pane switch: the selected wyrle's page
// over the content model's threads and the navigator's previous visit, its
// thread actions going to the content model.
// The ask area's composer is the draft thread screen's.
ShellPaneFactory::Make makeOverviewPane(DraftThreadPaneServices composer, OverviewPaneServices services);

// What stands in a wyrle's place while the wyrle list loads or failed to,
// following the content model.
ShellPaneFactory::Make makeWyrleListPane(AccessibilityAnnouncer &announcer);

} // namespace quorell
