#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// DELETE "/asset-proposals/{id}": the proposal goes, its assets stay with
// their status, no longer in an open proposal. 404 for a proposal no asset
// belongs to.
void serveAssetProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
