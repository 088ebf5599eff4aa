#pragma once

#include "base/json/Fields.h"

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

    static auto jsonFields()
    {
        return json::fields(json::required("single_upload_max_bytes", &AssetUploadCapabilities::singleUploadMaxBytes),
            json::required("large_files_enabled", &AssetUploadCapabilities::largeFilesEnabled),
            json::required("max_file_bytes", &AssetUploadCapabilities::maxFileBytes));
    }
    static AssetUploadCapabilities fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetUploadCapabilities &) const = default;
};

} // namespace quorell
