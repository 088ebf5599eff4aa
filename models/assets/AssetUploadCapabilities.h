#pragma once

#include <QtCore/QJsonObject>

namespace quorell {

namespace json { class Reader; }

// The file sizes the backend takes, and whether large files may go up in chunks.
struct AssetUploadCapabilities
{
    qint64 singleUploadMaxBytes{0};
    bool largeFilesEnabled{false};
    qint64 maxFileBytes{0};

    static AssetUploadCapabilities fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetUploadCapabilities &) const = default;
};

} // namespace quorell
