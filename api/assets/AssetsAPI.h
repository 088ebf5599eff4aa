#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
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
struct CreateAssetRequest;

// The backend's asset endpoints and their records.
namespace AssetsAPI {

// "/assets/" + the id as one encoded segment; every per-asset path starts here.
QString assetPath(const QString &assetId);

// GET a wyrle's assets, the filter's query appended (nothing for no pairs).
APIRequestSpec wyrleAssetListSpec(const QString &wyrleId, const AssetListFilter &filter);
// POST a CreateAssetRequest to the wyrle's assets.
APIRequestSpec assetCreationSpec(const QString &wyrleId);
// GET an asset's files, a strict array of AssetFile.
APIRequestSpec assetFileListSpec(const QString &assetId);
// GET an asset's relations, a strict array of AssetRelation, with the key.
APIRequestSpec assetRelationListSpec(const QString &assetId);
// GET where an asset was sent in connected apps, a strict array of
// AssetAppExport, without the key.
APIRequestSpec assetAppExportListSpec(const QString &assetId);
// POST a multipart file into an asset ("/files"), with the key; the reply is
// the stored AssetFile.
APIRequestSpec assetFileUploadSpec(const QString &assetId);
// GET one file's stored bytes ("file_id" in the query when given, even empty).
APIRequestSpec assetDownloadSpec(const QString &assetId, const std::optional<QString> &fileId);
// POST ".../actions/<verb>" for the five status transitions; none for any other action.
std::optional<APIRequestSpec> statusActionSpec(const AssetAction &action, const QString &assetId);

// An asset's files, for whoever is signed in; one that does not read fails the list.
QCoro::Task<QList<AssetFile>> listAssetFiles(QString assetId, APIClient &client, CancellationToken token = {});
// An asset's relations, for whoever is signed in.
QCoro::Task<QList<AssetRelation>> listAssetRelations(QString assetId, APIClient &client, CancellationToken token = {});
// An asset's external share links (shareListSpec), for whoever is signed in.
QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString assetId, APIClient &client,
    CancellationToken token = {});
// An asset's app exports, for whoever is signed in.
QCoro::Task<QList<AssetAppExport>> listAppExports(QString assetId, APIClient &client, CancellationToken token = {});
// One asset, read with the account key when it can be had.
QCoro::Task<Asset> fetchAsset(QString assetId, APIClient &client, CancellationToken token = {});
// Creates an asset in the request's wyrle; the wyrle id goes in the path only.
QCoro::Task<Asset> createAsset(CreateAssetRequest request, APIClient &client, CancellationToken token = {});
// Stores data as the asset's source file: the form's "file" part with
// "role" = "source", sent for userId only.
QCoro::Task<AssetFile> uploadSourceFile(QString assetId, QString fileName, QString mimeType, QByteArray data,
    QString userId, APIClient &client, CancellationToken token = {});
// One file's stored bytes, whole, for expectedUserId (whoever is signed in
// when none); never read as JSON.
QCoro::Task<QByteArray> downloadAssetData(QString assetId, std::optional<QString> fileId,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// A wyrle's assets by the filter, for whoever is signed in.
QCoro::Task<QList<Asset>> listWyrleAssets(QString wyrleId, AssetListFilter filter, APIClient &client,
    CancellationToken token = {});
// One of the five status transitions; AssetAPIError's notAStatusTransition
// for any other action, before anything is sent.
QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action, APIClient &client,
    CancellationToken token = {});

// GET "/asset-upload-capabilities", strict: how large a file the server takes
// in one upload, and whether it takes larger ones in parts.
QCoro::Task<AssetUploadCapabilities> fetchUploadCapabilities(APIClient &client, CancellationToken token = {});
// The same bytes asked for in the one payload format this client reads and
// written to a file of their own, resumed across dropped connections; its
// path, which the caller then owns. progress, when set, hears every report.
QCoro::Task<QString> downloadAssetFile(QString assetId, std::optional<QString> fileId, APIDownloader &downloader,
    CancellationToken token = {}, std::function<void(qint64 received, qint64 expected)> progress = {});

} // namespace AssetsAPI

} // namespace quorell
