/*
 * Changes saved AI connections in place and seeds two of them to edit. Both handlers follow one
 * path: find the account's index by the id in the path, take a copy of the record, change the
 * copy, and write it back at the same index. JSON objects are values, so without that last step
 * the change would be lost. The records live in the DemoStore list that the listing, creation and
 * sign-in routes also use, so an edit shows up there too.
 */
#include "tools/fakebackend/demo/ProviderAccountEditRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

const QString editDemoUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");

// Builds a healthy account record that already has its key. The three C strings are read as
// Latin-1, so a name outside that range needs another type here.
QJsonObject editDemoAccount(const char *id, const char *provider, const char *name, QJsonObject config)
{
    return QJsonObject{
        {QStringLiteral("id"), QLatin1StringView(id)},
        {QStringLiteral("user_id"), editDemoUserId},
        {QStringLiteral("provider"), QLatin1StringView(provider)},
        {QStringLiteral("display_name"), QLatin1StringView(name)},
        {QStringLiteral("status"), QStringLiteral("healthy")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}},
        {QStringLiteral("is_healthy"), true},
        {QStringLiteral("last_health_check_at"), QStringLiteral("2025-01-08T09:00:00Z")},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-08T09:00:00Z")},
        {QStringLiteral("account_config"), config},
        {QStringLiteral("needs_key"), false},
    };
}

// The key itself is never kept: a key given only means none is missing.
Reply demoUpdateAccount(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.providerAccounts(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Provider account not found"), 404);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QJsonObject account = store.providerAccounts().at(index).toObject();
    // A name that is missing, empty or all spaces leaves the old one standing; " Lab " is stored
    // as "Lab".
    if (const QString name = body[QStringLiteral("display_name")].toString().trimmed(); !name.isEmpty())
        account.insert(QStringLiteral("display_name"), name);
    // Settings are merged key by key, not replaced. Sending only {"deployment_name": "chat"} for
    // the Azure account changes that one entry and keeps its endpoint, tenant and the rest. A null
    // sent for a key is stored as null, it does not remove the key.
    if (body.contains(QStringLiteral("account_config"))) {
        QJsonObject config = account[QStringLiteral("account_config")].toObject();
        const QJsonObject changes = body[QStringLiteral("account_config")].toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            config.insert(it.key(), it.value());
        account.insert(QStringLiteral("account_config"), config);
    }
    // An absent or empty key leaves needs_key as it is, so renaming an account does not mark its
    // key as given.
    if (!body[QStringLiteral("api_key")].toString().isEmpty())
        account.insert(QStringLiteral("needs_key"), false);
    store.providerAccounts().replace(index, account);
    return Reply::json(account);
}

// Only a Hermes server and an OpenAI-compatible one trade places; the demo
// has no agents on them to move.
Reply demoSwitchServerType(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.providerAccounts(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Provider account not found"), 404);
    QJsonObject account = store.providerAccounts().at(index).toObject();
    const QString from = account[QStringLiteral("provider")].toString();
    const QString to = QJsonDocument::fromJson(request.body).object()[QStringLiteral("provider")].toString();
    // Both directions are spelled out, so a switch to the type the account already has is refused
    // with 400, like any other pair.
    const bool swaps = (from == QLatin1String("hermes") && to == QLatin1String("openai_compatible"))
        || (from == QLatin1String("openai_compatible") && to == QLatin1String("hermes"));
    if (!swaps)
        return detail(QStringLiteral("This connection's server type can't change."), 400);
    // Only the provider changes; the id, the name and account_config with its base_url carry over.
    account.insert(QStringLiteral("provider"), to);
    store.providerAccounts().replace(index, account);
    return Reply::json(QJsonObject{{QStringLiteral("account"), account}, {QStringLiteral("agents"), QJsonArray{}}});
}

} // namespace

void serveProviderAccountEditRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // Seeding happens on registration, so the accounts are there before the first request. Each
    // call appends both again, with the same fixed ids, so register these routes once per store.
    store->providerAccounts().append(editDemoAccount("e7f8a9b0-0003-4c00-8000-000059030001", "hermes", "Studio Hermes",
        {{QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:8642")}}));
    store->providerAccounts().append(editDemoAccount("e7f8a9b0-0004-4c00-8000-000059030002", "azure_openai",
        "Team Azure",
        {{QStringLiteral("auth_mode"), QStringLiteral("entra")},
            {QStringLiteral("resource_endpoint"), QStringLiteral("https://team-demo.openai.azure.com")},
            {QStringLiteral("deployment_name"), QStringLiteral("gpt-4o")},
            {QStringLiteral("api_version"), QStringLiteral("2024-08-01-preview")},
            {QStringLiteral("tenant_id"), QStringLiteral("3c9f2a71-5903-4b6e-9d10-000059030003")},
            {QStringLiteral("client_id"), QStringLiteral("6c2f1e9a-4b7d-4e3a-9f1c-2d8b5a7e0c41")}}));
    backend.on("PATCH", "/api/v1/provider-accounts/{id}").always(signedIn(store, [store](const Request &request) {
        return demoUpdateAccount(*store, request);
    }));
    backend.on("POST", "/api/v1/provider-accounts/{id}/switch-server-type")
        .always(signedIn(store, [store](const Request &request) { return demoSwitchServerType(*store, request); }));
}

} // namespace quorell::fake::demo
