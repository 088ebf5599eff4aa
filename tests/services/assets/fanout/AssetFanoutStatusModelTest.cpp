// The fan-out status model over scripted reads, cancels and stops: the reply
// check, the request tickets (the newest read wins; a stop-all's failure
// always shows), the account guard, the fan-out that is no longer there,
// stopping one agent, and when stopping every agent is offered.

#include "services/assets/fanout/AssetFanoutStatusModel.h"

#include "api/client/APIError.h"
#include "services/account/AccountSession.h"
#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// The leading f gives toUpper() something to change in the letter case test.
const QString kStatusFanoutId = QStringLiteral("f3000000-0000-4000-8000-000000000001");
// Each kind of failure has its own text: a failed read, a failed stop-all, a reply that fails the
// check, and a fan-out that is gone.
const QString kStatusReadFailed = QStringLiteral("Quorell couldn't read the agents' status. Try again.");
const QString kStatusStopAllFailed = QStringLiteral("Quorell couldn't stop every agent. Try again.");
const QString kStatusInvalid = QStringLiteral("Quorell returned an invalid status. Try again.");
const QString kStatusGone = QStringLiteral("This send is no longer available.");

// Pass std::nullopt for an agent without a turn; stopAgent() ignores such an agent even when it is
// running.
AssetsAPI::FanoutChild statusAgent(const QString &roleId, const QString &status, std::optional<QString> turnId)
{
    AssetsAPI::FanoutChild child;
    child.roleId = roleId;
    child.status = status;
    child.turnId = std::move(turnId);
    return child;
}

// Passes the model's check as it stands: matching id, approved together with reviewed, and at
// least one agent. Tests change one part at a time from here. Of the two agents only r1 has a turn
// to stop.
AssetsAPI::FanoutResponse statusReply(const QString &status = QStringLiteral("running"))
{
    AssetsAPI::FanoutResponse reply;
    reply.fanoutId = kStatusFanoutId;
    reply.sourceAssetId = QStringLiteral("asset-1");
    reply.sourceStatus = QStringLiteral("approved");
    reply.sourceReviewed = true;
    reply.targetThreadId = QStringLiteral("thread-1");
    reply.status = status;
    reply.children = {statusAgent(QStringLiteral("r1"), QStringLiteral("running"), QStringLiteral("turn-1")),
        statusAgent(QStringLiteral("r2"), QStringLiteral("pending"), std::nullopt)};
    return reply;
}

// Carries no server message, so the texts the tests see are the model's own.
std::exception_ptr statusHttpError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

// Runs the model without a backend. Each dependency records its call and then waits on a reply the
// test holds, so a test decides which request is answered, in what order and with what. Start work
// with start(), then let it continue with answer() or fail().
class AssetFanoutStatusModelTest : public ::testing::Test
{
protected:
    // Copies share one completion: the dependency waits on its local copy while the test finishes
    // the one in the list.
    struct Call
    {
        QString name;
        QString id;
        QString accountUserID;
        SharedCompletion<AssetsAPI::FanoutResponse> reply;
    };
    // Holds no account id, because the model passes only the turn id when it stops an agent.
    struct Stop
    {
        QString turnId;
        SharedCompletion<void> reply;
    };

    void SetUp() override { make(kStatusFanoutId); }

    // The model goes first, so the failures sent below no longer change it. They end the waits
    // that tests left open, and pumpEvents() lets those tasks finish while the outcomes they write
    // to still exist. Requests already answered are failed here too, so a second completion must
    // have no effect.
    void TearDown() override
    {
        model.reset();
        for (Call &call : calls)
            call.reply.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        for (Stop &stop : stops)
            stop.reply.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        pumpEvents();
    }

