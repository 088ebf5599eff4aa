/*
 * Writes the body that opens an upload session and reads the server's replies, with the keys
 * spelled out in each method.
 */
#include "api/assets/AssetUploadSessionRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

QJsonObject CreateUploadSessionRequest::toJson() const
{
    json::Writer w;
    w.always("file_name", fileName);
    w.always("mime_type", mimeType);
    w.always("size_bytes", sizeBytes);
    w.always("checksum", checksum);
    w.always("role", role);
    return w.object();
}

UploadSession UploadSession::fromJson(const json::Reader &r)
{
    // The numbers are taken as sent, with no range check. AssetUploadChunkLayout::of() has to
    // accept the session before its sizes are used for offsets, and receivedChunks may still hold
    // repeated or foreign indexes.
    return UploadSession{
        .id = r.required<QString>("id"),
        .status = r.required<QString>("status"),
        .sizeBytes = r.required<qint64>("size_bytes"),
        .chunkSize = r.required<qint64>("chunk_size"),
        .chunkCount = r.required<qint64>("chunk_count"),
        .receivedChunks = r.required<QList<qint64>>("received_chunks"),
        .file = r.optional<AssetFile>("file"),
    };
}

UploadedChunk UploadedChunk::fromJson(const json::Reader &r)
{
    return UploadedChunk{.chunkIndex = r.required<qint64>("chunk_index")};
}

} // namespace quorell::AssetsAPI
