#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/client/APIClient.h"
#include "services/auth/AuthService.h"

namespace quorell {

AssetFanoutCoordinator::Dependencies AssetFanoutCoordinator::Dependencies::live(APIClient &client,
    const IdentityClient &identity, UserDefaults &defaults, std::function<bool()> agentSendsBlocked,
    VisibleRolesForCurrentUser visibleRolesForCurrentUser)
{
    AssetAgentDestinationLoading destinations = AssetAgentDestinationLoading::live(client);
    return Dependencies{
        .currentAccountUserID = [&identity] { return AuthService::currentFirebaseUserID(identity); },
        .loadRoles = std::move(destinations.loadRoles),
        .loadThreads = std::move(destinations.loadThreads),
        .fanOut =
            [&client](QString assetId, AssetsAPI::FanoutRequest request, QUuid idempotencyKey, QUuid traceId,
                QString accountUserID, CancellationToken token) {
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
