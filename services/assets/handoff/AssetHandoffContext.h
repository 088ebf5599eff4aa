#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a hand-off or fan-out sheet works on, and for which account: the
// identity-service user signed in when it opened, the asset's wyrle (agents
// and threads come from it), the asset and the thread it came from.
struct AssetHandoffContext
{
    QString accountUserID{};
    QString wyrleId{};
    QString sourceAssetId{};
    std::optional<QString> sourceThreadId{};

    bool operator==(const AssetHandoffContext &) const = default;
};

} // namespace quorell
