/*
 * Answers the three requests behind adding an AI connection: a check of the typed key, the
 * creation, and the initialization of what was created. The key check looks at the request body
 * alone and touches no stored data. Creation appends a record to the account list in DemoStore,
 * and initialization looks that record up again by the id in the path, so it needs the creation,
 * or a seeded account, to come first. Handlers are wrapped in signedIn and share the one store.
 */
#include "tools/fakebackend/demo/ProviderAccountCreationRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

QJsonObject creationBody(const Request &request)
{
    // A body that is not a JSON object parses to an empty object, so every field then reads as
    // missing and the callers' own checks decide the answer.
    return QJsonDocument::fromJson(request.body).object();
}

// A key starting "sk-refused" is refused, one starting "sk-unverified" only
// warned about (the form offers to add it anyway); any other passes. A
// server that needs an address is refused without one.
Reply demoKeyProbe(const Request &request)
{
    const QJsonObject body = creationBody(request);
    const QString provider = body[QStringLiteral("provider")].toString();
    QJsonObject reply{{QStringLiteral("provider"), provider}, {QStringLiteral("checked_at"), nowStamp()}};
    // These kinds of server have no address of their own, so the form has to send one in
    // account_config.
    const bool needsAddress = provider == QLatin1String("openai_compatible") || provider == QLatin1String("hermes")
        || provider == QLatin1String("openclaw");
    // A missing account_config reads as an empty base_url too. The address is tested before the
    // key: "hermes" with no address and the key "sk-refused-1" answers "error", not "invalid".
    if (needsAddress && body[QStringLiteral("account_config")][QStringLiteral("base_url")].toString().isEmpty()) {
        reply.insert(QStringLiteral("status"), QStringLiteral("error"));
        reply.insert(QStringLiteral("details"),
            QJsonObject{{QStringLiteral("message"), QStringLiteral("The server has no address.")}});
    } else if (body[QStringLiteral("api_key")].toString().startsWith(QLatin1String("sk-refused"))) {
        reply.insert(QStringLiteral("status"), QStringLiteral("invalid"));
        reply.insert(QStringLiteral("details"),
            QJsonObject{{QStringLiteral("message"), QStringLiteral("The provider refused the API key.")}});
    } else if (body[QStringLiteral("api_key")].toString().startsWith(QLatin1String("sk-unverified"))) {
        reply.insert(QStringLiteral("status"), QStringLiteral("degraded"));
        reply.insert(QStringLiteral("details"),
            QJsonObject{{QStringLiteral("message"), QStringLiteral("The provider did not confirm the API key.")}});
    } else {
        // A missing key ends up here as well, which lets a server that takes no key pass.
        reply.insert(QStringLiteral("status"), QStringLiteral("healthy"));
    }
    return Reply::json(reply);
}

// The key itself is never kept or sent back.
Reply demoCreateAccount(DemoStore &store, const Request &request)
{
    const QJsonObject body = creationBody(request);
    const QString provider = body[QStringLiteral("provider")].toString();
    const QString displayName = body[QStringLiteral("display_name")].toString();
    // Checked before anything is stored, so a refused request leaves the list as it was.
    if (provider.isEmpty() || displayName.isEmpty())
        return detail(QStringLiteral("A provider and a display name are required."), 422);
    QJsonObject account{
        {QStringLiteral("id"), QStringLiteral("pa-new-%1").arg(store.providerAccounts().size() + 1)},
        {QStringLiteral("provider"), provider},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("status"), QStringLiteral("unknown")},
        {QStringLiteral("scopes"), body[QStringLiteral("scopes")].toArray()},
        {QStringLiteral("created_at"), nowStamp()},
    };
    // The field is copied only when sent, so a connection without settings has no account_config
    // at all rather than a null one.
    if (body.contains(QStringLiteral("account_config")))
        account.insert(QStringLiteral("account_config"), body[QStringLiteral("account_config")]);
    store.providerAccounts().append(account);
    return Reply::json(account, 201);
}

// Confirms that the account exists and reports it ready with no model metadata. The store is const
// here: the stored status stays as it was, "unknown" for a newly created account.
Reply demoInitializeAccount(const DemoStore &store, const Request &request)
{
    const QString accountId = request.pathParams.value(QStringLiteral("id"));
    if (indexOfId(store.providerAccounts(), accountId) < 0)
        return detail(QStringLiteral("Provider account not found"), 404);
    return Reply::json(QJsonObject{{QStringLiteral("provider_account_id"), accountId},
        {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("model_metadata"), QJsonArray{}}});
}

} // namespace

void serveProviderAccountCreationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("POST", "/api/v1/provider-accounts/test-key").always(signedIn(store, demoKeyProbe));
    // The lambda holds its own shared pointer, which keeps the store alive as long as the route.
    backend.on("POST", "/api/v1/provider-accounts").always(signedIn(store, [store](const Request &request) {
        return demoCreateAccount(*store, request);
    }));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize")
        .always(signedIn(store, [store](const Request &request) { return demoInitializeAccount(*store, request); }));
}

} // namespace quorell::fake::demo
