#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// Sending the demo's assets to connected apps (the apps a wyrle binds are
// WyrleConnectedAppRoutes'). Serves POST "/assets/{id}/app-sends": an
// approved asset sent to Notion, Google Docs or Google Slides becomes a copy
// that the asset's app exports then list; the same "Idempotency-Key" gets
// the same copy again, never a second one.
void serveAssetAppSendRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
