/*
 * Tests OmbryAccountSwitch together with the role service, provider account service and readiness
 * store, while a fake backend answers the requests. A switch reads the connections, the chosen
 * one's state and Ombry's role, joins the connection to the role's wyrle and moves the role with a
 * PUT. Tests hold one of those replies to start another switch or change the user midway. The
 * account objects live in a session that is ended and made anew on sign-in, so the fixture's
 * references to them are empty after a sign-out.
 */
#include "services/ombry/OmbryAccountSwitch.h"

#include "api/client/APIError.h"
#include "api/roles/RolesAPI.h"
#include "base/async/Cancelled.h"
#include "models/workspace/Role.h"
#include "base/notify/NotificationBus.h"
#include "services/ombry/OmbryAccountSwitchError.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/roles/RoleNotifications.h"
#include "services/roles/RoleService.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::object;
using test::u8;

// The wyrle id contains a slash on purpose: it has to be encoded when it becomes part of a path.
// No connection is named here, so tests that care about one insert it.
QJsonObject ombryRoleJson()
{
    return QJsonObject{{u8("id"), u8("ombry")}, {u8("wyrle_id"), u8("w/1")}, {u8("name"), u8("Ombry")},
        {u8("created_by"), u8("uid-1")}, {u8("created_at"), u8("2026-01-01T00:00:00Z")},
        {u8("updated_at"), u8("2026-01-01T00:00:00Z")}};
}

// Without a default model the key is left out altogether, not sent as null. The id doubles as the
// display name.
QJsonObject ombryConnectionJson(const QString &id, const QString &provider, const std::optional<QString> &defaultModel)
{
    QJsonObject account{{u8("id"), id}, {u8("provider"), provider}, {u8("display_name"), id},
        {u8("status"), u8("healthy")}, {u8("scopes"), QJsonArray{u8("chat")}}};
    if (defaultModel)
        account.insert(u8("default_model"), *defaultModel);
    return account;
}

// The state names a1 whatever connection is asked about. As with the default model, a
// recommendation that isn't given leaves its key out.
QJsonObject ombryStateJson(const std::optional<QString> &recommended, const QStringList &models)
{
    QJsonArray listed;
    for (const QString &model : models)
        listed.append(QJsonObject{{u8("id"), model}});
    QJsonObject state{{u8("provider_account_id"), u8("a1")}, {u8("status"), u8("ready")},
        {u8("model_metadata"), listed}};
    if (recommended)
        state.insert(u8("recommended_model"), *recommended);
    return state;
}

// A switch of an account's session over the real provider account service
// and readiness store.
class OmbrySwitchFixture : public test::ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        // Uses the session, client and signed-in user, so the base set-up has to come first.
        makeAccountObjects();
        // Subscribed once and outside the session, so it goes on counting after a sign-out or a
        // change of user. That lets tests check that an abandoned switch posts nothing.
        bus.observe<WyrleAgentsDidChange>(&context, [this](const WyrleAgentsDidChange &) { ++agentChanges; });
    }

    // The session goes while the slots it fills are still here.
    void TearDown() override { session.reset(); }

    // As a sign-in or a sign-out does: the session of the user before ends,
    // and the next one's begins.
    void signInAs(const std::optional<QString> &uid)
    {
        // Set before the objects are made, since makeAccountObjects reads the user id from here.
        // With nobody signed in there is no id to read, so no objects are made.
        signedIn = uid;
        identity.user = uid ? std::optional<IdentityUser>(IdentityUser{.uid = *uid}) : std::nullopt;
        session.reset();
        if (uid)
            makeAccountObjects();
    }

    // The account's connections, agents, readiness and switch, made in its
    // session as the root makes them.
    void makeAccountObjects()
    {
        // Comes first because the lines below need a session and the provider accounts, and
        // signInAs has just ended the previous session.
        makeProviderAccounts();
        RoleService &madeRoles = session->make<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *session, .notifications = bus});
        session->expose(roles, madeRoles);
        // Its own account read always comes back empty. What the tests see in this store about a
        // move comes from the switch, which is given the same store.
        ProviderReadinessStore &made = session->make<ProviderReadinessStore>(ProviderReadinessStore::Dependencies{
            .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> { co_return {}; },
            .notifications = bus,
            .clock = clock,
            .accountId = *signedIn,
        });
        session->expose(readiness, made);
        // The switch shares the role service and readiness store made above, so the tests can look
        // at its effects through roles and readiness.
        session->expose(ombrySwitch,
            session->make<OmbryAccountSwitch>(OmbryAccountSwitch::Dependencies{
                .api = *client,
                .roles = madeRoles,
                .session = *session,
                .providerAccounts = *accounts,
                .readiness = made,
                .notifications = bus,
                .announcer = announcer,
                .clock = clock,
            }));
    }

    QObject context;
    test::RecordingAnnouncer announcer;
    int agentChanges = 0;
    // Empty once the session ended.
    OptionalRef<ProviderReadinessStore> readiness;
    OptionalRef<RoleService> roles;
    OptionalRef<OmbryAccountSwitch> ombrySwitch;
};

