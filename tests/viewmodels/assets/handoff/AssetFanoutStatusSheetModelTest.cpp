// The status sheet's logic over scripted reads: the 5-second polling and
// what ends it, overlapping reads, the spoken updates, and opening an
// agent's thread after the dismissal.

#include "viewmodels/assets/handoff/AssetFanoutStatusSheetModel.h"

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "services/account/AccountSession.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/assets/handoff/AssetFanoutSheetServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Used in both the request and the replies, so that each reply belongs to the batch that was asked
// for.
const QString kPollFanoutId = QStringLiteral("f3000000-0000-4000-8000-000000000009");

// The thread id is derived from the role, so "r1" gives "thread-r1", which the test of opening a
// thread relies on.
AssetsAPI::FanoutChild pollAgent(const QString &roleId, const QString &status, std::optional<QString> turnId)
{
    AssetsAPI::FanoutChild child;
    child.roleId = roleId;
    child.threadId = QStringLiteral("thread-") + roleId;
    child.status = status;
    child.turnId = std::move(turnId);
    return child;
}

// A reply with two agents, r1 and r2, where only the statuses differ between calls. Both have a
// turn even when "pending", so a change of label between two replies comes from the status alone.
AssetsAPI::FanoutResponse pollReply(const QString &status, const QString &first, const QString &second)
{
    AssetsAPI::FanoutResponse reply;
    reply.fanoutId = kPollFanoutId;
    reply.sourceAssetId = QStringLiteral("asset-1");
    reply.sourceStatus = QStringLiteral("approved");
    reply.sourceReviewed = true;
    reply.targetThreadId = QStringLiteral("summary");
    reply.status = status;
    reply.children = {pollAgent(QStringLiteral("r1"), first, QStringLiteral("turn-1")),
        pollAgent(QStringLiteral("r2"), second, QStringLiteral("turn-2"))};
    return reply;
}

Role pollRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    return role;
}

// Runs the sheet's model with a fake clock and reads that stay open until the test answers them.
// Reads are addressed by index in the order they were started, so two open ones can be answered in
// either order.
class AssetFanoutStatusSheetModelTest : public ::testing::Test
{
protected:
    AccountSession account{QStringLiteral("uid-1")};

    void SetUp() override
    {
        AssetFanoutStatusModel::Dependencies dependencies;
        dependencies.account = account.handle();
        // Each call adds an unanswered read and waits on it. The size of the list thus tells how
        // many reads were started, answered or not. The token is passed to the wait so that a
        // cancelled read can end without a reply.
        dependencies.load = [this](QString, QString, CancellationToken token) {
            reads.append(SharedCompletion<AssetsAPI::FanoutResponse>());
            return reads.last().wait(token);
        };
        // Shares the list with the loads: a test that stops the whole batch has to count that call
        // among the indexes.
        dependencies.cancelAll = [this](QString, QString, CancellationToken token) {
            reads.append(SharedCompletion<AssetsAPI::FanoutResponse>());
            return reads.last().wait(token);
        };
        dependencies.stopTurn = [](QString, CancellationToken) -> QCoro::Task<void> { co_return; };
        // The role names are what the announcements use: a change of r1 is spoken as "Ada", one of
        // r2 as "Brook".
        model = std::make_unique<AssetFanoutStatusSheetModel>(AssetFanoutStatusRequest{.fanoutId = kPollFanoutId,
                                                                  .firebaseUserID = QStringLiteral("uid-1"),
                                                                  .wyrleId = QStringLiteral("wyrle-1")},
            QList<Role>{pollRole(QStringLiteral("r1"), QStringLiteral("Ada")),
                pollRole(QStringLiteral("r2"), QStringLiteral("Brook"))},
            AssetFanoutStatusSheetModel::Services{.model = std::move(dependencies),
                .appState = *services.appState,
                .announcer = services.announcer,
                .clock = services.clock});
    }

    void TearDown() override
    {
        // The model goes first, so that the failures below no longer reach it. Failing the reads
        // then releases whatever still waits on them, and the pump lets it finish while the
        // fixture exists.
        model.reset();
        for (SharedCompletion<AssetsAPI::FanoutResponse> &read : reads)
            read.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        pumpEvents();
    }

