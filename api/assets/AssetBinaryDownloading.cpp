/*
 * Passes asset downloads on to the account's client or downloader. It holds only references, so
 * both must outlive this object.
 */
#include "api/assets/AssetBinaryDownloading.h"

#include "api/client/APIClient.h"
#include "api/client/downloads/APIDownloader.h"

namespace quorell {

LiveAssetBinaryDownloading::LiveAssetBinaryDownloading(APIClient &client, APIDownloader &downloader)
    : m_client(client)
    , m_downloader(downloader)
{
}

QCoro::Task<QByteArray> LiveAssetBinaryDownloading::requestBytes(APIRequestSpec spec,
    std::optional<QString> expectedUserID, CancellationToken token)
{
    // Not a coroutine itself: the client's task is returned directly, and the arguments are moved
    // on without waiting here.
    return m_client.requestData(std::move(spec), std::move(expectedUserID), std::move(token));
}

QCoro::Task<QString> LiveAssetBinaryDownloading::resumableDownload(APIRequestSpec spec, Transfer::Progress progress,
    CancellationToken token)
{
    return m_downloader.resumableDownload(std::move(spec), std::move(progress), std::move(token));
}

} // namespace quorell
