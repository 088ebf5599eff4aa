#include "tools/fakebackend/demo/AssetProposalRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>

namespace quorell::fake::demo {

void serveAssetProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("DELETE", "/api/v1/asset-proposals/{id}").always(signedIn(store, [assets](const Request &request) {
        const QString proposalId = request.pathParams.value(QStringLiteral("id"));
        bool found = false;
        for (QJsonObject &asset : assets->byId) {
            if (asset.value(QStringLiteral("proposal_id")).toString() != proposalId)
                continue;
            found = true;
            asset.remove(QStringLiteral("proposal_id"));
            asset.insert(QStringLiteral("in_open_proposal"), false);
            asset.insert(QStringLiteral("can_delete_proposal"), false);
            asset.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        }
        return found ? Reply::empty(204) : detail(QStringLiteral("Proposal not found"), 404);
    }));
}

} // namespace quorell::fake::demo