    void answer(qsizetype index, const AssetsAPI::FanoutResponse &reply)
    {
        // The pump carries the reply through the model, so that its announcements and its next
        // sleep are in place when this returns.
        reads[index].finish(reply);
        pumpEvents();
    }

    void fail(qsizetype index, int status)
    {
        reads[index].fail(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = {}})));
        pumpEvents();
    }

    // Wakes the polling's sleep.
    void waitOnePoll()
    {
        // Advances by the model's own interval, so the tests using this helper follow a change of
        // it. The pump is needed because the woken loop starts its next read from the event loop.
        services.clock.advance(AssetFanoutStatusSheetModel::pollInterval);
        pumpEvents();
    }

    AssetFanoutSheetServices services;
    QList<SharedCompletion<AssetsAPI::FanoutResponse>> reads;
    std::unique_ptr<AssetFanoutStatusSheetModel> model;
};

TEST_F(AssetFanoutStatusSheetModelTest, PollsEveryFiveSecondsWhileRunningAndStopsOnceTheBatchSettles)
{
    model->startPolling();
    ASSERT_EQ(reads.size(), 1);
    answer(0, pollReply(QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("pending")));
    // One sleeper shows that the loop is pausing between reads; without it, advancing the clock
    // would wake nothing.
    EXPECT_EQ(services.clock.pendingSleepers(), 1);

    // One millisecond short of the pause, then the last one: 4999 + 1 reaches the 5 seconds
    // exactly.
    services.clock.advance(4999ms);
    pumpEvents();
    EXPECT_EQ(reads.size(), 1) << "nothing is read before the pause is over";
    services.clock.advance(1ms);
    pumpEvents();
    ASSERT_EQ(reads.size(), 2);
    answer(1, pollReply(QStringLiteral("completed"), QStringLiteral("completed"), QStringLiteral("completed")));

    EXPECT_FALSE(model->isPolling());
    EXPECT_EQ(services.clock.pendingSleepers(), 0);
    // Another full interval has to pass without a read, which shows that the loop has ended and is
    // not merely between two reads.
    waitOnePoll();
    EXPECT_EQ(reads.size(), 2);
    // The first reply names only the batch; later ones each agent whose label moved.
    EXPECT_EQ(services.announcer.texts(),
        (QStringList{QStringLiteral("Agents working"), QStringLiteral("All agents finished"),
            QStringLiteral("Ada: Finished"), QStringLiteral("Brook: Finished")}));
}

TEST_F(AssetFanoutStatusSheetModelTest, AFailedReadKeepsPollingAndOnlyAGoneFanoutEndsIt)
{
    model->startPolling();
    // A server error may pass, so it is shown and spoken but the loop goes on. The 404 below means
    // that the batch is gone, and reading again would not bring it back.
    fail(0, 500);
    EXPECT_TRUE(model->isPolling());
    EXPECT_EQ(model->status().errorMessage(), QStringLiteral("Quorell couldn't read the agents' status. Try again."));
    EXPECT_EQ(services.announcer.texts(),
        QStringList{QStringLiteral("Quorell couldn't read the agents' status. Try again.")});

    waitOnePoll();
    ASSERT_EQ(reads.size(), 2);
    fail(1, 404);
    EXPECT_TRUE(model->status().isUnavailable());
    EXPECT_FALSE(model->isPolling());
    waitOnePoll();
    EXPECT_EQ(reads.size(), 2);

    // Refresh still reads on demand.
    model->refresh();
    EXPECT_EQ(reads.size(), 3);
}

