/*
 * Turns asset operations into HTTP requests and typed replies, in two layers. Plain functions
 * build an APIRequestSpec from ids (method, encoded path, key use, decode mode) and send nothing;
 * the task functions hand such a spec to the APIClient or APIDownloader passed in. No state is
 * kept between calls. The client and downloader are held by reference while a task runs, so they
 * must outlive it, whereas ids, bodies and tokens are taken by value.
 */
#include "api/assets/AssetsAPI.h"

#include "api/assets/AssetAPIError.h"
#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetShareEndpoints.h"
#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/downloads/APIDownloader.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "models/assets/AssetUploadCapabilities.h"

#include <QtCore/QMap>

namespace quorell::AssetsAPI {

namespace {

QString assetsEndpointWyrleAssets(const QString &wyrleId)
{
    return QStringLiteral("/wyrles/") + apiPathSegment(wyrleId) + QStringLiteral("/assets");
}

// A strict array from the asset endpoints, for whoever is signed in.
template <typename T>
QCoro::Task<QList<T>> assetListForAnyUser(APIRequestSpec spec, APIClient &client, CancellationToken token)
{
    // An empty optional names no user; uploadSourceFile passes a filled one to bind its request to
    // an account.
    std::optional<QString> anyUser;
    co_return co_await client.requestArray<T>(std::move(spec), std::move(anyUser), std::move(token));
}

} // namespace

QString assetPath(const QString &assetId)
{
    // Encoding keeps a "/" inside the id from starting a new segment, so suffixes such as "/files"
    // can be appended as they are.
    return QStringLiteral("/assets/") + apiPathSegment(assetId);
}

APIRequestSpec wyrleAssetListSpec(const QString &wyrleId, const AssetListFilter &filter)
{
    return assetEndpointSpec(HTTPMethod::get,
        assetsEndpointWyrleAssets(wyrleId) + percentEncodedQuery(filter.queryItems()), AssetKeyUse::sent,
        APIDecodeMode::strictArray);
}

APIRequestSpec assetCreationSpec(const QString &wyrleId)
{
    return assetEndpointSpec(HTTPMethod::post, assetsEndpointWyrleAssets(wyrleId), AssetKeyUse::sent,
        APIDecodeMode::strict);
}

APIRequestSpec assetFileListSpec(const QString &assetId)
{
    return assetEndpointSpec(HTTPMethod::get, assetPath(assetId) + QStringLiteral("/files"), AssetKeyUse::sent,
        APIDecodeMode::strictArray);
}

APIRequestSpec assetFileUploadSpec(const QString &assetId)
{
    // The one spec built here with AssetKeyUse::required. The mode is strict, not strictArray,
    // because the reply is a single record.
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/files"), AssetKeyUse::required,
        APIDecodeMode::strict);
}

APIRequestSpec assetRelationListSpec(const QString &assetId)
{
    return assetEndpointSpec(HTTPMethod::get, assetPath(assetId) + QStringLiteral("/relations"), AssetKeyUse::sent,
        APIDecodeMode::strictArray);
}

APIRequestSpec assetAppExportListSpec(const QString &assetId)
{
    return assetEndpointSpec(HTTPMethod::get, assetPath(assetId) + QStringLiteral("/app-exports"), AssetKeyUse::notSent,
        APIDecodeMode::strictArray);
}

APIRequestSpec assetDownloadSpec(const QString &assetId, const std::optional<QString> &fileId)
{
    QString path = assetPath(assetId) + QStringLiteral("/download");
    // Tests whether an id was given, not whether it has text: asset "a1" with file "f2" adds the
    // pair file_id=f2 after "/assets/a1/download", and with nullopt the path stays as it is.
    if (fileId)
        path += percentEncodedQuery({{QStringLiteral("file_id"), *fileId}});
    return assetEndpointSpec(HTTPMethod::get, path, AssetKeyUse::sent, APIDecodeMode::strict);
}

// Maps the action's kind to the last path segment and gives a spec only for the kinds listed, so
// performStatusAction needs no second list to recognise a transition. Approving asset "a1" gives
// POST "/assets/a1/actions/approve".
std::optional<APIRequestSpec> statusActionSpec(const AssetAction &action, const QString &assetId)
{
    using K = AssetAction::Kind;
    QString verb;
    switch (action.kind) {
    case K::propose:
        verb = QStringLiteral("propose");
        break;
    case K::approve:
        verb = QStringLiteral("approve");
        break;
    // The wire verb differs from the enumerator here: sendBack goes out as "reopen".
    case K::sendBack:
        verb = QStringLiteral("reopen");
        break;
    case K::archive:
        verb = QStringLiteral("archive");
        break;
    case K::unarchive:
        verb = QStringLiteral("unarchive");
        break;
    // A kind added to AssetAction falls in here and counts as no transition until it gets a case
    // of its own.
    default:
        return std::nullopt;
    }
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/actions/") + verb,
        AssetKeyUse::sent, APIDecodeMode::strict);
}

