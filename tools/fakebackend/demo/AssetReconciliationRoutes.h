#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// POST "/assets/actions/reseal-default-wyrle" and
// "/assets/actions/reconcile-automation", which the app sends after each
// sign-in: the demo's assets are sealed as they should be, so each answers
// that it looked at them (the default wyrle's, and none an automation made)
// and found nothing to do. Served before the asset routes.
void serveAssetReconciliationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
