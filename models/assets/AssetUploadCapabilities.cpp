#include "models/assets/AssetUploadCapabilities.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

AssetUploadCapabilities AssetUploadCapabilities::fromJson(const json::Reader &r)
{
    return AssetUploadCapabilities{
        .singleUploadMaxBytes = r.required<qint64>("single_upload_max_bytes"),
        .largeFilesEnabled = r.required<bool>("large_files_enabled"),
        .maxFileBytes = r.required<qint64>("max_file_bytes"),
    };
}

QJsonObject AssetUploadCapabilities::toJson() const
{
    json::Writer w;
    w.always("single_upload_max_bytes", singleUploadMaxBytes);
    w.always("large_files_enabled", largeFilesEnabled);
    w.always("max_file_bytes", maxFileBytes);
    return w.object();
}

} // namespace quorell
