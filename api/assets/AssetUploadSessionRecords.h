#pragma once

#include "models/assets/AssetFile.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace AssetsAPI {

// The body that opens an upload session; every key is always written.
struct CreateUploadSessionRequest
{
    QString fileName{};
    QString mimeType{};
    qint64 sizeBytes = 0;
    // Lower-case hex SHA-256 of the whole file.
    QString checksum{};
    // The file role the upload makes; "source".
    QString role{};

    QJsonObject toJson() const;
    friend bool operator==(const CreateUploadSessionRequest &, const CreateUploadSessionRequest &) = default;
};

// The server's view of an upload session: how it cuts the file and which
// chunks it already holds.
struct UploadSession
{
    QString id{};
    // Held as sent; the upload does not read it.
    QString status{};
    qint64 sizeBytes = 0;
    // The length of every chunk but the last.
    qint64 chunkSize = 0;
    qint64 chunkCount = 0;
    // Zero-based indexes of the chunks the server holds.
    QList<qint64> receivedChunks{};
    // The asset file the session already produced, if it did.
    std::optional<AssetFile> file{};

    static UploadSession fromJson(const json::Reader &r);
    friend bool operator==(const UploadSession &, const UploadSession &) = default;
};

// The reply to one chunk.
struct UploadedChunk
{
    qint64 chunkIndex = 0;

    static UploadedChunk fromJson(const json::Reader &r);
    friend bool operator==(const UploadedChunk &, const UploadedChunk &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
