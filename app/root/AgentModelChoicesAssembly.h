#pragma once

#include <functional>
#include <memory>

namespace quorell {

class AgentModelChoices;
class APIClient;
class AuthService;
class NotificationBus;
class ProviderAccountService;
class WorkspaceStore;

// What live model choices read through.
struct AgentModelChoicesServices
{
    APIClient &api;
    AuthService &auth;
    ProviderAccountService &providerAccounts;
    WorkspaceStore &workspace;
    // Where turning a connection on is announced.
    NotificationBus &notifications;
};

// Makes one screen's model choices over the live services, each a new set.
std::function<std::shared_ptr<AgentModelChoices>()> liveAgentModelChoicesMaker(AgentModelChoicesServices services);

} // namespace quorell
