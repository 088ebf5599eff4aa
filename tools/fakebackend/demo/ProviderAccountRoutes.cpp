/*
 * Lists, health-checks and deletes the saved AI connections. All three work on the account list in
 * DemoStore, so accounts added or changed by the other provider routes are covered too. The
 * listing is built for the user the request is signed in as, while the check and the deletion find
 * an account by the id in the path and answer 404 when there is none.
 */
#include "tools/fakebackend/demo/ProviderAccountRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// A check answers with the status the account was seeded with: the demo's
// own account is healthy, the work one's key is refused.
Reply demoHealthCheck(const DemoStore &store, const QString &accountId)
{
    for (const QJsonValue &account : store.providerAccounts()) {
        if (account[QStringLiteral("id")].toString() != accountId)
            continue;
        const QString status = account[QStringLiteral("status")].toString();
        // The time is the stored one, not the current one. An account that has no
        // last_health_check_at answers with an empty checked_at.
        QJsonObject reply{{QStringLiteral("account_id"), accountId}, {QStringLiteral("status"), status},
            {QStringLiteral("checked_at"), account[QStringLiteral("last_health_check_at")].toString()}};
        // Details are present only when the status is something other than "healthy".
        if (status != QLatin1String("healthy"))
            reply.insert(QStringLiteral("details"),
                QJsonObject{{QStringLiteral("message"), QStringLiteral("The provider refused the API key.")}});
        return Reply::json(reply);
    }
    return detail(QStringLiteral("Provider account not found"), 404);
}

} // namespace

void serveProviderAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/provider-accounts").always(signedIn(store, [store](const Request &request) {
        return Reply::json(store->providerAccountsWithUse(signedInUid(*store, request)));
    }));
    backend.on("POST", "/api/v1/provider-accounts/{id}/healthcheck")
        .always(signedIn(store, [store](const Request &request) {
            return demoHealthCheck(*store, request.pathParams.value(QStringLiteral("id")));
        }));
    backend.on("DELETE", "/api/v1/provider-accounts/{id}").always(signedIn(store, [store](const Request &request) {
        const qsizetype index = indexOfId(store->providerAccounts(), request.pathParams.value(QStringLiteral("id")));
        // The index must be tested first: a negative one means no such account, so deleting the
        // same id twice answers 404 the second time.
        if (index < 0)
            return detail(QStringLiteral("Provider account not found"), 404);
        store->providerAccounts().removeAt(index);
        return Reply::empty();
    }));
}

} // namespace quorell::fake::demo
