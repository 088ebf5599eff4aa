#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The two asset reconciliations the app asks for after sign-in: the demo's
// assets are sealed for their wyrles already, so each run finds nothing to do.
void serveAssetReconciliationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
