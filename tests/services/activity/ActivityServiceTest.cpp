/*
 * Drives ActivityService through the fixture's API client against a fake backend, on a clock the
 * tests advance by hand. An AccountSession makes the service, so ending the session is how the
 * tests cut off work still in flight. Held routes keep a reply back until the test releases it,
 * which lets state change in the middle of a request. The number of GET requests tells a cached or
 * shared summary from a new load, and markedRead tells whether a read mark was reported.
 */
#include "services/activity/ActivityService.h"

#include "api/client/APIError.h"
#include "services/account/AccountSession.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Builds a summary with one unread reply that carries nothing but its thread id, which is enough
// for the element to decode.
QJsonObject activityServiceReply(const QString &threadId)
{
    return QJsonObject{
        {QStringLiteral("unread_agent_replies"), QJsonArray{QJsonObject{{QStringLiteral("thread_id"), threadId}}}}};
}

class ActivityServiceTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because startSession builds the service from the fixture's client
        // and clock.
        APIClientFixture::SetUp();
        startSession(QStringLiteral("uid-1"));
    }

    // As a sign-in does: the session before ends, then the user's own begins.
    void startSession(const QString &uid)
    {
        // Without this reset the assignment below would build the new session before destroying
        // the old one, and the two would overlap while signedIn already named the next user.
        session.reset();
        signedIn = uid;
        session = std::make_unique<AccountSession>(uid);
        // The session makes the service and points the fixture's reference at it, so service may
        // be used only while a session is running.
        session->expose(service,
            session->make<ActivityService>(ActivityService::Dependencies{
                .session = *session,
                .clock = clock,
                .loader = ActivityService::apiLoader(*client),
                .markRead = ActivityService::apiReadMarker(*client),
                .threadMarkedRead = [this](const QString &threadId) { markedRead.append(threadId); },
            }));
    }
    void endSession()
    {
        session.reset();
        signedIn.reset();
    }

    // A hold() placed before always() catches the first request, and always() answers the ones
    // after it.
    fake::Route &activity() { return backend.on("GET", "/api/v1/activity"); }
    // Counts requests that reached the backend, including held ones and ones whose caller was
    // cancelled.
    qsizetype activityRequests() const { return backend.requests("GET", "/api/v1/activity").size(); }

    ActivityResponse fetch(bool force = false) { return runTask(service->fetchActivity(force)); }

    // Thread ids reported through threadMarkedRead, in order. The list is declared before session,
    // so it outlives the service whose callback appends to it.
    QStringList markedRead;
    std::unique_ptr<AccountSession> session;
    OptionalRef<ActivityService> service;
};

TEST_F(ActivityServiceTest, FetchesTheSignedInUsersSummaryWithTheAccountKey)
{
    activity().always(fake::Reply::json(activityServiceReply(QStringLiteral("t1"))));

    const ActivityResponse summary = fetch();

    ASSERT_EQ(summary.unreadAgentReplies.size(), 1);
    EXPECT_EQ(summary.unreadAgentReplies[0].threadId, QStringLiteral("t1"));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toUtf8());
}

// A summary 999 ms old is still served, while one that is 1000 ms old is loaded again.
TEST_F(ActivityServiceTest, ServesASummaryAgainForOneSecondUnlessForced)
{
    activity().always(fake::Reply::json(QJsonObject()));

    fetch();
    clock.advance(999ms);
    fetch();
    EXPECT_EQ(activityRequests(), 1);

    fetch(true);
    EXPECT_EQ(activityRequests(), 2);

    // The age counts from the forced load at 999 ms, not from the first one, so the clock now
    // stands at 1999 ms and the summary is exactly 1000 ms old.
    clock.advance(1000ms);
    fetch();
    EXPECT_EQ(activityRequests(), 3);
}

