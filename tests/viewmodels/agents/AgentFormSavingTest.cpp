/*
 * Drives an agent form against a fake backend and checks what a save sends, shows and reports.
 * SetUp prepares the routes and the stored role, then a test loads a form, changes a copy of its
 * draft and hands that back through setDraft. After save(), settle() lets a save run to its end,
 * while pumpUntil stops as soon as the failed phase shows. The checks then compare the request
 * bodies, the phase, the error sentence, the analytics and the count of finishes. Routes and
 * counters last for the whole test, so repeated saves add to the same logs.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "tests/viewmodels/agents/AgentFormFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

class AgentFormSavingTest : public test::AgentFormFixture
{
protected:
    void SetUp() override
    {
        AgentFormFixture::SetUp();
        accountsJson = {accountJson(u8("a-on"), u8("anthropic"), u8("Claude key")),
            accountJson(u8("a-off"), u8("openai"), u8("Work OpenAI"), u8("gpt-4o"))};
        onHere = {u8("a-on")};
        catalogues[u8("a-on")] = modelsJson({u8("m-1")});
        catalogues[u8("a-off")] = modelsJson({u8("gpt-4o")});
        // The reply echoes the name out of the request, so the created role matches whatever the
        // test typed.
        creates().always([](const fake::Request &request) {
            return fake::Reply::json(roleJson(u8("r-new"), request.json()[u8("name")].toString()), 201);
        });
        updates().always(fake::Reply::json(roleJson(u8("r-1"), u8("Scout"))));
        // The lambda reads storedRole when the request arrives, so a test can still change the
        // role after SetUp as long as it does so before loading the form.
        backend.on("GET", "/api/v1/roles/{role_id}").always([this](const fake::Request &) {
            return fake::Reply::json(storedRole);
        });
    }

    // The same route serves to set a reply, to hold one back and to count calls.
    fake::Route &creates() { return backend.on("POST", "/api/v1/wyrles/{wyrle_id}/roles"); }
    fake::Route &updates() { return backend.on("PUT", "/api/v1/roles/{role_id}"); }

    // A new agent on the connection that is on here, named and with a model.
    AgentFormModel &addForm()
    {
        AgentFormModel &model = loaded(AgentFormMode::add(u8("w1")));
        // The looked-up account is dereferenced unchecked, so the id has to be one that SetUp put
        // in accountsJson.
        model.chooseAccount(*choices->account(u8("a-on")), u8("m-1"));
        AgentDraft draft = model.draft();
        // The blanks are deliberate: the create test expects " Scout " in the body, so a save must
        // not trim the name.
        draft.name = u8(" Scout ");
        model.setDraft(draft);
        return model;
    }

    // Gives the bytes of the first matching request, because parsed JSON could hide a large number
    // that was rounded on its way out. Without a match the result is empty, and a contains() check
    // on it fails.
    QByteArray rawBodyOf(const QByteArray &method, const QByteArray &target) const
    {
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.target == target)
                return request.body;
        }
        return {};
    }

    // The token limit is 2^53 + 1, the first whole number a double cannot hold. Passed through a
    // double it would become 9007199254740992, so the edit test notices any such detour.
    QJsonObject storedRole = roleJson(u8("r-1"), u8("Scout"),
        {{u8("provider_account_id"), u8("a-on")}, {u8("provider"), u8("anthropic")}, {u8("model"), u8("m-1")},
            {u8("description"), u8("Finds things")}, {u8("system_prompt"), u8("Be brief.")},
            {u8("max_tokens"), 9007199254740993LL}});
};

TEST_F(AgentFormSavingTest, ANewAgentSendsWhatWasTypedAndLeavesOutWhatIsEmpty)
{
    AgentFormModel &model = addForm();
    AgentDraft draft = model.draft();
    // A leading plus is accepted as part of a number: "+5" goes out as 5.
    draft.maxTokens = u8("+5");
    // This is the largest signed 64-bit value. A double would round it up to 9223372036854775808,
    // which no longer fits.
    draft.maxSteps = u8("9223372036854775807");
    model.setDraft(draft);
    ASSERT_TRUE(model.canSave());
    model.save();
    settle();

    const QList<QJsonObject> bodies = bodiesOf("POST", "/api/v1/wyrles/w1/roles");
    ASSERT_EQ(bodies.size(), 1);
    // The whole object is compared, so an extra key fails the test just as a missing one does. The
    // step limit travels inside "settings", while the token limit sits at the top level.
    EXPECT_EQ(bodies[0],
        (QJsonObject{{u8("name"), u8(" Scout ")}, {u8("icon_symbol"), u8("cpu")}, {u8("icon_tint"), u8("warm")},
            {u8("model"), u8("m-1")}, {u8("provider"), u8("anthropic")}, {u8("provider_account_id"), u8("a-on")},
            {u8("temperature"), 0.7}, {u8("max_tokens"), 5},
            {u8("settings"), QJsonObject{{u8("autonomous_max_steps"), 9223372036854775807LL}}}}))
        << "no description or instructions when empty; the tint the empty wyrle's first";
    EXPECT_TRUE(rawBodyOf("POST", "/api/v1/wyrles/w1/roles").contains("9223372036854775807"))
        << "the exact 64-bit value";
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(model.savePhase(), ActionPhase::idle);
    ASSERT_EQ(analytics.named(u8("role_create")).size(), 1);
    EXPECT_EQ(analytics.named(u8("role_create"))[0][u8("is_custom")], AnalyticsValue(true));
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent agents create inline"), u8("result success")}));
}

TEST_F(AgentFormSavingTest, AnEditSendsClearedTextsAndOnlyAMovedConnection)
{
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    ASSERT_TRUE(model.loaded());
    EXPECT_EQ(model.draft().maxTokens, u8("9007199254740993")) << "read exactly";
    AgentDraft draft = model.draft();
    // An edit sends a cleared text as an empty string, whereas a create leaves the key out.
    draft.description.clear();
    draft.instructions.clear();
    model.setDraft(draft);
    model.save();
    settle();

    const QList<QJsonObject> bodies = bodiesOf("PUT", "/api/v1/roles/r-1");
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0][u8("description")], u8(""));
    EXPECT_EQ(bodies[0][u8("system_prompt")], u8(""));
    EXPECT_FALSE(bodies[0].contains(u8("provider_account_id"))) << "the connection did not change";
    EXPECT_FALSE(bodies[0].contains(u8("icon_tint"))) << "the agent has no tint";
    EXPECT_TRUE(rawBodyOf("PUT", "/api/v1/roles/r-1").contains("9007199254740993"));
    EXPECT_EQ(analytics.named(u8("role_update"))[0][u8("field_updated")], AnalyticsValue(u8("all")));

    // Another connection goes along, and is turned on first.
    model.chooseAccount(*choices->account(u8("a-off")), u8("gpt-4o"));
    // The same model saves a second time, which works because the first save has ended and
    // settled.
    model.save();
    settle();
    // Just the last two lines count, since the first save's PUT is already in the log. Their order
    // matters: the connection is turned on before the role that uses it is saved.
    EXPECT_EQ(sentLines().mid(sentLines().size() - 2),
        (QStringList{u8("PUT /api/v1/wyrles/w1/provider-accounts/a-off"), u8("PUT /api/v1/roles/r-1")}));
    EXPECT_EQ(bodiesOf("PUT", "/api/v1/roles/r-1").last()[u8("provider_account_id")], u8("a-off"));
}

TEST_F(AgentFormSavingTest, FieldsTheModelDoesNotUseAreNeitherCheckedNorSent)
{
    // This catalogue entry marks temperature and max tokens as unsupported for the model the
    // stored role uses.
    catalogues[u8("a-on")] = QJsonArray{
        QJsonObject{{u8("id"), u8("m-1")}, {u8("supports_temperature"), false}, {u8("supports_max_tokens"), false}}};
    storedRole[u8("provider")] = u8("Hermes");
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    AgentDraft draft = model.draft();
    // "lots" is no number, yet canSave() stays true because the field does not apply to this
    // model.
    draft.maxTokens = u8("lots");
    draft.maxSteps = u8("");
    model.setDraft(draft);
    ASSERT_TRUE(model.canSave());
    model.save();
    settle();
    // value(0) yields an empty object if nothing was sent. The provider check below fails in that
    // case, so the checks for absent keys cannot pass on a missing request.
    const QJsonObject body = bodiesOf("PUT", "/api/v1/roles/r-1").value(0);
    EXPECT_EQ(body[u8("provider")], u8("hermes")) << "the draft's provider is lower case";
    for (const char *key : {"temperature", "max_tokens", "settings"})
        EXPECT_FALSE(body.contains(QLatin1StringView(key))) << key;
}

TEST_F(AgentFormSavingTest, TheSavedConnectionOffHereIsNotTurnedOnAndAnUnlistedOneNeither)
{
    // The role still names a-on, but that connection is no longer on in this wyrle. Saving without
    // choosing a connection must leave that as it is, so the role's PUT stands alone.
    onHere.clear();
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    model.save();
    settle();
    EXPECT_EQ(sentLines(), QStringList{u8("PUT /api/v1/roles/r-1")});
}

TEST_F(AgentFormSavingTest, AFailedTurnOnSendsNothingAndSaysWhichConnection)
{
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("nope")}}, 500));
    AgentFormModel &model = addForm();
    // This replaces the choice made in addForm(). Since a-off is not on here, the save has to turn
    // it on before it can create the agent.
    model.chooseAccount(*choices->account(u8("a-off")), u8("gpt-4o"));
    model.save();
    // The wait ends at the failed phase itself, which gives way to idle once the clock has moved
    // on.
    ASSERT_TRUE(test::pumpUntil([&] { return model.savePhase() == ActionPhase::failed; }));
    EXPECT_EQ(model.actionError(), u8("Couldn't turn on Work OpenAI in Studio. Try again."));
    EXPECT_EQ(creates().calls(), 0);
    EXPECT_FALSE(model.canSave()) << "while it shows failed";
    // Two seconds on the test clock end the failed phase. The sentence outlives it, so phase and
    // error text must not be cleared together.
    clock.advance(2s);
    settle();
    EXPECT_EQ(model.savePhase(), ActionPhase::idle);
    EXPECT_EQ(model.actionError(), u8("Couldn't turn on Work OpenAI in Studio. Try again.")) << "until the next try";
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(analytics.attemptLines().last(), u8("result failure server_error"));
}

TEST_F(AgentFormSavingTest, RefusalsShowTheServersWordsOrTheModesSentence)
{
    // Each row picks the route and the form's mode through "adds", then names the sentence shown
    // and the last analytics line.
    struct Case
    {
        const char *what;
        bool adds;
        fake::Reply reply;
        QString shown;
        QString result;
    };
    const QList<Case> cases{
        {"409 with a message", true, fake::Reply::json(QJsonObject{{u8("detail"), u8("Scout <b>exists</b>")}}, 409),
            u8("Scout <b>exists</b>"), u8("result failure refused")},
        {"409 without a message", true, fake::Reply::json(QJsonObject(), 409), u8("Couldn't add the agent. Try again."),
            u8("result failure unknown")},
        {"500 on an edit", false, fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 500),
            u8("Couldn't save the agent. Try again."), u8("result failure server_error")},
    };
    for (const Case &c : cases) {
        (c.adds ? creates() : updates()).once(c.reply);
        AgentFormModel &model = c.adds ? addForm() : loaded(AgentFormMode::edit(u8("r-1")));
        const AgentDraft before = model.draft();
        // Call counts grow over all rows and include the form's own loading, so the test compares
        // the difference from here.
        const int accountReads = backend.on("GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts").calls();
        model.save();
        ASSERT_TRUE(test::pumpUntil([&] { return model.savePhase() == ActionPhase::failed; })) << c.what;
        EXPECT_EQ(model.actionError(), c.shown) << c.what;
        EXPECT_EQ(model.draft(), before) << c.what;
        EXPECT_EQ(analytics.attemptLines().last(), c.result) << c.what;
        // Of the three rows, the 409 that carries a detail is the one that leads to a fresh read
        // of the connections.
        const bool refusedWithWords = QString::fromLatin1(c.what) == u8("409 with a message");
        EXPECT_EQ(backend.on("GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts").calls() - accountReads,
            refusedWithWords ? 1 : 0)
            << c.what << ": the connections are read again after a refusal";
        // The failed phase has to run out before the next row starts with a new form.
        clock.advance(2s);
        settle();
        EXPECT_EQ(finishes, 0);
    }
}

TEST_F(AgentFormSavingTest, ASaveGoesOnWhenTheFormGoesAway)
{
    const auto held = creates().hold();
    AgentFormModel &model = addForm();
    model.save();
    EXPECT_FALSE(model.canSave()) << "no second save while one runs";
    // The form may go away only after the request has arrived; otherwise the test would not catch
    // the save halfway.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    const std::weak_ptr<AgentFormModel> gone = form;
    // The handles are copied first, because the form pointer is empty after the reset and could
    // not be asked for them.
    const QList<TaskHandle> running = form->runningTasks();
    form.reset();
    ASSERT_FALSE(gone.expired()) << "the save keeps the form's model";
    held->release(fake::Reply::json(roleJson(u8("r-new"), u8("Scout")), 201));
    // Running the tasks to their end also lets go of the model they kept, which is why the weak
    // pointer has expired afterwards.
    for (const TaskHandle &task : running)
        EXPECT_NO_THROW(test::runTask(task.finished()));
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(analytics.named(u8("role_create")).size(), 1);
}

} // namespace
} // namespace quorell
