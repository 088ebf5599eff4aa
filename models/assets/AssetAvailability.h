#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Why an asset's content cannot be opened on this device.
enum class AssetLockReason {
    automationReconciliationPending,
    automationReconciliationFailed,
    automationGrantExpired,
    missingContentKey,
    unsupportedScheme,
};

// The sentence shown beside the lock.
QString message(AssetLockReason reason);

// Whether an asset's content can be opened here: readable, or locked for a reason.
struct AssetAvailability
{
    std::optional<AssetLockReason> lockReason{};

    static AssetAvailability readable() { return {}; }
    static AssetAvailability locked(AssetLockReason reason) { return {reason}; }

    bool isReadable() const { return !lockReason; }

    bool operator==(const AssetAvailability &) const = default;
};

// The colour family of a status badge.
enum class AssetBadgeTone { affirmative, pending, critical, neutral };

// What a status badge shows.
struct AssetDisplayState
{
    QString label{};
    AssetBadgeTone tone{AssetBadgeTone::neutral};
    // Drawn muted.
    bool isDeemphasized{false};

    bool operator==(const AssetDisplayState &) const = default;
};

// "Locked" whatever the status when the content cannot be opened; else the status's own badge.
AssetDisplayState badge(AssetStatus status, const AssetAvailability &availability);

} // namespace quorell
