#pragma once

// The wire fields of the records of Asset.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/assets/Asset.h"

namespace quorell {

inline auto AssetImportProvenance::jsonFields()
{
    return json::fields(json::required("transfer_id", &AssetImportProvenance::transferId),
        json::optional("imported_at", &AssetImportProvenance::importedAt),
        json::required("imported_by_you", &AssetImportProvenance::importedByYou),
        json::optional("imported_by_name", &AssetImportProvenance::importedByName),
        json::optional("source_type", &AssetImportProvenance::sourceType),
        json::required("source_status", &AssetImportProvenance::sourceStatus));
}

} // namespace quorell
