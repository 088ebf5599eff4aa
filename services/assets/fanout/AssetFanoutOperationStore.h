#pragma once

#include "services/assets/fanout/AssetFanoutPendingOperation.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;

// Where the fan-out keeps its unfinished sends, one per account user id and
// source asset id (both as the caller passes them). Plain callables, so the
// coordinator can be given a store in memory. Nothing fails: an unreadable
// stored value counts as no pending send. Main thread only.
struct AssetFanoutOperationStore
{
    std::function<std::optional<AssetFanoutPendingOperation>(const QString &accountUserID, const QString &assetId)>
        load;
    std::function<void(const QString &accountUserID, const QString &assetId,
        const AssetFanoutPendingOperation &operation)>
        save;
    std::function<void(const QString &accountUserID, const QString &assetId)> remove;

    // The user-defaults key that holds every pending fan-out.
    static QString defaultsKey();
    // Over the user defaults, read and written whole at every call under
    // defaultsKey(); the key is gone while nothing is pending.
    static AssetFanoutOperationStore live(UserDefaults &defaults);
};

} // namespace quorell
