/*
 * Plays the provider's side of signing in to an AI connection without pasting a key. A device-code
 * request opens a flow under a new id, polls count up on that flow, and the poll that completes it
 * writes an account into DemoStore and drops the flow. The OpenRouter exchange does the same in a
 * single call with no flow. An Entra flow opened for discovery makes no account: it stays open as
 * authorized and unlocks the subscription, resource and deployment lists until it is canceled.
 * Open flows and the id counter are shared by these routes alone, outside the store.
 */
#include "tools/fakebackend/demo/ProviderSignInRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>

namespace quorell::fake::demo {

namespace {

// Discovery goes down these ids in order: the subscription id asks for resources, and the resource
// id for deployments.
const QString demoAzureSubscriptionId = QStringLiteral("e7f8a9b0-0007-4c00-8000-000060070101");
const QString demoAzureResourceId = QStringLiteral("e7f8a9b0-0007-4c00-8000-000060070201");
const QString demoAzureDeploymentId = QStringLiteral("e7f8a9b0-0007-4c00-8000-000060070301");

// A sign-in waiting at the provider: how often it was polled, and what the
// connection it makes (or renews, when it names one) is called and set up with.
struct DemoSignInFlow
{
    // Raised before it is tested, so it holds 1 while the first poll is being answered.
    int polls = 0;
    // Makes the flow end as "authorized", for listing Azure resources, instead of making a
    // connection.
    bool discovers = false;
    QString displayName;
    // Kept as a raw value so that settings never sent can be told from an object, even an empty
    // one.
    QJsonValue accountConfig;
    // The connection to renew; empty when the sign-in is to make a new one.
    QString accountId;
};

// The open sign-ins by flow id, one table per provider, so an id from one is unknown to the other.
struct DemoSignIns
{
    QHash<QString, DemoSignInFlow> codex;
    QHash<QString, DemoSignInFlow> entra;
    // Counts flows and accounts together, so no id is handed out twice. The first Codex flow ends
    // in 0001 and, with nothing else asked for between, its account in 0002.
    int issued = 0;

    // Ids of this file's own range: "…6007" then a running number.
    QString nextId()
    {
        // The number is padded to four digits, 12 becoming "0012", which fills the last group of
        // the id to its twelve digits; that holds up to 9999.
        return QStringLiteral("e7f8a9b0-0007-4c00-8000-00006007%1").arg(++issued, 4, 10, QLatin1Char('0'));
    }
};

QJsonObject signInBody(const Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Appends a healthy account that needs no key and returns the record as stored, so the caller can
// send it straight back. The id comes from the same counter as the flow ids.
QJsonObject addSignedInAccount(DemoStore &store, DemoSignIns &signIns, const QString &provider,
    const QString &displayName, const QJsonValue &accountConfig)
{
    QJsonObject account{
        {QStringLiteral("id"), signIns.nextId()},
        {QStringLiteral("provider"), provider},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("status"), QStringLiteral("healthy")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}},
        {QStringLiteral("is_healthy"), true},
        {QStringLiteral("created_at"), nowStamp()},
        {QStringLiteral("needs_key"), false},
    };
    // Codex and OpenRouter pass an empty value here, and their accounts get no account_config.
    if (accountConfig.isObject())
        account.insert(QStringLiteral("account_config"), accountConfig);
    store.providerAccounts().append(account);
    return account;
}

// A renewed sign-in takes the place of the stored one: the connection keeps
// its id and name, takes the new settings and is healthy again. None when
// the flow named no connection the store holds.
std::optional<QJsonObject> renewSignedInAccount(DemoStore &store, const DemoSignInFlow &flow)
{
    QJsonArray &accounts = store.providerAccounts();
    // The test for an empty id keeps a new sign-in from matching a stored record that has no id,
    // which would also read as empty text.
    for (qsizetype i = 0; !flow.accountId.isEmpty() && i < accounts.size(); ++i) {
        QJsonObject account = accounts.at(i).toObject();
        if (account[QStringLiteral("id")].toString() != flow.accountId)
            continue;
        // Without new settings the stored ones stay. New ones replace the whole object, they are
        // not merged into it.
        if (flow.accountConfig.isObject())
            account.insert(QStringLiteral("account_config"), flow.accountConfig);
        account.insert(QStringLiteral("status"), QStringLiteral("healthy"));
        account.insert(QStringLiteral("is_healthy"), true);
        account.insert(QStringLiteral("needs_key"), false);
        // The record was a copy, so it has to be put back for the store to change.
        accounts.replace(i, account);
        return account;
    }
    return std::nullopt;
}

// Opens a Codex flow with nothing but its poll count. The code shown to the user is the same for
// every flow; the polls tell flows apart by device_auth_id.
Reply demoCodexDeviceCode(DemoSignIns &signIns)
{
    const QString deviceAuthId = signIns.nextId();
    signIns.codex.insert(deviceAuthId, DemoSignInFlow{});
    return Reply::json(QJsonObject{
        {QStringLiteral("user_code"), QStringLiteral("QRL7-6007")},
        {QStringLiteral("verification_url"), QStringLiteral("https://chatgpt.example/device")},
        {QStringLiteral("device_auth_id"), deviceAuthId},
        {QStringLiteral("interval"), 5},
        {QStringLiteral("expires_in"), 900},
    });
}

Reply demoCodexPoll(DemoStore &store, DemoSignIns &signIns, const Request &request)
{
    const QJsonObject body = signInBody(request);
    const auto flow = signIns.codex.find(body[QStringLiteral("device_auth_id")].toString());
    // A flow is gone once it completes, so polling it again answers 404 and cannot make a second
    // account.
    if (flow == signIns.codex.end())
        return detail(QStringLiteral("Unknown device authorization."), 404);
    if (++flow->polls < 2)
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
    // The name comes from the body of this last poll, not from the request that opened the flow.
    // Adding the account does not touch the codex table, so the iterator is still good for the
    // erase below.
    const QJsonObject account = addSignedInAccount(store, signIns, QStringLiteral("codex"),
        body[QStringLiteral("display_name")].toString(), {});
    signIns.codex.erase(flow);
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")},
        {QStringLiteral("account_id"), account[QStringLiteral("id")]}, {QStringLiteral("account"), account}});
}