// The late reply names a thread while the next user's reply is empty, so a summary carried over
// from uid-1 would show up as a non-empty list.
TEST_F(ActivityServiceTest, ALoadAnsweredAfterTheSessionEndedTouchesNothingAndTheNextUserAsksForItsOwn)
{
    const std::shared_ptr<fake::Gate> held = activity().hold();
    activity().always(fake::Reply::json(QJsonObject()));
    QCoro::Task<ActivityResponse> waiting = service->fetchActivity(false);
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));

    endSession();
    held->release(fake::Reply::json(activityServiceReply(QStringLiteral("of-uid-1"))));

    EXPECT_TRUE(endsCancelled(std::move(waiting)));
    EXPECT_EQ(activityRequests(), 1);

    startSession(QStringLiteral("uid-2"));
    const ActivityResponse next = fetch();

    EXPECT_TRUE(next.unreadAgentReplies.isEmpty());
    EXPECT_EQ(activityRequests(), 2);
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-2");
}

// Both calls start before the reply is released. With one request for two results, the second
// caller must have joined the first one's load.
TEST_F(ActivityServiceTest, CallersOfOneLoadShareIt)
{
    const std::shared_ptr<fake::Gate> held = activity().hold();
    QCoro::Task<ActivityResponse> first = service->fetchActivity(false);
    QCoro::Task<ActivityResponse> second = service->fetchActivity(false);
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    held->release(fake::Reply::json(activityServiceReply(QStringLiteral("t1"))));

    EXPECT_EQ(runTask(std::move(first)).unreadAgentReplies.size(), 1);
    EXPECT_EQ(runTask(std::move(second)).unreadAgentReplies.size(), 1);
    EXPECT_EQ(activityRequests(), 1);
}

// The caller of the replaced load ends cancelled; it is not handed the forced result.
TEST_F(ActivityServiceTest, AForcedFetchReplacesAnUnforcedLoadInFlight)
{
    const std::shared_ptr<fake::Gate> held = activity().hold();
    activity().always(fake::Reply::json(activityServiceReply(QStringLiteral("fresh"))));
    QCoro::Task<ActivityResponse> unforced = service->fetchActivity(false);
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));

    const ActivityResponse forced = fetch(true);

    EXPECT_EQ(forced.unreadAgentReplies[0].threadId, QStringLiteral("fresh"));
    EXPECT_TRUE(endsCancelled(std::move(unforced)));
    // Released once both results are checked, so neither of them can have come from the held
    // request.
    held->release(fake::Reply::json(QJsonObject()));
}

// The three requests are the held one, the one after the first invalidate and the one after the
// second. The clock never moves, so a summary that survived invalidate would leave the count at 2.
TEST_F(ActivityServiceTest, InvalidateCancelsTheLoadInFlightAndDropsTheSummary)
{
    const std::shared_ptr<fake::Gate> held = activity().hold();
    activity().always(fake::Reply::json(QJsonObject()));
    QCoro::Task<ActivityResponse> waiting = service->fetchActivity(false);
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));

    service->invalidate();

    EXPECT_TRUE(endsCancelled(std::move(waiting)));
    fetch();
    service->invalidate();
    fetch();
    EXPECT_EQ(activityRequests(), 3);
    held->release(fake::Reply::json(QJsonObject()));
}

// The invite has an id and no other field. One element that does not decode gives a DecodingError
// for the whole reply instead of being skipped.
TEST_F(ActivityServiceTest, AMistypedElementFailsTheWholeSummary)
{
    activity().always(fake::Reply::json(QJsonObject{{QStringLiteral("pending_wyrle_invites"),
        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("i1")}}}}}));

    const std::optional<APIError> error = apiErrorOf(service->fetchActivity(false));

    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::DecodingError>());
}

// The slash in the thread id has to travel as %2F, or it would split the path into one more
// segment. The last fetch reaches the backend although no time has passed, which shows that the
// mark dropped the cached summary.
TEST_F(ActivityServiceTest, MarkingReadSendsTheEncodedThreadWithoutTheKeyAndDropsTheSummary)
{
    activity().always(fake::Reply::json(QJsonObject()));
    backend.on("POST", "/api/v1/threads/{thread_id}/read").always(fake::Reply::json(QJsonObject()));
    fetch();

    runTask(service->markThreadRead(QStringLiteral("a/b c"), QStringLiteral("uid-1")));

    // Index 0 is the GET from the fetch above, so index 1 is the read mark.
    const fake::Request read = backend.requests().value(1);
    EXPECT_EQ(read.method, "POST");
    EXPECT_EQ(read.target, "/api/v1/threads/a%2Fb%20c/read");
    EXPECT_EQ(read.header("Authorization"), "Bearer id-token-1");
    EXPECT_TRUE(read.header("X-Wyrle-Key").isEmpty());
    EXPECT_EQ(markedRead, QStringList{QStringLiteral("a/b c")});
    fetch();
    EXPECT_EQ(activityRequests(), 2);
}

