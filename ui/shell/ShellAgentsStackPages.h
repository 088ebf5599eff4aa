#pragma once

#include "models/workspace/Wyrle.h"
#include "viewmodels/shell/PathRoute.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

enum class AnalyticsEntryPoint;

// What the agents page at the root of a stack of agent pages is given.
struct WyrleAgentsViewInputs
{
    Wyrle wyrle;
    // A binding straight to the stack's path: moves made through it report nothing.
    std::function<QList<PathRoute>()> path;
    std::function<void(QList<PathRoute>)> setPath;
    // A link of the stack: pushed as the stack pushes, reporting its surface.
    std::function<void(const PathRoute &)> openLink;
    std::optional<QString> openingRoleId{};
    std::optional<AnalyticsEntryPoint> openingEntryPoint{};
    // Given true when the form opened for openingRoleId closed without saving.
    std::function<void(bool)> onOpenedFormClosed{};
};

} // namespace quorell
