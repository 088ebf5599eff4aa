#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "services/account/AccountHandle.h"
#include "ui/aiconnections/OverviewProviderAskCard.h"
#include "ui/shell/ShellPaneFactory.h"
#include "ui/workspace/WyrleOverviewView.h"

#include <QtCore/QString>

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class ActivityBadgeStore;
class AutomationChanges;
class BackendReachability;
class LocalAgentService;
class LocalProviderDetectionCache;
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
    AutomationChanges &automationChanges;
    // The model servers found on this computer, which the connect card offers.
    LocalProviderDetectionCache &localProviderDetection;
    // Once the backend answers again, the tasks and runs are read anew.
    BackendReachability &backendReachability;
    // The account of the content the overview is made in.
    AccountHandle account;
};

// The connect card's search of model servers, over the shared detection.
DetectLocalProviders overviewLocalProviderSearch(LocalProviderDetectionCache &detection);

// A wyrle's overview page over its inputs and callbacks, its activities
// following the streaming, the badges, the app state and the local agent;
// null while no account's message bubbles are known. Both layouts host it,
// each at its own horizontal size class.
WyrleOverviewView *makeWyrleOverviewView(const DraftThreadPaneServices &composer, const OverviewPaneServices &services,
    PlatformCapabilities::SizeClass horizontalSizeClass, WyrleOverviewModel::Inputs inputs,
    WyrleOverviewView::Callbacks callbacks, QWidget *lead, QWidget *parent);

// The overview in the desktop shell's pane switch: the selected wyrle's page
// over the content model's threads and the navigator's previous visit, its
// thread actions going to the content model.
// The ask area's composer is the draft thread screen's.
ShellPaneFactory::Make makeOverviewPane(DraftThreadPaneServices composer, OverviewPaneServices services);

// What stands in a wyrle's place while the wyrle list loads or failed to,
// following the content model.
ShellPaneFactory::Make makeWyrleListPane(AccessibilityAnnouncer &announcer);

} // namespace quorell
