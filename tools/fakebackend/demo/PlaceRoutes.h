#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// "GET" and "PUT" "/api/v1/me/place": the signed-in user's place, and a
// change merged into it as the backend does (each stamped value, last thread
// and thread visit taken when strictly later, the later visit of each wyrle
// kept, nothing removed), answered with the whole place.
void servePlaceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