    // Replaces the current model, since the fan-out id is fixed when a model is built. The
    // recorded calls are kept.
    void make(const QString &fanoutId)
    {
        // Reads and stop-alls go into the same list and share its numbering. After a refresh, a
        // stop-all and another refresh, the stop-all is calls[1].
        const auto recorded = [this](QString name) {
            return [this, name](QString id, QString accountUserID, CancellationToken token) {
                Call call{name, id, accountUserID, {}};
                // Recorded before the wait begins, so the test can find the request while the task
                // is suspended.
                calls.append(call);
                return call.reply.wait(token);
            };
        };
        AssetFanoutStatusModel::Dependencies dependencies{
            .account = account->handle(),
            .load = recorded(QStringLiteral("load")),
            .cancelAll = recorded(QStringLiteral("cancelAll")),
            .stopTurn =
                [this](QString turnId, CancellationToken token) {
                    Stop stop{turnId, {}};
                    stops.append(stop);
                    return stop.reply.wait(token);
                },
        };
        model = std::make_unique<AssetFanoutStatusModel>(fanoutId, QStringLiteral("uid-1"), std::move(dependencies));
        // With the model as context the connection ends with it. The order of the signals is kept.
        QObject::connect(model.get(), &AssetFanoutStatusModel::changed, model.get(),
            [this](AssetFanoutStatusModel::Field field) { changes.append(field); });
    }

    // The returned reference stays valid when more tasks are started, because the vector holds
    // pointers and growing it does not move the outcomes. Tests rely on that when they check an
    // earlier stop after a later refresh.
    TaskOutcome<void> &start(QCoro::Task<void> task)
    {
        outcomes.push_back(std::make_unique<TaskOutcome<void>>());
        collect(std::move(task), *outcomes.back());
        return *outcomes.back();
    }

    // The index counts reads and stop-alls together, in the order they were sent. Pumping events
    // lets the waiting task resume before the test checks anything.
    void answer(qsizetype index, const AssetsAPI::FanoutResponse &reply)
    {
        calls[index].reply.finish(reply);
        pumpEvents();
    }

    void fail(qsizetype index, std::exception_ptr error)
    {
        calls[index].reply.fail(std::move(error));
        pumpEvents();
    }

    // A refresh answered with reply.
    void refreshed(const AssetsAPI::FanoutResponse &reply)
    {
        // Needs a live account. Once the session has ended refresh() adds no call, and the index
        // below would point at an older one.
        start(model->refresh());
        answer(calls.size() - 1, reply);
    }

    // Tests end the session by resetting this; the model was given only a handle.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    QList<Call> calls;
    QList<Stop> stops;
    QList<AssetFanoutStatusModel::Field> changes;
    std::vector<std::unique_ptr<TaskOutcome<void>>> outcomes;
    std::unique_ptr<AssetFanoutStatusModel> model;
};

} // namespace

TEST_F(AssetFanoutStatusModelTest, ARefreshReadsTheFanoutForTheAccountAndKeepsAReplyThatPassesTheCheck)
{
    EXPECT_TRUE(calls.isEmpty()) << "creating the model loads nothing";
    AssetsAPI::FanoutResponse upper = statusReply();
    // The reply is later expected back with this spelling, so the model keeps it as received and
    // does not put its own id in.
    upper.fanoutId = kStatusFanoutId.toUpper();
    refreshed(upper);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].name, u8("load"));
    EXPECT_EQ(calls[0].id, kStatusFanoutId);
    EXPECT_EQ(calls[0].accountUserID, u8("uid-1"));
    EXPECT_EQ(model->response(), upper) << "an id in another letter case is the same fan-out";
    // One signal only: the error text was empty already, so its field is not reported.
    EXPECT_EQ(changes, QList{AssetFanoutStatusModel::Field::response});

    // Each case breaks one rule of a valid reply. The two status cases show that the fan-out and
    // its agents have different sets: pending is fine for an agent but not for the fan-out, and
    // partial the other way round.
    const struct
    {
        const char *name;
        std::function<void(AssetsAPI::FanoutResponse &)> change;
    } rejected[] = {
        {"no agents", [](auto &r) { r.children.clear(); }},
        {"fan-out status pending", [](auto &r) { r.status = u8("pending"); }},
        {"agent status partial", [](auto &r) { r.children[1].status = u8("partial"); }},
        {"approved, not reviewed", [](auto &r) { r.sourceReviewed = false; }},
        {"proposed, reviewed", [](auto &r) { r.sourceStatus = u8("proposed"); }},
        {"another fan-out", [](auto &r) { r.fanoutId = u8("f3000000-0000-4000-8000-000000000002"); }},
        {"a fan-out id that is no UUID", [](auto &r) { r.fanoutId = u8("fanout-1"); }},
    };
    for (const auto &c : rejected) {
        SCOPED_TRACE(c.name);
        // Completed differs from the running reply kept so far, so a reply accepted by mistake
        // would show in the response.
        AssetsAPI::FanoutResponse reply = statusReply(u8("completed"));
        c.change(reply);
        refreshed(reply);
        EXPECT_EQ(model->errorMessage(), kStatusInvalid);
        EXPECT_EQ(model->response(), upper) << "the previous reply stays";
    }

    // An accepted reply clears the text.
    AssetsAPI::FanoutResponse proposed = statusReply(u8("completed"));
    // The valid counterpart of the rejected proposed case: reviewed must be false while the source
    // is proposed and true once it is approved.
    proposed.sourceStatus = u8("proposed");
    proposed.sourceReviewed = false;
    refreshed(proposed);
    EXPECT_EQ(model->response(), proposed);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetFanoutStatusModelTest, TwoFanoutIdsThatAreNoUUIDsMatch)
{
    // Builds a second model, because the one from SetUp() has a UUID as its id.
    make(u8("fanout-1"));
    AssetsAPI::FanoutResponse reply = statusReply();
    reply.fanoutId = u8("fanout-2");
    refreshed(reply);
    EXPECT_EQ(model->response(), reply);
}

