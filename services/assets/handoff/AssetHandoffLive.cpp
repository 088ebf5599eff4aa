#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/assets/AssetHandoffRequesting.h"
#include "api/client/APIClient.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"
#include "services/auth/SignedInAccount.h"

#include <memory>

namespace quorell {

namespace {

QCoro::Task<Thread> createHandoffDiscussion(QString wyrleId, std::optional<QString> title, QString roleId,
    QString accountUserID, APIClient &client, CancellationToken token)
{
    ThreadsAPI::CreateThreadRequest body;
    body.wyrleId = wyrleId;
    body.title = std::move(title);
    body.agentId = std::move(roleId);
    APIRequestSpec spec = ThreadsAPI::createThread(wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountUserID));
    co_return co_await client.request<Thread>(std::move(spec), body, std::move(options), std::move(token));
}

// Holds the sender for as long as the send runs, which may outlive the
// coordinator's dependencies.
QCoro::Task<AssetsAPI::SendToAgentResponse> sendHandoff(std::shared_ptr<AssetHandoffRequesting> requesting,
    QString assetId, AssetsAPI::SendToAgentRequest request, QUuid operationId, QUuid traceId,
    QString accountUserID, CancellationToken token)
{
    APIRequestSpec spec = AssetsAPI::agentSend(assetId, operationId, traceId);
    co_return co_await requesting->sendToAgent(std::move(spec), std::move(request), std::move(accountUserID),
        std::move(token));
}

} // namespace

AssetHandoffCoordinator::Dependencies AssetHandoffCoordinator::live(APIClient &client, const SignedInAccount &signedIn,
    std::function<bool()> agentSendsBlocked, VisibleRolesForCurrentUser visibleRolesForCurrentUser)
{
    AssetAgentDestinationLoading loading = AssetAgentDestinationLoading::live(client);
    std::shared_ptr<AssetHandoffRequesting> requesting = std::make_shared<LiveAssetHandoffRequesting>(client);
    Dependencies dependencies;
    dependencies.currentAccountUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); };
    dependencies.loadRoles = std::move(loading.loadRoles);
    dependencies.loadThreads = std::move(loading.loadThreads);
    dependencies.createDiscussion = [&client](QString wyrleId, std::optional<QString> title, QString roleId,
                                        QString accountUserID, CancellationToken token) {
        return createHandoffDiscussion(std::move(wyrleId), std::move(title), std::move(roleId),
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.sendToAgent = [requesting](QString assetId, AssetsAPI::SendToAgentRequest request, QUuid operationId,
                                   QUuid traceId, QString accountUserID, CancellationToken token) {
        return sendHandoff(requesting, std::move(assetId), std::move(request), operationId, traceId,
            std::move(accountUserID), std::move(token));
    };
    dependencies.makeUUID = std::move(loading.makeUUID);
    dependencies.agentSendsBlocked = std::move(agentSendsBlocked);
    dependencies.visibleRolesForCurrentUser = std::move(visibleRolesForCurrentUser);
    return dependencies;
}

} // namespace quorell
