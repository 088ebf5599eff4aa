#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// A wyrle's view of the user's AI connections: a connection is on in a wyrle
// once one of its agents runs on it or it was turned on there, so the demo's
// second connection starts off everywhere.
void serveWyrleConnectionRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
