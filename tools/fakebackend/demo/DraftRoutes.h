#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The composer drafts of threads and of wyrles' new-thread composers:
// read, written and cleared by their typing time, the later one winning.
void serveDraftRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
