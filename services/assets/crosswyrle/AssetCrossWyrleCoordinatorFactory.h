#pragma once

#include "services/account/AccountHandle.h"
#include "services/assets/handoff/AssetAgentDestinations.h"

#include <functional>
#include <memory>

namespace quorell {

class APIClient;
class AssetCrossWyrleHandoffCoordinator;
class EncryptionService;
class RoleService;
class UserDefaults;

// What the live copy coordinator reaches; all of it but the account's session
// outlives the coordinators made over it.
struct AssetCrossWyrleLiveServices
{
    APIClient &client;
    RoleService &roles;
    // The session of the account whose sheet this is.
    AccountHandle account;
    EncryptionService &encryption;
    UserDefaults &defaults;
    // The provider readiness store's agentSendsBlocked.
    std::function<bool()> agentSendsBlocked;
    VisibleRolesForCurrentUser visibleRoles;
};

// A new, idle coordinator over the live dependencies. Nothing is called until
// the sheet configures and loads it. Shared, because the sheet's running
// tasks keep it alive until they end.
std::shared_ptr<AssetCrossWyrleHandoffCoordinator> makeCoordinator(const AssetCrossWyrleLiveServices &services);

} // namespace quorell
