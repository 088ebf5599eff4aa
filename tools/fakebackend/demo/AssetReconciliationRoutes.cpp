#include "tools/fakebackend/demo/AssetReconciliationRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void serveAssetReconciliationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto nothingToDo = signedIn(store, [](const Request &) {
        return Reply::json(QJsonObject{{QStringLiteral("scanned"), 0}, {QStringLiteral("reconciled"), 0},
            {QStringLiteral("failed"), 0}, {QStringLiteral("remaining"), 0}, {QStringLiteral("terminal_failed"), 0},
            {QStringLiteral("failures"), QJsonArray()}});
    });
    backend.on("POST", "/api/v1/assets/actions/reseal-default-wyrle").always(nothingToDo);
    backend.on("POST", "/api/v1/assets/actions/reconcile-automation").always(nothingToDo);
}

} // namespace quorell::fake::demo
