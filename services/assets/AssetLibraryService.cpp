/*
 * Passes each asset operation on to the assets API with the account's client, or with the
 * downloader where the result is a file on disk. Arguments are taken by value and moved on, so a
 * suspended operation does not depend on the caller's variables. Only downloadFile does work of
 * its own: it builds on downloadToPrivateFolder and then moves the result into place.
 */
#include "services/assets/AssetLibraryService.h"

#include "api/assets/AssetAPIError.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetShareEndpoints.h"
#include "api/assets/AssetsAPI.h"
#include "api/assets/ExternalShareRecords.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace quorell {

// Both are kept as references, so they must outlive this service and the operations still running
// on it.
AssetLibraryService::AssetLibraryService(APIClient &client, APIDownloader &downloader)
    : m_client(client)
    , m_downloader(downloader)
{
}

QCoro::Task<QList<Asset>> AssetLibraryService::listAssets(QString wyrleId, AssetListFilter filter,
    CancellationToken token)
{
    co_return co_await AssetsAPI::listWyrleAssets(std::move(wyrleId), std::move(filter), m_client, std::move(token));
}

QCoro::Task<Asset> AssetLibraryService::performStatusAction(QString assetId, AssetAction action,
    CancellationToken token)
{
    co_return co_await AssetsAPI::performStatusAction(std::move(assetId), std::move(action), m_client,
        std::move(token));
}

QCoro::Task<AssetUploadCapabilities> AssetLibraryService::uploadCapabilities(CancellationToken token)
{
    co_return co_await AssetsAPI::fetchUploadCapabilities(m_client, std::move(token));
}

QCoro::Task<QList<AssetFile>> AssetLibraryService::listFiles(QString assetId, CancellationToken token)
{
    co_return co_await AssetsAPI::listAssetFiles(std::move(assetId), m_client, std::move(token));
}

QCoro::Task<QList<AssetRelation>> AssetLibraryService::listRelations(QString assetId, CancellationToken token)
{
    co_return co_await AssetsAPI::listAssetRelations(std::move(assetId), m_client, std::move(token));
}

QCoro::Task<QList<AssetExternalShare>> AssetLibraryService::listExternalShares(QString assetId, CancellationToken token)
{
    co_return co_await AssetsAPI::listExternalShares(std::move(assetId), m_client, std::move(token));
}

QCoro::Task<QList<AssetAppExport>> AssetLibraryService::listAppExports(QString assetId, CancellationToken token)
{
    co_return co_await AssetsAPI::listAppExports(std::move(assetId), m_client, std::move(token));
}

QCoro::Task<QByteArray> AssetLibraryService::downloadData(QString assetId, std::optional<QString> fileId,
    CancellationToken token)
{
    // Left empty, so the download is not tied to a particular account.
    std::optional<QString> anyUser;
    co_return co_await AssetsAPI::downloadAssetData(std::move(assetId), std::move(fileId), std::move(anyUser), m_client,
        std::move(token));
}

// Downloads into a private folder first and touches location only once the payload is complete. A
// download that fails or is cancelled throws at the await, and a file already at location stays as
// it was.
QCoro::Task<void> AssetLibraryService::downloadFile(QString location, QString assetId, std::optional<QString> fileId,
    CancellationToken token)
{
    const QString downloaded =
        co_await downloadToPrivateFolder(std::move(assetId), std::move(fileId), std::move(token));
    // The downloader's file sits alone in a folder of its own; move it out, then drop the folder.
    const QString folder = QFileInfo(downloaded).absolutePath();
    // QFile::rename does not overwrite, so an existing file has to go first. The result is ignored
    // because there may be none; if an old file could not be removed, the rename fails and is
    // reported below.
    QFile::remove(location);
    // The two paths may lie on different volumes; QFile::rename then falls back to copying.
    const bool moved = QFile::rename(downloaded, location);
    // Runs before the result is checked, so the folder goes after a failed move too. The payload
    // goes with it, and a new attempt has to download again.
    ProtectedFiles::removeTree(folder);
    // The error carries the file name alone, not the full path.
    if (!moved)
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, QFileInfo(location).fileName());
}

QCoro::Task<QString> AssetLibraryService::downloadToPrivateFolder(QString assetId, std::optional<QString> fileId,
    CancellationToken token)
{
    // Uses the downloader and not the client, so the payload lands in a file instead of being
    // returned as bytes. Nothing is cleaned up here: the folder passes to the caller, downloadFile
    // included.
    co_return co_await AssetsAPI::downloadAssetFile(std::move(assetId), std::move(fileId), m_downloader,
        std::move(token));
}

QCoro::Task<AssetsAPI::ExternalShareRevocation> AssetLibraryService::revokeExternalShare(QString shareId,
    QString accountUserId, CancellationToken token)
{
    // The account id goes along with the request, unlike in downloadData, because a revocation
    // must not be sent for another account that has signed in meanwhile.
    co_return co_await AssetsAPI::revokeShare(std::move(shareId), std::move(accountUserId), m_client, std::move(token));
}

} // namespace quorell
