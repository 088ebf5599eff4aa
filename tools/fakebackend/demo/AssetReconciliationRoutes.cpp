/*
 * Answers the two reconciliation requests with a report in which only the number of scanned assets
 * can differ from zero. Neither route changes an asset; the reseal route counts the default
 * wyrle's assets afresh on each request.
 */
#include "tools/fakebackend/demo/AssetReconciliationRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

// Nothing reconciled, failed or left after looking at `scanned` assets.
Reply nothingToReconcile(qsizetype scanned)
{
    // Both routes share this shape, so a field added here shows up in both answers.
    return Reply::json(QJsonObject{{QStringLiteral("scanned"), scanned}, {QStringLiteral("reconciled"), 0},
        {QStringLiteral("failed"), 0}, {QStringLiteral("remaining"), 0}, {QStringLiteral("terminal_failed"), 0},
        {QStringLiteral("failures"), QJsonArray()}});
}

// The first wyrle marked as default wins; the result is empty when none is.
QString defaultWyrleId(const DemoStore &store)
{
    for (const QJsonValue &wyrle : store.wyrles()) {
        if (wyrle[QStringLiteral("is_default")].toBool())
            return wyrle[QStringLiteral("id")].toString();
    }
    return {};
}

} // namespace

void serveAssetReconciliationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("POST", "/api/v1/assets/actions/reseal-default-wyrle")
        .always(signedIn(store, [store, assets](const Request &) {
            // Looked up per request, so a change of default wyrle in the store is followed.
            const QString wyrleId = defaultWyrleId(*store);
            const auto ofTheDefaultWyrle = [&wyrleId](const QJsonObject &asset) {
                return asset[QStringLiteral("wyrle_id")].toString() == wyrleId;
            };
            // With three assets in the default wyrle and two elsewhere, "scanned" is 3.
            return nothingToReconcile(std::count_if(assets->byId.cbegin(), assets->byId.cend(), ofTheDefaultWyrle));
        }));
    backend.on("POST", "/api/v1/assets/actions/reconcile-automation")
        .always(signedIn(store, [](const Request &) { return nothingToReconcile(0); }));
}

} // namespace quorell::fake::demo
