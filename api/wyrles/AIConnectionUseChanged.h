#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A wyrle started or stopped using one of the user's AI connections. Some
// senders name the wyrle; the adds and removes of WyrleConnectedAppsAPI name
// none, so a receiver that acts only for its wyrle ignores them.
struct AIConnectionUseChanged
{
    static constexpr QLatin1StringView name{"aiConnectionUseChanged"};
    std::optional<QString> wyrleId{};
};

} // namespace quorell
