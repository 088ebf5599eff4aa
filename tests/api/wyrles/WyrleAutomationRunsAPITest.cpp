/*
 * Tests the one call that lists a wyrle's automation runs since a given moment. The spec test
 * fixes the path, the UTC form of the time and the policy; the wire test checks that the list is
 * fetched only for the expected user and that it decodes into runs.
 */
#include "api/wyrles/WyrleAutomationRunsAPI.h"

#include "api/client/APIError.h"
#include "models/tasks/AutomationRun.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

using WyrleAutomationRunsAPIWire = APIClientFixture;

// 20:13:19.120 in UTC, given in another zone.
const QDateTime runsSince = QDateTime(QDate(2026, 12, 16), QTime(19, 13, 19, 120), Qt::UTC)
                                .toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));

} // namespace

TEST(WyrleAutomationRunsAPI, RequestBuilder)
{
    // Berlin is one hour ahead of UTC in December, so runsSince reads 20:13:19.120 locally and
    // must be sent as 19:13:19.120Z.
    expectSpecCases({
        {automationRunsSpec(u8("w/1 ?"), runsSince),
            "/wyrles/w%2F1%20%3F/automation-runs?since=2026-12-16T19%3A13%3A19.120Z", HTTPMethod::get,
            EndpointPolicy{.requiresAuth = true,
                .includeEncryptionKey = true,
                .decodeMode = APIDecodeMode::strictArray}},
    });
    // URL handling treats ".." as a step up the path, so as an id it would address something else;
    // the builder throws.
    EXPECT_THROW(automationRunsSpec(u8(".."), runsSince), APIError);
}

TEST_F(WyrleAutomationRunsAPIWire, ListsTheRunsForTheUserItWasAskedFor)
{
    backend.on("GET", "/api/v1/wyrles/{id}/automation-runs")
        .always(fake::Reply::json(QJsonDocument::fromJson(
            R"([{"task_id":"t1","task_title":"Digest","status":"ok","time":"2026-12-16T20:00:00Z","thread_id":"th1"}])")
                                      .array()));
    // The reply is already registered, so this failure comes from the user check alone.
    EXPECT_TRUE(apiErrorOf(fetchAutomationRuns(u8("w1"), runsSince, u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";

    const QList<AutomationRun> runs = runTask(fetchAutomationRuns(u8("w/1"), runsSince, u8("uid-1"), *client));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.constFirst().taskTitle, u8("Digest"));
    EXPECT_EQ(runs.constFirst().threadId, u8("th1"));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/automation-runs?since=2026-12-16T19%3A13%3A19.120Z");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
}
