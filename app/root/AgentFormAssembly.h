#pragma once

#include "ui/agents/AgentFormFactory.h"
#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/shell/ShellPaneFactory.h"

#include <functional>
#include <memory>

namespace quorell {

class AgentModelChoices;
class AnalyticsService;
class APIClient;
class AuthService;
class NotificationBus;
class ProviderAccountService;
class WorkspaceStore;

// What a form's connections and catalogues are read through.
struct AgentFormChoicesServices
{
    APIClient &api;
    ProviderAccountService &providerAccounts;
    WorkspaceStore &workspace;
    AuthService &auth;
    // Told when a connection is turned on in a wyrle.
    NotificationBus &notifications;
};

// A fresh set of choices over the live backend, for each form.
std::function<std::shared_ptr<AgentModelChoices>()> agentFormChoicesMaker(const AgentFormChoicesServices &services);

// Where the desktop shell and the narrow layout show the agent form: the add
// place, the agents stack's routes, the chats tab's routes and its editor
// sheet.
ShellPaneFactory::Make makeAgentFormPane(MakeAgentForm makeForm);
ShellPaneFactory::Make makeAgentsStackPane(MakeAgentForm makeForm, AnalyticsService &analytics);
MobileChatsPageFactory::Make makeMobileAgentFormPage(MakeAgentForm makeForm);
MobileChatsPageFactory::MakeSheet makeMobileAgentEditorSheet(MakeAgentForm makeForm);

} // namespace quorell
