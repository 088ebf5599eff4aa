/*
 * Keeps pending fan-out sends in the user defaults by wrapping one operation map in the store's
 * three callables.
 */
#include "services/assets/fanout/AssetFanoutOperationStore.h"

#include "services/assets/AssetPendingOperationMap.h"

#include <memory>

namespace quorell {

QString AssetFanoutOperationStore::defaultsKey()
{
    // Changing this text would hide sends already stored, and repeating one of them would then go
    // out with new keys.
    return QStringLiteral("assetFanoutPendingOperations");
}

AssetFanoutOperationStore AssetFanoutOperationStore::live(UserDefaults &defaults)
{
    using Map = AssetPendingOperationMap<AssetFanoutPendingOperation>;
    // Shared ownership keeps the map alive as long as any copy of the callables exists.
    const auto map = std::make_shared<Map>(defaults, defaultsKey());
    return {
        .load = [map](const QString &accountUserID,
                    const QString &assetId) { return map->load(accountUserID, assetId); },
        .save = [map](const QString &accountUserID, const QString &assetId,
                    const AssetFanoutPendingOperation &operation) { map->save(accountUserID, assetId, operation); },
        .remove = [map](const QString &accountUserID, const QString &assetId) { map->remove(accountUserID, assetId); },
    };
}

} // namespace quorell
