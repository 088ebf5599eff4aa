#pragma once

#include "services/assets/crosswyrle/AssetCrossWyrlePendingOperation.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;

// Where a cross-wyrle copy goes: the target wyrle, the discussion thread in
// it and the agent that starts there.
struct AssetCrossWyrleSelection
{
    QString wyrleId{};
    QString threadId{};
    QString roleId{};

    bool operator==(const AssetCrossWyrleSelection &) const = default;
};

// At most one unfinished copy per signed-in account and source asset, so
// that a send cut short by a lost connection, a closed sheet or a relaunch
// is resumed rather than repeated. Synchronous, main thread; it never fails:
// a missing entry and an unreadable store look alike.
struct AssetCrossWyrleOperationStore
{
    using Load = std::function<std::optional<AssetCrossWyrlePendingOperation>(const QString &accountUserID,
        const QString &sourceAssetId)>;
    using Save = std::function<void(const QString &accountUserID, const QString &sourceAssetId,
        const AssetCrossWyrlePendingOperation &operation)>;
    using Remove = std::function<void(const QString &accountUserID, const QString &sourceAssetId)>;

    Load load;
    // Replaces the entry of that account and asset.
    Save save;
    Remove remove;

    // The user-defaults key of the live store.
    static const QString userDefaultsKey;

    // In one user-defaults value under userDefaultsKey: a JSON object mapping
    // "account user id:source asset id" to one operation, read and written
    // whole at every call (AssetPendingOperationMap). defaults must outlive
    // the store.
    static AssetCrossWyrleOperationStore live(UserDefaults &defaults);
};

// The operation a send to selection goes with: the stored one of that account
// and asset when it was made for the same wyrle, thread and agent (exact
// text), its ids and transfer id unchanged; otherwise a new one for selection
// whose operation, client message and trace ids are three calls of makeUUID
// in that order, without a transfer id. A new operation is not stored here.
AssetCrossWyrlePendingOperation operationForSend(const AssetCrossWyrleSelection &selection,
    const QString &accountUserID, const QString &sourceAssetId, const AssetCrossWyrleOperationStore &operations,
    const std::function<QUuid()> &makeUUID);

} // namespace quorell
