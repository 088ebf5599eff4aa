#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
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
    // Each asset's file records, and each file's body by file id.
    QHash<QString, QJsonArray> filesByAssetId;
    QHash<QString, QByteArray> bodyByFileId;
    // Each asset's copies made in connected apps, as "/assets/{id}/app-exports" lists them.
    QHash<QString, QJsonArray> appExportsByAssetId;
    // Each asset's live share links, as "/assets/{id}/external-shares" lists them.
    QHash<QString, QJsonArray> sharesByAssetId;
};

// GET "/assets/{id}" and POST "/assets/{id}/actions/{verb}" (propose,
// approve, reopen, archive, unarchive), each answering the asset; GET
// "/wyrles/{id}/assets" (the wyrle's assets, newest first; archived ones
// only with "include_archived=true" or "status=archived"; "status" and
// "type" filter), "/assets/{id}/files" and "/assets/{id}/download?file_id=".
void serveAssetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets);

} // namespace quorell::fake::demo
