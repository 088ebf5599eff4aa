/*
 * Serves a list of connected accounts that starts from a fixture and changes as apps are signed
 * in, given a token, adjusted or disconnected. The handlers and the returned function share one
 * state object, so a change made through a route shows in the next list and to the caller of that
 * function. Accounts are found by their id, which is also what keeps one from being added twice.
 */
#include "tools/fakebackend/demo/ConnectedAppRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

struct DemoConnectedApps
{
    // The live list, in the order accounts were added; the other fields are what new accounts and
    // replies are made from.
    QJsonArray accounts;
    // The account a sign-in of each app makes, added to the list once it started.
    QJsonObject signInAccounts;
    QString authorizationUrl;
    // The Figma account a personal access token connects.
    QJsonObject tokenAccount;
};

// Returns -1 when no account has the id. Any removal shifts the later positions, so an index
// should be used at once and not kept.
qsizetype demoConnectedAccountIndex(const QJsonArray &accounts, const QString &id)
{
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts[i][QStringLiteral("id")].toString() == id)
            return i;
    }
    return -1;
}

Reply startDemoSignIn(DemoConnectedApps &apps, const Request &request)
{
    const QString app = request.pathParams.value(QStringLiteral("app"));
    // take removes the entry, so a second start of the same app adds nothing. An app without an
    // entry gives an undefined value, which the object test below skips; the reply with the URL is
    // the same in all these cases.
    const QJsonValue made = apps.signInAccounts.take(app);
    // The browser finishes the sign-in at once: the next list shows its account.
    if (made.isObject() && demoConnectedAccountIndex(apps.accounts, made[QStringLiteral("id")].toString()) < 0)
        apps.accounts.append(made);
    return Reply::json(QJsonObject{{QStringLiteral("authorization_url"), apps.authorizationUrl},
        {QStringLiteral("state"), QStringLiteral("demo-54010001")}});
}

// A token that is no Figma token is refused as Figma refuses it; a good one
// connects the seeded account (once) and answers it.
Reply saveDemoFigmaToken(DemoConnectedApps &apps, const Request &request)
{
    if (!request.json().object().value(QStringLiteral("token")).toString().startsWith(QStringLiteral("figd_")))
        return detail(QStringLiteral("Figma rejected the token"), 400);
    // A repeated token finds the account by its id and adds no second one. tokenAccount itself is
    // kept, so a token can connect it again after a disconnect.
    if (demoConnectedAccountIndex(apps.accounts, apps.tokenAccount.value(QStringLiteral("id")).toString()) < 0)
        apps.accounts.append(apps.tokenAccount);
    return Reply::json(apps.tokenAccount);
}

Reply disconnectDemoAccount(DemoConnectedApps &apps, const Request &request)
{
    const qsizetype index = demoConnectedAccountIndex(apps.accounts, request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Connected app not found"), 404);
    apps.accounts.removeAt(index);
    return Reply::empty(204);
}

Reply setDemoTaskReminders(DemoConnectedApps &apps, const Request &request)
{
    // The account is looked up before the body is read, so an unknown id is answered with 404 even
    // if the body is wrong too.
    const qsizetype index = demoConnectedAccountIndex(apps.accounts, request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Connected app not found"), 404);
    const QJsonValue on = request.json().object().value(QStringLiteral("on"));
    if (!on.isBool())
        return detail(QStringLiteral("Invalid task reminders"), 422);
    // Account and metadata are copies, so the change is written back from the inside out: metadata
    // into account, account into the list. The other metadata keys are kept, and an account
    // without metadata gets an object with this one key.
    QJsonObject account = apps.accounts[index].toObject();
    QJsonObject metadata = account.value(QStringLiteral("metadata")).toObject();
    metadata.insert(QStringLiteral("task_reminders"), on);
    account.insert(QStringLiteral("metadata"), metadata);
    apps.accounts[index] = account;
    return Reply::json(QJsonObject{{QStringLiteral("on"), on}});
}

} // namespace

std::function<QJsonArray()> serveConnectedAppRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const QJsonObject seed = fixture(QStringLiteral("demo/connected_apps.json")).object();
    // A key missing from the fixture reads as an empty value, so the routes still work but have
    // nothing to list or connect.
    auto apps = std::make_shared<DemoConnectedApps>(DemoConnectedApps{
        .accounts = seed.value(QStringLiteral("accounts")).toArray(),
        .signInAccounts = seed.value(QStringLiteral("sign_in_accounts")).toObject(),
        .authorizationUrl = seed.value(QStringLiteral("authorization_url")).toString(),
        .tokenAccount = seed.value(QStringLiteral("token_account")).toObject(),
    });
    backend.on("GET", "/api/v1/connected-apps").always(signedIn(store, [apps](const Request &) {
        return Reply::json(apps->accounts);
    }));
    backend.on("POST", "/api/v1/connected-apps/{app}/start").always(signedIn(store, [apps](const Request &request) {
        return startDemoSignIn(*apps, request);
    }));
    backend.on("POST", "/api/v1/connected-apps/figma/token").always(signedIn(store, [apps](const Request &request) {
        return saveDemoFigmaToken(*apps, request);
    }));
    backend.on("PUT", "/api/v1/connected-apps/{id}/slack/task-reminders")
        .always(signedIn(store, [apps](const Request &request) { return setDemoTaskReminders(*apps, request); }));
    backend.on("DELETE", "/api/v1/connected-apps/{id}").always(signedIn(store, [apps](const Request &request) {
        return disconnectDemoAccount(*apps, request);
    }));
    // Reads the list at each call, so the caller sees later connects and disconnects. It returns a
    // copy, and holding the function keeps the shared state alive.
    return [apps] { return apps->accounts; };
}

} // namespace quorell::fake::demo
