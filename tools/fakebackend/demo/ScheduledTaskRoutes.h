#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
struct Reply;
struct Request;
} // namespace quorell::fake

namespace quorell::fake::demo {

class DemoStore;

// The demo's automations: the list (inactive ones only when asked), a
// change of the fields a request sets, the delete, the detail and a wyrle's
// runs since a time.
void serveScheduledTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);
// The detail of the task the request's "id" names (404 when there is none).
Reply scheduledTaskDetail(const DemoStore &store, const Request &request);

} // namespace quorell::fake::demo
