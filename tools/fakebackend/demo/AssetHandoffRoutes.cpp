#include "tools/fakebackend/demo/AssetHandoffRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

void serveAssetHandoffRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    const auto answered = std::make_shared<QHash<QByteArray, QJsonObject>>();
    backend.on("POST", "/api/v1/assets/{id}/actions/send-to-agent")
        .always(signedIn(store, [store, assets, answered](const Request &request) {
            const QByteArray key = request.header("idempotency-key");
            if (const auto again = answered->constFind(key); !key.isEmpty() && again != answered->constEnd())
                return Reply::json(*again);
            const auto found = assets->byId.constFind(request.pathParams.value(QStringLiteral("id")));
            if (found == assets->byId.constEnd())
                return detail(QStringLiteral("Asset not found"), 404);
            const QString status = found->value(QStringLiteral("status")).toString();
            if (status != u"proposed" && status != u"approved")
                return detail(QStringLiteral("Only proposed or approved assets can be sent."), 409);
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QString threadId = body.value(QStringLiteral("target_thread_id")).toString();
            if (!store->hasThread(threadId))
                return detail(QStringLiteral("Thread not found"), 404);
            const auto uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
            const QJsonObject reply{
                {QStringLiteral("source_asset_id"), found.key()},
                {QStringLiteral("brief_asset_id"), uuid()},
                {QStringLiteral("source_status"), status},
                {QStringLiteral("source_reviewed"), status == u"approved"},
                {QStringLiteral("target_thread_id"), threadId},
                {QStringLiteral("role_id"), body.value(QStringLiteral("role_id"))},
                {QStringLiteral("turn_id"), uuid()},
                {QStringLiteral("turn_status"), QStringLiteral("running")},
            };
            if (!key.isEmpty())
                answered->insert(key, reply);
            return Reply::json(reply);
        }));
}

} // namespace quorell::fake::demo
