// The reconciliation coordinator: one request at a time per user, follow-up
// runs while there is progress and work left, results dropped for a user who
// left or a run that was replaced, the warnings it logs, and the shared
// automation coordinator against the fake backend.

#include "services/assets/AssetReconciliationCoordinator.h"

#include "api/assets/AssetRequests.h"
#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "platform/net/TransportError.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/auth/SignedInAccount.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the coordinator against a request the test answers by hand, then, further down, against the
// fake backend over the real request path. In the first fixture a call to reconcile takes effect
// only when events are pumped; the request is then recorded in calls and waits until answer or
// fail settles it by index. What the coordinator reports lands in completions and logged, and the
// signed-in user is whatever signedIn holds at the moment it is asked. The second fixture builds
// coordinators from the ready-made dependency sets and waits for the asynchronous replies.
AssetReconciliationResult reconciliationCounts(qint64 reconciled, qint64 failed, qint64 remaining)
{
    AssetReconciliationResult result;
    result.reconciled = reconciled;
    result.failed = failed;
    result.remaining = remaining;
    return result;
}

class AssetReconciliationCoordinatorTest : public ::testing::Test
{
protected:
    // One request as the coordinator made it. The reply shares its state with the copy the run is
    // waiting on, so settling it here resumes that run, and the token shows whether the
    // coordinator cancelled it.
    struct Call
    {
        QString userId;
        CancellationToken token;
        SharedCompletion<AssetReconciliationResult> reply;
    };

    void TearDown() override
    {
        coordinator.reset();
        // Released after the coordinator is gone, so no run outlives it waiting.
        for (Call &call : calls)
            call.reply.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        // Lets the released runs finish while the fixture's members still exist, since the
        // callbacks and the pending operations refer to them.
        pumpEvents();
    }

    // Builds a coordinator and replaces the one before it. Recorded calls, completions and log
    // lines are kept, so a test that goes through several cases has to clear them itself.
    void make(qint64 maxContinuationCount = 4)
    {
        AssetReconciliationCoordinator::Dependencies dependencies;
        // The call is recorded before the wait begins, so the size of calls counts requests that
        // started, answered or not.
        dependencies.operation = [this](QString userId, CancellationToken token) {
            SharedCompletion<AssetReconciliationResult> reply;
            calls.append({userId, token, reply});
            return reply.wait(token);
        };
        dependencies.completion = [this](const QString &userId) { completions.append(userId); };
        dependencies.logger = [this](const QString &line) { logged.append(line); };
        // Read anew on each query, so assigning signedIn in the middle of a test acts as a
        // sign-in, a sign-out or a change of user without a new coordinator.
        dependencies.currentSession = [this] { return signedIn; };
        dependencies.maxContinuationCount = maxContinuationCount;
        coordinator = std::make_unique<AssetReconciliationCoordinator>(std::move(dependencies));
    }

    // Starts the runs the coordinator asked for.
    void settle() { pumpEvents(); }

    // Settles the request at this index and pumps events. A follow-up the result leads to is
    // therefore already in calls when this returns.
    void answer(qsizetype index, const AssetReconciliationResult &result)
    {
        calls[index].reply.finish(result);
        settle();
    }

    // Ends the request with an error instead of counts; as with answer, the coordinator has dealt
    // with it on return.
    void fail(qsizetype index, std::exception_ptr error)
    {
        calls[index].reply.fail(std::move(error));
        settle();
    }

    // No value means that nobody is signed in.
    std::optional<QString> signedIn = QStringLiteral("uid-1");
    std::unique_ptr<AssetReconciliationCoordinator> coordinator;
    // In the order the requests started. Follow-ups are appended like first runs, so with a single
    // user index 1 is the run after index 0.
    QList<Call> calls;
    QStringList completions;
    QStringList logged;
};

} // namespace