// Makes the account in one step. Any code and verifier that are both filled are accepted, and each
// successful call adds another account.
Reply demoOpenRouterExchange(DemoStore &store, DemoSignIns &signIns, const Request &request)
{
    const QJsonObject body = signInBody(request);
    if (body[QStringLiteral("code")].toString().isEmpty() || body[QStringLiteral("code_verifier")].toString().isEmpty())
        return detail(QStringLiteral("The OpenRouter code could not be exchanged."), 400);
    const QString name = body[QStringLiteral("display_name")].toString();
    return Reply::json(addSignedInAccount(store, signIns, QStringLiteral("openrouter"),
        name.isEmpty() ? QStringLiteral("OpenRouter") : name, {}));
}

// Everything the finished connection needs is taken down now, because the later polls send only
// the flow id. Fields left out read as no discovery, no name, no settings and no account to renew.
Reply demoEntraDeviceCode(DemoSignIns &signIns, const Request &request)
{
    const QJsonObject body = signInBody(request);
    const QString flowId = signIns.nextId();
    signIns.entra.insert(flowId,
        DemoSignInFlow{
            .polls = 0,
            .discovers = body[QStringLiteral("discover_resources")].toBool(),
            .displayName = body[QStringLiteral("display_name")].toString(),
            .accountConfig = body[QStringLiteral("account_config")],
            .accountId = body[QStringLiteral("account_id")].toString(),
        });
    return Reply::json(QJsonObject{
        {QStringLiteral("flow_id"), flowId},
        {QStringLiteral("user_code"), QStringLiteral("QRL-ENTRA-6007")},
        {QStringLiteral("verification_url"), QStringLiteral("https://microsoft.example/devicelogin")},
        {QStringLiteral("expires_in"), 900},
        {QStringLiteral("interval"), 5},
    });
}

