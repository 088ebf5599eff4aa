#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The demo's assets by id, as the backend's asset records.
struct DemoAssets
{
    QHash<QString, QJsonObject> byId;
};

// GET "/assets/{id}" and POST "/assets/{id}/actions/{verb}" (propose,
// approve, reopen, archive, unarchive), each answering the asset.
void serveAssetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
                      const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
