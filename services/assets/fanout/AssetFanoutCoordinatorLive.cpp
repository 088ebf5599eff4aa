/*
 * Builds the production set of dependencies for the coordinator: agent and thread loads from the
 * shared destination loader, sends through the API client, pending operations in the user
 * defaults.
 */
#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/client/APIClient.h"

#include <utility>

namespace quorell {

AssetFanoutCoordinator::Dependencies AssetFanoutCoordinator::Dependencies::live(APIClient &client, RoleService &roles,
    AccountHandle account, UserDefaults &defaults, std::function<bool()> agentSendsBlocked,
    VisibleRolesForCurrentUser visibleRolesForCurrentUser)
{
    // A local copy whose members are moved out one by one below; nothing may read it after that.
    AssetAgentDestinationLoading destinations = AssetAgentDestinationLoading::live(client, roles);
    return Dependencies{
        .account = std::move(account),
        .loadRoles = std::move(destinations.loadRoles),
        .loadThreads = std::move(destinations.loadThreads),
        .fanOut =
            [&client](QString assetId, AssetsAPI::FanoutRequest request, QUuid idempotencyKey, QUuid traceId,
                QString accountUserID, CancellationToken token) {
                // The client is held by reference, so it must outlive the coordinator and also a
                // send still running after the sheet closed.
                return AssetsAPI::startFanout(std::move(assetId), std::move(request), idempotencyKey, traceId,
                    std::move(accountUserID), client, std::move(token));
            },
        .operations = AssetFanoutOperationStore::live(defaults),
        .makeUUID = std::move(destinations.makeUUID),
        .agentSendsBlocked = std::move(agentSendsBlocked),
        .visibleRolesForCurrentUser = std::move(visibleRolesForCurrentUser),
    };
}

} // namespace quorell
