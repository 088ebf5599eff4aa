#pragma once

#include <QtCore/QList>

#include <optional>

namespace quorell {

namespace AssetsAPI {
struct UploadSession;
}

// How an upload session cuts a file: chunk i starts at i × chunkSize and is
// chunkSize long, the last one what remains. Made only from a session that
// fits the local file, so no offset or sum can overflow.
struct AssetUploadChunkLayout
{
    // A chunk is held in memory while it is read, hashed and sent.
    static constexpr qint64 maxChunkBytes = 64 * 1024 * 1024;

    qint64 sizeBytes = 0;
    qint64 chunkSize = 0;
    qint64 chunkCount = 0;

    // The session's cut when its chunk size is positive and at most
    // maxChunkBytes, its size is localSize and its count is the number of
    // chunks that size needs (0 only for an empty file); none otherwise.
    static std::optional<AssetUploadChunkLayout> of(const AssetsAPI::UploadSession &session, qint64 localSize);

    qint64 offset(qint64 index) const { return index * chunkSize; }
    qint64 length(qint64 index) const;
    // Whether index names a chunk of the file.
    bool contains(qint64 index) const { return index >= 0 && index < chunkCount; }
    // The bytes of the chunks among indexes, each counted once; indexes that
    // name no chunk count nothing.
    qint64 confirmedBytes(const QList<qint64> &indexes) const;

    friend bool operator==(const AssetUploadChunkLayout &, const AssetUploadChunkLayout &) = default;
};

} // namespace quorell
