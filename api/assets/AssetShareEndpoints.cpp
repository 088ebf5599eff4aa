/*
 * Builds the request specs for external shares, app sends and Slack drafts, and sends all of them
 * except the list spec through an APIClient. Creating and listing shares, app sends and drafts
 * hang off the asset's path, while uploading, activating and revoking address the share by its own
 * id. A share is therefore drafted first, since the id those three calls need belongs to it. Each
 * coroutine builds its spec from the ids, ties the call to the given user and then awaits the
 * client.
 */
#include "api/assets/AssetShareEndpoints.h"

#include "api/assets/AssetAppSendRecords.h"
#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetsAPI.h"
#include "api/assets/ExternalShareRecords.h"
#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"

#include <QtCore/QUuid>

namespace quorell::AssetsAPI {

namespace {

// The id is encoded before it is joined, so the text callers append after it stays literal path.
// For share "s1" and slot "f1" the upload path becomes "/external-shares/s1/files/f1".
QString assetSharePath(const QString &shareId)
{
    return QStringLiteral("/external-shares/") + apiPathSegment(shareId);
}

// Activation and revocation differ only in their last path segment.
APIRequestSpec shareCommand(const QString &shareId, const QString &suffix)
{
    // The suffix is appended as it is, without encoding, so it must be a fixed text that starts
    // with a slash and never an id.
    return assetEndpointSpec(HTTPMethod::post, assetSharePath(shareId) + suffix, AssetKeyUse::notSent,
        APIDecodeMode::strict);
}

// Joins the three POSTs that carry an idempotency key. The key use is a parameter because the
// Slack draft requires the account key and the other two callers send none.
APIRequestSpec assetShareIdempotentPost(const QString &path, const QUuid &idempotencyKey, AssetKeyUse key)
{
    return assetEndpointSpec(HTTPMethod::post, path, key, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{QByteArrayLiteral("Idempotency-Key"), lowerCaseUuidText(idempotencyKey)}});
}

} // namespace

APIRequestSpec shareCreationSpec(const QString &assetId, const QUuid &idempotencyKey)
{
    return assetShareIdempotentPost(assetPath(assetId) + QStringLiteral("/external-shares"), idempotencyKey,
        AssetKeyUse::notSent);
}

APIRequestSpec shareFileUploadSpec(const QString &shareId, const QString &fileSlotId)
{
    // The slot id is encoded apart from the share id, because the slashes around "files" have to
    // remain separators.
    return assetEndpointSpec(HTTPMethod::post,
        assetSharePath(shareId) + QStringLiteral("/files/") + apiPathSegment(fileSlotId), AssetKeyUse::notSent,
        APIDecodeMode::strict);
}

APIRequestSpec shareActivationSpec(const QString &shareId)
{
    return shareCommand(shareId, QStringLiteral("/activate"));
}

APIRequestSpec shareRevocationSpec(const QString &shareId)
{
    return shareCommand(shareId, QStringLiteral("/revoke"));
}

APIRequestSpec shareListSpec(const QString &assetId)
{
    // Shares its path with creation, so only the method and the decode mode tell the two apart. No
    // idempotency key goes along, as a GET creates nothing.
    return assetEndpointSpec(HTTPMethod::get, assetPath(assetId) + QStringLiteral("/external-shares"),
        AssetKeyUse::notSent, APIDecodeMode::strictArray);
}

APIRequestSpec appSendSpec(const QString &assetId, const QUuid &idempotencyKey)
{
    return assetShareIdempotentPost(assetPath(assetId) + QStringLiteral("/app-sends"), idempotencyKey,
        AssetKeyUse::notSent);
}

APIRequestSpec slackDraftSpec(const QString &assetId, const QUuid &idempotencyKey)
{
    return assetShareIdempotentPost(assetPath(assetId) + QStringLiteral("/slack-drafts"), idempotencyKey,
        AssetKeyUse::required);
}

// The ids, the bytes and the token are taken by value, so the coroutine frame owns them across
// suspension. The client is held by reference and must outlive the task.
QCoro::Task<void> uploadShareFile(QString shareId, QString fileSlotId, QByteArray sealed, QString userId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = shareFileUploadSpec(shareId, fileSlotId);
    const QMap<QString, QString> noFields;
    // These three values are the same for every upload, so the part's headers tell nothing of the
    // real file's name or type; the slot id in the path says which file it is.
    const QString field = QStringLiteral("file");
    const QString fileName = QStringLiteral("sealed.bin");
    const QString mimeType = QStringLiteral("application/octet-stream");
    // The expected user goes to uploadMultipart as its own argument, where the other calls here
    // wrap it in RequestOptions.
    std::optional<QString> expectedUserID = std::move(userId);
    co_await client.uploadMultipart<EmptyResponse>(std::move(spec), noFields, field, fileName, mimeType,
        std::move(sealed), std::move(expectedUserID), std::move(token));
}

QCoro::Task<ExternalShareActivation> activateShare(QString shareId, QString userId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = shareActivationSpec(shareId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    // No body is passed: the share id in the path is the whole command.
    co_return co_await client.request<ExternalShareActivation>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<ExternalShareRevocation> revokeShare(QString shareId, QString userId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = shareRevocationSpec(shareId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<ExternalShareRevocation>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<AppSendResult> sendToApp(QString assetId, AppSendRequest request, QUuid idempotencyKey, QString userId,
    APIClient &client, CancellationToken token)
{
    // The spec holds the caller's idempotency key, and no key is made here. To repeat the same
    // send, a caller has to pass the same UUID again.
    APIRequestSpec spec = appSendSpec(assetId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<AppSendResult>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<SlackDraftAnswer> createSlackDraft(QString assetId, SlackDraftRequest request, QUuid idempotencyKey,
    QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = slackDraftSpec(assetId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<SlackDraftAnswer>(std::move(spec), request, std::move(options), std::move(token));
}

// A reference parameter is not copied into the coroutine frame, so a temporary request would
// dangle if the task were stored and awaited in a later statement.
QCoro::Task<ExternalShareDraft> createShare(QString assetId, const CreateExternalShareRequest &request,
    QUuid idempotencyKey, QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = shareCreationSpec(assetId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<ExternalShareDraft>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace quorell::AssetsAPI
