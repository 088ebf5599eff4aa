#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Adding an AI connection: the key check before it is made, the creation,
// which later listings show, and its initialization.
void serveProviderAccountCreationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
