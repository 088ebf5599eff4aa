/*
 * Answers an asset's relations from the shared asset records, with one fixed relation between two
 * known ids and an empty list for other existing assets.
 */
#include "tools/fakebackend/demo/AssetRelationDemoRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// Equal to demoAnnouncementAssetId in AssetProposalRoutes.cpp, so the asset seeded there is the
// one this relation starts from.
const QString demoRelationBriefId = QStringLiteral("a55e7c0d-0006-4e00-8000-000000000006");
const QString demoRelationBoardId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");

} // namespace

void serveAssetRelationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
                              const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("GET", "/api/v1/assets/{id}/relations").always(signedIn(store, [assets](const Request &request) {
        const QString assetId = request.pathParams.value(QStringLiteral("id"));
        // Tells an unknown asset, a 404, from one without relations, an empty list.
        if (!assets->byId.contains(assetId))
            return detail(QStringLiteral("Asset not found"), 404);
        QJsonArray relations;
        // Needs the board as well: with it gone from the assets, the relation is left out and does
        // not point at nothing.
        if (assetId == demoRelationBriefId && assets->byId.contains(demoRelationBoardId)) {
            // The title is read at request time, so it follows the board's current record.
            relations.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("5e1a7100-0001-4e00-8000-000000000001")},
                {QStringLiteral("from_asset_id"), demoRelationBriefId},
                {QStringLiteral("to_asset_id"), demoRelationBoardId},
                {QStringLiteral("relation"), QStringLiteral("derived_from")},
                {QStringLiteral("related_title"),
                 assets->byId.value(demoRelationBoardId).value(QStringLiteral("title")).toString()},
            });
        }
        return Reply::json(relations);
    }));
}

} // namespace quorell::fake::demo
