#pragma once

#include <QtCore/QJsonArray>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// "/usage/summary" and "/usage/entries" over the seeded records and three of
// this month, dated when the backend starts; gives every record they serve.
QJsonArray serveUsageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
