/*
 * Lists, health-checks and deletes the saved AI connections kept in DemoStore.
 */
#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

void serveProviderAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
