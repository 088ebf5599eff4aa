#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// The asset proposals of the demo: the Personal library's proposed checklist,
// and in the Studio's "Launch assets" thread Mira's announcement, awaiting the demo
// user's approval, beside the demo user's release notes, which can be
// proposed there. Served:
// GET "/asset-proposals/{id}", POST ".../approve" ({"version"}, 409 for
// another version), ".../withdraw", ".../versions" ({"asset_id",
// "expected_version"}), DELETE (the proposal goes, its assets stay with their
// status, no longer in an open proposal; 404 for a proposal no asset belongs
// to), a wyrle's "/asset-proposals" and "/asset-proposal-threads" (its threads
// with someone else on them), and POST "/assets/{id}/actions/propose-in-thread"
// ({"thread_id"}; one proposal per "Idempotency-Key"). Each change is a new
// event in the proposal's thread.
void serveAssetProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