QCoro::Task<QList<AssetFile>> listAssetFiles(QString assetId, APIClient &client, CancellationToken token)
{
    // Not a coroutine itself: the spec is built from assetId before the call returns and moves
    // into the helper's frame, so the task needs none of this function's locals. The next three
    // list calls work the same way.
    return assetListForAnyUser<AssetFile>(assetFileListSpec(assetId), client, std::move(token));
}

QCoro::Task<QList<AssetRelation>> listAssetRelations(QString assetId, APIClient &client, CancellationToken token)
{
    return assetListForAnyUser<AssetRelation>(assetRelationListSpec(assetId), client, std::move(token));
}

QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString assetId, APIClient &client, CancellationToken token)
{
    return assetListForAnyUser<AssetExternalShare>(shareListSpec(assetId), client, std::move(token));
}

QCoro::Task<QList<AssetAppExport>> listAppExports(QString assetId, APIClient &client, CancellationToken token)
{
    return assetListForAnyUser<AssetAppExport>(assetAppExportListSpec(assetId), client, std::move(token));
}

QCoro::Task<Asset> fetchAsset(QString assetId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec =
        assetEndpointSpec(HTTPMethod::get, assetPath(assetId), AssetKeyUse::sent, APIDecodeMode::strict);
    APIClient::RequestOptions options;
    co_return co_await client.request<Asset>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<Asset> createAsset(CreateAssetRequest request, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = assetCreationSpec(request.wyrleId);
    APIClient::RequestOptions options;
    // request is passed as an lvalue and stays in this coroutine's frame until the reply is in, so
    // it remains valid for the whole call.
    co_return co_await client.request<Asset>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<AssetFile> uploadSourceFile(QString assetId, QString fileName, QString mimeType, QByteArray data,
    QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = assetFileUploadSpec(assetId);
    QMap<QString, QString> fields{{QStringLiteral("role"), QStringLiteral("source")}};
    // Filled even when userId is empty, so an empty id does not turn into the "any user" of the
    // list calls.
    std::optional<QString> boundTo(std::move(userId));
    co_return co_await client.uploadMultipart<AssetFile>(std::move(spec), std::move(fields), QStringLiteral("file"),
        std::move(fileName), std::move(mimeType), std::move(data), std::move(boundTo), std::move(token));
}

QCoro::Task<QByteArray> downloadAssetData(QString assetId, std::optional<QString> fileId,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = assetDownloadSpec(assetId, fileId);
    co_return co_await client.requestData(std::move(spec), std::move(expectedUserId), std::move(token));
}

QCoro::Task<QList<Asset>> listWyrleAssets(QString wyrleId, AssetListFilter filter, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = wyrleAssetListSpec(wyrleId, filter);
    std::optional<QString> anyUser;
    // The same call as in assetListForAnyUser, written out; a change to that helper does not reach
    // this list.
    co_return co_await client.requestArray<Asset>(std::move(spec), std::move(anyUser), std::move(token));
}

QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action, APIClient &client, CancellationToken token)
{
    std::optional<APIRequestSpec> spec = statusActionSpec(action, assetId);
    // This check must come before *spec is moved out below, since dereferencing an empty optional
    // is undefined. Inside a coroutine, the throw reaches the caller when it awaits the task, not
    // at the call.
    if (!spec)
        throw AssetAPIError(assetapierror::NotAStatusTransition{action});
    APIClient::RequestOptions options;
    co_return co_await client.request<Asset>(std::move(*spec), std::move(options), std::move(token));
}

QCoro::Task<AssetUploadCapabilities> fetchUploadCapabilities(APIClient &client, CancellationToken token)
{
    APIRequestSpec spec{.path = QStringLiteral("/asset-upload-capabilities"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
    APIClient::RequestOptions options;
    co_return co_await client.request<AssetUploadCapabilities>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<QString> downloadAssetFile(QString assetId, std::optional<QString> fileId, APIDownloader &downloader,
    CancellationToken token, std::function<void(qint64 received, qint64 expected)> progress)
{
    APIRequestSpec spec = assetDownloadSpec(assetId, fileId);
    // The one payload format this client reads, in place of any other header.
    spec.headers = QMap<QByteArray, QByteArray>{
        {QByteArrayLiteral("X-Quorell-Payload-Formats"), QByteArray(AssetFile::chunkedAeadPayloadFormat.data())}};
    // progress moves into the download, so whatever it captures by reference must stay valid until
    // the task ends. Unlike downloadAssetData, this call passes no expected user.
    co_return co_await downloader.resumableDownload(std::move(spec), std::move(progress), std::move(token));
}

} // namespace quorell::AssetsAPI
