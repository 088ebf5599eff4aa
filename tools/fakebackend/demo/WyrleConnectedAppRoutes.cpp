/*
 * Answers the listing, binding and unbinding of connected apps per wyrle from an in-memory table
 * that the three handlers share through one shared pointer. Each handler first checks that the
 * wyrle exists. The list and the bind also call the accounts callback on each request, so an
 * account connected or disconnected later counts at once. A bind stores the sent choice as it
 * came, and the list joins that choice with the account's present name, login and status.
 */
#include "tools/fakebackend/demo/WyrleConnectedAppRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The seeded bindings hang on these ids. They have to equal wyrle ids in the store, because a
// request for an unknown wyrle gets a 404 before the table is read.
const QString demoBindingsStudioWyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoBindingsPersonalWyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

// Wyrle id to provider to the choice stored for it (account, access mode,
// resources), as the bind body sent it.
using DemoWyrleBindings = QHash<QString, QHash<QString, QJsonObject>>;

// The account ids here have to be among those the accounts callback returns, or the seeded binding
// is left out of the list.
DemoWyrleBindings demoSeededBindings()
{
    DemoWyrleBindings bindings;
    bindings[demoBindingsStudioWyrleId].insert(QStringLiteral("notion"),
        QJsonObject{{QStringLiteral("connected_account_id"), QStringLiteral("c0a11e55-0001-4c00-8000-000051000001")},
            {QStringLiteral("access_mode"), QStringLiteral("read_write")},
            {QStringLiteral("resource_config"),
                QJsonObject{{QStringLiteral("pages"),
                    QJsonArray{
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("9a6e5100-0001-4a00-8000-000051000002")},
                            {QStringLiteral("title"), QStringLiteral("Studio handbook")}}}}}}});
    bindings[demoBindingsPersonalWyrleId].insert(QStringLiteral("github"),
        QJsonObject{{QStringLiteral("connected_account_id"), QStringLiteral("c4e1a2b3-7d5f-4a6b-9c8d-000054010001")},
            {QStringLiteral("access_mode"), QStringLiteral("read_only")},
            {QStringLiteral("resource_config"),
                QJsonObject{{QStringLiteral("allowed_repos"),
                    QJsonArray{QStringLiteral("demo-octo/notes"), QStringLiteral("demo-octo/site")}}}}});
    return bindings;
}

// Accounts are looked up by id alone, so a caller that cares about the provider compares it
// itself, as demoBindApp does.
std::optional<QJsonObject> demoBindingAccount(const QJsonArray &accounts, const QString &id)
{
    const qsizetype index = indexOfId(accounts, id);
    return index < 0 ? std::nullopt : std::optional(accounts[index].toObject());
}

// Copies chosen fields instead of the whole record, so the account's metadata stays out of the
// reply and only the flag derived from its source is sent. An account with no metadata or source
// yields an empty string there, hence false.
QJsonObject demoAccountChoice(const QJsonObject &account)
{
    return QJsonObject{{QStringLiteral("id"), account[QStringLiteral("id")]},
        {QStringLiteral("provider"), account[QStringLiteral("provider")]},
        {QStringLiteral("display_name"), account[QStringLiteral("display_name")]},
        {QStringLiteral("external_login"), account[QStringLiteral("external_login")]},
        {QStringLiteral("status"), account[QStringLiteral("status")]},
        {QStringLiteral("connected_with_token"),
            account[QStringLiteral("metadata")][QStringLiteral("source")].toString() == u"personal_access_token"}};
}

