/*
 * Gives tests a connected-apps backend with a memory: the GET, PUT and DELETE handlers read and
 * change one JSON object, so an accepted save shows up in the next load. SetUp fills that object,
 * registers the handlers, builds the store, the manager and the apps model on top, and loads once
 * before the test body runs. Scripted refusals step in ahead of the normal handling and leave the
 * JSON as it was. detailDependencies hands the same services to a detail model, with a sign-in
 * callback that only records its calls.
 */
#pragma once

#include "services/account/AccountSession.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <memory>

namespace quorell::test {

// The detail page's services over the real API client, the live connected
// apps manager and the fake backend on loopback. The backend keeps the
// wyrle's bindings: a save changes them as the wyrle's endpoints do, a
// removal drops one; a test scripts a refusal with failNextSave or
// failNextLoad, and reads what each save sent through savedBodies.
class WyrleAppDetailFixture : public ConnectedAppsFixture
{
protected:
    void SetUp() override
    {
        // Runs first because client is dereferenced further down to build the store and the
        // manager.
        ConnectedAppsFixture::SetUp();
        // Each of the seven providers starts with one binding. GitHub and Google Drive have two
        // accounts, which leaves a test another one to switch to. Slack and Notion start with
        // filled resource_config objects, the others with empty ones, and Slack alone starts as
        // read_write.
        state = object(R"({"kept_from_before":false,"members_total":5,"members_with_account":{"slack":2},
            "accounts":[
              {"id":"acct-gh-0001","provider":"github","display_name":"Octo","external_login":"octocat","status":"connected"},
              {"id":"acct-gh-0002","provider":"github","display_name":"Work","external_login":"","status":"connected"},
              {"id":"acct-sl-0001","provider":"slack","display_name":"Team","status":"connected"},
              {"id":"acct-no-0001","provider":"notion","display_name":"Studio","status":"connected"},
              {"id":"acct-li-0001","provider":"linear","display_name":"Lin","status":"connected"},
              {"id":"acct-gd-0001","provider":"google_drive","display_name":"Drive","status":"connected"},
              {"id":"acct-gd-0002","provider":"google_drive","display_name":"Drive 2","status":"connected"},
              {"id":"acct-fg-0001","provider":"figma","display_name":"Fig","status":"connected"},
              {"id":"acct-fb-0001","provider":"firebase","display_name":"Fire","status":"connected"}],
            "bindings":[
              {"provider":"github","connected_account_id":"acct-gh-0001","display_name":"Octo","external_login":"octocat",
               "account_status":"connected","access_mode":"read_only","resource_config":{}},
              {"provider":"slack","connected_account_id":"acct-sl-0001","display_name":"Team","account_status":"connected",
               "access_mode":"read_write","resource_config":{"channels":[{"id":"C1","name":"general"}],"include_dms":true,
               "summary_channels":[{"id":"C2","name":"news"}],"reply_channels":[{"id":"C3","name":"help"}],
               "answer_agent_id":"agent-1"}},
              {"provider":"notion","connected_account_id":"acct-no-0001","display_name":"Studio","account_status":"connected",
               "access_mode":"read_only","resource_config":{"pages":[{"id":"P1","title":"Plan"}],
               "task_databases":[{"assignee":"Owner","id":"D1","name":"Tasks","status":"Status"}]}},
              {"provider":"linear","connected_account_id":"acct-li-0001","display_name":"Lin","account_status":"connected",
               "access_mode":"read_only","resource_config":{}},
              {"provider":"google_drive","connected_account_id":"acct-gd-0001","display_name":"Drive","account_status":"connected",
               "access_mode":"read_only","resource_config":{}},
              {"provider":"figma","connected_account_id":"acct-fg-0001","display_name":"Fig","account_status":"connected",
               "access_mode":"read_only","resource_config":{}},
              {"provider":"firebase","connected_account_id":"acct-fb-0001","display_name":"Fire","account_status":"connected",
               "access_mode":"read_only","resource_config":{}}]})");
        // A QJsonObject behaves as a value, so later changes to state do not reach this copy.
        initialState = state;
        backend.on("GET", "/api/v1/wyrles/{id}/connected-apps").always([this](const fake::Request &) {
            if (nextLoadStatus) {
                // Reads the status and clears it in one step: set to 500, it fails one load, and
                // the load after that gets the state again. Zero means that no failure is waiting.
                const int status = std::exchange(nextLoadStatus, 0);
                return fake::Reply::json(object(R"({"detail":"no"})"), status);
            }
            return fake::Reply::json(state);
        });
        backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always([this](const fake::Request &request) {
            // Recorded before the refusal check, so refused saves are in savedBodies too. Removals
            // add nothing to it.
            savedBodies.append(QString::fromUtf8(request.body));
            // Queued replies go out first in, first out, and return before saveBinding, so a
            // refused save leaves the bindings unchanged.
            if (!nextSave.isEmpty())
                return nextSave.takeFirst();
            saveBinding(request.pathParams.value(QStringLiteral("provider")),
                QJsonDocument::fromJson(request.body).object());
            return fake::Reply::empty(204);
        });
        backend.on("DELETE", "/api/v1/wyrles/{id}/connected-apps/{provider}")
            .always([this](const fake::Request &request) {
                // Removals take from the same queue as saves: a refusal meant for a save is used
                // up by a removal that comes before it.
                if (!nextSave.isEmpty())
                    return nextSave.takeFirst();
                const QString provider = request.pathParams.value(QStringLiteral("provider"));
                QJsonArray bindings = state.value(QStringLiteral("bindings")).toArray();
                // Walks from the end, so removeAt does not shift entries that are still to be
                // looked at.
                for (qsizetype i = bindings.size() - 1; i >= 0; --i) {
                    if (bindings[i].toObject().value(QStringLiteral("provider")).toString() == provider)
                        bindings.removeAt(i);
                }
                // bindings is a copy of the array, so the removal takes effect only when it is put
                // back into state.
                state.insert(QStringLiteral("bindings"), bindings);
                return fake::Reply::empty(204);
            });
        slackAnswers = std::make_unique<SlackAnswersStore>(SlackAnswersStore::Dependencies{.session = account,
            .transport = SlackAnswersStore::apiTransport(*client),
            .clock = clock,
            .announcer = announcer});
        manager = std::make_unique<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [] {}});
        apps = std::make_shared<WyrleConnectedAppsModel>(wyrle.id,
            WyrleConnectedAppsModel::Dependencies{.manager = *manager, .analytics = analytics.service()});
        // A fatal failure in SetUp keeps the test body from running, so tests can rely on loaded
        // bindings.
        ASSERT_EQ(runTask(apps->load()), WyrleConnectedAppsModel::LoadResult::applied);
    }

    void TearDown() override
    {
        // Taken down in reverse order of building: apps was given the manager, and the manager and
        // the store were given the client that the base set up. This reset drops only the
        // fixture's share of apps, so a test should let go of its detail model before TearDown;
        // otherwise apps outlives the manager.
        apps.reset();
        manager.reset();
        slackAnswers.reset();
        ConnectedAppsFixture::TearDown();
    }

    // Back to the bindings the test started with, loaded.
    void resetBindings()
    {
        // Replies left in nextSave, a set nextLoadStatus and the recorded signIns are not reset. A
        // waiting nextLoadStatus would be spent on the load below and fail its check.
        state = initialState;
        savedBodies.clear();
        ASSERT_EQ(runTask(apps->load()), WyrleConnectedAppsModel::LoadResult::applied);
    }

    // The next save or removal answers with status and the backend's detail.
    void failNextSave(int status)
    {
        // Calls add up: two of them refuse the next two saves or removals.
        nextSave.append(fake::Reply::json(object(R"({"detail":"Refused here"})"), status));
    }
    // The body claims to be JSON but cannot be parsed, so the caller gets a 500 with no detail to
    // read. It joins the same queue as failNextSave.
    void failNextSaveWithBadJson() { nextSave.append(fake::Reply::text("{not json", "application/json", 500)); }

    // Usable only after SetUp, since it dereferences slackAnswers. Detail models built from
    // separate calls share one apps model. accountId is taken from signedIn at the time of the
    // call, as an empty string when there is none, so signedIn has to be set beforehand.
    WyrleAppDetailModel::Dependencies detailDependencies()
    {
        return {.apps = apps,
            .documents = savedDocuments(),
            .analytics = analytics.service(),
            .slackAnswers = *slackAnswers,
            .notifications = bus,
            .clock = clock,
            .accountId = signedIn.value_or(QString()),
            .startSignIn = [this](std::optional<QString> expected,
                               bool useToken) -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
                // signInProblem is read when the callback runs, so a test can set it after
                // building the model but before the sign-in starts. Left empty, it reports no
                // problem.
                signIns.append({expected, useToken});
                co_return signInProblem;
            }};
    }

    // An id the catalog lacks is no error: it gives a bare entry with the id as its name, so a
    // mistyped id goes through unnoticed.
    static AppMetadata appOf(const char *id)
    {
        for (const AppMetadata &app : AppMetadata::catalog()) {
            if (app.id == QLatin1String(id))
                return app;
        }
        return AppMetadata{.id = u8(id), .name = u8(id)};
    }

    // Documents differ only in id and provider, so a test that needs another state or title has to
    // change the returned object.
    static QJsonObject savedDocument(const char *id, const char *provider)
    {
        QJsonObject document = object(R"({"external_id":"x","title":"Doc","saved_by":"u","memories":1,
            "source_modified_at":"2026-01-01T00:00:00Z","saved_at":"2026-01-02T00:00:00Z","state":"current",
            "include_subpages":false,"editable":true})");
        document.insert(QStringLiteral("id"), QString::fromLatin1(id));
        document.insert(QStringLiteral("provider"), QString::fromLatin1(provider));
        return document;
    }

    // The handlers do not compare the {id} in the path with this id, so a request for another
    // wyrle would see the same bindings.
    Wyrle wyrle = [] {
        Wyrle w;
        w.id = QStringLiteral("wyrle-0001");
        w.name = QStringLiteral("Studio");
        return w;
    }();
    QJsonObject state;
    QJsonObject initialState;
    QStringList savedBodies;
    // Shared by saves and removals; while it is empty, the handlers change the state for real.
    QList<fake::Reply> nextSave;
    int nextLoadStatus = 0;
    std::unique_ptr<WyrleConnectedAppsManager> manager;
    std::shared_ptr<WyrleConnectedAppsModel> apps;
    AccountSession account{u8("uid-1")};
    std::unique_ptr<SlackAnswersStore> slackAnswers;
    // One entry for each sign-in in call order, pairing the expected argument with useToken.
    QList<std::pair<std::optional<QString>, bool>> signIns;
    std::optional<ConnectedAppSignInProblem> signInProblem;

