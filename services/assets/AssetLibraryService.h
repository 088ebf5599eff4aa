#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class APIDownloader;
struct Asset;
struct AssetAction;
struct AssetAppExport;
struct AssetExternalShare;
struct AssetFile;
struct AssetListFilter;
struct AssetRelation;
struct AssetUploadCapabilities;
namespace AssetsAPI {
struct ExternalShareRevocation;
}

// How the asset screens and caches reach the backend's asset endpoints.
class AssetLibraryLoading
{
public:
    virtual ~AssetLibraryLoading() = default;

    virtual QCoro::Task<QList<Asset>> listAssets(QString wyrleId, AssetListFilter filter,
        CancellationToken token = {}) = 0;
    // The asset after the change; AssetAPIError notAStatusTransition, before
    // any request, for an action that changes no status.
    virtual QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action,
        CancellationToken token = {}) = 0;
    virtual QCoro::Task<AssetUploadCapabilities> uploadCapabilities(CancellationToken token = {}) = 0;
    // The asset's files in the server's order; one that does not read fails the list.
    virtual QCoro::Task<QList<AssetFile>> listFiles(QString assetId, CancellationToken token = {}) = 0;
    virtual QCoro::Task<QList<AssetRelation>> listRelations(QString assetId, CancellationToken token = {}) = 0;
    // The asset's external share links and its exports to connected apps,
    // both without the account key.
    virtual QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString assetId,
        CancellationToken token = {}) = 0;
    virtual QCoro::Task<QList<AssetAppExport>> listAppExports(QString assetId, CancellationToken token = {}) = 0;
    // One file's stored bytes, as the server sends them.
    virtual QCoro::Task<QByteArray> downloadData(QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) = 0;
    // The file's payload written to location (replacing a file there), resumed
    // across dropped connections.
    virtual QCoro::Task<void> downloadFile(QString location, QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) = 0;
    // The same payload left where the download made it: a private folder of
    // its own inside the temporary "QuorellAssetFiles"; its path. The caller
    // removes it with TemporaryAssetFiles::removeDownloadedFile.
    virtual QCoro::Task<QString> downloadToPrivateFolder(QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) = 0;
    // Sent for accountUserId only while that account is signed in.
    virtual QCoro::Task<AssetsAPI::ExternalShareRevocation> revokeExternalShare(QString shareId, QString accountUserId,
        CancellationToken token = {}) = 0;
};

// One request of the asset endpoints per operation, through the account's
// client; no state, no retries, no logging. Errors reach the caller unchanged.
class AssetLibraryService final : public AssetLibraryLoading
{
public:
    AssetLibraryService(APIClient &client, APIDownloader &downloader);

    QCoro::Task<QList<Asset>> listAssets(QString wyrleId, AssetListFilter filter,
        CancellationToken token = {}) override;
    QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action, CancellationToken token = {}) override;
    QCoro::Task<AssetUploadCapabilities> uploadCapabilities(CancellationToken token = {}) override;
    QCoro::Task<QList<AssetFile>> listFiles(QString assetId, CancellationToken token = {}) override;
    QCoro::Task<QList<AssetRelation>> listRelations(QString assetId, CancellationToken token = {}) override;
    QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString assetId, CancellationToken token = {}) override;
    QCoro::Task<QList<AssetAppExport>> listAppExports(QString assetId, CancellationToken token = {}) override;
    QCoro::Task<QByteArray> downloadData(QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) override;
    QCoro::Task<void> downloadFile(QString location, QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) override;
    QCoro::Task<QString> downloadToPrivateFolder(QString assetId, std::optional<QString> fileId,
        CancellationToken token = {}) override;
    QCoro::Task<AssetsAPI::ExternalShareRevocation> revokeExternalShare(QString shareId, QString accountUserId,
        CancellationToken token = {}) override;

private:
    APIClient &m_client;
    APIDownloader &m_downloader;
};

} // namespace quorell
