#include "api/assets/AssetShareEndpoints.h"

#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetsAPI.h"
#include "api/client/APIPath.h"

#include <QtCore/QUuid>

namespace quorell::AssetsAPI {

namespace {

QString assetSharePath(const QString &shareId)
{
    return QStringLiteral("/external-shares/") + apiPathSegment(shareId);
}

// Activation and revocation differ only in their last path segment.
APIRequestSpec shareCommand(const QString &shareId, const QString &suffix)
{
    return assetEndpointSpec(HTTPMethod::post, assetSharePath(shareId) + suffix, AssetKeyUse::notSent,
        APIDecodeMode::strict);
}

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
    return assetEndpointSpec(HTTPMethod::post,
        assetSharePath(shareId) + QStringLiteral("/files/") + apiPathSegment(fileSlotId),
        AssetKeyUse::notSent, APIDecodeMode::strict);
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

} // namespace quorell::AssetsAPI
