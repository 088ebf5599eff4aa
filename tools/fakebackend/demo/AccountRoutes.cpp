#include "tools/fakebackend/demo/AccountRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

QJsonObject workspaceBootstrap(const DemoStore &store)
{
    return QJsonObject{
        {QStringLiteral("bootstrap_version"), 2},
        {QStringLiteral("user"), store.user()},
        {QStringLiteral("provider_accounts"), QJsonArray()},
        {QStringLiteral("wyrles"), store.wyrles()},
        {QStringLiteral("threads_by_wyrle_id"), store.threadsByWyrle()},
        {QStringLiteral("recent_threads"), store.recentThreads()},
    };
}

} // namespace

void serveAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/auth/me").always(signedIn(store, [store](const Request &) {
        return Reply::json(store->user());
    }));
    backend.on("GET", "/api/v1/auth/workspace-bootstrap").always(signedIn(store, [store](const Request &) {
        return Reply::json(workspaceBootstrap(*store));
    }));
}

} // namespace quorell::fake::demo