TEST_F(AssetReconciliationCoordinatorTest, OneRequestServesRepeatedCallsForTheSameUser)
{
    make();
    coordinator->reconcile(u8("uid-1"));
    // The second call comes before the first run has started and the third, below, while its
    // request is out. Neither may add a request.
    coordinator->reconcile(u8("uid-1"));
    settle();
    coordinator->reconcile(u8("uid-1"));
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].userId, u8("uid-1"));
    EXPECT_EQ(coordinator->activeFirebaseSessionID(), u8("uid-1"));

    // Counts of zero leave nothing to follow up, so the coordinator settles and the next call may
    // start a run.
    answer(0, reconciliationCounts(0, 0, 0));
    EXPECT_FALSE(coordinator->hasRunInFlight());
    coordinator->reconcile(u8("uid-1"));
    settle();
    EXPECT_EQ(calls.size(), 2) << "a settled coordinator runs again";
}

TEST_F(AssetReconciliationCoordinatorTest, ANewSignedInUserReplacesTheRunOfTheOldOne)
{
    make();
    coordinator->reconcile(u8("uid-1"));
    settle();
    signedIn = u8("uid-2");
    coordinator->reconcile(u8("uid-2"));
    settle();
    ASSERT_EQ(calls.size(), 2);
    // The first request is cancelled but not answered here; the second must start without waiting
    // for it to end.
    EXPECT_TRUE(calls[0].token.isCancelled());
    EXPECT_EQ(calls[1].userId, u8("uid-2"));
    EXPECT_EQ(coordinator->activeFirebaseSessionID(), u8("uid-2"));

    answer(1, reconciliationCounts(2, 0, 0));
    EXPECT_EQ(completions, QStringList{u8("uid-2")});
    EXPECT_FALSE(coordinator->hasRunInFlight());
}

TEST_F(AssetReconciliationCoordinatorTest, AUserWhoIsNotSignedInStartsNothing)
{
    make();
    // Only uid-1 is signed in, so the request for uid-9 is refused before any call and no active
    // user is recorded.
    coordinator->reconcile(u8("uid-9"));
    settle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(coordinator->activeFirebaseSessionID());

    coordinator->reconcile(u8("uid-1"));
    settle();
    coordinator->reconcile(u8("uid-9"));
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls[0].token.isCancelled()) << "the run of a third user goes on";
    EXPECT_EQ(coordinator->activeFirebaseSessionID(), u8("uid-1"));

    // The same user after signing out: back to idle.
    signedIn.reset();
    coordinator->reconcile(u8("uid-1"));
    // No events are pumped between the call and this check: the cancellation happens inside
    // reconcile itself.
    EXPECT_TRUE(calls[0].token.isCancelled());
    EXPECT_FALSE(coordinator->activeFirebaseSessionID());
    EXPECT_FALSE(coordinator->hasRunInFlight());
}

TEST_F(AssetReconciliationCoordinatorTest, AnEmptyIdOrCancelGoesBackToIdle)
{
    make();
    coordinator->reconcile(u8("uid-1"));
    settle();
    // An empty id acts like cancel, even though uid-1 is still signed in.
    coordinator->reconcile(QString());
    EXPECT_TRUE(calls[0].token.isCancelled());
    EXPECT_FALSE(coordinator->activeFirebaseSessionID());

    coordinator->reconcile(u8("uid-1"));
    // Cancelled before events are pumped, so the run asked for just above has not reached its
    // request. The single call counted below is the earlier one.
    coordinator->cancel();
    settle();
    EXPECT_EQ(calls.size(), 1) << "a run cancelled before it started never asks";
    EXPECT_FALSE(coordinator->hasRunInFlight());
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_TRUE(logged.isEmpty()) << "a cancelled run logs nothing";
}

