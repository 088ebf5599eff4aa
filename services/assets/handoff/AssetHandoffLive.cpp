/*
 * Builds the dependencies the coordinator runs on in the app, with its requests going through one
 * APIClient. The list loaders and the UUID source come from the shared destination loading, while
 * thread creation and the send are wrapped here in callables that add the client. The account and
 * the two readings are handed through from the caller.
 */
#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/assets/AssetHandoffRecords.h"
#include "api/client/APIClient.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"

namespace quorell {

namespace {

QCoro::Task<Thread> createHandoffDiscussion(QString wyrleId, std::optional<QString> title, QString roleId,
    QString accountUserID, APIClient &client, CancellationToken token)
{
    ThreadsAPI::CreateThreadRequest body;
    body.wyrleId = wyrleId;
    body.title = std::move(title);
    // The role id travels as the thread's agentId, the same field applyDefaultAgent later matches
    // against role ids to preselect an agent.
    body.agentId = std::move(roleId);
    co_return co_await ThreadsAPI::createThread(std::move(body), std::move(accountUserID), client, std::move(token));
}

} // namespace

AssetHandoffCoordinator::Dependencies AssetHandoffCoordinator::live(APIClient &client, RoleService &roles,
    AccountHandle account, std::function<bool()> agentSendsBlocked,
    VisibleRolesForCurrentUser visibleRolesForCurrentUser)
{
    AssetAgentDestinationLoading loading = AssetAgentDestinationLoading::live(client, roles);
    Dependencies dependencies;
    dependencies.account = std::move(account);
    dependencies.loadRoles = std::move(loading.loadRoles);
    dependencies.loadThreads = std::move(loading.loadThreads);
    // Holds client by reference, so the client must outlive this callable and the tasks it starts.
    // The lambda is no coroutine itself: its arguments move into the frame of
    // createHandoffDiscussion, so a running task doesn't depend on the lambda's captures.
    dependencies.createDiscussion = [&client](QString wyrleId, std::optional<QString> title, QString roleId,
                                        QString accountUserID, CancellationToken token) {
        return createHandoffDiscussion(std::move(wyrleId), std::move(title), std::move(roleId),
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.sendToAgent = [&client](QString assetId, AssetsAPI::SendToAgentRequest request, QUuid operationId,
                                   QUuid traceId, QString accountUserID, CancellationToken token) {
        return AssetsAPI::sendToAgent(std::move(assetId), std::move(request), operationId, traceId,
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.makeUUID = std::move(loading.makeUUID);
    dependencies.agentSendsBlocked = std::move(agentSendsBlocked);
    dependencies.visibleRolesForCurrentUser = std::move(visibleRolesForCurrentUser);
    return dependencies;
}

} // namespace quorell
