#pragma once

#include "viewmodels/agents/AgentModelChoices.h"

namespace quorell {

class APIClient;
class AuthService;
class NotificationBus;
class SignedInProviderAccounts;
class WorkspaceStore;

// What the live model choices reach: the shared API client and the app's
// session, the signed-in account's provider accounts, the workspace and the
// notification services.
struct AgentModelChoicesServices
{
    APIClient &api;
    const AuthService &auth;
    SignedInProviderAccounts &providerAccounts;
    const WorkspaceStore &store;
    NotificationBus &notifications;
};

// The choices' dependencies over those services. The services outlive every
// screen that owns choices.
AgentModelChoices::Dependencies liveAgentModelChoices(const AgentModelChoicesServices &services);

} // namespace quorell
