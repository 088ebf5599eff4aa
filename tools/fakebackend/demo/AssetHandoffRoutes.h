#pragma once

#include "tools/fakebackend/demo/TurnRoutes.h"

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// POST "/assets/{id}/actions/send-to-agent": a proposed or approved asset
// handed to an agent in one of the demo's threads starts that agent's turn
// there (startTurn), whose reply comes as any of the agent's replies, and
// records the hand-off in the thread's events ("asset.handoff_dispatched",
// naming the turn, the asset, its brief and the agent); the answer names the
// new brief and the running turn. The same "Idempotency-Key" again answers
// the same and starts nothing. Served before the asset routes, whose
// "{verb}" would take the path.
void serveAssetHandoffRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, StartAgentTurn startTurn);

} // namespace quorell::fake::demo
