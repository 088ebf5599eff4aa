/*
 * Builds an agent form on real services and lets each test steer the backend through plain fields.
 * The route handlers and the dependency callbacks read those fields at the moment of a call, so a
 * test may change them at any point, even between two requests of one load. open() makes the
 * choices and then the form on top of them, loaded() also shows the form and waits for its load,
 * and settle() waits for later work. TearDown ends running tasks before it drops form and choices,
 * because their callbacks point back into the fixture.
 */
#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
#include "services/account/AccountSession.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/agents/AgentFormModel.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

// An agent form's model over the real role service and API client, against
// the fake backend on loopback. The routes answer with one wyrle "w1" and
// the connections and agents each test puts in.
class AgentFormFixture : public APIClientFixture
{
protected:
    // Tests may register a route again after this to change its answer; the handlers set here are
    // the defaults.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        roles = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = session, .notifications = bus});
        backend.on("GET", "/api/v1/provider-accounts").always([this](const fake::Request &) {
            return fake::Reply::json(accountsJson);
        });
        // Lists the same accounts as the route above, with "on" worked out from onHere: accounts
        // a-1 and a-2 with onHere {a-1} give true and false.
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts").always([this](const fake::Request &) {
            QJsonArray accounts;
            for (const QJsonValue &account : accountsJson)
                accounts.append(QJsonObject{{u8("id"), account[u8("id")]}, {u8("provider"), account[u8("provider")]},
                    {u8("display_name"), account[u8("display_name")]}, {u8("status"), u8("healthy")},
                    {u8("on"), onHere.contains(account[u8("id")].toString())}, {u8("agents"), QJsonArray()}});
            return fake::Reply::json(QJsonObject{{u8("accounts"), accounts}, {u8("kept_from_before"), false}});
        });
        backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}").always(fake::Reply::empty());
        backend.on("POST", "/api/v1/provider-accounts/{id}/refresh")
            .always(fake::Reply::json(QJsonObject{{u8("status"), u8("ready")}, {u8("models"), QJsonArray()}}));
        // An account without an entry in catalogues still answers "ready" and complete, with an
        // empty model list.
        backend.on("GET", "/api/v1/provider-accounts/{id}/initialization").always([this](const fake::Request &request) {
            const QString accountId = request.pathParams.value(u8("id"));
            QJsonObject status{{u8("provider_account_id"), accountId}, {u8("status"), u8("ready")},
                {u8("model_metadata"), catalogues.value(accountId, QJsonArray())},
                {u8("model_catalog_complete"), true}};
            // Without an entry the key is left out altogether, so a test can tell no
            // recommendation from an empty one.
            if (recommended.contains(accountId))
                status.insert(u8("recommended_model"), recommended.value(accountId));
            return fake::Reply::json(status);
        });
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").always([this](const fake::Request &) {
            return fake::Reply::json(wyrleRoles);
        });
    }

    void TearDown() override
    {
        // Whatever a test left running ends before the services go.
        if (form) {
            // Cancelling only asks the tasks to stop; the pump that follows lets them unwind while
            // the form, the client and the services still exist.
            for (const TaskHandle &task : form->runningTasks())
                task.cancel();
            pumpUntil([this] { return form->runningTasks().isEmpty(); });
        }
        // The form goes before the choices it was built on. The role service, which the form holds
        // by reference, stays until the fixture itself is destroyed.
        form.reset();
        choices.reset();
    }

    // The callbacks capture the fixture, so the result must not outlive it. The wyrle's name is
    // "Studio" for every id, which is where that word in the expected messages comes from.
    std::shared_ptr<AgentModelChoices> makeChoices()
    {
        return std::make_shared<AgentModelChoices>(AgentModelChoices::Dependencies{
            .currentSession = [this]() -> std::optional<AuthService::SessionIdentity> {
                // Read afresh on each call, so a test can sign out or raise generation while a
                // load is under way.
                if (!signedIn)
                    return std::nullopt;
                return AuthService::SessionIdentity{.firebaseUserID = *signedIn, .sessionGeneration = generation};
            },
            .listAccounts =
                [this](CancellationToken token) {
                    return ProviderAccountsAPI::listAccounts(signedIn, *client, std::move(token));
                },
            .fetchWyrleAccounts =
                [this](QString wyrleId, CancellationToken token) {
                    return WyrleConnectedAppsAPI::fetchProviderAccounts(std::move(wyrleId), *client, std::move(token));
                },
            .wyrleName = [](const QString &) -> std::optional<QString> { return u8("Studio"); },
            .refreshCatalog = [this](QString accountId, AgentModelChoices::ModelRead read) -> QCoro::Task<void> {
                co_await ProviderAccountsAPI::refreshModels(std::move(accountId), *client, read.token);
            },
            .initializationStatus =
                [this](QString accountId, AgentModelChoices::ModelRead read) {
                    return ProviderAccountsAPI::fetchInitializationStatus(std::move(accountId), read.expectedUserId,
                        *client, read.token);
                },
            .readClaudeTools = [](QString, QString) -> QCoro::Task<ClaudeToolsAllowance> {
                // The co_return after the throw is never reached, but it makes the lambda a
                // coroutine: the exception then travels in the task and surfaces where that is
                // awaited.
                throw std::logic_error("not part of the form");
                co_return ClaudeToolsAllowance{};
            },
            .turnOn =
                [this](QString wyrleId, QString accountId) {
                    return WyrleConnectedAppsAPI::addProviderAccount(std::move(wyrleId), std::move(accountId),
                        std::nullopt, {.notifications = bus, .invalidateProviderAccounts = [] {}}, *client);
                },
        });
    }

    // Replaces any earlier form and its choices, so a test can open several in turn. The backend,
    // role service, clock and analytics carry over, along with whatever they have cached or
    // recorded. The form is not shown yet and has not been asked to load.
    AgentFormModel &open(AgentFormMode mode)
    {
        choices = makeChoices();
        form = AgentFormModel::make(std::move(mode), choices,
            {
                .roles = *roles,
                .analytics = analytics.service(),
                .announcer = announcer,
                .clock = clock,
                .defaultWyrleId = [this] { return defaultWyrleId; },
                .cachedRoles = [this](const QString &) { return cachedRoles; },
            });
        // With the form as its own context the connection ends with it, while finishes adds up
        // over all the forms of a test.
        QObject::connect(form.get(), &AgentFormModel::finished, form.get(), [this] { ++finishes; });
        return *form;
    }

    // Opens the form, shows it and waits for its load to end.
    AgentFormModel &loaded(AgentFormMode mode)
    {
        AgentFormModel &model = open(std::move(mode));
        model.shown();
        // Both conditions count: the load must be over and no follow-up task may be left. A form
        // that stays loading, as when nobody is signed in, fails here, so such tests use open()
        // and settle().
        EXPECT_TRUE(pumpUntil([&model] { return !model.loading() && model.runningTasks().isEmpty(); }));
        return model;
    }

    // Waits for every task the form started.
    void settle()
    {
        // Needs an open form; after form.reset() a test must wait on task handles it took earlier.
        EXPECT_TRUE(pumpUntil([this] { return form->runningTasks().isEmpty(); }));
    }

    static QJsonObject accountJson(const QString &id, const QString &provider, const QString &name,
        const std::optional<QString> &defaultModel = std::nullopt)
    {
        QJsonObject account{{u8("id"), id}, {u8("provider"), provider}, {u8("display_name"), name},
            {u8("status"), u8("healthy")}, {u8("scopes"), QJsonArray{u8("chat")}}};
        // The key is left out when no default is given, rather than sent as null or as an empty
        // string.
        if (defaultModel)
            account.insert(u8("default_model"), *defaultModel);
        return account;
    }

    static QJsonObject roleJson(const QString &id, const QString &name, QJsonObject extra = {})
    {
        QJsonObject role{{u8("id"), id}, {u8("wyrle_id"), u8("w1")}, {u8("name"), name},
            {u8("created_by"), u8("uid-1")}, {u8("created_at"), u8("2026-01-01T00:00:00Z")},
            {u8("updated_at"), u8("2026-01-01T00:00:00Z")}};
        // Inserted last, so an extra with the same key replaces the basic value: {"wyrle_id":
        // "w2"} would move the role out of "w1".
        for (auto it = extra.begin(); it != extra.end(); ++it)
            role.insert(it.key(), it.value());
        return role;
    }

    // Gives every model the same extras; a model that differs from the others has to be appended
    // by the test.
    static QJsonArray modelsJson(const QStringList &ids, QJsonObject extra = {})
    {
        QJsonArray models;
        for (const QString &id : ids) {
            QJsonObject model{{u8("id"), id}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                model.insert(it.key(), it.value());
            models.append(model);
        }
        return models;
    }

    // The bodies the backend received for a method and path, in order.
    QList<QJsonObject> bodiesOf(const QByteArray &method, const QByteArray &target) const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &request : backend.requests()) {
            // The target is compared whole, so it takes the path with real ids filled in, not the
            // "{role_id}" pattern used to register a route.
            if (request.method == method && request.target == target)
                bodies.append(request.json().object());
        }
        return bodies;
    }

    // The writes the backend received, in order, but the catalogue refreshes.
    QStringList sentLines() const
    {
        QStringList lines;
        for (const fake::Request &request : backend.requests()) {
            // Refreshes are POSTs but store nothing a test sent, so they are dropped; a deleted
            // role leaves a line such as "DELETE /api/v1/roles/r-1".
            if (request.method != "GET" && !request.target.endsWith("/refresh"))
                lines.append(QString::fromLatin1(request.method + ' ' + request.target));
        }
        return lines;
    }

    AccountSession session{QStringLiteral("uid-1")};
    // Raising this stands for a new session of the same user, since signedIn stays as it was.
    qint64 generation = 1;
    NotificationBus bus;
    RecordedSurfaceViews analytics;
    RecordingAnnouncer announcer;
    std::unique_ptr<RoleService> roles;

    QJsonArray accountsJson;
    // The ids of the accounts that are on in the wyrle. A PUT to the backend does not add to it.
    QSet<QString> onHere;
    QHash<QString, QJsonArray> catalogues;
    QHash<QString, QString> recommended;
    QJsonArray wyrleRoles;
    std::optional<QString> defaultWyrleId;
    // The role list the form can fall back on. Unset means that there is no list at all, which
    // differs from an empty one.
    std::optional<QList<Role>> cachedRoles;

    std::shared_ptr<AgentModelChoices> choices;
    std::shared_ptr<AgentFormModel> form;
    int finishes = 0;
};

} // namespace quorell::test
