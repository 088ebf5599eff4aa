#pragma once

#include "services/streaming/ThreadRefreshes.h"
#include "services/streaming/TurnPresence.h"
#include "services/streaming/TurnQueueHandoff.h"
#include "services/streaming/TurnStartContext.h"
#include "services/streaming/TurnWorkspaceLookup.h"

namespace quorell {

// What the streaming manager reaches of the app beyond the backend, one
// narrow part per concern; each of the manager's jobs is handed only the
// parts it calls. The root passes its own; tests pass recording doubles.
struct StreamingCollaborators
{
    TurnQueueHandoff &queue;
    TurnStartContext &start;
    TurnPresence &presence;
    ThreadRefreshes &refreshes;
    TurnWorkspaceLookup &workspace;
};

} // namespace quorell
