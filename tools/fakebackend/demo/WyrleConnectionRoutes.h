#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// A wyrle's view of the user's AI connections: a connection is on in a wyrle
// where one of its agents runs on it until it is turned off there, and on
// once it was turned on there, so the demo's second connection starts off
// everywhere.
void serveWyrleConnectionRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
