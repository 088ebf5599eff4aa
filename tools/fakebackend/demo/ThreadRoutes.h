#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

void serveThreadRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);
// POST "/threads/search": the threads of a wyrle whose title or summary holds
// every word of the query. A thread's summary is its "summary" when it has
// one, else the text of its messages; a hit there comes with it as excerpt.
void serveThreadSearchRoute(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
