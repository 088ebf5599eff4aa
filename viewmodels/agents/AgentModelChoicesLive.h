#pragma once

#include "viewmodels/agents/AgentModelChoices.h"

namespace quorell {

class APIClient;
class AuthService;
class NotificationBus;
class ProviderAccountService;
class WorkspaceStore;

// What the live model choices reach: the shared API client and the app's
// session, provider account, workspace and notification services.
struct AgentModelChoicesServices
{
    APIClient &api;
    const AuthService &auth;
    ProviderAccountService &providerAccounts;
    const WorkspaceStore &store;
    NotificationBus &notifications;
};

// The choices' dependencies over those services. The services outlive every
// screen that owns choices.
AgentModelChoices::Dependencies liveAgentModelChoices(const AgentModelChoicesServices &services);

} // namespace quorell
