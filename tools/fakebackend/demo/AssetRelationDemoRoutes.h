#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// "GET /assets/{id}/relations": the demo brief is derived from the seeded
// board layout of the other wyrle; every other asset has no relations.
void serveAssetRelationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
                              const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