Reply demoEntraPoll(DemoStore &store, DemoSignIns &signIns, const Request &request)
{
    const auto flow = signIns.entra.find(signInBody(request)[QStringLiteral("flow_id")].toString());
    // A canceled flow has been removed from the table, so an unknown id is answered as canceled
    // rather than with 404. A completed flow answers the same when polled again.
    if (flow == signIns.entra.end())
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("canceled")}});
    if (++flow->polls < 2)
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
    // The flow is left in the table on purpose of the discovery routes, which look it up by the
    // same id. Further polls repeat this answer.
    if (flow->discovers)
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("authorized")}});
    // Renewal is tried first. When the flow names no account, or one deleted since, a new account
    // is added under the name and settings given at the start.
    const std::optional<QJsonObject> renewed = renewSignedInAccount(store, *flow);
    const QJsonObject account = renewed
        ? *renewed
        : addSignedInAccount(store, signIns, QStringLiteral("azure_openai"), flow->displayName, flow->accountConfig);
    // Erased last, as the name and settings above are read through this iterator.
    signIns.entra.erase(flow);
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")},
        {QStringLiteral("account_id"), account[QStringLiteral("id")]}, {QStringLiteral("account"), account}});
}

// Discovery answers only for a flow that was authorized for it.
bool demoEntraDiscovering(const DemoSignIns &signIns, const Request &request)
{
    const auto flow = signIns.entra.constFind(signInBody(request)[QStringLiteral("flow_id")].toString());
    // The limit of two polls must match the one in demoEntraPoll: a flow counts as authorized here
    // from the same poll that told the client so.
    return flow != signIns.entra.cend() && flow->discovers && flow->polls >= 2;
}

} // namespace

void serveProviderSignInRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // The handlers share this one object, which lives as long as they do. A poll could not find
    // its flow if each route had a table of its own.
    const auto signIns = std::make_shared<DemoSignIns>();
    backend.on("POST", "/api/v1/provider-accounts/codex/device-code")
        .always(signedIn(store, [signIns](const Request &) { return demoCodexDeviceCode(*signIns); }));
    backend.on("POST", "/api/v1/provider-accounts/codex/poll")
        .always(signedIn(store,
            [store, signIns](const Request &request) { return demoCodexPoll(*store, *signIns, request); }));
    backend.on("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange")
        .always(signedIn(store,
            [store, signIns](const Request &request) { return demoOpenRouterExchange(*store, *signIns, request); }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/device-code")
        .always(signedIn(store, [signIns](const Request &request) { return demoEntraDeviceCode(*signIns, request); }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .always(signedIn(store,
            [store, signIns](const Request &request) { return demoEntraPoll(*store, *signIns, request); }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/cancel")
        .always(signedIn(store, [signIns](const Request &request) {
            // Removing an unknown id does nothing, so canceling twice or after completion gets the
            // same empty object.
            signIns->entra.remove(signInBody(request)[QStringLiteral("flow_id")].toString());
            return Reply::json(QJsonObject{});
        }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/subscriptions")
        .always(signedIn(store, [signIns](const Request &request) {
            // The flow is tested before anything else in the body, so an unauthorized sign-in gets
            // 409 whatever ids it sends.
            if (!demoEntraDiscovering(*signIns, request))
                return detail(QStringLiteral("The sign-in is not authorized."), 409);
            return Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), demoAzureSubscriptionId},
                {QStringLiteral("name"), QStringLiteral("Demo Subscription")}}});
        }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/resources")
        .always(signedIn(store, [signIns](const Request &request) {
            if (!demoEntraDiscovering(*signIns, request))
                return detail(QStringLiteral("The sign-in is not authorized."), 409);
            // A subscription other than the demo's has no resources: an empty list, not an error.
            if (signInBody(request)[QStringLiteral("subscription_id")].toString() != demoAzureSubscriptionId)
                return Reply::json(QJsonArray{});
            return Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), demoAzureResourceId},
                {QStringLiteral("name"), QStringLiteral("quorell-demo")},
                {QStringLiteral("endpoint"), QStringLiteral("https://quorell-demo.openai.azure.com")}}});
        }));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/deployments")
        .always(signedIn(store, [signIns](const Request &request) {
            if (!demoEntraDiscovering(*signIns, request))
                return detail(QStringLiteral("The sign-in is not authorized."), 409);
            // Likewise, another resource answers with no deployments.
            if (signInBody(request)[QStringLiteral("resource_id")].toString() != demoAzureResourceId)
                return Reply::json(QJsonArray{});
            return Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), demoAzureDeploymentId},
                {QStringLiteral("name"), QStringLiteral("chat")}, {QStringLiteral("model"), QStringLiteral("gpt-4o")},
                {QStringLiteral("format"), QStringLiteral("OpenAI")}}});
        }));
}

} // namespace quorell::fake::demo
