#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// A wyrle's photo (the multipart upload and the picture by its version) and
// the deletion of a wyrle other than the default one.
void serveWyrleSettingsRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
