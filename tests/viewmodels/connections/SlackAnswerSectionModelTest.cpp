/*
 * Tests SlackAnswerSectionModel over a SlackAnswersStore whose state load answers by itself and an
 * agent listing whose replies the test holds back. make builds the model, shown starts the state
 * load, and for a personal wyrle the agent load follows it. Agent calls are then answered by
 * index, out of order or after the model is gone, to check which answers still count.
 */
#include "viewmodels/connections/SlackAnswerSectionModel.h"

#include "services/account/AccountSession.h"
#include "services/slack/SlackAnswersStore.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell::test {
namespace {

// Completes without waiting on anything, so a test has only the agent replies to time.
QCoro::Task<SlackAnswers> slackSectionAnswersOn()
{
    co_return SlackAnswers{.on = true};
}

QList<SlackAnswerAgent> slackSectionAgents(const QString &name)
{
    return {SlackAnswerAgent{.id = u8("a1"), .name = name, .isDefault = true}};
}

class SlackAnswerSectionModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SlackAnswersStore::Transport transport;
        transport.load = [](QString, QString) { return slackSectionAnswersOn(); };
        store = std::make_unique<SlackAnswersStore>(SlackAnswersStore::Dependencies{.session = account,
            .transport = transport,
            .clock = clock,
            .announcer = announcer});
    }

    void TearDown() override
    {
        // Open agent loads are failed first, then the model goes, and the pump comes last, so what
        // was queued runs while store and agents still exist.
        agents.failWaiting(std::make_exception_ptr(std::runtime_error("test ended")));
        model.reset();
        pumpEvents();
    }

    // Needs the store from SetUp. The model belongs to the fixture, so the returned reference ends
    // with model.reset() or another call to make.
    SlackAnswerSectionModel &make(WyrleType type = WyrleType::personal)
    {
        model = std::make_unique<SlackAnswerSectionModel>(Wyrle{.id = u8("w1"), .name = u8("Home"), .wyrleType = type},
            SlackAnswerSectionModel::Dependencies{.store = *store,
                .listAgents =
                    [this](QString wyrleId, QString userId, CancellationToken token) {
                        // Joined with a bar, a call reads "w1|uid-1": the user comes from
                        // accountId above, not from the acct-1 that the tests pass to shown.
                        return agents.take(wyrleId + u'|' + userId, std::move(token));
                    },
                .accountId = u8("uid-1")});
        return *model;
    }

    // The store is built from clock, announcer and account; declared ahead of it, they are
    // destroyed after it.
    FakeClock clock;
    RecordingAnnouncer announcer;
    AccountSession account{u8("uid-1")};
    std::unique_ptr<SlackAnswersStore> store;
    DeferredCalls<QList<SlackAnswerAgent>> agents;
    std::unique_ptr<SlackAnswerSectionModel> model;
};

TEST_F(SlackAnswerSectionModelTest, LoadsTheStateThenTheAgentsOfAPersonalWyrle)
{
    make();
    EXPECT_FALSE(model->switchEnabled()) << "off and disabled until the state loaded";
    model->shown(u8("acct-1"));
    // The agents are asked for after the state has loaded, so this one wait covers both, and
    // answers() can be dereferenced below.
    ASSERT_TRUE(pumpUntil([&] { return agents.calls.size() == 1; }));
    EXPECT_TRUE(model->answers()->on);
    EXPECT_TRUE(model->switchEnabled());
    EXPECT_EQ(agents.argsSent(), QStringList{u8("w1|uid-1")});
    agents.calls[0].reply.finish(slackSectionAgents(u8("Scout")));
    ASSERT_TRUE(pumpUntil([&] { return model->answerAgents().has_value(); }));

    model->shown(u8("acct-1"));
    pumpEvents();
    EXPECT_EQ(agents.calls.size(), 1) << "the same key loads nothing again";
}

TEST_F(SlackAnswerSectionModelTest, ASharedWyrleLoadsNoAgentsAndKeepsItsSwitchOff)
{
    make(WyrleType::shared);
    model->shown(u8("acct-1"));
    ASSERT_TRUE(pumpUntil([&] { return model->answers().has_value(); }));
    // Gives a stray agent call the chance to appear; without the pump an empty list could just
    // mean the check came too early.
    pumpEvents();
    EXPECT_TRUE(agents.calls.isEmpty());
    // The loaded state says on, yet the switch stays disabled: the kind of wyrle decides here, not
    // the state.
    EXPECT_FALSE(model->switchEnabled());
}

TEST_F(SlackAnswerSectionModelTest, OnlyTheNewestAgentLoadAppliesAndALateOneAfterTheSectionWentChangesNothing)
{
    make();
    model->shown(u8("acct-1"));
    ASSERT_TRUE(pumpUntil([&] { return agents.calls.size() == 1; }));
    model->retryAgents();
    ASSERT_EQ(agents.calls.size(), 2);
    // The newer load is answered first and the older one last, so a model that simply kept the
    // latest answer would end up with Older.
    agents.calls[1].reply.finish(slackSectionAgents(u8("Newer")));
    agents.calls[0].reply.finish(slackSectionAgents(u8("Older")));
    pumpEvents();
    ASSERT_TRUE(model->answerAgents());
    EXPECT_EQ(model->answerAgents()->first().name, u8("Newer"));

    // A failure keeps the list loaded before.
    model->retryAgents();
    agents.calls[2].reply.fail(std::make_exception_ptr(std::runtime_error("down")));
    ASSERT_TRUE(pumpUntil([&] { return model->answerAgentsFailed(); }));
    EXPECT_EQ(model->answerAgents()->first().name, u8("Newer"));
    model->retryAgents();
    EXPECT_FALSE(model->answerAgentsFailed()) << "a new load clears the failure";

    // The section goes with its page (and the page with its account's
    // content) while a load is out: its answer changes nothing.
    model.reset();
    // Call 3 comes from the last retryAgents and is answered when its model no longer exists.
    agents.calls[3].reply.finish(slackSectionAgents(u8("Late")));
    pumpEvents();
    EXPECT_EQ(agents.calls.size(), 4) << "nothing is asked again";
    EXPECT_EQ(agents.argsSent(), QStringList(4, u8("w1|uid-1"))) << "each for the content's user";
}

} // namespace
} // namespace quorell::test
