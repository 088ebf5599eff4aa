#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QString>

namespace quorell {

// How handing an asset to an agent ended: the thread the turn runs in, and
// the turn and agent it started.
struct AssetHandoffNavigationResult
{
    Thread thread{};
    QString threadId{};
    QString turnId{};
    QString roleId{};
    QString turnStatus{};
    bool operator==(const AssetHandoffNavigationResult &) const = default;
};

} // namespace quorell
