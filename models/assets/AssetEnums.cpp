#include "models/assets/AssetEnums.h"

namespace quorell {

AssetStatus assetStatusOrUnknown(QStringView raw)
{
    return json::fromRawValue<AssetStatus>(raw).value_or(AssetStatus::unknown);
}

AssetCustody assetCustodyOrUnknown(QStringView raw)
{
    return json::fromRawValue<AssetCustody>(raw).value_or(AssetCustody::unknown);
}

} // namespace quorell

namespace quorell::json {

AssetStatus Codec<AssetStatus>::read(const QJsonValue &value, const Location &where)
{
    return assetStatusOrUnknown(Codec<QString>::read(value, where));
}

AssetCustody Codec<AssetCustody>::read(const QJsonValue &value, const Location &where)
{
    return assetCustodyOrUnknown(Codec<QString>::read(value, where));
}

AssetType Codec<AssetType>::read(const QJsonValue &value, const Location &where)
{
    return AssetType{Codec<QString>::read(value, where)};
}

AssetReconciliationStatus Codec<AssetReconciliationStatus>::read(const QJsonValue &value, const Location &where)
{
    return AssetReconciliationStatus{Codec<QString>::read(value, where)};
}

} // namespace quorell::json
