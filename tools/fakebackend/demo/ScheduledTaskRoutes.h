#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The demo's automations: the list (inactive ones only when asked), a
// change of the fields a request sets, the delete, the detail and a wyrle's
// runs since a time.
void serveScheduledTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
