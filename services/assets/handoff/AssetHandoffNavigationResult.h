#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QString>

namespace quorell {

// Where a confirmed hand-off or cross-wyrle copy leads the person: the
// thread, the agent's new turn in it and the agent. The ids are lower-case
// canonical UUID text; the turn status is carried as the backend reported it.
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
