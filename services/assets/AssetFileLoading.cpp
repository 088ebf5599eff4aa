/*
 * Fills the two loading functions with calls to the assets API through one client. The list goes
 * there directly, the download through a helper that names the account it is for.
 */
#include "services/assets/AssetFileLoading.h"

#include "api/assets/AssetsAPI.h"
#include "api/client/APIClient.h"
#include "models/assets/AssetFile.h"

namespace quorell {

namespace {

QCoro::Task<QByteArray> downloadedAssetFile(QString assetId, QString fileId, QString accountUserID, APIClient &client,
    CancellationToken token)
{
    // A set value ties the download to this account.
    std::optional<QString> expectedUserID = std::move(accountUserID);
    co_return co_await AssetsAPI::downloadAssetData(std::move(assetId), std::move(fileId), std::move(expectedUserID),
        client, std::move(token));
}

} // namespace

// Both lambdas hold the client by reference, so it must outlive them and their running tasks. They
// are not coroutines themselves: a coroutine lambda would read its capture from the closure, which
// may be gone when it resumes.
AssetFileLoading AssetFileLoading::live(APIClient &client)
{
    return {
        .loadFiles =
            [&client](QString assetId, CancellationToken token) {
                return AssetsAPI::listAssetFiles(std::move(assetId), client, std::move(token));
            },
        .downloadFile =
            [&client](QString assetId, QString fileId, QString accountUserID, CancellationToken token) {
                return downloadedAssetFile(std::move(assetId), std::move(fileId), std::move(accountUserID), client,
                    std::move(token));
            },
    };
}

} // namespace quorell
