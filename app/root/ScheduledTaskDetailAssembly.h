#pragma once

#include "services/account/AccountHandle.h"
#include "ui/automations/ScheduledTaskDetailView.h"
#include "ui/workspace/AutomationDetailSheet.h"

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class AutomationChanges;
class Clock;

// What an automation's page reaches; the root fills it.
struct ScheduledTaskDetailServices
{
    // Sends every call for the account that asked.
    APIClient &api;
    // The account of the content the pages are made in.
    AccountHandle account;
    AutomationChanges &changes;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
};

// The page's calls over the scheduled-task endpoints.
ScheduledTaskDetailView::Services scheduledTaskDetailViewServices(const ScheduledTaskDetailServices &services);

// The pages the overview opens; a deletion closes its sheet.
MakeAutomationDetail automationDetailMaker(ScheduledTaskDetailServices services);

} // namespace quorell