// Over scripted routes: Ombry lives in wyrle "w/1", and connection a1 is a
// hermes server without a default model unless a test serves another.
class OmbryAccountSwitchTest : public OmbrySwitchFixture
{
protected:
    void SetUp() override
    {
        OmbrySwitchFixture::SetUp();
        readOmbry().always(fake::Reply::json(ombryRoleJson()));
        backend.on("PUT", "/api/v1/wyrles/{wyrle}/provider-accounts/{account}").always(fake::Reply::empty(204));
        // Neither a default nor a recommended model, so a plain switch to a1 has to fall back on
        // the listed ones.
        serve(u8("hermes"), std::nullopt, std::nullopt, {u8("h-1"), u8("h-2")});
        moveOmbry().always(fake::Reply::json(ombryRoleJson()));
    }
    // Describes a1 only; a0 is always an OpenAI connection with the default model gpt. Tests call
    // it again to put other answers in place of those from SetUp.
    void serve(const QString &provider, const std::optional<QString> &defaultModel,
        const std::optional<QString> &recommended, const QStringList &models)
    {
        backend.on("GET", "/api/v1/provider-accounts")
            .always(fake::Reply::json(QJsonArray{ombryConnectionJson(u8("a0"), u8("openai"), u8("gpt")),
                ombryConnectionJson(u8("a1"), provider, defaultModel)}));
        backend.on("GET", "/api/v1/provider-accounts/{id}/initialization")
            .always(fake::Reply::json(ombryStateJson(recommended, models)));
    }
    fake::Route &readOmbry() { return backend.on("GET", "/api/v1/roles/personal-ombry"); }
    fake::Route &moveOmbry() { return backend.on("PUT", "/api/v1/roles/personal-ombry"); }
    // Empty when no move was sent, which tests use to check that the role was left alone.
    QJsonObject lastMove() const
    {
        const auto moves = backend.requests("PUT", "/api/v1/roles/personal-ombry");
        return moves.isEmpty() ? QJsonObject() : object(moves.last().body);
    }
    // Gives the code of a failed switch, or none when it succeeded. Other exceptions pass through,
    // so cases that expect Cancelled or APIError run the task themselves.
    std::optional<OmbryAccountSwitchError::Code> switchFailure(QCoro::Task<void> task)
    {
        try {
            test::runTask(std::move(task));
        } catch (const OmbryAccountSwitchError &error) {
            return error.code();
        }
        return std::nullopt;
    }
};

TEST_F(OmbryAccountSwitchTest, MovesOmbryToTheChosenConnectionForItsUser)
{
    test::runTask(ombrySwitch->switchAccount(u8("a1")));

    EXPECT_EQ(lastMove(), object(R"({"model":"h-1","provider":"hermes","provider_account_id":"a1"})"))
        << "hermes may take its first listed model";
    // The wyrle id w/1 must appear as w%2F1, or its slash would split the path into one segment
    // too many.
    const auto attached = backend.requests("PUT", "/api/v1/wyrles/w%2F1/provider-accounts/a1");
    ASSERT_EQ(attached.size(), 1) << "the connection joined Ombry's wyrle";
    for (const fake::Request &sent : backend.requests())
        EXPECT_EQ(sent.header("Authorization"), "Bearer id-token-1") << sent.target.constData();
    EXPECT_EQ(announcer.texts(),
        (QStringList{u8("Moving Ombry to the connection you chose."), u8("Ombry now uses Hermes.")}));
    EXPECT_EQ(agentChanges, 1);
    EXPECT_EQ(readiness->ombryMovedToAccountId(), u8("a1"));
    // Nothing in this test advances the clock, so the time of the move can be compared exactly.
    EXPECT_EQ(readiness->ombryMovedAt(), clock.now());
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 0);
}

