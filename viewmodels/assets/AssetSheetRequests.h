#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetSendDestination.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QString>

#include <variant>

namespace quorell {

// What presents each of the asset sheets; the card keeps at most one of each
// kind and the sheet's dismissal clears it.

struct AssetProposeSheetRequest
{
    Asset asset{};
    FeatureAttempt attempt{};
    bool operator==(const AssetProposeSheetRequest &) const = default;
};

struct AssetHandoffSheetRequest
{
    enum class Mode { agent, anotherWyrle };
    Asset asset{};
    QString firebaseUserID{};
    Mode mode{Mode::agent};
    FeatureAttempt attempt{};
    bool operator==(const AssetHandoffSheetRequest &) const = default;
};

struct AssetShareSheetRequest
{
    Asset asset{};
    QString firebaseUserID{};
    FeatureAttempt attempt{};
    bool operator==(const AssetShareSheetRequest &) const = default;
};

struct AssetAppSendSheetRequest
{
    Asset asset{};
    AssetSendDestination destination{AssetSendDestination::notion};
    WyrleAppBinding binding{};
    QString wyrleId{};
    QString firebaseUserID{};
    FeatureAttempt attempt{};
    bool operator==(const AssetAppSendSheetRequest &) const = default;
};

struct AssetDeckExportRequest
{
    Asset asset{};
    QString firebaseUserID{};
    FeatureAttempt attempt{};
    bool operator==(const AssetDeckExportRequest &) const = default;
};

using AssetSheetRequest = std::variant<AssetProposeSheetRequest, AssetHandoffSheetRequest, AssetShareSheetRequest,
    AssetAppSendSheetRequest, AssetDeckExportRequest>;

// The attempt every request carries.
inline const FeatureAttempt &attemptOf(const AssetSheetRequest &request)
{
    return std::visit([](const auto &r) -> const FeatureAttempt & { return r.attempt; }, request);
}

} // namespace quorell
