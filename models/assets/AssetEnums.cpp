/*
 * Reads the two open word sets through the string codec, so a word new to this build is kept
 * unchanged.
 */
#include "models/assets/AssetEnums.h"

namespace quorell::json {

AssetType Codec<AssetType>::read(const Value &value, const Location &where)
{
    return AssetType{Codec<QString>::read(value, where)};
}

AssetReconciliationStatus Codec<AssetReconciliationStatus>::read(const Value &value, const Location &where)
{
    return AssetReconciliationStatus{Codec<QString>::read(value, where)};
}

} // namespace quorell::json
