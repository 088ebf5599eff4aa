#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// The demo's fan-out of a proposed or approved asset to several agents:
// POST "/assets/{id}/actions/fan-out" starts one agent turn per role in a
// new thread of the asset's wyrle and records the dispatch in the summary
// thread (one fan-out per "Idempotency-Key"); GET "/asset-fanouts/{id}"
// answers it running on its first read and finished from the second on;
// POST "/asset-fanouts/{id}/cancel" stops the agents still at work. Served
// before the asset's other actions, whose path it shares.
void serveAssetFanoutRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

// A second agent in the Personal wyrle, "Researcher", beside the personal
// assistant: a fan-out there has two agents to go to.
void seedDemoFanoutAgent(DemoStore &store);

} // namespace quorell::fake::demo
