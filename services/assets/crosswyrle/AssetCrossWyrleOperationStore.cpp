/*
 * Provides the stored side of a cross-wyrle send: live binds three closures to one map in user
 * defaults, and operationForSend decides between the stored operation and a new one. A new
 * operation reaches the store only when the caller saves it.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleOperationStore.h"

#include "services/assets/AssetPendingOperationMap.h"

#include <memory>

namespace quorell {

const QString AssetCrossWyrleOperationStore::userDefaultsKey = QStringLiteral("assetCrossWyrlePendingOperations");

AssetCrossWyrleOperationStore AssetCrossWyrleOperationStore::live(UserDefaults &defaults)
{
    // Each closure shares ownership of the map, so it lives as long as any copy of one of them.
    const auto map =
        std::make_shared<AssetPendingOperationMap<AssetCrossWyrlePendingOperation>>(defaults, userDefaultsKey);
    return {
        .load = [map](const QString &accountUserID,
                    const QString &sourceAssetId) { return map->load(accountUserID, sourceAssetId); },
        .save =
            [map](const QString &accountUserID, const QString &sourceAssetId,
                const AssetCrossWyrlePendingOperation &operation) {
                map->save(accountUserID, sourceAssetId, operation);
            },
        .remove = [map](const QString &accountUserID,
                      const QString &sourceAssetId) { map->remove(accountUserID, sourceAssetId); },
    };
}

AssetCrossWyrlePendingOperation operationForSend(const AssetCrossWyrleSelection &selection,
    const QString &accountUserID, const QString &sourceAssetId, const AssetCrossWyrleOperationStore &operations,
    const std::function<QUuid()> &makeUUID)
{
    const std::optional<AssetCrossWyrlePendingOperation> stored = operations.load(accountUserID, sourceAssetId);
    // The ids belong to one destination, so all three parts must match. Stored W1, T1, R1 and a
    // selection of W1, T1, R2 give a new operation, which replaces the stored one once saved.
    if (stored && stored->targetWyrleId == selection.wyrleId && stored->targetThreadId == selection.threadId
        && stored->roleId == selection.roleId)
        return *stored;

    AssetCrossWyrlePendingOperation fresh;
    fresh.targetWyrleId = selection.wyrleId;
    fresh.targetThreadId = selection.threadId;
    fresh.roleId = selection.roleId;
    // One after the other, in this order: the ids are drawn as listed.
    fresh.operationId = makeUUID();
    fresh.clientMessageId = makeUUID();
    fresh.traceId = makeUUID();
    return fresh;
}

} // namespace quorell
