#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The person's connected-app accounts changed: one was disconnected, or a
// Figma token was accepted (then for the wyrle the sheet was opened for, if
// any).
struct ConnectedAppsDidChange
{
    static constexpr QLatin1StringView name{"connectedAppsDidChange"};
    std::optional<QString> wyrleId;
};

// An app was bound to or unbound from the wyrle.
struct WyrleConnectedAppsDidChange
{
    static constexpr QLatin1StringView name{"wyrleConnectedAppsDidChange"};
    QString wyrleId;
};

} // namespace quorell
