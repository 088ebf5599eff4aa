#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/client/downloads/Transfer.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class APIDownloader;

// How asset flows fetch stored file bytes, so that they can be given another
// client. The replies are never read as JSON.
class AssetBinaryDownloading
{
public:
    virtual ~AssetBinaryDownloading() = default;

    // The whole body of a 2xx reply, bound to expectedUserID when given
    // (else to whoever is signed in where the policy requires auth).
    virtual QCoro::Task<QByteArray> requestBytes(APIRequestSpec spec, std::optional<QString> expectedUserID,
        CancellationToken token = {}) = 0;
    // The body written to a file of its own, resumed across dropped
    // connections; its path, which the caller then owns.
    virtual QCoro::Task<QString> resumableDownload(APIRequestSpec spec, Transfer::Progress progress,
        CancellationToken token = {}) = 0;
};

// The account's API client and its downloader as the byte source.
class LiveAssetBinaryDownloading final : public AssetBinaryDownloading
{
public:
    LiveAssetBinaryDownloading(APIClient &client, APIDownloader &downloader);

    QCoro::Task<QByteArray> requestBytes(APIRequestSpec spec, std::optional<QString> expectedUserID,
        CancellationToken token = {}) override;
    QCoro::Task<QString> resumableDownload(APIRequestSpec spec, Transfer::Progress progress,
        CancellationToken token = {}) override;

private:
    APIClient &m_client;
    APIDownloader &m_downloader;
};

} // namespace quorell
