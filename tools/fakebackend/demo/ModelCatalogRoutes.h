#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The full model catalogue of a demo AI connection, as its initialization
// reports it ("model_metadata", "model_catalog_complete",
// "recommended_model"); none for a connection the demo lists no models for.
std::optional<QJsonObject> demoModelCatalog(const QString &accountId);

// An account's catalogue refresh: its models, or 404 for an unknown account.
void serveModelCatalogRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
