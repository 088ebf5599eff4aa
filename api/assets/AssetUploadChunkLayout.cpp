/*
 * Checks a server's chunking against the local file and then answers length questions from the
 * checked numbers.
 */
#include "api/assets/AssetUploadChunkLayout.h"

#include "api/assets/AssetUploadSessionRecords.h"

#include <QtCore/QSet>

namespace quorell {

std::optional<AssetUploadChunkLayout> AssetUploadChunkLayout::of(const AssetsAPI::UploadSession &session,
    qint64 localSize)
{
    if (session.chunkSize <= 0 || session.chunkSize > maxChunkBytes || localSize < 0 || session.sizeBytes != localSize)
        return std::nullopt;
    // Rounds up without adding chunkSize to the size, which could overflow. With chunks of 4, 10
    // bytes need 9 / 4 + 1 = 3 and 8 bytes need 7 / 4 + 1 = 2. Zero is set apart because the
    // formula would give 1.
    const qint64 needed = localSize == 0 ? 0 : (localSize - 1) / session.chunkSize + 1;
    if (session.chunkCount != needed)
        return std::nullopt;
    return AssetUploadChunkLayout{.sizeBytes = localSize,
        .chunkSize = session.chunkSize,
        .chunkCount = session.chunkCount};
}

qint64 AssetUploadChunkLayout::length(qint64 index) const
{
    if (!contains(index))
        return 0;
    // For 10 bytes in chunks of 4, the last chunk has 10 - 2 * 4 = 2 bytes.
    return index < chunkCount - 1 ? chunkSize : sizeBytes - (chunkCount - 1) * chunkSize;
}

qint64 AssetUploadChunkLayout::confirmedBytes(const QList<qint64> &indexes) const
{
    QSet<qint64> counted;
    qint64 bytes = 0;
    for (const qint64 index : indexes) {
        // With that layout, indexes 0, 2, 2 and 7 give 4 + 2 = 6 bytes.
        if (contains(index) && !counted.contains(index)) {
            counted.insert(index);
            bytes += length(index);
        }
    }
    return bytes;
}

} // namespace quorell
