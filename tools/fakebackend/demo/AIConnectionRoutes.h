#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// What moving the assistant to another AI connection asks: an account made
// available to a wyrle, and an account's initialization state, which lists
// the account's demo catalogue, or else recommends its default model alone.
void serveAIConnectionRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
