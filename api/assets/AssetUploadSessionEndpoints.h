#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QString>

namespace quorell::AssetsAPI {

// The endpoints of a chunked upload into an existing asset. Every one needs
// the account key; the session's ids are encoded as one segment each.

// The asset path + "/files/upload-sessions/" + the encoded session id.
QString uploadSessionPath(const QString &assetId, const QString &uploadSessionId);

// POST a CreateUploadSessionRequest; "Idempotency-Key" carries the caller's
// key unchanged, so a second open of the same upload finds its session.
APIRequestSpec uploadSessionCreationSpec(const QString &assetId, const QString &idempotencyKey);
// PUT one chunk's raw bytes to ".../chunks/<index>", with their SHA-256 as
// lower-case hex in "X-Chunk-SHA256".
APIRequestSpec uploadSessionChunkSpec(const QString &assetId, const QString &uploadSessionId, qint64 chunkIndex,
    const QString &chunkSha256);
// POST ".../complete": the session becomes the asset's new file.
APIRequestSpec uploadSessionCompletionSpec(const QString &assetId, const QString &uploadSessionId);
// POST ".../abort"; the reply may be empty.
APIRequestSpec uploadSessionAbortSpec(const QString &assetId, const QString &uploadSessionId);

} // namespace quorell::AssetsAPI
