#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QString>

class QUuid;

namespace quorell::AssetsAPI {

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

} // namespace quorell::AssetsAPI
