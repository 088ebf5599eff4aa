#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// What the library's "New Asset…" sheet sends: "/asset-upload-capabilities"
// (10 MiB in one request, up to 100 MiB through an upload session), POST
// "/wyrles/{id}/assets" (a draft listed at once), POST "/assets/{id}/files"
// (the form's "file" part kept as the asset's source file, its body
// downloadable) and the upload sessions, with their abort.
void serveAssetCreationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
