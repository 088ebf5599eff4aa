/*
 * Describes and sends the requests that hand an asset to one agent, fan it out to several, or
 * carry it over to another wyrle. Each sending coroutine first builds its spec from the ids, then
 * names the expected user, then awaits the client. Fan-out status and cancel need a fan-out id,
 * and the transfer steps need a transfer id, so they can only follow a started one. Arguments are
 * held by value for the length of the task, but the client is a reference and must outlive it.
 */
#include "api/assets/AssetHandoffEndpoints.h"

#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetFanoutRecords.h"
#include "api/assets/AssetHandoffRecords.h"
#include "api/assets/AssetTransferRecords.h"
#include "api/assets/AssetsAPI.h"
#include "api/client/APIClient.h"
#include "api/client/APIPath.h"

#include <QtCore/QUuid>

namespace quorell::AssetsAPI {

namespace {

const QByteArray assetHandoffIdempotencyHeader = QByteArrayLiteral("Idempotency-Key");
const QByteArray assetHandoffTraceHeader = QByteArrayLiteral("X-Quorell-Trace-ID");

// Both ids are the caller's. To repeat the same action, pass the same idempotency key again; the
// trace id is separate and does not stand in for it.
QMap<QByteArray, QByteArray> assetHandoffHeaders(const QUuid &idempotencyKey, const QUuid &traceId)
{
    return {{assetHandoffIdempotencyHeader, lowerCaseUuidText(idempotencyKey)},
        {assetHandoffTraceHeader, lowerCaseUuidText(traceId)}};
}

// Status and cancel share this base: "f1" gives "/asset-fanouts/f1", and cancelling adds "/cancel"
// after the encoded id.
QString assetHandoffFanoutPath(const QString &fanoutId)
{
    return QStringLiteral("/asset-fanouts/") + apiPathSegment(fanoutId);
}

QString assetHandoffTransferPath(const QString &transferId)
{
    return QStringLiteral("/asset-transfers/") + apiPathSegment(transferId);
}

} // namespace

APIRequestSpec agentSendSpec(const QString &assetId, const QUuid &idempotencyKey, const QUuid &traceId)
{
    // With the key required, the request is not sent when the account key cannot be had, instead
    // of going out without it.
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/actions/send-to-agent"),
        AssetKeyUse::required, APIDecodeMode::strict, assetHandoffHeaders(idempotencyKey, traceId));
}

APIRequestSpec fanoutStartSpec(const QString &assetId, const QUuid &idempotencyKey, const QUuid &traceId)
{
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/actions/fan-out"),
        AssetKeyUse::required, APIDecodeMode::strict, assetHandoffHeaders(idempotencyKey, traceId));
}

APIRequestSpec fanoutStatusSpec(const QString &fanoutId)
{
    // Here the key is sent but not required, so progress can still be asked for when the key
    // cannot be had.
    return assetEndpointSpec(HTTPMethod::get, assetHandoffFanoutPath(fanoutId), AssetKeyUse::sent,
        APIDecodeMode::strict);
}

APIRequestSpec fanoutCancellationSpec(const QString &fanoutId)
{
    // No headers are passed, so unlike starting a fan-out, cancelling carries neither an
    // idempotency key nor a trace id.
    return assetEndpointSpec(HTTPMethod::post, assetHandoffFanoutPath(fanoutId) + QStringLiteral("/cancel"),
        AssetKeyUse::sent, APIDecodeMode::strict);
}

