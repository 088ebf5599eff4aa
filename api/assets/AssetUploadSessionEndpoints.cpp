/*
 * Builds the specs that open a chunked upload session, send its chunks, and complete or abort it.
 * Opening is addressed by the asset alone; the other three start from uploadSessionPath() and so
 * need the session id that opening returned.
 */
#include "api/assets/AssetUploadSessionEndpoints.h"

#include "api/assets/AssetEndpointSpec.h"
#include "api/assets/AssetsAPI.h"
#include "api/client/APIPath.h"

namespace quorell::AssetsAPI {

QString uploadSessionPath(const QString &assetId, const QString &uploadSessionId)
{
    return assetPath(assetId) + QStringLiteral("/files/upload-sessions/") + apiPathSegment(uploadSessionId);
}

APIRequestSpec uploadSessionCreationSpec(const QString &assetId, const QString &idempotencyKey)
{
    // The caller's key goes as it was given: it is not a UUID of ours.
    return assetEndpointSpec(HTTPMethod::post, assetPath(assetId) + QStringLiteral("/files/upload-sessions"),
        AssetKeyUse::required, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{QByteArrayLiteral("Idempotency-Key"), idempotencyKey.toUtf8()}});
}

APIRequestSpec uploadSessionChunkSpec(const QString &assetId, const QString &uploadSessionId, qint64 chunkIndex,
    const QString &chunkSha256)
{
    // The index is written in decimal and is not range-checked here, so the caller has to pass one
    // the layout contains. The digest is hex and therefore ASCII, which toLatin1() keeps
    // unchanged.
    return assetEndpointSpec(HTTPMethod::put,
        uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/chunks/") + QString::number(chunkIndex),
        AssetKeyUse::required, APIDecodeMode::strict,
        QMap<QByteArray, QByteArray>{{QByteArrayLiteral("X-Chunk-SHA256"), chunkSha256.toLatin1()}});
}

APIRequestSpec uploadSessionCompletionSpec(const QString &assetId, const QString &uploadSessionId)
{
    return assetEndpointSpec(HTTPMethod::post,
        uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/complete"), AssetKeyUse::required,
        APIDecodeMode::strict);
}

APIRequestSpec uploadSessionAbortSpec(const QString &assetId, const QString &uploadSessionId)
{
    // Differs from the other three specs in two ways: the key use is sent rather than required,
    // and a reply without a body is accepted.
    return assetEndpointSpec(HTTPMethod::post, uploadSessionPath(assetId, uploadSessionId) + QStringLiteral("/abort"),
        AssetKeyUse::sent, APIDecodeMode::allowEmptyBody);
}

} // namespace quorell::AssetsAPI
