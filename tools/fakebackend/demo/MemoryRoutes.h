#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Memory entries (searched by page, created, changed, deleted, their
// document edits checked against the text they started from) and the saved
// documents of each wyrle (listed, previewed, saved, refreshed, removed),
// seeded from demo/memory.json.
void serveMemoryRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