// The backend does get the mark, but the reply lands after the session is gone, so the callback
// must not run and no further request may follow.
TEST_F(ActivityServiceTest, AReadMarkAnsweredAfterTheSessionEndedLeavesTheBadgeAlone)
{
    const std::shared_ptr<fake::Gate> held = backend.on("POST", "/api/v1/threads/{thread_id}/read").hold();
    QCoro::Task<void> marking = service->markThreadRead(QStringLiteral("t1"), QStringLiteral("uid-1"));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));

    endSession();
    held->release(fake::Reply::json(QJsonObject()));

    EXPECT_TRUE(endsCancelled(std::move(marking)));
    EXPECT_TRUE(markedRead.isEmpty());
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(ActivityServiceTest, AReadMarkForAnotherUserDropsOnlyThatUsersSummary)
{
    activity().always(fake::Reply::json(QJsonObject()));
    backend.on("POST", "/api/v1/threads/{thread_id}/read").always(fake::Reply::json(QJsonObject()));
    fetch();
    // Changes the signed-in user without starting a session, so the service still belongs to uid-1
    // while the mark is made for uid-2. It is set back before the fetch below, which has to find
    // uid-1's summary still cached.
    signedIn = QStringLiteral("uid-2");
    runTask(service->markThreadRead(QStringLiteral("t1"), QStringLiteral("uid-2")));
    signedIn = QStringLiteral("uid-1");

    EXPECT_TRUE(markedRead.isEmpty());
    fetch();
    EXPECT_EQ(activityRequests(), 1);
}

// After a 500 the callback has not run and the cached summary is still served, so the count stays
// at 1.
TEST_F(ActivityServiceTest, AFailedReadMarkChangesNothing)
{
    activity().always(fake::Reply::json(QJsonObject()));
    backend.on("POST", "/api/v1/threads/{thread_id}/read")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("boom")}}, 500));
    fetch();

    const std::optional<APIError> error =
        apiErrorOf(service->markThreadRead(QStringLiteral("t1"), QStringLiteral("uid-1")));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->httpStatus(), 500);
    EXPECT_TRUE(markedRead.isEmpty());
    fetch();
    EXPECT_EQ(activityRequests(), 1);
}

// The demo backend's summary decodes, and a thread marked read leaves it.
class ActivityServiceDemoTest : public ActivityServiceTest
{
protected:
    void SetUp() override
    {
        // The base starts a session for uid-1. It has to be replaced once the seeded user is
        // signed in, or the service would go on working for the wrong user.
        ActivityServiceTest::SetUp();
        fake::serveDemo(backend, 10ms);
        signInSeededDemoUser();
        // The argument refers to the string inside signedIn itself, so startSession must not clear
        // signedIn before it has read uid.
        startSession(*signedIn);
    }
};

TEST_F(ActivityServiceDemoTest, ListsTheDemoItemsAndForgetsAThreadMarkedRead)
{
    const ActivityResponse seeded = fetch();
    ASSERT_EQ(seeded.unreadAgentReplies.size(), 3);
    EXPECT_EQ(seeded.recentBudgetAlerts.size(), 1);
    EXPECT_EQ(seeded.pendingWyrleInvites.size(), 1);
    const QString read = seeded.unreadAgentReplies[0].threadId;

    runTask(service->markThreadRead(read, *signedIn));

    // This fetch is not forced: it sees two replies instead of three because marking the thread
    // read dropped the cached summary.
    const ActivityResponse after = fetch();
    ASSERT_EQ(after.unreadAgentReplies.size(), 2);
    for (const ActivityAgentReply &reply : after.unreadAgentReplies)
        EXPECT_NE(reply.threadId, read);
}

} // namespace