TEST_F(AssetFanoutStatusModelTest, OnlyTheNewestReadsReplyCounts)
{
    // Both reads are now open as calls 0 and 1. Answering 1 before 0 makes the older reply arrive
    // last.
    start(model->refresh());
    start(model->refresh());
    ASSERT_EQ(calls.size(), 2);
    answer(1, statusReply(u8("running")));
    answer(0, statusReply(u8("preparing")));
    ASSERT_TRUE(model->response());
    EXPECT_EQ(model->response()->status, u8("running")) << "the older reply is dropped although it came last";

    // The failure of an older read is dropped too.
    start(model->refresh());
    start(model->refresh());
    // Call 2 is the older of the new pair, so its error leaves no text; the same error on call 3
    // does.
    fail(2, statusHttpError(500));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    fail(3, statusHttpError(500));
    EXPECT_EQ(model->errorMessage(), kStatusReadFailed);
}

TEST_F(AssetFanoutStatusModelTest, AStopAllsFailureShowsEvenAfterANewerReadButItsReplyDoesNot)
{
    refreshed(statusReply());
    // The calls are numbered 0 for the first read, 1 for this stop-all, 2 for the read after it, 3
    // for the second stop-all and 4 for the last read. Call 2 is never answered, and TearDown()
    // ends it.
    TaskOutcome<void> &stopping = start(model->stopAll());
    EXPECT_TRUE(model->isWorking());
    start(model->refresh());
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].name, u8("cancelAll"));
    EXPECT_EQ(calls[1].id, kStatusFanoutId);
    // The read started later is still open, yet the failure shows: the user has to learn that the
    // agents were not stopped.
    fail(1, statusHttpError(503));
    EXPECT_TRUE(stopping.done);
    EXPECT_EQ(model->errorMessage(), kStatusStopAllFailed);
    // False although call 2 is still waiting, so an open read does not count as work.
    EXPECT_FALSE(model->isWorking());

    // Its successful reply is stale once a newer read started.
    TaskOutcome<void> &again = start(model->stopAll());
    start(model->refresh());
    answer(3, statusReply(u8("cancelled")));
    EXPECT_TRUE(again.done);
    // Still the status from call 0: the cancelled reply was dropped, but the stop itself has
    // ended.
    EXPECT_EQ(model->response()->status, u8("running"));
    EXPECT_FALSE(model->isWorking());
    answer(4, statusReply(u8("completed")));
    EXPECT_EQ(model->response()->status, u8("completed"));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetFanoutStatusModelTest, NothingHappensOnceItsAccountsSessionEnded)
{
    refreshed(statusReply());
    // Cleared so that the later check covers only what happens after the session ends.
    changes.clear();

    // The session ends between the reads and their reply or failure: dropped without a text.
    start(model->refresh());
    start(model->refresh());
    account.reset();
    answer(1, statusReply(u8("completed")));
    // Call 2 is the newest read, so its 404 would normally make the fan-out unavailable. Only the
    // account guard drops it.
    fail(2, statusHttpError(404));
    EXPECT_TRUE(changes.isEmpty());

    // Nothing is sent any more.
    start(model->refresh());
    TaskOutcome<void> &stopping = start(model->stopAll());
    start(model->stopAgent(statusAgent(u8("r1"), u8("running"), u8("turn-1"))));
    // Calls 0 to 2 were sent while the session was alive; the three attempts above added none.
    EXPECT_EQ(calls.size(), 3);
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_TRUE(stopping.done);
    EXPECT_FALSE(model->isWorking()) << "a stop still ends";
    EXPECT_EQ(model->response()->status, u8("running"));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetFanoutStatusModelTest, AFanoutThatIsGoneStaysUnavailable)
{
    start(model->refresh());
    // A 404 is kept apart from other read errors, which give the general text and can be tried
    // again.
    fail(0, statusHttpError(404));
    EXPECT_TRUE(model->isUnavailable());
    EXPECT_EQ(model->errorMessage(), kStatusGone);
    EXPECT_EQ(model->response(), std::nullopt);

    // A later good reply is still accepted and clears the text, but the unavailable flag stays
    // set.
    refreshed(statusReply());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_TRUE(model->isUnavailable()) << "never false again";
    EXPECT_TRUE(model->response());

    // The cancel's 404 says the same.
    start(model->stopAll());
    // Calls 0 and 1 were the reads. The stop-all gives the text for a missing fan-out here, not
    // its own failure text.
    fail(2, statusHttpError(404));
    EXPECT_EQ(model->errorMessage(), kStatusGone);
}