TEST_F(AssetReconciliationCoordinatorTest, ResultsDecideCompletionWarningAndFollowUp)
{
    // A completion needs something reconciled or failed, so 0/2/5 completes and 0/0/7 does not. A
    // warning needs a failure or something remaining. A follow-up needs both progress and work
    // left: 4/1/2 starts one, while 0/2/5 has work left but reconciled nothing and stops.
    const struct
    {
        qint64 reconciled, failed, remaining;
        bool completes;
        const char *warning;
        bool followsUp;
    } cases[] = {
        {0, 0, 7, false, "⚠️ Asset reconciliation completed with 0 failure(s) and 7 remaining", false},
        {3, 0, 0, true, nullptr, false},
        {0, 2, 5, true, "⚠️ Asset reconciliation completed with 2 failure(s) and 5 remaining", false},
        {0, 0, 0, false, nullptr, false},
        {4, 1, 2, true, "⚠️ Asset reconciliation completed with 1 failure(s) and 2 remaining", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reconciled << "/" << c.failed << "/" << c.remaining);
        calls.clear();
        completions.clear();
        logged.clear();
        make();
        coordinator->reconcile(u8("uid-1"));
        settle();
        answer(0, reconciliationCounts(c.reconciled, c.failed, c.remaining));
        EXPECT_EQ(completions, c.completes ? QStringList{u8("uid-1")} : QStringList());
        EXPECT_EQ(logged, c.warning ? QStringList{u8(c.warning)} : QStringList());
        EXPECT_EQ(calls.size(), c.followsUp ? 2 : 1);
        EXPECT_EQ(coordinator->continuationCount(), c.followsUp ? 1 : 0);
        // The last case leaves its follow-up waiting. The coordinator goes first, so the error
        // that releases the request is neither logged nor acted on.
        coordinator.reset();
        for (Call &call : calls)
            call.reply.fail(std::make_exception_ptr(std::runtime_error("next case")));
        settle();
    }
}

TEST_F(AssetReconciliationCoordinatorTest, FollowUpsStopAfterTheMaximum)
{
    make(4);
    coordinator->reconcile(u8("uid-1"));
    settle();
    // The size is read again on every pass, because each answer of 1/0/1 may append another call.
    // The loop ends by itself once an answer brings no follow-up, here after index 4.
    for (qsizetype i = 0; i < calls.size(); ++i)
        answer(i, reconciliationCounts(1, 0, 1));
    EXPECT_EQ(calls.size(), 5) << "one run and four follow-ups";
    EXPECT_EQ(completions.size(), 5);
    // Back to zero once the chain has stopped, so the next reconcile has its full number of
    // follow-ups again.
    EXPECT_EQ(coordinator->continuationCount(), 0);
    EXPECT_FALSE(coordinator->hasRunInFlight());
}

TEST_F(AssetReconciliationCoordinatorTest, AFailedRunIsDeferredWithItsStatus)
{
    // An HTTP error is logged with its own code, and Unauthorized as 401 although it is built
    // without one. A lost connection and an absent token have no HTTP status and read as
    // unavailable.
    const struct
    {
        std::exception_ptr error;
        const char *status;
    } cases[] = {
        {std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 503, .message = std::nullopt})), "503"},
        {std::make_exception_ptr(APIError(apierror::Unauthorized{})), "401"},
        {std::make_exception_ptr(net::TransportError(net::TransportError::Code::notConnectedToInternet)),
            "unavailable"},
        {std::make_exception_ptr(APIError(apierror::NoAuthToken{})), "unavailable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        calls.clear();
        logged.clear();
        make();
        coordinator->reconcile(u8("uid-1"));
        settle();
        fail(0, c.error);
        EXPECT_EQ(logged,
            QStringList{
                u8("⚠️ Asset reconciliation deferred (category=request_failed status=") + u8(c.status) + u8(")")});
        EXPECT_TRUE(completions.isEmpty());
        // A failure starts no follow-up. The user stays the active one, but nothing is in flight,
        // so a later reconcile may try again.
        EXPECT_FALSE(coordinator->hasRunInFlight());
        EXPECT_EQ(coordinator->activeFirebaseSessionID(), u8("uid-1")) << "settled, ready to try again";
    }
}

