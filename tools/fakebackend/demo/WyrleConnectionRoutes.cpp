/*
 * Shows the store's provider accounts as one wyrle sees them and turns a single account on or off
 * there. The list joins each account with the wyrle's roles to name the agents that run on it, and
 * asks the store whether it is on. A PUT or DELETE changes that state in the store, where the next
 * list reads it, so nothing is kept here.
 */
#include "tools/fakebackend/demo/WyrleConnectionRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// Accounts are not filtered by wyrle: each is listed, and only "on" and "agents" depend on the
// wyrle. If two roles name account A and none names B, A carries both names and B an empty array.
Reply wyrleConnections(const DemoStore &store, const QString &wyrleId)
{
    const QJsonArray roles = ofWyrle(store.roles(), wyrleId);
    QJsonArray accounts;
    for (const QJsonValue &value : store.providerAccounts()) {
        const QJsonObject account = value.toObject();
        const QString accountId = account[QStringLiteral("id")].toString();
        QJsonArray agents;
        for (const QJsonValue &role : roles) {
            if (role[QStringLiteral("provider_account_id")].toString() == accountId)
                agents.append(role[QStringLiteral("name")]);
        }
        accounts.append(QJsonObject{{QStringLiteral("id"), accountId},
            {QStringLiteral("provider"), account[QStringLiteral("provider")]},
            {QStringLiteral("display_name"), account[QStringLiteral("display_name")]},
            {QStringLiteral("status"), account[QStringLiteral("status")]},
            {QStringLiteral("on"), store.connectionTurnedOn(wyrleId, accountId)}, {QStringLiteral("agents"), agents},
            {QStringLiteral("needs_key"), account[QStringLiteral("needs_key")]}});
    }
    return Reply::json(
        QJsonObject{{QStringLiteral("accounts"), accounts}, {QStringLiteral("kept_from_before"), false}});
}

} // namespace

void serveWyrleConnectionRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts")
        .always(signedIn(store, [store](const Request &request) {
            const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
            if (!store->hasWyrle(wyrleId))
                return detail(QStringLiteral("Wyrle not found"), 404);
            return wyrleConnections(*store, wyrleId);
        }));
    // Both methods need the same checks and differ only in the flag handed to the store, so one
    // handler is registered for each.
    for (const char *method : {"PUT", "DELETE"}) {
        // The view compares the characters. Comparing the two char pointers directly would test
        // addresses.
        const bool on = QByteArrayView(method) == "PUT";
        backend.on(method, "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}")
            .always(signedIn(store, [store, on](const Request &request) {
                const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
                const QString accountId = request.pathParams.value(QStringLiteral("account_id"));
                if (!store->hasWyrle(wyrleId))
                    return detail(QStringLiteral("Wyrle not found"), 404);
                // Checked before the store is touched, so no state is recorded for an account id
                // that isn't in the list.
                if (indexOfId(store->providerAccounts(), accountId) < 0)
                    return detail(QStringLiteral("Provider account not found"), 404);
                store->turnConnection(wyrleId, accountId, on);
                return Reply::empty();
            }));
    }
}

} // namespace quorell::fake::demo
