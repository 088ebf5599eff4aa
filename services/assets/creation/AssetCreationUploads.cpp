/*
 * Passes each call of the new-asset flow to its endpoint with the shared client and returns the
 * endpoint's task as it is. No state is kept between calls, so the caller must hold the asset id,
 * session id and idempotency key itself.
 */
#include "services/assets/creation/AssetCreationUploads.h"

#include "api/assets/AssetsAPI.h"

#include <utility>

namespace quorell {

// Takes no user id, unlike the calls below, so nothing here ties the creation to one account.
QCoro::Task<Asset> AssetCreationUploads::create(CreateAssetRequest request, CancellationToken token)
{
    return AssetsAPI::createAsset(std::move(request), m_api, std::move(token));
}

QCoro::Task<AssetFile> AssetCreationUploads::uploadSourceFile(QString assetId, QString fileName, QString mimeType,
    QByteArray data, QString userId, CancellationToken token)
{
    return AssetsAPI::uploadSourceFile(std::move(assetId), std::move(fileName), std::move(mimeType), std::move(data),
        std::move(userId), m_api, std::move(token));
}

// The idempotency key comes from the caller; to repeat an upload rather than start another, it has
// to pass the same one.
QCoro::Task<AssetFile> AssetCreationUploads::uploadLargeFile(QString assetId, QString localFilePath, QString fileName,
    QString mimeType, QString idempotencyKey, QString userId, AssetUploadProgressHandler progress,
    CancellationToken token)
{
    return AssetsAPI::uploadLargeFile(std::move(assetId), std::move(localFilePath), std::move(fileName),
        std::move(mimeType), std::move(idempotencyKey), std::move(userId), std::move(progress), m_api,
        std::move(token));
}

// Takes no cancellation token, so cancelling the upload's own token doesn't stop the clean-up.
QCoro::Task<void> AssetCreationUploads::abortUploadSession(QString assetId, QString uploadSessionId, QString userId)
{
    return AssetsAPI::abortUploadSession(std::move(assetId), std::move(uploadSessionId), std::move(userId), m_api);
}

} // namespace quorell
