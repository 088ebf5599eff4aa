/*
 * Checks the activity summary request and the request that marks a thread read, first as built
 * specs and then as calls against the fake backend. The wire tests queue replies on the backend,
 * run the coroutine to its end and look at the recorded request.
 */
#include "api/activity/ActivityAPI.h"
#include "models/activity/ActivityResponse.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

TEST(ActivityAPI, RequestBuilders)
{
    const APIRequestSpec activity = ActivityAPI::activitySpec();
    EXPECT_EQ(activity.path, QStringLiteral("/activity"));
    EXPECT_EQ(activity.method, HTTPMethod::get);
    // The whole policy is compared, so a flag set beyond these two fails the test too.
    EXPECT_EQ(activity.policy, (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true}));
    EXPECT_FALSE(activity.headers.has_value());

    // The slash in the id becomes %2F, which keeps the id one path segment.
    const APIRequestSpec read = ActivityAPI::markThreadReadSpec(QStringLiteral("t/1"));
    EXPECT_EQ(read.path, QStringLiteral("/threads/t%2F1/read"));
    EXPECT_EQ(read.method, HTTPMethod::post);
    EXPECT_EQ(read.policy, (EndpointPolicy{.requiresAuth = true}));
    EXPECT_FALSE(read.headers.has_value());
}

using ActivityAPIWire = APIClientFixture;

TEST_F(ActivityAPIWire, FetchesTheSummaryForItsAccountOnly)
{
    backend.on("GET", "/api/v1/activity")
        .always(fake::Reply::json(object(R"({"pending_memory_proposals_fingerprint":"m1"})")));
    // A reply is ready, yet the call for uid-2 fails with nothing recorded; the same call for
    // uid-1 goes through.
    EXPECT_TRUE(apiErrorOf(ActivityAPI::fetchActivity(QStringLiteral("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty());

    const ActivityResponse summary = runTask(ActivityAPI::fetchActivity(QStringLiteral("uid-1"), *client));
    EXPECT_EQ(summary.pendingMemoryProposalsFingerprint, QStringLiteral("m1"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
}

TEST_F(ActivityAPIWire, MarkThreadReadTakesAnyJSONButNotAnEmptyBody)
{
    // Builds a new task at each call, as a task runs only once.
    const auto markRead = [this] {
        return client->request<ActivityAPI::MarkThreadReadResponse>(
            ActivityAPI::markThreadReadSpec(QStringLiteral("t/1")));
    };
    // The replies are used up in this order: two JSON objects that are accepted, then plain text
    // and an empty 200 that fail.
    backend.on("POST", "/api/v1/threads/{id}/read")
        .once(fake::Reply::json(QJsonObject()))
        .once(fake::Reply::json(object(R"({"ok":true,"n":[1]})")))
        .once(fake::Reply::text("not json"))
        .once(fake::Reply::empty(200));
    runTask(markRead());
    runTask(markRead());
    EXPECT_TRUE(apiErrorOf(markRead()));
    EXPECT_TRUE(apiErrorOf(markRead()));
    ASSERT_EQ(backend.requests().size(), 4);
    EXPECT_EQ(backend.requests().first().target, "/api/v1/threads/t%2F1/read");
    EXPECT_TRUE(backend.requests().first().body.isEmpty());
    EXPECT_FALSE(backend.requests().first().hasHeader("X-Wyrle-Key"));
}