// The views that reload their agents when told Ombry moved see it on its new
// connection, not the list the role service kept from before the move.
TEST_F(OmbryAccountSwitchTest, TheAgentListsAfterAMoveShowOmbryWhereItWent)
{
    QJsonObject before = ombryRoleJson();
    before.insert(u8("provider_account_id"), u8("a0"));
    QJsonObject after = ombryRoleJson();
    after.insert(u8("provider_account_id"), u8("a1"));
    // The first read shows Ombry on a0 and every later one on a1, so the result tells which read a
    // list came from.
    backend.on("GET", "/api/v1/wyrles/{wyrle}/roles")
        .once(fake::Reply::json(QJsonArray{before}))
        .always(fake::Reply::json(QJsonArray{after}));
    // Fills the role service's list before the move. The same call at the end would still give a0
    // if the switch had left that list in place.
    ASSERT_EQ(test::runTask(roles->loadRoles(u8("w/1"), false)).value(0).providerAccountId, u8("a0"));

    test::runTask(ombrySwitch->switchAccount(u8("a1")));

    EXPECT_EQ(agentChanges, 1);
    EXPECT_EQ(test::runTask(roles->loadRoles(u8("w/1"), false)).value(0).providerAccountId, u8("a1"));
}

TEST_F(OmbryAccountSwitchTest, ChoosesTheModelOrFailsWithoutOne)
{
    struct Case
    {
        const char *what;
        QString provider;
        std::optional<QString> defaultModel;
        std::optional<QString> recommended;
        QStringList listed;
        std::optional<QString> model; // none: noModel
        QString announced;
    };
    // The recommended model wins over the default, and the default over a listed one. Whether a
    // listed model may be used depends on the provider: openclaw takes o-1, while openai with only
    // x listed fails with noModel. A provider the catalog doesn't know can still be switched to
    // and is announced by its raw id, acme_ai.
    for (const Case &row : {
             Case{"recommended over default", u8("openai"), u8("gpt-d"), u8("gpt-r"), {}, u8("gpt-r"),
                 u8("Ombry now uses OpenAI.")},
             Case{"the default", u8("openai"), u8("gpt-d"), std::nullopt, {u8("x")}, u8("gpt-d"),
                 u8("Ombry now uses OpenAI.")},
             Case{"openai never takes a listed model", u8("openai"), std::nullopt, std::nullopt, {u8("x")},
                 std::nullopt, {}},
             Case{"a listed model for openclaw", u8("openclaw"), std::nullopt, std::nullopt, {u8("o-1")}, u8("o-1"),
                 u8("Ombry now uses OpenClaw.")},
             Case{"no listed model", u8("claude_agent"), std::nullopt, std::nullopt, {}, std::nullopt, {}},
             Case{"a provider the catalog lacks", u8("acme_ai"), u8("a-1"), std::nullopt, {}, u8("a-1"),
                 u8("Ombry now uses acme_ai.")},
         }) {
        SCOPED_TRACE(row.what);
        serve(row.provider, row.defaultModel, row.recommended, row.listed);
        // The backend's request log runs on across rows, so a failing row is compared with the
        // count from before it.
        const qsizetype movesBefore = backend.requests("PUT", "/api/v1/roles/personal-ombry").size();
        // Assigned in place, because the switch was given this very object. Its texts start afresh
        // for the row.
        announcer = test::RecordingAnnouncer();
        const auto failure = switchFailure(ombrySwitch->switchAccount(u8("a1")));
        if (row.model) {
            EXPECT_FALSE(failure);
            EXPECT_EQ(lastMove()[u8("model")], *row.model);
            EXPECT_EQ(announcer.texts().last(), row.announced);
        } else {
            EXPECT_EQ(failure, OmbryAccountSwitchError::Code::noModel);
            EXPECT_EQ(backend.requests("PUT", "/api/v1/roles/personal-ombry").size(), movesBefore)
                << "the role is left alone";
            // The one text is the announcement made as the switch begins.
            EXPECT_EQ(announcer.texts().size(), 1) << "no success is announced";
        }
        EXPECT_EQ(readiness->ombrySwitchesInFlight(), 0);
    }
}

TEST_F(OmbryAccountSwitchTest, AConnectionThatIsGoneIsNamedSo)
{
    // Only a0 and a1 are served, so a9 stands for a connection removed since it was chosen.
    EXPECT_EQ(switchFailure(ombrySwitch->switchAccount(u8("a9"))), OmbryAccountSwitchError::Code::accountGone);
    EXPECT_EQ(switchFailure(ombrySwitch->switchAccount(u8("A1"))), std::nullopt) << "ids compare in lower case";
}

