#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The sign-ins that make an AI connection without a pasted key: the ChatGPT
// device code (pending on its first poll, complete on the next), the
// OpenRouter code exchange, and the Microsoft Entra device code with its
// poll, cancel and Azure discovery (one subscription, one resource, one
// deployment). Each completed sign-in adds its connection to the listings.
void serveProviderSignInRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
