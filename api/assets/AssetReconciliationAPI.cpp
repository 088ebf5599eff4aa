/*
 * Builds and sends two reconciliation actions that differ only in their path. Each public call
 * makes its spec and hands it to one shared coroutine, which binds the request to userId and
 * returns the decoded result.
 */
#include "api/assets/AssetReconciliationAPI.h"

#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetRequests.h"
#include "api/client/APIClient.h"

namespace quorell::AssetsAPI {

namespace {

// The spec and userId are taken by value so that they live on in the coroutine frame after the
// public call has returned; client is a reference and must outlive the task.
QCoro::Task<AssetReconciliationResult> sendAssetReconciliationAction(APIRequestSpec spec, QString userId,
    APIClient &client, CancellationToken token)
{
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<AssetReconciliationResult>(std::move(spec), options, std::move(token));
}

} // namespace

APIRequestSpec resealDefaultWyrleAssetsSpec()
{
    return assetEndpointSpec(HTTPMethod::post, QStringLiteral("/assets/actions/reseal-default-wyrle"),
        AssetKeyUse::sent, APIDecodeMode::strict);
}

APIRequestSpec reconcileAutomationAssetsSpec()
{
    return assetEndpointSpec(HTTPMethod::post, QStringLiteral("/assets/actions/reconcile-automation"),
        AssetKeyUse::sent, APIDecodeMode::strict);
}

QCoro::Task<AssetReconciliationResult> resealDefaultWyrleAssets(QString userId, APIClient &client,
    CancellationToken token)
{
    // Not a coroutine itself: the helper's task is returned directly.
    return sendAssetReconciliationAction(resealDefaultWyrleAssetsSpec(), std::move(userId), client, std::move(token));
}

QCoro::Task<AssetReconciliationResult> reconcileAutomationAssets(QString userId, APIClient &client,
    CancellationToken token)
{
    return sendAssetReconciliationAction(reconcileAutomationAssetsSpec(), std::move(userId), client, std::move(token));
}

} // namespace quorell::AssetsAPI