// Builds the list from copies and changes nothing stored. A binding skipped for a missing account
// stays in the table, so it is listed again if an account with that id comes back. The bindings
// come in no fixed order, since they are read from a hash.
Reply demoWyrleConnectedApps(const DemoStore &store, const DemoWyrleBindings &bindings, const QJsonArray &accounts,
    const QString &wyrleId)
{
    QJsonArray listed;
    const QHash<QString, QJsonObject> bound = bindings.value(wyrleId);
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        const std::optional<QJsonObject> account =
            demoBindingAccount(accounts, it->value(QStringLiteral("connected_account_id")).toString());
        // A binding whose account was disconnected is gone with it.
        if (!account)
            continue;
        // Works on a copy, so the account's details are never written into the stored choice and
        // are read afresh for the next list. The provider is set from the hash key, which wins
        // over a provider the bind body may have carried.
        QJsonObject binding = *it;
        binding.insert(QStringLiteral("provider"), it.key());
        binding.insert(QStringLiteral("display_name"), account->value(QStringLiteral("display_name")));
        binding.insert(QStringLiteral("external_login"), account->value(QStringLiteral("external_login")));
        binding.insert(QStringLiteral("account_status"), account->value(QStringLiteral("status")));
        // demoBindApp stores the body whole, including this field, which only serves its conflict
        // check and is no part of a binding.
        binding.remove(QStringLiteral("expected_connected_account_id"));
        listed.append(binding);
    }
    QJsonArray choices;
    // Keyed by provider, so two GitHub accounts still give {"github": 1}: the number counts
    // members and not accounts.
    QJsonObject withAccount;
    for (const QJsonValue &account : accounts) {
        choices.append(demoAccountChoice(account.toObject()));
        // The demo user is the one member with accounts.
        withAccount.insert(account[QStringLiteral("provider")].toString(), 1);
    }
    return Reply::json(QJsonObject{{QStringLiteral("bindings"), listed}, {QStringLiteral("accounts"), choices},
        {QStringLiteral("kept_from_before"), false},
        {QStringLiteral("members_total"), ofWyrle(store.members(), wyrleId).size()},
        {QStringLiteral("members_with_account"), withAccount}});
}

// Checks run from the account (404) over the form of the choice (422) to the conflict (409), and
// the binding is written only after all of them pass. A successful bind replaces the provider's
// earlier choice as a whole and merges nothing.
Reply demoBindApp(DemoWyrleBindings &bindings, const QJsonArray &accounts, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    const QString provider = request.pathParams.value(QStringLiteral("provider"));
    const QJsonObject choice = request.json().object();
    const std::optional<QJsonObject> account =
        demoBindingAccount(accounts, choice.value(QStringLiteral("connected_account_id")).toString());
    // An existing account of another provider gets the same 404 as an unknown one, so a GitHub
    // account can't be bound under "notion".
    if (!account || account->value(QStringLiteral("provider")).toString() != provider)
        return detail(QStringLiteral("Connected app not found"), 404);
    const QString mode = choice.value(QStringLiteral("access_mode")).toString();
    if ((mode != u"read_only" && mode != u"read_write") || !choice.value(QStringLiteral("resource_config")).isObject())
        return detail(QStringLiteral("Invalid app choice"), 422);
    // A reference, so the insert below reaches the shared table. The lookup adds an empty entry
    // for a wyrle that had none, which lists the same as no entry.
    QHash<QString, QJsonObject> &bound = bindings[wyrleId];
    const QJsonValue expected = choice.value(QStringLiteral("expected_connected_account_id"));
    // The sender names the account it last saw bound. If it expects A while B is stored, the
    // answer is 409 and B stays. With nothing bound the stored side is undefined and differs from
    // a string too, so that is also a 409. A null or absent expectation skips the check and
    // overwrites.
    if (expected.isString() && bound.value(provider).value(QStringLiteral("connected_account_id")) != expected)
        return detail(QStringLiteral("The app's account changed since you chose."), 409);
    bound.insert(provider, choice);
    return Reply::empty(204);
}

} // namespace

void serveWyrleConnectedAppRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::function<QJsonArray()> accounts)
{
    // Lives as long as the handlers that capture it, so binds and unbinds last between requests
    // but not beyond them.
    const auto bindings = std::make_shared<DemoWyrleBindings>(demoSeededBindings());
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps")
        .always(signedIn(store, [store, bindings, accounts](const Request &request) {
            const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
            if (!store->hasWyrle(wyrleId))
                return wyrleNotFound();
            return demoWyrleConnectedApps(*store, *bindings, accounts(), wyrleId);
        }));
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/connected-apps/{provider}")
        .always(signedIn(store, [store, bindings, accounts](const Request &request) {
            if (!store->hasWyrle(request.pathParams.value(QStringLiteral("wyrle_id"))))
                return wyrleNotFound();
            return demoBindApp(*bindings, accounts(), request);
        }));
    // Needs no accounts, so a binding whose account has been disconnected can still be removed.
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/connected-apps/{provider}")
        .always(signedIn(store, [store, bindings](const Request &request) {
            const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
            if (!store->hasWyrle(wyrleId))
                return wyrleNotFound();
            // The removal itself tells whether there was a binding, so unbinding the same provider
            // twice gives 204 and then 404.
            if ((*bindings)[wyrleId].remove(request.pathParams.value(QStringLiteral("provider"))) == 0)
                return detail(QStringLiteral("The app isn't used here."), 404);
            return Reply::empty(204);
        }));
}

} // namespace quorell::fake::demo
