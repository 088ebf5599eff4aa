#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A wyrle started or stopped using one of the user's AI connections. The
// change feed names the wyrle; the adds and removes of WyrleConnectedAppsAPI
// name none, and a notification without a wyrle concerns every wyrle. The
// one declaration for every poster and observer: the bus matches by type.
struct AIConnectionUseChanged
{
    static constexpr QLatin1StringView name{"aiConnectionUseChanged"};
    std::optional<QString> wyrleId{};
};

} // namespace quorell
