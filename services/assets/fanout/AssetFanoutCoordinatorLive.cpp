#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/client/APIClient.h"
#include "services/auth/SignedInAccount.h"

namespace quorell {

namespace {

QCoro::Task<AssetsAPI::FanoutResponse> liveFanOut(APIClient &client, QString assetId,
    AssetsAPI::FanoutRequest request, QUuid idempotencyKey, QUuid traceId, QString accountUserID,
    CancellationToken token)
{
    APIRequestSpec spec = AssetsAPI::fanoutStart(assetId, idempotencyKey, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountUserID));
    co_return co_await client.request<AssetsAPI::FanoutResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace

AssetFanoutCoordinator::Dependencies AssetFanoutCoordinator::Dependencies::live(APIClient &client,
    const SignedInAccount &signedIn, UserDefaults &defaults, std::function<bool()> agentSendsBlocked,
    VisibleRolesForCurrentUser visibleRolesForCurrentUser)
{
    AssetAgentDestinationLoading destinations = AssetAgentDestinationLoading::live(client);
    return Dependencies{
        .currentAccountUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); },
        .loadRoles = std::move(destinations.loadRoles),
        .loadThreads = std::move(destinations.loadThreads),
        .fanOut =
            [&client](QString assetId, AssetsAPI::FanoutRequest request, QUuid idempotencyKey, QUuid traceId,
                QString accountUserID, CancellationToken token) {
                return liveFanOut(client, std::move(assetId), std::move(request), idempotencyKey, traceId,
                    std::move(accountUserID), std::move(token));
            },
        .operations = AssetFanoutOperationStore::live(defaults),
        .makeUUID = std::move(destinations.makeUUID),
        .agentSendsBlocked = std::move(agentSendsBlocked),
        .visibleRolesForCurrentUser = std::move(visibleRolesForCurrentUser),
    };
}

} // namespace quorell
