#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class NotificationBus;

// The asset library of a wyrle should load its list again: posted for a
// pushed thread update that names the wyrle and after a proposal of a known
// wyrle changed.
struct AssetLibraryShouldRefresh
{
    static constexpr QLatin1StringView name{"assetLibraryShouldRefresh"};
    // None when posted without naming a wyrle.
    std::optional<QString> wyrleId{};
};

// An automation reconciliation run changed or failed on something for the
// user it ran for.
struct AssetAutomationReconciliationDidComplete
{
    static constexpr QLatin1StringView name{"assetAutomationReconciliationDidComplete"};
    // The identity-service user the run was for.
    std::optional<QString> firebaseSessionID{};
};

// Posts AssetLibraryShouldRefresh naming wyrleId; delivered inside this call.
void postAssetLibraryShouldRefresh(NotificationBus &bus, const QString &wyrleId);

// The wyrle a refresh names; none when it names none. A library reloads only
// for its own wyrle.
std::optional<QString> assetLibraryWyrleId(const AssetLibraryShouldRefresh &notification);

} // namespace quorell
