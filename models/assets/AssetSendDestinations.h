#pragma once

#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;
struct Wyrle;
struct WyrleAppBinding;
struct WyrleConnectedApps;

// Whether one connected app is offered for an asset: not at all, ready, or
// shown but unable to take it, with the sentence that says why.
struct AssetAppAvailability
{
    enum class Kind { hidden, available, unavailable };

    Kind kind{Kind::hidden};
    QString reason{};

    static AssetAppAvailability hidden() { return {}; }
    static AssetAppAvailability available() { return {Kind::available, {}}; }
    static AssetAppAvailability unavailable(QString why) { return {Kind::unavailable, std::move(why)}; }

    bool operator==(const AssetAppAvailability &) const = default;
};

// Where an asset can be sent, decided from the asset, whether its content
// opens here, whether its wyrle is shared (none: not known), the wyrle's
// connected apps (none: not loaded) and the signed-in user's record id.
namespace AssetSendDestinations {

// The offered destinations, in declaration order; nothing for a locked asset.
QList<AssetSendDestination> available(const Asset &asset, const AssetAvailability &availability,
    std::optional<bool> isSharedWyrle, const std::optional<WyrleConnectedApps> &connectedApps,
    const std::optional<QString> &currentUserId);

// The check of one app destination (notion, googleDocs, googleSlides, slack);
// hidden for any other.
AssetAppAvailability appAvailability(AssetSendDestination destination, const Asset &asset,
    const AssetAvailability &availability, const std::optional<WyrleConnectedApps> &connectedApps);

// The first binding of the destination's provider, or none.
std::optional<WyrleAppBinding> appBinding(AssetSendDestination destination, const QList<WyrleAppBinding> &bindings);

// The app destinations shown but unable to take the asset, in order, with their reasons.
QList<AssetUnavailableApp> unavailableApps(const Asset &asset, const AssetAvailability &availability,
    const std::optional<WyrleConnectedApps> &connectedApps);

} // namespace AssetSendDestinations

// The asset's wyrle, else the first default wyrle of the list (the workspace
// store's, in its order), else none.
std::optional<QString> resolvedWyrleId(const Asset &asset, const QList<Wyrle> &wyrles);

} // namespace quorell
