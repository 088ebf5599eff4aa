#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// POST "/assets/{id}/actions/send-to-agent": a proposed or approved asset
// handed to an agent in one of the demo's threads answers with a new brief
// and a running turn; the same "Idempotency-Key" again answers the same.
// Served before the asset routes, whose "{verb}" would take the path.
void serveAssetHandoffRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
