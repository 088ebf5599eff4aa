#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// The copy of an asset into another wyrle of the person. POST
// "/assets/{id}/actions/cross-wyrle-handoff" prepares one transfer per
// "Idempotency-Key" (an approved asset only, to a thread of the target
// wyrle); the backend copies a server-readable asset itself ("committed"),
// a server-blind one waits for the device ("awaiting_upload"): GET
// ".../source-files/{file}" gives the stored bytes and POST ".../files/{file}"
// takes one "file" part whose lower-case SHA-256 is in
// "X-Quorell-Ciphertext-SHA256". POST "/asset-transfers/{id}/finalize" starts
// the agent ("completed" with a turn id) once every file is in; POST
// ".../cancel" stops a transfer that has not completed.
void serveAssetTransferRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
