#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

class QUuid;

namespace quorell {
class APIClient;
}

namespace quorell::AssetsAPI {

struct AssetTransfer;
struct CrossWyrleHandoffRequest;
struct FanoutRequest;
struct FanoutResponse;
struct SendToAgentRequest;
struct SendToAgentResponse;
struct TransferFinalizeRequest;

// Handing an asset to agents and copying it into another wyrle. The UUIDs
// are the caller's, sent in lower case; every header map holds exactly the
// endpoint's own headers.

// POST a SendToAgentRequest; "Idempotency-Key" and "X-Quorell-Trace-ID"; the key required.
APIRequestSpec agentSendSpec(const QString &assetId, const QUuid &idempotencyKey, const QUuid &traceId);
// Sends an asset to an agent, only while userId is the one signed in; the
// client's errors come through unchanged, nothing is retried.
QCoro::Task<SendToAgentResponse> sendToAgent(QString assetId, SendToAgentRequest request, QUuid idempotencyKey,
    QUuid traceId, QString userId, APIClient &client, CancellationToken token = {});
// POST a FanoutRequest; "Idempotency-Key" and "X-Quorell-Trace-ID"; the key required.
APIRequestSpec fanoutStartSpec(const QString &assetId, const QUuid &idempotencyKey, const QUuid &traceId);
// GET one fan-out's live status; the key sent when it can be had.
APIRequestSpec fanoutStatusSpec(const QString &fanoutId);
// POST a fan-out's cancel; the key sent when it can be had.
APIRequestSpec fanoutCancellationSpec(const QString &fanoutId);

// Starts a fan-out, only while userId is the one signed in.
QCoro::Task<FanoutResponse> startFanout(QString assetId, FanoutRequest request, QUuid idempotencyKey, QUuid traceId,
    QString userId, APIClient &client, CancellationToken token = {});
// A fan-out's live status, sent only while identityUserId (when given) is
// signed in; the client's errors come through unchanged.
QCoro::Task<FanoutResponse> fetchFanout(QString fanoutId, std::optional<QString> identityUserId, APIClient &client,
    CancellationToken token = {});
// Asks the backend to cancel a fan-out; the fan-out as it stands after that.
QCoro::Task<FanoutResponse> cancelFanout(QString fanoutId, std::optional<QString> identityUserId, APIClient &client,
    CancellationToken token = {});

// POST a CrossWyrleHandoffRequest that starts a transfer; "Idempotency-Key"; no key.
APIRequestSpec crossWyrleHandoffSpec(const QString &assetId, const QUuid &idempotencyKey);
// GET a source file's stored ciphertext, read as bytes; no key.
APIRequestSpec transferSourceFileSpec(const QString &transferId, const QString &sourceFileId);
// POST one re-sealed file as a multipart upload ("file", "sealed.bin",
// "application/octet-stream"); the digest text goes in
// "X-Quorell-Ciphertext-SHA256" exactly as given; no key.
APIRequestSpec transferFileUploadSpec(const QString &transferId, const QString &targetFileId,
    const QString &ciphertextDigest);
// POST a TransferFinalizeRequest; "X-Quorell-Trace-ID"; the key required.
APIRequestSpec transferFinalizationSpec(const QString &transferId, const QUuid &traceId);
// POST a transfer's cancel; no key.
APIRequestSpec transferCancellationSpec(const QString &transferId);

// The transfer calls, each sent only while userId is the one signed in; the
// client's errors come through unchanged.
QCoro::Task<AssetTransfer> startCrossWyrleHandoff(QString assetId, CrossWyrleHandoffRequest request,
    QUuid idempotencyKey, QString userId, APIClient &client, CancellationToken token = {});
// The source file's stored ciphertext, never read as JSON.
QCoro::Task<QByteArray> downloadTransferSourceFile(QString transferId, QString sourceFileId, QString userId,
    APIClient &client, CancellationToken token = {});
// The reply must decode; nothing in it is read.
QCoro::Task<void> uploadTransferFile(QString transferId, QString targetFileId, QByteArray sealed,
    QString ciphertextDigest, QString userId, APIClient &client, CancellationToken token = {});
QCoro::Task<AssetTransfer> finalizeTransfer(QString transferId, TransferFinalizeRequest request, QUuid traceId,
    QString userId, APIClient &client, CancellationToken token = {});
QCoro::Task<AssetTransfer> cancelTransfer(QString transferId, QString userId, APIClient &client,
    CancellationToken token = {});

} // namespace quorell::AssetsAPI
