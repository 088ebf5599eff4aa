#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// What the demo's automation page changes: a plan saved or made again from a
// description, what a grant holds taken out or put back (409 for what the
// wyrle no longer has turned on), and a revoked grant.
void serveAutomationDetailRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

// The morning digest's plan and what its grant holds; the invoice reminders
// keep no plan, so that their page offers a first one.
void seedDemoAutomationDetails(DemoStore &store);

} // namespace quorell::fake::demo
