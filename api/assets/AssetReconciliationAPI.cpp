#include "api/assets/AssetReconciliationAPI.h"

#include "api/client/APIClient.h"

namespace quorell::AssetsAPI {

namespace {

APIRequestSpec assetReconciliationActionSpec(QString path)
{
    return {.path = std::move(path),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

} // namespace

APIRequestSpec resealDefaultWyrleAssetsSpec()
{
    return assetReconciliationActionSpec(QStringLiteral("/assets/actions/reseal-default-wyrle"));
}

APIRequestSpec reconcileAutomationAssetsSpec()
{
    return assetReconciliationActionSpec(QStringLiteral("/assets/actions/reconcile-automation"));
}

} // namespace quorell::AssetsAPI
