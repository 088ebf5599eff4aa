/*
 * Fills the coordinator's table of backend calls with bindings over one API client and hands it
 * the notification bus. A call made through the table goes straight to its endpoint, and the task
 * comes back to the coordinator, which awaits it and reads the failure. Nothing is retried or
 * caught here. The client and the bus are held by reference, so both must outlive every
 * coordinator that holds these dependencies.
 */
#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include "api/assets/AssetShareEndpoints.h"
#include "api/client/APIClient.h"
#include "api/slack/SlackDraftsAPI.h"
#include "api/wyrles/WyrleResourcePickersAPI.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/NotionPageList.h"

namespace quorell {

namespace {

// Each binding sends once through the client and returns what it returns;
// the account's own requests are bound to it, so the client refuses them
// once somebody else is signed in.

QCoro::Task<NotionPageList> appSendNotionPages(QString wyrleId, QString connectedAccountId, APIClient &client,
    CancellationToken token)
{
    // A coroutine of its own, so the ids and the token live in its frame while the request runs.
    // The lambda that calls it may be gone by then.
    co_return co_await WyrleConnectedAppsAPI::fetchNotionPages(std::move(wyrleId), std::move(connectedAccountId),
        QString(), client, std::move(token));
}

} // namespace

AssetAppSendCoordinator::Dependencies AssetAppSendCoordinator::live(APIClient &client, NotificationBus &notifications)
{
    // A local bundle that exists only to be emptied: its two functions are moved into the result,
    // so it must not be used below.
    AssetFileLoading files = AssetFileLoading::live(client);
    return {
        .loadFiles = std::move(files.loadFiles),
        .downloadFile = std::move(files.downloadFile),
        .loadNotionPages =
            [&client](QString wyrleId, QString connectedAccountId, CancellationToken token) {
                return appSendNotionPages(std::move(wyrleId), std::move(connectedAccountId), client, std::move(token));
            },
        .send =
            [&client](QString assetId, AssetsAPI::AppSendRequest request, QUuid key, QString accountUserID,
                CancellationToken token) {
                return AssetsAPI::sendToApp(std::move(assetId), std::move(request), key, std::move(accountUserID),
                    client, std::move(token));
            },
        .createSlackDraft =
            [&client](QString assetId, AssetsAPI::SlackDraftRequest request, QUuid key, QString accountUserID,
                CancellationToken token) {
                return AssetsAPI::createSlackDraft(std::move(assetId), std::move(request), key,
                    std::move(accountUserID), client, std::move(token));
            },
        .approveSlackDraft =
            [&client](QString draftId, QString accountUserID, CancellationToken token) {
                // The true is the decision to approve. The coordinator gets here only for a draft
                // whose creation was answered with "pending".
                return SlackDraftsAPI::decideSlackDraft(std::move(draftId), true, std::move(accountUserID), client,
                    std::move(token));
            },
        .notifications = notifications,
    };
}

} // namespace quorell