private:
    // As the wyrle's endpoint saves a binding: the account's names, the
    // access mode and the resources as sent.
    void saveBinding(const QString &provider, const QJsonObject &body)
    {
        const QString accountId = body.value(QStringLiteral("connected_account_id")).toString();
        QJsonObject binding{{QStringLiteral("provider"), provider}, {QStringLiteral("connected_account_id"), accountId},
            {QStringLiteral("account_status"), QStringLiteral("connected")},
            {QStringLiteral("access_mode"), body.value(QStringLiteral("access_mode"))},
            {QStringLiteral("resource_config"), body.value(QStringLiteral("resource_config"))}};
        // Names are copied from the account list, because the handler takes none from the body. An
        // unknown account id still saves, just without names. The loop variable hides the
        // AccountSession member of the same name.
        for (const QJsonValue &account : state.value(QStringLiteral("accounts")).toArray()) {
            if (account.toObject().value(QStringLiteral("id")).toString() == accountId) {
                binding.insert(QStringLiteral("display_name"),
                    account.toObject().value(QStringLiteral("display_name")));
                // The seeded Slack account has no external_login; inserting the undefined value
                // leaves the key out of the binding instead of storing a null.
                binding.insert(QStringLiteral("external_login"),
                    account.toObject().value(QStringLiteral("external_login")));
            }
        }
        QJsonArray bindings = state.value(QStringLiteral("bindings")).toArray();
        bool replaced = false;
        // Replacing in place keeps one binding for a provider and its position: GitHub switched to
        // acct-gh-0002 stays at index 0. A provider removed earlier is appended at the end.
        for (qsizetype i = 0; i < bindings.size(); ++i) {
            if (bindings[i].toObject().value(QStringLiteral("provider")).toString() == provider) {
                bindings[i] = binding;
                replaced = true;
            }
        }
        if (!replaced)
            bindings.append(binding);
        state.insert(QStringLiteral("bindings"), bindings);
    }
};

} // namespace quorell::test
