#pragma once

#include "ui/agents/AgentFormFactory.h"
#include "ui/shell/ShellAgentsStackPages.h"

#include <functional>
#include <memory>

class QWidget;

namespace quorell {

class AgentModelChoices;
class AnalyticsService;
class BackendUser;
class NotificationBus;
class RoleService;
class WyrleCollaborationService;

// What a wyrle's agents page is made with, in both layouts: only inside one
// account's content, which goes with the account.
struct WyrleAgentsPageServices
{
    RoleService &roles;
    WyrleCollaborationService &collaboration;
    AnalyticsService &analytics;
    NotificationBus &notifications;
    // The person of the content's account, whom the People area leaves out.
    const BackendUser &backendUser;
    // A fresh set of connections and catalogues for one page.
    std::function<std::shared_ptr<AgentModelChoices>()> makeChoices;
    MakeAgentForm makeForm;
};

// The agents page over its host stack's path; compact in the narrow layout.
QWidget *makeWyrleAgentsPage(const WyrleAgentsPageServices &services, const WyrleAgentsViewInputs &inputs, bool compact,
    QWidget *parent = nullptr);

} // namespace quorell
