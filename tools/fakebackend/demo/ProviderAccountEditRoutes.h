#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Editing a saved AI connection: its name, key and settings, and switching
// a local server between Hermes and OpenAI-compatible. Seeds a Hermes server
// and an Azure OpenAI connection signed in with Microsoft.
void serveProviderAccountEditRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
