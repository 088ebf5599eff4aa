#pragma once

// The wire fields of the records of AssetUploadCapabilities.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/assets/AssetUploadCapabilities.h"

namespace quorell {

inline auto AssetUploadCapabilities::jsonFields()
{
    return json::fields(json::required("single_upload_max_bytes", &AssetUploadCapabilities::singleUploadMaxBytes),
        json::required("large_files_enabled", &AssetUploadCapabilities::largeFilesEnabled),
        json::required("max_file_bytes", &AssetUploadCapabilities::maxFileBytes));
}

} // namespace quorell
