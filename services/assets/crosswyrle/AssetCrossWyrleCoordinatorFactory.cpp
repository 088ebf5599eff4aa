/*
 * Makes a new copy coordinator on every call from the services given, and returns it shared so
 * that running tasks can hold it beyond the sheet's own reference.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleCoordinatorFactory.h"

#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

namespace quorell {

std::shared_ptr<AssetCrossWyrleHandoffCoordinator> makeCoordinator(const AssetCrossWyrleLiveServices &services)
{
    return std::make_shared<AssetCrossWyrleHandoffCoordinator>(AssetCrossWyrleHandoffCoordinator::live(services.client,
        services.roles, services.account, services.encryption, services.defaults, services.agentSendsBlocked,
        services.visibleRoles));
}

} // namespace quorell