// Stopping has to wake the sleeper at once and not leave it until the interval is over. Otherwise
// it would still be counted on the clock and could read again later.
TEST_F(AssetFanoutStatusSheetModelTest, StoppingThePollingEndsTheSleepAndTheReadInFlight)
{
    model->startPolling();
    answer(0, pollReply(QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running")));
    model->stopPolling();
    pumpEvents();
    EXPECT_FALSE(model->isPolling());
    EXPECT_EQ(services.clock.pendingSleepers(), 0);
    waitOnePoll();
    EXPECT_EQ(reads.size(), 1);

    // Shown again: reading starts over at once.
    model->startPolling();
    // The clock has not moved since the restart, so the second read comes from startPolling()
    // itself.
    EXPECT_EQ(reads.size(), 2);
}

TEST_F(AssetFanoutStatusSheetModelTest, ARefreshOverlappingThePollKeepsOnlyTheNewestReply)
{
    model->startPolling();
    // Does not wait for the poll's read: index 0 is the poll's and index 1 the refresh's, both
    // open at once.
    model->refresh();
    ASSERT_EQ(reads.size(), 2);
    answer(1, pollReply(QStringLiteral("running"), QStringLiteral("completed"), QStringLiteral("running")));
    // The poll's older read answers last and is dropped.
    answer(0, pollReply(QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running")));

    ASSERT_TRUE(model->status().response());
    // Had the older reply been taken, r1 would be back at "running" and the change would have been
    // spoken as well.
    EXPECT_EQ(model->status().response()->children.first().status, QStringLiteral("completed"));
    EXPECT_EQ(services.announcer.texts(), QStringList{QStringLiteral("Agents working")});
    EXPECT_TRUE(model->isPolling());
}

// Of the three labels only Brook's moves, from pending to running. The batch and Ada stay as they
// were, so the second reply adds a single text.
TEST_F(AssetFanoutStatusSheetModelTest, AnUnchangedLabelIsNotSpokenAgain)
{
    model->startPolling();
    answer(0, pollReply(QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("pending")));
    waitOnePoll();
    // The same labels, another raw status of the batch with the same summary.
    answer(1, pollReply(QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running")));
    EXPECT_EQ(services.announcer.texts(),
        (QStringList{QStringLiteral("Agents working"), QStringLiteral("Brook: Working")}));
}

TEST_F(AssetFanoutStatusSheetModelTest, OpeningAnAgentsThreadDismissesFirstThenOpensIt)
{
    QStringList order;
    // Notes how many threads had been fetched when the dismissal was asked for. Zero proves the
    // order, which the final state alone could not show.
    QObject::connect(model.get(), &AssetFanoutStatusSheetModel::dismissRequested, model.get(),
        [&] { order.append(QStringLiteral("dismiss fetched=") + QString::number(services.fetchedThreads.size())); });
    model->openThread(pollAgent(QStringLiteral("r1"), QStringLiteral("completed"), QStringLiteral("turn-1")));
    pumpEvents();
    EXPECT_EQ(order, QStringList{QStringLiteral("dismiss fetched=0")});
    EXPECT_EQ(services.fetchedThreads, QStringList{QStringLiteral("thread-r1")});
    EXPECT_EQ(services.openedThreadId(), QStringLiteral("thread-r1"));

    // No thread: nothing happens.
    AssetsAPI::FanoutChild threadless = pollAgent(QStringLiteral("r2"), QStringLiteral("pending"), std::nullopt);
    threadless.threadId.reset();
    model->openThread(threadless);
    // Still one entry: an agent without a thread must not even close the sheet.
    EXPECT_EQ(order.size(), 1);
}

// Both conditions are needed, so each is taken away in turn: a running agent without a turn has
// nothing to stop, and a pending one is not offered it even with a turn.
TEST(AssetFanoutStatusSheetModel, OffersStopOnlyForARunningAgentWithATurn)
{
    EXPECT_TRUE(AssetFanoutStatusSheetModel::canStop(
        pollAgent(QStringLiteral("r"), QStringLiteral("running"), QStringLiteral("t"))));
    EXPECT_FALSE(
        AssetFanoutStatusSheetModel::canStop(pollAgent(QStringLiteral("r"), QStringLiteral("running"), std::nullopt)));
    EXPECT_FALSE(AssetFanoutStatusSheetModel::canStop(
        pollAgent(QStringLiteral("r"), QStringLiteral("pending"), QStringLiteral("t"))));
}

} // namespace
