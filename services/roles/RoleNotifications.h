#pragma once

#include <QtCore/QLatin1StringView>

namespace quorell {

// A wyrle's agents changed: one was deleted, the assistant moved to another
// AI connection, or the change feed reloaded them. Observers load the agents
// again; the role service's cache no longer holds the old list by then.
struct WyrleAgentsDidChange
{
    static constexpr QLatin1StringView name{"wyrleAgentsDidChange"};
};

} // namespace quorell
