#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

class QUuid;

namespace quorell {
class APIClient;
}

namespace quorell::AssetsAPI {

struct AppSendRequest;
struct AppSendResult;
struct CreateExternalShareRequest;
struct ExternalShareDraft;
struct ExternalShareActivation;
struct ExternalShareRevocation;
struct SlackDraftAnswer;
struct SlackDraftRequest;

// Taking an asset out of the workspace: external share links, sends to a
// connected app and Slack drafts. Only the Slack draft uses the account key.
// The UUIDs are the caller's, sent in lower case.

// POST a CreateExternalShareRequest that drafts a share; "Idempotency-Key".
APIRequestSpec shareCreationSpec(const QString &assetId, const QUuid &idempotencyKey);
// POST one sealed file into a draft's slot as a multipart upload ("file",
// "sealed.bin", "application/octet-stream"), with no digest header.
APIRequestSpec shareFileUploadSpec(const QString &shareId, const QString &fileSlotId);
// POST ".../activate": the draft becomes a live link.
APIRequestSpec shareActivationSpec(const QString &shareId);
// POST ".../revoke": the link stops working.
APIRequestSpec shareRevocationSpec(const QString &shareId);
// GET an asset's shares, one bad share failing the list.
APIRequestSpec shareListSpec(const QString &assetId);

// POST an AppSendRequest; "Idempotency-Key".
APIRequestSpec appSendSpec(const QString &assetId, const QUuid &idempotencyKey);
// POST a SlackDraftRequest; "Idempotency-Key"; the key required.
APIRequestSpec slackDraftSpec(const QString &assetId, const QUuid &idempotencyKey);

// Each sent only while userId is the one signed in; the client's errors come
// through unchanged.
// The request is read, not taken: its grant secret stays the caller's to
// wipe once the call ends, and it must live until then.
QCoro::Task<ExternalShareDraft> createShare(QString assetId, const CreateExternalShareRequest &request,
    QUuid idempotencyKey, QString userId, APIClient &client, CancellationToken token = {});
QCoro::Task<void> uploadShareFile(QString shareId, QString fileSlotId, QByteArray sealed, QString userId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<ExternalShareActivation> activateShare(QString shareId, QString userId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<ExternalShareRevocation> revokeShare(QString shareId, QString userId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<AppSendResult> sendToApp(QString assetId, AppSendRequest request, QUuid idempotencyKey, QString userId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SlackDraftAnswer> createSlackDraft(QString assetId, SlackDraftRequest request, QUuid idempotencyKey,
    QString userId, APIClient &client, CancellationToken token = {});

} // namespace quorell::AssetsAPI