TEST_F(AssetFanoutStatusModelTest, ACancelledReadIsIgnored)
{
    CancellationSource source;
    // The token reaches the scripted load, so cancelling ends the wait although no reply is given.
    // The refresh then finishes with no error text and no signal.
    TaskOutcome<void> &refreshing = start(model->refresh(source.token()));
    source.cancel();
    pumpEvents();
    EXPECT_TRUE(refreshing.done);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(AssetFanoutStatusModelTest, OnlyARunningAgentWithATurnIsStopped)
{
    refreshed(statusReply());
    changes.clear();
    // Each agent lacks either the running status or a turn id. The second and the last lack just
    // one of them, so neither condition is enough alone.
    const AssetsAPI::FanoutChild ignored[] = {
        statusAgent(u8("r1"), u8("pending"), std::nullopt),
        statusAgent(u8("r1"), u8("pending"), u8("turn-1")),
        statusAgent(u8("r1"), u8("cancelling"), u8("turn-1")),
        statusAgent(u8("r1"), u8("completed"), u8("turn-1")),
        statusAgent(u8("r1"), u8("failed"), u8("turn-1")),
        statusAgent(u8("r1"), u8("cancelled"), u8("turn-1")),
        statusAgent(u8("r1"), u8("running"), std::nullopt),
    };
    for (const AssetsAPI::FanoutChild &agent : ignored) {
        SCOPED_TRACE(agent.status.toStdString());
        // Done without pumping events, because nothing was sent that had to be waited for.
        EXPECT_TRUE(start(model->stopAgent(agent)).done);
    }
    EXPECT_TRUE(stops.isEmpty());
    // The one call is the refresh at the start of the test.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(model->isWorking());

    // Once the session of the model's account ended: nothing either.
    account.reset();
    // This agent meets both conditions, so only the ended session holds the stop back.
    start(model->stopAgent(statusAgent(u8("r1"), u8("running"), u8("turn-1"))));
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(AssetFanoutStatusModelTest, AStoppedOrAlreadyEndingAgentIsReadAgain)
{
    refreshed(statusReply());
    // A 409 means the turn is already ending, so it is handled like a successful stop: no text,
    // and a fresh read.
    for (const bool conflict : {false, true}) {
        SCOPED_TRACE(conflict ? "409" : "stopped");
        const qsizetype reads = calls.size();
        // The second pass stops an agent although the response reads cancelled by then:
        // stopAgent() goes by the agent it is given.
        TaskOutcome<void> &stopping = start(model->stopAgent(statusAgent(u8("r1"), u8("running"), u8("turn-1"))));
        // Each pass adds one stop and one read, and one read came before the loop. The first pass
        // sees one of each, the second two.
        ASSERT_EQ(stops.size(), reads);
        EXPECT_EQ(stops.last().turnId, u8("turn-1"));
        EXPECT_TRUE(model->isWorking());
        if (conflict)
            stops.last().reply.fail(statusHttpError(409));
        else
            stops.last().reply.finish();
        pumpEvents();
        ASSERT_EQ(calls.size(), reads + 1) << "a refresh follows";
        EXPECT_EQ(calls.last().name, u8("load"));
        EXPECT_TRUE(model->isWorking()) << "until the refresh ends";
        answer(calls.size() - 1, statusReply(u8("cancelled")));
        EXPECT_TRUE(stopping.done);
        EXPECT_FALSE(model->isWorking());
        EXPECT_EQ(model->errorMessage(), std::nullopt);
    }
}

TEST_F(AssetFanoutStatusModelTest, AFailedStopShowsItsTextWithoutARead)
{
    refreshed(statusReply());
    start(model->stopAgent(statusAgent(u8("r1"), u8("running"), u8("turn-1"))));
    // Unlike a 409, a 500 shows a text and triggers no read, so the count of calls stays at one.
    stops.last().reply.fail(statusHttpError(500));
    pumpEvents();
    EXPECT_EQ(model->errorMessage(), u8("Quorell couldn't stop this agent. Try again."));
    EXPECT_FALSE(model->isWorking());
    EXPECT_EQ(calls.size(), 1);

    // After the account's session ended: no text, but the stop ends.
    refreshed(statusReply());
    start(model->stopAgent(statusAgent(u8("r1"), u8("running"), u8("turn-1"))));
    // Ends the session while the stop is in flight, so the failure arrives for an account that is
    // gone.
    account.reset();
    stops.last().reply.fail(statusHttpError(500));
    pumpEvents();
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isWorking());
}

TEST_F(AssetFanoutStatusModelTest, StopAllIsOfferedWhileAnAgentCanStillBeStopped)
{
    EXPECT_FALSE(model->canStopAll()) << "no reply yet";
    // An agent counts when it is pending, running, or failed without a turn; one that failed with
    // a turn, completed or is cancelling does not. A cancelled fan-out is never offered the stop,
    // whatever its agents say.
    const struct
    {
        const char *name;
        QString status;
        QList<AssetsAPI::FanoutChild> agents;
        bool offered;
    } cases[] = {
        {"a pending agent", u8("running"), {statusAgent(u8("r1"), u8("pending"), std::nullopt)}, true},
        {"a running agent", u8("running"), {statusAgent(u8("r1"), u8("running"), u8("t"))}, true},
        {"only a failed agent without a turn", u8("failed"), {statusAgent(u8("r1"), u8("failed"), std::nullopt)}, true},
        {"cancelled while one reads running", u8("cancelled"), {statusAgent(u8("r1"), u8("running"), u8("t"))}, false},
        {"all finished or failed with a turn", u8("partial"),
            {statusAgent(u8("r1"), u8("completed"), u8("t")), statusAgent(u8("r2"), u8("failed"), u8("t2")),
                statusAgent(u8("r3"), u8("cancelling"), u8("t3"))},
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AssetsAPI::FanoutResponse reply = statusReply(c.status);
        reply.children = c.agents;
        refreshed(reply);
        // Stops here if the reply was rejected, since canStopAll() would then be judging the
        // previous case's reply.
        ASSERT_EQ(model->response(), reply);
        EXPECT_EQ(model->canStopAll(), c.offered);
    }
}
