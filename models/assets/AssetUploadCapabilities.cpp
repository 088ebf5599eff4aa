/*
 * Reads and writes the upload limits through one shared field list, jsonFields, so both directions
 * use the same keys.
 */
#include "models/assets/AssetUploadCapabilities.h"

#include "base/json/DescribedRecord.h"
#include "models/assets/AssetUploadCapabilitiesFields.h"

namespace quorell {

AssetUploadCapabilities AssetUploadCapabilities::fromJson(const json::Reader &r)
{
    return json::readFields<AssetUploadCapabilities>(r);
}

QJsonObject AssetUploadCapabilities::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