QCoro::Task<SendToAgentResponse> sendToAgent(QString assetId, SendToAgentRequest request, QUuid idempotencyKey,
    QUuid traceId, QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = agentSendSpec(assetId, idempotencyKey, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    // The request body is passed without a move; as a coroutine parameter it stays alive until the
    // reply has come.
    co_return co_await client.request<SendToAgentResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<FanoutResponse> startFanout(QString assetId, FanoutRequest request, QUuid idempotencyKey, QUuid traceId,
    QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = fanoutStartSpec(assetId, idempotencyKey, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<FanoutResponse>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<FanoutResponse> fetchFanout(QString fanoutId, std::optional<QString> identityUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = fanoutStatusSpec(fanoutId);
    // The user is optional here, while startFanout demands one. An empty optional is handed on
    // unchanged.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(identityUserId));
    co_return co_await client.request<FanoutResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<FanoutResponse> cancelFanout(QString fanoutId, std::optional<QString> identityUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = fanoutCancellationSpec(fanoutId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(identityUserId));
    // The reply is the whole fan-out again, so unstartedChildren can be called on it to find the
    // agents stopped before their turn.
    co_return co_await client.request<FanoutResponse>(std::move(spec), std::move(options), std::move(token));
}

APIRequestSpec crossWyrleHandoffSpec(const QString &assetId, const QUuid &idempotencyKey)
{
    // Starting a handoff sends the idempotency key but no trace id, and leaves the account key
    // out; only finalizing a transfer asks for that key.
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/actions/cross-wyrle-handoff"),
        AssetKeyUse::notSent, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{assetHandoffIdempotencyHeader, lowerCaseUuidText(idempotencyKey)}});
}

APIRequestSpec transferSourceFileSpec(const QString &transferId, const QString &sourceFileId)
{
    // Each id is encoded on its own, so neither can add a path segment: "t1" and "s2" give
    // "/asset-transfers/t1/source-files/s2".
    return assetEndpointSpec(HTTPMethod::get,
        assetHandoffTransferPath(transferId) + QStringLiteral("/source-files/") + apiPathSegment(sourceFileId),
        AssetKeyUse::notSent, APIDecodeMode::strict);
}

APIRequestSpec transferFileUploadSpec(const QString &transferId, const QString &targetFileId,
    const QString &ciphertextDigest)
{
    // The digest is sent as the caller's text. It must belong to the very bytes given to
    // uploadTransferFile as sealed, so compute it after sealing, not from the plain file.
    return assetEndpointSpec(HTTPMethod::post,
        assetHandoffTransferPath(transferId) + QStringLiteral("/files/") + apiPathSegment(targetFileId),
        AssetKeyUse::notSent, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{QByteArrayLiteral("X-Quorell-Ciphertext-SHA256"), ciphertextDigest.toUtf8()}});
}

APIRequestSpec transferFinalizationSpec(const QString &transferId, const QUuid &traceId)
{
    // The one transfer step that requires the account key; start, file steps and cancel do not
    // send it. It carries a trace id but no idempotency key.
    return assetEndpointSpec(HTTPMethod::post, assetHandoffTransferPath(transferId) + QStringLiteral("/finalize"),
        AssetKeyUse::required, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{assetHandoffTraceHeader, lowerCaseUuidText(traceId)}});
}

APIRequestSpec transferCancellationSpec(const QString &transferId)
{
    return assetEndpointSpec(HTTPMethod::post, assetHandoffTransferPath(transferId) + QStringLiteral("/cancel"),
        AssetKeyUse::notSent, APIDecodeMode::strict);
}

QCoro::Task<AssetTransfer> startCrossWyrleHandoff(QString assetId, CrossWyrleHandoffRequest request,
    QUuid idempotencyKey, QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = crossWyrleHandoffSpec(assetId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.request<AssetTransfer>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<QByteArray> downloadTransferSourceFile(QString transferId, QString sourceFileId, QString userId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = transferSourceFileSpec(transferId, sourceFileId);
    // requestData takes the user as an optional rather than as RequestOptions. Wrapping a plain
    // string always yields a set optional, so an empty userId still counts as a named user, not as
    // none.
    std::optional<QString> expectedUserID = std::move(userId);
    // The file comes back as raw bytes and is not decoded into a record; opening it is left to the
    // caller.
    co_return co_await client.requestData(std::move(spec), std::move(expectedUserID), std::move(token));
}

QCoro::Task<void> uploadTransferFile(QString transferId, QString targetFileId, QByteArray sealed,
    QString ciphertextDigest, QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = transferFileUploadSpec(transferId, targetFileId, ciphertextDigest);
    std::optional<QString> expectedUserID = std::move(userId);
    // The bytes are sent under a fixed name and a generic type, so the part reveals neither the
    // file's real name nor its kind. They must be sealed already, as nothing here encrypts them.
    // The TransferUpload reply is decoded and then dropped.
    co_await client.uploadMultipart<TransferUpload>(std::move(spec), {}, QStringLiteral("file"),
        QStringLiteral("sealed.bin"), QStringLiteral("application/octet-stream"), std::move(sealed),
        std::move(expectedUserID), std::move(token));
}

QCoro::Task<AssetTransfer> finalizeTransfer(QString transferId, TransferFinalizeRequest request, QUuid traceId,
    QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = transferFinalizationSpec(transferId, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    // The body is the caller's finalize request; nothing here checks that the files were uploaded
    // first, so the caller has to keep that order.
    co_return co_await client.request<AssetTransfer>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<AssetTransfer> cancelTransfer(QString transferId, QString userId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = transferCancellationSpec(transferId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    // Sent without a body; the transfer in the reply shows the state after the cancel call.
    co_return co_await client.request<AssetTransfer>(std::move(spec), std::move(options), std::move(token));
}

} // namespace quorell::AssetsAPI
