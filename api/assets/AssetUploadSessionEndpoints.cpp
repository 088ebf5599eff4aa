#include "api/assets/AssetUploadSessionEndpoints.h"

#include "api/assets/AssetsAPI.h"
#include "api/client/APIUnicodePathSegment.h"

namespace quorell::AssetsAPI {

namespace {

// Every session call carries the account key; all but the abort also say
// that they need it. Being writes, none goes without it.
EndpointPolicy uploadSessionPolicy(bool requiresKey, APIDecodeMode mode)
{
    return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = requiresKey,
        .decodeMode = mode};
}

APIRequestSpec uploadSessionPost(const QString &path, bool requiresKey, APIDecodeMode mode)
{
    return {.path = path, .method = HTTPMethod::post, .policy = uploadSessionPolicy(requiresKey, mode)};
}

} // namespace

QString uploadSessionPath(const QString &assetId, const QString &uploadSessionId)
{
    return assetPath(assetId) + QStringLiteral("/files/upload-sessions/") + apiUnicodePathSegment(uploadSessionId);
}

APIRequestSpec uploadSessionCreation(const QString &assetId, const QString &idempotencyKey)
{
    APIRequestSpec spec = uploadSessionPost(assetPath(assetId) + QStringLiteral("/files/upload-sessions"), true,
        APIDecodeMode::strict);
    spec.headers = QMap<QByteArray, QByteArray>{{QByteArrayLiteral("Idempotency-Key"), idempotencyKey.toUtf8()}};
    return spec;
}

APIRequestSpec uploadSessionChunk(const QString &assetId, const QString &uploadSessionId, qint64 chunkIndex,
    const QString &chunkSha256)
{
    return {.path = uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/chunks/")
            + QString::number(chunkIndex),
        .method = HTTPMethod::put,
        .policy = uploadSessionPolicy(true, APIDecodeMode::strict),
        .headers = QMap<QByteArray, QByteArray>{{QByteArrayLiteral("X-Chunk-SHA256"), chunkSha256.toLatin1()}}};
}

APIRequestSpec uploadSessionCompletion(const QString &assetId, const QString &uploadSessionId)
{
    return uploadSessionPost(uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/complete"), true,
        APIDecodeMode::strict);
}

APIRequestSpec uploadSessionAbort(const QString &assetId, const QString &uploadSessionId)
{
    return uploadSessionPost(uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/abort"), false,
        APIDecodeMode::allowEmptyBody);
}

} // namespace quorell::AssetsAPI
