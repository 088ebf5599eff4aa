#pragma once

#include <QtCore/QJsonObject>

namespace quorell {

namespace json {
class Reader;
}

// The file sizes the backend takes, and whether large files may go up in
// chunks. Made by default, it is what the asset creation flow assumes until
// the backend's values arrive: 10 MiB in one upload, and no more.
struct AssetUploadCapabilities
{
    qint64 singleUploadMaxBytes{10 * 1024 * 1024};
    bool largeFilesEnabled{false};
    qint64 maxFileBytes{10 * 1024 * 1024};

    static auto jsonFields(); // AssetUploadCapabilitiesFields.h
    static AssetUploadCapabilities fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetUploadCapabilities &) const = default;
};

} // namespace quorell
