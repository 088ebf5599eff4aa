#include "tools/fakebackend/demo/AssetRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>

namespace quorell::fake::demo {

namespace {

// The status each verb leaves an asset in.
QString assetRoutesStatusAfter(const QString &verb)
{
    if (verb == u"propose")
        return QStringLiteral("proposed");
    if (verb == u"approve")
        return QStringLiteral("approved");
    if (verb == u"reopen" || verb == u"unarchive")
        return QStringLiteral("draft");
    if (verb == u"archive")
        return QStringLiteral("archived");
    return {};
}

Reply assetRoutesNotFound()
{
    return detail(QStringLiteral("Asset not found"), 404);
}

} // namespace

void serveAssetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
                      const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("GET", "/api/v1/assets/{id}").always(signedIn(store, [assets](const Request &request) {
        const auto found = assets->byId.constFind(request.pathParams.value(QStringLiteral("id")));
        return found == assets->byId.constEnd() ? assetRoutesNotFound() : Reply::json(*found);
    }));
    backend.on("POST", "/api/v1/assets/{id}/actions/{verb}").always(signedIn(store, [assets](const Request &request) {
        const auto found = assets->byId.find(request.pathParams.value(QStringLiteral("id")));
        if (found == assets->byId.end())
            return assetRoutesNotFound();
        const QString status = assetRoutesStatusAfter(request.pathParams.value(QStringLiteral("verb")));
        if (status.isEmpty())
            return detail(QStringLiteral("Unknown asset action"), 404);
        found->insert(QStringLiteral("status"), status);
        found->insert(QStringLiteral("updated_at"),
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        if (status == u"archived")
            found->insert(QStringLiteral("archived_at"), found->value(QStringLiteral("updated_at")));
        else
            found->remove(QStringLiteral("archived_at"));
        return Reply::json(*found);
    }));
}

} // namespace quorell::fake::demo