TEST_F(OmbryAccountSwitchTest, ANewerSwitchSupersedesAnOlderOne)
{
    // Stops the older switch at its read of Ombry's role, before it has moved anything.
    const auto held = readOmbry().hold();
    auto first = ombrySwitch->switchAccount(u8("a0"));
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 1);
    auto second = ombrySwitch->switchAccount(u8("a1"));
    // Checked without pumping events: a switch is counted as soon as it is called, and the older
    // one stays counted until it ends.
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 2);
    test::runTask(std::move(second));
    // The older switch gets a good reply and still has to give up. One PUT in all, for a1, shows
    // that it didn't overwrite the newer choice.
    held->release(fake::Reply::json(ombryRoleJson()));
    EXPECT_EQ(switchFailure(std::move(first)), OmbryAccountSwitchError::Code::superseded);
    EXPECT_EQ(lastMove()[u8("provider_account_id")], u8("a1"));
    EXPECT_EQ(backend.requests("PUT", "/api/v1/roles/personal-ombry").size(), 1);
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 0);
}

TEST_F(OmbryAccountSwitchTest, ASignOutMidwayEndsTheSwitchWithItsSessionEvenOnAFailure)
{
    // The switch is stopped while reading the connection's state, so the sign-out comes before any
    // move.
    const auto held = backend.on("GET", "/api/v1/provider-accounts/{id}/initialization").hold();
    auto running = ombrySwitch->switchAccount(u8("a1"));
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    signInAs(std::nullopt);
    EXPECT_FALSE(ombrySwitch) << "the switch went with its session";
    // The late reply is an error, yet the switch is expected to end as Cancelled. Otherwise a
    // failure of the previous user's request would surface after the sign-out.
    held->release(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 500));
    EXPECT_THROW(test::runTask(std::move(running)), Cancelled);
    EXPECT_FALSE(readiness) << "the switch counted itself out of a store that went with its session";
    EXPECT_TRUE(lastMove().isEmpty());
    EXPECT_EQ(agentChanges, 0);
}

TEST_F(OmbryAccountSwitchTest, AUserChangeAfterTheMoveLandedEndsTheSwitchUnannounced)
{
    // Held at the PUT itself, so the request has already reached the backend when the user
    // changes.
    const auto held = moveOmbry().hold();
    auto running = ombrySwitch->switchAccount(u8("a1"));
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // From here on readiness and ombrySwitch refer to the objects of uid-2, and the checks below
    // look at the new user's store.
    signInAs(u8("uid-2"));
    held->release(fake::Reply::json(ombryRoleJson()));
    EXPECT_THROW(test::runTask(std::move(running)), Cancelled);
    EXPECT_EQ(agentChanges, 0);
    // Only the opening announcement was made. Telling the next user that Ombry moved would be
    // about somebody else's account.
    EXPECT_EQ(announcer.texts().size(), 1);
    EXPECT_FALSE(readiness->ombryMovedAt()) << "the next account's store starts without the move";
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 0);

    serve(u8("hermes"), std::nullopt, std::nullopt, {u8("h-1")});
    EXPECT_EQ(switchFailure(ombrySwitch->switchAccount(u8("a1"))), std::nullopt) << "the next user's own switch goes";
}

TEST_F(OmbryAccountSwitchTest, ABackendFailureOfACurrentSwitchIsPassedOn)
{
    readOmbry().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 503));
    // The backend's own error arrives unchanged while the session is still current, in contrast to
    // the sign-out case. The count has to return to zero on this path too.
    EXPECT_THROW(test::runTask(ombrySwitch->switchAccount(u8("a1"))), APIError);
    EXPECT_EQ(readiness->ombrySwitchesInFlight(), 0);
}

} // namespace
} // namespace quorell

namespace quorell {
namespace {

// The same switch over the demo backend's data instead of replies scripted for each route.
class OmbryAccountSwitchDemoTest : public OmbrySwitchFixture
{
protected:
    void SetUp() override
    {
        OmbrySwitchFixture::SetUp();
        // The demo routes are put in place before its seeded user signs in.
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }
};

TEST_F(OmbryAccountSwitchDemoTest, OmbryMovesToTheWorkConnection)
{
    const QString workOpenAI = u8("e7f8a9b0-0002-4c00-8000-000000000002");
    test::runTask(ombrySwitch->switchAccount(workOpenAI));
    // Read back through the API rather than from the recorded request, so this checks what the
    // backend kept after the move.
    const Role ombry = test::runTask(RolesAPI::fetchPersonalOmbry(signedIn, *client));
    EXPECT_EQ(ombry.providerAccountId, workOpenAI);
    EXPECT_EQ(ombry.model, u8("gpt-4o"));
    EXPECT_EQ(announcer.texts().last(), u8("Ombry now uses OpenAI."));
}

} // namespace
} // namespace quorell
