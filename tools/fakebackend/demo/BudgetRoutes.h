#pragma once

#include <QtCore/QJsonArray>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The demo person's monthly limits per provider ("/budgets", GET and POST,
// one limit per provider, a save replacing it) and what their recorded
// usage (usageEntries) has used of each ("/usage/remaining?provider="). The
// demo provider starts with an advisory limit of 5 dollars.
void serveBudgetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, QJsonArray usageEntries);

} // namespace quorell::fake::demo