TEST_F(AssetReconciliationCoordinatorTest, ARunThatEndsWhileItsUserIsAwayNeverBlocksTheirReturn)
{
    make();
    coordinator->reconcile(u8("uid-1"));
    settle();
    signedIn.reset();
    // Five were reconciled, which would normally post a completion, but by now nobody is signed
    // in. The result is dropped, yet the run must still be marked as ended or it would block the
    // next one.
    answer(0, reconciliationCounts(5, 0, 0));
    EXPECT_TRUE(completions.isEmpty()) << "dropped for a user who left";
    EXPECT_FALSE(coordinator->hasRunInFlight());

    signedIn = u8("uid-1");
    coordinator->reconcile(u8("uid-1"));
    settle();
    EXPECT_EQ(calls.size(), 2) << "the same user signing in again starts a new run";

    // The same for a failure.
    signedIn.reset();
    // Answered while signed out, so even the deferral warning is left out; the third call below
    // shows that the failure did not leave the coordinator stuck.
    fail(1, std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})));
    EXPECT_TRUE(logged.isEmpty());
    signedIn = u8("uid-1");
    coordinator->reconcile(u8("uid-1"));
    settle();
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(AssetReconciliationCoordinatorTest, AResultAfterTheCoordinatorWentChangesNothing)
{
    make();
    coordinator->reconcile(u8("uid-1"));
    settle();
    coordinator.reset();
    // Unlike cancel, destruction leaves the token alone: the request may finish, but its result
    // reaches nobody.
    EXPECT_FALSE(calls[0].token.isCancelled()) << "teardown lets the run go on";
    // With 3 reconciled and 2 remaining a living coordinator would complete and follow up; here
    // neither may happen.
    answer(0, reconciliationCounts(3, 0, 2));
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(calls.size(), 1);

    // A run asked for just before the coordinator went never starts: what
    // its request calls may have gone too.
    make();
    coordinator->reconcile(u8("uid-1"));
    // Destroyed before events are pumped, so the start that was still queued must come to nothing.
    // The one call counted below is from the first half.
    coordinator.reset();
    settle();
    EXPECT_EQ(calls.size(), 1);
}

namespace {

// Ties the ready-made dependency sets to the fake backend. The account refers to the identity
// client, so identity has to be declared before it.
class AssetReconciliationSharedCoordinators : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        identity.user = IdentityUser{.uid = QStringLiteral("uid-1")};
    }

    FakeIdentityClient identity;
    SignedInAccount signedInAccount{identity};
    NotificationBus bus;
};

} // namespace

TEST_F(AssetReconciliationSharedCoordinators, AutomationPostsItsCompletionForItsUser)
{
    backend.on("POST", "/api/v1/assets/actions/reconcile-automation")
        .always(fake::Reply::json(object(R"({"scanned":4,"reconciled":4,"failed":0,"remaining":0})")));
    // Declared before the context and the coordinator, so it outlives both and the handler cannot
    // append to a list that is gone.
    QList<AssetAutomationReconciliationDidComplete> posted;
    QObject context;
    bus.observe<AssetAutomationReconciliationDidComplete>(&context,
        [&](const AssetAutomationReconciliationDidComplete &notification) { posted.append(notification); });

    AssetReconciliationCoordinator automation{
        AssetReconciliationCoordinator::automationDependencies(*client, bus, signedInAccount)};
    automation.reconcile(u8("uid-1"));
    // The reply comes through the event loop, so nothing has been posted yet when reconcile
    // returns.
    ASSERT_TRUE(pumpUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted[0].firebaseSessionID, u8("uid-1"));
    // With nothing remaining, progress alone does not bring a second request.
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(automation.hasRunInFlight());
}

TEST_F(AssetReconciliationSharedCoordinators, TheResealFollowsUpWhileItMakesProgress)
{
    int served = 0;
    // Replies one to six report one item done and one left, and the seventh reports none left.
    // That makes one run and six follow-ups, more than the four the other fixture allows, so this
    // dependency set has to permit at least six.
    backend.on("POST", "/api/v1/assets/actions/reseal-default-wyrle").always([&](const fake::Request &) {
        ++served;
        return fake::Reply::json(served < 7 ? object(R"({"scanned":1,"reconciled":1,"failed":0,"remaining":1})")
                                            : object(R"({"scanned":1,"reconciled":1,"failed":0,"remaining":0})"));
    });
    AssetReconciliationCoordinator reseal{
        AssetReconciliationCoordinator::defaultWyrleResealDependencies(*client, signedInAccount)};
    reseal.reconcile(u8("uid-1"));
    // The handler counts a request before the coordinator has seen its reply, so waiting for the
    // seventh alone could check too early.
    ASSERT_TRUE(pumpUntil([&] { return served == 7 && !reseal.hasRunInFlight(); }));
    EXPECT_EQ(reseal.continuationCount(), 0);
}
