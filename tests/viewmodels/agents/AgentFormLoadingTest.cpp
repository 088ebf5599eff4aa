/*
 * Follows an agent form from its first load to the choice of a connection and a model. A load
 * reads the connections first and role lists after them, then settles the draft's account, model
 * and tint; later choices, turned-on accounts and added connections change that draft while older
 * answers may still be on their way. Several tests hold one backend answer, act in the meantime
 * and then release it, to show that a late answer cannot overwrite newer state. They need the
 * account set and the two role lists prepared in SetUp.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "tests/viewmodels/agents/AgentFormFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using test::u8;

class AgentFormLoadingTest : public test::AgentFormFixture
{
protected:
    void SetUp() override
    {
        AgentFormFixture::SetUp();
        // One account for each path: "OpenClaw" brings its own default model and is written in
        // mixed case, "anthropic" waits for its catalogue, and a-off is left out of onHere below,
        // so it exists without being on.
        accountsJson = {accountJson(u8("a-claw"), u8("OpenClaw"), u8("Claw box"), u8("claw-1")),
            accountJson(u8("a-key"), u8("anthropic"), u8("Claude key"), u8("sonnet")),
            accountJson(u8("a-off"), u8("openai"), u8("Work OpenAI"), u8("gpt-4o"))};
        onHere = {u8("a-claw"), u8("a-key")};
        catalogues[u8("a-claw")] = modelsJson({u8("claw-1"), u8("claw-2")});
        catalogues[u8("a-key")] = modelsJson({u8("haiku"), u8("sonnet")});
        recommended[u8("a-key")] = u8("sonnet");
        defaultWyrleId = u8("home");
        // Takes the place of the fixture's handler, which answers alike for each wyrle. The
        // default wyrle "home" now has a list of its own, so the source of the connection and the
        // source of the tint can differ.
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").always([this](const fake::Request &request) {
            return fake::Reply::json(request.pathParams.value(u8("wyrle_id")) == u8("home") ? homeRoles : wyrleRoles);
        });
    }

    QJsonArray homeRoles;
};

TEST_F(AgentFormLoadingTest, ANewAgentStartsOnTheDefaultAgentsConnectionWithTheFirstUnusedTint)
{
    struct Case
    {
        const char *what;
        QJsonArray home;
        QJsonArray here;
        std::optional<QString> account;
        QString provider;
        QString model;
        IconTint tint;
    };
    // Case one skips d-0, which is no default, and takes d-1 before d-2: a-claw, its provider in
    // lower case and its own claw-1. Warm and rust are used in "w1", so the tint is water. With no
    // roles there the first tint, warm, is free. In the last case a-off is not on in "w1", so
    // account, provider and model all stay empty.
    const QList<Case> cases{
        {"the first default agent's connection, a pinning provider's own model",
            {roleJson(u8("d-0"), u8("Plain"), {{u8("provider_account_id"), u8("a-key")}}),
                roleJson(u8("d-1"), u8("Lead"), {{u8("is_default"), true}, {u8("provider_account_id"), u8("a-claw")}}),
                roleJson(u8("d-2"), u8("Also"), {{u8("is_default"), true}, {u8("provider_account_id"), u8("a-key")}})},
            {roleJson(u8("x"), u8("X"), {{u8("icon_tint"), u8("warm")}}),
                roleJson(u8("y"), u8("Y"), {{u8("icon_tint"), u8("rust")}})},
            u8("a-claw"), u8("openclaw"), u8("claw-1"), IconTint::water},
        {"another provider waits for the recommended model",
            {roleJson(u8("d-1"), u8("Lead"), {{u8("is_default"), true}, {u8("provider_account_id"), u8("a-key")}})}, {},
            u8("a-key"), u8("anthropic"), u8("sonnet"), IconTint::warm},
        {"a default connection off here is not taken",
            {roleJson(u8("d-1"), u8("Lead"), {{u8("is_default"), true}, {u8("provider_account_id"), u8("a-off")}})}, {},
            std::nullopt, u8(""), u8(""), IconTint::warm},
    };
    for (const Case &c : cases) {
        // Past the role service's 30 seconds, so each case reads its own lists.
        clock.advance(std::chrono::seconds(31));
        homeRoles = c.home;
        wyrleRoles = c.here;
        AgentFormModel &model = loaded(AgentFormMode::add(u8("w1")));
        EXPECT_TRUE(model.loaded()) << c.what;
        EXPECT_EQ(model.title(), u8("New Agent")) << c.what;
        EXPECT_EQ(model.draft().accountId, c.account) << c.what;
        EXPECT_EQ(model.draft().provider, c.provider) << c.what;
        EXPECT_EQ(model.draft().model, c.model) << c.what;
        EXPECT_EQ(model.draft().iconTint, c.tint) << c.what;
        EXPECT_EQ(model.wyrleId(), u8("w1")) << c.what;
    }
}

TEST_F(AgentFormLoadingTest, AFailedAgentListFallsBackToTheWorkspacesAndWithoutOneLeavesNoTint)
{
    // Fails both lists at once, the one of "w1" that gives the tints and the one of "home" that
    // gives the connection.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").always(fake::Reply::json(QJsonObject(), 500));
    // The cached list uses warm, so the next free tint is water. Once it is reset below, the used
    // tints are unknown and the form picks none rather than risk a duplicate.
    cachedRoles = QList<Role>{Role{.iconTint = u8("warm")}};
    EXPECT_EQ(loaded(AgentFormMode::add(u8("w1"))).draft().iconTint, IconTint::water);
    EXPECT_EQ(form->draft().accountId, std::nullopt) << "the default wyrle's list failed too";
    cachedRoles.reset();
    EXPECT_EQ(loaded(AgentFormMode::add(u8("w1"))).draft().iconTint, std::nullopt);
    EXPECT_FALSE(form->loadFailed()) << "only the connections decide that";

    // Only the next read of the connections fails. Unlike a failed role list, this fails the whole
    // load.
    backend.on("GET", "/api/v1/provider-accounts").once(fake::Reply::json(QJsonObject(), 503));
    EXPECT_TRUE(loaded(AgentFormMode::add(u8("w1"))).loadFailed());
    EXPECT_EQ(form->loadFailureTitle(), u8("Couldn't load your accounts"));
}

TEST_F(AgentFormLoadingTest, AnEditedAgentWhoseConnectionWentKeepsNoConnection)
{
    // a-gone is in none of the account lists and the tint is not a known one. The role has no
    // settings either, so the limits expected below are the form's defaults.
    backend.on("GET", "/api/v1/roles/{role_id}")
        .always(fake::Reply::json(roleJson(u8("r-1"), u8("Scout"),
            {{u8("provider_account_id"), u8("a-gone")}, {u8("provider"), u8("openai")}, {u8("model"), u8("x")},
                {u8("icon_tint"), u8("not-a-tint")}})));
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    EXPECT_EQ(model.draft().accountId, std::nullopt);
    // The saved id is kept apart from the draft's, so the form still knows what the agent had
    // although nothing is chosen now.
    EXPECT_EQ(model.savedAccountId(), u8("a-gone"));
    EXPECT_EQ(model.savedName(), u8("Scout"));
    EXPECT_EQ(model.draft().iconTint, std::nullopt);
    EXPECT_EQ(model.draft().maxTokens, u8("2000"));
    EXPECT_EQ(model.draft().maxSteps, u8("30"));
    EXPECT_FALSE(model.canSave());
}

TEST_F(AgentFormLoadingTest, AnEditKeepsAMissingModelWhileAnAddClearsIt)
{
    // opus-old is missing from a-key's catalogue of haiku and sonnet, and sonnet is recommended.
    // The saved model must survive both, since opening an agent may not change it. The step limit
    // sits inside "settings", and its 12 replaces the default of 30.
    backend.on("GET", "/api/v1/roles/{role_id}")
        .always(fake::Reply::json(roleJson(u8("r-1"), u8("Scout"),
            {{u8("provider_account_id"), u8("a-key")}, {u8("provider"), u8("anthropic")}, {u8("model"), u8("opus-old")},
                {u8("settings"), QJsonObject{{u8("autonomous_max_steps"), 12}}}})));
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    EXPECT_EQ(model.draft().model, u8("opus-old"));
    EXPECT_EQ(model.draft().maxSteps, u8("12"));
}

TEST_F(AgentFormLoadingTest, ALoadDropsWhatArrivesAfterTheSessionChanged)
{
    // hold() catches a single request; others to this route still get the handler from SetUp.
    const auto held = backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").hold();
    homeRoles = {roleJson(u8("d-1"), u8("Lead"), {{u8("is_default"), true}, {u8("provider_account_id"), u8("a-key")}})};
    AgentFormModel &model = open(AgentFormMode::add(u8("w1")));
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(model.loaded()) << "set once the connections are read";
    EXPECT_TRUE(model.loading());
    // Raised while the answer is pending, so the load began under generation 1 and resumes under
    // 2. Applied, the default agent in that answer would have put a-key into the draft. Loading
    // must end all the same, or the form would stay busy for good.
    ++generation;
    held->release(fake::Reply::json(homeRoles));
    settle();
    EXPECT_EQ(model.draft().accountId, std::nullopt) << "the other session's answer is dropped";
    EXPECT_FALSE(model.loading());
}

TEST_F(AgentFormLoadingTest, NobodySignedInLeavesTheFormLoading)
{
    // Done before the form opens, so no read of the load ever has a user. loaded() would fail here
    // because loading never turns false.
    signedIn.reset();
    AgentFormModel &model = open(AgentFormMode::add(u8("w1")));
    model.shown();
    settle();
    EXPECT_TRUE(model.loading());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AgentFormLoadingTest, AChoiceOvertakesARefreshStillRunning)
{
    // homeRoles is empty, so the form starts without a connection and the first choice below is a
    // real change.
    AgentFormModel &model = loaded(AgentFormMode::add(u8("w1")));
    const auto heldA = backend.on("GET", "/api/v1/provider-accounts/{id}/initialization").hold();
    model.chooseAccount(*choices->account(u8("a-key")), std::nullopt);
    EXPECT_EQ(model.draft().model, u8("")) << "anthropic waits for its catalogue";
    ASSERT_TRUE(test::pumpUntil([&] { return heldA->hasArrived(); }));
    // Made while a-key's status is still held. The request for a-claw passes the hold and gets the
    // usual answer.
    model.chooseAccount(*choices->account(u8("a-claw")), std::nullopt);
    EXPECT_EQ(model.draft().provider, u8("openclaw")) << "lower-cased";
    EXPECT_EQ(model.draft().model, u8("claw-1")) << "its own default";
    // The late answer recommends haiku and lists it, so it would fill the model if the form still
    // took it.
    heldA->release(fake::Reply::json(QJsonObject{{u8("provider_account_id"), u8("a-key")}, {u8("status"), u8("ready")},
        {u8("model_metadata"), modelsJson({u8("haiku")})}, {u8("recommended_model"), u8("haiku")}}));
    settle();
    EXPECT_EQ(model.draft().accountId, u8("a-claw"));
    EXPECT_EQ(model.draft().model, u8("claw-1")) << "a's answer came too late to change the draft";

    // Another model of the chosen connection changes only the model.
    const int refreshes = backend.on("POST", "/api/v1/provider-accounts/{id}/refresh").calls();
    model.chooseAccount(*choices->account(u8("a-claw")), u8("claw-2"));
    settle();
    EXPECT_EQ(model.draft().model, u8("claw-2"));
    EXPECT_EQ(backend.on("POST", "/api/v1/provider-accounts/{id}/refresh").calls(), refreshes);
}

TEST_F(AgentFormLoadingTest, TurningOnAnnouncesOrSaysWhyAndNeverTouchesTheSave)
{
    AgentFormModel &model = loaded(AgentFormMode::add(u8("w1")));
    // An account that is off can still be chosen; turning it on is a separate step. The model is
    // given, so the draft does not depend on a-off's catalogue, which is empty.
    model.chooseAccount(*choices->account(u8("a-off")), u8("gpt-4o"));
    model.turnOnChosenAccount();
    // True as soon as the call returns, before any reply has been pumped.
    EXPECT_TRUE(model.turningOn());
    settle();
    EXPECT_FALSE(model.turningOn());
    EXPECT_EQ(announcer.texts(), QStringList{u8("Work OpenAI is on in Studio.")});
    // The fixture's onHere does not change with the PUT, so this entry comes from the choices
    // updating their own list.
    EXPECT_TRUE(choices->list().onHere.contains(u8("a-off")));

    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}")
        .once(fake::Reply::json(QJsonObject(), 500));
    // The second attempt meets the single 500 set above. Its error goes to the shared action
    // error, while the save phase and the recorded attempts stay untouched.
    model.turnOnChosenAccount();
    settle();
    EXPECT_EQ(model.actionError(), u8("Couldn't turn on Work OpenAI in Studio. Try again."));
    EXPECT_EQ(model.savePhase(), ActionPhase::idle);
    EXPECT_TRUE(analytics.attemptLines().isEmpty());
}

TEST_F(AgentFormLoadingTest, OnlyTheNewestAddedConnectionIsChosenAndOnlyIfNothingWasPickedMeanwhile)
{
    AgentFormModel &model = loaded(AgentFormMode::add(u8("w1")));
    const auto firstTurnOn = backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}").hold();
    // Added after the load, so accountAdded() has to read the connections again before it can find
    // them.
    accountsJson.append(accountJson(u8("n-1"), u8("hermes"), u8("First new"), u8("h-1")));
    accountsJson.append(accountJson(u8("n-2"), u8("hermes"), u8("Second new"), u8("h-2")));
    model.accountAdded(u8("n-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return firstTurnOn->hasArrived(); }));
    // n-1 is stuck in its turn-on while n-2 passes the hold and is chosen with its default h-2.
    // When n-1 finishes at last it is no longer the newest, so it must leave the draft alone.
    model.accountAdded(u8("n-2"));
    ASSERT_TRUE(test::pumpUntil([&] { return model.draft().accountId == u8("n-2"); }));
    EXPECT_EQ(model.draft().model, u8("h-2"));
    firstTurnOn->release(fake::Reply::empty());
    settle();
    EXPECT_EQ(model.draft().accountId, u8("n-2")) << "the older one yields";

    const auto heldTurnOn = backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}").hold();
    model.accountAdded(u8("n-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return heldTurnOn->hasArrived(); }));
    // This time no newer connection arrives; the pick of a-key made during the wait is what stops
    // n-1 from being chosen.
    model.chooseAccount(*choices->account(u8("a-key")), u8("haiku"));
    heldTurnOn->release(fake::Reply::empty());
    settle();
    EXPECT_EQ(model.draft().accountId, u8("a-key")) << "the person's pick stays";
}

} // namespace
} // namespace quorell
