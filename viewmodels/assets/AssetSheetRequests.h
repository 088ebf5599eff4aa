#pragma once

#include "base/json/RawValue.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetSendDestination.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QString>

#include <array>
#include <variant>

namespace quorell {

// What presents each of the asset sheets; the card keeps at most one of each
// kind and the sheet's dismissal clears it. A presenter shows one sheet per
// `id`: a new request of the same id (another attempt, a fresher asset)
// keeps the open sheet.

struct AssetProposeSheetRequest
{
    Asset asset{};
    FeatureAttempt attempt{};
    bool operator==(const AssetProposeSheetRequest &) const = default;
    // The asset's id.
    QString id() const;
};

struct AssetHandoffSheetRequest
{
    enum class Mode { agent, anotherWyrle };
    Asset asset{};
    QString firebaseUserID{};
    Mode mode{Mode::agent};
    FeatureAttempt attempt{};
    bool operator==(const AssetHandoffSheetRequest &) const = default;
    // "user:asset:mode", the mode by its raw value.
    QString id() const;
};

constexpr auto rawValues(AssetHandoffSheetRequest::Mode)
{
    using M = AssetHandoffSheetRequest::Mode;
    return std::to_array<json::RawValue<M>>({{M::agent, "agent"}, {M::anotherWyrle, "anotherWyrle"}});
}

struct AssetShareSheetRequest
{
    Asset asset{};
    QString firebaseUserID{};
    FeatureAttempt attempt{};
    bool operator==(const AssetShareSheetRequest &) const = default;
    // "user:asset".
    QString id() const;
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
    // "user:asset:destination", the destination by its raw value.
    QString id() const;
};

struct AssetDeckExportRequest
{
    Asset asset{};
    QString firebaseUserID{};
    FeatureAttempt attempt{};
    bool operator==(const AssetDeckExportRequest &) const = default;
    // "user:asset".
    QString id() const;
};

using AssetSheetRequest = std::variant<AssetProposeSheetRequest, AssetHandoffSheetRequest, AssetShareSheetRequest,
    AssetAppSendSheetRequest, AssetDeckExportRequest>;

// The attempt every request carries.
inline const FeatureAttempt &attemptOf(const AssetSheetRequest &request)
{
    return std::visit([](const auto &r) -> const FeatureAttempt & { return r.attempt; }, request);
}

// The id of the request, whichever kind it is.
inline QString idOf(const AssetSheetRequest &request)
{
    return std::visit([](const auto &r) { return r.id(); }, request);
}

} // namespace quorell
